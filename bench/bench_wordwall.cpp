// The word wall reading a 5,000-word lesson on the offscreen 1920x1080 screen:
//   one word placed             the step of the word timer: the word read, put into
//                               today's list when new, its label made, measured, placed
//                               and shown; the first pass (which writes today's list) apart
//                               from a later pass; median and spread over every word
//   a full page repainted       the whole wall painted with a full page of words
//   memory over a whole pass    the growth of the resident memory over a later pass
//                               (pages made and freed as they clear)
//   a restart                   the ids shuffled and a full page of labels freed
// The screen is the tests' 1920x1080 offscreen one unless QT_QPA_PLATFORM says otherwise.
// Targets: under 2 ms per word on later passes, 100 ms per repaint, 5 MB over a pass,
// 5 ms per restart.

#include "BenchSupport.h"
#include "support/FakeScheduler.h"
#include "support/RecordingPorts.h"
#include "support/ScriptedMessageBoxes.h"

#include "learning/MainWindowState.h"
#include "learning/WordSchedule.h"
#include "screens/panel/LearningLoop.h"
#include "screens/panel/SpeedControls.h"
#include "storage/Folders.h"
#include "storage/Settings.h"
#include "ui/wordwall/WordWallWindow.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <unistd.h>

#include <cstdio>
#include <vector>

namespace {

constexpr int kWords = 5000;
constexpr int kRestarts = 51;
constexpr int kRepaints = 31;

void Print(const char *what, double value, const char *unit)
{
    std::printf("%-62s %10.4f %s\n", what, value, unit);
}

// Resident memory in MB (from /proc/self/statm).
double ResidentMb()
{
    QFile statm(QStringLiteral("/proc/self/statm"));
    if (!statm.open(QIODevice::ReadOnly))
        return 0;
    const QList<QByteArray> fields = statm.readAll().split(' ');
    return fields.size() > 1 ? fields.at(1).toDouble() * double(sysconf(_SC_PAGESIZE)) / (1024.0 * 1024.0) : 0;
}

class TNoBar final : public TWallControlBar
{
public:
    bool IsBarVisible() const override { return false; }
    void ShowOverWallWord(const QRect &, const QColor &, bool) override {}
    void HideBar() override {}
    void StopRepeatTimer() override {}
};

class TNoControlsView final : public TPanelControlsView
{
public:
    void ShowSoundOnlyBanner(bool) override {}
    void ShowSpeakerState(bool) override {}
    void ShowRepeatState(bool) override {}
    void ShowRandomState(bool) override {}
    void ShowDelayInDisplayWindow(const QString &, int) override {}
};

struct TStats
{
    double Median = 0;
    double Low = 0;  // 10th percentile
    double High = 0; // 90th percentile
};

TStats Spread(std::vector<double> times)
{
    std::sort(times.begin(), times.end());
    if (times.empty())
        return {};
    const auto at = [&](double q) { return times.at(size_t(q * double(times.size() - 1))); };
    return {at(0.5), at(0.1), at(0.9)};
}

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen:configfile=" VORLA_SOURCE_DIR "/tests/fixtures/screen.json");
    QApplication app(argc, argv);
    QTemporaryDir root;
    qputenv(RootEnvironmentVariable, root.path().toUtf8());
    TScriptedMessageBoxes boxes;
    TScopedMessageBoxes boxesScope(boxes);
    TFakeScheduler scheduler;
    scheduler.Clock().Set(QDate(2026, 12, 12), QTime(9, 0));
    const TScopedFakeScheduler installed = scheduler.Install();

    LoadDataFolder();
    QDir().mkpath(DataFolder());
    WriteSetting(SettingKey::Lesson, QStringLiteral("-5"));
    WriteSetting(SettingKey::FontSize, QStringLiteral("24"));
    const QString lessonPath = GetCurrentLessonDbPath();
    QDir().mkpath(QFileInfo(lessonPath).absolutePath());

    TRecordingPorts ports;
    TMainWindowState state;
    state.LessonDatabase = std::make_unique<TLessonStore>();
    if (!BenchSupport::OpenTemplateCopy(lessonPath, *state.LessonDatabase))
        return 1;
    BenchSupport::AddWords(*state.LessonDatabase, kWords, [](int i) {
        BenchSupport::TBenchWord word;
        word.title = QStringLiteral("patience %1").arg(i + 1);
        word.meaning = QStringLiteral("sự kiên nhẫn %1").arg(i + 1);
        word.createdDate = QStringLiteral("2025-01-01");
        if (i % 4 == 0)
            word.learnedOn = QStringLiteral("2026-12-01 10:00:00");
        if (i % 9 == 0)
            word.lovedOn = QStringLiteral("2026-12-02 10:00:00");
        return word;
    });
    state.SoundDatabase = std::make_unique<TLessonStore>(GetCurrentSoundDbPath());
    state.Schedule = std::make_unique<TWordSchedule>(state.Session, *state.LessonDatabase, *state.SoundDatabase,
                                                     ports.Notices, ports.ModeLabel);
    for (int id = 1; id <= kWords; ++id)
        state.Session.CurrentListIds << QString::number(id);

    TLearningLoop loop(state, ports.Ports);
    TNoControlsView controlsView;
    TPanelControls controls(loop, ports.Ports, controlsView);
    QWidget panel;
    panel.setGeometry(699, 920, 522, 118);
    TNoBar bar;
    TWordWallWindow wall(TWordWallLinksUi{state, ports.Ports, loop, ports.Holds, bar, controls, panel, {}});
    TWordWall &logic = wall.Logic();
    ClearRandomWordList();
    ClearWordlistRepeat();

    // One pass, each word timed; a full page's hold ends at once.
    const auto pass = [&] {
        std::vector<double> times;
        times.reserve(kWords);
        while (!logic.ListShownToEnd()) {
            if (logic.PageHoldTimer().Enabled())
                logic.PageHoldTimer().OnTimer();
            QElapsedTimer timer;
            timer.start();
            logic.PlaceNextWord();
            times.push_back(double(timer.nsecsElapsed()) / 1e6);
            ports.Log.Clear();
            ports.Notices.Shown.clear();
        }
        times.pop_back(); // the end of the pass
        return times;
    };

    logic.Open(6); // places the first word
    const TStats first = Spread(pass());
    Print("first pass: one word placed (median, writes today's list)", first.Median, "ms");
    Print("first pass: one word placed (10th percentile)", first.Low, "ms");
    Print("first pass: one word placed (90th percentile)", first.High, "ms");

    logic.PressF5();
    const double before = ResidentMb();
    const TStats later = Spread(pass());
    const double growth = ResidentMb() - before;
    Print("later pass: one word placed (median)", later.Median, "ms");
    Print("later pass: one word placed (10th percentile)", later.Low, "ms");
    Print("later pass: one word placed (90th percentile)", later.High, "ms");
    Print("later pass: resident memory growth over the whole pass", growth, "MB");

    // A full page on screen.
    logic.PressF5();
    while (!logic.PageHoldTimer().Enabled())
        logic.PlaceNextWord();
    Print("words on a full page", double(logic.PageWords().size()), "");
    // Every label painted into the window's picture, as a repaint of the whole screen does.
    Print("a full page repainted (median)", BenchSupport::MedianMs([&] { (void)wall.grab(); }, kRepaints), "ms");

    SetRandomWordList();
    const auto fillPage = [&] {
        while (!logic.PageHoldTimer().Enabled())
            logic.PlaceNextWord();
    };
    Print("restart: 5,000 ids shuffled and a full page freed (median)",
          BenchSupport::MedianMs([&] { logic.Restart(); }, kRestarts, [&] {
              logic.PressF5();
              fillPage();
          }),
          "ms");
    logic.Close();
    return 0;
}
