// The CPU the program takes in the learning step: the real program (its whole
// assembly, as main() builds it) on the X platform, started on an ordinary day in
// the learning step of the sample lesson, goes through its cards by itself for
// the measured time: the cards fade in and out, and every few cards the loop's
// automatic four-choice test shows its full-screen quiz window (left to time out,
// as when the user works elsewhere), with the score pop-up. Nothing is clicked.
// Measured from the process's own CPU time (user + system, every thread):
//   CPU per card        the whole CPU of the measured time over the cards shown
//                       (target: under 20 ms)
//   exercise windows    the CPU a minute while the quiz window or the
//                       step-completion window is up
//   cards alone         the CPU a minute while neither is up
// Each run is a process of its own (a fresh data folder, a first start of the
// real program to make it, then the measured start); printed per run and as the
// median of the runs with their spread (lowest..highest), with the 1-minute
// load average beside them, and the platform. Needs an X display (run it under
// Xvfb with a window manager, e.g. openbox); QT_QPA_PLATFORM defaults to xcb.
// Usage: bench_learning_step_cpu [seconds measured, 120] [runs, 3]

#include "app/AssembledProgram.h"
#include "base/DateHelpers.h"
#include "storage/Folders.h"
#include "storage/Settings.h"
#include "ui/AfterFirstPaint.h"
#include "ui/QtMessageBoxes.h"
#include "ui/VorlaApplication.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>

#include <sys/resource.h>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

constexpr int WarmUpMs = 15000; // start-up, the start countdown and the first card
constexpr int SampleMs = 250; // a light sampler: the windows it watches stay up for seconds

double CpuMs()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return (usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) * 1e3
           + (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e3;
}

QString LoadAverage()
{
    QFile file(QStringLiteral("/proc/loadavg"));
    if (!file.open(QIODevice::ReadOnly))
        return QStringLiteral("?");
    return QString::fromLatin1(file.readAll()).section(u' ', 0, 0);
}

// Counts the showings of one window.
class TShowCounter final : public QObject
{
public:
    int Count = 0;

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::Show)
            ++Count;
        return false;
    }
};

// One measured run in this process: the data folder must hold a first run's files.
int MeasureRun(int argc, char **argv, int seconds)
{
    // An ordinary day that starts in the learning step; the step chooser's Start
    // fires at its first count. The day's exchange with the server is done (the
    // loop would try it at every tick from 12:30 to 13:30).
    QString data;
    if (!InitAppDataFolder(data))
        return 1;
    LoadDataFolder();
    WriteBoolSetting(QString::fromLatin1(SettingKey::RunReview), false);
    WriteSetting(QString::fromLatin1(SettingKey::Step), QStringLiteral("1"));
    SetLastSyncedDate(TodayStr());
    SetLastVersionCheckedDate(TodayStr());

    TVorlaApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Vorla"));
    QApplication::setQuitOnLastWindowClosed(false);
    TQtMessageBoxes boxes;
    TScopedMessageBoxes useBoxes(boxes);
    TAssembledProgram program(app.Hooks());
    if (!program.Start()) {
        std::fprintf(stderr, "the program did not start\n");
        return 1;
    }
    program.ShowMainWindow();
    TAfterFirstPaint startAudio(program.Panel(), [&program] { program.StartAudio(); });

    TShowCounter cards;
    program.Card().installEventFilter(&cards);
    const auto exerciseUp = [&program] {
        const TQuizWindow *quiz = program.ExerciseWindows().QuizWindow();
        const TCompletionWindow *done = program.ExerciseWindows().LearnDoneForm();
        return (quiz && quiz->isVisible()) || (done && done->isVisible());
    };

    int cardsAtStart = 0;
    double cpuAtStart = 0;
    double exerciseCpu = 0, exerciseMs = 0, aloneCpu = 0, aloneMs = 0;
    bool measuring = false;
    bool wasUp = false;
    double lastCpu = 0;
    QElapsedTimer clock, interval;
    QTimer sampler;
    sampler.setInterval(SampleMs);
    QObject::connect(&sampler, &QTimer::timeout, &app, [&] {
        const double cpu = CpuMs();
        const bool up = exerciseUp();
        if (!measuring) {
            if (clock.elapsed() < WarmUpMs)
                return;
            measuring = true;
            cardsAtStart = cards.Count;
            cpuAtStart = lastCpu = cpu;
            wasUp = up;
            interval.start();
            return;
        }
        const double ms = double(interval.restart());
        // A window that came or went within the interval: its showing or its
        // end is in this interval's CPU.
        if (up || wasUp) {
            exerciseCpu += cpu - lastCpu;
            exerciseMs += ms;
        } else {
            aloneCpu += cpu - lastCpu;
            aloneMs += ms;
        }
        lastCpu = cpu;
        wasUp = up;
        if (clock.elapsed() >= WarmUpMs + seconds * 1000LL)
            app.quit();
    });
    clock.start();
    sampler.start();
    app.exec();
    const int shown = cards.Count - cardsAtStart;
    const double whole = lastCpu - cpuAtStart;
    std::printf("platform %s\n", qPrintable(QGuiApplication::platformName()));
    std::printf("run cards %d cpu_ms %.1f exercise_ms %.1f exercise_s %.1f alone_ms %.1f alone_s %.1f load %s\n",
                shown, whole, exerciseCpu, exerciseMs / 1e3, aloneCpu, aloneMs / 1e3, qPrintable(LoadAverage()));
    std::fflush(stdout);
    // Leave at once: the program's own close (settings, backups) is not measured.
    std::_Exit(0);
}

struct TRun
{
    int Cards = 0;
    double PerCardMs = 0;
    double ExercisePerMinMs = 0;
    double AlonePerMinMs = 0;
    double ExerciseS = 0;
    QString Load;
};

QString Spread(std::vector<double> values, const char *format)
{
    std::sort(values.begin(), values.end());
    const auto text = [format](double v) { return QString::asprintf(format, v); };
    return QStringLiteral("%1  (%2..%3)").arg(text(values[values.size() / 2]), text(values.front()), text(values.back()));
}

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "xcb");
    if (argc >= 3 && qstrcmp(argv[1], "--run") == 0)
        return MeasureRun(argc, argv, QByteArray(argv[2]).toInt());

    QCoreApplication app(argc, argv);
    const int seconds = argc > 1 ? std::max(10, QByteArray(argv[1]).toInt()) : 120;
    const int runs = argc > 2 ? std::max(1, QByteArray(argv[2]).toInt()) : 3;
    const QString program = QStringLiteral(VORLA_BUILD_DIR "/app/vorla");
    if (!QFile::exists(program)) {
        std::fprintf(stderr, "no program at %s: build the vorla target first\n", qPrintable(program));
        return 2;
    }
    if (qEnvironmentVariableIsEmpty("DISPLAY")) {
        std::fprintf(stderr, "no X display: run under Xvfb with a window manager\n");
        return 2;
    }
    qputenv("SDL_AUDIODRIVER", qgetenv("SDL_AUDIODRIVER").isEmpty() ? "dummy" : qgetenv("SDL_AUDIODRIVER"));
    std::printf("learning step of the sample lesson, %d s measured after %d s of start-up, %d runs\n", seconds,
                WarmUpMs / 1000, runs);
    std::vector<TRun> results;
    QString platform;
    for (int run = 0; run < runs; ++run) {
        QTemporaryDir root;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QString::fromLatin1(RootEnvironmentVariable), root.path());
        // The first start makes the data folder and the main database.
        QProcess first;
        first.setProcessEnvironment(environment);
        first.start(program, {});
        if (!first.waitForStarted(10000)) {
            std::fprintf(stderr, "the program did not start\n");
            return 1;
        }
        QThread::sleep(4);
        first.terminate();
        if (!first.waitForFinished(20000))
            first.kill();
        QProcess measured;
        measured.setProcessEnvironment(environment);
        measured.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        measured.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--run"), QString::number(seconds)});
        if (!measured.waitForFinished((seconds + 120) * 1000)) {
            measured.kill();
            std::fprintf(stderr, "a run did not end\n");
            return 1;
        }
        TRun result;
        bool found = false;
        for (const QByteArray &line : measured.readAllStandardOutput().split('\n')) {
            const QList<QByteArray> f = line.split(' ');
            if (f.value(0) == "platform")
                platform = QString::fromLatin1(f.value(1));
            if (f.value(0) != "run" || f.size() < 15)
                continue;
            found = true;
            result.Cards = f[2].toInt();
            const double cpu = f[4].toDouble();
            const double exerciseMs = f[6].toDouble(), exerciseS = f[8].toDouble();
            const double aloneMs = f[10].toDouble(), aloneS = f[12].toDouble();
            result.Load = QString::fromLatin1(f[14]);
            result.PerCardMs = result.Cards > 0 ? cpu / result.Cards : 0;
            result.ExercisePerMinMs = exerciseS > 0 ? exerciseMs / exerciseS * 60 : 0;
            result.AlonePerMinMs = aloneS > 0 ? aloneMs / aloneS * 60 : 0;
            result.ExerciseS = exerciseS;
        }
        if (!found) {
            std::fprintf(stderr, "a run printed no result\n");
            return 1;
        }
        std::printf("run %d: %3d cards  %7.1f ms CPU a card  %7.1f ms a minute with exercise windows up (%.0f s)"
                    "  %7.1f ms a minute without  load %s\n",
                    run + 1, result.Cards, result.PerCardMs, result.ExercisePerMinMs, result.ExerciseS,
                    result.AlonePerMinMs, qPrintable(result.Load));
        std::fflush(stdout);
        results.push_back(result);
    }
    std::vector<double> perCard, exercise, alone, load;
    for (const TRun &r : results) {
        perCard.push_back(r.PerCardMs);
        exercise.push_back(r.ExercisePerMinMs);
        alone.push_back(r.AlonePerMinMs);
        load.push_back(r.Load.toDouble());
    }
    std::printf("platform: %s\n", qPrintable(platform));
    std::printf("median (lowest..highest) of %d runs\n", runs);
    std::printf("%-46s %s%s\n", "CPU a card (target < 20 ms)", qPrintable(Spread(perCard, "%.1f ms")),
                perCard[perCard.size() / 2] < 20 ? "" : "  (missed)");
    std::printf("%-46s %s\n", "CPU a minute, quiz or completion window up", qPrintable(Spread(exercise, "%.0f ms")));
    std::printf("%-46s %s\n", "CPU a minute, neither up", qPrintable(Spread(alone, "%.0f ms")));
    std::printf("%-46s %s\n", "1-minute load average at each run's end", qPrintable(Spread(load, "%.2f")));
    return 0;
}
