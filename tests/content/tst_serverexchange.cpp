#include "support/CorrectionHold.h"
#include "support/FakeClock.h"
#include "support/LessonFixture.h"
#include "support/RecordingDisplayModeObserver.h"
#include "support/RecordingNotices.h"
#include "support/LogCapture.h"
#include "support/TestHttpServer.h"

#include "base/DateHelpers.h"
#include "base/TextHelpers.h"
#include "content/ServerExchange.h"
#include "platform/HttpClient.h"
#include "learning/MainWindowState.h"
#include "learning/PracticeTypes.h"
#include "learning/WordSchedule.h"
#include "storage/Folders.h"
#include "storage/ServerRequests.h"
#include "storage/Savepoint.h"
#include "storage/Settings.h"
#include "storage/SqliteStatement.h"

#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QTimer>
#include <QUrl>
#include <QScopeGuard>
#include <QThread>
#include <QtTest>

#include <atomic>
#include <optional>

#include <sqlite3.h>

using namespace std::chrono_literals;

namespace {

const QString Script = QString::fromLatin1(ServerScript);

// A text reply as the server sends it: Base64 of the UTF-8 text in lines of 76.
QByteArray ReplyBody(const QString &text, const QByteArray &lineEnd = "\r\n")
{
    const QByteArray base64 = text.toUtf8().toBase64();
    QByteArray body;
    for (qsizetype at = 0; at < base64.size(); at += 76)
        body += base64.mid(at, 76) + lineEnd;
    return body;
}

TTestHttpServer::TReply TextReply(const QString &text)
{
    TTestHttpServer::TReply reply;
    reply.Body = ReplyBody(text);
    reply.ContentType = "text/html";
    return reply;
}

QString Key(const char *key)
{
    return QString::fromLatin1(key);
}

// A transfer that must come, or an exchange that must end, gets this long: on a
// loaded machine under the sanitizers a local request takes seconds. The waits
// end as soon as what they wait for has happened.
constexpr int kExchangeWaitMs = 60'000;

// Handles events until ready() holds, at most ms; whether it does.
bool HandleEventsUntil(const std::function<bool()> &ready, int ms = kExchangeWaitMs)
{
    const QDeadlineTimer deadline(ms);
    while (!ready() && !deadline.hasExpired())
        QTest::qWait(5);
    return ready();
}

// Starts one step of the exchange and handles events until its reply was applied.
bool Await(const std::function<void(std::function<void()> done)> &step)
{
    bool done = false;
    step([&done] { done = true; });
    return HandleEventsUntil([&done] { return done; });
}

} // namespace

// The reply format and the daily exchange, against a local server of our own.
class TestServerExchange : public QObject
{
    Q_OBJECT

private:
    // One fixed day: the dates written are compared with today, which must not move on
    // at midnight in the middle of a run.
    TFakeClock FClock{QDateTime(QDate(2026, 6, 15), QTime(10, 0))};
    TScopedClock FClockScope{FClock};
    TTestHttpServer FServer;
    std::unique_ptr<QTemporaryDir> FRoot;
    TMainWindowState FState;
    TRecordingNotices FNotices;
    QList<qint32> FIds;
    int FRequestsBefore = 0;
    int FFetches = 0;

    // Bounds that a request to the local server never meets, however busy the
    // machine: every reply here ends by itself. A test of a bound sets that one
    // short, and only a reply that must fail meets it.
    static TServerLimits TestLimits()
    {
        TServerLimits limits;
        limits.ConnectTimeout = 30s;
        limits.StallTimeout = 30s;
        limits.TotalTimeout = 60s;
        limits.MaxReplyBytes = 64 * 1024;
        return limits;
    }

    std::unique_ptr<TServerExchange> Exchange()
    {
        auto exchange = std::make_unique<TServerExchange>(FState, FNotices);
        exchange->Limits = TestLimits();
        exchange->FileLimits.ConnectTimeout = 30s;
        exchange->FileLimits.TotalTimeout = 60s;
        return exchange;
    }

    // The requests since the last call, as request lines.
    QList<QByteArray> NewRequests()
    {
        const QList<QByteArray> lines = FServer.RequestLines();
        const QList<QByteArray> fresh = lines.mid(FRequestsBefore);
        FRequestsBefore = int(lines.size());
        return fresh;
    }

    QString Meaning(qint32 id) { return FState.LessonDatabase->QueryValue(QStringLiteral("SELECT meaning FROM nodes WHERE id = ?"), {id}); }
    QString Title(qint32 id) { return FState.LessonDatabase->QueryValue(QStringLiteral("SELECT title FROM nodes WHERE id = ?"), {id}); }
    QString LastFixed() { return FState.MainDatabase->QueryValue(QStringLiteral("SELECT lastfixed_date FROM lessons WHERE id = -5")); }

    // Adds the words "w0" .. "w<count - 1>" with the meaning given; their ids.
    QList<qint32> AddWords(int count, const QString &meaning)
    {
        QList<qint32> ids;
        TSavepoint words(*FState.LessonDatabase, "words");
        for (int i = 0; i < count; ++i) {
            TWordRecord word;
            word.title = QStringLiteral("w%1").arg(i);
            word.meaning = meaning;
            ids << qint32(FState.LessonDatabase->InsertNode(word));
        }
        words.Release();
        return ids;
    }
    // A correction of each word's meaning to "mới <its index>".
    static QString CorrectionsText(const QList<qint32> &ids)
    {
        QString text;
        for (int i = 0; i < ids.size(); ++i)
            text += QStringLiteral("nid=%1&field=meaning&value=mới %2&|").arg(ids.at(i)).arg(i);
        return text;
    }
    // From now on every stamp of a lesson's corrections date is counted (Stamps).
    void CountStamps()
    {
        FState.MainDatabase->Execute(QStringLiteral(
            "CREATE TEMP TABLE stamps (day TEXT); "
            "CREATE TEMP TRIGGER stamp_counter AFTER UPDATE OF lastfixed_date ON main.lessons "
            "BEGIN INSERT INTO stamps VALUES (NEW.lastfixed_date); END;"));
    }
    int Stamps() { return FState.MainDatabase->QueryValue(QStringLiteral("SELECT COUNT(*) FROM temp.stamps")).toInt(); }

private slots:
    void initTestCase()
    {
        TTestHttpServer::IgnoreProxies();
        QVERIFY(FServer.Port() != 0);
    }

    // A data root with the built-in lesson "-5" (code EN1) of two words.
    void init()
    {
        FRoot = std::make_unique<QTemporaryDir>();
        qputenv(RootEnvironmentVariable, FRoot->path().toUtf8());
        QString data;
        QVERIFY(InitAppDataFolder(data));
        LoadDataFolder();
        WriteSetting(Key(SettingKey::Lesson), QStringLiteral("-5"));
        WriteSetting(Key(SettingKey::ServerUrl), FServer.Address());
        {
            TLessonFixture lesson(GetCurrentLessonDbPath());
            FIds = {lesson.AddWord(QStringLiteral("one"), QStringLiteral("một")),
                    lesson.AddWord(QStringLiteral("two"), QStringLiteral("hai"))};
        }
        FState.LessonDatabase = std::make_unique<TLessonStore>(GetCurrentLessonDbPath());
        FState.LessonDatabase->Connect();
        QVERIFY(QFile::copy(QStringLiteral(VORLA_BUILD_DIR "/app/dat/vorla.dat"), GetMainDbPath()));
        QFile::setPermissions(GetMainDbPath(), QFile::ReadOwner | QFile::WriteOwner);
        FState.MainDatabase = std::make_unique<TMainDatabase>(GetMainDbPath());
        FState.MainDatabase->Connect();
        QVERIFY(FState.MainDatabase->Connected());
        FState.MainDatabase->ExecuteBound(
            QStringLiteral("INSERT INTO lessons (id, lesson_name, code, built_in, lastfixed_date, uid) VALUES (-5, ?, ?, 1, ?, 77)"),
            {QStringLiteral("Bài"), QStringLiteral("EN1"), QStringLiteral("2026-01-01")});
        FState.Session.CurrentLesson.uid = 77;
        FNotices.Shown.clear();
        NewRequests();
    }

    void cleanup()
    {
        FState.LessonDatabase.reset();
        FState.MainDatabase.reset();
        qunsetenv(RootEnvironmentVariable);
        LoadDataFolder();
        FRoot.reset();
    }

    void decodeReply_data()
    {
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("text");
        QTest::newRow("one line") << QByteArray("b2s9MSY=") << "ok=1&";
        QTest::newRow("CR LF lines") << QByteArray("b2s9\r\nMSY=\r\n") << "ok=1&";
        QTest::newRow("LF lines") << QByteArray("b2s9\nMSY=\n") << "ok=1&";
        QTest::newRow("CR lines") << QByteArray("b2s9\rMSY=") << "ok=1&";
        QTest::newRow("Vietnamese") << ReplyBody(QStringLiteral("error=Bài học đã có&")) << "error=Bài học đã có&";
        QTest::newRow("empty") << QByteArray() << "";
        QTest::newRow("bad length") << QByteArray("b2s9MSY") << "";
        QTest::newRow("a space") << QByteArray("b2s9 MSY=") << "";
        QTest::newRow("a tab") << QByteArray("b2s9\tMSY") << "";
        QTest::newRow("a bad character") << QByteArray("b2s9MS*=") << "";
        QTest::newRow("an HTML page") << QByteArray("<html>Not Found</html>\r\n") << "";
        QTest::newRow("invalid UTF-8") << QByteArray("nid=1&value=m\xE1\xBB&").toBase64() << "";
        QTest::newRow("Latin-1") << QByteArray("value=caf\xE9&").toBase64() << "";
        QTest::newRow("UTF-16") << QByteArray(reinterpret_cast<const char *>(u"ok=1&"), 10).toBase64() << "";
        QTest::newRow("UTF-16 with its mark") << (QByteArray("\xFF\xFE") + QByteArray(reinterpret_cast<const char *>(u"ok=1&"), 10)).toBase64() << "";
    }
    void decodeReply()
    {
        QFETCH(QByteArray, body);
        QFETCH(QString, text);
        QCOMPARE(DecodeServerReply(body), text);
    }

    void getParamValue_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("value");
        QTest::newRow("closed pair") << "ok" << "ok=1&" << "1";
        QTest::newRow("no closing &") << "ok" << "ok=1" << "";
        QTest::newRow("absent") << "x" << "a=1&" << "";
        QTest::newRow("inside a longer key") << "id" << "lesson_id=5&" << "5";
        QTest::newRow("second pair") << "field" << "nid=3&field=meaning&value=x&" << "meaning";
        QTest::newRow("value holding the key") << "v" << "v=av=b&" << "ab";
        QTest::newRow("empty value") << "value" << "value=&" << "";
        QTest::newRow("case-sensitive") << "OK" << "ok=1&" << "";
    }
    void getParamValue()
    {
        QFETCH(QString, name);
        QFETCH(QString, text);
        QFETCH(QString, value);
        QCOMPARE(GetParamValue(name, text), value);
    }

    // The items of a reply, split at every "|", and what is skipped of them.
    void readFixReply_data()
    {
        QTest::addColumn<QString>("reply");
        QTest::addColumn<QStringList>("fixes"); // nid:field:value
        QTest::addColumn<int>("withoutId");
        QTest::addColumn<int>("badField");
        QTest::newRow("empty") << "" << QStringList() << 0 << 0;
        QTest::newRow("one, no bar") << "nid=1&field=meaning&value=a&" << QStringList{"1:meaning:a"} << 0 << 0;
        QTest::newRow("bar at the end") << "nid=1&field=meaning&value=a&|nid=2&field=title&value=b&|"
                                        << QStringList{"1:meaning:a", "2:title:b"} << 0 << 0;
        QTest::newRow("adjacent bars") << "nid=1&field=meaning&value=a&||nid=2&field=title&value=b&"
                                       << QStringList{"1:meaning:a", "2:title:b"} << 1 << 0;
        QTest::newRow("only bars") << "|||||" << QStringList() << 5 << 0;
        QTest::newRow("bad ids") << "nid=abc&field=meaning&|nid=-1&field=meaning&|nid=0&field=meaning&|field=meaning&"
                                 << QStringList() << 4 << 0;
        QTest::newRow("bad fields") << "nid=1&field=id&|nid=1&field=bogus&|nid=1&field=meaning = 'a', title&"
                                    << QStringList() << 0 << 3;
    }
    void readFixReply()
    {
        QFETCH(QString, reply);
        QFETCH(QStringList, fixes);
        QFETCH(int, withoutId);
        QFETCH(int, badField);
        const TFixReply read = ReadFixReply(reply);
        QVERIFY(!read.Unchanged);
        QStringList got;
        for (const TSyncRec &fix : read.Fixes)
            got << QString::number(fix.nid) + u':' + fix.field + u':' + fix.value;
        QCOMPARE(got, fixes);
        QCOMPARE(read.WithoutWordId, withoutId);
        QCOMPARE(read.FieldNotCorrectable, badField);
        QVERIFY(ReadFixReply(QStringLiteral("ok=1&")).Unchanged);
    }

    // The request forms built here for the download workers and the exchange;
    // a plain value from outside cannot add a key.
    void requestForms_data()
    {
        QTest::addColumn<QString>("form");
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("query");
        QTest::newRow("worker download") << "stream" << "mp3_us_12.snd" << "stream=1&task=download&file=mp3_us_12.snd";
        QTest::newRow("file download") << "download" << "VorlaUpdate.exe" << "task=download&file=VorlaUpdate.exe";
        QTest::newRow("name with & and =") << "download" << "a&task=x=1" << "task=download&file=a%26task%3Dx%3D1";
        QTest::newRow("corrections") << "fix" << "EN 1" << "task=fix_data&lesson_code=EN%201&lastfixed_date=";
        QTest::newRow("version check") << "version" << "" << "task=check_version&version=20170102";
        QTest::newRow("help page") << "help" << "105" << "task=help&hid=105";
    }
    void requestForms()
    {
        QFETCH(QString, form);
        QFETCH(QString, value);
        QFETCH(QString, query);
        const QString url = form == u"stream"     ? StreamDownloadRequestUrl(value)
                            : form == u"download" ? DownloadRequestUrl(value)
                            : form == u"fix"      ? FixDataRequestUrl(value, QString())
                            : form == u"help"     ? HelpPageUrl(value.toInt())
                                                  : CheckVersionRequestUrl();
        QCOMPARE(url, FServer.Address() + QStringLiteral("/addon/vorla.php?") + query);
    }

    // How the version check went: up to date, an updater named (not used
    // here), or no reply at all (an error status, a server that is not there).
    void versionCheckResult_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("reply");
        QTest::addColumn<int>("result");
        using TCheck = TServerExchange::TVersionCheck;
        QTest::newRow("up to date") << 200 << "updated=1&" << int(TCheck::UpToDate);
        QTest::newRow("an updater") << 200 << "updated=0&file=VorlaUpdate_2.exe&" << int(TCheck::UpdaterOffered);
        QTest::newRow("404") << 404 << "" << int(TCheck::Failed);
        QTest::newRow("500") << 500 << "" << int(TCheck::Failed);
        QTest::newRow("no server") << 0 << "" << int(TCheck::Failed);
    }
    void versionCheckResult()
    {
        QFETCH(int, status);
        QFETCH(QString, reply);
        QFETCH(int, result);
        if (status == 0) {
            QString gone;
            {
                TTestHttpServer closed; // a port where nobody answers once it is gone
                gone = closed.Address();
            }
            WriteSetting(Key(SettingKey::ServerUrl), gone);
        }
        FServer.Answer(Script, status == 200 ? TextReply(reply) : TTestHttpServer::Status(status));
        const auto exchange = Exchange();
        std::optional<TServerExchange::TVersionCheck> seen;
        exchange->CheckForUpdate([&seen](TServerExchange::TVersionCheck check) { seen = check; });
        QVERIFY(HandleEventsUntil([&seen] { return seen.has_value(); }));
        QCOMPARE(int(*seen), result);
    }

    // Every task's request, key by key, with HTTP/1.0 and the program's User-Agent
    // for text replies.
    void requests()
    {
        FServer.Answer(Script, TextReply(QStringLiteral("updated=1&")));
        WriteSetting(Key(SettingKey::WordPerDay), QStringLiteral("15"));
        WriteSetting(Key(SettingKey::RunReview), QStringLiteral("0"));
        WriteSetting(Key(SettingKey::Display), QStringLiteral("EV"));
        WriteSetting(Key(SettingKey::Accent), QStringLiteral("uk"));
        WriteSetting(Key(SettingKey::FontSize), QStringLiteral("22"));
        const auto exchange = Exchange();

        QVERIFY(Await([&](auto done) { exchange->SyncSettingsToServer(done); }));
        QList<QByteArray> lines = NewRequests();
        QCOMPARE(lines.size(), 1);
        const QByteArray line = lines.at(0);
        QVERIFY2(line.startsWith("GET /addon/vorla.php?task=sync_ini&ini="), line);
        QVERIFY2(line.endsWith("&fontsize=22&wordperday=15&runreview=0&display=EV&soundon=-1&accent=uk&lesson=-5&uid=77 HTTP/1.0"), line);
        // The settings file travels whole, URL-encoded Base64 of its UTF-8 text.
        const QByteArray ini = line.mid(line.indexOf("ini=") + 4, line.indexOf("&fontsize") - line.indexOf("ini=") - 4);
        QVERIFY(!ini.isEmpty());
        const QString iniText = QString::fromUtf8(QByteArray::fromBase64(QByteArray::fromPercentEncoding(ini)));
        QVERIFY(iniText.contains(QStringLiteral("Accent=uk")));
        QCOMPARE(FServer.RequestHeader(FRequestsBefore - 1, "User-Agent"), QByteArray("Vorla/20170102"));

        QVERIFY(Await([&](auto done) { exchange->ApplyServerDataFixes(done); }));
        QCOMPARE(NewRequests(), QList<QByteArray>{"GET /addon/vorla.php?task=fix_data&lesson_code=EN1&lastfixed_date=2026-01-01 HTTP/1.0"});
        QVERIFY(Await([&](auto done) { exchange->CheckForUpdate([done](auto) { done(); }); }));
        QCOMPARE(NewRequests(), QList<QByteArray>{"GET /addon/vorla.php?task=check_version&version=20170102 HTTP/1.0"});
        QCOMPARE(FServer.RequestHeader(FRequestsBefore - 1, "User-Agent"), QByteArray("Vorla/20170102"));

        // A file of the server, straight into a local file: HTTP/1.1.
        TTestHttpServer::TReply file;
        file.Body = "MZ file bytes";
        FServer.Answer(Script, file);
        const QString target = FRoot->filePath(QStringLiteral("Update.tmp"));
        QVERIFY(exchange->DownloadServerFile(QStringLiteral("VorlaUpdate_2.exe"), target));
        QCOMPARE(NewRequests(), QList<QByteArray>{"GET /addon/vorla.php?task=download&file=VorlaUpdate_2.exe HTTP/1.1"});
        QCOMPARE(FServer.RequestHeader(FRequestsBefore - 1, "User-Agent"), QByteArray("Vorla/20170102"));
        QFile written(target);
        QVERIFY(written.open(QIODevice::ReadOnly));
        QCOMPARE(written.readAll(), file.Body);
        // An error page is no file.
        FServer.Answer(Script, TTestHttpServer::Status(404, "<html>missing</html>"));
        QFile::remove(target);
        QVERIFY(!exchange->DownloadServerFile(QStringLiteral("x.exe"), target));
        QVERIFY(!QFile::exists(target));
    }

    void sampleAndOtherLessons_data()
    {
        QTest::addColumn<QString>("lesson");
        QTest::addColumn<int>("builtIn");
        QTest::addColumn<int>("requests"); // upload and corrections
        QTest::newRow("sample lesson") << "trial" << 1 << 0;
        QTest::newRow("not a lesson id") << "abc" << 1 << 0;
        QTest::newRow("lesson not built in") << "-5" << 0 << 1;
        QTest::newRow("built-in lesson") << "-5" << 1 << 2;
    }
    void sampleAndOtherLessons()
    {
        QFETCH(QString, lesson);
        QFETCH(int, builtIn);
        QFETCH(int, requests);
        FServer.Answer(Script, TextReply(QStringLiteral("ok=1&")));
        FState.MainDatabase->ExecuteBound(QStringLiteral("UPDATE lessons SET built_in = ? WHERE id = -5"), {builtIn});
        WriteSetting(Key(SettingKey::Lesson), lesson);
        const auto exchange = Exchange();
        QVERIFY(Await([&](auto done) { exchange->SyncSettingsToServer(done); }));
        QVERIFY(Await([&](auto done) { exchange->ApplyServerDataFixes(done); }));
        QCOMPARE(NewRequests().size(), requests);
    }

    // The corrections in order; the bad ones skipped, the good ones applied; the
    // stamp set unless the reply was ok=1&.
    void corrections_data()
    {
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("meaning1");
        QTest::addColumn<QString>("title2");
        QTest::addColumn<bool>("stamped");
        QTest::newRow("two items in order") << ReplyBody(QStringLiteral("nid=1&field=meaning&value=số một&|nid=1&field=meaning&value=một (1)&|nid=2&field=TITLE&value=Two&|"))
                                            << "một (1)" << "Two" << true;
        QTest::newRow("bad items skipped")
            << ReplyBody(QStringLiteral("nid=1&field=bogus&value=x&|nid=abc&field=meaning&value=y&|nid=-1&field=meaning&value=z&|"
                                        "nid=1&field=meaning = 'a', title&value=w&||nid=2&field=title&value=Two&|"))
            << "một" << "Two" << true;
        // The id links the word to its schedule rows and sounds: never changed.
        QTest::newRow("the word id is never corrected")
            << ReplyBody(QStringLiteral("nid=1&field=id&value=424242&|nid=1&field=ID&value=7&|nid=1&field=meaning&value=số một&|"))
            << "số một" << "two" << true;
        QTest::newRow("ok=1& changes nothing") << ReplyBody(QStringLiteral("ok=1&")) << "một" << "two" << false;
        QTest::newRow("empty reply still stamps") << QByteArray() << "một" << "two" << true;
        // Refused: the next exchange asks again.
        QTest::newRow("undecodable reply stamps nothing") << QByteArray("<html>error</html>") << "một" << "two" << false;
    }
    void corrections()
    {
        QFETCH(QByteArray, body);
        QFETCH(QString, meaning1);
        QFETCH(QString, title2);
        QFETCH(bool, stamped);
        TTestHttpServer::TReply reply;
        reply.Body = body;
        FServer.Answer(Script, reply);
        const auto exchange = Exchange();
        QVERIFY(Await([&](auto done) { exchange->ApplyServerDataFixes(done); }));
        QCOMPARE(NewRequests().size(), 1);
        QCOMPARE(Meaning(FIds.at(0)), meaning1);
        QCOMPARE(FState.LessonDatabase->QueryValue(QStringLiteral("SELECT group_concat(id) FROM nodes ORDER BY id")),
                 QString::number(FIds.at(0)) + u',' + QString::number(FIds.at(1)));
        QCOMPARE(Title(FIds.at(1)), title2);
        QCOMPARE(LastFixed(), stamped ? TodayStr() : QStringLiteral("2026-01-01"));
        QCOMPARE(FState.LessonDatabase->QueryValue(QStringLiteral("SELECT COUNT(*) FROM nodes")), QStringLiteral("2"));
    }

    // Several hundred corrections are applied on a worker thread. Held at the
    // commit of its first step by a reader of the lesson, the worker has changed
    // nothing anyone sees, the GUI thread handles its events all the while and the
    // date waits. Once the reader lets go, every correction is in and the date
    // stamped; when the program ends instead, none is kept and the date stays, so
    // the next day asks again.
    void correctionsHeldAtACommit_data()
    {
        QTest::addColumn<bool>("quit");
        QTest::newRow("committed") << false;
        QTest::newRow("program ends before the commit") << true;
    }
    void correctionsHeldAtACommit()
    {
        QFETCH(bool, quit);
        const int count = 400;
        QList<qint32> ids;
        {
            TSavepoint words(*FState.LessonDatabase, "words");
            for (int i = 0; i < count; ++i) {
                TWordRecord word;
                word.title = QStringLiteral("word %1").arg(i);
                word.meaning = QStringLiteral("cũ");
                ids << qint32(FState.LessonDatabase->InsertNode(word));
            }
            words.Release();
        }
        QString text;
        for (int i = 0; i < count; ++i)
            text += QStringLiteral("nid=%1&field=meaning&value=mới %2&|").arg(ids.at(i)).arg(i);
        FServer.Answer(Script, TextReply(text));

        // The reader's open statement keeps the file from being written; the
        // worker waits for it in the busy handler, which the test holds.
        TLessonStore reader(GetCurrentLessonDbPath());
        reader.Connect();
        const auto holding = reader.Prepare(QStringLiteral("SELECT id FROM nodes"));
        QCOMPARE(holding->Step(), SQLITE_ROW);
        QThread *const gui = QThread::currentThread();
        std::atomic<QThread *> waiting{nullptr};
        std::atomic<bool> letGo{false};
        const TSQLite3BusySleep previous = SetSQLite3BusySleep([&](int ms) {
            if (QThread::currentThread() == gui) {
                QThread::msleep(ms);
                return;
            }
            waiting.store(QThread::currentThread());
            const QDeadlineTimer limit(30000); // only a broken test gets there
            while (!letGo.load() && !limit.hasExpired())
                QThread::msleep(1);
        });
        const auto restore = qScopeGuard([&] {
            letGo.store(true);
            SetSQLite3BusySleep(previous);
        });

        auto exchange = Exchange();
        QElapsedTimer sinceLast;
        qint64 longestGap = 0;
        int ticks = 0;
        QTimer probe;
        probe.setInterval(5);
        QObject::connect(&probe, &QTimer::timeout, [&] {
            longestGap = qMax(longestGap, sinceLast.restart());
            ++ticks;
        });
        sinceLast.start();
        probe.start();
        bool done = false;
        exchange->ApplyServerDataFixes([&done] { done = true; });
        QVERIFY(HandleEventsUntil([&] { return waiting.load() != nullptr; }));
        const int ticksBefore = ticks;
        QVERIFY(HandleEventsUntil([&] { return ticks >= ticksBefore + 3; }));
        QVERIFY(waiting.load() != gui);
        QVERIFY(!done);
        const auto meanings = [&reader] {
            return reader.QueryValue(QStringLiteral("SELECT group_concat(meaning, ',') FROM nodes ORDER BY id"))
                .split(u',');
        };
        QStringList seen = meanings();
        QCOMPARE(seen.size(), count + 2);
        QVERIFY(seen.filter(QStringLiteral("mới")).isEmpty());
        QCOMPARE(LastFixed(), QStringLiteral("2026-01-01"));

        if (quit) {
            letGo.store(true); // the commit finds the file still held, and gives up
            exchange.reset();
            QVERIFY(!done);
            holding->Close();
            seen = meanings();
            QVERIFY(seen.filter(QStringLiteral("mới")).isEmpty());
            QCOMPARE(LastFixed(), QStringLiteral("2026-01-01"));
            return;
        }
        holding->Close();
        letGo.store(true);
        QVERIFY(HandleEventsUntil([&done] { return done; }));
        probe.stop();
        seen = meanings();
        for (int i = 0; i < count; ++i)
            QCOMPARE(seen.at(i + 2), QStringLiteral("mới %1").arg(i));
        QCOMPARE(LastFixed(), TodayStr());
        // Only a GUI thread that did the work itself would stand still for long.
        QVERIFY2(longestGap < 1000, QByteArray::number(longestGap));
    }

    // The program's own writes made while a step of the corrections holds the
    // lesson (a card's view with its day-list flag, a learned mark, an exercise
    // result, each while a different step is held) wait for that step alone and
    // all reach the file; every correction is in at the end and the date stamped
    // once.
    void programWritesGetInBetweenCorrectionSteps()
    {
        const QList<qint32> ids = AddWords(8, QStringLiteral("cũ"));
        FServer.Answer(Script, TextReply(CorrectionsText(ids)));
        CountStamps();
        WriteSetting(Key(SettingKey::Display), QStringLiteral("VE"));
        ClearRandomVorla();
        TLessonStore sound(FRoot->filePath(QStringLiteral("none.snd")));
        TRecordingDisplayModeObserver modes;
        TWordSchedule schedule(FState.Session, *FState.LessonDatabase, sound, FNotices, modes);
        QVERIFY(schedule.BuildTodaySchedule(sbStartOfDay));

        TCorrectionHold hold;
        const TSQLite3BusySleep previous = SetSQLite3BusySleep(hold.WriterSleep());
        const auto restore = qScopeGuard([&] { SetSQLite3BusySleep(previous); });
        auto exchange = Exchange();
        exchange->CorrectionSteps.MaxItems = 2;
        exchange->CorrectionSteps.MaxHold = std::chrono::hours(1); // the count alone makes the steps here
        exchange->CorrectionSteps.OnPoint = hold.Hook();
        const auto release = qScopeGuard([&] { hold.PassAll(); }); // before the exchange goes
        bool done = false;
        exchange->ApplyServerDataFixes([&done] { done = true; });
        QVERIFY(HandleEventsUntil([&] { return hold.StepHeld(); }));

        // Each write waits once: for the held step, which it makes commit after its
        // current correction.
        TWordRecord word;
        schedule.NextWord(word);
        QVERIFY(word.id > 0);
        QCOMPARE(hold.WriterWaits, 1);
        QCOMPARE(hold.KeptAtCommits(), QList<int>{1});
        QVERIFY(hold.EnterNextStep());
        schedule.SetLearned(word.id);
        QCOMPARE(hold.WriterWaits, 2);
        QVERIFY(hold.EnterNextStep());
        FState.Session.SetLastScore(2);
        schedule.SetPracticeResult(word.id, ptTested, 1);
        QCOMPARE(hold.WriterWaits, 3);
        QCOMPARE(hold.KeptAtCommits(), (QList<int>{1, 2, 3}));
        QVERIFY(!done);
        QCOMPARE(LastFixed(), QStringLiteral("2026-01-01"));

        hold.PassAll();
        QVERIFY(HandleEventsUntil([&done] { return done; }));
        QCOMPARE(hold.KeptAtCommits(), (QList<int>{1, 2, 3, 5, 7, 8}));
        QCOMPARE(hold.RolledBack(), 0);
        QCOMPARE(FNotices.Shown, QList<TNotice>{}); // no save failed
        // What the file holds, through a connection of its own.
        TLessonStore file(GetCurrentLessonDbPath());
        file.Connect();
        QCOMPARE(file.QueryValue(QStringLiteral("SELECT view FROM nodes WHERE id = ?"), {word.id}), QStringLiteral("1"));
        QCOMPARE(file.QueryValue(QStringLiteral("SELECT VE FROM wods WHERE wid = ? AND date = ?"), {word.id, TodayStr()}),
                 QStringLiteral("1"));
        QVERIFY(!file.QueryValue(QStringLiteral("SELECT learned_on FROM nodes WHERE id = ?"), {word.id}).isEmpty());
        QCOMPARE(file.QueryValue(QStringLiteral("SELECT tested_ok || ':' || tested_point FROM nodes WHERE id = ?"), {word.id}),
                 QStringLiteral("1:2"));
        for (int i = 0; i < ids.size(); ++i)
            QCOMPARE(file.QueryValue(QStringLiteral("SELECT meaning FROM nodes WHERE id = ?"), {ids.at(i)}),
                     QStringLiteral("mới %1").arg(i));
        QCOMPARE(LastFixed(), TodayStr());
        QCOMPARE(Stamps(), 1);
    }

    // A run that ends after its first step (the program's end, a crash) keeps that
    // step and stamps nothing; the next exchange applies the whole reply again, to
    // the same words, and stamps the date once.
    void correctionsEndedPartWayAreAppliedAgain()
    {
        const QList<qint32> ids = AddWords(5, QStringLiteral("cũ"));
        FServer.Answer(Script, TextReply(CorrectionsText(ids)));
        CountStamps();
        {
            auto exchange = Exchange();
            exchange->CorrectionSteps.MaxItems = 2;
            exchange->CorrectionSteps.MaxHold = std::chrono::hours(1);
            exchange->CorrectionSteps.OnPoint = [](TCorrectionSteps::TPoint point, int) {
                if (point == TCorrectionSteps::TPoint::Committed)
                    throw std::runtime_error("the run ends here");
            };
            TLogCapture log;
            QVERIFY(Await([&](auto done) { exchange->ApplyServerDataFixes(done); }));
            QVERIFY(!log.Messages().filter(QStringLiteral("not all applied")).isEmpty());
        }
        QStringList meanings;
        for (const qint32 id : ids)
            meanings << Meaning(id);
        QCOMPARE(meanings, (QStringList{"mới 0", "mới 1", "cũ", "cũ", "cũ"}));
        QCOMPARE(LastFixed(), QStringLiteral("2026-01-01"));
        QCOMPARE(Stamps(), 0);

        const auto exchange = Exchange();
        QVERIFY(Await([&](auto done) { exchange->ApplyServerDataFixes(done); }));
        QCOMPARE(NewRequests().size(), 2);
        for (int i = 0; i < ids.size(); ++i)
            QCOMPARE(Meaning(ids.at(i)), QStringLiteral("mới %1").arg(i));
        QCOMPARE(LastFixed(), TodayStr());
        QCOMPARE(Stamps(), 1);
    }

    // A reply the program refused or could not read whole applies nothing and
    // stamps nothing, so the next exchange asks again: over the corrections'
    // bound, an error status with a valid body, cut off, no server at all.
    void refusedCorrectionReplies_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::newRow("over the bound") << "large";
        QTest::newRow("status 500 with a valid body") << "500";
        QTest::newRow("cut off") << "cut";
        QTest::newRow("no server") << "none";
    }
    void refusedCorrectionReplies()
    {
        QFETCH(QString, kind);
        const QList<qint32> ids = AddWords(2, QStringLiteral("cũ"));
        TTestHttpServer::TReply reply = TextReply(CorrectionsText(ids));
        const auto exchange = Exchange();
        if (kind == u"large")
            exchange->Limits.MaxCorrectionReplyBytes = reply.Body.size() - 1;
        if (kind == u"500")
            reply.Status = 500;
        if (kind == u"cut")
            reply.Delivery = TTestHttpServer::TDelivery::CutOff;
        if (kind == u"none") {
            QString gone;
            {
                TTestHttpServer closed; // a port where nobody answers once it is gone
                gone = closed.Address();
            }
            WriteSetting(Key(SettingKey::ServerUrl), gone);
        }
        FServer.Answer(Script, reply);
        QVERIFY(Await([&](auto done) { exchange->ApplyServerDataFixes(done); }));
        QCOMPARE(Meaning(ids.at(0)), QStringLiteral("cũ"));
        QCOMPARE(Meaning(ids.at(1)), QStringLiteral("cũ"));
        QCOMPARE(LastFixed(), QStringLiteral("2026-01-01"));
    }

    // 100,000 valid corrections (a reply of several megabytes, far over the bound
    // of other text replies) are read and applied, and the date stamped.
    void largeCorrectionReplyApplied()
    {
        const int words = 2000;
        const int corrections = 100'000;
        const QList<qint32> ids = AddWords(words, QStringLiteral("cũ"));
        // Built as bytes, in one line of Base64: quick under the sanitizers.
        QByteArray text;
        text.reserve(corrections * 56);
        for (int i = 0; i < corrections; ++i)
            text.append("nid=").append(QByteArray::number(ids.at(i % words))).append("&field=meaning&value=nghĩa mới ")
                .append(QByteArray::number(i)).append("&|");
        TTestHttpServer::TReply reply;
        reply.Body = text.toBase64();
        QVERIFY(reply.Body.size() > 4 * 1024 * 1024);
        QVERIFY(reply.Body.size() < TServerLimits().MaxCorrectionReplyBytes);
        FServer.Answer(Script, reply);
        const auto exchange = Exchange();
        TLogCapture log;
        QVERIFY(Await([&](auto done) { exchange->ApplyServerDataFixes(done); }));
        QCOMPARE(LastFixed(), TodayStr());
        // The last correction of each word is the one it keeps.
        QCOMPARE(Meaning(ids.first()), QStringLiteral("nghĩa mới %1").arg(corrections - words));
        QCOMPARE(Meaning(ids.last()), QStringLiteral("nghĩa mới %1").arg(corrections - 1));
        QCOMPARE(FState.LessonDatabase->QueryValue(QStringLiteral("SELECT COUNT(*) FROM nodes WHERE meaning LIKE 'nghĩa mới %'")),
                 QString::number(words));
        const QStringList applied = log.Messages().filter(QStringLiteral("word corrections applied"));
        QCOMPARE(applied.size(), 1);
        QVERIFY2(applied.first().contains(QStringLiteral("applied: %1 words changed").arg(corrections)), qPrintable(applied.first()));
    }

    // A reply of thousands of empty items and a few bad ones writes one line
    // about them to the log, with their counts, and still applies the good one.
    void skippedCorrectionsLoggedOnce()
    {
        const QString text = QString(20000, u'|') + QStringLiteral("nid=1&field=bogus&value=x&|nid=1&field=meaning&value=số một&|");
        TTestHttpServer::TReply reply = TextReply(text);
        FServer.Answer(Script, reply);
        const auto exchange = Exchange();
        TLogCapture log;
        QVERIFY(Await([&](auto done) { exchange->ApplyServerDataFixes(done); }));
        QCOMPARE(Meaning(FIds.at(0)), QStringLiteral("số một"));
        QCOMPARE(LastFixed(), TodayStr());
        const QStringList skipped = log.Messages().filter(QStringLiteral("skipped"));
        QCOMPARE(skipped.size(), 1);
        QVERIFY2(skipped.first().contains(QStringLiteral("20000 without a word id")), qPrintable(skipped.first()));
        QVERIFY2(skipped.first().contains(QStringLiteral("1 of a field that cannot change")), qPrintable(skipped.first()));
        QVERIFY2(log.Messages().size() <= 3, qPrintable(log.Messages().join(u'\n')));
    }

    // The first call of the day uploads, the second checks the version, the third
    // does nothing; an updater named by the server is neither fetched nor run.
    void dailySync()
    {
        const auto exchange = Exchange();
        QVERIFY(GetLastSyncedDate().isEmpty());
        FServer.Answer(Script, TextReply(QStringLiteral("ok=1&")));
        QVERIFY(exchange->RunDailySync());
        QVERIFY(HandleEventsUntil([&] { return !exchange->Busy(); }));
        QList<QByteArray> lines = NewRequests();
        QCOMPARE(lines.size(), 2);
        QVERIFY(lines.at(0).contains("task=sync_ini"));
        QVERIFY(lines.at(1).contains("task=fix_data"));
        QCOMPARE(FNotices.Shown, (QList<TNotice>{{TNoticeKind::Notice, QStringLiteral("Vorla đang đồng bộ hóa dữ liệu!")}}));
        QCOMPARE(GetLastSyncedDate(), TodayStr());
        QVERIFY(GetLastVersionCheckedDate().isEmpty());

        FServer.Answer(Script, TextReply(QStringLiteral("VorlaUpdate_20180101.exe")));
        QVERIFY(exchange->RunDailySync());
        QVERIFY(HandleEventsUntil([&] { return !exchange->Busy(); }));
        QCOMPARE(NewRequests(), QList<QByteArray>{"GET /addon/vorla.php?task=check_version&version=20170102 HTTP/1.0"});
        QCOMPARE(GetLastVersionCheckedDate(), TodayStr());
        QVERIFY(!GetForceUpdate());
        QVERIFY(!QFile::exists(QStringLiteral("Update.tmp")));

        QVERIFY(exchange->RunDailySync());
        QVERIFY(!exchange->Busy());
        QVERIFY(NewRequests().isEmpty());
    }

    // A server that fails still gets the day's dates stamped, so it is not asked
    // again today; the corrections' date stays, so the next day asks for them again.
    void dailySyncStampsOnFailure()
    {
        FServer.Answer(Script, TTestHttpServer::Status(500, "oops"));
        const auto exchange = Exchange();
        QVERIFY(exchange->RunDailySync());
        QVERIFY(HandleEventsUntil([&] { return !exchange->Busy(); }));
        QCOMPARE(GetLastSyncedDate(), TodayStr());
        QCOMPARE(LastFixed(), QStringLiteral("2026-01-01"));
        QVERIFY(exchange->RunDailySync());
        QVERIFY(HandleEventsUntil([&] { return !exchange->Busy(); }));
        QCOMPARE(GetLastVersionCheckedDate(), TodayStr());
        QCOMPARE(NewRequests().size(), 3);
    }

    // The exchange runs while the GUI thread goes on: the call returns with the
    // server still holding its answers, a tick meanwhile starts nothing more,
    // and the replies are applied in order once they come.
    void dailySyncLeavesTheGuiThreadFree()
    {
        FServer.Answer(Script, TextReply(QStringLiteral("nid=1&field=meaning&value=số một&|")));
        FServer.Hold();
        const auto exchange = Exchange();
        exchange->Limits.StallTimeout = 60s;
        exchange->Limits.TotalTimeout = 60s;
        QVERIFY(exchange->RunDailySync());
        QVERIFY(exchange->Busy());
        QVERIFY(HandleEventsUntil([&] { return FServer.RequestCount() > FRequestsBefore; }));
        QVERIFY(exchange->RunDailySync()); // the next tick, the server still silent
        QVERIFY(GetLastSyncedDate().isEmpty());
        QCOMPARE(Meaning(FIds.at(0)), QStringLiteral("một"));
        FServer.Release();
        QVERIFY(HandleEventsUntil([&] { return !exchange->Busy(); }));
        const QList<QByteArray> lines = NewRequests();
        QCOMPARE(lines.size(), 2);
        QVERIFY(lines.at(0).contains("task=sync_ini"));
        QVERIFY(lines.at(1).contains("task=fix_data"));
        QCOMPARE(Meaning(FIds.at(0)), QStringLiteral("số một"));
        QCOMPARE(GetLastSyncedDate(), TodayStr());
        QCOMPARE(FNotices.Shown.size(), 1);
    }

    // A probe timer on the GUI thread keeps firing while the server trickles
    // (a byte every 20 ms: the transfer stalls below 1 KB/s) or never answers:
    // a GUI thread held by a request would fire it at most once in the whole
    // second the request lasts.
    void guiThreadKeepsTicking_data()
    {
        QTest::addColumn<bool>("trickle");
        QTest::newRow("trickling") << true;
        QTest::newRow("hanging") << false;
    }
    void guiThreadKeepsTicking()
    {
        QFETCH(bool, trickle);
        TTestHttpServer::TReply reply = TextReply(QStringLiteral("ok=1&") + QString(200, u'x'));
        reply.TrickleMs = trickle ? 20 : 0;
        reply.Delivery = trickle ? TTestHttpServer::TDelivery::Whole : TTestHttpServer::TDelivery::Never;
        FServer.Answer(Script, reply);
        const auto exchange = Exchange();
        exchange->Limits.StallTimeout = 1s;
        exchange->Limits.TotalTimeout = 60s;
        exchange->Limits.LowSpeedTime = 1s;
        // The probe's firings while the server holds each request: the upload's,
        // then the corrections'.
        QList<int> firings;
        QTimer probe;
        probe.setInterval(5);
        QObject::connect(&probe, &QTimer::timeout, [&] {
            const int held = FServer.RequestCount() - FRequestsBefore;
            if (held > 0 && exchange->Busy()) {
                if (firings.size() < held)
                    firings.resize(held);
                ++firings[held - 1];
            }
        });
        QElapsedTimer clock;
        clock.start();
        probe.start();
        QVERIFY(exchange->RunDailySync());
        QVERIFY(HandleEventsUntil([&] { return !exchange->Busy(); }));
        probe.stop();
        // Both requests failed at their one-second bound, the loop went on
        // through each of them, and the day is stamped all the same.
        QVERIFY2(clock.elapsed() >= 2000, QByteArray::number(clock.elapsed()));
        QCOMPARE(firings.size(), 2);
        for (const int fired : std::as_const(firings))
            QVERIFY2(fired >= 5, QByteArray::number(fired));
        QCOMPARE(GetLastSyncedDate(), TodayStr());
        QCOMPARE(Meaning(FIds.at(0)), QStringLiteral("một"));
    }

    // Quitting during a transfer that hangs ends it at once; so does the end of
    // the exchange object (the program's own end).
    void quitDuringHangingTransfer_data()
    {
        QTest::addColumn<bool>("destroy");
        QTest::newRow("all transfers aborted") << false;
        QTest::newRow("exchange destroyed") << true;
    }
    void quitDuringHangingTransfer()
    {
        QFETCH(bool, destroy);
        TTestHttpServer::TReply reply;
        reply.Delivery = TTestHttpServer::TDelivery::Never;
        FServer.Answer(Script, reply);
        auto exchange = Exchange();
        exchange->Limits.StallTimeout = 600s;
        exchange->Limits.TotalTimeout = 600s;
        exchange->Limits.LowSpeedTime = 600s;
        QVERIFY(exchange->RunDailySync());
        QVERIFY(HandleEventsUntil([&] { return FServer.RequestCount() > FRequestsBefore; }));
        QElapsedTimer clock;
        clock.start();
        // Far below the transfers' own bounds (600 s): they were ended, not waited for.
        if (destroy) {
            exchange.reset();
            QVERIFY2(clock.elapsed() < 30'000, QByteArray::number(clock.elapsed()));
            QVERIFY(GetLastSyncedDate().isEmpty()); // the group never ended
            return;
        }
        AbortRunningTransfers();
        // The upload failed at once; the corrections' request that follows is a
        // new transfer, which the test ends the same way.
        QVERIFY(HandleEventsUntil([&] { return FServer.RequestCount() > FRequestsBefore + 1; }));
        AbortRunningTransfers();
        QVERIFY(HandleEventsUntil([&] { return !exchange->Busy(); }));
        QVERIFY2(clock.elapsed() < 30'000, QByteArray::number(clock.elapsed()));
        QCOMPARE(GetLastSyncedDate(), TodayStr());
    }

    // Text replies in every shape the server may send them, and the bounds of a
    // reply that never comes, trickles or is too large. A row that tests a bound
    // sets that one short and the others long: only that bound can end it before
    // the reply would have come whole or the test's ceiling is reached.
    void fetch_data()
    {
        using TDelivery = TTestHttpServer::TDelivery;
        QTest::addColumn<int>("delivery");
        QTest::addColumn<int>("delayMs");
        QTest::addColumn<int>("trickleMs");
        QTest::addColumn<int>("size");
        QTest::addColumn<QString>("bound"); // the bound set short: "stall", "whole" or none
        QTest::addColumn<bool>("ok");
        QTest::newRow("with length") << int(TDelivery::Whole) << 0 << 0 << 100 << "" << true;
        QTest::newRow("no length") << int(TDelivery::NoLength) << 0 << 0 << 100 << "" << true;
        QTest::newRow("chunked") << int(TDelivery::Chunked) << 0 << 0 << 5000 << "" << true;
        QTest::newRow("cut off") << int(TDelivery::CutOff) << 0 << 0 << 100 << "" << false;
        QTest::newRow("two different lengths") << int(TDelivery::TwoLengths) << 0 << 0 << 100 << "" << false;
        QTest::newRow("the same length twice") << int(TDelivery::LengthTwice) << 0 << 0 << 100 << "" << true;
        QTest::newRow("more than announced") << int(TDelivery::Overlong) << 0 << 0 << 100 << "" << false;
        // Without the stall bound the reply would come whole after 1.5 s.
        QTest::newRow("late past the stall") << int(TDelivery::Whole) << 1500 << 0 << 100 << "stall" << false;
        QTest::newRow("never") << int(TDelivery::Never) << 0 << 0 << 100 << "stall" << false;
        // A byte every 20 ms never stalls, and would take about a minute whole:
        // the whole bound ends it.
        QTest::newRow("trickling") << int(TDelivery::Whole) << 0 << 20 << 1000 << "whole" << false;
        QTest::newRow("over the size cap") << int(TDelivery::Whole) << 0 << 0 << 100 * 1024 << "" << false;
        QTest::newRow("a redirect is not followed") << int(TDelivery::Whole) << 0 << 0 << -1 << "" << false;
    }
    void fetch()
    {
        QFETCH(int, delivery);
        QFETCH(int, delayMs);
        QFETCH(int, trickleMs);
        QFETCH(int, size);
        QFETCH(QString, bound);
        QFETCH(bool, ok);
        const QString text = QStringLiteral("value=") + QString(qMax(size, 1), u'ă') + u'&';
        TTestHttpServer::TReply reply = size < 0 ? TTestHttpServer::Redirect(QStringLiteral("/fetch")) : TextReply(text);
        if (size < 0)
            reply.Body = ReplyBody(text);
        reply.Delivery = TTestHttpServer::TDelivery(delivery);
        reply.DelayMs = delayMs;
        reply.TrickleMs = trickleMs;
        reply.ChunkSize = 333;
        FServer.Answer(QStringLiteral("/fetch"), reply);
        TServerLimits limits = TestLimits();
        limits.LowSpeedTime = 600s; // the trickle is below 1 KB/s, and this is no bound tested here
        if (bound == u"stall")
            limits.StallTimeout = 300ms;
        if (bound == u"whole")
            limits.TotalTimeout = 600ms;
        QElapsedTimer clock;
        clock.start();
        const QString got = FetchServerText(FServer.Address() + QStringLiteral("/fetch?task=x"), limits);
        QCOMPARE(got, ok ? text : QString());
        QCOMPARE(FServer.RequestLines().count("GET /fetch?task=x HTTP/1.0"), ++FFetches);
        // Half the long bounds: a reply that failed this soon was ended by the
        // short one, never by another.
        QVERIFY2(clock.elapsed() < 30'000, QByteArray::number(clock.elapsed()));
    }
};

QTEST_GUILESS_MAIN(TestServerExchange)
#include "tst_serverexchange.moc"
