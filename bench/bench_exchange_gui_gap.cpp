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

#include "support/RecordingNotices.h"
#include "support/TestHttpServer.h"

#include "BenchSupport.h"

#include "base/DateHelpers.h"
#include "content/ServerExchange.h"
#include "learning/MainWindowState.h"
#include "platform/HttpClient.h"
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
    QElapsedTimer gap;
    QTimer sampler;
    sampler.setTimerType(Qt::PreciseTimer);
    sampler.setInterval(1);
    QObject::connect(&sampler, &QTimer::timeout, &loop, [&] {
        if (gap.isValid())
            run.LongestGapMs = qMax(run.LongestGapMs, double(gap.nsecsElapsed()) / 1e6 - 1.0);
        gap.restart();
    });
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

void Report(const char *name, std::vector<double> values, const char *unit)
{
    std::sort(values.begin(), values.end());
    std::printf("  %-12s median %8.2f %s  (%.2f..%.2f)\n", name, values[values.size() / 2], unit, values.front(),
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
    return 0;
}
