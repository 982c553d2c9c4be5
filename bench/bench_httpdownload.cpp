// A 50 MB download from the local test server on loopback, two ways, taken in
// turn over a few runs; each is reported as its median (with the fastest and the
// slowest run), and the worker against bare libcurl as the median of the
// run-by-run ratios, with the machine's load beside them:
//   bare libcurl   curl_easy_perform of the same URL straight into a file
//                  (timed from the file's creation to its close)
//   worker         THTTPDownload into its ".tmp", progress handed to this
//                  (GUI) thread (timed from start() to its Done)
// Both get the same settle before each run: the files of earlier runs gone and
// the disk synced, so that each writes a new file and neither pays for the
// other's write-back (nor for truncating a file of its own last run). Which of
// the two goes first alternates.
// and for the worker: the throughput against bare libcurl (target: at least
// 80 %), the growth of the process's resident memory while it runs (target:
// flat, nowhere near the body's size) and the longest time this thread was
// kept from its events (target: at most 5 ms), sampled by a 1 ms timer, with
// the longest time one progress signal took on it.

#include "BenchSupport.h"
#include "support/TestHttpServer.h"

#include "platform/HttpDownload.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QTemporaryDir>
#include <QTimer>

#include <curl/curl.h>

#include <algorithm>
#include <cstdio>
#include <vector>

#include <unistd.h>

namespace {

constexpr qint64 Size = 50 * 1000 * 1000;
constexpr int Runs = 15;

qint64 ResidentKiB()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').value(0).toLongLong();
    }
    return 0;
}

size_t WriteFile(char *data, size_t size, size_t count, void *user)
{
    return std::fwrite(data, size, count, static_cast<std::FILE *>(user)) * size;
}

// Before every timed run of either side: no file of an earlier run, every dirty
// page on the disk.
void Settle(const QStringList &files)
{
    for (const QString &file : files)
        QFile::remove(file);
    ::sync();
}

double BareCurlMs(const QByteArray &url, const QString &target)
{
    CURL *curl = curl_easy_init();
    curl_easy_setopt(curl, CURLOPT_URL, url.constData());
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, &WriteFile);
    QElapsedTimer clock;
    clock.start();
    std::FILE *file = std::fopen(QFile::encodeName(target).constData(), "wb");
    if (!file) {
        curl_easy_cleanup(curl);
        return -1;
    }
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, file);
    const CURLcode code = curl_easy_perform(curl);
    const bool closed = std::fclose(file) == 0;
    const double ms = double(clock.nsecsElapsed()) / 1e6;
    curl_easy_cleanup(curl);
    return code == CURLE_OK && closed ? ms : -1;
}

struct TWorkerRun
{
    double Ms = -1;
    qint64 RssGrowthKiB = 0;
    double LongestGapMs = 0;
    double LongestHandlerMs = 0;
};

TWorkerRun WorkerRun(const QString &url, const QString &target)
{
    TWorkerRun run;
    const qint64 rssBefore = ResidentKiB();
    qint64 rssMax = rssBefore;
    QEventLoop loop;
    THTTPDownload worker(url, QString::fromLatin1(DownloadKindSound), target);
    int lastPercent = 0;
    QString label;
    QObject::connect(&worker, &THTTPDownload::Progress, &loop, [&](int percent, qint64 bytes, qint64 size) {
        // What a window does with it: keep the percentage, make the label.
        QElapsedTimer handler;
        handler.start();
        lastPercent = percent;
        label = DownloadProgressLabel(bytes, size);
        run.LongestHandlerMs = qMax(run.LongestHandlerMs, double(handler.nsecsElapsed()) / 1e6);
    });
    bool ok = false;
    QObject::connect(&worker, &THTTPDownload::Done, &loop, [&](bool result) {
        ok = result;
        loop.quit();
    });
    QElapsedTimer gap;
    QTimer sampler;
    sampler.setTimerType(Qt::PreciseTimer);
    sampler.setInterval(1);
    int samples = 0;
    QObject::connect(&sampler, &QTimer::timeout, &loop, [&] {
        if (gap.isValid())
            run.LongestGapMs = qMax(run.LongestGapMs, double(gap.nsecsElapsed()) / 1e6 - 1.0);
        gap.restart();
        if (++samples % 20 == 0)
            rssMax = qMax(rssMax, ResidentKiB());
    });
    QElapsedTimer clock;
    clock.start();
    sampler.start();
    worker.start();
    loop.exec();
    run.Ms = double(clock.nsecsElapsed()) / 1e6;
    sampler.stop();
    worker.wait();
    run.RssGrowthKiB = rssMax - rssBefore;
    if (!ok || lastPercent != 100)
        run.Ms = -1;
    return run;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    TTestHttpServer::IgnoreProxies();
    curl_global_init(CURL_GLOBAL_DEFAULT);
    TTestHttpServer server;
    TTestHttpServer::TReply reply;
    reply.Body = QByteArray(Size, 'v');
    server.Answer(QStringLiteral("/big"), reply);
    const QString url = server.Address() + QStringLiteral("/big");
    QTemporaryDir dir;

    const QString bareFile = dir.filePath(QStringLiteral("bare.bin"));
    const QString workerFile = DownloadTempFile(dir.filePath(QStringLiteral("worker.bin")));
    std::vector<double> bare, worker, shareOfBare;
    double longestGap = 0;
    double longestHandler = 0;
    qint64 rssGrowth = 0;
    const double loadBefore = BenchSupport::LoadAverage1();
    for (int i = 0; i < Runs; ++i) {
        double ms = -1;
        TWorkerRun run;
        const auto bareSide = [&] {
            Settle({bareFile, workerFile});
            ms = BareCurlMs(url.toUtf8(), bareFile);
        };
        const auto workerSide = [&] {
            Settle({bareFile, workerFile});
            run = WorkerRun(url, workerFile);
        };
        if (i % 2 == 0) {
            bareSide();
            workerSide();
        } else {
            workerSide();
            bareSide();
        }
        if (ms < 0) {
            std::fprintf(stderr, "bare libcurl download failed\n");
            return 1;
        }
        if (run.Ms < 0) {
            std::fprintf(stderr, "worker download failed\n");
            return 1;
        }
        bare.push_back(ms);
        worker.push_back(run.Ms);
        shareOfBare.push_back(100.0 * ms / run.Ms);
        longestGap = qMax(longestGap, run.LongestGapMs);
        longestHandler = qMax(longestHandler, run.LongestHandlerMs);
        rssGrowth = qMax(rssGrowth, run.RssGrowthKiB);
    }
    const auto median = [](std::vector<double> values) {
        std::sort(values.begin(), values.end());
        return values[values.size() / 2];
    };
    const auto low = [](const std::vector<double> &v) { return *std::min_element(v.begin(), v.end()); };
    const auto high = [](const std::vector<double> &v) { return *std::max_element(v.begin(), v.end()); };
    const double mb = double(Size) / 1e6;
    const double loadAfter = BenchSupport::LoadAverage1();
    std::printf("medians of %d runs (fastest - slowest); load average %.2f before, %.2f after\n", Runs, loadBefore,
                loadAfter);
    std::printf("bare libcurl   %8.1f ms  %7.1f MB/s  (%.1f - %.1f ms)\n", median(bare), mb / median(bare) * 1000,
                low(bare), high(bare));
    std::printf("worker         %8.1f ms  %7.1f MB/s  (%.1f - %.1f ms)\n", median(worker),
                mb / median(worker) * 1000, low(worker), high(worker));
    std::printf("worker against bare, run by run: median %.0f %% of bare's speed (%.0f - %.0f %%; target >= 80 %%)\n",
                median(shareOfBare), low(shareOfBare), high(shareOfBare));
    std::printf("memory growth  %8lld KiB (body %lld KiB)\n", rssGrowth, Size / 1024);
    std::printf("longest GUI-thread gap %.2f ms (scheduling included), longest progress handler %.3f ms\n",
                longestGap, longestHandler);
    return 0;
}
