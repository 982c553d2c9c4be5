// The main window's start-up logic and the learning loop's tick, over stand-in
// windows (no widget is built or drawn: the time to the program's real first
// window is bench_first_window.sh's): start-up with a 50,000-word sample lesson
// (where the program looks for it) and a year of schedule rows, a tick that
// presents nothing, and the memory taken by 200 more presented words. The
// settings write-back is in force and the recorder is looked for among the
// running processes, as in the program. Each tick runs in its own pass of an
// event loop, as the loop's timer runs it (the settings file is checked once per
// pass); for comparison, the same ticks called back to back outside an event
// loop, where every settings read checks the file. The recorder's look-up
// answers from one scan of /proc for a second: ticks back to back share it, a
// tick a second after the last scans again (timed apart).

#include "BenchSupport.h"
#include "support/FakeScheduler.h"
#include "support/ProgramHarness.h"
#include "support/ScriptedMessageBoxes.h"

#include "platform/Processes.h"
#include "base/DateHelpers.h"
#include "storage/Files.h"
#include "storage/Folders.h"
#include "storage/Settings.h"
#include "screens/panel/ProcessRecorderProbe.h"

#include <QCoreApplication>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTimer>

#include <vector>

namespace {

constexpr int kWords = 50000;
constexpr int kDays = 365;
constexpr int kPerDay = 30;
const QDate kToday(2026, 12, 12);

void BuildLesson(TLessonStore &db)
{
    QRandomGenerator random(42);
    BenchSupport::AddWords(db, kWords, [&](int i) {
        const int day = i / kPerDay;
        const bool scheduled = day < kDays;
        const QString dayText = DayText(kToday.addDays(-kDays + day));
        const bool learned = scheduled && random.bounded(5) != 0;
        BenchSupport::TBenchWord word;
        word.title = QStringLiteral("word %1").arg(i + 1);
        word.meaning = QStringLiteral("nghĩa của từ %1").arg(i + 1);
        word.phonetic = QStringLiteral("/fəˈnetɪk/");
        word.view = scheduled ? 2 : 0;
        if (learned)
            word.learnedOn = dayText + QStringLiteral(" 09:30:00");
        word.learnedPoint = learned ? 3 : 0;
        word.createdDate = QStringLiteral("2025-01-01");
        if (scheduled)
            word.scheduledOn = dayText;
        return word;
    });
}

// Resident memory of this process in kilobytes.
qint64 ResidentKb()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : status.readAll().split('\n'))
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').value(0).toLongLong();
    return -1;
}

// The median time of one loop tick in microseconds, each tick run from a timer
// in its own pass of an event loop.
double MedianTickInEventLoopUs(TProgram &program, int ticks)
{
    std::vector<qint64> times;
    times.reserve(size_t(ticks));
    QEventLoop loop;
    QTimer timer;
    timer.setInterval(0);
    QObject::connect(&timer, &QTimer::timeout, &loop, [&] {
        QElapsedTimer elapsed;
        elapsed.start();
        program.Loop.TimerVorlaTimer();
        times.push_back(elapsed.nsecsElapsed());
        if (qsizetype(times.size()) == ticks)
            loop.quit();
    });
    timer.start();
    loop.exec();
    const auto middle = times.begin() + ticks / 2;
    std::nth_element(times.begin(), middle, times.end());
    return double(*middle) / 1e3;
}

void Print(const char *what, double value, const char *unit)
{
    std::printf("%-62s %10.4f %s\n", what, value, unit);
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QTemporaryDir root;
    qputenv(RootEnvironmentVariable, root.path().toUtf8());
    TScriptedMessageBoxes boxes;
    TScopedMessageBoxes boxesScope(boxes);
    TFakeScheduler scheduler;
    scheduler.Clock().Set(kToday, QTime(9, 0));
    const TScopedFakeScheduler installed = scheduler.Install();

    // A machine that ran the program before, with a large sample lesson.
    if (!SeedProgramFolder(QStringLiteral(VORLA_BUILD_DIR "/app"), GetExeFolder()))
        return 1;
    LoadDataFolder();
    QDir().mkpath(DataFolder());
    WriteSetting(SettingKey::RunReview, QStringLiteral("0"));
    WriteSetting(SettingKey::RandomTest, QStringLiteral("0"));
    ShellCopyFile(GetMainDbTemplatePath(), GetMainDbPath());
    // The sample lesson where the program opens it (the setting Lesson is "trial").
    const QString lessonPath = GetCurrentLessonDbPath();
    QFile::remove(lessonPath);
    {
        TLessonStore lesson;
        if (!BenchSupport::OpenTemplateCopy(lessonPath, lesson))
            return 1;
        BuildLesson(lesson);
    }

    // Start-up: from the main window's creation to the panel shown.
    QString wordsOpened;
    Print("start-up over stand-in windows, 50,000 words, a year of schedule rows", BenchSupport::MedianMs([&] {
              TProgram program(&ProcessRecorderProbe());
              program.Life.FormCreate();
              program.Life.FormShow();
              wordsOpened = program.State.LessonDatabase->QueryValue(QStringLiteral("SELECT COUNT(*) FROM nodes"));
              program.Life.FormClose();
          }, 21), "ms");
    if (wordsOpened != QString::number(kWords)) {
        std::fprintf(stderr, "the start-up opened a lesson of %s words, not the benchmark's\n", qPrintable(wordsOpened));
        return 1;
    }

    TProgram program(&ProcessRecorderProbe());
    program.Life.FormCreate();
    program.Life.FormShow();
    scheduler.AdvanceBy(5'000); // started, a card is up

    constexpr int kTicks = 2000;
    const auto perTickOutsideLoop = [&] {
        return BenchSupport::MedianMs([&] {
                   for (int i = 0; i < kTicks; ++i)
                       program.Loop.TimerVorlaTimer();
               }, 15) * 1000.0 / kTicks;
    };
    SetPaused();
    Print("loop tick held by a gate (Paused), median", MedianTickInEventLoopUs(program, kTicks * 5), "us");
    Print("  the same outside an event loop, mean of 2000", perTickOutsideLoop(), "us");
    ClearPaused();
    SetStep(QStringLiteral("2"));
    program.Card.FadeIn(); // a card is up: the reviewing tick waits for it
    Print("loop tick waiting for the card (reviewing step), median", MedianTickInEventLoopUs(program, kTicks * 5),
          "us");
    Print("  the same outside an event loop, mean of 2000", perTickOutsideLoop(), "us");
    // As the loop's timer runs it, a second after the last scan: it scans /proc.
    Print("  the same a second apart (scans /proc for the recorder), median", BenchSupport::MedianMs([&] {
              ForgetRecorderScan();
              program.Loop.TimerVorlaTimer();
          }, 201) * 1000.0, "us");
    Print("recorder look-up alone, one /proc scan, median", BenchSupport::MedianMs([] {
              ForgetRecorderScan();
              IsRecorderRunning();
          }, 201) * 1000.0, "us");
    int processes = 0;
    for (const QString &entry : QDir(QStringLiteral("/proc")).entryList(QDir::Dirs))
        processes += entry.toLongLong() > 0 ? 1 : 0;
    Print("  processes it looked through", double(processes), "");
    program.Card.Close();
    SetStep(QStringLiteral("1"));

    // Memory over 200 more presented words (learning step, repeating the day).
    WriteSetting(SettingKey::Repeat, QStringLiteral("-1"));
    const auto presentWords = [&](int count) {
        const qsizetype target = program.Card.Shown().size() + count;
        scheduler.RunUntil([&] { return program.Card.Shown().size() >= target; }, qint64(count) * 60'000);
    };
    presentWords(50);
    const qint64 before = ResidentKb();
    const qsizetype shownBefore = program.Card.Shown().size();
    presentWords(200);
    const qint64 after = ResidentKb();
    Print("words presented while measuring", double(program.Card.Shown().size() - shownBefore), "");
    Print("resident memory growth over 200 presented words", double(after - before), "KB");
    program.Life.FormClose();
    return 0;
}
