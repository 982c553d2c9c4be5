#include "support/FileBytes.h"
#include "support/FakeClock.h"
#include "support/LessonFixture.h"
#include "support/RecordingLessonImportView.h"
#include "support/RecordingNotices.h"
#include "support/ScriptedMessageBoxes.h"
#include "support/TestHttpServer.h"
#include "support/WorkbookBuilder.h"

#include "base/DateHelpers.h"
#include "base/TextHelpers.h"
#include "content/WorkbookImport.h"
#include "content/WorkbookRun.h"
#include "platform/Workbook.h"
#include "storage/Folders.h"
#include "storage/MainDatabase.h"
#include "storage/PageCodec.h"
#include "storage/SQLiteHandles.h"
#include "storage/ServerRequests.h"
#include "storage/Settings.h"
#include "storage/SqliteStatement.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

#include <chrono>

#include <sqlite3.h>

#include <cerrno>
#include <optional>

using namespace std::chrono_literals;

namespace {

const QString kPlainLog2 = QStringLiteral("Bỏ qua dòng 2 vì title không có.");

QString Fixture(const QString &name)
{
    return QStringLiteral(VORLA_FIXTURES "/workbook/") + name;
}

QString Audio(const QString &name)
{
    return QStringLiteral(VORLA_FIXTURES "/audio/") + name;
}

// The phonetic dictionary beside the program: an encrypted database of its own key.
bool MakeDictionary(const QString &path, const QList<QPair<QString, QString>> &words)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    if (RegisterPageCodecVfs() != SQLITE_OK)
        return false;
    sqlite3 *raw = nullptr;
    const int opened = sqlite3_open_v2(path.toUtf8().constData(), &raw, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE,
                                       nullptr);
    SQLiteConnectionPtr db(raw);
    const QByteArray key = GetDictionaryPassword();
    if (opened != SQLITE_OK || KeyDatabase(db.get(), key.constData(), int(key.size())) != SQLITE_OK)
        return false;
    if (sqlite3_exec(db.get(), "CREATE TABLE nodes (id INTEGER PRIMARY KEY, title TEXT, phonetic TEXT)", nullptr,
                     nullptr, nullptr) != SQLITE_OK)
        return false;
    for (const auto &[title, phonetic] : words) {
        sqlite3_stmt *raw_statement = nullptr;
        sqlite3_prepare_v2(db.get(), "INSERT INTO nodes (title, phonetic) VALUES (?, ?)", -1, &raw_statement,
                           nullptr);
        SQLiteStatementPtr statement(raw_statement);
        const QByteArray t = title.toUtf8();
        const QByteArray p = phonetic.toUtf8();
        sqlite3_bind_text(statement.get(), 1, t.constData(), int(t.size()), SQLITE_TRANSIENT);
        sqlite3_bind_text(statement.get(), 2, p.constData(), int(p.size()), SQLITE_TRANSIENT);
        if (sqlite3_step(statement.get()) != SQLITE_DONE)
            return false;
    }
    return true;
}

// Every cell of a table, header first.
QList<QStringList> Cells(const QString &path, const QString &table)
{
    const TWorkbookTable rows = TWorkbook(path).ReadTable(table);
    return QList<QStringList>{rows.Columns} + rows.Rows;
}

// Fails every workbook replacement (or only those whose bytes hold Refused) with
// Errno and the reason "short write"; any other goes through the program's own writer.
class TFailingWorkbookWriter final : public TWorkbookFileWriter
{
public:
    bool Replace(const QString &path, const QByteArray &image, QString &error) override
    {
        ++Calls;
        if (!Refused.isEmpty() && !image.contains(Refused.toLatin1()) && !image.contains(Utf16(Refused)))
            return FPrevious.Replace(path, image, error);
        error = QStringLiteral("short write");
        errno = Errno;
        return false;
    }
    static QByteArray Utf16(const QString &text)
    {
        return QByteArray(reinterpret_cast<const char *>(text.utf16()), text.size() * 2);
    }
    int Errno = EIO;
    QString Refused;
    int Calls = 0;

private:
    TWorkbookFileWriter &FPrevious = WorkbookFileWriterSeam().Get();
};

} // namespace

// One sheet into one lesson, and whole workbooks into lessons, without a window.
class TestWorkbookImport : public QObject
{
    Q_OBJECT

private:
    // One fixed day: the dates written are compared with today, which must not move on
    // at midnight in the middle of a run.
    TFakeClock FClock{QDateTime(QDate(2026, 6, 15), QTime(10, 0))};
    TScopedClock FClockScope{FClock};
    TTestHttpServer FServer;
    std::unique_ptr<QTemporaryDir> FRoot;
    std::unique_ptr<TMainDatabase> FMain;
    std::unique_ptr<TScriptedMessageBoxes> FBoxes;
    std::unique_ptr<TScopedMessageBoxes> FBoxScope;
    TRecordingLessonImportView FView;
    TRecordingNotices FNotices;
    TRecordingLessonSelector FSelector;
    int FRequestsBefore = 0;

    QString BookFolder() const { return FRoot->filePath(QStringLiteral("Bài học/")); }
    // A copy of the fixture in the workbook folder, under name (default: its own).
    QString CopyBook(const QString &fixture, const QString &name = QString())
    {
        QDir().mkpath(BookFolder());
        const QString path = BookFolder() + (name.isEmpty() ? fixture : name);
        QFile::remove(path);
        if (!QFile::copy(Fixture(fixture), path))
            return {};
        QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner);
        return path;
    }
    // An mp3 file beside the workbook (folder relative to it).
    void PutSound(const QString &relative, const QString &audio = QStringLiteral("hello.mp3"))
    {
        const QString path = BookFolder() + relative;
        QDir().mkpath(QFileInfo(path).absolutePath());
        QFile::remove(path);
        QVERIFY(QFile::copy(Audio(audio), path));
    }

    // The sheet import of "import-rows.xls" into lesson -1 (its catalogue row made).
    bool PrepareSheetImport(TWorkbookImport &import, TLessonFixture &lesson)
    {
        TLessonInfo info;
        info.id = -1;
        info.code = "L1";
        info.lesson_name = "Bài";
        import.ImportPath = CopyBook("import-rows.xls");
        import.ImportLesson = info;
        import.ImportDatabase = &lesson.Db();
        return lesson.IsValid() && FMain->SaveLessonInfo(info, 0);
    }

    std::unique_ptr<TWorkbookRun> Run()
    {
        auto run = std::make_unique<TWorkbookRun>(FView, *FMain, FNotices, FSelector);
        // Every answer of the local server ends by itself; a loaded machine under
        // the sanitizers may take seconds for one, so no bound is short.
        run->Import().ServerLimits.ConnectTimeout = 30s;
        run->Import().ServerLimits.StallTimeout = 30s;
        run->Import().ServerLimits.TotalTimeout = 60s;
        run->Import().SoundLimits.ConnectTimeout = 30s;
        run->Import().SoundLimits.TotalTimeout = 60s;
        return run;
    }

    QList<QByteArray> NewRequests()
    {
        const QList<QByteArray> lines = FServer.RequestLines();
        const QList<QByteArray> fresh = lines.mid(FRequestsBefore);
        FRequestsBefore = int(lines.size());
        QList<QByteArray> targets;
        for (const QByteArray &line : fresh)
            targets.append(line.split(' ').value(1));
        return targets;
    }

    // Every word of a lesson file: id|title|meaning|phonetic|note|pos|synonyms|antonyms|
    // unit|level|is_be|is_name|loop_|remote.
    static QStringList Words(const QString &lessonFile)
    {
        TLessonStore db(lessonFile);
        db.Connect();
        QStringList out;
        const auto st = db.Prepare(QStringLiteral(
            "SELECT id, title, meaning, phonetic, note, pos, synonyms, antonyms, unit, level, is_be, is_name, "
            "loop_, remote FROM nodes ORDER BY id"));
        while (st->Step() == SQLITE_ROW) {
            QStringList row;
            for (int c = 0; c < 14; ++c)
                row << st->ColumnString(c);
            out << row.join(u'|');
        }
        return out;
    }
    static QList<qint32> SoundIds(const QString &store)
    {
        QList<qint32> ids;
        if (!QFileInfo::exists(store))
            return ids;
        TLessonStore db(store);
        db.Connect();
        const auto st = db.Prepare(QStringLiteral("SELECT nid FROM snds ORDER BY nid"));
        while (st->Step() == SQLITE_ROW)
            ids << st->ColumnInt(0);
        return ids;
    }
    // id|name|code|remote|built_in|share of every catalogue row, by id descending.
    QStringList Lessons()
    {
        QStringList out;
        const auto st = FMain->Prepare(
            QStringLiteral("SELECT id, lesson_name, code, remote, built_in, share, num FROM lessons ORDER BY id DESC"));
        while (st->Step() == SQLITE_ROW) {
            QStringList row;
            for (int c = 0; c < 7; ++c)
                row << st->ColumnString(c);
            out << row.join(u'|');
        }
        return out;
    }
    QString LastFixed(qint32 id)
    {
        return FMain->QueryValue(QStringLiteral("SELECT lastfixed_date FROM lessons WHERE id = ?"), {id});
    }
    QStringList BoxTexts() const
    {
        QStringList texts;
        for (const TMessageBox &box : FBoxes->Shown)
            texts << box.Text;
        return texts;
    }

private slots:
    void initTestCase()
    {
        TTestHttpServer::IgnoreProxies();
        QVERIFY(FServer.Port() != 0);
    }

    void init()
    {
        FRoot = std::make_unique<QTemporaryDir>();
        qputenv(RootEnvironmentVariable, FRoot->path().toUtf8());
        QString data;
        QVERIFY(InitAppDataFolder(data));
        LoadDataFolder();
        QVERIFY(SeedProgramFolder(QStringLiteral(VORLA_BUILD_DIR "/app"), GetExeFolder()));
        WriteSetting(QString::fromLatin1(SettingKey::ServerUrl), FServer.Address());
        QVERIFY(QFile::copy(QStringLiteral(VORLA_BUILD_DIR "/app/dat/vorla.dat"), GetMainDbPath()));
        QFile::setPermissions(GetMainDbPath(), QFile::ReadOwner | QFile::WriteOwner);
        FMain = std::make_unique<TMainDatabase>(GetMainDbPath());
        FMain->Connect();
        QVERIFY(FMain->Connected());
        QVERIFY(MakeDictionary(TPhoneticDictionary::DefaultPath(),
                               {{"cat", "/kæt/"}, {"dog", "/dɒɡ/"}, {"tree", "/triː/"}}));
        FBoxes = std::make_unique<TScriptedMessageBoxes>();
        FBoxScope = std::make_unique<TScopedMessageBoxes>(*FBoxes);
        FView = TRecordingLessonImportView();
        FNotices.Shown.clear();
        FSelector.Selected.clear();
        NewRequests();
    }

    void cleanup()
    {
        FBoxScope.reset();
        FBoxes.reset();
        FMain.reset();
        qunsetenv(RootEnvironmentVariable);
        LoadDataFolder();
        FRoot.reset();
    }

    // --- One sheet ---------------------------------------------------------------

    void importSheet_data()
    {
        QTest::addColumn<QString>("table");
        QTest::addColumn<QStringList>("newWords");
        QTest::addColumn<QStringList>("existed");
        QTest::addColumn<QStringList>("logs");
        QTest::addColumn<QStringList>("words");
        QTest::addColumn<QString>("counters");
        QTest::addColumn<QString>("box");

        QTest::newRow("word and meaning only")
            << "Plain$" << QStringList{"Plain: cat", "Plain: dog", "Plain: Cat", "Plain: big cat"}
            << QStringList{"Plain: cat (cập nhật)"}
            << QStringList{kPlainLog2, "Bỏ qua dòng 3 vì title không có.",
                           "Từ \"bird\" bị bỏ qua vì không có meaning. (Nếu bạn thật sự muốn học từ này. Gõ ... ở "
                           "meaning",
                           "Từ có thể bị trùng: Dòng: 6 - word: Cat - meaning: CON MÈO - pos: ",
                           "Từ có thể bị trùng: Dòng: 8 - word: cat - meaning: con mèo - pos: "}
            << QStringList{"1|cat|con mèo|/kæt/||||||0|0|0|1|0", "2|dog|...|/dɒɡ/||||||0|0|0|2|0",
                           "3|Cat|CON MÈO|||||||0|0|0|2|0", "4|big cat|mèo lớn|||||||0|0|0|2|0"}
            << "4/1" << "";
        QTest::newRow("every column")
            << "Columns$" << QStringList{"Columns: run", "Columns: walk", "Columns: say \"hi\""}
            << QStringList{"Columns: sprint (cập nhật)"}
            << QStringList{"Từ có thể bị trùng: word: run - meaning: chạy nhanh - pos: v"}
            << QStringList{"50|run|chạy|/rʌn/|I run.|v|jog|walk|U1|3|1|0|2|0",
                           "51|walk|đi bộ||chỉ có note|v||||0|0|0|2|0",
                           "52|sprint|chạy nước rút|||||||0|0|0|1|0"}
            << "3/1" << "";
        QTest::newRow("no word column") << "NoWord$" << QStringList() << QStringList() << QStringList()
                                        << QStringList() << "0/0" << FormatMissingColumnMessage("word", "NoWord$");
        QTest::newRow("no meaning column")
            << "NoMeaning$" << QStringList() << QStringList() << QStringList() << QStringList() << "0/0"
            << FormatMissingColumnMessage("meaning", "NoMeaning$");
        QTest::newRow("no rows") << "HeaderOnly$" << QStringList() << QStringList() << QStringList()
                                 << QStringList() << "0/0" << "";
    }
    void importSheet()
    {
        QFETCH(QString, table);
        QFETCH(QStringList, newWords);
        QFETCH(QStringList, existed);
        QFETCH(QStringList, logs);
        QFETCH(QStringList, words);
        QFETCH(QString, counters);
        QFETCH(QString, box);

        TLessonFixture lesson(GetLessonDbPathFor("-1"));
        TWorkbookImport import(FView, *FMain);
        QVERIFY(PrepareSheetImport(import, lesson));
        import.OpenDictionaryDatabase();
        QVERIFY(import.DictionaryOpen());
        import.StartRun();
        TWorkbook book(import.ImportPath);
        import.ImportSheet(book, table, 2, 3);

        QCOMPARE(FView.NewWords, newWords);
        QCOMPARE(FView.ExistedWords, existed);
        QCOMPARE(FView.Logs, logs);
        QCOMPARE(import.ImportLog(), logs);
        QCOMPARE(Words(lesson.Path()), words);
        QCOMPARE(QStringLiteral("%1/%2").arg(import.NewWordCount).arg(import.ExistingWordCount), counters);
        QCOMPARE(BoxTexts(), box.isEmpty() ? QStringList() : QStringList{box});
        if (!FView.NewWords.isEmpty()) {
            QCOMPARE(FView.NewWordsLabel, QStringLiteral("Từ mới: %1").arg(import.NewWordCount));
            QCOMPARE(FView.ExistedWordsLabel, QStringLiteral("Từ đã có: %1").arg(import.ExistingWordCount));
        }
        // The stored count follows the words; an updated word stamps the lesson.
        QCOMPARE(FMain->QueryValue("SELECT num FROM lessons WHERE id = -1"), QString::number(words.size()));
        QCOMPARE(LastFixed(-1), existed.join("").contains("(cập nhật)") ? TodayStr() : QString());
    }

    void progressTexts()
    {
        TLessonFixture lesson(GetLessonDbPathFor("-1"));
        TWorkbookImport import(FView, *FMain);
        QVERIFY(PrepareSheetImport(import, lesson));
        import.StartRun();
        TWorkbook book(import.ImportPath);
        import.ImportSheet(book, "Plain$", 2, 3);
        QCOMPARE(FView.Percents, (QStringList{"12%", "25%", "37%", "50%", "62%", "75%", "87%", "100%"}));
        QCOMPARE(FView.ProgressMaximum, 8);
        QCOMPARE(FView.ProgressPosition, 8);
        QCOMPARE(FView.ProgressText, QStringLiteral("Đang xử lý dòng 8/8. Sheet (2/3): Plain"));
        QCOMPARE(FView.Status, QStringLiteral("Tổng số từ: 4"));
        QVERIFY(FView.EventPumps >= 8);
    }

    void percentText_data()
    {
        QTest::addColumn<int>("row");
        QTest::addColumn<int>("count");
        QTest::addColumn<QString>("text");
        QTest::newRow("29 of 100") << 29 << 100 << "29%";
        QTest::newRow("57 of 100") << 57 << 100 << "57%";
        QTest::newRow("1 of 3") << 1 << 3 << "33%";
        QTest::newRow("2 of 3") << 2 << 3 << "66%";
        QTest::newRow("last") << 3 << 3 << "100%";
        QTest::newRow("large") << 2147483 << 2147483 << "100%";
    }
    void percentText()
    {
        QFETCH(int, row);
        QFETCH(int, count);
        QFETCH(QString, text);
        QCOMPARE(TWorkbookImport::PercentText(row, count), text);
    }

    void sheetLessonName_data()
    {
        QTest::addColumn<QString>("table");
        QTest::addColumn<QString>("name");
        QTest::newRow("plain") << "Sheet1$" << "Sheet1";
        QTest::newRow("quoted with a blank") << "'My Lesson$'" << "My Lesson";
        QTest::newRow("Vietnamese") << "Đồ_ăn$" << "Đồ_ăn";
    }
    void sheetLessonName()
    {
        QFETCH(QString, table);
        QFETCH(QString, name);
        QCOMPARE(TWorkbookImport::SheetLessonName(table), name);
        QCOMPARE(TWorkbookImport::SheetLessonName(TWorkbook::TableName(name)), name);
    }


    // --- Deleted rows ------------------------------------------------------------

    // A row flagged "1" is inserted, given its sounds, deleted again (sounds too) and
    // rewritten in the workbook; the next import skips it.
    void deleteFlow()
    {
        const QString path = CopyBook("import-delete.xls");
        PutSound("us/apple.mp3");
        PutSound("uk/apple.mp3");
        PutSound("us/pear.mp3", "damaged.mp3");
        // Played sounds in the temporary folder: the imported word's goes; another
        // word's, another lesson's and another accent's stay.
        const QStringList played{"-1_us1.mp3", "-1_us12.mp3", "-2_us1.mp3", "-1_uk1.mp3"};
        for (const QString &name : played)
            QVERIFY(WriteFileBytes(GetTempFolder() + name, "mp3"));
        const QList<QStringList> before = Cells(path, "Fruit$");
        Run()->RunWorkbookImport(path);
        QCOMPARE(QDir(GetTempFolder()).entryList({"*.mp3"}, QDir::Files, QDir::Name),
                 (QStringList{"-1_uk1.mp3", "-1_us12.mp3", "-2_us1.mp3"}));

        QCOMPARE(FView.NewWords, (QStringList{"Fruit: apple", "Fruit: pear"}));
        QCOMPARE(FView.Logs, QStringList{"Đã xóa từ: Fruit: apple"});
        QCOMPARE(BoxTexts(), QStringList());
        // pear takes the id apple had; the US store holds pear's sound only.
        QCOMPARE(Words(GetLessonDbPathFor("-1")), QStringList{"1|pear|quả lê|||||||0|0|0|2|0"});
        QCOMPARE(SoundIds(GetLessonSoundDbPath("-1", "us")), QList<qint32>{1});
        {
            TLessonStore store(GetLessonSoundDbPath("-1", "us"));
            store.Connect();
            QCOMPARE(store.GetSoundSize(1), QFileInfo(Audio("damaged.mp3")).size());
        }
        // The UK store lost its only sound and went.
        QVERIFY(!QFileInfo::exists(GetLessonSoundDbPath("-1", "uk")));
        QList<QStringList> expected = before;
        expected[1][0] = "DELETED - apple";
        expected[1][2] = "2";
        QCOMPARE(Cells(path, "Fruit$"), expected);
        QCOMPARE(FSelector.Selected, QList<qint32>{-1});
        QCOMPARE(Lessons(), QStringList{"-1|Fruit|L1|0|0|0|1"});

        FView = TRecordingLessonImportView();
        Run()->RunWorkbookImport(path);
        QCOMPARE(FView.NewWords, QStringList());
        QCOMPARE(FView.ExistedWords, QStringList{"Fruit: pear (cập nhật)"});
        QCOMPARE(FView.Logs, QStringList());
        QCOMPARE(Words(GetLessonDbPathFor("-1")).size(), 1);
        QCOMPARE(Cells(path, "Fruit$"), expected);
    }

    // Many rows flagged "1", one word twice: every word is deleted and every flagged row
    // marked, in one rewrite after the sheet's last row; other rows stay as they were.
    void manyDeletedRows()
    {
        using namespace WorkbookBuilder;
        QList<QStringList> rows{{"word", "meaning", "delete"}};
        QList<QStringList> expected = rows;
        for (int i = 1; i <= 40; ++i) {
            const QString word = QStringLiteral("word %1").arg(i);
            const bool deleted = i % 3 == 0;
            rows.append({word, QStringLiteral("nghĩa %1").arg(i), deleted ? "1" : ""});
            expected.append({deleted ? "DELETED - " + word : word, rows.last()[1], deleted ? "2" : ""});
        }
        rows.append({"word 3", "nghĩa khác", "1"});  // the same word flagged again
        expected.append({"DELETED - word 3", "nghĩa khác", "2"});
        QStringList texts;
        const TSheet sheet = TextSheet(QStringLiteral("Words"), rows, texts);
        QDir().mkpath(BookFolder());
        const QString path = BookFolder() + QStringLiteral("many.xls");
        QVERIFY(WriteFileBytes(path, CompoundFile({{"Workbook", Biff8Stream({SharedStrings(texts)}, {sheet})}})));

        Run()->RunWorkbookImport(path);

        QCOMPARE(BoxTexts(), QStringList());
        QCOMPARE(FView.Logs.size(), 14);
        QCOMPARE(FView.Logs.first(), QStringLiteral("Đã xóa từ: Words: word 3"));
        QCOMPARE(Words(GetLessonDbPathFor("-1")).size(), 40 - 13);
        QCOMPARE(Cells(path, "Words$"), expected);
    }

    // A sheet without any value (none at all, or only formatted blank cells) makes no
    // lesson: the log says so, no box; the other sheets are imported.
    void emptySheets()
    {
        using namespace WorkbookBuilder;
        QStringList texts;
        const TSheet animals = TextSheet(QStringLiteral("Animals"), {{"word", "meaning"}, {"dog", "con chó"}}, texts);
        const TSheet empty{QStringLiteral("Trống"), {}};
        const TSheet blanks{QStringLiteral("Blanks"), {Blank(0, 0), MulBlank(1, 0, 30), Blank(900, 200)}};
        QDir().mkpath(BookFolder());
        const QString path = BookFolder() + QStringLiteral("empty.xls");
        QVERIFY(WriteFileBytes(path, CompoundFile({{"Workbook", Biff8Stream({SharedStrings(texts)},
                                                                            {empty, animals, blanks})}})));

        Run()->RunWorkbookImport(path);

        QCOMPARE(BoxTexts(), QStringList());
        QCOMPARE(FView.Logs, (QStringList{"Bỏ qua Sheet \"Trống\" vì Sheet không có dữ liệu.",
                                          "Bỏ qua Sheet \"Blanks\" vì Sheet không có dữ liệu."}));
        QCOMPARE(Lessons(), QStringList{"-1|Animals|L1|0|0|0|1"});
        QCOMPARE(FView.NewWords, QStringList{"Animals: dog"});
        QCOMPARE(FSelector.Selected, QList<qint32>());
    }

    // The words are deleted and the other rows imported; then the rewrite of the marked
    // rows fails. The box and the log (what "log.txt" gets) say why, the workbook stays
    // as it was, and the lesson keeps every row imported.
    void markRewriteFails_data()
    {
        QTest::addColumn<int>("failure");  // errno of the injected writer; 0: the file is read-only
        QTest::addColumn<QString>("reason");
        QTest::newRow("read-only file") << 0 << "File Excel (hoặc thư mục chứa nó) chỉ cho phép đọc.";
        QTest::newRow("disk full") << int(ENOSPC) << "Ổ đĩa đã đầy.";
        QTest::newRow("quota") << int(EDQUOT) << "Ổ đĩa đã đầy.";
        QTest::newRow("read-only disk") << int(EROFS) << "File Excel (hoặc thư mục chứa nó) chỉ cho phép đọc.";
        QTest::newRow("folder not writable") << int(EACCES) << "File Excel (hoặc thư mục chứa nó) chỉ cho phép đọc.";
        QTest::newRow("short write") << int(EIO) << "The workbook could not be saved: short write";
    }
    void markRewriteFails()
    {
        QFETCH(int, failure);
        QFETCH(QString, reason);
        const QString path = CopyBook("import-delete.xls");
        TFailingWorkbookWriter writer;
        writer.Errno = failure;
        std::optional<TScopedWorkbookFileWriter> scope;
        if (failure == 0)
            QVERIFY(QFile::setPermissions(path, QFile::ReadOwner | QFile::ReadGroup));
        else
            scope.emplace(writer);
        const QByteArray before = ReadFileBytes(path);
        auto run = Run();
        run->RunWorkbookImport(path);
        QCOMPARE(FView.NewWords, (QStringList{"Fruit: apple", "Fruit: pear"}));
        const QStringList logs{"Đã xóa từ: Fruit: apple",
                               "Không thể đánh dấu dòng đã xóa trong File Excel: Fruit: apple - Lý do: " + reason};
        QCOMPARE(FView.Logs, logs);
        QCOMPARE(run->Import().ImportLog(), logs);
        QCOMPARE(BoxTexts(), QStringList{"Bài học \"Fruit\" đã được tạo, nhưng Vorla không thể đánh dấu 1 dòng đã xóa "
                                         "trong File Excel.\r\nLý do: " + reason
                                         + "\r\nLần sau tạo bài học từ File này, các từ đó sẽ bị xóa lại."});
        QCOMPARE(FBoxes->Shown.first().Kind, TBoxKind::Error);
        QCOMPARE(Words(GetLessonDbPathFor("-1")), QStringList{"1|pear|quả lê|||||||0|0|0|2|0"});
        QCOMPARE(Lessons(), QStringList{"-1|Fruit|L1|0|0|0|1"});
        QCOMPARE(ReadFileBytes(path), before);
        QCOMPARE(FView.ProgressText, QStringLiteral("Quá trình xử lý hoàn tất."));
        QCOMPARE(writer.Calls, failure == 0 ? 0 : 1); // a whole-file failure is not tried again row by row
    }

    // A row whose mark cannot be written (the injected writer refuses the image that
    // holds it) stays unmarked; every other row is marked.
    void rowsThatCanBeMarkedAreMarked()
    {
        using namespace WorkbookBuilder;
        QList<QStringList> rows{{"word", "meaning", "delete"}};
        for (int i = 1; i <= 9; ++i)
            rows.append({QStringLiteral("word %1").arg(i), QStringLiteral("nghĩa %1").arg(i), "1"});
        QStringList texts;
        const TSheet sheet = TextSheet(QStringLiteral("Words"), rows, texts);
        QDir().mkpath(BookFolder());
        const QString path = BookFolder() + QStringLiteral("rows.xls");
        QVERIFY(WriteFileBytes(path, CompoundFile({{"Workbook", Biff8Stream({SharedStrings(texts)}, {sheet})}})));
        TFailingWorkbookWriter writer;
        writer.Errno = EIO;
        writer.Refused = "DELETED - word 6";
        TScopedWorkbookFileWriter scope(writer);

        Run()->RunWorkbookImport(path);

        QList<QStringList> expected = rows;
        for (int i = 1; i <= 9; ++i)
            if (i != 6)
                expected[i] = QStringList{"DELETED - word " + QString::number(i), rows[i][1], "2"};
        QCOMPARE(Cells(path, "Words$"), expected);
        QCOMPARE(BoxTexts().size(), 1);
        QVERIFY2(BoxTexts().first().contains("đánh dấu 1 dòng đã xóa"), qPrintable(BoxTexts().first()));
        QCOMPARE(FView.Logs.last(), QStringLiteral("Không thể đánh dấu dòng đã xóa trong File Excel: Words: word 6 - "
                                                   "Lý do: The workbook could not be saved: short write"));
        QVERIFY(writer.Calls <= 9); // halves, not one rewrite per row
    }

    // "DELETED - " + a word of 32,760 characters would not fit in a cell: that row
    // gets its "delete" cell only (the word stays whole), the other row its full mark,
    // and the next import skips both.
    void overLongWordRowGetsItsDeleteCell()
    {
        const QString path = CopyBook("import-long-word.xls");
        const QString longWord = QStringLiteral("ab").repeated(16380);
        Run()->RunWorkbookImport(path);

        QCOMPARE(BoxTexts(), QStringList());
        QCOMPARE(Cells(path, "Long$"), (QList<QStringList>{{"word", "meaning", "delete"},
                                                            {"DELETED - apple", "quả táo", "2"},
                                                            {longWord, "từ rất dài", "2"},
                                                            {"pear", "quả lê", ""}}));
        QCOMPARE(FView.Logs.size(), 3);
        QCOMPARE(FView.Logs.last(),
                 QStringLiteral("Từ quá dài để thêm \"DELETED - \" (một ô của Excel chứa tối đa 32767 ký tự), chỉ "
                                "đánh dấu cột delete: Long: ")
                     + longWord.left(60) + QChar(0x2026));
        QCOMPARE(Words(GetLessonDbPathFor("-1")).size(), 1);

        FView = TRecordingLessonImportView();
        FBoxes->Shown.clear();
        Run()->RunWorkbookImport(path);
        QCOMPARE(FView.Logs, QStringList());
        QCOMPARE(BoxTexts(), QStringList());
        QCOMPARE(Words(GetLessonDbPathFor("-1")).size(), 1);
    }

    // A workbook that cannot be listed shows the plain box and imports nothing.
    void unreadableWorkbook_data()
    {
        QTest::addColumn<QString>("fixture");
        QTest::newRow("encrypted") << "encrypted.xls";
        QTest::newRow("not a workbook") << "not-a-workbook.xls";
        QTest::newRow("xlsx renamed") << "renamed-xlsx.xls";
        QTest::newRow("Excel 95") << "excel95.xls";
        QTest::newRow("missing") << "";
    }
    void unreadableWorkbook()
    {
        QFETCH(QString, fixture);
        const QString path = fixture.isEmpty() ? BookFolder() + "none.xls" : CopyBook(fixture);
        const QByteArray before = ReadFileBytes(path);
        // A first run that listed sheets: the failing one must not reuse them.
        Run()->RunWorkbookImport(CopyBook("import-delete.xls"));
        FBoxes->Shown.clear();
        const QStringList lessons = Lessons();
        FView = TRecordingLessonImportView();
        auto run = Run();
        run->RunWorkbookImport(path);
        QCOMPARE(FBoxes->Shown.size(), 1);
        QCOMPARE(FBoxes->Shown.first().Kind, TBoxKind::Plain);
        QVERIFY2(FBoxes->Shown.first().Text.startsWith("Không thể kết nối tới file Excel: " + path + "\r\nLỗi: "),
                 qPrintable(FBoxes->Shown.first().Text));
        QCOMPARE(Lessons(), lessons);
        QCOMPARE(FView.NewWords + FView.ExistedWords, QStringList());
        QCOMPARE(FView.RunningStates, (QList<bool>{true, false}));
        QCOMPARE(ReadFileBytes(path), before);
    }

    // --- Lessons -----------------------------------------------------------------

    // Sheets named like SQL (lesson_name, id) or like the deletion mark get lessons of
    // their own; default names and quotes are refused with the notice and the boxes.
    void sheetNames()
    {
        const QString path = CopyBook("import-lessons.xls");
        Run()->RunWorkbookImport(path);
        QCOMPARE(FNotices.Shown, (QList<TNotice>{{TNoticeKind::Warning,
                                                  "Bỏ qua \"Sheet1$\" vì có tên bắt đầu bằng Sheet..."}}));
        QCOMPARE(BoxTexts(),
                 (QStringList{"Tên của Sheet (Food's) không được có dấu nháy đơn '\r\nSheet này sẽ bị bỏ qua. Bạn "
                              "vui lòng sửa lại tên bài học",
                              "Tên của Sheet (Fruit \"ripe\") không được có dấu nháy đôi \"\r\nSheet này sẽ bị bỏ "
                              "qua. Bạn vui lòng sửa lại tên bài học"}));
        QCOMPARE(FBoxes->Shown.at(0).Kind, TBoxKind::Error);
        const QString deleted = QChar(0x2011) + QStringLiteral("DELETED");
        const QStringList lessons{"-1|Animals|L1|0|0|0|1", "-2|lesson_name|L2|0|0|0|1", "-3|id|L3|0|0|0|1",
                                  "-4|" + deleted + "|L4|0|0|0|1", "-5|My Lesson|L5|0|0|0|1"};
        QCOMPARE(Lessons(), lessons);
        QCOMPARE(Words(GetLessonDbPathFor("-4")), QStringList{"1|w -DELETED|nghĩa -DELETED|||||||0|0|0|2|0"});
        QCOMPARE(FSelector.Selected, QList<qint32>());

        // Not purged at the next close, and listed.
        FMain->PurgeDeletedLessons();
        QCOMPARE(Lessons(), lessons);
        QVERIFY(QFileInfo::exists(GetLessonDbPathFor("-4")));
        QStringList names;
        for (const TLessonListItem &item : FMain->ReadLessonList())
            names << item.subItems.value(1);
        QVERIFY(names.contains(deleted));

        // Found again by name: no lesson is added the second time.
        FView = TRecordingLessonImportView();
        Run()->RunWorkbookImport(path);
        QCOMPARE(Lessons(), lessons);
        QCOMPARE(FView.NewWords, QStringList());
        QCOMPARE(FView.ExistedWords.size(), 5);
    }

    void nextLocalLesson_data()
    {
        QTest::addColumn<QStringList>("rows"); // id|code|remote
        QTest::addColumn<QString>("next");
        QTest::newRow("first") << QStringList() << "-1|L1";
        QTest::newRow("after -1") << QStringList{"-1|L1|0"} << "-2|L2";
        QTest::newRow("below the smallest") << QStringList{"-1|L1|0", "-3|L3|0"} << "-4|L4";
        QTest::newRow("code in use") << QStringList{"9|L1|0"} << "-2|L2";
        QTest::newRow("codes in use") << QStringList{"9|L1|0", "8|L2|1"} << "-3|L3";
        QTest::newRow("id in use by a remote row") << QStringList{"-1|U1|1"} << "-2|L2";
    }
    void nextLocalLesson()
    {
        QFETCH(QStringList, rows);
        QFETCH(QString, next);
        for (const QString &row : rows) {
            const QStringList f = row.split(u'|');
            FMain->ExecuteBound("INSERT INTO lessons (id, lesson_name, code, remote) VALUES (?, 'x', ?, ?)",
                                {f[0].toInt(), f[1], f[2].toInt()});
        }
        const TLocalLesson key = FMain->NextLocalLesson();
        QCOMPARE(QStringLiteral("%1|%2").arg(key.id).arg(key.code), next);
    }

    // Files left on disk under a free id (no catalogue row) are neither reused nor
    // overwritten: the new lesson takes the next id and starts from a fresh template.
    void reusedIdFreshTemplate()
    {
        {
            TLessonFixture old(GetLessonDbPathFor("-1"));
            old.AddWord("old", "cũ");
        }
        QVERIFY(QFile::copy(GetSoundTemplatePath(), GetLessonSoundDbPath("-1", "us")));
        QFile::setPermissions(GetLessonSoundDbPath("-1", "us"), QFile::ReadOwner | QFile::WriteOwner);
        {
            TLessonStore store(GetLessonSoundDbPath("-1", "us"));
            store.Connect();
            store.AddSound(1, Audio("hello.mp3"));
        }
        Run()->RunWorkbookImport(CopyBook("import-lessons.xls"));
        QCOMPARE(Words(GetLessonDbPathFor("-2")), QStringList{"1|w Animals|nghĩa Animals|||||||0|0|0|2|0"});
        QCOMPARE(SoundIds(GetLessonSoundDbPath("-2", "us")), QList<qint32>());
        QCOMPARE(Words(GetLessonDbPathFor("-1")).size(), 1);
        QCOMPARE(SoundIds(GetLessonSoundDbPath("-1", "us")), QList<qint32>{1});
    }

    // Online lessons: the exact create request, the lesson the reply names, the word
    // count reported (not for a built-in workbook).
    void onlineLesson_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("share");
        QTest::addColumn<QString>("reply");
        QTest::addColumn<QStringList>("lessons");
        QTest::addColumn<QStringList>("requests");
        QTest::addColumn<QString>("box");
        const QString create = "/addon/vorla.php?task=create_lesson&uid=0&name=" + EncodeServerParam("Sounds");
        QTest::newRow("new") << "words.xls" << false << "lesson_id=42&" << QStringList{"42|Sounds|U42|1|0|0|4"}
                             << QStringList{create + "&code=&built_in=0&share=0",
                                            "/addon/vorla.php?task=update_lesson_num&lid=42&num=4"}
                             << "";
        QTest::newRow("shared") << "words.xls" << true << "lesson_id=42&" << QStringList{"42|Sounds|U42|1|0|1|4"}
                                << QStringList{create + "&code=&built_in=0&share=1",
                                               "/addon/vorla.php?task=update_lesson_num&lid=42&num=4"}
                                << "";
        QTest::newRow("built-in") << "TOEIC600.xls" << false << "lesson_id=43&"
                                  << QStringList{"43|Sounds|TOEIC600|1|1|0|4"}
                                  << QStringList{create + "&code=TOEIC600&built_in=1&share=0"} << "";
        QTest::newRow("no lesson id") << "words.xls" << false << "error=1&" << QStringList()
                                      << QStringList{create + "&code=&built_in=0&share=0"}
                                      << "Không thể tạo bài giảng để học online!\n\rXin vui lòng thử lại sau 5 phút "
                                         "nữa.";
        QTest::newRow("id that is no number") << "words.xls" << false << "lesson_id=../x&" << QStringList()
                                              << QStringList{create + "&code=&built_in=0&share=0"}
                                              << "Không thể tạo bài giảng để học online!\n\rXin vui lòng thử lại "
                                                 "sau 5 phút nữa.";
    }
    void onlineLesson()
    {
        QFETCH(QString, name);
        QFETCH(bool, share);
        QFETCH(QString, reply);
        QFETCH(QStringList, lessons);
        QFETCH(QStringList, requests);
        QFETCH(QString, box);
        SetImportRemote();
        share ? SetImportShare() : ClearImportShare();
        TTestHttpServer::TReply text;
        text.Body = reply.toUtf8().toBase64() + "\r\n";
        FServer.Answer(ServerScript, text);
        Run()->RunWorkbookImport(CopyBook("import-sounds.xls", name));
        QCOMPARE(Lessons(), lessons);
        QStringList sent;
        for (const QByteArray &target : NewRequests())
            sent << QString::fromLatin1(target);
        QCOMPARE(sent, requests);
        QCOMPARE(BoxTexts(), box.isEmpty() ? QStringList() : QStringList{box});
        QCOMPARE(FSelector.Selected, lessons.isEmpty() ? QList<qint32>() : QList<qint32>{lessons[0].split('|')[0].toInt()});
    }

    void onlineRefused_data()
    {
        QTest::addColumn<QString>("server");
        QTest::addColumn<bool>("remote");
        QTest::addColumn<QString>("workbook");
        QTest::addColumn<QString>("box");
        QTest::newRow("no server") << "http://127.0.0.1:1" << true << "words.xls"
                                   << "Không thể truy cập http://127.0.0.1:1!\r\nVui lòng kết nối Internet để tạo bài "
                                      "học Online!";
        QTest::newRow("built-in, local") << "" << false << "TOEIC600.xls"
                                         << "Bạn phải chọn Remote để tạo built-in Lesson!";
    }
    void onlineRefused()
    {
        QFETCH(QString, server);
        QFETCH(bool, remote);
        QFETCH(QString, workbook);
        QFETCH(QString, box);
        if (!server.isEmpty())
            WriteSetting(QString::fromLatin1(SettingKey::ServerUrl), server);
        remote ? SetImportRemote() : ClearImportRemote();
        Run()->RunWorkbookImport(CopyBook("import-sounds.xls", workbook));
        QCOMPARE(BoxTexts(), QStringList{box});
        QCOMPARE(Lessons(), QStringList());
        QCOMPARE(FSelector.Selected, QList<qint32>());
    }

    // A create_lesson reply naming the id of another lesson (its catalogue row, or
    // only its files on disk) is refused with the box of a lesson that cannot be
    // made: that lesson's file stays byte for byte, no row is added.
    void onlineIdOfAnotherLesson_data()
    {
        QTest::addColumn<bool>("row");
        QTest::newRow("a catalogue row has it") << true;
        QTest::newRow("files on disk have it") << false;
    }
    void onlineIdOfAnotherLesson()
    {
        QFETCH(bool, row);
        {
            TLessonFixture other(GetLessonDbPathFor("42"));
            other.AddWord("other", "khác");
        }
        if (row) {
            TLessonInfo info;
            info.id = 42;
            info.code = "U42";
            info.lesson_name = "Khác";
            info.remote = 1;
            QVERIFY(FMain->SaveLessonInfo(info, 0));
        }
        const QStringList before = Lessons();
        const QByteArray file = ReadFileBytes(GetLessonDbPathFor("42"));
        SetImportRemote();
        TTestHttpServer::TReply text;
        text.Body = QByteArray("lesson_id=42&").toBase64() + "\r\n";
        FServer.Answer(ServerScript, text);
        Run()->RunWorkbookImport(CopyBook("import-sounds.xls", "words.xls"));
        QCOMPARE(BoxTexts(), QStringList{"Không thể tạo bài giảng để học online!\n\rXin vui lòng thử lại sau 5 phút nữa."});
        QCOMPARE(ReadFileBytes(GetLessonDbPathFor("42")), file);
        QCOMPARE(Lessons(), before);
        QVERIFY(!QFileInfo::exists(GetLessonSoundDbPath("42", "us")));
        QCOMPARE(FSelector.Selected, QList<qint32>());
    }

    // A reply that is no UTF-8 text is an unreadable one: the box of a server
    // that cannot be reached, nothing made.
    void onlineUnreadableReply_data()
    {
        QTest::addColumn<QByteArray>("decoded"); // the bytes the Base64 body carries
        QTest::newRow("invalid UTF-8") << QByteArray("lesson_id=42&name=\xC3(&");
        QTest::newRow("UTF-16 with its mark") << QByteArray("\xFF\xFE") + QByteArray(reinterpret_cast<const char *>(u"lesson_id=42&"), 26);
        QTest::newRow("UTF-16 without a mark") << QByteArray(reinterpret_cast<const char *>(u"lesson_id=42&"), 26);
    }
    void onlineUnreadableReply()
    {
        QFETCH(QByteArray, decoded);
        SetImportRemote();
        TTestHttpServer::TReply text;
        text.Body = decoded.toBase64() + "\r\n";
        FServer.Answer(ServerScript, text);
        Run()->RunWorkbookImport(CopyBook("import-sounds.xls", "words.xls"));
        QCOMPARE(BoxTexts(), QStringList{"Không thể truy cập " + FServer.Address()
                                         + "!\r\nVui lòng kết nối Internet để tạo bài học Online!"});
        QCOMPARE(Lessons(), QStringList());
        QVERIFY(!QFileInfo::exists(GetLessonDbPathFor("42")));
    }

    // A lesson made locally is not turned into an online one.
    void localLessonStaysLocal()
    {
        const QString path = CopyBook("import-sounds.xls");
        Run()->RunWorkbookImport(path);
        SetImportRemote();
        FBoxes->Shown.clear();
        Run()->RunWorkbookImport(path);
        QCOMPARE(BoxTexts(), QStringList{"Bài học này trước đây bạn đã tạo nhưng không chọn học Online. Nếu bạn muốn "
                                         "học Online thì bạn phải xóa bài học này rồi tạo lại!"});
        QCOMPARE(FBoxes->Shown.first().Kind, TBoxKind::Warning);
        QCOMPARE(NewRequests(), QList<QByteArray>());
        QCOMPARE(Lessons(), QStringList{"-1|Sounds|L1|0|0|0|4"});
    }

    // --- Sounds ------------------------------------------------------------------

    void soundSources_data()
    {
        QTest::addColumn<QString>("accent");
        QTest::addColumn<bool>("search");
        QTest::addColumn<bool>("server");
        QTest::addColumn<QStringList>("files");
        QTest::addColumn<QList<qint32>>("us");
        QTest::addColumn<QList<qint32>>("uk");
        QTest::addColumn<QStringList>("fetched");
        QTest::addColumn<QStringList>("logs");
        const QString vietnamese = "Vorla không tự động lấy âm thanh những từ có dấu: \"phở\"";
        const QString offline = "Lỗi - Không thể kết nối internet để tìm âm thanh cho: ";
        QTest::newRow("UK fetched") << "uk" << true << true << QStringList{"us/hello.mp3", "us/7.mp3", "uk/hello.mp3"}
                                    << QList<qint32>{1, 7} << QList<qint32>{1, 4, 7} << QStringList{"world", "tree"}
                                    << QStringList{vietnamese};
        QTest::newRow("US never fetched") << "us" << true << true
                                          << QStringList{"us/hello.mp3", "us/7.mp3", "uk/hello.mp3"}
                                          << QList<qint32>{1, 7} << QList<qint32>{1} << QStringList()
                                          << QStringList();
        QTest::newRow("workbook folder as US") << "us" << false << true << QStringList{"hello.mp3", "7.mp3"}
                                               << QList<qint32>{1, 7} << QList<qint32>() << QStringList()
                                               << QStringList();
        QTest::newRow("UK learner gets the US store") << "uk" << false << true << QStringList{"hello.mp3"}
                                                      << QList<qint32>{1} << QList<qint32>{1} << QStringList()
                                                      << QStringList();
        QTest::newRow("beside the us folder") << "us" << false << true << QStringList{"us/hello.mp3", "world.mp3"}
                                              << QList<qint32>{1, 7} << QList<qint32>() << QStringList()
                                              << QStringList();
        QTest::newRow("no server") << "uk" << true << false << QStringList() << QList<qint32>() << QList<qint32>()
                                   << QStringList()
                                   << QStringList{offline + "hello", offline + "world", vietnamese, offline + "tree"};
    }
    void soundSources()
    {
        QFETCH(QString, accent);
        QFETCH(bool, search);
        QFETCH(bool, server);
        QFETCH(QStringList, files);
        QFETCH(QList<qint32>, us);
        QFETCH(QList<qint32>, uk);
        QFETCH(QStringList, fetched);
        QFETCH(QStringList, logs);
        SetAccent(accent);
        FView.SoundSearch = search;
        if (!server)
            WriteSetting(QString::fromLatin1(SettingKey::ServerUrl), QStringLiteral("http://127.0.0.1:1"));
        FServer.ServeWordSound(ReadFileBytes(Audio("hello.mp3")));
        for (const QString &file : files)
            PutSound(file);
        Run()->RunWorkbookImport(CopyBook("import-sounds.xls"));

        QCOMPARE(SoundIds(GetLessonSoundDbPath("-1", "us")), us);
        QCOMPARE(SoundIds(GetLessonSoundDbPath("-1", "uk")), uk);
        QStringList requests;
        for (const QString &title : fetched)
            requests << "/addon/vorla2.php?accent=uk&app=vorla&task=download_sound&lang=en&file="
                            + EncodeServerParam(title);
        QStringList sent;
        for (const QByteArray &target : NewRequests())
            sent << QString::fromLatin1(target);
        QCOMPARE(sent, requests);
        QCOMPARE(FView.Logs, logs);
        QVERIFY(!FView.SoundDownloadVisible);
        if (!fetched.isEmpty())
            QCOMPARE(FView.SoundBytes, QFileInfo(Audio("hello.mp3")).size());
        // New words wait for a look-up only when the sound search is on.
        const QStringList words = Words(GetLessonDbPathFor("-1"));
        QCOMPARE(words.size(), 4);
        for (const QString &word : words)
            QCOMPARE(word.section(u'|', 13), search ? QString("-1") : QString("0"));
    }

    // A server that accepts and never answers, asked for the lesson's creation or
    // for a word's sound: the wait handles events all the while, and a quit of
    // the program or the closed window ends it and the run, with no box, no
    // further request and the lesson as imported so far.
    void hangingServerEndsWithTheRun_data()
    {
        QTest::addColumn<bool>("online"); // the lesson's creation hangs; else the first sound
        QTest::addColumn<bool>("quit");   // the program quits; else the window closes
        QTest::newRow("sound search, quit") << false << true;
        QTest::newRow("sound search, window closed") << false << false;
        QTest::newRow("lesson creation, quit") << true << true;
        QTest::newRow("lesson creation, window closed") << true << false;
    }
    void hangingServerEndsWithTheRun()
    {
        QFETCH(bool, online);
        QFETCH(bool, quit);
        SetAccent("uk");
        FView.SoundSearch = true;
        if (online)
            SetImportRemote();
        TTestHttpServer::TReply never;
        never.Delivery = TTestHttpServer::TDelivery::Never;
        FServer.Answer(online ? ServerScript : WordSoundScript, never);
        const auto run = Run();
        // Only the quit or the closing can end these.
        for (std::chrono::milliseconds *bound :
             {&run->Import().SoundLimits.ConnectTimeout, &run->Import().SoundLimits.TotalTimeout,
              &run->Import().SoundLimits.LowSpeedTime, &run->Import().ServerLimits.ConnectTimeout,
              &run->Import().ServerLimits.StallTimeout, &run->Import().ServerLimits.TotalTimeout,
              &run->Import().ServerLimits.LowSpeedTime})
            *bound = std::chrono::minutes(10);
        const QString book = CopyBook("import-sounds.xls", "words.xls");

        QElapsedTimer sinceLast;
        qint64 longestGap = 0;
        int ticks = 0;
        int ticksAtRequest = -1;
        QElapsedTimer sinceEnd;
        QTimer probe;
        probe.setInterval(5);
        QObject::connect(&probe, &QTimer::timeout, [&] {
            longestGap = qMax(longestGap, sinceLast.restart());
            ++ticks;
            if (ticksAtRequest < 0 && FServer.RequestCount() > FRequestsBefore)
                ticksAtRequest = ticks;
            // The request hangs and events go on: now the user ends it.
            if (ticksAtRequest >= 0 && ticks == ticksAtRequest + 3) {
                sinceEnd.start();
                if (quit)
                    QCoreApplication::quit();
                else
                    run->Import().RequestStop(); // what closing the window does
            }
        });
        bool returned = false;
        // As in the program: the run is a handler of the application's event loop.
        QTimer::singleShot(0, [&] {
            sinceLast.start();
            probe.start();
            run->RunWorkbookImport(book);
            probe.stop();
            returned = true;
            QCoreApplication::quit();
        });
        QCoreApplication::exec();

        QVERIFY(returned);
        QVERIFY(sinceEnd.isValid());
        // Far below the ten minutes of the bounds: the end was served, not waited out.
        QVERIFY2(sinceEnd.elapsed() < 30000, QByteArray::number(sinceEnd.elapsed()));
        QVERIFY2(longestGap < 1000, QByteArray::number(longestGap));
        QCOMPARE(NewRequests().size(), 1);
        QCOMPARE(BoxTexts(), QStringList());
        QCOMPARE(FView.Logs, QStringList());
        QVERIFY(!FView.SoundDownloadVisible);
        if (online) {
            QCOMPARE(Lessons(), QStringList());
        } else {
            // The first word stays, without its sound; the words after it never came.
            const QStringList words = Words(GetLessonDbPathFor("-1"));
            QCOMPARE(words.size(), 1);
            QVERIFY2(words.first().startsWith(QStringLiteral("1|hello|")), qPrintable(words.first()));
            QCOMPARE(SoundIds(GetLessonSoundDbPath("-1", "uk")), QList<qint32>());
        }
    }

    // A download counts only as a 2xx mp3; a stale temporary file never stands in.
    void badSoundDownload_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::newRow("404 with mp3 bytes") << 404 << ReadFileBytes(Audio("hello.mp3"));
        QTest::newRow("HTML page") << 200 << QByteArray("<html><body>Not found</body></html>");
    }
    void badSoundDownload()
    {
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        SetAccent("uk");
        FView.SoundSearch = true;
        TTestHttpServer::TReply reply;
        reply.Status = status;
        reply.Body = body;
        FServer.Answer(WordSoundScript, reply);
        for (const char *id : {"1", "4", "7"}) {
            const QString stale = GetTempFolder() + "r" + id + ".mp3";
            QVERIFY(QFile::copy(Audio("hello.mp3"), stale));
            QVERIFY(QFile::copy(Audio("hello.mp3"), stale + ".tmp"));
        }
        Run()->RunWorkbookImport(CopyBook("import-sounds.xls"));
        QCOMPARE(SoundIds(GetLessonSoundDbPath("-1", "uk")), QList<qint32>());
        QCOMPARE(FView.Logs.filter("Lỗi - Không thể kết nối internet").size(), 3);
        QCOMPARE(QDir(GetTempFolder()).entryList({"r*"}, QDir::Files), QStringList());
    }

    // A changed file replaces the stored sound only with the update switch on.
    void updateSound_data()
    {
        QTest::addColumn<bool>("update");
        QTest::newRow("off") << false;
        QTest::newRow("on") << true;
    }
    void updateSound()
    {
        QFETCH(bool, update);
        const QString path = CopyBook("import-sounds.xls");
        PutSound("us/hello.mp3");
        Run()->RunWorkbookImport(path);
        PutSound("us/hello.mp3", "damaged.mp3");
        FView = TRecordingLessonImportView();
        FView.UpdateSound = update;
        Run()->RunWorkbookImport(path);
        TLessonStore store(GetLessonSoundDbPath("-1", "us"));
        store.Connect();
        QCOMPARE(store.GetSoundSize(1), QFileInfo(Audio(update ? "damaged.mp3" : "hello.mp3")).size());
        QCOMPARE(FView.Logs, update ? QStringList{"Cập nhật âm thanh (US): hello"} : QStringList());
    }

    void importLog()
    {
        QVERIFY(SaveImportLog({"Bỏ qua dòng 2 vì title không có.", "Đã xóa từ: A: b"}));
        QCOMPARE(ReadFileBytes(ImportLogPath()),
                 QByteArray("\xEF\xBB\xBF") + QString("Bỏ qua dòng 2 vì title không có.\r\nĐã xóa từ: A: b\r\n").toUtf8());
        QCOMPARE(ImportLogPath(), GetExeFolder() + "log.txt");
    }

    // Re-importing: every word whose stored repeat count differs is updated once (and
    // the lesson stamped), then every row is unchanged; no word is added twice.
    void reimport()
    {
        TLessonFixture lesson(GetLessonDbPathFor("-1"));
        TWorkbookImport import(FView, *FMain);
        QVERIFY(PrepareSheetImport(import, lesson));
        TWorkbook book(import.ImportPath);
        const auto once = [&] {
            FMain->ExecuteBound("UPDATE lessons SET lastfixed_date = NULL", {});
            import.StartRun();
            import.ImportSheet(book, "Plain$", 1, 1);
        };
        once();
        const QStringList words = Words(lesson.Path());
        QCOMPARE(words.size(), 4);
        QCOMPARE(LastFixed(-1), TodayStr());

        once();
        QCOMPARE(FView.NewWords, QStringList());
        QCOMPARE(FView.ExistedWords, (QStringList{"Plain: cat", "Plain: dog (cập nhật)", "Plain: Cat (cập nhật)",
                                                  "Plain: big cat (cập nhật)", "Plain: cat"}));
        QCOMPARE(LastFixed(-1), TodayStr());

        once();
        QCOMPARE(FView.ExistedWords,
                 (QStringList{"Plain: cat", "Plain: dog", "Plain: Cat", "Plain: big cat", "Plain: cat"}));
        QCOMPARE(LastFixed(-1), QString());
        QCOMPARE(Words(lesson.Path()).size(), 4);
        QCOMPARE(FView.NewWordsLabel, QStringLiteral("Từ mới: 0"));
        QCOMPARE(FView.ExistedWordsLabel, QStringLiteral("Từ đã có: 5"));
    }
};

QTEST_GUILESS_MAIN(TestWorkbookImport)
#include "tst_workbookimport.moc"
