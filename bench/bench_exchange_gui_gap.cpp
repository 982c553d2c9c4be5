// The GUI thread while the daily exchange talks to a bad server, and the
// program's end in the middle of it. For each server (a trickle of a byte
// every 5 ms, one that never answers, one that serves a 50 MB reply) the
// exchange's version check runs from the loop's call for 1.5 s, or until it
// ends, and then every transfer is aborted as at the program's end. Printed,
// as the median of the runs with their spread (lowest..highest):
//   longest gap    the longest time this thread was kept from its events,
//                  sampled by a 1 ms timer (target: under 50 ms)
//   exit           from the quit (every transfer aborted, the exchange
//                  destroyed) to its threads joined (target: under 2 s)
// Then replies of 5,000 and 50,000 word corrections for a built-in lesson of
// 50,000 words (a new meaning for each), applied from the call to its end, while
// this thread writes to the lesson every 5 ms as the card does (a view counted):
//   longest gap    as above (target: under 50 ms)
//   whole          from the call to the corrections applied and the date
//                  stamped
//   steps          the steps the corrections were committed in
//   longest hold   the longest time one step held the lesson's write lock
//   median hold    the median of the steps' holds
//   write wait     the longest time one of this thread's writes took
//   writes failed  this thread's writes that failed (target: 0)

#include "support/RecordingNotices.h"
#include "support/TestHttpServer.h"

#include "BenchSupport.h"

#include "base/DateHelpers.h"
#include "content/ServerExchange.h"
#include "learning/MainWindowState.h"
#include "platform/HttpClient.h"
#include "storage/LessonStore.h"
#include "storage/MainDatabase.h"
#include "storage/ServerRequests.h"
#include "storage/Settings.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTemporaryDir>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <mutex>
#include <vector>

namespace {

constexpr int Runs = 7;
constexpr int WatchMs = 1500;
constexpr qint64 BigReply = 50 * 1000 * 1000;

struct TRun
{
    double LongestGapMs = 0;
    double ExitMs = 0;
};

// Samples this thread's event loop every millisecond once started: the longest time
// between two samples, less the interval, goes to longest.
class TGapSampler
{
public:
    explicit TGapSampler(double &longest) : FLongest(longest)
    {
        FTimer.setTimerType(Qt::PreciseTimer);
        FTimer.setInterval(1);
        QObject::connect(&FTimer, &QTimer::timeout, [this] {
            if (FGap.isValid())
                FLongest = qMax(FLongest, double(FGap.nsecsElapsed()) / 1e6 - 1.0);
            FGap.restart();
        });
    }
    void start() { FTimer.start(); }
    void stop() { FTimer.stop(); }

private:
    double &FLongest;
    QElapsedTimer FGap;
    QTimer FTimer;
};

TRun RunOnce(TMainWindowState &state)
{
    TRun run;
    TRecordingNotices notices;
    auto exchange = std::make_unique<TServerExchange>(state, notices);
    exchange->Limits.MaxReplyBytes = 64 * 1000 * 1000;
    // The day's upload is done: the call starts the version check.
    SetLastSyncedDate(TodayStr());
    SetLastVersionCheckedDate(QString());

    QEventLoop loop;
    TGapSampler sampler(run.LongestGapMs);
    QTimer watch;
    watch.setSingleShot(true);
    QObject::connect(&watch, &QTimer::timeout, &loop, &QEventLoop::quit);
    QTimer done;
    done.setInterval(5);
    QObject::connect(&done, &QTimer::timeout, &loop, [&] {
        if (!exchange->Busy())
            loop.quit();
    });
    sampler.start();
    exchange->RunDailySync();
    watch.start(WatchMs);
    done.start();
    loop.exec();
    sampler.stop();

    QElapsedTimer exit;
    exit.start();
    AbortRunningTransfers();
    exchange.reset();
    run.ExitMs = double(exit.nsecsElapsed()) / 1e6;
    return run;
}

constexpr int LessonWords = 50000;

struct TCorrectionRun
{
    double LongestGapMs = 0;
    double WholeMs = 0;
    double Steps = 0;
    double LongestHoldMs = 0;
    double MedianHoldMs = 0;
    double LongestWriteMs = 0;
    double WritesFailed = 0;
};

// One application of the server's corrections, with this thread writing to the lesson
// meanwhile as the card does.
TCorrectionRun ApplyCorrectionsOnce(TMainWindowState &state)
{
    TCorrectionRun run;
    TRecordingNotices notices;
    auto exchange = std::make_unique<TServerExchange>(state, notices);
    // The steps' holds, from the first correction of each to its commit (the worker's clock).
    std::mutex holdsLock;
    std::vector<double> holds;
    QElapsedTimer stepClock;
    exchange->CorrectionSteps.OnPoint = [&](TCorrectionSteps::TPoint point, int) {
        if (point == TCorrectionSteps::TPoint::InsideStep) {
            stepClock.start();
        } else if (point == TCorrectionSteps::TPoint::Committed) {
            const std::lock_guard lock(holdsLock);
            holds.push_back(double(stepClock.nsecsElapsed()) / 1e6);
        }
    };
    QEventLoop loop;
    TGapSampler sampler(run.LongestGapMs);
    QTimer writer;
    writer.setInterval(5);
    int next = 1;
    QObject::connect(&writer, &QTimer::timeout, [&] {
        QElapsedTimer write;
        write.start();
        try {
            state.LessonDatabase->ExecuteBound(QStringLiteral("UPDATE nodes SET view = view + 1 WHERE id = ?"), {next});
        } catch (...) {
            ++run.WritesFailed;
        }
        run.LongestWriteMs = qMax(run.LongestWriteMs, double(write.nsecsElapsed()) / 1e6);
        next = next % LessonWords + 1;
    });
    QElapsedTimer whole;
    sampler.start();
    writer.start();
    whole.start();
    exchange->ApplyServerDataFixes([&] {
        run.WholeMs = double(whole.nsecsElapsed()) / 1e6;
        loop.quit();
    });
    loop.exec();
    writer.stop();
    sampler.stop();
    const std::lock_guard lock(holdsLock);
    std::sort(holds.begin(), holds.end());
    run.Steps = double(holds.size());
    if (!holds.empty()) {
        run.LongestHoldMs = holds.back();
        run.MedianHoldMs = holds[holds.size() / 2];
    }
    return run;
}

// A built-in lesson "-5" of LessonWords words, current, and the reply correcting the
// first count of them.
bool PrepareCorrections(TMainWindowState &state, TTestHttpServer &server, int count, int round)
{
    WriteSetting(QString::fromLatin1(SettingKey::Lesson), QStringLiteral("-5"));
    if (!state.LessonDatabase) {
        auto lesson = std::make_unique<TLessonStore>();
        if (!BenchSupport::OpenTemplateCopy(GetCurrentLessonDbPath(), *lesson))
            return false;
        BenchSupport::AddWords(*lesson, LessonWords, [](int i) {
            BenchSupport::TBenchWord word;
            word.title = QStringLiteral("word%1").arg(i);
            word.meaning = QStringLiteral("nghĩa %1").arg(i);
            return word;
        });
        state.LessonDatabase = std::move(lesson);
        QFile::copy(QStringLiteral(VORLA_BUILD_DIR "/app/dat/vorla.dat"), GetMainDbPath());
        QFile::setPermissions(GetMainDbPath(), QFile::ReadOwner | QFile::WriteOwner);
        state.MainDatabase = std::make_unique<TMainDatabase>(GetMainDbPath());
        state.MainDatabase->Connect();
        state.MainDatabase->ExecuteBound(
            QStringLiteral("INSERT INTO lessons (id, lesson_name, code, built_in, lastfixed_date) VALUES (-5, ?, ?, 1, ?)"),
            {QStringLiteral("Bài"), QStringLiteral("EN1"), QStringLiteral("2026-01-01")});
    }
    QString text;
    for (int i = 1; i <= count; ++i)
        text += QStringLiteral("nid=%1&field=meaning&value=nghĩa mới %2 lần %3&|").arg(i).arg(i).arg(round);
    TTestHttpServer::TReply reply;
    reply.Body = text.toUtf8().toBase64() + "\r\n";
    reply.ContentType = "text/html";
    server.Answer(QString::fromLatin1(ServerScript), reply);
    return true;
}

void Report(const char *name, std::vector<double> values, const char *unit)
{
    std::sort(values.begin(), values.end());
    std::printf("  %-14s median %8.2f %s  (%.2f..%.2f)\n", name, values[values.size() / 2], unit, values.front(),
                values.back());
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    TTestHttpServer::IgnoreProxies();
    QTemporaryDir root;
    BenchSupport::UseDataRoot(root.path());
    TTestHttpServer server;
    WriteSetting(QString::fromLatin1(SettingKey::ServerUrl), server.Address());
    WriteSetting(QString::fromLatin1(SettingKey::Lesson), QStringLiteral("trial"));
    TMainWindowState state;

    struct TCase
    {
        const char *Name;
        TTestHttpServer::TReply Reply;
    };
    std::vector<TCase> cases;
    {
        TTestHttpServer::TReply trickle;
        trickle.Body = QByteArray(4000, 'A');
        trickle.TrickleMs = 5;
        cases.push_back({"trickling", trickle});
        TTestHttpServer::TReply never;
        never.Delivery = TTestHttpServer::TDelivery::Never;
        cases.push_back({"hanging", never});
        TTestHttpServer::TReply big;
        big.Body = QByteArray(BigReply, 'A');
        cases.push_back({"50 MB reply", big});
    }
    for (const TCase &c : cases) {
        server.Answer(QString::fromLatin1(ServerScript), c.Reply);
        std::vector<double> gaps;
        std::vector<double> exits;
        for (int i = 0; i < Runs; ++i) {
            const TRun run = RunOnce(state);
            gaps.push_back(run.LongestGapMs);
            exits.push_back(run.ExitMs);
        }
        std::printf("%s (%d runs)\n", c.Name, Runs);
        Report("longest gap", gaps, "ms");
        Report("exit", exits, "ms");
    }

    for (const int count : {5000, 50000}) {
        std::vector<double> gaps, wholes, steps, longestHolds, medianHolds, writes, failed;
        for (int i = 0; i < Runs; ++i) {
            if (!PrepareCorrections(state, server, count, i))
                return 1;
            const TCorrectionRun run = ApplyCorrectionsOnce(state);
            gaps.push_back(run.LongestGapMs);
            wholes.push_back(run.WholeMs);
            steps.push_back(run.Steps);
            longestHolds.push_back(run.LongestHoldMs);
            medianHolds.push_back(run.MedianHoldMs);
            writes.push_back(run.LongestWriteMs);
            failed.push_back(run.WritesFailed);
        }
        const QString check = state.LessonDatabase->QueryValue(
            QStringLiteral("SELECT COUNT(*) FROM nodes WHERE meaning LIKE ?"), {QStringLiteral("nghĩa mới % lần %1").arg(Runs - 1)});
        std::printf("%d corrections (%d runs; %s words corrected in the last)\n", count, Runs, qPrintable(check));
        Report("longest gap", gaps, "ms");
        Report("whole", wholes, "ms");
        Report("steps", steps, "");
        Report("longest hold", longestHolds, "ms");
        Report("median hold", medianHolds, "ms");
        Report("write wait", writes, "ms");
        Report("writes failed", failed, "");
    }
    return 0;
}
