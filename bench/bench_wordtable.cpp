// Times the word table over a 50,000-word encrypted lesson, its window shown on the
// offscreen screen. Prints the median of many runs of:
//   open             the whole lesson's ids listed, the model reset, the first paint
//   search keystroke one more letter in the search box: the list queried again, repainted
//   page scroll      one page down into rows not read yet: their rows read, repainted
//   N toggle         a word marked learned or taken back (one durable commit)
//   learn            "Học" on all 50,000 ids: today's schedule written in one savepoint
// and the growth of the peak memory from before the first opening to after scrolling
// through the whole table.

#include "BenchSupport.h"
#include "support/RecordingPorts.h"
#include "support/RecordingWordListWindows.h"
#include "support/RecordingWordTableView.h"

#include "base/DateHelpers.h"
#include "learning/MainWindowState.h"
#include "learning/WordSchedule.h"
#include "screens/panel/LearningLoop.h"
#include "screens/wordlists/WordLists.h"
#include "screens/wordtable/WordTable.h"
#include "storage/Settings.h"
#include "ui/wordtable/WordTableWindow.h"

#include <QApplication>
#include <QLineEdit>
#include <QRandomGenerator>
#include <QScrollBar>
#include <QTableView>
#include <QTemporaryDir>

#include <sys/resource.h>

#include <cstdio>

namespace {

constexpr int kWords = 50000;
constexpr int kRuns = 21;

long PeakKb()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

QString MadeUpWord(QRandomGenerator &random)
{
    static const char *const syllables[] = {"ka", "lo", "mi", "ter", "son", "ber", "di", "rat", "pen", "ly",
                                            "ing", "on", "ex", "tra", "vel", "mor", "an", "cu", "ste", "ri"};
    QString word;
    const int count = int(random.bounded(1, 4));
    for (int i = 0; i < count; ++i)
        word += QString::fromLatin1(syllables[random.bounded(int(std::size(syllables)))]);
    return word;
}

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QTemporaryDir root;
    BenchSupport::UseDataRoot(root.path());
    WriteSetting(QString::fromLatin1(SettingKey::Lesson), QStringLiteral("-5"));
    {
        TLessonStore db;
        if (!BenchSupport::OpenTemplateCopy(GetCurrentLessonDbPath(), db))
            return 1;
        QRandomGenerator random(11);
        BenchSupport::AddWords(db, kWords, [&](int i) {
            BenchSupport::TBenchWord word;
            word.title = MadeUpWord(random);
            word.meaning = QStringLiteral("nghĩa của từ số %1").arg(i + 1);
            word.phonetic = QStringLiteral("/%1/").arg(MadeUpWord(random));
            if (i % 3 == 0)
                word.learnedOn = QStringLiteral("2024-01-02 10:00:00");
            return word;
        });
    }

    TRecordingPorts ports;
    TMainWindowState state;
    state.LessonDatabase = std::make_unique<TLessonStore>(GetCurrentLessonDbPath());
    state.SoundDatabase = std::make_unique<TLessonStore>(GetCurrentSoundDbPath());
    state.Schedule = std::make_unique<TWordSchedule>(state.Session, *state.LessonDatabase, *state.SoundDatabase,
                                                     ports.Notices, ports.ModeLabel);
    TLearningLoop loop(state, ports.Ports);
    TRecordingWordListWindows windows;
    TWordLists lists(state, ports.Ports, loop, windows);
    TRecordingWordEditor editor;
    TWordTable table(TWordTableLinks{state, ports.Ports, loop, lists, editor, {}, {}});
    TWordTableWindow window(table, ports.Holds);
    window.resize(900, 700);
    QTableView *grid = window.Table();

    const auto paint = [&] { (void)window.grab(); };
    // The main window's list of 50,000 ids is not the table's memory.
    lists.LoadWordList(wlWholeLesson);
    paint();
    const long peakBefore = PeakKb();
    const auto open = [&] {
        lists.LoadWordList(wlWholeLesson);
        table.Show(wlWholeLesson);
        paint();
    };
    const double openMs = BenchSupport::MedianMs(open, kRuns, [&] { table.Close(); });
    std::printf("open 50,000 words (ids, model, first paint): %.2f ms (target 60)\n", openMs);

    static const QString prefixes[] = {QStringLiteral("k"), QStringLiteral("ka"), QStringLiteral("kal"),
                                       QStringLiteral("ka")};
    int keystroke = 0;
    const double searchMs = BenchSupport::MedianMs(
        [&] {
            window.SearchBox()->setText(prefixes[keystroke++ % 4]);
            paint();
        },
        kRuns);
    std::printf("search keystroke: %.2f ms (target 80)\n", searchMs);

    window.SearchBox()->clear();
    grid->verticalScrollBar()->setValue(0);
    paint();
    const double scrollMs = BenchSupport::MedianMs(
        [&] {
            QScrollBar *bar = grid->verticalScrollBar();
            bar->setValue(bar->value() + bar->pageStep());
            paint();
        },
        kRuns * 3);
    std::printf("one page of scroll (rows not read yet): %.2f ms (target 8)\n", scrollMs);

    int toggled = 0;
    const double toggleMs =
        BenchSupport::MedianMs([&] { table.KeyReleased(Qt::Key_N, {toggled++ % 20}); }, kRuns);
    std::printf("one N toggle: %.2f ms (target 20)\n", toggleMs);

    for (int value = 0; value <= grid->verticalScrollBar()->maximum(); value += grid->verticalScrollBar()->pageStep()) {
        grid->verticalScrollBar()->setValue(value);
        paint();
    }
    std::printf("peak memory growth with the table open and scrolled through: %.1f MB (target 10)\n",
                double(PeakKb() - peakBefore) / 1024.0);

    const double learnMs = BenchSupport::MedianMs(
        [&] { table.LearnClicked(); },
        7,
        [&] {
            state.LessonDatabase->Connect();
            state.LessonDatabase->ExecuteBound(QStringLiteral("DELETE FROM wods WHERE date = ?"), {TodayStr()});
            WriteSetting(QString::fromLatin1(SettingKey::Display), QStringLiteral("EV"));
            lists.LoadWordList(wlWholeLesson);
            table.Show(wlWholeLesson);
        });
    std::printf("\"Học\" on 50,000 ids: %.2f ms (target 300)\n", learnMs);
    return 0;
}
