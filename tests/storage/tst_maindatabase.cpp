#include "base/MessageBoxes.h"
#include "storage/CatalogueRelist.h"
#include "storage/Folders.h"
#include "storage/MainDatabase.h"
#include "storage/Settings.h"
#include "storage/SqliteErrors.h"
#include "support/LessonFixture.h"
#include "support/ScriptedMessageBoxes.h"
#include "ui/lessons/LessonListView.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeWidget>

#include <sqlite3.h>

#include <functional>
#include <memory>
#include <tuple>

// The main database over a copy of the built template "vorla.dat", in a data
// folder under a temporary root.
namespace {

const QString kTemplate = QStringLiteral(VORLA_BUILD_DIR "/app/dat/vorla.dat");

QByteArray Bytes(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<unreadable>");
}

bool Put(const QString &path, const QByteArray &bytes)
{
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(bytes) == bytes.size();
}

TLessonInfo Lesson(qint32 id, const QString &name, const QString &code, qint32 ord = 0, qint32 num = 0)
{
    TLessonInfo lesson;
    lesson.id = id;
    lesson.lesson_name = name;
    lesson.code = code;
    lesson.ord = ord;
    lesson.num = num;
    lesson.visible = 1;
    return lesson;
}

// The captions and sub-items of a lesson list, one text per line.
QStringList Lines(const QList<TLessonListItem> &items)
{
    QStringList lines;
    for (const TLessonListItem &item : items)
        lines << item.caption + u'|' + item.subItems.join(u'|');
    return lines;
}

QStringList Lines(const QTreeWidget &list)
{
    QStringList lines;
    for (int i = 0; i < list.topLevelItemCount(); ++i) {
        QStringList texts;
        for (int c = 0; c < list.topLevelItem(i)->columnCount(); ++c)
            texts << list.topLevelItem(i)->text(c);
        lines << texts.join(u'|');
    }
    return lines;
}

} // namespace

class TestMainDatabase : public QObject
{
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> FTemp;
    TScriptedMessageBoxes FBoxes;
    std::unique_ptr<TScopedMessageBoxes> FBoxScope;
    std::unique_ptr<TMainDatabase> FDb;

    // Every row of a query, columns joined by '|'.
    QStringList Rows(const QString &sql)
    {
        QStringList rows;
        const std::unique_ptr<TSqliteStatement> statement = FDb->PrepareStatement(sql);
        while (statement->Step() == SQLITE_ROW) {
            QStringList columns;
            for (int i = 0; i < sqlite3_column_count(statement->Handle()); ++i)
                columns << statement->ColumnString(i);
            rows << columns.join(u'|');
        }
        return rows;
    }

    // Adds a row with the flags that NextLocalLessonId looks at.
    void AddRow(qint32 id, int builtIn = 0, int remote = 0)
    {
        FDb->ExecuteBound("INSERT INTO lessons (id, lesson_name, code, built_in, remote) VALUES (?, ?, ?, ?, ?)",
                          {id, QStringLiteral("Bài %1").arg(id), QStringLiteral("C%1").arg(id), builtIn, remote});
    }

private slots:
    void init()
    {
        FTemp = std::make_unique<QTemporaryDir>();
        QVERIFY(FTemp->isValid());
        qputenv(RootEnvironmentVariable, FTemp->path().toUtf8());
        FBoxes.Shown.clear();
        FBoxScope = std::make_unique<TScopedMessageBoxes>(FBoxes);
        QString root;
        QVERIFY(InitAppDataFolder(root));
        LoadDataFolder();
        QVERIFY(QFile::copy(kTemplate, GetMainDbPath()));
        QFile::setPermissions(GetMainDbPath(), QFile::ReadOwner | QFile::WriteOwner);
        FDb = std::make_unique<TMainDatabase>(GetMainDbPath());
        FDb->Connect();
        QVERIFY(FDb->Connected());
    }

    void cleanup()
    {
        FDb.reset();
        FBoxScope.reset();
        qunsetenv(RootEnvironmentVariable);
        LoadDataFolder();
        FTemp.reset();
    }

    void connectKeysTheFile()
    {
        QCOMPARE(FDb->Password(), GetDatabasePassword());
        QCOMPARE(FDb->QueryValue("SELECT COUNT(*) FROM helps"), QStringLiteral("18"));
        // Written pages stay encrypted.
        AddRow(-1);
        FDb->Close();
        QVERIFY(!Bytes(GetMainDbPath()).startsWith("SQLite format 3"));
        QVERIFY(!Bytes(GetMainDbPath()).contains("Bài -1"));
    }

    // Connecting an open database leaves it open, with the statement that reads from it.
    void connectWhileOpenKeepsTheConnection()
    {
        const std::unique_ptr<TSqliteStatement> statement =
            FDb->PrepareStatement("SELECT id FROM helps ORDER BY id");
        QCOMPARE(statement->Step(), SQLITE_ROW);
        FDb->Connect();
        QVERIFY(FDb->Connected());
        QVERIFY(statement->Active());
        QCOMPARE(statement->Step(), SQLITE_ROW);
        QCOMPARE(statement->ColumnInt(0), 2);
    }

    void connectSwallowsAMissingFile()
    {
        TMainDatabase db(DataFolder() + "missing.dat");
        db.Connect();
        QVERIFY(!db.Connected());
        QVERIFY(!QFileInfo::exists(DataFolder() + "missing.dat"));
    }

    void damagedFile_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<int>("code");
        QTest::addColumn<QString>("message");
        QByteArray garbage(16384, '\0');
        for (int i = 0; i < garbage.size(); ++i)
            garbage[i] = char((i * 37 + 11) % 251);
        const QString notADatabase = "SQLite Error 26 - file is not a database";
        QTest::newRow("garbage") << garbage << SQLITE_NOTADB << notADatabase;
        QTest::newRow("plain database") << QByteArray() << SQLITE_NOTADB << notADatabase; // made below
        QTest::newRow("cut after the header") << Bytes(kTemplate).left(100) << SQLITE_CORRUPT
                                              << "SQLite Error 11 - database disk image is malformed";
    }

    // A damaged main database opens, and every operation on it raises the engine's
    // clear error instead of reading garbage; nothing is written to the file.
    void damagedFile()
    {
        QFETCH(QByteArray, content);
        QFETCH(int, code);
        QFETCH(QString, message);
        FDb.reset();
        const QString path = GetMainDbPath();
        QVERIFY(QFile::remove(path));
        if (content.isEmpty()) {
            sqlite3 *raw = nullptr;
            QCOMPARE(sqlite3_open_v2(QFile::encodeName(path).constData(), &raw,
                                     SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr),
                     SQLITE_OK);
            const SQLiteConnectionPtr plain(raw);
            QCOMPARE(sqlite3_exec(raw, "CREATE TABLE lessons (id INTEGER PRIMARY KEY, lesson_name TEXT)",
                                  nullptr, nullptr, nullptr),
                     SQLITE_OK);
        } else {
            QVERIFY(Put(path, content));
        }
        const QByteArray before = Bytes(path);

        TMainDatabase db(path);
        db.Connect();
        QVERIFY(db.Connected());
        const std::function<void()> operations[] = {
            [&] { db.ReadLessonList(); },
            [&] { db.IsHelpViewed(1); },
            [&] { db.SetHelpViewed(1); },
            [&] { db.NextLocalLessonId(); },
            [&] { db.PurgeDeletedLessons(); },
        };
        for (const auto &operation : operations) {
            try {
                operation();
                QFAIL("an operation on a damaged file succeeded");
            } catch (const ESQLite3 &e) {
                QCOMPARE(e.ErrorCode(), code);
                QCOMPARE(e.Message(), message);
            }
        }
        db.Close();
        QCOMPARE(Bytes(path), before);
    }

    // Only the files named as the program names lesson files count.
    void lessonFileIds()
    {
        for (const char *name : {"-1.dat", "25.dat", "0.dat", "-01.dat", "+3.dat", " -2.dat", "7.DAT", "vorla.dat",
                                 "-4.dat.bad", "-5.dat-journal", "-6_us.snd", "x.dat"})
            QVERIFY(Put(DataFolder() + QString::fromLatin1(name), "x"));
        QVERIFY(QDir().mkpath(DataFolder() + QStringLiteral("-8.dat")));
        QCOMPARE(LessonFileIds(DataFolder()), (QList<qint32>{-1, 25}));
    }

    // A fresh catalogue lists the lesson files again: with the rows the old catalogue
    // still gives (read-only: its bytes stay), else with names and codes of our own; a
    // lesson file that does not read is listed all the same.
    void relistLessonFiles_data()
    {
        QTest::addColumn<bool>("oldReadable");
        QTest::newRow("old catalogue reads") << true;
        QTest::newRow("old catalogue garbled") << false;
    }
    void relistLessonFiles()
    {
        QFETCH(bool, oldReadable);
        const QString old = GetMainDbPath() + QStringLiteral(".bad");
        {
            QVERIFY(QFile::copy(kTemplate, old));
            QFile::setPermissions(old, QFile::ReadOwner | QFile::WriteOwner);
            TMainDatabase oldDb(old);
            oldDb.Connect();
            for (const auto &[id, name, code, remote, uid] :
                 {std::tuple{-1, "Một", "L1", 0, 0}, std::tuple{-2, "-DELETED", "L2", 0, 0},
                  std::tuple{5, "Năm", "W5", 1, 42}, std::tuple{-9, "Chín", "L9", 0, 0}})
                oldDb.ExecuteBound("INSERT INTO lessons (id, lesson_name, code, remote, uid, num, start_date, visible, ord) "
                                   "VALUES (?, ?, ?, ?, ?, 7, '2024-01-02', 1, 3)",
                                   {id, QString::fromUtf8(name), QString::fromLatin1(code), remote, uid});
        }
        if (!oldReadable) {
            QByteArray bytes = Bytes(old);
            QVERIFY(Put(old, bytes.replace(0, 200, QByteArray(200, '\x5a'))));
        }
        const QByteArray oldBytes = Bytes(old);
        {
            TLessonFixture words(GetLessonDbPathFor(QStringLiteral("-1")));
            words.AddWord(QStringLiteral("a"), QString(), {{QStringLiteral("learned_on"), QStringLiteral("2024-03-01")}});
            words.AddWord(QStringLiteral("b"));
            words.AddWord(QStringLiteral("c"));
            TLessonFixture deleted(GetLessonDbPathFor(QStringLiteral("-2")));
            deleted.AddWord(QStringLiteral("a"));
        }
        QVERIFY(Put(GetLessonDbPathFor(QStringLiteral("5")), QByteArray(8192, '\x33'))); // does not read
        QVERIFY(Put(GetLessonDbPathFor(QStringLiteral("8")), QByteArray()));
        AddRow(8); // listed already: stays as it is
        WriteSetting(QString::fromLatin1(SettingKey::Lesson), QStringLiteral("5"));
        WriteSetting(QString::fromLatin1(SettingKey::LessonRemote), QStringLiteral("1"));
        WriteSetting(QString::fromLatin1(SettingKey::Uid), QStringLiteral("77"));

        const TRelistedLessons relisted = RelistLessonFiles(*FDb, old);

        QVERIFY(!relisted.Failed);
        QCOMPARE(Bytes(old), oldBytes);
        const QString sql = QStringLiteral("SELECT id, lesson_name, code, num, remote, uid, start_date, is_done, visible "
                                           "FROM lessons ORDER BY id");
        if (oldReadable) {
            QCOMPARE(relisted.Listed, (QList<qint32>{-1, 5}));
            QCOMPARE(relisted.TemporaryNames, QStringList());
            QCOMPARE(Rows(sql), (QStringList{"-2|-DELETED|L2|1|0|0|2024-01-02|0|1", "-1|Một|L1|3|0|0|2024-01-02|0|1",
                                             "5|Năm|W5|7|1|42|2024-01-02|0|1", "8|Bài 8|C8|0|0|0||0|1"}));
        } else {
            QCOMPARE(relisted.Listed, (QList<qint32>{-2, -1, 5}));
            QCOMPARE(relisted.TemporaryNames, (QStringList{"Bài học -2", "Bài học -1", "Bài học 5"}));
            QCOMPARE(Rows(sql), (QStringList{"-2|Bài học -2|L2|1|0|0||0|1", "-1|Bài học -1|L1|3|0|0||0|1",
                                             "5|Bài học 5|U5|0|1|77||0|1", "8|Bài 8|C8|0|0|0||0|1"}));
        }
        // A catalogue that lists every file already is left alone.
        QCOMPARE(RelistLessonFiles(*FDb, old).Listed, QList<qint32>());
    }

    // A database opened read-only is never written: a write raises and the bytes stay.
    void readOnlyOpenWritesNothing()
    {
        FDb.reset();
        const QByteArray before = Bytes(GetMainDbPath());
        TMainDatabase db;
        db.SetDatabaseName(GetMainDbPath());
        db.SetReadOnly(true);
        db.Connect();
        QVERIFY(db.Connected());
        QCOMPARE(db.QueryValue("SELECT COUNT(*) FROM helps WHERE id = 1"), QStringLiteral("1"));
        QVERIFY_THROWS_EXCEPTION(ESQLite3, db.SetHelpViewed(1));
        QVERIFY_THROWS_EXCEPTION(ESQLite3, db.SetReadOnly(false)); // not while open
        db.Close();
        QCOMPARE(Bytes(GetMainDbPath()), before);
    }

    void queryValueReadsTheLastRow()
    {
        QCOMPARE(FDb->QueryValue("SELECT id FROM helps WHERE id IN (3, 4, 5) ORDER BY id"), QStringLiteral("5"));
        QCOMPARE(FDb->QueryValue("SELECT id FROM helps WHERE id IN (3, 4, 5) ORDER BY id DESC"),
                 QStringLiteral("3"));
        QCOMPARE(FDb->QueryValue("SELECT id FROM helps WHERE id = 99"), QString());
        QVERIFY_THROWS_EXCEPTION(ESQLite3, FDb->QueryValue("SELECT nothing FROM helps"));
    }

    // By ord; "SYN" lessons and the deleted one left out; running numbers without a gap;
    // "O" for a finished lesson. Reordering the list view stores the new order.
    void lessonList()
    {
        TLessonInfo one = Lesson(-1, "Một", "L1", 3, 10);
        one.start_date = "2024-01-03";
        one.is_done = 1;
        QVERIFY(FDb->SaveLessonInfo(one, 0));
        QVERIFY(FDb->SaveLessonInfo(Lesson(5, "Two", "U5", 1, 20), 0));
        QVERIFY(FDb->SaveLessonInfo(Lesson(6, "-DELETED", "U6", 2, 4), 0));
        QVERIFY(FDb->SaveLessonInfo(Lesson(7, "Synonyms", "SYN", 0, 1000), 0));
        QVERIFY(FDb->SaveLessonInfo(Lesson(-2, "Ba", "L2", 4, 5), 0));
        FDb->ExecuteBound("UPDATE lessons SET point = ? WHERE id = ?", {7, -1});

        const QStringList expected = {"5|1|Two|20||0|", "-1|2|Một|10|2024-01-03|7|O", "-2|3|Ba|5||0|"};
        QCOMPARE(Lines(FDb->ReadLessonList()), expected);
        QTreeWidget list;
        list.setColumnCount(7);
        new QTreeWidgetItem(&list, QStringList{"stale"});
        FillLessonList(*FDb, &list);
        QCOMPARE(Lines(list), expected);
        QCOMPARE(FDb->SumLessonWords(), QStringLiteral("39"));

        list.insertTopLevelItem(0, list.takeTopLevelItem(2));
        SaveLessonOrder(*FDb, &list);
        QCOMPARE(Rows("SELECT id, ord FROM lessons WHERE ord > 0 ORDER BY ord, id"),
                 QStringList({"-2|1", "5|2", "6|2", "-1|3"}));
        FillLessonList(*FDb, &list);
        QCOMPARE(Lines(list), QStringList({"-2|1|Ba|5||0|", "5|2|Two|20||0|", "-1|3|Một|10|2024-01-03|7|O"}));
    }

    void nextLocalLessonId_data()
    {
        QTest::addColumn<QList<QList<int>>>("rows"); // id, built_in, remote
        QTest::addColumn<int>("expected");
        QTest::newRow("none") << QList<QList<int>>{} << -1;
        QTest::newRow("-1 and -3") << QList<QList<int>>{{-1, 0, 0}, {-3, 0, 0}} << -4;
        QTest::newRow("server lessons only") << QList<QList<int>>{{4, 0, 1}, {8, 1, 1}} << -1;
        QTest::newRow("built-in or remote ids below") << QList<QList<int>>{{-1, 0, 0}, {-5, 1, 0}, {-7, 0, 1}, {3, 0, 1}}
                                                      << -2;
    }

    void nextLocalLessonId()
    {
        QFETCH(QList<QList<int>>, rows);
        QFETCH(int, expected);
        for (const QList<int> &row : rows)
            AddRow(row[0], row[1], row[2]);
        QCOMPARE(FDb->NextLocalLessonId(), expected);
    }

    // The sample lesson has no row: no uid and a word total of 100.
    void sampleLessonDefaults()
    {
        QVERIFY(IsSampleLesson());
        QCOMPARE(FDb->GetLastUid(), QStringLiteral("0"));
        QCOMPARE(FDb->SumLessonWords(), QStringLiteral("100"));
        QVERIFY(SetLesson(5));
        QCOMPARE(FDb->GetLastUid(), QStringLiteral("0"));
        QCOMPARE(FDb->SumLessonWords(), QString());

        QVERIFY(FDb->SaveLessonInfo(Lesson(3, "A", "U3"), 11));
        QVERIFY(FDb->SaveLessonInfo(Lesson(5, "B", "U5"), 12));
        QVERIFY(SetUid(0));
        QVERIFY(FDb->SaveLessonInfo(Lesson(9, "C", "U9"), 0));
        QCOMPARE(FDb->GetLastUid(), QStringLiteral("12"));
        QVERIFY(WriteSetting(SettingKey::Lesson, "trial"));
        QCOMPARE(FDb->GetLastUid(), QStringLiteral("0"));
    }

    void loadLessonInfo()
    {
        TLessonInfo saved = Lesson(-4, "Bài bốn", "L4", 6, 120);
        saved.built_in = 0;
        saved.visible = 1;
        saved.start_date = "2024-02-01";
        saved.lastfixed_date = "2024-02-03";
        saved.is_done = 1;
        saved.user = "Lan";
        saved.remote = 1;
        saved.share = 1;
        saved.sound_request = 1;
        saved.sound_result = 2;
        QVERIFY(FDb->SaveLessonInfo(saved, 77));
        FDb->ExecuteBound("UPDATE lessons SET point = 31 WHERE id = -4", {});

        TLessonInfo loaded;
        FDb->LoadLessonInfo("-4", loaded);
        QCOMPARE(loaded.id, -4);
        QCOMPARE(loaded.lesson_name, saved.lesson_name);
        QCOMPARE(loaded.code, saved.code);
        QCOMPARE(loaded.ord, 6);
        QCOMPARE(loaded.num, 120);
        QCOMPARE(loaded.visible, 1);
        QCOMPARE(loaded.start_date, saved.start_date);
        QCOMPARE(loaded.lastfixed_date, saved.lastfixed_date);
        QCOMPARE(loaded.is_done, quint8(1));
        QCOMPARE(loaded.user, saved.user);
        QCOMPARE(loaded.remote, quint8(1));
        QCOMPARE(loaded.share, quint8(1));
        QCOMPARE(loaded.sound_request, quint8(1));
        QCOMPARE(loaded.sound_result, quint8(2));
        QCOMPARE(loaded.uid, 77);
        QCOMPARE(loaded.point, 31);

        // "trial" sets only the id; an id without a row changes nothing.
        TLessonInfo kept = saved;
        kept.id = 12;
        FDb->LoadLessonInfo("trial", kept);
        QCOMPARE(kept.id, 0);
        QCOMPARE(kept.lesson_name, saved.lesson_name);
        kept.id = 12;
        FDb->LoadLessonInfo("8", kept);
        QCOMPARE(kept.id, 12);
        QCOMPARE(kept.code, saved.code);
    }

    void saveLessonInfo_data()
    {
        QTest::addColumn<QString>("storedName"); // empty: no row of that code yet
        QTest::addColumn<bool>("result");
        QTest::addColumn<QStringList>("rows");
        QTest::newRow("new code") << QString() << true << QStringList{"-5|Mới|L5|42"};
        QTest::newRow("code of another name") << "Cũ" << true << QStringList{"-9|Cũ|L5|1"};
        QTest::newRow("deleted code is revived") << "-DELETED" << true << QStringList{"-9|Mới|L5|1"};
    }

    // Keyed by code; the uid comes from the current lesson, else the setting.
    void saveLessonInfo()
    {
        QFETCH(QString, storedName);
        QFETCH(bool, result);
        QFETCH(QStringList, rows);
        if (!storedName.isEmpty()) {
            TLessonInfo old = Lesson(-9, storedName, "L5");
            old.uid = 1;
            QVERIFY(FDb->SaveLessonInfo(old, 1));
        }
        QVERIFY(SetUid(42));
        QCOMPARE(FDb->SaveLessonInfo(Lesson(-5, "Mới", "L5"), 0), result);
        QCOMPARE(Rows("SELECT id, lesson_name, code, uid FROM lessons"), rows);
        QVERIFY(FBoxes.Shown.isEmpty());
    }

    void saveLessonInfoReportsAFailedInsert()
    {
        QVERIFY(FDb->SaveLessonInfo(Lesson(-1, "Một", "L1"), 0));
        QVERIFY(!FDb->SaveLessonInfo(Lesson(-1, "Hai", "L2"), 0)); // id taken
        QCOMPARE(FBoxes.Shown.size(), 1);
        QCOMPARE(FBoxes.Shown[0].Kind, TBoxKind::Error);
        QCOMPARE(FBoxes.Shown[0].Text, QStringLiteral("Không thể tạo Cơ Sở Dữ Liệu cho bài học!"));
        QCOMPARE(Rows("SELECT id, lesson_name FROM lessons"), QStringList{"-1|Một"});
    }

    // Names, codes, dates and ids from outside are values, never SQL.
    void textValuesAreBound_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("code");
        QTest::newRow("quotes") << "It's \"Bài 1\"; DROP TABLE lessons; --" << "L'1\"";
        QTest::newRow("vietnamese") << "Tiếng Anh giao tiếp – Bài học đầu tiên 😀" << "Ư";
        QTest::newRow("column name") << "lesson_name" << "code";
    }

    void textValuesAreBound()
    {
        QFETCH(QString, name);
        QFETCH(QString, code);
        QVERIFY(FDb->SaveLessonInfo(Lesson(-1, name, code), 0));
        QVERIFY(FDb->SaveLessonInfo(Lesson(-2, "Khác", "L2", 0, 3), 0));
        QVERIFY(FDb->SaveLessonInfo(Lesson(-3, name + " mới", code), 0)); // same code: kept
        QCOMPARE(FDb->GetLessonName("-1"), name);
        QCOMPARE(FDb->QueryValue("SELECT id FROM lessons WHERE lesson_name = ?", {name}), QStringLiteral("-1"));
        TLessonInfo loaded;
        FDb->LoadLessonInfo("-1", loaded);
        QCOMPARE(loaded.lesson_name, name);
        QCOMPARE(loaded.code, code);

        const QString date = "2024-05-06\"; UPDATE lessons SET num = 0; --";
        FDb->SetLessonLastFixedDate("-1", date);
        QCOMPARE(FDb->QueryValue("SELECT lastfixed_date FROM lessons WHERE id = -1"), date);
        FDb->SetLessonWordCount("-1' OR '1'='1", 99);
        FDb->SetLessonLastFixedDate("0 OR 1=1", "x");
        QCOMPARE(FDb->GetLessonName("-1' OR '1'='1"), QString());
        QCOMPARE(Rows("SELECT id, num, lastfixed_date FROM lessons ORDER BY id"),
                 QStringList({"-2|3|", "-1|0|" + date}));
    }

    void purgeDeletedLesson_data()
    {
        QTest::addColumn<QString>("lessonFile"); // "file", "missing" or "locked" (cannot be deleted)
        QTest::addColumn<QStringList>("sounds");
        QTest::addColumn<bool>("rowRemoved");
        QTest::newRow("file and both sound stores") << "file" << QStringList{"us", "uk"} << true;
        QTest::newRow("one sound store") << "file" << QStringList{"uk"} << true;
        QTest::newRow("lesson file already gone") << "missing" << QStringList{"us", "uk"} << true;
        QTest::newRow("lesson file cannot be deleted") << "locked" << QStringList{"us", "uk"} << false;
    }

    // The lesson file first, then the row; both sound stores either way; other lessons
    // keep their row and files.
    void purgeDeletedLesson()
    {
        QFETCH(QString, lessonFile);
        QFETCH(QStringList, sounds);
        QFETCH(bool, rowRemoved);
        QVERIFY(FDb->SaveLessonInfo(Lesson(-3, "-DELETED", "L3"), 0));
        QVERIFY(FDb->SaveLessonInfo(Lesson(9, "Giữ lại", "U9"), 0));
        const QStringList kept = {GetLessonDbPathFor("9"), GetLessonSoundDbPath("9", "us"),
                                  GetLessonSoundDbPath("9", "uk")};
        for (const QString &path : kept)
            QVERIFY(Put(path, "kept"));
        const QString lesson = GetLessonDbPathFor("-3");
        if (lessonFile == u"file")
            QVERIFY(Put(lesson, "lesson"));
        else if (lessonFile == u"locked")
            QVERIFY(Put(lesson + "/inside", "a folder in the lesson file's place"));
        for (const QString &accent : sounds)
            QVERIFY(Put(GetLessonSoundDbPath("-3", accent), "sound"));

        FDb->PurgeDeletedLessons();

        const QStringList rows = rowRemoved ? QStringList{"9"} : QStringList{"-3", "9"};
        QCOMPARE(Rows("SELECT id FROM lessons ORDER BY id"), rows);
        QCOMPARE(QFileInfo::exists(lesson), lessonFile == u"locked");
        QVERIFY(!QFileInfo::exists(GetLessonSoundDbPath("-3", "us")));
        QVERIFY(!QFileInfo::exists(GetLessonSoundDbPath("-3", "uk")));
        for (const QString &path : kept)
            QCOMPARE(Bytes(path), QByteArray("kept"));
    }

    // One deleted lesson per close, the last row first; nothing without one.
    void purgeOneDeletedLessonPerCall()
    {
        FDb->PurgeDeletedLessons();
        QVERIFY(FDb->SaveLessonInfo(Lesson(-3, "-DELETED", "L3"), 0));
        QVERIFY(FDb->SaveLessonInfo(Lesson(8, "-DELETED", "U8"), 0));
        QVERIFY(FDb->SaveLessonInfo(Lesson(2, "Hai", "U2"), 0));
        FDb->PurgeDeletedLessons();
        QCOMPARE(Rows("SELECT id FROM lessons ORDER BY id"), QStringList({"-3", "2"}));
        FDb->PurgeDeletedLessons();
        QCOMPARE(Rows("SELECT id FROM lessons ORDER BY id"), QStringList({"2"}));
        FDb->PurgeDeletedLessons();
        QCOMPARE(Rows("SELECT id FROM lessons ORDER BY id"), QStringList({"2"}));
    }

    // A confirmed help topic stays confirmed in the file; unknown topics read unseen.
    void helpMarks()
    {
        QVERIFY(!FDb->IsHelpViewed(4));
        FDb->SetHelpViewed(4);
        QVERIFY(FDb->IsHelpViewed(4));
        QVERIFY(!FDb->IsHelpViewed(5));
        FDb->SetHelpViewed(99);
        QVERIFY(!FDb->IsHelpViewed(99));

        TMainDatabase again(GetMainDbPath());
        again.Connect();
        QVERIFY(again.Connected());
        QVERIFY(again.IsHelpViewed(4));
        QCOMPARE(again.QueryValue("SELECT COUNT(*) FROM helps WHERE viewed = 1"), QStringLiteral("1"));
        QCOMPARE(again.QueryValue("SELECT COUNT(*) FROM helps"), QStringLiteral("18"));
    }
};

QTEST_MAIN(TestMainDatabase)
#include "tst_maindatabase.moc"
