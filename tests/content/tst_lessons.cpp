#include "content/LessonArchive.h"
#include "content/WordDeletion.h"
#include "storage/Files.h"
#include "storage/Folders.h"
#include "storage/Settings.h"
#include "support/FileBytes.h"
#include "support/FileDamage.h"
#include "support/LessonFixture.h"
#include "support/LessonWorld.h"
#include "support/ZipMaker.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTest>

#include <memory>

namespace {

QString Key(const char *key)
{
    return QString::fromLatin1(key);
}

QByteArray Bytes(const QString &path)
{
    return ReadFileBytes(path);
}

void Put(const QString &path, const QByteArray &bytes)
{
    QVERIFY(WriteFileBytes(path, bytes));
}

QString Id(qint32 id)
{
    return QString::number(id);
}

QString UsStore(qint32 id)
{
    return GetLessonSoundDbPath(Id(id), QStringLiteral("us"));
}

QString UkStore(qint32 id)
{
    return GetLessonSoundDbPath(Id(id), QStringLiteral("uk"));
}

QString WordsFile(qint32 id)
{
    return GetLessonDbPathFor(Id(id));
}

QStringList Listing(const QString &folder)
{
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
}

// The lesson files on disk: the data folder's and the program's "dat" folder's.
QStringList LessonFiles()
{
    return Listing(DataFolder()) + Listing(GetExeFolder() + QStringLiteral("dat"));
}

QByteArray LessonIni(const QString &name)
{
    return "\xEF\xBB\xBF" + ("Name=" + name).toUtf8() + "\r\n";
}

const QString kBackupFailed = QStringLiteral("Có lỗi xảy ra khi backup dữ liệu!");

// An imported lesson: its catalogue row, and its file with words of which the first
// learned are learned and the last loved are loved.
void ImportedLesson(qint32 id, const QString &name, int words, int learned, int loved)
{
    TLessonWorld::AddLesson(id, name, -1);
    TLessonFixture file(WordsFile(id));
    QList<QVariantMap> rows;
    for (int i = 1; i <= words; ++i) {
        QVariantMap row{{QStringLiteral("title"), QStringLiteral("%1-w%2").arg(id).arg(i)},
                        {QStringLiteral("meaning"), QStringLiteral("nghĩa %1").arg(i)}};
        if (i <= learned)
            row.insert(QStringLiteral("learned_on"), QStringLiteral("2024-03-10 09:00:00"));
        if (i > words - loved)
            row.insert(QStringLiteral("loved_on"), QStringLiteral("2024-03-11 09:00:00"));
        rows << row;
    }
    file.Add(rows);
}

QString Setting(const char *key)
{
    return ReadSetting(Key(key), QString());
}

} // namespace

class TestLessons : public QObject
{
    Q_OBJECT

    std::unique_ptr<TLessonWorld> W;

    // Two lessons: -1 with both sound stores, -2 with the US one; the sample lesson current.
    void StartWithTwoLessons()
    {
        TLessonWorld::AddLesson(-1, QStringLiteral("Tiếng Anh 1"), 3, {QStringLiteral("us"), QStringLiteral("uk")});
        TLessonWorld::AddLesson(-2, QStringLiteral("Bài 2"), 2, {QStringLiteral("us")});
        W->Start(QStringLiteral("trial"));
    }

    QString ArchivePath(const QString &name) { return W->Root.filePath(QStringLiteral("in/") + name); }

private slots:
    void init()
    {
        W = std::make_unique<TLessonWorld>();
        QVERIFY(QDir().mkpath(W->Root.filePath(QStringLiteral("in"))));
    }
    void cleanup() { W.reset(); }

    // --- Switching ----------------------------------------------------------------------------

    void selectLesson()
    {
        StartWithTwoLessons();
        W->Ports.Up.Set(TLoopHold::LessonManager, true);
        W->Switch.SelectLesson(-1);

        QCOMPARE(GetLesson(), QStringLiteral("-1"));
        QCOMPARE(W->State.Session.CurrentLesson.id, -1);
        QCOMPARE(W->State.LessonDatabase->DatabaseName(), WordsFile(-1));
        QVERIFY(W->Loop.Timer().Enabled());
        QCOMPARE(GetTotalWords(), QStringLiteral("3"));
        QVERIFY(W->Ports.Notices.Shown.contains(TNotice{TNoticeKind::Info, QStringLiteral("Bài học: Tiếng Anh 1")}));
        QVERIFY(!W->Switch.SwitchingLesson());
        // First in the list with its word count, and it stays first when selected again.
        QCOMPARE(W->State.MainDatabase->ReadLessonList().first().caption, QStringLiteral("-1"));
        QCOMPARE(W->Catalogue(QStringLiteral("SELECT num FROM lessons WHERE id = -1")), QStringLiteral("3"));
        QCOMPARE(W->Ports.Log.Count(QStringLiteral("Views.RefillLessonList")), 1);
        W->Switch.SelectLesson(-2);
        W->Switch.SelectLesson(-2);
        QCOMPARE(W->State.MainDatabase->ReadLessonList().first().caption, QStringLiteral("-2"));
        QCOMPARE(W->State.MainDatabase->ReadLessonList().at(1).caption, QStringLiteral("-1"));
    }

    void switchRefreshesOpenWindows_data()
    {
        QTest::addColumn<bool>("open");
        QTest::newRow("nothing open") << false;
        QTest::newRow("table, wall and statistics open") << true;
    }
    void switchRefreshesOpenWindows()
    {
        QFETCH(bool, open);
        StartWithTwoLessons();
        W->Ports.Up.Set(TLoopHold::WordTable, open);
        W->Ports.Up.Set(TLoopHold::WordWall, open);
        W->Ports.Up.Set(TLoopHold::Statistics, open);
        W->Views.WallKind = 6; // the whole lesson: never empty
        W->Ports.Log.Clear();
        W->Switch.SwitchLesson(-2, 0);

        QCOMPARE(W->State.Session.CurrentLesson.id, -2);
        QCOMPARE(W->Ports.Log.Has(QStringLiteral("Views.ReloadWordTable")), open);
        QCOMPARE(W->Ports.Log.Has(QStringLiteral("Views.RefreshStatistics")), open);
        QCOMPARE(W->ListWindows.TableKinds, open ? QList<int>{W->Views.WallKind} : QList<int>());
        QVERIFY(W->Ports.Log.Has(QStringLiteral("Panel.UpdateCounters")));
        QCOMPARE(ReadSetting(Key(SettingKey::Learned), QString()), QStringLiteral("0"));
    }

    void selectLessonWithoutFile()
    {
        StartWithTwoLessons();
        TLessonWorld::AddLesson(-5, QStringLiteral("Mất"), -1);
        W->Ports.Notices.Shown.clear();
        W->Switch.SelectLesson(-5);

        QCOMPARE(GetLesson(), QStringLiteral("trial"));
        QCOMPARE(W->State.Session.CurrentLesson.id, 0);
        // The warning about the missing file is the last word; the row keeps its place.
        QCOMPARE(W->Ports.Notices.Shown.size(), 1);
        QCOMPARE(W->Ports.Notices.Shown.first().Kind, TNoticeKind::Warning);
        QCOMPARE(W->Catalogue(QStringLiteral("SELECT ord FROM lessons WHERE id = -5")), QStringLiteral("-5"));
    }

    // The catalogue found damaged at start: a fresh one from the template lists the two
    // imported lessons again (by the names the damaged copy still gives, else names of
    // our own), with their word counts, and the real switch reaches each with its marks.
    void lessonsListedAgainAfterADamagedCatalogue_data()
    {
        DamageKinds();
    }
    void lessonsListedAgainAfterADamagedCatalogue()
    {
        QFETCH(QString, kind);
        ImportedLesson(-1, QStringLiteral("Từ vựng TOEIC"), 20, 3, 2);
        ImportedLesson(-2, QStringLiteral("Bài 2"), 6, 1, 4);
        FillCatalogueWithGoneLessons(GetMainDbPath());
        // A lesson file set aside earlier is no lesson.
        Put(WordsFile(-3) + QStringLiteral(".bad"), "kept aside");
        WriteSetting(Key(SettingKey::Lesson), QStringLiteral("-1"));
        const QByteArray damaged = DamageFile(GetMainDbPath(), kind);
        // Where the head still reads, the rows of both lessons (on the table's first page) do.
        const bool namesKept = kind == u"middle" || kind == u"cut";
        const QString name1 = namesKept ? QStringLiteral("Từ vựng TOEIC") : QStringLiteral("Bài học -1");
        const QString name2 = namesKept ? QStringLiteral("Bài 2") : QStringLiteral("Bài học -2");

        QVERIFY(W->Life.FormCreate());

        TRelistedLessons relisted;
        relisted.Listed = {-2, -1};
        if (!namesKept)
            relisted.TemporaryNames = QStringList{name2, name1};
        QCOMPARE(W->Boxes.Shown.size(), 1);
        QCOMPARE(W->Boxes.Shown.first().Text, TMainWindowLife::DamagedCatalogueText(QStringLiteral("vorla.dat.bad"), true, relisted));
        QVERIFY(W->Boxes.Shown.first().Text.contains(QStringLiteral("đưa lại 2 bài học của bạn vào danh sách")));
        // A name given for want of the old one is never broken across lines of the box.
        if (!namesKept)
            QVERIFY(W->Boxes.Shown.first().Text.contains(QStringLiteral("Bài\u00A0học\u00A0-1")));
        QCOMPARE(Bytes(GetMainDbPath() + QStringLiteral(".bad")), damaged); // read, never written
        const QList<TLessonListItem> list = W->State.MainDatabase->ReadLessonList();
        QCOMPARE(list.size(), 2);
        QMap<QString, QStringList> shown;
        for (const TLessonListItem &item : list)
            shown.insert(item.caption, item.subItems.mid(1, 2));
        QCOMPARE(shown.value(QStringLiteral("-1")), (QStringList{name1, QStringLiteral("20")}));
        QCOMPARE(shown.value(QStringLiteral("-2")), (QStringList{name2, QStringLiteral("6")}));
        QCOMPARE(W->State.Session.CurrentLesson.id, -1);
        QCOMPARE(W->State.Session.CurrentLesson.lesson_name, name1);

        W->Ports.Up.Set(TLoopHold::LessonManager, true);
        W->Switch.SelectLesson(-2);
        QCOMPARE(GetLesson(), QStringLiteral("-2"));
        QCOMPARE(W->State.LessonDatabase->DatabaseName(), WordsFile(-2));
        QCOMPARE(Setting(SettingKey::TotalWords), QStringLiteral("6"));
        QCOMPARE(Setting(SettingKey::Learned), QStringLiteral("1"));
        QCOMPARE(Setting(SettingKey::Loved), QStringLiteral("4"));
        QVERIFY(W->Ports.Notices.Shown.contains(TNotice{TNoticeKind::Info, QStringLiteral("Bài học: ") + name2}));
        W->Switch.SelectLesson(-1);
        QCOMPARE(GetLesson(), QStringLiteral("-1"));
        QCOMPARE(W->State.LessonDatabase->DatabaseName(), WordsFile(-1));
        QCOMPARE(Setting(SettingKey::TotalWords), QStringLiteral("20"));
        QCOMPARE(Setting(SettingKey::Learned), QStringLiteral("3"));
        QCOMPARE(Setting(SettingKey::Loved), QStringLiteral("2"));
        QCOMPARE(W->State.MainDatabase->ReadLessonList().first().caption, QStringLiteral("-1"));
        QCOMPARE(W->Boxes.Shown.size(), 1);
        // The lessons stay listed at the next start, with no further word.
        W->Life.InitializeMainWindow();
        QCOMPARE(W->State.MainDatabase->ReadLessonList().size(), 2);
        QCOMPARE(W->Boxes.Shown.size(), 1);
    }

    // The lesson whose damaged file was set aside, chosen again in the lesson manager:
    // the warning names the copy kept.
    void selectLessonSetAside()
    {
        ImportedLesson(-1, QStringLiteral("Bai1"), 20, 3, 2);
        Put(WordsFile(-1), Bytes(WordsFile(-1)).replace(0, 4096, QByteArray(4096, '\x5a')));
        W->Start(QStringLiteral("-1"));
        QCOMPARE(GetLesson(), QStringLiteral("trial"));
        QVERIFY(QFileInfo::exists(WordsFile(-1) + QStringLiteral(".bad")));
        W->Ports.Notices.Shown.clear();

        W->Switch.SelectLesson(-1);

        QCOMPARE(GetLesson(), QStringLiteral("trial"));
        QCOMPARE(W->Ports.Notices.Shown,
                 (QList<TNotice>{{TNoticeKind::Warning,
                                  TMainWindowLife::MissingLessonText(QStringLiteral("Bai1"), WordsFile(-1) + QStringLiteral(".bad"))}}));
        QVERIFY(W->Ports.Notices.Shown.first().Text.contains(QStringLiteral("File bài học hỏng được giữ lại ở: ") + WordsFile(-1)
                                                              + QStringLiteral(".bad")));
    }

    void updateLessonProgress_data()
    {
        QTest::addColumn<int>("learned");
        QTest::addColumn<QString>("done");
        QTest::newRow("none learned") << 0 << "0";
        QTest::newRow("some learned") << 2 << "0";
        QTest::newRow("all learned") << 3 << "1";
    }
    void updateLessonProgress()
    {
        QFETCH(int, learned);
        QFETCH(QString, done);
        StartWithTwoLessons();
        W->Switch.SelectLesson(-1);
        TLessonStore &lesson = *W->State.LessonDatabase;
        for (int id = 1; id <= learned; ++id)
            lesson.ExecuteBound(QStringLiteral("UPDATE nodes SET learned_on = '2024-03-14 10:00:00', learned_point = 3, "
                                               "tested_point = 1, practised_point = 1, heard_point = 1, saw_point = 1 "
                                               "WHERE id = ?"),
                                {id});
        const QString points = lesson.GetTotalPoints();
        W->Switch.UpdateLessonProgress();
        QCOMPARE(W->Catalogue(QStringLiteral("SELECT is_done FROM lessons WHERE id = -1")), done);
        QCOMPARE(W->Catalogue(QStringLiteral("SELECT point FROM lessons WHERE id = -1")), points);
    }

    // --- Deleting -----------------------------------------------------------------------------

    void deleteLesson_data()
    {
        QTest::addColumn<QString>("current");
        QTest::addColumn<QString>("deleted");
        QTest::addColumn<bool>("result");
        QTest::addColumn<bool>("gone");
        QTest::newRow("another lesson") << "-1" << "-2" << true << true;
        QTest::newRow("from the sample lesson") << "trial" << "-2" << true << true;
        QTest::newRow("the current lesson") << "-2" << "-2" << false << false;
        QTest::newRow("lesson setting damaged") << "abc" << "-2" << false << false;
    }
    void deleteLesson()
    {
        QFETCH(QString, current);
        QFETCH(QString, deleted);
        QFETCH(bool, result);
        QFETCH(bool, gone);
        StartWithTwoLessons();
        if (current != u"trial")
            W->Switch.SelectLesson(current.toInt() == 0 ? -1 : current.toInt());
        WriteSetting(Key(SettingKey::Lesson), current);
        W->Boxes.Shown.clear();

        QCOMPARE(W->Switch.DeleteLesson(deleted), result);
        QCOMPARE(W->Catalogue(QStringLiteral("SELECT COUNT(*) FROM lessons WHERE id = -2")), gone ? "0" : "1");
        QCOMPARE(QFileInfo::exists(WordsFile(-2)), !gone);
        QCOMPARE(QFileInfo::exists(UsStore(-2)), !gone);
        QCOMPARE(W->Catalogue(QStringLiteral("SELECT lesson_name FROM lessons WHERE id = -2")),
                 gone ? QString() : QStringLiteral("Bài 2"));
        const bool refused = current == deleted;
        QCOMPARE(W->Boxes.Shown.size(), refused ? 1 : 0);
        if (refused)
            QCOMPARE(W->Boxes.Shown.first().Text, TLessonSwitch::CurrentLessonRefusal());
        // The other lesson is untouched.
        QVERIFY(QFileInfo::exists(WordsFile(-1)) && QFileInfo::exists(UkStore(-1)));
    }

    void deleteLessonWhoseFileStays()
    {
        StartWithTwoLessons();
        // A file that cannot be deleted: a folder with something in it under its name.
        QVERIFY(QFile::remove(WordsFile(-2)));
        QVERIFY(QDir().mkpath(WordsFile(-2) + QStringLiteral("/inside")));
        QVERIFY(W->Switch.DeleteLesson(QStringLiteral("-2")));
        QCOMPARE(W->Catalogue(QStringLiteral("SELECT lesson_name FROM lessons WHERE id = -2")),
                 QStringLiteral("-DELETED"));
        QVERIFY(!QFileInfo::exists(UsStore(-2)));
        QVERIFY(W->State.MainDatabase->ReadLessonList().size() == 1);
        // Once the file can go, the purge at close takes the row.
        QVERIFY(QDir(WordsFile(-2)).removeRecursively());
        W->State.MainDatabase->PurgeDeletedLessons();
        QCOMPARE(W->Catalogue(QStringLiteral("SELECT COUNT(*) FROM lessons WHERE id = -2")), QStringLiteral("0"));
    }

    void deleteWord_data()
    {
        QTest::addColumn<QString>("lesson");
        QTest::addColumn<bool>("storeOpenElsewhere");
        QTest::newRow("a lesson") << "-1" << false;
        QTest::newRow("a store the import holds open") << "-1" << true;
        QTest::newRow("the sample lesson") << "trial" << false;
    }
    void deleteWord()
    {
        QFETCH(QString, lesson);
        QFETCH(bool, storeOpenElsewhere);
        StartWithTwoLessons();
        if (lesson != u"trial")
            W->Switch.SelectLesson(lesson.toInt());
        TLessonStore &words = *W->State.LessonDatabase;
        const bool wasOpen = words.Connected();
        const qint32 word = words.QueryValue(QStringLiteral("SELECT MIN(id) FROM nodes")).toInt() + 1;
        words.ExecuteBound(QStringLiteral("INSERT INTO sync (field, value, nid) VALUES ('title', 'x', ?)"), {word});
        words.ExecuteBound(QStringLiteral("INSERT INTO wods (wid, date) VALUES (?, '2024-03-14')"), {word});
        if (!wasOpen)
            words.Disconnect();
        const QStringList stores = WordSoundStorePaths(lesson);
        QCOMPARE(stores.size(), 2);
        TLessonStore elsewhere(stores.first());
        if (storeOpenElsewhere) {
            elsewhere.Connect();
            QVERIFY(elsewhere.HasSound(word));
        }

        QVERIFY(DeleteWord(word, lesson, words));

        QCOMPARE(words.Connected(), wasOpen);
        for (const char *table : {"nodes WHERE id", "sync WHERE nid", "wods WHERE wid"})
            QCOMPARE(words.QueryValue(QStringLiteral("SELECT COUNT(*) FROM %1 = ?").arg(QLatin1String(table)), {word}),
                     QStringLiteral("0"));
        QVERIFY(words.QueryValue(QStringLiteral("SELECT COUNT(*) FROM nodes")).toInt() > 0);
        for (const QString &path : stores) {
            if (!QFileInfo::exists(path))
                continue;
            TLessonStore store(path);
            store.Connect();
            QVERIFY(!store.HasSound(word));
            QVERIFY(store.HasSound(word + 1));
        }
        if (storeOpenElsewhere)
            QVERIFY(!elsewhere.HasSound(word));
    }

    // --- Backing up ---------------------------------------------------------------------------

    void backup()
    {
        StartWithTwoLessons();
        // Without its database: only its sound store and its name file.
        TLessonWorld::AddLesson(-3, QStringLiteral("Không dữ liệu"), 2, {QStringLiteral("us")});
        QVERIFY(QFile::remove(WordsFile(-3)));
        // Its name cleans to the same archive name as "Bài 2".
        TLessonWorld::AddLesson(-4, QStringLiteral("Bai 2"), 1);
        W->Switch.SelectLesson(-1);
        const bool lessonOpen = W->State.LessonDatabase->Connected();
        W->Ports.Notices.Shown.clear();
        W->Waiter.Waits.clear();

        const QString folder = W->Backup.BackupLessons();

        QCOMPARE(folder, GetExeFolder() + QStringLiteral("Backup/20240314102030"));
        QCOMPARE(W->Waiter.Waits, QList<int>{5000});
        QCOMPARE(W->Ports.Notices.Shown,
                 (QList<TNotice>{{TNoticeKind::Notice, QStringLiteral("Đang sao lưu dữ liệu. Vui lòng đợi...")},
                                 {TNoticeKind::Info, QStringLiteral("Đã sao lưu dữ liệu!")}}));
        QCOMPARE(W->Launcher.Urls, QList<QUrl>{QUrl::fromLocalFile(folder)});
        QCOMPARE(W->State.LessonDatabase->Connected(), lessonOpen);
        QCOMPARE(Listing(folder), (QStringList{"Bai 2 (2).zip", "Bai 2.zip", "Khong du lieu.zip", "Tieng Anh 1.zip"}));

        const QByteArray readMe = Bytes(GetExeFolder() + QStringLiteral("HUONG-DAN.txt"));
        QVERIFY(!readMe.isEmpty());
        struct TExpected
        {
            QString archive;
            qint32 id;
            QString name;
            QStringList entries;
        };
        const QList<TExpected> expected{
            {"Tieng Anh 1.zip", -1, "Tiếng Anh 1", {"vorla_us.snd", "vorla_uk.snd", "vorla.dat", "lesson.ini", "HUONG-DAN.txt"}},
            // Rows come in id order: -4 takes the name first.
            {"Bai 2.zip", -4, "Bai 2", {"vorla.dat", "lesson.ini", "HUONG-DAN.txt"}},
            {"Khong du lieu.zip", -3, "Không dữ liệu", {"vorla_us.snd", "lesson.ini"}},
            {"Bai 2 (2).zip", -2, "Bài 2", {"vorla_us.snd", "vorla.dat", "lesson.ini", "HUONG-DAN.txt"}}};
        for (const TExpected &e : expected) {
            bool ok = false;
            const QList<TZipEntryRead> read = ReadZip(folder + u'/' + e.archive, &ok);
            QVERIFY2(ok, qPrintable(e.archive));
            QStringList names;
            for (const TZipEntryRead &entry : read) {
                names << entry.Name;
                QCOMPARE(entry.Method, 0); // stored
                QByteArray original;
                if (entry.Name == u"vorla_us.snd")
                    original = Bytes(UsStore(e.id));
                else if (entry.Name == u"vorla_uk.snd")
                    original = Bytes(UkStore(e.id));
                else if (entry.Name == u"vorla.dat")
                    original = Bytes(WordsFile(e.id));
                else if (entry.Name == u"lesson.ini")
                    original = LessonIni(e.name);
                else
                    original = readMe;
                QVERIFY(!original.isEmpty());
                QVERIFY2(entry.Bytes == original, qPrintable(e.archive + u' ' + entry.Name));
            }
            QCOMPARE(names, e.entries);
        }
    }

    void backupWithoutLessons()
    {
        W->Start(QStringLiteral("trial"));
        const QString folder = W->Backup.BackupLessons();
        QVERIFY(QFileInfo(folder).isDir());
        QCOMPARE(Listing(folder), QStringList());
        QCOMPARE(W->Ports.Notices.Shown.last(), (TNotice{TNoticeKind::Info, QStringLiteral("Đã sao lưu dữ liệu!")}));
        QCOMPARE(W->Launcher.Urls, QList<QUrl>{QUrl::fromLocalFile(folder)});
        // A second backup in the same second gets a folder of its own.
        QVERIFY(W->Backup.BackupLessons() != folder);
    }

    void backupStopsAtAFailure()
    {
        TLessonWorld::AddLesson(-3, QStringLiteral("Không dữ liệu"), 2, {QStringLiteral("us")});
        QVERIFY(QFile::remove(WordsFile(-3)));
        TLessonWorld::AddLesson(-1, QStringLiteral("Tiếng Anh 1"), 3, {QStringLiteral("us")});
        TLessonWorld::AddLesson(-2, QStringLiteral("Bài 2"), 2);
        // This one needs no read-me: its archive could be written, but the backup has stopped.
        TLessonWorld::AddLesson(7, QStringLiteral("Sau cùng"), 2, {QStringLiteral("us")});
        QVERIFY(QFile::remove(WordsFile(7)));
        W->Start(QStringLiteral("trial"));
        // The read-me goes with every lesson that has its database: without it the backup fails.
        QVERIFY(QFile::remove(GetExeFolder() + QStringLiteral("HUONG-DAN.txt")));

        const QString folder = W->Backup.BackupLessons();

        QCOMPARE(W->Boxes.Shown.size(), 1);
        QCOMPARE(W->Boxes.Shown.first().Text, kBackupFailed);
        QCOMPARE(Listing(folder), QStringList{"Khong du lieu.zip"});
        QVERIFY(W->Launcher.Urls.isEmpty());
        QVERIFY(!W->Ports.Notices.Shown.contains(TNotice{TNoticeKind::Info, QStringLiteral("Đã sao lưu dữ liệu!")}));
    }

    // --- Adding from an archive ---------------------------------------------------------------

    void roundTrip()
    {
        StartWithTwoLessons();
        const QString folder = W->Backup.BackupLessons();
        const QString archive = folder + QStringLiteral("/Tieng Anh 1.zip");
        W->Dialogs.Files = {archive};
        W->Ports.Notices.Shown.clear();

        QVERIFY(W->Import.AddLessonFromArchive());

        QCOMPARE(W->Dialogs.Requests.size(), 1);
        QCOMPARE(W->Dialogs.Requests.first().Filter, QStringLiteral("Vorla Zip Lesson (*.zip)"));
        QCOMPARE(W->Dialogs.Requests.first().DefaultSuffix, QStringLiteral("zip"));
        const qint32 id = -3;
        QCOMPARE(W->Catalogue(QStringLiteral("SELECT lesson_name FROM lessons WHERE id = ?"), {id}),
                 QStringLiteral("Tiếng Anh 1"));
        QCOMPARE(W->Catalogue(QStringLiteral("SELECT code FROM lessons WHERE id = ?"), {id}), QStringLiteral("L3"));
        QCOMPARE(W->Catalogue(QStringLiteral("SELECT num FROM lessons WHERE id = ?"), {id}), QStringLiteral("3"));
        // The extracted files were moved into place: the extraction folder keeps only what
        // was not installed; the database holds the archived lesson's words (the selection
        // has since written today's schedule into it), the sound stores are as they were.
        QCOMPARE(Listing(W->Import.ExtractionFolder()), QStringList{QStringLiteral("lesson.ini")});
        QCOMPARE(W->State.LessonDatabase->QueryValue(QStringLiteral("SELECT group_concat(title) FROM nodes")),
                 QStringLiteral("-1-w1,-1-w2,-1-w3"));
        QCOMPARE(Bytes(UsStore(id)), Bytes(UsStore(-1)));
        QCOMPARE(Bytes(UkStore(id)), Bytes(UkStore(-1)));
        QCOMPARE(GetLesson(), Id(id));
        QCOMPARE(W->State.Session.CurrentLesson.id, id);
        QCOMPARE(W->State.MainDatabase->ReadLessonList().first().caption, Id(id));
        QCOMPARE(W->Ports.Notices.Shown.first(), (TNotice{TNoticeKind::Info, QStringLiteral("Thêm bài học thành công!")}));
        QVERIFY(W->Ports.Notices.Shown.contains(TNotice{TNoticeKind::Info, QStringLiteral("Bài học: Tiếng Anh 1")}));
        // The extraction folder: fresh, private, kept, under the program's temporary folder.
        const QFileInfo extraction(W->Import.ExtractionFolder());
        QVERIFY(extraction.isDir());
        QCOMPARE(extraction.absolutePath() + u'/', QFileInfo(GetTempFolder()).absoluteFilePath());
        QVERIFY(extraction.fileName().startsWith(QStringLiteral("20240314102030")));
        QCOMPARE(extraction.permissions() & ~(QFile::ReadUser | QFile::WriteUser | QFile::ExeUser),
                 QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }

    void addFromArchive_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("archiveName");
        QTest::addColumn<QString>("lessonName"); // empty: nothing added
        QTest::addColumn<QStringList>("boxes");
        QTest::addColumn<QString>("errorNotice");
        const QString failed = TLessonArchiveImport::FailedText();
        const QString unreadable = QStringLiteral("Có lỗi xảy ra: Không thể đọc được file bài học!");
        QTest::newRow("name from lesson.ini") << "plain" << "x.zip" << "Bài từ file" << QStringList() << QString();
        QTest::newRow("no lesson.ini") << "noini" << "Tên file.zip" << "Tên file" << QStringList() << QString();
        QTest::newRow("empty name") << "emptyname" << "Tên file.zip" << "Tên file" << QStringList() << QString();
        QTest::newRow("nameless archive")
            << "noini" << ".zip" << "Unknown Offline Lesson"
            << QStringList{QStringLiteral("Có lỗi xảy ra: Không thể lấy được tên của bài học!")} << QString();
        QTest::newRow("name leaving its folder") << "dotdot" << "x.zip" << "../../x" << QStringList() << QString();
        QTest::newRow("name is the deletion mark") << "deleted" << "Bài thật.zip" << QStringLiteral("\u2011DELETED") << QStringList() << QString();
        QTest::newRow("code in use") << "codetaken" << "x.zip" << "Bài từ file" << QStringList() << QString();
        QTest::newRow("file of the next id on disk") << "filetaken" << "x.zip" << "Bài từ file" << QStringList() << QString();
        QTest::newRow("without database") << "nodb" << "x.zip" << QString() << QStringList{failed}
                                          << TLessonArchiveImport::NoDatabaseText();
        QTest::newRow("database not a lesson") << "garbage" << "x.zip" << QString() << QStringList{failed}
                                               << TLessonArchiveImport::NotALessonText();
        QTest::newRow("database with a trigger") << "trigger" << "x.zip" << QString() << QStringList{failed}
                                                 << TLessonArchiveImport::NotALessonText();
        QTest::newRow("long lesson.ini, name on line 1") << "bigini1" << "x.zip" << "Bài từ file" << QStringList()
                                                         << QString();
        QTest::newRow("long lesson.ini, name on line 2") << "bigini2" << "x.zip" << "Bài từ file" << QStringList()
                                                         << QString();
        QTest::newRow("empty sound store") << "emptysound" << "x.zip" << "Bài từ file" << QStringList() << QString();
        QTest::newRow("over the size budget") << "budget" << "x.zip" << QString() << QStringList{unreadable}
                                              << QString();
        QTest::newRow("not a zip") << "notzip" << "x.zip" << QString() << QStringList{unreadable} << QString();
        QTest::newRow("used entry is a link") << "link" << "x.zip" << QString() << QStringList{unreadable} << QString();
    }
    void addFromArchive()
    {
        QFETCH(QString, kind);
        QFETCH(QString, archiveName);
        QFETCH(QString, lessonName);
        QFETCH(QStringList, boxes);
        QFETCH(QString, errorNotice);
        StartWithTwoLessons();
        W->Switch.SelectLesson(-1);

        QByteArray words = Bytes(WordsFile(-2));
        if (kind == u"garbage") {
            words = QByteArray(8192, 'g');
        } else if (kind == u"trigger") {
            TLessonFixture bad;
            bad.Db().Execute(QStringLiteral("CREATE TRIGGER t AFTER DELETE ON nodes BEGIN DELETE FROM wods; END"));
            bad.Db().Disconnect();
            words = Bytes(bad.Path());
        }
        QList<TZipEntrySpec> entries{{QStringLiteral("vorla_us.snd"), Bytes(UsStore(-2))},
                                     {QStringLiteral("vorla.dat"), words, kind == u"link"},
                                     {QStringLiteral("../evil.dat"), "outside"}};
        if (kind == u"nodb")
            entries.removeAt(1);
        if (kind == u"emptysound")
            entries[0].Bytes.clear();
        const QMap<QString, QString> names{{QStringLiteral("plain"), QStringLiteral("Bài từ file")},
                                           {QStringLiteral("codetaken"), QStringLiteral("Bài từ file")},
                                           {QStringLiteral("filetaken"), QStringLiteral("Bài từ file")},
                                           {QStringLiteral("emptyname"), QString()},
                                           {QStringLiteral("dotdot"), QStringLiteral("../../x")},
                                           {QStringLiteral("deleted"), QStringLiteral("-DELETED")}};
        const QByteArray filler = QByteArray("filler line\r\n").repeated(6000);
        if (kind == u"bigini1")
            entries.append({QStringLiteral("lesson.ini"), LessonIni(QStringLiteral("Bài từ file")) + filler});
        else if (kind == u"bigini2")
            entries.append({QStringLiteral("lesson.ini"), "; comment\r\n" + LessonIni(QStringLiteral("Bài từ file")).mid(3) + filler});
        else if (kind != u"noini")
            entries.append({QStringLiteral("lesson.ini"), LessonIni(names.value(kind, QStringLiteral("Bài từ file")))});
        if (kind == u"budget")
            W->Import.Limits.MaxSoundBytes = 100;
        const QString archive = ArchivePath(archiveName);
        if (kind == u"notzip")
            Put(archive, "PK not really");
        else
            QVERIFY(MakeZip(archive, entries));
        qint32 expectedId = -3;
        if (kind == u"codetaken") {
            // A server lesson that happens to hold the next local code.
            TLessonInfo other;
            other.id = 77;
            other.lesson_name = QStringLiteral("Khác");
            other.code = QStringLiteral("L3");
            other.remote = 1;
            QVERIFY(W->State.MainDatabase->SaveLessonInfo(other, 0));
            expectedId = -4;
        } else if (kind == u"filetaken") {
            Put(UsStore(-3), "left behind");
            expectedId = -4;
        }
        const qint32 rowsBefore = W->Catalogue(QStringLiteral("SELECT COUNT(*) FROM lessons")).toInt();
        const QStringList filesBefore = LessonFiles();
        W->Ports.Notices.Shown.clear();
        W->Dialogs.Files = {archive};

        const bool added = W->Import.AddLessonFromArchive();

        QCOMPARE(added, !lessonName.isEmpty());
        QStringList shown;
        for (const TMessageBox &box : std::as_const(W->Boxes.Shown))
            shown << box.Text.section(QStringLiteral("\r\n"), 0, 0);
        QStringList expectedBoxes;
        for (const QString &box : std::as_const(boxes))
            expectedBoxes << box.section(QStringLiteral("\r\n"), 0, 0);
        QCOMPARE(shown, expectedBoxes);
        QCOMPARE(W->Ports.Notices.Shown.contains(TNotice{TNoticeKind::Error, errorNotice}), !errorNotice.isEmpty());
        if (added) {
            QCOMPARE(W->Catalogue(QStringLiteral("SELECT lesson_name FROM lessons WHERE id = ?"), {expectedId}), lessonName);
            QCOMPARE(W->State.Session.CurrentLesson.id, expectedId);
            QCOMPARE(W->State.LessonDatabase->DatabaseName(), WordsFile(expectedId));
            QCOMPARE(W->State.LessonDatabase->QueryValue(QStringLiteral("SELECT group_concat(title) FROM nodes")),
                     QStringLiteral("-2-w1,-2-w2"));
            QVERIFY(!QFileInfo::exists(W->Import.ExtractionFolder() + QStringLiteral("/vorla.dat")));
            if (kind == u"emptysound")
                QVERIFY(!QFileInfo::exists(UsStore(expectedId)));
            else
                QCOMPARE(Bytes(UsStore(expectedId)), Bytes(UsStore(-2)));
            QVERIFY(!QFileInfo::exists(UkStore(expectedId)));
            // A deletion mark from outside is never taken: the close's purge leaves the lesson.
            W->State.MainDatabase->PurgeDeletedLessons();
            QCOMPARE(W->Catalogue(QStringLiteral("SELECT COUNT(*) FROM lessons")).toInt(), rowsBefore + 1);
            if (kind == u"codetaken")
                QCOMPARE(W->Catalogue(QStringLiteral("SELECT lesson_name FROM lessons WHERE code = 'L3'")),
                         QStringLiteral("Khác"));
            if (kind == u"filetaken")
                QCOMPARE(Bytes(UsStore(-3)), QByteArray("left behind"));
        } else {
            QCOMPARE(W->Catalogue(QStringLiteral("SELECT COUNT(*) FROM lessons")).toInt(), rowsBefore);
            QCOMPARE(LessonFiles(), filesBefore);
            QCOMPARE(W->State.Session.CurrentLesson.id, -1);
        }
        // Nothing outside the extraction folder; the temporary folder holds only it, and
        // nothing at all after an archive it refused.
        QVERIFY(!QFileInfo::exists(QFileInfo(W->Import.ExtractionFolder()).path() + QStringLiteral("/../evil.dat")));
        QCOMPARE(Listing(GetTempFolder()),
                 added ? QStringList{QFileInfo(W->Import.ExtractionFolder()).fileName()} : QStringList());
    }

    void failedInstallPutsTheFilesBack()
    {
        StartWithTwoLessons();
        const QString folder = W->Root.filePath(QStringLiteral("extracted"));
        QVERIFY(QDir().mkpath(folder));
        Put(folder + QStringLiteral("/vorla.dat"), Bytes(WordsFile(-2)));
        Put(folder + QStringLiteral("/vorla_us.snd"), "sounds");
        // The sound store's folder is gone: the database moves, the store cannot follow.
        const QString dat = GetExeFolder() + QStringLiteral("dat");
        QVERIFY(QDir().rename(dat, dat + QStringLiteral("-aside")));

        const bool installed = W->Import.InstallLessonFiles(folder, -3);

        QVERIFY(QDir().rename(dat + QStringLiteral("-aside"), dat));
        QVERIFY(!installed);
        QVERIFY(!QFileInfo::exists(WordsFile(-3)));
        QVERIFY(!QFileInfo::exists(UsStore(-3)));
        QCOMPARE(Bytes(folder + QStringLiteral("/vorla.dat")), Bytes(WordsFile(-2)));
        QCOMPARE(Bytes(folder + QStringLiteral("/vorla_us.snd")), QByteArray("sounds"));
    }

    void cancelledDialog()
    {
        StartWithTwoLessons();
        QVERIFY(!W->Import.AddLessonFromArchive());
        QVERIFY(W->Boxes.Shown.isEmpty());
        QCOMPARE(W->Import.ExtractionFolder(), QString());
    }
};

QTEST_GUILESS_MAIN(TestLessons)
#include "tst_lessons.moc"
