// The lesson download window's rules without its window: which files are fetched, what
// an error page or a missing file does, the countdown; then the real download workers
// against a local test server.

#include "content/DownloadedFileInstall.h"
#include "screens/lessons/LessonDownload.h"
#include "screens/lessons/WorkerDownloadStarter.h"
#include "learning/LearningSession.h"
#include "platform/HttpDownload.h"
#include "storage/Files.h"
#include "storage/Folders.h"
#include "storage/Settings.h"
#include "support/FileBytes.h"
#include "support/LessonDownloadDoubles.h"
#include "support/ManualTimers.h"
#include "support/TestHttpServer.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

namespace {

// A download by a real worker from the local server: seconds on a loaded machine
// under the sanitizers. The waits end as soon as it is done.
constexpr int kTransferWaitMs = 60'000;

const TDownloadLesson kLesson{7, QStringLiteral("VORLA100"), QStringLiteral("VORLA 100 từ căn bản"), QStringLiteral("us")};

QString DataFile()
{
    return GetLessonDbPathFor(QStringLiteral("7"));
}

QString SoundFile(const QString &accent = QStringLiteral("us"))
{
    return GetLessonSoundDbPath(QStringLiteral("7"), accent);
}

} // namespace

class TestLessonDownload : public QObject
{
    Q_OBJECT

    QTemporaryDir FRoot;
    QByteArray FLesson;
    QByteArray FSounds;
    TManualTimers FTimers;
    std::unique_ptr<TScopedTimerFactory> FTimerScope;

    QByteArray Bytes(const QString &what, bool data) const
    {
        if (what == u"good")
            return data ? FLesson : FSounds;
        if (what == u"html")
            return "<html><body>404 Not Found</body></html>";
        return {};
    }
    void Put(const QString &path, const QString &what, bool data)
    {
        RemoveFileIfPresent(path);
        if (what == u"empty")
            QVERIFY(WriteFileBytes(path, {}));
        else if (!what.isEmpty())
            QVERIFY(WriteFileBytes(path, Bytes(what, data)));
    }
    TManualTimer *Countdown() const { return FTimers.Made.last(); }

private slots:
    void initTestCase()
    {
        QVERIFY(FRoot.isValid());
        qputenv(RootEnvironmentVariable, FRoot.path().toUtf8());
        QVERIFY(SeedProgramFolder(QStringLiteral(VORLA_BUILD_DIR "/app"), GetExeFolder()));
        LoadDataFolder();
        QVERIFY(QDir().mkpath(DataFolder()));
        FLesson = ReadFileBytes(GetLessonTemplatePath());
        FSounds = ReadFileBytes(GetSoundTemplatePath());
        QVERIFY(!FLesson.isEmpty() && !FSounds.isEmpty());
        FTimerScope = std::make_unique<TScopedTimerFactory>(FTimers);
    }
    void init()
    {
        for (const QString &path : {DataFile(), SoundFile(), SoundFile(QStringLiteral("uk"))}) {
            RemoveFileIfPresent(path);
            RemoveFileIfPresent(DownloadTempFile(path));
            // Every file an install put aside (".bad", ".bad2" ...).
            const QFileInfo file(path);
            for (const QString &aside : QDir(file.path()).entryList({file.fileName() + QStringLiteral(".bad*")}, QDir::Files))
                RemoveFileIfPresent(file.path() + u'/' + aside);
        }
    }

    // --- The branches, with workers the test ends --------------------------------------------

    void branches_data()
    {
        QTest::addColumn<QString>("dataBefore");  // "", "empty", "good"
        QTest::addColumn<QString>("soundBefore");
        QTest::addColumn<QString>("dataReply");   // "good", "html", "none" (no .tmp), "refused", "" (not asked)
        QTest::addColumn<QString>("soundReply");
        QTest::addColumn<QString>("started");     // the workers' kinds
        QTest::addColumn<bool>("done");           // the closing panel (else the window closed)
        QTest::addColumn<bool>("dataReady");
        QTest::addColumn<bool>("soundReady");

        QTest::newRow("both in place") << "good" << "good" << "" << "" << "" << true << true << true;
        QTest::newRow("the sound store missing") << "good" << "" << "" << "good" << "SOUND" << true << true << true;
        QTest::newRow("the sound store empty") << "good" << "empty" << "" << "good" << "SOUND" << true << true << true;
        QTest::newRow("both missing") << "" << "" << "good" << "good" << "DATA SOUND" << true << true << true;
        QTest::newRow("an empty database fetched again") << "empty" << "good" << "good" << "" << "DATA" << true << true << true;
        QTest::newRow("an error page for the database") << "" << "" << "html" << "" << "DATA" << false << false << false;
        QTest::newRow("no file for the database") << "" << "" << "none" << "" << "DATA" << false << false << false;
        QTest::newRow("the database worker does not start") << "" << "" << "refused" << "" << "DATA" << false << false << false;
        QTest::newRow("an error page for the sounds") << "" << "" << "good" << "html" << "DATA SOUND" << false << true << false;
        QTest::newRow("the sound worker does not start") << "" << "" << "good" << "refused" << "DATA SOUND" << false << true << false;
        QTest::newRow("no file for the sounds") << "good" << "" << "" << "none" << "SOUND" << false << true << false;
    }
    void branches()
    {
        QFETCH(QString, dataBefore);
        QFETCH(QString, soundBefore);
        QFETCH(QString, dataReply);
        QFETCH(QString, soundReply);
        QFETCH(QString, started);
        QFETCH(bool, done);
        QFETCH(bool, dataReady);
        QFETCH(bool, soundReady);
        Put(DataFile(), dataBefore, true);
        Put(SoundFile(), soundBefore, false);

        TRecordingDownloadView view;
        TScriptedDownloadStarter starter;
        TLearningSession session;
        session.SoundDownloadFailed = true; // an earlier failure: cleared when the window shows
        if (dataReply == u"refused")
            starter.Refused.append(QStringLiteral("DATA"));
        if (soundReply == u"refused")
            starter.Refused.append(QStringLiteral("SOUND"));
        TLessonDownload download(view, starter, session);
        view.OnClose = [&] { download.WindowClosed(); };
        download.Start(kLesson);
        QVERIFY(!session.SoundDownloadFailed || !starter.Refused.isEmpty());

        // Each worker ends as the row says, one after the other.
        for (int i = 0; i < starter.Workers.size(); ++i) {
            const TScriptedDownloadStarter::TWorker &worker = starter.Workers.at(i);
            const bool data = worker.Kind == u"DATA";
            QCOMPARE(worker.Target, DownloadTempFile(data ? DataFile() : SoundFile()));
            QCOMPARE(QUrl(worker.Url).query(),
                     QStringLiteral("stream=1&task=download&file=") + (data ? "VORLA100.dat" : "VORLA100_us.snd"));
            const QString reply = data ? dataReply : soundReply;
            // The transfer's count passes 100 near its end (headers and request counted).
            worker.Progress(40);
            worker.Progress(104);
            QCOMPARE(data ? view.DataProgress : view.SoundProgress, 99);
            starter.Finish(Bytes(reply, data), reply != u"none");
        }

        QCOMPARE(starter.Started.join(u' '), started);
        QCOMPARE(view.DoneShown, done);
        QCOMPARE(view.Closes, done ? 0 : 1);
        QCOMPARE(download.DataReady(), dataReady);
        QCOMPARE(download.SoundReady(), soundReady);
        QCOMPARE(session.SoundDownloadFailed, !done);
        QCOMPARE(download.CountdownRuns(), done);
        if (done) {
            QCOMPARE(view.DoneName, kLesson.Name);
            QCOMPARE(view.DataProgress, 100);
            QCOMPARE(view.SoundProgress, 100);
        }
        // A full bar only for a file in place, and as its last value; one that
        // was fetched and refused shows an empty bar.
        QCOMPARE(view.DataBar.count(100), dataReady ? 1 : 0);
        QCOMPARE(view.SoundBar.count(100), soundReady ? 1 : 0);
        if (dataReady)
            QCOMPARE(view.DataBar.last(), 100);
        else if (dataReply == u"html" || dataReply == u"none")
            QCOMPARE(view.DataBar.last(), 0);
        if (!soundReady && (soundReply == u"html" || soundReply == u"none"))
            QCOMPARE(view.SoundBar.last(), 0);
        // Only a good file is ever in place; no ".tmp" stays.
        QCOMPARE(ReadFileBytes(DataFile()), dataReady ? FLesson : QByteArray());
        QCOMPARE(ReadFileBytes(SoundFile()), soundReady ? FSounds : QByteArray());
        QVERIFY(!QFileInfo::exists(DownloadTempFile(DataFile())));
        QVERIFY(!QFileInfo::exists(DownloadTempFile(SoundFile())));
    }

    void accentTexts_data()
    {
        QTest::addColumn<QString>("setting");
        QTest::addColumn<QString>("accent");
        QTest::addColumn<QString>("label");
        QTest::newRow("us") << "us" << "us" << "Giọng Mỹ";
        QTest::newRow("uk") << "uk" << "uk" << "Giọng Anh";
        QTest::newRow("in capitals") << "UK" << "uk" << "Giọng Anh";
        QTest::newRow("a hand-edited value") << "../x" << "us" << "Giọng Mỹ";
        QTest::newRow("empty") << "" << "us" << "Giọng Mỹ";
    }
    void accentTexts()
    {
        QFETCH(QString, setting);
        QFETCH(QString, accent);
        QFETCH(QString, label);
        TRecordingDownloadView view;
        TScriptedDownloadStarter starter;
        TLearningSession session;
        TLessonDownload download(view, starter, session);
        TDownloadLesson lesson = kLesson;
        lesson.Accent = setting;
        download.Start(lesson);
        QCOMPARE(download.Lesson().Accent, accent);
        QCOMPARE(view.AccentLabel, label);
        QCOMPARE(view.AccentHint, QStringLiteral("Bạn chọn phát âm ") + label
                                      + QStringLiteral(". Vorla đang tải file âm thanh. Bạn vui lòng đợi..."));
        starter.Finish(FLesson);
        QCOMPARE(starter.Workers.last().Target, DownloadTempFile(SoundFile(accent)));
    }

    // --- The countdown --------------------------------------------------------------------

    void countdownCaption_data()
    {
        QTest::addColumn<int>("ticks");
        QTest::addColumn<QString>("caption");
        QTest::newRow("first") << 0 << "Bắt đầu học sau 30 giây";
        QTest::newRow("second") << 1 << "Bắt đầu học sau 29 giây";
        QTest::newRow("ten left") << 20 << "Bắt đầu học sau 10 giây";
        QTest::newRow("nine left") << 21 << "Bắt đầu học sau  9 giây";
        QTest::newRow("last") << 29 << "Bắt đầu học sau  1 giây";
    }
    void countdownCaption()
    {
        QFETCH(int, ticks);
        QFETCH(QString, caption);
        QCOMPARE(CountdownCaption(ticks), caption);
    }

    void countdownClosesAtTheThirtiethTickAndStartsAgainOnReopening()
    {
        Put(DataFile(), QStringLiteral("good"), true);
        Put(SoundFile(), QStringLiteral("good"), false);
        TRecordingDownloadView view;
        TScriptedDownloadStarter starter;
        TLearningSession session;
        TLessonDownload download(view, starter, session);
        view.OnClose = [&] { download.WindowClosed(); };
        for (int opening = 0; opening < 2; ++opening) {
            view.Captions.clear();
            view.Closes = 0;
            download.Start(kLesson);
            QVERIFY(download.CountdownRuns());
            for (int tick = 1; tick <= 29; ++tick) {
                QVERIFY(Countdown()->Fire());
                QCOMPARE(view.Closes, 0);
            }
            QCOMPARE(view.Captions.first(), QStringLiteral("Bắt đầu học sau 30 giây"));
            QCOMPARE(view.Captions.last(), QStringLiteral("Bắt đầu học sau  2 giây"));
            QVERIFY(Countdown()->Fire());
            QCOMPARE(view.Captions.last(), QStringLiteral("Bắt đầu học sau  1 giây"));
            QCOMPARE(view.Closes, 1);
            QVERIFY(!download.CountdownRuns());
            QCOMPARE(download.CountdownTicks(), 0);
        }
        // Closed by hand half-way: the next opening counts from 30 again.
        download.Start(kLesson);
        for (int tick = 0; tick < 12; ++tick)
            Countdown()->Fire();
        download.LearnNow();
        download.Start(kLesson);
        view.Captions.clear();
        Countdown()->Fire();
        QCOMPARE(view.Captions, QStringList{"Bắt đầu học sau 30 giây"});
        QVERIFY(!session.SoundDownloadFailed);
    }

    void closingByHandStopsTheWorkers()
    {
        TRecordingDownloadView view;
        TScriptedDownloadStarter starter;
        TLearningSession session;
        TLessonDownload download(view, starter, session);
        download.Start(kLesson);
        QCOMPARE(starter.Workers.size(), 1);
        QVERIFY(WriteFileBytes(starter.Workers.first().Target, "half"));
        download.WindowClosed();
        QCOMPARE(starter.Stops, 1);
        QVERIFY(!QFileInfo::exists(starter.Workers.first().Target));
        QVERIFY(session.SoundDownloadFailed);
        // A worker's end that still arrives changes nothing.
        starter.Workers.first().Done();
        QVERIFY(!download.DataReady());
        QCOMPARE(view.Closes, 0);
    }

    // --- The real workers against the test server --------------------------------------------

    void endToEndWithTheTestServer_data()
    {
        QTest::addColumn<int>("soundStatus");
        QTest::addColumn<bool>("done");
        QTest::newRow("both files") << 200 << true;
        QTest::newRow("404 on the sound store") << 404 << false;
    }
    void endToEndWithTheTestServer()
    {
        QFETCH(int, soundStatus);
        QFETCH(bool, done);
        TTestHttpServer::IgnoreProxies();
        TTestHttpServer server;
        QVERIFY(server.Port() != 0);
        WriteSetting(QString::fromLatin1(SettingKey::ServerUrl), server.Address());
        server.Answer(QStringLiteral("/addon/vorla.php?stream=1&task=download&file=VORLA100.dat"),
                      TTestHttpServer::Mp3(FLesson));
        server.Answer(QStringLiteral("/addon/vorla.php?stream=1&task=download&file=VORLA100_us.snd"),
                      soundStatus == 200 ? TTestHttpServer::Mp3(FSounds) : TTestHttpServer::Status(soundStatus));

        TRecordingDownloadView view;
        TWorkerDownloadStarter starter;
        TLearningSession session;
        TLessonDownload download(view, starter, session);
        view.OnClose = [&] { download.WindowClosed(); };
        download.Start(kLesson);
        QTRY_VERIFY_WITH_TIMEOUT(view.DoneShown || view.Closes > 0, kTransferWaitMs);
        QCOMPARE(view.DoneShown, done);
        QCOMPARE(server.RequestCount(), 2);
        QCOMPARE(server.RequestHeader(0, "User-Agent"), QByteArray(DownloadUserAgent));
        QCOMPARE(ReadFileBytes(DataFile()), FLesson);
        QCOMPARE(ReadFileBytes(SoundFile()), done ? FSounds : QByteArray());
        QCOMPARE(session.SoundDownloadFailed, !done);
        QCOMPARE(view.DataProgress, 100);
        QTRY_COMPARE_WITH_TIMEOUT(starter.Running(), 0, kTransferWaitMs);
        QVERIFY(!QFileInfo::exists(DownloadTempFile(DataFile())));
        QVERIFY(!QFileInfo::exists(DownloadTempFile(SoundFile())));
    }

    // The real workers: a database answered by an error status or an HTML page
    // never fills the bar before the window closes.
    void failedDatabaseNeverShowsAFullBar_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<bool>("html");
        QTest::newRow("404") << 404 << false;
        QTest::newRow("500") << 500 << false;
        QTest::newRow("an HTML page") << 200 << true;
    }
    void failedDatabaseNeverShowsAFullBar()
    {
        QFETCH(int, status);
        QFETCH(bool, html);
        TTestHttpServer::IgnoreProxies();
        TTestHttpServer server;
        QVERIFY(server.Port() != 0);
        WriteSetting(QString::fromLatin1(SettingKey::ServerUrl), server.Address());
        server.Answer(QStringLiteral("/addon/vorla.php"),
                      html ? TTestHttpServer::HtmlPage() : TTestHttpServer::Status(status));

        TRecordingDownloadView view;
        TWorkerDownloadStarter starter;
        TLearningSession session;
        TLessonDownload download(view, starter, session);
        view.OnClose = [&] { download.WindowClosed(); };
        download.Start(kLesson);
        QTRY_VERIFY_WITH_TIMEOUT(view.Closes > 0, 20000);
        QVERIFY(!view.DoneShown);
        QVERIFY(session.SoundDownloadFailed);
        QVERIFY2(!view.DataBar.contains(100), qPrintable(QString::number(view.DataBar.value(view.DataBar.size() - 1))));
        QVERIFY(!view.DataBar.isEmpty());
        QCOMPARE(view.DataBar.last(), 0);
        QVERIFY(!QFileInfo::exists(DataFile()));
        QVERIFY(!QFileInfo::exists(DownloadTempFile(DataFile())));
    }

    void closingDuringASlowReplyLeavesNoTempFile()
    {
        TTestHttpServer::IgnoreProxies();
        TTestHttpServer server;
        WriteSetting(QString::fromLatin1(SettingKey::ServerUrl), server.Address());
        TTestHttpServer::TReply slow = TTestHttpServer::Mp3(FLesson);
        slow.TrickleMs = 200; // a byte every 200 ms: minutes for the whole file
        server.Answer(QStringLiteral("/addon/vorla.php"), slow);

        TRecordingDownloadView view;
        TWorkerDownloadStarter starter;
        TLearningSession session;
        TLessonDownload download(view, starter, session);
        download.Start(kLesson);
        QTRY_VERIFY_WITH_TIMEOUT(QFileInfo::exists(DownloadTempFile(DataFile())), kTransferWaitMs);
        QCOMPARE(starter.Running(), 1);
        download.WindowClosed(); // the close box
        QCOMPARE(starter.Running(), 0);
        QVERIFY(!QFileInfo::exists(DownloadTempFile(DataFile())));
        QVERIFY(!QFileInfo::exists(DataFile()));
        QVERIFY(session.SoundDownloadFailed);
        QCoreApplication::sendPostedEvents();
        QCOMPARE(view.Closes, 0); // nothing of the stopped worker arrives
        QVERIFY(!download.DataReady());
    }
};

QTEST_GUILESS_MAIN(TestLessonDownload)
#include "tst_lessondownload.moc"
