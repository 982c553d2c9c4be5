#include "support/TestHttpServer.h"

#include "platform/HttpDownload.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

using namespace std::chrono_literals;

namespace {

// A transfer that must come, or a worker that must end, gets this long: on a
// loaded machine under the sanitizers a local transfer takes seconds. The waits
// end as soon as the worker does.
constexpr int kWorkerWaitMs = 60'000;

QByteArray Body(qsizetype size)
{
    QByteArray body(size, '\0');
    for (qsizetype i = 0; i < size; ++i)
        body[i] = char(i * 7 + 3);
    return body;
}

// What the GUI thread saw of one worker, in order.
struct TSeen
{
    QList<int> Percents;
    QList<qint64> Bytes;
    qint64 Size = 0;
    bool OnGuiThread = true;
    bool ProgressAfterDone = false;
    int Done = 0;
    bool Ok = false;
    bool Finished = false;
};

void Watch(THTTPDownload &worker, QObject &gui, TSeen &seen)
{
    QObject::connect(&worker, &THTTPDownload::Progress, &gui, [&seen](int percent, qint64 bytes, qint64 size) {
        seen.OnGuiThread = seen.OnGuiThread && QThread::currentThread() == qApp->thread();
        seen.ProgressAfterDone = seen.ProgressAfterDone || seen.Done > 0;
        seen.Percents.append(percent);
        seen.Bytes.append(bytes);
        seen.Size = size;
    });
    QObject::connect(&worker, &THTTPDownload::Done, &gui, [&seen](bool ok) {
        seen.OnGuiThread = seen.OnGuiThread && QThread::currentThread() == qApp->thread();
        ++seen.Done;
        seen.Ok = ok;
    });
    QObject::connect(&worker, &QThread::finished, &gui, [&seen] { seen.Finished = true; });
}

} // namespace

// The counted GET and the download worker against a local server of our own.
class TestHttpDownload : public QObject
{
    Q_OBJECT

private:
    TTestHttpServer FServer;
    using TDelivery = TTestHttpServer::TDelivery;

private slots:
    void initTestCase()
    {
        TTestHttpServer::IgnoreProxies();
        QVERIFY(FServer.Port() != 0);
    }

    // Start before any progress, end after it; the bytes count the request and
    // every response byte; HTTP/1.1 and the browser User-Agent.
    void sendExCounts()
    {
        const QByteArray body = Body(20000);
        TTestHttpServer::TReply reply;
        reply.Body = body;
        FServer.Answer(QStringLiteral("/count"), reply);
        const int index = FServer.RequestCount();

        THTTPSendEx client;
        QCOMPARE(client.ExpectedSize(), 0);
        QStringList events;
        qint64 written = 0;
        qint64 last = 0;
        bool backwards = false;
        client.OnStart = [&](THTTPSendEx &, qint64) { events.append(QStringLiteral("start")); };
        client.OnEnd = [&](THTTPSendEx &) { events.append(QStringLiteral("end")); };
        client.OnProgress = [&](THTTPSendEx &, bool reading, qint64 bytes, qint64) {
            if (events.last() != u"progress")
                events.append(QStringLiteral("progress"));
            backwards = backwards || bytes < last;
            last = bytes;
            if (!reading)
                written = bytes;
        };
        QTemporaryDir dir;
        const QString file = dir.filePath(QStringLiteral("a.dat"));
        QVERIFY(client.DownloadToFile(FServer.Address() + QStringLiteral("/count"), file));

        QCOMPARE(events, (QStringList{"start", "progress", "end"}));
        QVERIFY(!backwards);
        const QByteArray head = FServer.RequestHeads().at(index);
        QCOMPARE(written, qint64(head.size()) + 2); // and the empty line that ends the head
        QVERIFY(client.BytesSoFar() > head.size() + body.size());
        QCOMPARE(client.DownloadSize(), qint64(body.size()));
        QVERIFY(client.ExpectedSize() > body.size());
        QVERIFY2(FServer.RequestLines().at(index).endsWith(" HTTP/1.1"), FServer.RequestLines().at(index));
        QCOMPARE(FServer.RequestHeader(index, "User-Agent"), QByteArray("Mozilla/5.0 (Windows NT 6.1; rv:17.0) Gecko/17.0 Firefox/17.0"));
        QFile got(file);
        QVERIFY(got.open(QIODevice::ReadOnly));
        QCOMPARE(got.readAll(), body);
    }

    void worker_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<qint64>("size");
        QTest::addColumn<int>("delivery");
        QTest::addColumn<bool>("ok");
        QTest::addColumn<bool>("progress");
        QTest::addColumn<QString>("label"); // the preferences' label at the end
        const int whole = int(TDelivery::Whole);
        QTest::newRow("small body") << 200 << qint64(300) << whole << true << true << "0/0MB";
        QTest::newRow("12 MiB") << 200 << qint64(12582912) << whole << true << true << "12/12MB";
        QTest::newRow("no length") << 200 << qint64(300000) << int(TDelivery::NoLength) << true << false << "";
        QTest::newRow("chunked") << 200 << qint64(300000) << int(TDelivery::Chunked) << true << false << "";
        QTest::newRow("not found with a page") << 404 << qint64(500) << whole << false << true << "0/0MB";
        QTest::newRow("cut off") << 200 << qint64(300000) << int(TDelivery::CutOff) << false << true << "";
        QTest::newRow("two different lengths") << 200 << qint64(16680) << int(TDelivery::TwoLengths) << false << false << "";
        QTest::newRow("the same length twice") << 200 << qint64(16680) << int(TDelivery::LengthTwice) << true << true << "0/0MB";
        QTest::newRow("more body than announced") << 200 << qint64(16680) << int(TDelivery::Overlong) << false << true << "";
        QTest::newRow("redirect not followed") << 302 << qint64(100) << whole << false << true << "0/0MB";
    }
    // One download into its ".tmp": progress 0..100 that never goes back, on the
    // GUI thread and before the end; the ".tmp" only with the whole body.
    void worker()
    {
        QFETCH(int, status);
        QFETCH(qint64, size);
        QFETCH(int, delivery);
        QFETCH(bool, ok);
        QFETCH(bool, progress);
        QFETCH(QString, label);
        TTestHttpServer::TReply reply;
        reply.Status = status;
        reply.Body = Body(size);
        reply.Delivery = TDelivery(delivery);
        reply.ChunkSize = 4096;
        if (status == 302)
            reply.Headers.append({QByteArray("Location"), QByteArray("/file")});
        const int requests = FServer.RequestCount();
        FServer.Answer(QStringLiteral("/file"), reply);

        QTemporaryDir dir;
        const QString target = DownloadTempFile(dir.filePath(QStringLiteral("lesson.dat")));
        QObject gui;
        TSeen seen;
        THTTPDownload worker(FServer.Address() + QStringLiteral("/file"), QString::fromLatin1(DownloadKindData), target);
        // Every answer here ends the transfer by itself; no bound may end it first.
        worker.Client().StallTimeout = 30s;
        Watch(worker, gui, seen);
        worker.start();
        QTRY_VERIFY_WITH_TIMEOUT(seen.Finished, kWorkerWaitMs);

        QCOMPARE(seen.Done, 1);
        QCOMPARE(seen.Ok, ok);
        QCOMPARE(FServer.RequestCount(), requests + 1);
        QVERIFY(seen.OnGuiThread);
        QVERIFY(!seen.ProgressAfterDone);
        QCOMPARE(!seen.Percents.isEmpty(), progress);
        QVERIFY(std::is_sorted(seen.Percents.begin(), seen.Percents.end()));
        QVERIFY(std::is_sorted(seen.Bytes.begin(), seen.Bytes.end()));
        for (const int percent : std::as_const(seen.Percents))
            QVERIFY(percent >= 0 && percent <= 100);
        if (ok && progress) {
            QCOMPARE(seen.Percents.last(), 100);
            QCOMPARE(DownloadProgressLabel(seen.Bytes.last(), seen.Size), label);
        }
        QCOMPARE(QFile::exists(target), ok);
        if (ok) {
            QFile got(target);
            QVERIFY(got.open(QIODevice::ReadOnly));
            QCOMPARE(got.size(), size);
            QVERIFY(got.readAll() == reply.Body);
        }
    }

    // An unreachable server, a server that stops sending and one that trickles
    // (a byte every 20 ms: it never stops, but stays far below 1 KB/s) all end
    // the worker, failed, with no ".tmp" left. Only the stall and low-speed
    // rules are short (a quiet machine is done in a blink): without them the
    // trickle would come whole after 20 s and the silent server would hold the
    // worker for good.
    void workerFailsSoon_data()
    {
        QTest::addColumn<bool>("reachable");
        QTest::addColumn<int>("trickleMs");
        QTest::newRow("unreachable") << false << 0;
        QTest::newRow("stalled") << true << 0;
        QTest::newRow("trickling") << true << 20;
    }
    void workerFailsSoon()
    {
        QFETCH(bool, reachable);
        QFETCH(int, trickleMs);
        TTestHttpServer::TReply reply;
        reply.Body = Body(1000);
        reply.Delivery = trickleMs > 0 ? TDelivery::Whole : TDelivery::Never;
        reply.TrickleMs = trickleMs;
        FServer.Answer(QStringLiteral("/stall"), reply);
        QString url = FServer.Address() + QStringLiteral("/stall");
        if (!reachable) {
            TTestHttpServer closed;
            url = closed.Address() + QStringLiteral("/stall");
        }
        QTemporaryDir dir;
        const QString target = DownloadTempFile(dir.filePath(QStringLiteral("s.snd")));
        QObject gui;
        TSeen seen;
        THTTPDownload worker(url, QString::fromLatin1(DownloadKindSound), target);
        worker.Client().StallTimeout = 300ms;
        worker.Client().LowSpeedTime = 300ms;
        Watch(worker, gui, seen);
        worker.start();
        QTRY_VERIFY_WITH_TIMEOUT(seen.Finished, kWorkerWaitMs);
        QVERIFY(!seen.Ok);
        QVERIFY(!QFile::exists(target));
    }

    // The program ends mid-download: the worker stops at once and nothing is left.
    void endingMidDownload()
    {
        TTestHttpServer::TReply reply;
        reply.Body = Body(100000);
        reply.TrickleMs = 5; // about eight minutes in all
        FServer.Answer(QStringLiteral("/slow"), reply);
        QTemporaryDir dir;
        const QString target = DownloadTempFile(dir.filePath(QStringLiteral("big.snd")));
        QObject gui;
        TSeen seen;
        auto worker = std::make_unique<THTTPDownload>(FServer.Address() + QStringLiteral("/slow"),
                                                      QString::fromLatin1(DownloadKindSound), target);
        // Only the stop can end it: no rule of the transfer's own cuts it short.
        worker->Client().StallTimeout = 600s;
        worker->Client().LowSpeedTime = 600s;
        Watch(*worker, gui, seen);
        worker->start();
        QTRY_VERIFY_WITH_TIMEOUT(!seen.Percents.isEmpty(), kWorkerWaitMs);
        QVERIFY(worker->isRunning());
        QElapsedTimer clock;
        clock.start();
        worker.reset();
        // Far below the transfer's own length and bounds: it was stopped.
        QVERIFY2(clock.elapsed() < 30'000, QByteArray::number(clock.elapsed()));
        QVERIFY(!QFile::exists(target));
    }
};

QTEST_MAIN(TestHttpDownload)
#include "tst_httpdownload.moc"
