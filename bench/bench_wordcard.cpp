// The word card from the loop's decision to the card laid out and shown: the next
// word taken from today's list of a 400-word day, its plan, the labels measured and
// placed, the window shown; then the same with the first paint; the schedule's own
// share (in the learning step it commits the view to the lesson file) and the
// reviewing step, which commits nothing. Once on a lesson of 400 words and once on
// one of 50,000. The settings write-back is in force, as in the program. Runs on
// the offscreen platform unless QT_QPA_PLATFORM names another (on X the card is
// drawn and mapped by the server: QT_QPA_PLATFORM=xcb with a display); the
// platform is printed. Prints the median wall-clock and CPU time of each.
// Targets: the card shown under 5 ms; where the step commits a lesson row (the
// learning step), 2 ms of CPU plus that commit's syncs.

#include "BenchSupport.h"
#include "support/FakeScheduler.h"
#include "support/RecordingPorts.h"
#include "support/ScriptedMessageBoxes.h"

#include "learning/MainWindowState.h"
#include "learning/WordSchedule.h"
#include "storage/Folders.h"
#include "storage/Settings.h"
#include "storage/SettingsWriteBack.h"
#include "ui/card/WordCardWindow.h"

#include <QApplication>
#include <QGuiApplication>
#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>

namespace {

constexpr int kWordsPerDay = 400;
constexpr int kRuns = 91; // each run takes one word of today's list

void Print(const char *what, const BenchSupport::TTimes &t, bool commits)
{
    const bool met = commits ? t.CpuMs < 2.0 : t.WallMs < 5.0;
    std::printf("%-58s %9.3f %9.3f  %s%s\n", what, t.WallMs, t.CpuMs,
                commits ? "commits: CPU < 2 ms + one commit" : "no commit: wall < 5 ms", met ? "" : "  (missed)");
}

// The measures on a lesson of words words, in the lesson file of the given number.
bool MeasureLesson(int words, const QString &lessonNumber)
{
    WriteSetting(SettingKey::Lesson, lessonNumber);
    WriteSetting(SettingKey::WordPerDay, QString::number(kWordsPerDay));
    SetStep(QStringLiteral("1"));
    const QString lessonPath = GetCurrentLessonDbPath();
    QDir().mkpath(QFileInfo(lessonPath).absolutePath());

    TRecordingPorts ports;
    TMainWindowState state;
    state.LessonDatabase = std::make_unique<TLessonStore>();
    if (!BenchSupport::OpenTemplateCopy(lessonPath, *state.LessonDatabase))
        return false;
    BenchSupport::AddWords(*state.LessonDatabase, words, [](int i) {
        BenchSupport::TBenchWord word;
        word.title = QStringLiteral("patience %1").arg(i + 1);
        word.meaning = QStringLiteral("sự kiên nhẫn; lòng kiên trì, nhẫn nại %1").arg(i + 1);
        word.phonetic = QStringLiteral("ˈpeɪʃ(ə)ns");
        word.createdDate = QStringLiteral("2025-01-01");
        return word;
    });
    state.SoundDatabase = std::make_unique<TLessonStore>(GetCurrentSoundDbPath());
    state.Schedule = std::make_unique<TWordSchedule>(state.Session, *state.LessonDatabase, *state.SoundDatabase,
                                                     ports.Notices, ports.ModeLabel);
    state.Schedule->BuildTodaySchedule(sbStartOfDay);

    TWordCardWindow form(state, ports.Ports, nullptr);
    const auto putAway = [&] {
        form.Logic()->FormClose();
        form.hide();
        ports.Log.Clear();
    };

    form.ShowNextWord(); // warm-up: fonts and the window made once
    putAway();
    const auto show = [&] {
        form.ShowNextWord();
        if (!form.isVisible())
            std::fprintf(stderr, "the card did not show\n");
    };
    std::printf("\nlesson of %d words, a day of %d\n", words, kWordsPerDay);
    std::printf("%-58s %9s %9s  %s\n", "median of each", "wall ms", "CPU ms", "target");
    Print("learning step: next word to the card shown", BenchSupport::MedianTimes(show, kRuns, putAway), true);
    Print("learning step: the same, with the first paint", BenchSupport::MedianTimes([&] {
              show();
              form.repaint();
          }, kRuns, putAway), true);
    Print("learning step: the schedule's next word alone", BenchSupport::MedianTimes([&] {
              TWordRecord next;
              state.Schedule->NextWord(next);
          }, kRuns), true);

    SetStep(QStringLiteral("2"));
    Print("reviewing step: next word to the card shown", BenchSupport::MedianTimes(show, kRuns, putAway), false);
    TWordRecord word;
    state.LessonDatabase->ReadNode(1, word);
    Print("full view of a word, laid out", BenchSupport::MedianTimes([&] { form.ShowWordFull(word); }, kRuns),
          false);
    putAway();
    return true;
}

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QTemporaryDir root;
    qputenv(RootEnvironmentVariable, root.path().toUtf8());
    TScriptedMessageBoxes boxes;
    TScopedMessageBoxes boxesScope(boxes);
    TFakeScheduler scheduler;
    scheduler.Clock().Set(QDate(2026, 12, 12), QTime(9, 0));
    const TScopedFakeScheduler installed = scheduler.Install();
    TSettingsWriteBack settingsWriteBack; // as in the program (virtual time: it never fires here)

    LoadDataFolder();
    QDir().mkpath(DataFolder());
    WriteSetting(SettingKey::ShowPhonetic, QStringLiteral("-1"));
    WriteSetting(SettingKey::ShowMeaningAfter, QStringLiteral("0"));
    std::printf("platform: %s%s\n", qPrintable(QGuiApplication::platformName()),
                QGuiApplication::platformName() == u"offscreen" ? " (drawn in memory, no display server)" : "");
    if (!MeasureLesson(kWordsPerDay, QStringLiteral("-5")) || !MeasureLesson(50000, QStringLiteral("-6")))
        return 1;
    return 0;
}
