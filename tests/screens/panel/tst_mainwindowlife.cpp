#include "base/Clock.h"
#include "base/ConvertError.h"
#include "base/DateHelpers.h"
#include "base/MessageBoxes.h"
#include "base/RandomSource.h"
#include "base/Timer.h"
#include "base/Wait.h"
#include "learning/MainWindowState.h"
#include "learning/WordSchedule.h"
#include "screens/panel/LearningLoop.h"
#include "screens/panel/MainWindowLife.h"
#include "storage/Folders.h"
#include "storage/IniFile.h"
#include "storage/MainDatabase.h"
#include "storage/Settings.h"
#include "storage/SettingsFileCheck.h"
#include "storage/SqliteErrors.h"
#include "support/DatabaseErrorKinds.h"
#include "support/FakeClock.h"
#include "support/FileDamage.h"
#include "support/InjectedSeams.h"
#include "support/LessonFixture.h"
#include "support/LogCapture.h"
#include "support/ManualTimers.h"
#include "support/RecordingPorts.h"
#include "support/RecordingWaiter.h"
#include "support/ScriptedMessageBoxes.h"
#include "support/ScriptedRandom.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTest>

#include <sqlite3.h>

#include <memory>
#include <stdexcept>

namespace {

const QDate kDay(2024, 3, 14); // a Thursday
const QString kToday = QStringLiteral("2024-03-14");

QString Key(const char *key)
{
    return QString::fromLatin1(key);
}

QByteArray Bytes(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void Put(const QString &path, const QByteArray &bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(bytes);
}


// A user's data root in a temporary folder with the program folder seeded from
// the build, a fixed clock, recorded waits and boxes, manual timers, recording
// ports, and the main window's state, loop and life over them.
struct TLifeWorld : TInjectedSeams
{
    QTemporaryDir Root;
    TManualTimers Timers;
    TScopedTimerFactory TimerScope{Timers};
    TRecordingPorts Ports;
    TMainWindowState State;
    TLearningLoop Loop{State, Ports.Ports};
    TMainWindowLife Life{State, Ports.Ports, Loop};

    TLifeWorld()
        : TInjectedSeams(QDateTime(kDay, QTime(10, 0)))
    {
        qputenv(RootEnvironmentVariable, Root.path().toUtf8());
        QString data;
        InitAppDataFolder(data);
        LoadDataFolder();
        SeedProgramFolder(QStringLiteral(VORLA_BUILD_DIR "/app"), GetExeFolder());
    }
    ~TLifeWorld()
    {
        State.Schedule.reset();
        State.LessonDatabase.reset();
        State.SoundDatabase.reset();
        State.MainDatabase.reset();
        qunsetenv(RootEnvironmentVariable);
        LoadDataFolder();
    }

    // The catalogue made from its template in the data folder, as after a first start.
    static bool PutCatalogue()
    {
        QDir().mkpath(DataFolder());
        return QFile::copy(GetMainDbTemplatePath(), GetMainDbPath())
               && QFile::setPermissions(GetMainDbPath(), QFile::ReadOwner | QFile::WriteOwner);
    }

    // A lesson row in the catalogue, and its file with words when asked.
    static void AddLesson(qint32 id, const QString &name, int words)
    {
        TMainDatabase catalogue(GetMainDbPath());
        catalogue.Connect();
        QVERIFY(catalogue.Connected());
        TLessonInfo lesson;
        lesson.id = id;
        lesson.lesson_name = name;
        lesson.code = QStringLiteral("L%1").arg(id);
        QVERIFY(catalogue.SaveLessonInfo(lesson, 0));
        catalogue.Close();
        if (words < 0)
            return;
        TLessonFixture file(GetLessonDbPathFor(QString::number(id)));
        QVERIFY(file.IsValid());
        for (int i = 1; i <= words; ++i)
            file.AddWord(QStringLiteral("%1-w%2").arg(id).arg(i), QStringLiteral("m%1").arg(i));
    }

    // Rows of today's list in the lesson store in force.
    QString TodayRows()
    {
        return State.LessonDatabase->QueryValue(QStringLiteral("SELECT COUNT(*) FROM wods WHERE date = ?"), {kToday});
    }
};

const QString kRestartBox = QStringLiteral("Lỗi hệ thống. Vui lòng khởi động lại Vorla!");

QString MissingLessonNotice(const QString &name)
{
    return QStringLiteral("Không tìm thấy file dữ liệu của bài học: ") + name
           + QStringLiteral("!\r\nVorla sẽ chuyển sang bài học \"100 từ căn bản!\"");
}

} // namespace

class TestMainWindowLife : public QObject
{
    Q_OBJECT

    std::unique_ptr<TLifeWorld> W;

private slots:
    void init() { W = std::make_unique<TLifeWorld>(); }
    void cleanup() { W.reset(); }

    // --- Start-up -----------------------------------------------------------------------------------

    void dailyDates_data()
    {
        QTest::addColumn<QString>("lastRun");
        QTest::addColumn<bool>("catalogue"); // false: the start makes it from its template
        QTest::addColumn<bool>("emptied");
        QTest::newRow("second start of the day") << kToday << true << false;
        QTest::newRow("first start of the day") << "2024-03-10" << true << true;
        QTest::newRow("same day, catalogue just made") << kToday << false << true;
    }
    void dailyDates()
    {
        QFETCH(QString, lastRun);
        QFETCH(bool, catalogue);
        QFETCH(bool, emptied);
        if (catalogue)
            QVERIFY(W->PutCatalogue());
        SetLastRunDate(lastRun);
        SetLastSyncedDate(QStringLiteral("2024-03-10"));
        SetLastVersionCheckedDate(QStringLiteral("2024-03-09"));

        W->Life.InitializeMainWindow();

        QCOMPARE(W->State.Session.FirstRun, !catalogue);
        QCOMPARE(GetLastSyncedDate(), emptied ? QString() : QStringLiteral("2024-03-10"));
        QCOMPARE(GetLastVersionCheckedDate(), emptied ? QString() : QStringLiteral("2024-03-09"));
        QCOMPARE(ReadSetting(Key(SettingKey::LastRunDate), QString()), kToday);
    }

    void lessonSetting_data()
    {
        QTest::addColumn<QString>("lesson");
        QTest::addColumn<int>("fileWords"); // the lesson file's words; -1: no file
        QTest::addColumn<QString>("lessonAfter");
        QTest::addColumn<qint32>("idAfter");
        QTest::addColumn<bool>("warned");
        QTest::newRow("sample lesson") << "trial" << -1 << "trial" << 0 << false;
        QTest::newRow("not a lesson id") << "abc" << -1 << "trial" << 0 << false;
        QTest::newRow("a lesson of the catalogue") << "-7" << 4 << "-7" << -7 << false;
        QTest::newRow("a lesson whose file is missing") << "-7" << -1 << "trial" << 0 << true;
    }
    void lessonSetting()
    {
        QFETCH(QString, lesson);
        QFETCH(int, fileWords);
        QFETCH(QString, lessonAfter);
        QFETCH(qint32, idAfter);
        QFETCH(bool, warned);
        QVERIFY(W->PutCatalogue());
        W->AddLesson(-7, QStringLiteral("Bài của tôi"), fileWords);
        WriteSetting(Key(SettingKey::Lesson), lesson);
        WriteSetting(Key(SettingKey::Learned), QStringLiteral("2")); // as the lesson left them

        W->Life.InitializeMainWindow();

        QCOMPARE(GetLesson(), lessonAfter);
        QCOMPARE(W->State.Session.CurrentLesson.id, idAfter);
        QCOMPARE(W->State.LessonDatabase->DatabaseName(),
                 lessonAfter == u"trial" ? GetExeFolder() + QStringLiteral("dat/trial.dat")
                                         : DataFolder() + QStringLiteral("-7.dat"));
        QCOMPARE(W->State.Schedule->IsTodayAllLearned(), false);
        QCOMPARE(W->TodayRows(), lessonAfter == u"trial" ? QStringLiteral("10") : QStringLiteral("4"));
        if (warned) {
            QCOMPARE(W->Ports.Notices.Shown,
                     (QList<TNotice>{{TNoticeKind::Warning, MissingLessonNotice(QStringLiteral("Bài của tôi"))}}));
            QCOMPARE(W->Waiter.Waits, QList<int>{5000});
            QCOMPARE(W->State.Session.CurrentLesson.lesson_name, QString());
            // The counters are the sample lesson's.
            QCOMPARE(GetTotalWords(), QStringLiteral("100"));
            QCOMPARE(ReadSetting(Key(SettingKey::Learned), QString()), QStringLiteral("0"));
        } else {
            QVERIFY(W->Ports.Notices.Shown.isEmpty());
            QVERIFY(W->Waiter.Waits.isEmpty());
        }
    }

    // The sound store of the accent in force, switched to the other accent when
    // only that one exists for the lesson.
    void accentChoice_data()
    {
        QTest::addColumn<QString>("lesson");
        QTest::addColumn<QString>("accent");
        QTest::addColumn<bool>("us");
        QTest::addColumn<bool>("uk");
        QTest::addColumn<QString>("accentAfter");
        QTest::newRow("sample lesson, both stores") << "trial" << "uk" << true << true << "uk";
        QTest::newRow("sample lesson, uk store missing") << "trial" << "uk" << true << false << "us";
        QTest::newRow("sample lesson, us store missing") << "trial" << "us" << false << true << "uk";
        QTest::newRow("sample lesson, no store") << "trial" << "uk" << false << false << "uk";
        QTest::newRow("own lesson, uk store missing") << "-3" << "uk" << true << false << "us";
        QTest::newRow("own lesson, us store missing") << "-3" << "us" << false << true << "uk";
        QTest::newRow("own lesson, no store") << "-3" << "us" << false << false << "us";
    }
    void accentChoice()
    {
        QFETCH(QString, lesson);
        QFETCH(QString, accent);
        QFETCH(bool, us);
        QFETCH(bool, uk);
        QFETCH(QString, accentAfter);
        QVERIFY(W->PutCatalogue());
        if (lesson != u"trial")
            W->AddLesson(-3, QStringLiteral("Ba"), 2);
        WriteSetting(Key(SettingKey::Lesson), lesson);
        SetAccent(accent);
        for (const QString &voice : {QStringLiteral("us"), QStringLiteral("uk")}) {
            const QString store = GetLessonSoundDbPath(lesson, voice);
            QFile::remove(store);
            if ((voice == u"us" && us) || (voice == u"uk" && uk))
                Put(store, "sound store");
        }

        W->Life.InitializeMainWindow();

        QCOMPARE(GetAccent(), accentAfter);
        QCOMPARE(W->State.SoundDatabase->DatabaseName(), GetLessonSoundDbPath(lesson, accentAfter));
    }

    // No main database in the data folder: a folder with settings gets the
    // template; a folder without them gives way to the per-user root, which
    // gets the template when it has no catalogue.
    void missingCatalogue_data()
    {
        QTest::addColumn<bool>("moved");       // App.ini names another data folder
        QTest::addColumn<bool>("settings");    // that folder holds Vorla.ini
        QTest::addColumn<bool>("rootCatalogue"); // the per-user root holds a catalogue
        QTest::addColumn<bool>("fallsBack");
        QTest::addColumn<bool>("firstRun");
        QTest::newRow("settings present") << true << true << false << false << true;
        QTest::newRow("data folder without settings") << true << false << false << true << true;
        QTest::newRow("data folder without settings, root has a catalogue") << true << false << true << true << false;
        QTest::newRow("new machine") << false << false << false << true << true;
    }
    void missingCatalogue()
    {
        QFETCH(bool, moved);
        QFETCH(bool, settings);
        QFETCH(bool, rootCatalogue);
        QFETCH(bool, fallsBack);
        QFETCH(bool, firstRun);
        const QString root = AppDataFolder();
        const QString movedFolder = W->Root.path() + QStringLiteral("/elsewhere/Vorla/");
        if (rootCatalogue)
            QVERIFY(W->PutCatalogue());
        if (moved)
            QVERIFY(SetDataDir(W->Root.path() + QStringLiteral("/elsewhere")));
        QCOMPARE(DataFolder(), moved ? movedFolder : root);
        if (settings) {
            QDir().mkpath(DataFolder());
            SetTheme(QStringLiteral("D"));
        }

        W->Life.InitializeMainWindow();

        const QString expectedFolder = fallsBack ? root : movedFolder;
        QCOMPARE(DataFolder(), expectedFolder);
        QCOMPARE(GetDataDir(), expectedFolder);
        QCOMPARE(W->State.MainDatabase->DatabaseName(), expectedFolder + QStringLiteral("vorla.dat"));
        QVERIFY(W->State.MainDatabase->Connected());
        QCOMPARE(W->State.MainDatabase->QueryValue(QStringLiteral("SELECT COUNT(*) FROM lessons WHERE id = 0")),
                 QStringLiteral("0"));
        QCOMPARE(W->State.Session.FirstRun, firstRun);
        if (moved && fallsBack)
            QVERIFY(!QFileInfo::exists(movedFolder + QStringLiteral("vorla.dat")));
        if (settings)
            QCOMPARE(GetTheme(), QStringLiteral("D"));
    }

    // A catalogue gone from a data folder that holds settings and lessons: the one made
    // from the template lists the lesson files again, under names of our own.
    void missingCatalogueListsTheLessonFiles()
    {
        QDir().mkpath(DataFolder());
        SetTheme(QStringLiteral("D"));
        {
            TLessonFixture file(GetLessonDbPathFor(QStringLiteral("-3")));
            file.AddWord(QStringLiteral("a"));
            file.AddWord(QStringLiteral("b"));
        }
        WriteSetting(Key(SettingKey::Lesson), QStringLiteral("-3"));

        W->Life.InitializeMainWindow();

        QVERIFY(W->State.Session.FirstRun);
        QCOMPARE(W->State.Session.CurrentLesson.id, -3);
        const QList<TLessonListItem> list = W->State.MainDatabase->ReadLessonList();
        QCOMPARE(list.size(), 1);
        QCOMPARE(list.first().caption, QStringLiteral("-3"));
        QCOMPARE(list.first().subItems.mid(1, 2), (QStringList{QStringLiteral("Bài học -3"), QStringLiteral("2")}));
        QVERIFY(W->Boxes.Shown.isEmpty());
    }

    // The current lesson's file damaged anywhere: the start goes on in the sample
    // lesson after one box naming the lesson, and the damaged file is kept aside.
    void damagedLessonAtStart_data() { DamageKinds(); }
    void damagedLessonAtStart()
    {
        QFETCH(QString, kind);
        QVERIFY(W->PutCatalogue());
        W->AddLesson(-7, QStringLiteral("Bài của tôi"), 0);
        {
            TLessonFixture file(GetLessonDbPathFor(QStringLiteral("-7")));
            QList<QVariantMap> words;
            for (int i = 1; i <= 3000; ++i)
                words << QVariantMap{{QStringLiteral("title"), QStringLiteral("a title long enough to fill many pages %1").arg(i)},
                                     {QStringLiteral("meaning"), QStringLiteral("nghĩa %1").arg(i)}};
            file.Add(words);
        }
        WriteSetting(Key(SettingKey::Lesson), QStringLiteral("-7"));
        const QString lesson = GetLessonDbPathFor(QStringLiteral("-7"));
        const QByteArray damaged = DamageFile(lesson, kind);

        QVERIFY(W->Life.FormCreate());

        QCOMPARE(W->Boxes.Shown.size(), 1);
        QCOMPARE(W->Boxes.Shown.first().Kind, TBoxKind::Error);
        QVERIFY2(W->Boxes.Shown.first().Text.contains(QStringLiteral("Bài học: Bài của tôi")), qPrintable(W->Boxes.Shown.first().Text));
        QVERIFY(W->Boxes.Shown.first().Text.contains(lesson + QStringLiteral(".bad")));
        QVERIFY(!QFileInfo::exists(lesson));
        QCOMPARE(Bytes(lesson + QStringLiteral(".bad")), damaged);
        QCOMPARE(GetLesson(), QStringLiteral("trial"));
        QCOMPARE(W->State.Session.CurrentLesson.id, 0);
        QCOMPARE(W->State.LessonDatabase->DatabaseName(), GetExeFolder() + QStringLiteral("dat/trial.dat"));
        QCOMPARE(W->TodayRows(), QStringLiteral("10"));
        TWordRecord word;
        SetStep(QStringLiteral("1"));
        W->State.Schedule->NextWord(word);
        QVERIFY(word.id > 0);
        QCOMPARE(W->Boxes.Shown.size(), 1);
    }

    // The current lesson (20 words, 3 learned, 2 loved) found damaged at start or while
    // learning: the counters and their settings are the sample lesson's at once, and stay
    // so across a restart.
    void damagedLessonCountersFollowTheSampleLesson_data()
    {
        QTest::addColumn<bool>("atStart");
        QTest::newRow("noise at the head, found at start") << true;
        QTest::newRow("pages damaged, found while learning") << false;
    }
    void damagedLessonCountersFollowTheSampleLesson()
    {
        QFETCH(bool, atStart);
        QVERIFY(W->PutCatalogue());
        W->AddLesson(-7, QStringLiteral("Bai1"), -1);
        {
            TLessonFixture file(GetLessonDbPathFor(QStringLiteral("-7")));
            for (int i = 1; i <= 20; ++i) {
                QVariantMap columns;
                if (i <= 3)
                    columns.insert(QStringLiteral("learned_on"), QStringLiteral("2024-03-10 09:00:00"));
                if (i > 18)
                    columns.insert(QStringLiteral("loved_on"), QStringLiteral("2024-03-11 09:00:00"));
                file.AddWord(QStringLiteral("w%1").arg(i), QStringLiteral("m%1").arg(i), columns);
            }
        }
        WriteSetting(Key(SettingKey::Lesson), QStringLiteral("-7"));
        SetTotalWords(QStringLiteral("20"));
        WriteSetting(Key(SettingKey::Learned), QStringLiteral("3"));
        WriteSetting(Key(SettingKey::Loved), QStringLiteral("2"));
        const QString lesson = GetLessonDbPathFor(QStringLiteral("-7"));
        const auto damage = [&](qsizetype from, qsizetype size) {
            QByteArray bytes = Bytes(lesson);
            Put(lesson, bytes.replace(from, size, QByteArray(size, '\x5a')));
        };

        if (atStart) {
            damage(0, 4096);
            QVERIFY(W->Life.FormCreate());
        } else {
            QVERIFY(W->Life.FormCreate());
            QCOMPARE(GetLesson(), QStringLiteral("-7"));
            damage(4096, QFileInfo(lesson).size() - 4096);
            W->Ports.Log.Clear();
            TWordRecord word;
            SetStep(QStringLiteral("1"));
            W->State.Schedule->NextWord(word);
            // The panel reads the counters again.
            QVERIFY(W->Ports.Log.Has(QStringLiteral("Panel.UpdateCounters")));
            QVERIFY(W->Ports.Log.Has(QStringLiteral("Panel.ArrangeMainPanel")));
        }

        QCOMPARE(W->Boxes.Shown.size(), 1);
        QVERIFY(QFileInfo::exists(lesson + QStringLiteral(".bad")));
        QCOMPARE(GetLesson(), QStringLiteral("trial"));
        QCOMPARE(GetTotalWords(), QStringLiteral("100"));
        QCOMPARE(ReadSetting(Key(SettingKey::Learned), QString()), QStringLiteral("0"));
        QCOMPARE(ReadSetting(Key(SettingKey::Loved), QString()), QStringLiteral("0"));
        QVERIFY(FlushSettings());
        const QByteArray file = Bytes(GetSettingsFilePath());
        for (const char *line : {"\nTotalWords=100", "\nLearned=0", "\nLoved=0"})
            QVERIFY2(file.contains(line), line);
        W->Life.InitializeMainWindow();
        QCOMPARE(GetTotalWords(), QStringLiteral("100"));
        QCOMPARE(ReadSetting(Key(SettingKey::Learned), QString()), QStringLiteral("0"));
        QCOMPARE(W->Boxes.Shown.size(), 1);
    }

    // The main database damaged: one box naming it, the damaged file kept aside, a
    // fresh catalogue from the template, and the user's lesson and settings as they were.
    void damagedCatalogueAtStart_data() { DamageKinds(); }
    void damagedCatalogueAtStart()
    {
        QFETCH(QString, kind);
        QVERIFY(W->PutCatalogue());
        FillCatalogueWithGoneLessons(GetMainDbPath());
        W->AddLesson(-7, QStringLiteral("Bài của tôi"), 4);
        {
            TMainDatabase catalogue(GetMainDbPath());
            catalogue.Connect();
            catalogue.Execute(QStringLiteral("UPDATE lessons SET remote = 1 WHERE id = -7"));
        }
        WriteSetting(Key(SettingKey::Lesson), QStringLiteral("-7"));
        WriteSetting(Key(SettingKey::LessonRemote), QStringLiteral("1"));
        SetLastRunDate(kToday);
        const QByteArray damaged = DamageFile(GetMainDbPath(), kind);
        // Where the head still reads, the lesson's row does.
        const bool nameKept = kind == u"middle" || kind == u"cut";
        const QString name = nameKept ? QStringLiteral("Bài của tôi") : QStringLiteral("Bài học -7");

        QVERIFY(W->Life.FormCreate());

        TRelistedLessons relisted;
        relisted.Listed = {-7};
        if (!nameKept)
            relisted.TemporaryNames = QStringList{name};
        QCOMPARE(W->Boxes.Shown.size(), 1);
        QCOMPARE(W->Boxes.Shown.first().Kind, TBoxKind::Error);
        QCOMPARE(W->Boxes.Shown.first().Text,
                 TMainWindowLife::DamagedCatalogueText(QStringLiteral("vorla.dat.bad"), true, relisted));
        QCOMPARE(Bytes(GetMainDbPath() + QStringLiteral(".bad")), damaged);
        QVERIFY(W->State.MainDatabase->Connected());
        QCOMPARE(W->State.MainDatabase->CheckCatalogue(), TDatabaseFault::None);
        // Only the lessons whose files are there are listed again.
        QCOMPARE(W->State.MainDatabase->QueryValue(QStringLiteral("SELECT COUNT(*) FROM lessons WHERE id > 100")),
                 QStringLiteral("0"));
        QCOMPARE(W->State.MainDatabase->QueryValue(QStringLiteral("SELECT lesson_name || '/' || num || '/' || remote "
                                                                  "FROM lessons WHERE id = -7")),
                 name + QStringLiteral("/4/1"));
        QCOMPARE(W->State.Session.CurrentLesson.lesson_name, name);
        QVERIFY(!W->State.Session.FirstRun); // not a new user: no first-run splash
        // The user's choice stays, and learning goes on in the lesson's own file.
        QCOMPARE(GetLesson(), QStringLiteral("-7"));
        QCOMPARE(ReadSetting(Key(SettingKey::LessonRemote), QString()), QStringLiteral("1"));
        QCOMPARE(W->State.Session.CurrentLesson.id, -7);
        QCOMPARE(W->State.LessonDatabase->DatabaseName(), DataFolder() + QStringLiteral("-7.dat"));
        QCOMPARE(W->TodayRows(), QStringLiteral("4"));

        // The next start reads the fresh catalogue: still no word of a switch.
        QVERIFY_THROWS_NO_EXCEPTION(W->Life.InitializeMainWindow());
        QCOMPARE(W->Boxes.Shown.size(), 1);
        QCOMPARE(GetLesson(), QStringLiteral("-7"));
        W->Life.FormClose();
        QVERIFY(Bytes(GetSettingsBackupPath()).contains("Lesson=-7"));
    }

    // A lesson whose import stopped part-way: its catalogue row counts fewer words than
    // its file holds, until the lesson is opened.
    void wordCountFollowsTheLessonFile()
    {
        QVERIFY(W->PutCatalogue());
        W->AddLesson(-7, QStringLiteral("Bài của tôi"), 6);
        WriteSetting(Key(SettingKey::Lesson), QStringLiteral("-7"));
        QCOMPARE(W->State.Session.CurrentLesson.num, 0);

        W->Life.InitializeMainWindow();

        QCOMPARE(W->State.Session.CurrentLesson.num, 6);
        QCOMPARE(W->State.MainDatabase->QueryValue(QStringLiteral("SELECT num FROM lessons WHERE id = -7")), QStringLiteral("6"));
    }

    // Errors of the database layer that reach the application-wide hooks: none ends
    // the program. Damage of the current lesson runs its recovery, damage of another
    // file is told once, every other one (a failed write, a busy file, a lack of memory,
    // a transaction the engine rolled back, the layer's own errors) is told as a failed
    // save, once. Any other error is left to the fatal hooks.
    void storeFaultsNeverEndTheProgram_data()
    {
        QTest::addColumn<QString>("error");
        QTest::addColumn<bool>("handled");
        QTest::addColumn<int>("notices");
        QTest::addColumn<int>("boxes");
        QTest::newRow("disk full") << "full" << true << 1 << 0;
        QTest::newRow("read-only") << "readonly" << true << 1 << 0;
        QTest::newRow("I/O error") << "ioerr" << true << 1 << 0;
        QTest::newRow("read error") << "readerr" << true << 1 << 0;
        QTest::newRow("busy") << "busy" << true << 1 << 0;
        QTest::newRow("locked") << "locked" << true << 1 << 0;
        QTest::newRow("out of memory") << "nomem" << true << 1 << 0;
        QTest::newRow("no such savepoint") << "savepoint" << true << 1 << 0;
        QTest::newRow("rolled back by the engine") << "rollback" << true << 1 << 0;
        QTest::newRow("layer's state error") << "state" << true << 1 << 0;
        QTest::newRow("file not opened") << "fopen" << true << 1 << 0;
        QTest::newRow("stream error") << "stream" << true << 1 << 0;
        QTest::newRow("current lesson damaged") << "lesson" << true << 0 << 1;
        QTest::newRow("another file damaged") << "other" << true << 1 << 0;
        QTest::newRow("another error") << "runtime" << false << 0 << 0;
    }
    void storeFaultsNeverEndTheProgram()
    {
        QFETCH(QString, error);
        QFETCH(bool, handled);
        QFETCH(int, notices);
        QFETCH(int, boxes);
        QVERIFY(W->PutCatalogue());
        W->AddLesson(-7, QStringLiteral("Bài của tôi"), 4);
        WriteSetting(Key(SettingKey::Lesson), QStringLiteral("-7"));
        W->Life.InitializeMainWindow();
        W->Ports.Notices.Shown.clear();
        const QString lesson = DataFolder() + QStringLiteral("-7.dat");
        // "lesson": the current lesson damaged; "other": another file (the catalogue) damaged.
        const std::unique_ptr<std::exception> raised =
            error == u"lesson"  ? DatabaseErrorOfKind(QStringLiteral("corrupt"), lesson)
            : error == u"other" ? DatabaseErrorOfKind(QStringLiteral("notadb"), GetMainDbPath())
                                : DatabaseErrorOfKind(error, lesson);

        QCOMPARE(W->Life.HandleStoreFault(*raised), handled);
        QCOMPARE(W->Life.HandleStoreFault(*raised), handled); // told once, recovered once

        QCOMPARE(W->Ports.Notices.Shown.size(), notices);
        QCOMPARE(W->Boxes.Shown.size(), boxes);
        QCOMPARE(GetLesson(), error == u"lesson" ? QStringLiteral("trial") : QStringLiteral("-7"));
        QCOMPARE(QFileInfo::exists(lesson + QStringLiteral(".bad")), error == u"lesson");
    }

    // A lesson switch runs the start-up again on the live window.
    void secondStartOnTheLiveWindow()
    {
        QVERIFY(W->PutCatalogue());
        W->AddLesson(-3, QStringLiteral("Ba"), 4);
        W->Life.InitializeMainWindow();
        QCOMPARE(W->State.LessonDatabase->DatabaseName(), GetExeFolder() + QStringLiteral("dat/trial.dat"));

        TLearningSession &session = W->State.Session;
        TWordRecord word;
        SetStep(QStringLiteral("1"));
        W->State.Schedule->NextWord(word);
        QVERIFY(word.id > 0);
        session.ReviewHistory << QStringLiteral("5");
        session.CurrentListIds << QStringLiteral("6");
        session.PlayedSoundIds << QStringLiteral("7");
        session.PractiseIds << QStringLiteral("8");
        session.PractiseIndex = 3;
        session.WordsShownCount = 12;
        WriteSetting(Key(SettingKey::Lesson), QStringLiteral("-3"));

        QVERIFY_THROWS_NO_EXCEPTION(W->Life.InitializeMainWindow());

        QCOMPARE(session.CurrentLesson.id, -3);
        QCOMPARE(W->State.LessonDatabase->DatabaseName(), DataFolder() + QStringLiteral("-3.dat"));
        QCOMPARE(W->State.SoundDatabase->DatabaseName(), GetLessonSoundDbPath(QStringLiteral("-3"), QStringLiteral("us")));
        QVERIFY(W->State.MainDatabase->Connected());
        QVERIFY(session.LearnHistory.isEmpty());
        QVERIFY(session.ReviewHistory.isEmpty());
        QVERIFY(session.CurrentListIds.isEmpty());
        QVERIFY(session.PlayedSoundIds.isEmpty());
        QVERIFY(session.PractiseIds.isEmpty());
        QCOMPARE(session.PractiseIndex, 0);
        QCOMPARE(session.WordsShownCount, qint64(0));
        // Today's list of the new lesson, and the schedule works over it.
        QCOMPARE(W->TodayRows(), QStringLiteral("4"));
        SetStep(QStringLiteral("1"));
        W->State.Schedule->NextWord(word);
        QVERIFY(word.title.startsWith(QStringLiteral("-3-w")));

        // And back to the sample lesson.
        WriteSetting(Key(SettingKey::Lesson), QStringLiteral("trial"));
        QVERIFY_THROWS_NO_EXCEPTION(W->Life.InitializeMainWindow());
        QCOMPARE(W->State.LessonDatabase->DatabaseName(), GetExeFolder() + QStringLiteral("dat/trial.dat"));
        QCOMPARE(session.CurrentLesson.id, 0);
    }

    // The missing-lesson notice waits with events handled: a word command in it
    // still finds every object it reaches alive.
    void wordCommandDuringTheMissingLessonWait()
    {
        QVERIFY(W->PutCatalogue());
        W->AddLesson(-7, QStringLiteral("Bài bảy"), -1);
        W->Life.InitializeMainWindow();
        SetStep(QStringLiteral("1"));
        int commands = 0;
        W->Waiter.OnWait = [this, &commands](int milliseconds) {
            if (milliseconds != 5000)
                return;
            ++commands;
            W->Loop.ShowNextWord();
            W->Loop.ShowPreviousWord();
        };
        WriteSetting(Key(SettingKey::Lesson), QStringLiteral("-7"));

        QVERIFY_THROWS_NO_EXCEPTION(W->Life.InitializeMainWindow());

        QCOMPARE(commands, 1);
        QVERIFY(W->Ports.Notices.Shown.contains(TNotice{TNoticeKind::Warning, MissingLessonNotice(QStringLiteral("Bài bảy"))}));
        QVERIFY(W->State.Session.CurrentWord.id > 0); // the command found a word of the sample lesson
        QVERIFY(W->Ports.Log.Has(QStringLiteral("Card.ShowWordFull(%1)").arg(W->State.Session.CurrentWord.id)));
        QCOMPARE(GetLesson(), QStringLiteral("trial"));
        TWordRecord word;
        W->State.Schedule->NextWord(word);
        QVERIFY(word.id > 0);
    }

    // A damaged number in the settings ends the start: the error box, the
    // settings back from the last orderly close, the restart box.
    void failedStartRestoresTheSettings()
    {
        QVERIFY(W->PutCatalogue());
        const QByteArray good = "[Preferences]\r\nSpeedFastLearn=4\r\nStep=1\r\n";
        Put(GetSettingsFilePath(), "[Preferences]\r\nSpeedFastLearn=x7\r\nStep=1\r\n");
        Put(GetSettingsBackupPath(), good);

        QVERIFY(!W->Life.FormCreate());

        QVERIFY(!W->Ports.Log.Has(QStringLiteral("Sound.InitAudio"))); // a failed start opens no sound output
        QCOMPARE(W->Boxes.Shown.size(), 2);
        QCOMPARE(W->Boxes.Shown.at(0).Kind, TBoxKind::Error);
        QVERIFY(W->Boxes.Shown.at(0).Text.startsWith(QStringLiteral("Phát hiện lỗi! Vorla sẽ tự đóng để sửa.\r\n")));
        QVERIFY(W->Boxes.Shown.at(0).Text.endsWith(QStringLiteral("Vui lòng liên hệ www.vorla.vn để được trợ giúp!")));
        QCOMPARE(W->Boxes.Shown.at(1).Kind, TBoxKind::Plain);
        QCOMPARE(W->Boxes.Shown.at(1).Text, kRestartBox);
        QCOMPARE(Bytes(GetSettingsFilePath()), good);
    }

    void settingsRecovery_data()
    {
        QTest::addColumn<QString>("error");
        QTest::addColumn<bool>("backup");
        QTest::newRow("conversion error, backup") << "convert" << true;
        QTest::newRow("conversion error, no backup") << "convert" << false;
        QTest::newRow("other error, backup") << "runtime" << true;
        QTest::newRow("other error, no backup") << "logic" << false;
    }
    void settingsRecovery()
    {
        QFETCH(QString, error);
        QFETCH(bool, backup);
        const QByteArray damaged = "[Preferences]\r\nSpeedFastLearn=x7\r\nTheme=D\r\n";
        const QByteArray saved = "[Preferences]\r\nSpeedFastLearn=4\r\nTheme=D\r\n";
        Put(GetSettingsFilePath(), damaged);
        if (backup)
            Put(GetSettingsBackupPath(), saved);
        const bool convert = error == u"convert";

        if (convert)
            TMainWindowLife::RecoverSettingsAfterError(EConvertError(QStringLiteral("'x7' is not a valid integer value")));
        else if (error == u"runtime")
            TMainWindowLife::RecoverSettingsAfterError(std::runtime_error("disk full"));
        else
            TMainWindowLife::RecoverSettingsAfterError(std::logic_error("bad state"));

        const QString aside = GetSettingsFilePath() + QStringLiteral(".damaged-20240314-100000");
        if (!convert) {
            QCOMPARE(Bytes(GetSettingsFilePath()), damaged);
            QVERIFY(!QFileInfo::exists(aside));
            QVERIFY(W->Boxes.Shown.isEmpty());
            return;
        }
        QCOMPARE(W->Boxes.Shown.size(), 1);
        QCOMPARE(W->Boxes.Shown.first().Kind, TBoxKind::Plain);
        QCOMPARE(W->Boxes.Shown.first().Text, kRestartBox);
        QCOMPARE(Bytes(aside), damaged); // kept for whoever wants it
        if (backup) {
            QCOMPARE(Bytes(GetSettingsFilePath()), saved);
            QCOMPARE(GetSpeedFastLearn(), 4);
        } else {
            QVERIFY(!QFileInfo::exists(GetSettingsFilePath()));
            QCOMPARE(GetSpeedFastLearn(), 3);
            QCOMPARE(GetTheme(), QStringLiteral("S"));
        }
    }


    // A settings file that cannot be read as settings, met at start: it is put
    // aside under a dated name, the good backup takes its place with a notice
    // (the defaults, with a notice, when there is none), and the backup written
    // at the close of that run is never the damaged file.
    void settingsFileAtStart_data()
    {
        QTest::addColumn<QByteArray>("settings");
        QTest::addColumn<bool>("withBackup");
        QTest::addColumn<QString>("outcome"); // restored, defaults, converted, kept
        QTest::addColumn<QString>("aside");   // suffix of the name the old file gets, empty for none

        QByteArray noise(3000, '\0');
        QRandomGenerator random(29);
        for (char &c : noise)
            c = char(random.bounded(256));
        QByteArray binary(512, '\0');
        binary.replace(100, 40, QByteArray("[Preferences]\r\nTheme=U\r\nLesson=7\r\n\0\0\0\0\0\0", 40));
        const QString text = QStringLiteral("[Preferences]\r\nTheme=U\r\nSync=/home/người dùng/Bài học.xls\r\n");
        QByteArray utf16("\xFF\xFE");
        utf16 += QByteArray(reinterpret_cast<const char *>(text.utf16()), text.size() * 2);
        const QByteArray good = "[Preferences]\r\nTheme=U\r\n";

        QTest::newRow("random bytes, backup") << noise << true << "restored" << "damaged";
        QTest::newRow("random bytes, no backup") << noise << false << "defaults" << "damaged";
        QTest::newRow("binary with a section inside, backup") << binary << true << "restored" << "damaged";
        QTest::newRow("text without the section, backup") << QByteArray("[App]\r\nTheme=U\r\n") << true << "restored"
                                                            << "damaged";
        QTest::newRow("empty file, backup") << QByteArray("\r\n") << true << "restored" << "";
        QTest::newRow("empty file, no backup") << QByteArray() << false << "kept" << "";
        QTest::newRow("UTF-16 file, backup") << utf16 << true << "converted" << "utf16";
        // Cut in half while it was written (a full disk under an older writer):
        // the backup of the last good close takes its place.
        const QByteArray whole = "[Preferences]\r\nTheme=U\r\nLesson=7\r\nControlPanelPosition=L\r\nWordPerDay=30\r\n";
        QTest::newRow("cut in half, backup") << whole.left(whole.indexOf("ControlPanelP") + 13) << true << "restored"
                                             << "damaged";
        QTest::newRow("cut in half, no backup") << whole.left(whole.indexOf("ControlPanelP") + 13) << false
                                                << "defaults" << "damaged";
        QTest::newRow("last line whole, no line end") << whole.chopped(2) << true << "kept" << "";
        QTest::newRow("good file, backup") << good << true << "kept" << "";
        QTest::newRow("good file, no backup") << good << false << "kept" << "";
    }
    void settingsFileAtStart()
    {
        QFETCH(QByteArray, settings);
        QFETCH(bool, withBackup);
        QFETCH(QString, outcome);
        QFETCH(QString, aside);
        QVERIFY(W->PutCatalogue());
        const QByteArray backup = "[Preferences]\r\nTheme=D\r\nRunReview=0\r\n";
        Put(GetSettingsFilePath(), settings);
        if (withBackup)
            Put(GetSettingsBackupPath(), backup);

        W->Life.InitializeMainWindow();
        // What the run itself stores reaches the backup at the close.
        SetAccent(QStringLiteral("uk"));
        const QByteArray backupDuringRun = Bytes(GetSettingsBackupPath());
        W->Life.FormClose();

        const QByteArray now = Bytes(GetSettingsFilePath());
        QVERIFY(now.contains("Accent=uk"));
        QVERIFY(IsGoodSettingsFile(GetSettingsFilePath()));
        QCOMPARE(Bytes(GetSettingsBackupPath()), now);
        QCOMPARE(backupDuringRun, withBackup ? backup : QByteArray());

        const QString stamp = QStringLiteral("-20240314-100000");
        const QStringList left = QDir(DataFolder()).entryList({QStringLiteral("Vorla.ini.*")}, QDir::Files);
        if (aside.isEmpty()) {
            QCOMPARE(left, QStringList{QStringLiteral("Vorla.ini.bak")});
        } else {
            const QString name = QStringLiteral("Vorla.ini.") + aside + stamp;
            QVERIFY2(left.contains(name), qPrintable(left.join(u' ')));
            QCOMPARE(Bytes(DataFolder() + name), settings); // nothing the user had is lost
        }

        const QList<TNotice> &notices = W->Ports.Notices.Shown;
        const auto repairNotice = std::find_if(notices.begin(), notices.end(), [](const TNotice &n) {
            return n.Text.startsWith(QStringLiteral("File cấu hình Vorla.ini"));
        });
        if (outcome == u"kept") {
            QVERIFY(repairNotice == notices.end());
            QCOMPARE(now.contains("Theme=U"), settings.contains("Theme=U"));
        } else if (outcome == u"restored") {
            QVERIFY(repairNotice != notices.end());
            QCOMPARE(repairNotice->Kind, TNoticeKind::Warning);
            QVERIFY(repairNotice->Text.contains(QStringLiteral("Vorla.ini.bak")));
            QVERIFY(repairNotice->Text.contains(aside.isEmpty() ? QStringLiteral("bị trống") : QStringLiteral("Vorla.ini.damaged")));
            QVERIFY(now.contains("Theme=D"));
            QVERIFY(!GetRunReview()); // the restored settings were in force for the run
        } else if (outcome == u"defaults") {
            QVERIFY(repairNotice != notices.end());
            QCOMPARE(repairNotice->Kind, TNoticeKind::Warning);
            QVERIFY(repairNotice->Text.contains(QStringLiteral("mặc định")));
            QCOMPARE(GetTheme(), QStringLiteral("S"));
        } else {
            QVERIFY(repairNotice != notices.end());
            QCOMPARE(repairNotice->Kind, TNoticeKind::Info);
            QCOMPARE(GetTheme(), QStringLiteral("U"));
            QCOMPARE(GetSync(), QStringLiteral("/home/người dùng/Bài học.xls"));
        }
    }

    // A file damaged while the program runs never replaces the backup at close.
    void closeWithADamagedFileKeepsTheBackup()
    {
        QVERIFY(W->PutCatalogue());
        const QByteArray backup = "[Preferences]\r\nTheme=D\r\n";
        Put(GetSettingsBackupPath(), backup);
        W->Life.InitializeMainWindow();
        const QByteArray damaged("\x01\x02[Preferences]\0\0", 17);
        Put(GetSettingsFilePath(), damaged);

        W->Life.FormClose();

        QCOMPARE(Bytes(GetSettingsBackupPath()), backup);
        QCOMPARE(Bytes(GetSettingsFilePath()), damaged);
    }


    // Sound files that earlier runs left in the private temporary folder go at
    // start; everything else there stays.
    void staleSoundFilesGoAtStart()
    {
        QVERIFY(W->PutCatalogue());
        const QString temp = GetTempFolder();
        const QStringList ours{QStringLiteral("0123456789abcdef0123456789abcdef.mp3"),
                               QStringLiteral("vimo_vorla-dov_arin_pell-3.mp3"), QStringLiteral("r12.mp3"),
                               QStringLiteral("r12.mp3.tmp"), QStringLiteral("-5_uk12.mp3")};
        const QStringList others{QStringLiteral("0123456789ABCDEF0123456789ABCDEF.mp3"), QStringLiteral("notes.txt"),
                                 QStringLiteral("r12.mp3.keep")};
        for (const QString &name : ours + others)
            Put(temp + name, "ID3");
        QVERIFY(QDir().mkpath(temp + QStringLiteral("20240314100000-Ab12Cd")));

        QVERIFY(W->Life.FormCreate());

        QStringList left = QDir(temp).entryList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot);
        QStringList expected = others + QStringList{QStringLiteral("20240314100000-Ab12Cd")};
        left.sort();
        expected.sort();
        QCOMPARE(left, expected);
    }

    // The sound output is not part of start-up: it starts when asked, after the
    // first window has been drawn.
    void audioStartsAfterStartUp()
    {
        QVERIFY(W->PutCatalogue());
        QVERIFY(W->Life.FormCreate());
        QVERIFY(!W->Ports.Log.Has(QStringLiteral("Sound.InitAudio")));
        W->Life.StartAudio();
        QVERIFY(W->Ports.Log.Has(QStringLiteral("Sound.InitAudio")));
    }

    // --- The first showing ----------------------------------------------------------------------

    void consolidationList_data()
    {
        QTest::addColumn<QDate>("day");
        QTest::addColumn<QString>("lastDone");
        QTest::addColumn<bool>("flags");
        QTest::addColumn<int>("kind");
        QTest::newRow("27th, a Friday") << QDate(2024, 9, 27) << "" << true << 14;
        QTest::newRow("27th, a Wednesday") << QDate(2024, 3, 27) << "" << true << 14;
        QTest::newRow("Friday") << QDate(2024, 3, 15) << "2024-03-08" << true << 13;
        QTest::newRow("Wednesday") << QDate(2024, 3, 13) << "" << true << 12;
        QTest::newRow("Thursday") << QDate(2024, 3, 14) << "" << true << 0;
        QTest::newRow("Friday, handled today") << QDate(2024, 3, 15) << "2024-03-15" << true << 0;
        QTest::newRow("27th, handled today") << QDate(2024, 9, 27) << "2024-09-27" << true << 0;
        QTest::newRow("Friday, flags off") << QDate(2024, 3, 15) << "" << false << 0;
        QTest::newRow("27th, flags off") << QDate(2024, 9, 27) << "" << false << 0;
    }
    void consolidationList()
    {
        QFETCH(QDate, day);
        QFETCH(QString, lastDone);
        QFETCH(bool, flags);
        QFETCH(int, kind);
        W->Clock.Set(day, QTime(8, 0));
        if (!lastDone.isEmpty())
            WriteSetting(Key(SettingKey::LastConsolidateDate), lastDone);
        for (const char *key : {SettingKey::ConsolidateEndMonth, SettingKey::ConsolidateEndWeek,
                                SettingKey::ConsolidateMiddleWeek})
            WriteBoolSetting(Key(key), flags);

        W->Life.FormShow();

        QStringList lists;
        for (const QString &entry : W->Ports.Log.Actions())
            if (entry.startsWith(QStringLiteral("Windows.OpenConsolidationList")))
                lists << entry;
        QCOMPARE(lists, kind ? QStringList{QStringLiteral("Windows.OpenConsolidationList(%1)").arg(kind)} : QStringList{});
        QCOMPARE(ReadSetting(Key(SettingKey::LastConsolidateDate), QString()), kind ? DayText(day) : lastDone);
        // The step window stays where it is while the list opens.
        QCOMPARE(W->Ports.Log.Has(QStringLiteral("Steps.PlaceForTrayStart(0,0)")), kind == 0);
        QVERIFY(!W->Ports.Log.Has(QStringLiteral("Windows.ShowWelcome")));
        QVERIFY(!W->State.Consolidating);
        QVERIFY(W->State.MainFormShown);
    }

    void firstShowingOfAFirstRun()
    {
        W->Clock.Set(QDate(2024, 3, 15), QTime(8, 0)); // a Friday
        W->State.Session.FirstRun = true;
        W->Life.FormShow();
        QVERIFY(W->Ports.Log.Has(QStringLiteral("Windows.ShowWelcome")));
        QVERIFY(GetPaused());
        QVERIFY(!W->Ports.Log.Has(QStringLiteral("Windows.OpenConsolidationList(13)")));
        QVERIFY(W->Ports.Log.Has(QStringLiteral("Steps.ShowStepWindow"))); // no tray on a first run
        QCOMPARE(ReadSetting(Key(SettingKey::LastConsolidateDate), QStringLiteral("none")), QStringLiteral("none"));
    }

    void stepWindowAtTheFirstShowing_data()
    {
        QTest::addColumn<bool>("tray");
        QTest::addColumn<bool>("autoRun");
        QTest::addColumn<QString>("countDown");
        QTest::addColumn<QStringList>("steps");
        QTest::newRow("tray, no count-down") << true << true << "0" << QStringList{"Steps.PlaceForTrayStart(0,0)"};
        QTest::newRow("tray, count-down") << true << true << "5"
                                          << QStringList{"Steps.ShowStepWindow", "Steps.PlaceForTrayStart(1,0)"};
        QTest::newRow("tray, no auto run") << true << false << "0" << QStringList{"Steps.MoveStepWindowOffScreen"};
        QTest::newRow("no tray") << false << true << "0" << QStringList{"Steps.ShowStepWindow"};
    }
    void stepWindowAtTheFirstShowing()
    {
        QFETCH(bool, tray);
        QFETCH(bool, autoRun);
        QFETCH(QString, countDown);
        QFETCH(QStringList, steps);
        WriteBoolSetting(Key(SettingKey::MinSystemTray), tray);
        WriteBoolSetting(Key(SettingKey::StartAutoRun), autoRun);
        WriteSetting(Key(SettingKey::StartAutoRunNum), countDown);
        W->Life.FormShow();
        QCOMPARE(W->Ports.Log.ActionsOf(QStringLiteral("Steps")), steps);
    }

    // --- Closing ------------------------------------------------------------------------------------

    void closePriority_data()
    {
        QTest::addColumn<bool>("wall");
        QTest::addColumn<bool>("practising");
        QTest::addColumn<bool>("testing");
        QTest::addColumn<QString>("outcome");
        QTest::newRow("word wall open") << true << false << false << "wall";
        QTest::newRow("word wall over a practice") << true << true << false << "wall";
        QTest::newRow("practising") << false << true << false << "exercise";
        QTest::newRow("testing") << false << false << true << "exercise";
        QTest::newRow("practising and testing") << false << true << true << "exercise";
        QTest::newRow("nothing open") << false << false << false << "quit";
    }
    void closePriority()
    {
        QFETCH(bool, wall);
        QFETCH(bool, practising);
        QFETCH(bool, testing);
        QFETCH(QString, outcome);
        W->Ports.Up.Set(TLoopHold::WordWall, wall);
        WriteBoolSetting(Key(SettingKey::Practising), practising);
        WriteBoolSetting(Key(SettingKey::Testing), testing);
        W->State.Session.QuizInLearning = true;
        W->State.Session.UserStarted = true;

        W->Life.ImageCloseHoverClick();

        const TPortLog &log = W->Ports.Log;
        QCOMPARE(log.Has(QStringLiteral("Windows.CloseWordList")), outcome == u"wall");
        QCOMPARE(log.Has(QStringLiteral("Exercises.StopPractise")), outcome == u"exercise");
        QCOMPARE(log.Has(QStringLiteral("Exercises.StopTesting")), outcome == u"exercise");
        QCOMPARE(log.Has(QStringLiteral("Panel.CloseMainWindow")), outcome == u"quit");
        QCOMPARE(W->Loop.Timer().Enabled(), outcome != u"quit");
        QVERIFY(!W->State.Session.QuizInLearning);
        if (outcome == u"quit")
            QVERIFY(log.Has(QStringLiteral("ControlBar.Close")));
        else
            QVERIFY(log.Has(QStringLiteral("Panel.ArrangeMainPanel")));
    }

    void formClose_data()
    {
        QTest::addColumn<bool>("started");
        QTest::newRow("after the start") << true;
        QTest::newRow("start never ran") << false;
    }
    void formClose()
    {
        QFETCH(bool, started);
        QVERIFY(W->PutCatalogue());
        const QString deletedFile = GetLessonDbPathFor(QStringLiteral("-9"));
        if (started) {
            W->Life.InitializeMainWindow();
            W->AddLesson(-9, QString::fromLatin1(DeletedLessonName), 2);
            for (const QString &voice : {QStringLiteral("us"), QStringLiteral("uk")})
                Put(GetLessonSoundDbPath(QStringLiteral("-9"), voice), "sound store");
            W->State.Session.LearnHistory << QStringLiteral("3");
            W->State.Session.ReviewHistory << QStringLiteral("4");
        }
        SetTheme(QStringLiteral("D"));
        SetPaused();
        SetIsFullInfo();

        QVERIFY_THROWS_NO_EXCEPTION(W->Life.FormClose());

        const QByteArray settings = Bytes(GetSettingsFilePath());
        QVERIFY(settings.contains("Theme=D"));
        QVERIFY(settings.contains("Paused=0"));
        QVERIFY(settings.contains("IsFullInfo=0"));
        QCOMPARE(Bytes(GetSettingsBackupPath()), settings);
        QVERIFY(W->Ports.Log.Has(QStringLiteral("Panel.ShowTrayIcon(0)")));
        if (!started)
            return;
        QVERIFY(W->State.Session.LearnHistory.isEmpty());
        QVERIFY(W->State.Session.ReviewHistory.isEmpty());
        QVERIFY(!W->State.MainDatabase->Connected());
        QVERIFY(!QFileInfo::exists(deletedFile));
        QVERIFY(!QFileInfo::exists(GetLessonSoundDbPath(QStringLiteral("-9"), QStringLiteral("us"))));
        QVERIFY(!QFileInfo::exists(GetLessonSoundDbPath(QStringLiteral("-9"), QStringLiteral("uk"))));
        TMainDatabase catalogue(GetMainDbPath());
        catalogue.Connect();
        QCOMPARE(catalogue.QueryValue(QStringLiteral("SELECT COUNT(*) FROM lessons WHERE id = -9")), QStringLiteral("0"));
        QVERIFY(QFileInfo::exists(GetExeFolder() + QStringLiteral("dat/trial.dat")));
    }

    // A damaged catalogue does not stop the shut-down: it was set aside at the start
    // (never written over), and the settings are backed up.
    void formCloseOverADamagedCatalogue()
    {
        QDir().mkpath(DataFolder());
        Put(GetMainDbPath(), QByteArray(4096, 'x'));
        W->Life.InitializeMainWindow();
        SetTheme(QStringLiteral("D"));

        QVERIFY_THROWS_NO_EXCEPTION(W->Life.FormClose());

        QCOMPARE(Bytes(GetSettingsBackupPath()), Bytes(GetSettingsFilePath()));
        QCOMPARE(Bytes(GetMainDbPath() + QStringLiteral(".bad")), QByteArray(4096, 'x')); // kept as it was
    }
};

QTEST_GUILESS_MAIN(TestMainWindowLife)
#include "tst_mainwindowlife.moc"
