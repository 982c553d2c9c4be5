// Times the statistics window's refresh on a large lesson: 50,000 words in an
// encrypted lesson file with a year of schedule rows (30 words a day, four in five
// of them learned) and points on the learned words. Prints the median of many runs
// of the whole refresh (every figure counted and the lesson caption made, the
// learned count compared with the setting and the loved count counted and stored:
// no window, the figures go to a view that keeps them), with the lesson already
// open and with the refresh opening and closing it itself, and then the same
// refresh step by step, parts that add up to the whole. Settings writes go
// through the write-back, as in the program.

#include "BenchSupport.h"
#include "support/FakeClock.h"
#include "support/RecordingDisplayModeObserver.h"

#include "base/Clock.h"
#include "base/DateHelpers.h"
#include "base/Notices.h"
#include "platform/HeapRetention.h"
#include "screens/statistics/Statistics.h"
#include "storage/Settings.h"
#include "storage/SettingsWriteBack.h"

#include <QCoreApplication>
#include <QRandomGenerator>
#include <QTemporaryDir>

#include <cstdio>

namespace {

constexpr int kWords = 50000;
constexpr int kDays = 365;
constexpr int kPerDay = 30;
constexpr int kRuns = 31;
const QDate kToday(2024, 3, 14);

class TKeptFigures final : public TStatisticsView
{
public:
    bool IsWindowVisible() const override { return true; }
    void ShowWindow() override {}
    void CloseWindow() override {}
    void ShowFigures(const TStatisticsFigures &figures) override { Figures = figures; }
    void SetStayOnTop() override {}
    TStatisticsFigures Figures;
};

} // namespace

int main(int argc, char **argv)
{
    KeepFreedHeapForReuse(); // as the program's main() does
    QCoreApplication app(argc, argv);
    QTemporaryDir root;
    BenchSupport::UseDataRoot(root.path());
    TFakeClock clock(QDateTime(kToday, QTime(9, 0)));
    TScopedClock clockScope(clock);
    TSettingsWriteBack writeBack; // as the program has it: writes reach the file a second later
    WriteSetting(QString::fromLatin1(SettingKey::Lesson), QStringLiteral("-5"));

    TMainWindowState state;
    state.LessonDatabase = std::make_unique<TLessonStore>();
    if (!BenchSupport::OpenTemplateCopy(GetCurrentLessonDbPath(), *state.LessonDatabase))
        return 1;
    QRandomGenerator random(42);
    BenchSupport::AddWords(*state.LessonDatabase, kWords, [&](int i) {
        const int day = i / kPerDay;
        const bool scheduled = day < kDays;
        const QString dayText = DayText(kToday.addDays(-kDays + day + 1));
        const bool learned = scheduled && random.bounded(5) != 0;
        BenchSupport::TBenchWord word;
        word.title = QStringLiteral("word%1").arg(i);
        word.meaning = QStringLiteral("nghĩa %1").arg(i);
        word.view = scheduled ? 1 + int(random.bounded(5)) : 0;
        if (learned) {
            word.learnedOn = dayText + QStringLiteral(" 10:00:00");
            word.learnedPoint = 3;
        }
        if (i % 97 == 0)
            word.lovedOn = dayText + QStringLiteral(" 11:00:00");
        word.createdDate = QStringLiteral("2023-01-01");
        if (scheduled)
            word.scheduledOn = dayText;
        return word;
    });
    state.SoundDatabase = std::make_unique<TLessonStore>(GetCurrentSoundDbPath());
    TNullNotices notices;
    TRecordingDisplayModeObserver modes;
    state.Schedule = std::make_unique<TWordSchedule>(state.Session, *state.LessonDatabase, *state.SoundDatabase,
                                                     notices, modes);
    state.Session.CurrentLesson.lesson_name = QStringLiteral("Bench lesson");

    TKeptFigures view;
    TStatistics statistics(state, view, {});
    const auto show = [](const char *what, const BenchSupport::TSpread &spread) {
        std::printf("%-58s median %7.2f ms (%.2f-%.2f) of %d runs\n", what, spread.MedianMs, spread.MinMs,
                    spread.MaxMs, kRuns);
    };
    TLessonStore &lesson = *state.LessonDatabase;
    show("statistics refresh, 50,000 words, a year of schedule rows",
         BenchSupport::SpreadMs([&] { statistics.Refresh(); }, kRuns));
    std::printf("  (%s words, %s learned, %s, %s)\n", qPrintable(view.Figures.TotalAll),
                qPrintable(view.Figures.Learned), qPrintable(view.Figures.Percent), qPrintable(view.Figures.Days));
    show("the same, the refresh opening the lesson and closing it",
         BenchSupport::SpreadMs([&] { statistics.Refresh(); }, kRuns, [&] { lesson.Disconnect(); }));
    if (!lesson.Connected())
        lesson.Connect();

    // The refresh with the lesson open, step by step as it goes.
    const QString learnedKey = QString::fromLatin1(SettingKey::Learned);
    TStatisticsFigures figures;
    const BenchSupport::TSpread read = BenchSupport::SpreadMs(
        [&] { figures = ReadStatisticsFigures(lesson, state.Session.CurrentLesson, false); }, kRuns);
    const BenchSupport::TSpread learned = BenchSupport::SpreadMs(
        [&] {
            if (ReadSetting(learnedKey, QString::fromLatin1(SettingDefault::Learned)) != figures.Learned)
                WriteSetting(learnedKey, figures.Learned);
        },
        kRuns);
    const BenchSupport::TSpread loved = BenchSupport::SpreadMs([&] { state.Schedule->StoreLovedCount(); }, kRuns);
    const BenchSupport::TSpread shown = BenchSupport::SpreadMs(
        [&] {
            view.ShowFigures(figures);
            view.SetStayOnTop();
        },
        kRuns);
    show("  the figures read", read);
    show("  the learned count compared with its setting", learned);
    show("  the loved count counted and stored", loved);
    show("  the figures handed to the view", shown);
    std::printf("  %-56s %7.2f ms\n", "sum of the parts' medians",
                read.MedianMs + learned.MedianMs + loved.MedianMs + shown.MedianMs);
    return 0;
}
