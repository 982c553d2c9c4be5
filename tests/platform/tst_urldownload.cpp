#include "support/FileBytes.h"
#include "support/TestHttpServer.h"

#include "platform/UrlDownload.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

using namespace std::chrono_literals;

// The libcurl download against a local server of our own: what counts as a
// download, and that a failure leaves the target as it was.
class TestUrlDownload : public QObject
{
    Q_OBJECT

private:
    using TDelivery = TTestHttpServer::TDelivery;

    static QByteArray Body(int size)
    {
        QByteArray body(size, '\0');
        for (int i = 0; i < size; ++i)
            body[i] = char(i * 7 + 3);
        return body;
    }

    // Bounds that a transfer from the local server never meets, however busy
    // the machine: every answer here ends by itself. A test of a bound sets
    // that one short, and only an answer that must fail meets it.
    static TDownloadLimits Limits()
    {
        TDownloadLimits limits;
        limits.ConnectTimeout = 30s;
        limits.TotalTimeout = 60s;
        limits.MaxBytes = 64 * 1024;
        return limits;
    }

private slots:
    void initTestCase()
    {
        // The local server is reached directly, whatever the environment says.
        TTestHttpServer::IgnoreProxies();
    }

    void answers_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<int>("size");
        QTest::addColumn<int>("delivery");
        QTest::addColumn<QString>("location"); // %1: the server's port
        QTest::addColumn<bool>("follow");
        QTest::addColumn<bool>("ok");
        QTest::addColumn<int>("requests");

        const int whole = int(TDelivery::Whole);
        QTest::newRow("whole body") << 200 << 5000 << whole << "" << false << true << 1;
        QTest::newRow("no length, ends with the connection") << 200 << 5000 << int(TDelivery::NoLength) << "" << false << true << 1;
        QTest::newRow("empty body") << 200 << 0 << whole << "" << false << true << 1;
        QTest::newRow("204 is 2xx") << 204 << 0 << whole << "" << false << true << 1;
        QTest::newRow("not found") << 404 << 100 << whole << "" << false << false << 1;
        QTest::newRow("server error") << 500 << 100 << whole << "" << false << false << 1;
        QTest::newRow("cut off") << 200 << 5000 << int(TDelivery::CutOff) << "" << false << false << 1;
        QTest::newRow("two different lengths") << 200 << 16680 << int(TDelivery::TwoLengths) << "" << false << false << 1;
        QTest::newRow("the same length twice") << 200 << 16680 << int(TDelivery::LengthTwice) << "" << false << true << 1;
        QTest::newRow("more body than announced") << 200 << 16680 << int(TDelivery::Overlong) << "" << false << false << 1;
        QTest::newRow("at the size cap") << 200 << 64 * 1024 << whole << "" << false << true << 1;
        QTest::newRow("over the cap, announced") << 200 << 64 * 1024 + 1 << whole << "" << false << false << 1;
        QTest::newRow("over the cap, not announced") << 200 << 300 * 1024 << int(TDelivery::NoLength) << "" << false << false << 1;
        QTest::newRow("redirect kept to the host") << 302 << 0 << whole << "/moved" << true << true << 2;
        QTest::newRow("absolute redirect to the host") << 302 << 0 << whole << "http://127.0.0.1:%1/moved" << true << true << 2;
        QTest::newRow("redirect not followed") << 302 << 0 << whole << "/moved" << false << false << 1;
        QTest::newRow("redirect to another host") << 302 << 0 << whole << "http://localhost:%1/moved" << true << false << 1;
        QTest::newRow("redirect to another scheme") << 302 << 0 << whole << "https://127.0.0.1:%1/moved" << true << false << 1;
        QTest::newRow("redirect to another port") << 302 << 0 << whole << "http://127.0.0.1:1/moved" << true << false << 1;
        QTest::newRow("redirect loop") << 302 << 0 << whole << "/file" << true << false << 6;
    }

    void answers()
    {
        QFETCH(int, status);
        QFETCH(int, size);
        QFETCH(int, delivery);
        QFETCH(QString, location);
        QFETCH(bool, follow);
        QFETCH(bool, ok);
        QFETCH(int, requests);

        TTestHttpServer server;
        QVERIFY(server.Port() != 0);
        TTestHttpServer::TReply reply;
        reply.Status = status;
        reply.Body = Body(size);
        reply.Delivery = TDelivery(delivery);
        if (!location.isEmpty())
            reply.Headers.append({"Location", QString(location).replace(QStringLiteral("%1"), QString::number(server.Port())).toUtf8()});
        server.Answer(QStringLiteral("/file"), reply);
        const QByteArray moved = Body(1234);
        server.Answer(QStringLiteral("/moved"), TTestHttpServer::Mp3(moved));

        QTemporaryDir dir;
        const QString target = dir.filePath(QStringLiteral("sound.mp3"));
        TDownloadLimits limits = Limits();
        limits.FollowSameOriginRedirects = follow;
        TCurlUrlDownloader downloader;
        const TDownloadResult result = downloader.DownloadToFile(server.Address() + QStringLiteral("/file"), target, limits);

        QCOMPARE(result.Ok, ok);
        QVERIFY(ok || !result.Error.isEmpty());
        QCOMPARE(server.RequestCount(), requests);
        // Nothing but the target, and that only on success.
        const QStringList left = QDir(dir.path()).entryList(QDir::Files | QDir::Hidden);
        QCOMPARE(left, ok ? QStringList{QStringLiteral("sound.mp3")} : QStringList());
        if (ok) {
            const QByteArray expected = location.isEmpty() ? reply.Body : moved;
            QCOMPARE(ReadFileBytes(target), expected);
            QCOMPARE(result.Bytes, qint64(expected.size()));
        }
    }

    // A server that never answers ends at the whole bound; one that trickles
    // (a byte every 20 ms, far below 1 KB/s) has stalled once the low-speed
    // window has passed, long before it. The bound not tested is a minute, and
    // the trickle would take longer than that whole: an end within half a
    // minute came from the bound tested.
    void badServerEndsSoon_data()
    {
        QTest::addColumn<int>("trickleMs");
        QTest::addColumn<QString>("error");
        QTest::newRow("never answers") << 0 << "";
        QTest::newRow("trickles") << 20 << "stalled";
    }
    void badServerEndsSoon()
    {
        QFETCH(int, trickleMs);
        QFETCH(QString, error);
        TTestHttpServer server;
        TTestHttpServer::TReply reply = TTestHttpServer::Mp3(Body(5000));
        reply.Delivery = trickleMs > 0 ? TDelivery::Whole : TDelivery::Never;
        reply.TrickleMs = trickleMs;
        server.Answer(QStringLiteral("/file"), reply);
        QTemporaryDir dir;
        const QString target = dir.filePath(QStringLiteral("sound.mp3"));
        TDownloadLimits limits = Limits();
        limits.TotalTimeout = trickleMs > 0 ? 60s : 300ms;
        limits.LowSpeedTime = trickleMs > 0 ? 300ms : 60s;

        QElapsedTimer clock;
        clock.start();
        const TDownloadResult result =
            TCurlUrlDownloader().DownloadToFile(server.Address() + QStringLiteral("/file"), target, limits);
        QVERIFY(!result.Ok);
        QVERIFY2(!result.Error.isEmpty() && result.Error.startsWith(error), qPrintable(result.Error));
        QVERIFY2(clock.elapsed() < 30'000, qPrintable(QString::number(clock.elapsed())));
        QCOMPARE(server.RequestCount(), 1);
        QVERIFY(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).isEmpty());
    }

    void failureKeepsTheOldTarget()
    {
        TTestHttpServer server;
        QTemporaryDir dir;
        const QString target = dir.filePath(QStringLiteral("sound.mp3"));
        QVERIFY(WriteFileBytes(target, "old"));
        const TDownloadResult result =
            TCurlUrlDownloader().DownloadToFile(server.Address() + QStringLiteral("/missing"), target, Limits());
        QVERIFY(!result.Ok);
        QCOMPARE(result.Status, 404);
        QCOMPARE(ReadFileBytes(target), QByteArray("old"));
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("sound.mp3")});
    }

    void sendsThePathAndQueryAsGiven()
    {
        TTestHttpServer server;
        server.Answer(QStringLiteral("/addon/vorla2.php"), TTestHttpServer::Mp3("ID3x"));
        QTemporaryDir dir;
        const QString url = server.Address() + QStringLiteral("/addon/vorla2.php?accent=uk&file=b2s%2F&x=YWI%3D");
        QVERIFY(TCurlUrlDownloader().DownloadToFile(url, dir.filePath(QStringLiteral("a")), Limits()).Ok);
        QCOMPARE(server.RequestLines(),
                 QList<QByteArray>{"GET /addon/vorla2.php?accent=uk&file=b2s%2F&x=YWI%3D HTTP/1.1"});
    }

    void unusableAddressOrTarget_data()
    {
        QTest::addColumn<QString>("url");    // %1: a closed port
        QTest::addColumn<QString>("target"); // in the test's folder
        QTest::newRow("file address") << "file:///etc/hostname" << "a";
        QTest::newRow("ftp address") << "ftp://127.0.0.1/a" << "a";
        QTest::newRow("no host") << "http:///a" << "a";
        QTest::newRow("nobody listening") << "http://127.0.0.1:%1/a" << "a";
        QTest::newRow("target folder missing") << "http://127.0.0.1:%1/a" << "no/such/folder/a";
    }

    void unusableAddressOrTarget()
    {
        QFETCH(QString, url);
        QFETCH(QString, target);
        quint16 closedPort = 0;
        {
            TTestHttpServer gone;
            closedPort = gone.Port();
        }
        QTemporaryDir dir;
        const TDownloadResult result =
            TCurlUrlDownloader().DownloadToFile(QString(url).replace(QStringLiteral("%1"), QString::number(closedPort)),
                                                dir.filePath(target), Limits());
        QVERIFY(!result.Ok);
        QVERIFY(!result.Error.isEmpty());
        QVERIFY(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden | QDir::Dirs | QDir::NoDotAndDotDot).isEmpty());
    }
};

QTEST_GUILESS_MAIN(TestUrlDownload)
#include "tst_urldownload.moc"
