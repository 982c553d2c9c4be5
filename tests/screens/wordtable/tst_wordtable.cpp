#include "base/Clock.h"
#include "base/MessageBoxes.h"
#include "base/Timer.h"
#include "base/Wait.h"
#include "learning/MainWindowState.h"
#include "screens/panel/LearningLoop.h"
#include "screens/wordlists/WordLists.h"
#include "screens/wordtable/WordTable.h"
#include "storage/Folders.h"
#include "storage/SqlColumns.h"
#include "storage/Settings.h"
#include "support/FakeClock.h"
#include "support/FakeSteadyClock.h"
#include "support/FaultVfs.h"
#include "support/LessonFixture.h"
#include "support/LogCapture.h"
#include "support/ManualTimers.h"
#include "support/RecordingPorts.h"
#include "support/RecordingWaiter.h"
#include "support/RecordingWordListWindows.h"
#include "support/RecordingWordTableView.h"
#include "support/ScriptedMessageBoxes.h"
#include "support/TodayLesson.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTest>

#include <sqlite3.h>

#include <memory>

namespace {

const QDateTime kNow(QDate(2024, 3, 15), QTime(20, 30));
const QString kToday = QStringLiteral("2024-03-15");

QVariantMap Word(const QString &title, const QString &meaning = QString(), const QString &pos = QString(),
                 const QVariant &learned = QVariant(), const QString &phonetic = QString())
{
    return {{QStringLiteral("title"), title},
            {QStringLiteral("meaning"), meaning},
            {QStringLiteral("pos"), pos},
            {QStringLiteral("phonetic"), phonetic},
            {QStringLiteral("learned_on"), learned}};
}

QList<QVariantMap> NumberedWords(int count)
{
    QList<QVariantMap> words;
    for (int i = 1; i <= count; ++i)
        words.append(Word(QStringLiteral("w%1").arg(i), QStringLiteral("nghĩa %1").arg(i)));
    return words;
}

// A lesson "-5" with its schedule, the loop and the lists over recording ports,
// and the table with a recording window.
struct TTableWorld
{
    TFakeClock Clock{kNow};
    TScopedClock ClockScope{Clock};
    TFakeSteadyClock Steady;
    TScopedSteadyClock SteadyScope{Steady};
    TRecordingWaiter Waiter;
    TScopedWaiter WaiterScope{Waiter};
    TManualTimers Timers;
    TScopedTimerFactory TimerScope{Timers};
    TScriptedMessageBoxes Boxes;
    TScopedMessageBoxes BoxScope{Boxes};
    TRecordingPorts Ports;
    TMainWindowState State;
    TTodayLesson Lesson;
    TRecordingWordListWindows Windows;
    TRecordingWordEditor Editor;
    TRecordingWordTableView View;
    std::unique_ptr<TLearningLoop> Loop;
    std::unique_ptr<TWordLists> Lists;
    std::unique_ptr<TWordTable> Table;

    explicit TTableWorld(const QList<QVariantMap> &words) : Lesson(State, words, Ports.Notices, Ports.ModeLabel)
    {
        State.Session.CurrentLesson.id = -5;
        State.Session.CurrentLesson.lesson_name = QStringLiteral("Bài của tôi");
        Loop = std::make_unique<TLearningLoop>(State, Ports.Ports);
        Lists = std::make_unique<TWordLists>(State, Ports.Ports, *Loop, Windows);
        Table = std::make_unique<TWordTable>(TWordTableLinks{State, Ports.Ports, *Loop, *Lists, Editor, {}, {}});
        Table->SetView(&View);
        View.OnClose = [this] { Table->WindowClosed(); };
    }
    ~TTableWorld() { Table.reset(); }

    void ShowIds(const QList<qint32> &ids, int kind = wlNotLearned)
    {
        State.Session.CurrentListIds.clear();
        for (const qint32 id : ids)
            State.Session.CurrentListIds.append(QString::number(id));
        Table->Show(kind);
    }
    void ShowWholeLesson() { ShowIds(Lesson.Ids, wlWholeLesson); }
    QList<qint32> Rows() const { return Table->Model().Ids(); }

    QString Value(const QString &sql, const QVariantList &values = {})
    {
        return State.LessonDatabase->QueryValue(sql, values);
    }
    // Everything of the lesson that an action may change.
    QString Dump()
    {
        return Value(QStringLiteral("SELECT group_concat(id||'|'||title||'|'||ifnull(learned_on,'')||'|'"
                                    "||ifnull(loved_on,''), ';') FROM (SELECT * FROM nodes ORDER BY id)"))
               + u'#'
               + Value(QStringLiteral(
                   "SELECT group_concat(wid||'|'||date||'|'||ifnull(EV,'')||ifnull(VE,'')||ifnull(E,'')"
                   "||ifnull(V,'')||ifnull(S,''), ';') FROM (SELECT * FROM wods ORDER BY rowid)"));
    }
    QStringList Errors() const
    {
        QStringList texts;
        for (const auto &notice : Ports.Notices.Shown)
            if (notice.Kind == TNoticeKind::Error)
                texts << notice.Text;
        return texts;
    }
};

QList<qint32> Ids(std::initializer_list<qint32> ids)
{
    return QList<qint32>(ids);
}

} // namespace

class TestWordTable : public QObject
{
    Q_OBJECT

private slots:
    // Every connection goes through the fault layer (it passes everything until armed).
    void initTestCase() { QCOMPARE(FaultVfs::MakeDefaultUnderCodec(), SQLITE_OK); }
    void cleanup() { FaultVfs::Disarm(); }

    // The search is a plain text: wildcards, quotes and column names are only
    // characters; the filter narrows by the learned stamp; the lesson is read only.
    void searchAndFilter_data()
    {
        QTest::addColumn<QString>("search");
        QTest::addColumn<QString>("filter");
        QTest::addColumn<QList<qint32>>("ids");
        QTest::addColumn<QString>("status");

        const auto found = [](int count, const char *text) {
            return QStringLiteral("%1 từ (có chứa \"%2\") được tìm trong 0 ms")
                .arg(QString::number(count), QString::fromUtf8(text));
        };
        QTest::newRow("everything") << "" << "Tất cả" << Ids({1, 2, 3, 4, 5, 6, 7, 8}) << "8 từ";
        QTest::newRow("blanks only") << "   " << "Tất cả" << Ids({1, 2, 3, 4, 5, 6, 7, 8}) << "8 từ";
        QTest::newRow("percent") << "%" << "Tất cả" << Ids({1}) << found(1, "%");
        QTest::newRow("underscore") << "_" << "Tất cả" << Ids({3}) << found(1, "_");
        QTest::newRow("double quote") << "\"" << "Tất cả" << Ids({5}) << found(1, "\"");
        QTest::newRow("backslash") << "\\" << "Tất cả" << Ids({}) << found(0, "\\");
        QTest::newRow("a column's name") << "title" << "Tất cả" << Ids({6, 7}) << found(2, "title");
        QTest::newRow("any letter case") << "SNAKE" << "Tất cả" << Ids({3, 4}) << found(2, "SNAKE");
        QTest::newRow("n, not learned") << "n" << "Chưa nhớ" << Ids({2, 3, 4, 7}) << found(4, "n");
        QTest::newRow("n, learned") << "n" << "Đã nhớ" << Ids({6, 8}) << found(2, "n");
        QTest::newRow("learned only") << "" << "Đã nhớ" << Ids({6, 8}) << "2 từ";
        QTest::newRow("phonetic") << "seɪ" << "Tất cả" << Ids({5}) << found(1, "seɪ");
        QTest::newRow("sql text") << "') OR 1=1 --" << "Tất cả" << Ids({}) << found(0, "') OR 1=1 --");
        // Placeholders in the text are only characters of it.
        QTest::newRow("%1") << "%1" << "Tất cả" << Ids({}) << QStringLiteral("0 từ (có chứa \"%1\") được tìm trong 0 ms");
        QTest::newRow("%3 and %2") << "%3 %2" << "Tất cả" << Ids({})
                                   << QStringLiteral("0 từ (có chứa \"%3 %2\") được tìm trong 0 ms");
        QTest::newRow("0% and %1") << "0% off%1" << "Tất cả" << Ids({})
                                   << QStringLiteral("0 từ (có chứa \"0% off%1\") được tìm trong 0 ms");
    }
    void searchAndFilter()
    {
        QFETCH(QString, search);
        QFETCH(QString, filter);
        QFETCH(QList<qint32>, ids);
        QFETCH(QString, status);
        const QString learned = QStringLiteral("2024-01-02 10:00:00");
        TTableWorld world({Word(QStringLiteral("50% off"), QStringLiteral("giảm giá"), QStringLiteral("phr")),
                           Word(QStringLiteral("5000"), QStringLiteral("năm nghìn"), QStringLiteral("num")),
                           Word(QStringLiteral("snake_case"), QStringLiteral("kiểu rắn"), QStringLiteral("x")),
                           Word(QStringLiteral("snakeXcase"), QStringLiteral("kiểu khác"), QStringLiteral("x")),
                           Word(QStringLiteral("say \"hi\""), QStringLiteral("chào"), QStringLiteral("v"), QVariant(),
                                QStringLiteral("/seɪ/")),
                           Word(QStringLiteral("title"), QStringLiteral("tiêu đề"), QStringLiteral("n"), learned),
                           Word(QStringLiteral("name"), QStringLiteral("tên"), QStringLiteral("title")),
                           Word(QStringLiteral("Noun"), QStringLiteral("danh từ"), QStringLiteral("n"), learned)});
        world.ShowWholeLesson();
        const QString before = world.Dump();
        world.Steady.AdvanceMs(1000); // the search's own time is what shows
        world.Table->ApplyFilter(search, filter);
        QCOMPARE(world.Rows(), ids);
        QCOMPARE(world.View.Status(), status);
        QVERIFY(world.Errors().isEmpty());
        QCOMPARE(world.Dump(), before);
    }

    // The title names the list and the lesson; the sample lesson, which has no
    // name of its own, is "100 từ căn bản".
    void titleNamesTheLesson_data()
    {
        QTest::addColumn<QString>("lessonName");
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("title");
        QTest::newRow("sample lesson") << "" << int(wlWholeLesson) << "Từ có trong bài học (100 từ căn bản)";
        QTest::newRow("sample lesson, pasted text")
            << "" << int(wlPastedText) << "Vorla sẽ phản xạ từ bạn copy & paste vào... (100 từ căn bản)";
        QTest::newRow("a named lesson") << "Bài của tôi" << int(wlLoved) << "Từ bạn thích (Bài của tôi)";
    }
    void titleNamesTheLesson()
    {
        QFETCH(QString, lessonName);
        QFETCH(int, kind);
        QFETCH(QString, title);
        TTableWorld world(NumberedWords(3));
        world.State.Session.CurrentLesson.lesson_name = lessonName;
        world.ShowIds(world.Lesson.Ids, kind);
        QCOMPARE(world.View.Title, title);
    }

    // Another lesson made current while the table is open: its reload names it.
    void titleFollowsALessonSwitch()
    {
        TTableWorld world(NumberedWords(3));
        world.ShowWholeLesson();
        QCOMPARE(world.View.Title, QStringLiteral("Từ có trong bài học (Bài của tôi)"));
        world.State.Session.CurrentLesson.lesson_name.clear(); // the sample lesson now
        world.Table->Reload();
        QCOMPARE(world.View.Title, QStringLiteral("Từ có trong bài học (100 từ căn bản)"));
        world.Table->Close();
        world.State.Session.CurrentLesson.lesson_name = QStringLiteral("Bài khác");
        world.Table->Reload(); // closed: nothing shows
        QCOMPARE(world.View.Title, QStringLiteral("Từ có trong bài học (100 từ căn bản)"));
    }

    // Every showing starts with an empty search and "Tất cả", whatever the last one had.
    void showingResetsTheFilter()
    {
        TTableWorld world(NumberedWords(5));
        world.ShowWholeLesson();
        world.Table->ApplyFilter(QStringLiteral("w1"), QStringLiteral("Đã nhớ"));
        QCOMPARE(world.Rows(), Ids({}));
        world.Table->Close();
        world.ShowWholeLesson();
        QCOMPARE(world.View.FilterResets, 2);
        QCOMPARE(world.Rows(), Ids({1, 2, 3, 4, 5}));
        QCOMPARE(world.View.Status(), QStringLiteral("5 từ"));
        QCOMPARE(world.View.Title, QStringLiteral("Từ có trong bài học (Bài của tôi)"));
        QVERIFY(world.View.AddWordShown);
        QVERIFY(!world.View.LearnMoreShown);
        QCOMPARE(world.Editor.Closes, 2);
    }

    // Only rows that left the cache are read again.
    void cacheRereadsOnlyEvictedRows()
    {
        TTableWorld world(NumberedWords(300));
        world.ShowWholeLesson();
        TWordTableModel &model = world.Table->Model();
        const auto readRows = [&model](int from, int to) {
            for (int row = from; row <= to; ++row)
                (void)model.data(model.index(row, wtcTitle), Qt::DisplayRole);
        };
        readRows(0, 299);
        QCOMPARE(model.RowsRead(), 300);
        QCOMPARE(model.CachedRows(), 256);
        readRows(44, 299); // the most recent 256
        QCOMPARE(model.RowsRead(), 300);
        readRows(0, 9); // evicted: read again
        QCOMPARE(model.RowsRead(), 310);
        QCOMPARE(model.data(model.index(0, wtcTitle), Qt::DisplayRole).toString(), QStringLiteral("w1"));
        QCOMPARE(model.data(model.index(299, wtcMeaning), Qt::DisplayRole).toString(), QStringLiteral("nghĩa 300"));
    }

    void columnWidths_data()
    {
        QTest::addColumn<QString>("setting");
        QTest::addColumn<QList<int>>("widths");
        QTest::newRow("default") << "42, 34, 140, 40, 90, 320, 50" << QList<int>{50, 34, 140, 40, 90, 320, 50};
        QTest::newRow("two items") << "10, 20" << QList<int>{50, 20, 50, 50, 50, 50, 50};
        QTest::newRow("empty") << "" << QList<int>{50, 50, 50, 50, 50, 50, 50};
        QTest::newRow("not numbers") << "a,b, c ,1.5" << QList<int>{50, 50, 50, 50, 50, 50, 50};
        QTest::newRow("out of range") << "1, -5, 0, 99999, 40" << QList<int>{50, 50, 50, 2000, 40, 50, 50};
        QTest::newRow("more items") << "1,2,3,4,5,6,7,8,9" << QList<int>{50, 2, 3, 4, 5, 6, 7};
    }
    void columnWidths()
    {
        QFETCH(QString, setting);
        QFETCH(QList<int>, widths);
        QCOMPARE(TWordTable::ReadColumnWidths(setting), widths);
    }

    // The widths go to the setting in one write, joined without blanks.
    void columnsResizedWritesTheSetting()
    {
        TTableWorld world(NumberedWords(2));
        world.Table->ColumnsResized({50, 34, 141, 40, 90, 320, 50});
        QCOMPARE(GetColumnWidth(), QStringLiteral("50,34,141,40,90,320,50"));
        world.ShowWholeLesson();
        QCOMPARE(world.View.Widths, (QList<int>{50, 34, 141, 40, 90, 320, 50}));
    }

    // Delete on one of fifty rows: the word goes from every table and both sound
    // stores, the status counts the rows before the deletion.
    void deleteOneOfFifty()
    {
        TTableWorld world(NumberedWords(50));
        QStringList stores;
        for (const char *accent : {"us", "uk"}) {
            const QString path = GetLessonSoundDbPath(QStringLiteral("-5"), QString::fromLatin1(accent));
            QVERIFY(QDir().mkpath(QFileInfo(path).absolutePath()));
            QVERIFY(QFile::copy(QStringLiteral(VORLA_BUILD_DIR "/app/dat/mp3.snd"), path));
            QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner);
            TLessonStore store(path);
            store.Connect();
            QVERIFY(store.Connected());
            QVERIFY(store.AddSound(7, QStringLiteral(VORLA_BUILD_DIR "/app/dat/mp3.snd")) > 0);
            QVERIFY(store.HasSound(7));
            stores << path;
        }
        world.State.LessonDatabase->ExecuteBound(QStringLiteral("INSERT INTO sync (field, value, nid) VALUES ('learned_on', 'x', 7)"), {});
        world.ShowWholeLesson();
        QCOMPARE(world.Rows().size(), 50);
        world.Table->KeyReleased(Qt::Key_Delete, {6});
        QCOMPARE(world.View.Status(), QStringLiteral("Đã xóa từ: \"w7\" (Tổng số từ: 50)"));
        QCOMPARE(world.Rows().size(), 49);
        QVERIFY(!world.Rows().contains(7));
        QVERIFY(!world.State.Session.CurrentListIds.contains(QStringLiteral("7")));
        for (const char *table : {"SELECT COUNT(*) FROM nodes WHERE id = 7", "SELECT COUNT(*) FROM sync WHERE nid = 7",
                                  "SELECT COUNT(*) FROM wods WHERE wid = 7"})
            QCOMPARE(world.Value(QString::fromLatin1(table)), QStringLiteral("0"));
        QCOMPARE(world.Value(QStringLiteral("SELECT COUNT(*) FROM nodes")), QStringLiteral("49"));
        for (const QString &path : std::as_const(stores)) {
            TLessonStore store(path);
            store.Connect();
            QVERIFY(!store.HasSound(7));
        }
        QVERIFY(world.Errors().isEmpty());
    }

    // A reload asked for while three selected rows are deleted waits for the end:
    // exactly those three words go.
    void deleteThreeWhileAReloadIsQueued()
    {
        TTableWorld world(NumberedWords(50));
        world.ShowWholeLesson();
        int reloads = 0;
        world.View.OnStatus = [&](const QString &text) {
            if (text.startsWith(QStringLiteral("Đã xóa")) && reloads++ == 0)
                world.Table->Reload();
        };
        world.Table->KeyReleased(Qt::Key_Delete, {1, 3, 5});
        QCOMPARE(world.Value(QStringLiteral("SELECT group_concat(id) FROM (SELECT id FROM nodes WHERE id <= 8 "
                                            "ORDER BY id)")),
                 QStringLiteral("1,3,5,7,8"));
        QCOMPARE(world.Value(QStringLiteral("SELECT COUNT(*) FROM nodes")), QStringLiteral("47"));
        QCOMPARE(world.Rows().size(), 47);
        QCOMPARE(world.Rows().mid(0, 4), Ids({1, 3, 5, 7}));
        QCOMPARE(world.View.Status(), QStringLiteral("47 từ")); // the held reload ran at the end
    }

    // A deletion that fails keeps the row and says so.
    void failedDeletionKeepsTheRow()
    {
        TTableWorld world(NumberedWords(5));
        world.ShowWholeLesson();
        world.State.LessonDatabase->Execute(QStringLiteral(
            "CREATE TRIGGER keep BEFORE DELETE ON wods BEGIN SELECT RAISE(ABORT, 'read-only lesson'); END;"));
        world.Table->KeyReleased(Qt::Key_Delete, {1});
        QCOMPARE(world.Rows(), Ids({1, 2, 3, 4, 5}));
        QCOMPARE(world.Value(QStringLiteral("SELECT COUNT(*) FROM nodes WHERE id = 2")), QStringLiteral("1"));
        QCOMPARE(world.Errors(), QStringList{QStringLiteral("Không xóa được từ: \"w2\"")});
    }

    // N takes a mark set on an earlier day back, and sets a new one; B the same for
    // the loved mark. The status names the word.
    void learnedAndLovedToggles()
    {
        TTableWorld world({Word(QStringLiteral("apple"), QStringLiteral("táo"), QStringLiteral("n"),
                                QStringLiteral("2024-01-02 10:00:00"))});
        world.ShowWholeLesson();
        TWordTableModel &model = world.Table->Model();
        QCOMPARE(model.data(model.index(0, wtcLearned), Qt::DisplayRole).toString(), QStringLiteral("✔"));
        world.Table->KeyReleased(Qt::Key_N, {0});
        QCOMPARE(world.View.Status(), QStringLiteral("Chưa nhớ: apple"));
        QCOMPARE(world.Value(QStringLiteral("SELECT ifnull(learned_on, 'null') FROM nodes")), QStringLiteral("null"));
        QCOMPARE(model.data(model.index(0, wtcLearned), Qt::DisplayRole).toString(), QString());
        world.Table->KeyReleased(Qt::Key_N, {0});
        QCOMPARE(world.View.Status(), QStringLiteral("Nhớ: apple"));
        QCOMPARE(world.Value(QStringLiteral("SELECT substr(learned_on, 1, 10) FROM nodes")), kToday);
        world.Table->CellClicked(0, wtcLoved);
        QCOMPARE(world.View.Status(), QStringLiteral("Thích: apple"));
        QCOMPARE(model.data(model.index(0, wtcLoved), Qt::DisplayRole).toString(), QStringLiteral("♥"));
        QVERIFY(!world.Value(QStringLiteral("SELECT loved_on FROM nodes")).isEmpty());
        world.Table->KeyReleased(Qt::Key_B, {0});
        QCOMPARE(world.View.Status(), QStringLiteral("Hết thích: apple"));
        QCOMPARE(world.Value(QStringLiteral("SELECT ifnull(loved_on, 'null') FROM nodes")), QStringLiteral("null"));
        QVERIFY(world.Ports.Log.Count(QStringLiteral("Panel.UpdateCounters")) >= 4);
    }

    // With the disk full, N and B save nothing: the status says that the word's mark was
    // not saved, never that it was set or taken back; the row and the file keep their
    // marks, and the failed save is told once.
    void marksNotSavedAreNotToldAsSaved_data()
    {
        QTest::addColumn<int>("key");
        QTest::addColumn<bool>("marked");
        QTest::newRow("N, set") << int(Qt::Key_N) << false;
        QTest::newRow("N, taken back") << int(Qt::Key_N) << true;
        QTest::newRow("B, set") << int(Qt::Key_B) << false;
        QTest::newRow("B, taken back") << int(Qt::Key_B) << true;
    }
    void marksNotSavedAreNotToldAsSaved()
    {
        QFETCH(int, key);
        QFETCH(bool, marked);
        const QVariant stamp = marked ? QVariant(QStringLiteral("2024-01-02 10:00:00")) : QVariant();
        QVariantMap word = Word(QStringLiteral("apple"), QStringLiteral("táo"), QStringLiteral("n"), stamp);
        word.insert(QStringLiteral("loved_on"), stamp);
        TTableWorld world({word});
        world.ShowWholeLesson();
        const int column = key == Qt::Key_N ? wtcLearned : wtcLoved;
        TWordTableModel &model = world.Table->Model();
        const QString shown = model.data(model.index(0, column), Qt::DisplayRole).toString();
        const QString before = world.Dump();
        world.Ports.Notices.Shown.clear();

        FaultVfs::Arm(1, true, SQLITE_FULL);
        world.Table->KeyReleased(key, {0});
        QVERIFY(FaultVfs::Fired());
        world.Table->KeyReleased(key, {0});
        FaultVfs::Disarm();

        QCOMPARE(world.View.Status(), QStringLiteral("Không lưu được: apple"));
        QCOMPARE(model.data(model.index(0, column), Qt::DisplayRole).toString(), shown);
        QCOMPARE(world.Dump(), before);
        QCOMPARE(world.Errors().size(), 1);
        QVERIFY(world.Errors().first().startsWith(QStringLiteral("Không thể lưu kết quả học: ổ đĩa đã đầy")));
        QVERIFY(world.Boxes.Shown.isEmpty());
    }

    // Space plays each selected word to its end, one after another, from a queue
    // that asks whether the sound still plays; hiding the table ends it.
    void playsSelectedWordsInTurn()
    {
        TTableWorld world(NumberedWords(5));
        world.ShowWholeLesson();
        const auto plays = [&world] { return world.Ports.Log.Actions().filter(QStringLiteral("PlayWordSound")); };
        world.Table->KeyReleased(Qt::Key_Space, {0, 2, 4});
        QCOMPARE(plays(), QStringList{QStringLiteral("Sound.PlayWordSound(1,us)")});
        world.Ports.Sound.Playing = true;
        TManualTimer *timer = nullptr;
        for (TManualTimer *made : std::as_const(world.Timers.Made))
            if (made->Runs())
                timer = made;
        QVERIFY(timer);
        QVERIFY(timer->Fire());
        QCOMPARE(plays().size(), 1);
        world.Ports.Sound.Playing = false;
        QVERIFY(timer->Fire());
        QCOMPARE(plays().last(), QStringLiteral("Sound.PlayWordSound(3,us)"));
        world.Table->Close();
        QVERIFY(!timer->Runs());
        QCOMPARE(plays().size(), 2);
    }

    // "Học" puts the listed words into today's schedule (those not yet there, in
    // table order), makes them due in every mode and marks today's other words as
    // shown in the display mode (all five for "A").
    void learnPutsTheListIntoToday_data()
    {
        QTest::addColumn<QString>("display");
        QTest::addColumn<QString>("othersShown");
        QTest::newRow("EV") << "EV" << "EV";
        QTest::newRow("VE") << "VE" << "VE";
        QTest::newRow("E") << "E" << "E";
        QTest::newRow("V") << "V" << "V";
        QTest::newRow("S") << "S" << "S";
        QTest::newRow("A") << "A" << "EV VE E V S";
    }
    void learnPutsTheListIntoToday()
    {
        QFETCH(QString, display);
        QFETCH(QString, othersShown);
        TTableWorld world(NumberedWords(12));
        WriteSetting(QString::fromLatin1(SettingKey::Display), display);
        const QString today = QStringLiteral("SELECT group_concat(wid) FROM (SELECT wid FROM wods WHERE date = ?1 "
                                             "ORDER BY rowid)");
        QCOMPARE(world.Value(today, {kToday}), QStringLiteral("1,2,3,4,5,6,7,8,9,10"));
        const QString flags = QStringLiteral(
            "SELECT group_concat(f, ' ') FROM (SELECT ifnull(EV,'-')||ifnull(VE,'-')||ifnull(E,'-')||ifnull(V,'-')"
            "||ifnull(S,'-') AS f FROM wods WHERE date = ?1 AND wid %1 ORDER BY wid)");
        world.State.LessonDatabase->ExecuteBound(QStringLiteral("UPDATE wods SET VE = 1 WHERE wid IN (8, 9)"), {});
        const QString before = world.Value(flags.arg(QStringLiteral("= 8")), {kToday});
        world.ShowIds({12, 9, 11, 10});
        world.Table->LearnClicked();
        QVERIFY(!world.View.Visible);
        QCOMPARE(world.Value(today, {kToday}), QStringLiteral("1,2,3,4,5,6,7,8,9,10,11,12"));
        QCOMPARE(world.Value(flags.arg(QStringLiteral("IN (9,10,11,12)")), {kToday}),
                 QStringLiteral("----- ----- ----- -----"));
        // Today's other words count as shown in the mode; their other flags stay.
        QString shown = before;
        for (const QString &mode : othersShown.split(u' '))
            shown[ModeFlagColumns().indexOf(mode)] = u'1';
        QCOMPARE(world.Value(flags.arg(QStringLiteral("= 8")), {kToday}), shown);
        QVERIFY(world.State.Session.UserStarted);
        QVERIFY(IsLearningStep());
    }

    // What "Học" refuses or cannot do leaves the lesson as it was, the window open
    // and the button back.
    void learnFailures_data()
    {
        QTest::addColumn<QString>("failure");
        QTest::newRow("junk display") << "display";
        QTest::newRow("write fails half-way") << "write";
        QTest::newRow("empty table") << "empty";
    }
    void learnFailures()
    {
        QFETCH(QString, failure);
        TTableWorld world(NumberedWords(12));
        TLogCapture log;
        if (failure == u"display")
            WriteSetting(QString::fromLatin1(SettingKey::Display), QStringLiteral("EV=1; DROP TABLE nodes; --"));
        if (failure == u"write")
            world.State.LessonDatabase->Execute(QStringLiteral(
                "CREATE TRIGGER full BEFORE INSERT ON wods WHEN NEW.wid = 12 BEGIN SELECT RAISE(ABORT, 'disk full'); "
                "END;"));
        world.ShowIds(failure == u"empty" ? QList<qint32>{} : Ids({11, 9, 12}));
        const QString before = world.Dump();
        world.Table->LearnClicked();
        QCOMPARE(world.Dump(), before);
        QVERIFY(world.View.Visible);
        QCOMPARE(world.View.LearnCaption, QStringLiteral("Học"));
        QVERIFY(world.View.LearnEnabled);
        if (failure == u"empty") {
            QCOMPARE(world.Boxes.Shown.size(), 1);
            QCOMPARE(world.Boxes.Shown.first().Text, QStringLiteral("Không có từ nào để phản xạ!"));
            return;
        }
        QCOMPARE(world.Errors().size(), 1);
        QVERIFY(world.Boxes.Shown.isEmpty());
        if (failure == u"display") {
            QVERIFY(log.Has(QStringLiteral("Display")));
        } else {
            QVERIFY2(world.Errors().first().contains(QStringLiteral("disk full")), qPrintable(world.Errors().first()));
            // Nothing keeps the lesson locked: the main connection writes at once.
            world.State.LessonDatabase->ExecuteBound(QStringLiteral("INSERT INTO wods (wid, date) VALUES (1, '2024-03-16')"),
                                                     {});
        }
    }

    // An engine error while listing shows an empty table and one notice with the
    // engine's text; a row that cannot be read shows empty cells.
    void engineErrorsShowEmptyTable()
    {
        TTableWorld world(NumberedWords(3));
        world.ShowWholeLesson();
        world.State.LessonDatabase->Execute(QStringLiteral("ALTER TABLE nodes RENAME TO gone;"));
        world.Table->ApplyFilter(QStringLiteral("w"), QStringLiteral("Tất cả"));
        QCOMPARE(world.Rows(), Ids({}));
        QCOMPARE(world.Errors().size(), 1);
        QVERIFY2(world.Errors().first().contains(QStringLiteral("nodes")), qPrintable(world.Errors().first()));
    }

    // The double click opens the editor on the row, except on the word's column;
    // a word the editor added joins the list and the table, marked loved.
    void editorRows()
    {
        TTableWorld world(NumberedWords(3));
        world.ShowWholeLesson();
        world.Table->CellDoubleClicked(1, wtcMeaning);
        world.Table->CellDoubleClicked(2, wtcTitle);
        QCOMPARE(world.Editor.Edits.size(), 1);
        QCOMPARE(world.Editor.Edits.first(), (QPair<qint64, int>(2, wtcMeaning)));
        TWordTableModel &model = world.Table->Model();
        (void)model.data(model.index(1, wtcMeaning), Qt::DisplayRole);
        world.State.LessonDatabase->ExecuteBound(QStringLiteral("UPDATE nodes SET meaning = 'mới' WHERE id = 2"), {});
        world.Table->RefreshWord(2);
        QCOMPARE(model.data(model.index(1, wtcMeaning), Qt::DisplayRole).toString(), QStringLiteral("mới"));
        world.State.LessonDatabase->ExecuteBound(QStringLiteral("INSERT INTO nodes (id, title, ord) VALUES (4, 'new', 4)"),
                                                 {});
        world.Table->AppendWord(4);
        QCOMPARE(world.Rows(), Ids({1, 2, 3, 4}));
        QCOMPARE(world.View.FocusedRow, 3);
        QVERIFY(world.State.Session.CurrentListIds.contains(QStringLiteral("4")));
        QCOMPARE(model.data(model.index(3, wtcLoved), Qt::DisplayRole).toString(), QStringLiteral("♥"));
        QCOMPARE(model.data(model.index(3, wtcTitle), Qt::DisplayRole).toString(), QStringLiteral("new"));
    }
};

QTEST_GUILESS_MAIN(TestWordTable)
#include "tst_wordtable.moc"
