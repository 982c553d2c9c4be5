#include "base/MessageBoxes.h"
#include "base/ProcessExit.h"
#include "content/WordSound.h"
#include "learning/MainWindowState.h"
#include "platform/SdlAudioLibrary.h"
#include "storage/Folders.h"
#include "storage/ServerRequests.h"
#include "storage/Settings.h"
#include "support/FakeScheduler.h"
#include "support/FileBytes.h"
#include "support/LessonFixture.h"
#include "support/LogCapture.h"
#include "support/RecordingNotices.h"
#include "support/ScriptedMessageBoxes.h"
#include "support/TestHttpServer.h"

#include <QBuffer>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

using namespace std::chrono_literals;

namespace {

QString Key(const char *key)
{
    return QString::fromLatin1(key);
}

QByteArray Fixture(const char *name)
{
    return ReadFileBytes(QStringLiteral(VORLA_FIXTURES "/audio/") + QLatin1StringView(name));
}

// The sounds of the source-order table, told apart by their bytes.
const QByteArray kUsSound = "ID3 us store";
const QByteArray kUkSound = "ID3 uk store";
const QByteArray kServerSound = "ID3 from the server";
const QByteArray kHeldSound = "ID3 held by the stream";
const QByteArray kNoStore = "no store file"; // the table's mark for a store file that is missing

// 44.1 kHz 16-bit stereo, as the output runs.
// A fetch runs on a thread of its own and writes the sound store: on a loaded
// machine under the sanitizers that takes seconds. The waits end as soon as it is done.
constexpr int kFetchWaitMs = 60'000;

constexpr double kBytesPerSecond = 176400.0;

// The audio library as the player sees it: a file opens unless it is empty or
// begins with "BAD"; every stream has Bytes bytes; the next PlayFailures plays
// fail; a played stream plays until Stop.
class TFakeAudio final : public TAudioLibrary
{
public:
    quint32 Version = kAudioLibraryVersion | 0x0011;
    bool InitOk = true;
    qint64 Bytes = 264600;
    int PlayFailures = 0;
    QStringList OpenedPaths;   // files that opened as streams, in order
    QList<QByteArray> Opened;  // their bytes when they opened
    QList<int> InitFrequencies;

    quint32 GetVersion() const override { return Version; }
    bool Init(int frequency) override
    {
        InitFrequencies << frequency;
        return InitOk;
    }
    TAudioStream StreamCreateFile(const QString &path) override
    {
        const QByteArray bytes = ReadFileBytes(path);
        if (bytes.isEmpty() || bytes.startsWith("BAD"))
            return 0;
        OpenedPaths << path;
        Opened << bytes;
        FCurrent = ++FLast;
        FPlaying = false;
        return FCurrent;
    }
    qint64 ChannelGetLength(TAudioStream s) override { return s != 0 && s == FCurrent ? Bytes : -1; }
    double ChannelBytes2Seconds(TAudioStream s, qint64 bytes) override
    {
        return s != 0 && s == FCurrent && bytes >= 0 ? double(bytes) / kBytesPerSecond : -1.0;
    }
    bool ChannelPlay(TAudioStream s) override
    {
        if (s == 0 || s != FCurrent)
            return false;
        if (PlayFailures > 0) {
            --PlayFailures;
            return false;
        }
        FPlaying = true;
        return true;
    }
    bool ChannelStop(TAudioStream s) override
    {
        FPlaying = FPlaying && s != FCurrent;
        return s != 0 && s == FCurrent;
    }
    TChannelActivity ChannelIsActive(TAudioStream s) override
    {
        return s != 0 && s == FCurrent && FPlaying ? TChannelActivity::Playing : TChannelActivity::Stopped;
    }
    bool StreamFree(TAudioStream s) override
    {
        if (s == 0 || s != FCurrent)
            return false;
        FCurrent = 0;
        FPlaying = false;
        return true;
    }
    void SuspendOutput() override
    {
        if (FPlaying)
            return;
        ++Suspended;
        FCurrent = 0;
    }
    // The sound ends by itself.
    void EndSound() { FPlaying = false; }
    int Suspended = 0; // times the device was closed

private:
    TAudioStream FCurrent = 0;
    TAudioStream FLast = 0;
    bool FPlaying = false;
};

// The server as a downloader: answers every request with Body, or fails when
// there is none.
class TFakeDownloader final : public TUrlDownloader
{
public:
    QByteArray Body; // empty: the request fails
    QStringList Urls;
    TDownloadResult DownloadToFile(const QString &url, const QString &target, const TDownloadLimits &) override
    {
        Urls << url;
        TDownloadResult result;
        if (Body.isEmpty()) {
            result.Status = 404;
            result.Error = QStringLiteral("not found");
            return result;
        }
        QFile file(target);
        if (file.open(QIODevice::WriteOnly) && file.write(Body) == Body.size()) {
            result.Ok = true;
            result.Status = 200;
            result.Bytes = Body.size();
        }
        return result;
    }
};

class TTestExit final : public TProcessExit
{
public:
    struct THalted
    {
        int Status;
    };
    [[noreturn]] void Halt(int status) override { throw THalted{status}; }
};

// A user's data root in a temporary folder with the program folder seeded from
// the build, lesson -5 with a few words, the sound store object of the main
// window (closed, its files not made yet), and the player over a fake audio
// library and a fake server.
struct TSoundWorld
{
    QTemporaryDir Root;
    TScriptedMessageBoxes Boxes;
    TScopedMessageBoxes BoxScope{Boxes};
    TMainWindowState State;
    TFakeAudio Audio;
    TFakeDownloader Server;
    std::unique_ptr<TWordSoundPlayer> Player;
    qint32 Hello = 0; // a word of the lesson, "hello"
    qint32 Cafe = 0;  // "cà phê"

    explicit TSoundWorld(TAudioLibrary *audio = nullptr, TUrlDownloader *downloader = nullptr)
    {
        qputenv(RootEnvironmentVariable, Root.path().toUtf8());
        QString data;
        InitAppDataFolder(data);
        LoadDataFolder();
        SeedProgramFolder(QStringLiteral(VORLA_BUILD_DIR "/app"), GetExeFolder());
        WriteSetting(Key(SettingKey::Lesson), QStringLiteral("-5"));
        State.Session.CurrentLesson.id = -5;
        {
            TLessonFixture lesson(GetCurrentLessonDbPath());
            const QList<qint32> ids =
                lesson.Add({{{QStringLiteral("title"), QStringLiteral("hello")}, {QStringLiteral("remote"), -1}},
                            {{QStringLiteral("title"), QStringLiteral("cà phê")}, {QStringLiteral("remote"), -1}}});
            Hello = ids.at(0);
            Cafe = ids.at(1);
        }
        State.LessonDatabase = std::make_unique<TLessonStore>(GetCurrentLessonDbPath());
        State.SoundDatabase = std::make_unique<TLessonStore>(GetCurrentSoundDbPath());
        Player = std::make_unique<TWordSoundPlayer>(State, audio ? *audio : Audio, downloader ? *downloader : Server);
    }
    ~TSoundWorld()
    {
        Player.reset();
        State.LessonDatabase.reset();
        State.SoundDatabase.reset();
        qunsetenv(RootEnvironmentVariable);
        LoadDataFolder();
    }

    // The store of the lesson for the accent, made from the template, with the
    // sounds given (word id to bytes); kNoStore as the only sound: no file.
    static void PutStore(const QString &accent, const QMap<qint32, QByteArray> &sounds)
    {
        const QString path = GetCurrentSoundDbPath(accent);
        QFile::remove(path);
        if (sounds.size() == 1 && sounds.first() == kNoStore)
            return;
        QVERIFY(QFile::copy(GetSoundTemplatePath(), path));
        QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner);
        TLessonStore store(path);
        store.Connect();
        QVERIFY(store.Connected());
        for (auto it = sounds.cbegin(); it != sounds.cend(); ++it) {
            if (it.value().isEmpty())
                continue;
            QByteArray bytes = it.value();
            QBuffer buffer(&bytes);
            QVERIFY(buffer.open(QIODevice::ReadOnly));
            store.AddSoundFromStream(it.key(), &buffer);
        }
        store.Disconnect();
    }

    static bool StoreHas(const QString &accent, qint32 id)
    {
        TLessonStore store(GetCurrentSoundDbPath(accent));
        store.Connect();
        return store.Connected() && store.HasSound(id);
    }

    QString StoredRemote(qint32 id)
    {
        TLessonStore lesson(GetCurrentLessonDbPath());
        lesson.Connect();
        return lesson.QueryValue(QStringLiteral("SELECT remote FROM nodes WHERE id = ?"), {id});
    }

    void SetCurrentWord(qint32 id, const QString &title, qint32 remote)
    {
        State.Session.CurrentWord = TWordRecord();
        State.Session.CurrentWord.id = id;
        State.Session.CurrentWord.title = title;
        State.Session.CurrentWord.remote = remote;
    }

    // The files of the private temporary folder.
    static QStringList TempFiles()
    {
        return QDir(GetTempFolder()).entryList(QDir::Files | QDir::Hidden, QDir::Name);
    }

    // The name of an opened file as the retry table writes it: "word" for the
    // word's own temporary name, the number of a numbered one.
    QString NameOf(const QString &path, qint32 id) const
    {
        if (path == Player->GetSoundTempPath(id, QStringLiteral("us")))
            return QStringLiteral("word");
        const QString name = QFileInfo(path).fileName();
        const QString prefix = QStringLiteral("vimo_vorla-dov_arin_pell-");
        return name.startsWith(prefix) ? name.mid(prefix.size()).chopped(4) : name;
    }
};

} // namespace

class TestWordSound : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        if (qEnvironmentVariableIsEmpty("SDL_AUDIODRIVER"))
            qputenv("SDL_AUDIODRIVER", "dummy");
        for (const char *name : {"http_proxy", "https_proxy", "HTTP_PROXY", "HTTPS_PROXY", "ALL_PROXY", "all_proxy"})
            qunsetenv(name);
    }

    void sourceOrder_data()
    {
        QTest::addColumn<QString>("title");
        QTest::addColumn<bool>("current"); // the played word is the current word
        QTest::addColumn<int>("remote");   // the current word's flag
        QTest::addColumn<bool>("force");
        QTest::addColumn<QByteArray>("server"); // empty: the request fails
        QTest::addColumn<QByteArray>("us");     // empty: the store lacks the word
        QTest::addColumn<QByteArray>("uk");
        QTest::addColumn<bool>("held"); // an earlier play's file is still held by the stream
        QTest::addColumn<QByteArray>("played"); // empty: nothing plays
        QTest::addColumn<int>("requests");
        QTest::addColumn<int>("remoteAfter");

        const QByteArray none;
        const QString hello = QStringLiteral("hello");
        QTest::newRow("flagged word: the server") << hello << true << -1 << false << kServerSound << none << kUkSound << false << kServerSound << 1 << 1;
        QTest::newRow("forced fetch: the server") << hello << true << 0 << true << kServerSound << none << kUkSound << false << kServerSound << 1 << 1;
        QTest::newRow("flagged, already stored: no request") << hello << true << -1 << false << kServerSound << kUsSound << none << false << kUsSound << 0 << -1;
        QTest::newRow("flagged, server fails: other accent") << hello << true << -1 << false << none << none << kUkSound << false << kUkSound << 1 << -1;
        QTest::newRow("flagged Vietnamese title: never sent") << QStringLiteral("cà phê") << true << -1 << false << kServerSound << none << kUkSound << false << kUkSound << 0 << -1;
        QTest::newRow("flagged current word, another word played") << hello << false << -1 << false << kServerSound << kUsSound << none << false << kUsSound << 0 << -1;
        QTest::newRow("held temporary file") << hello << true << 0 << false << none << kUsSound << kUkSound << true << kHeldSound << 0 << 0;
        QTest::newRow("flagged with a held file: fetched, the held file plays") << hello << true << -1 << false << kServerSound << none << kUkSound << true << kHeldSound << 1 << 1;
        QTest::newRow("the accent's store") << hello << true << 0 << false << kServerSound << kUsSound << kUkSound << false << kUsSound << 0 << 0;
        QTest::newRow("the other accent's store") << hello << true << 0 << false << kServerSound << none << kUkSound << false << kUkSound << 0 << 0;
        QTest::newRow("nowhere") << hello << true << 0 << false << none << none << none << false << none << 0 << 0;
        QTest::newRow("nowhere, no other accent's store") << hello << true << 0 << false << none << none << kNoStore << false << none << 0 << 0;
        QTest::newRow("flagged, nowhere") << hello << true << -1 << false << none << none << kNoStore << false << none << 1 << -1;
    }

    void sourceOrder()
    {
        QFETCH(QString, title);
        QFETCH(bool, current);
        QFETCH(int, remote);
        QFETCH(bool, force);
        QFETCH(QByteArray, server);
        QFETCH(QByteArray, us);
        QFETCH(QByteArray, uk);
        QFETCH(bool, held);
        QFETCH(QByteArray, played);
        QFETCH(int, requests);
        QFETCH(int, remoteAfter);

        TSoundWorld w;
        const qint32 id = title == u"hello" ? w.Hello : w.Cafe;
        TSoundWorld::PutStore(QStringLiteral("us"), {{id, us}});
        TSoundWorld::PutStore(QStringLiteral("uk"), {{id, uk}});
        if (held) {
            // An earlier play of the word, whose file the stream still holds.
            w.SetCurrentWord(id, title, 0);
            QVERIFY(w.Player->PlayWordSound(id, QStringLiteral("us")) > 0);
            QVERIFY(WriteFileBytes(w.Player->GetSoundTempPath(id, QStringLiteral("us")), kHeldSound));
        }
        w.Server.Body = server;
        if (current)
            w.SetCurrentWord(id, title, remote);
        else
            w.SetCurrentWord(id + 100, QStringLiteral("other"), remote);
        if (force)
            w.Player->ForceSoundFetch();
        const qsizetype opened = w.Audio.Opened.size();

        // While the server is asked nothing plays; the word, still current,
        // plays when the answer has come.
        const qint64 length = w.Player->PlayWordSound(id, QStringLiteral("us"));
        QCOMPARE(w.Player->FetchesUnderWay(), requests);
        QTRY_COMPARE_WITH_TIMEOUT(w.Player->FetchesUnderWay(), 0, kFetchWaitMs);

        QCOMPARE(w.Audio.Opened.size(), opened + (played.isEmpty() ? 0 : 1));
        if (!played.isEmpty())
            QCOMPARE(w.Audio.Opened.last(), played);
        QCOMPARE(length, played.isEmpty() || requests > 0 ? 0 : 1499);
        QCOMPARE(w.Server.Urls.size(), requests);
        QCOMPARE(w.State.Session.CurrentWord.remote, remoteAfter);
        QVERIFY(!w.Player->IsSoundFetchForced());
        // A fetched sound is the accent's from now on, and the lesson knows it.
        const bool fetched = remoteAfter == 1;
        QCOMPARE(TSoundWorld::StoreHas(QStringLiteral("us"), id), fetched || !us.isEmpty());
        QCOMPARE(w.StoredRemote(id), fetched ? QStringLiteral("1") : QStringLiteral("-1"));
        // The setting stays, the accent's store is in place again and open, and
        // nothing of the fetch is left behind.
        QCOMPARE(GetAccent(), QStringLiteral("us"));
        QCOMPARE(w.State.SoundDatabase->DatabaseName(), GetCurrentSoundDbPath(QStringLiteral("us")));
        QVERIFY(w.State.SoundDatabase->Connected());
        for (const QString &name : TSoundWorld::TempFiles())
            QVERIFY2(!name.startsWith(u'r'), qPrintable(name));
    }

    void requestUrl_data()
    {
        QTest::addColumn<QString>("server"); // the setting ServerUrl; empty: not set
        QTest::addColumn<QString>("accent");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("url");
        const QString query = QStringLiteral("/addon/vorla2.php?accent=%1&app=vorla&task=download_sound&lang=en&file=%2");
        QTest::newRow("default server") << "" << "us" << "hello"
                                        << "https://vorla.vn" + query.arg("us", "aGVsbG8%3D");
        QTest::newRow("uk, a slash in Base64") << "http://127.0.0.1:8080" << "uk" << "ok?"
                                               << "http://127.0.0.1:8080" + query.arg("uk", "b2s%2F");
        QTest::newRow("UTF-8 title, trailing slash") << "https://Sounds.Example.org/" << "UK" << "naïve"
                                                     << "https://sounds.example.org" + query.arg("uk", "bmHDr3Zl");
        QTest::newRow("a setting that is no web address") << "file:///etc" << "us" << "ab"
                                                          << "https://vorla.vn" + query.arg("us", "YWI%3D");
        QTest::newRow("a setting with a path") << "https://evil.example/x?y=" << "us" << "ab"
                                               << "https://vorla.vn" + query.arg("us", "YWI%3D");
        QTest::newRow("an accent that names no store") << "" << "../x" << "abc"
                                                       << "https://vorla.vn" + query.arg("us", "YWJj");
    }

    void requestUrl()
    {
        QFETCH(QString, server);
        QFETCH(QString, accent);
        QFETCH(QString, title);
        QFETCH(QString, url);
        TSoundWorld w;
        TSoundWorld::PutStore(QStringLiteral("us"), {});
        if (!server.isEmpty())
            WriteSetting(Key(SettingKey::ServerUrl), server);
        w.State.SoundDatabase->Connect();
        QVERIFY(w.Player->FetchWordSound(title, w.Hello, accent));
        QTRY_COMPARE_WITH_TIMEOUT(w.Player->FetchesUnderWay(), 0, kFetchWaitMs);
        QCOMPARE(w.Server.Urls, QStringList{url});
    }

    void lengthRule_data()
    {
        QTest::addColumn<qint64>("bytes");
        QTest::addColumn<qint64>("ms");
        // One byte short of the stream is measured, in single precision, truncated.
        QTest::newRow("1.5 s") << qint64(264600) << qint64(1499);
        QTest::newRow("1 s") << qint64(176400) << qint64(999);
        QTest::newRow("a byte over 1 s") << qint64(176401) << qint64(1000);
        QTest::newRow("0.5 s") << qint64(88200) << qint64(499);
        // An hour less 6 µs rounds to a whole hour in single precision.
        QTest::newRow("an hour") << qint64(176400 * 3600) << qint64(3600000);
        QTest::newRow("one byte") << qint64(1) << qint64(0);
        QTest::newRow("empty stream") << qint64(0) << qint64(0);
    }

    // A damaged sound store (its head garbled, cut, zeroed, emptied): one notice names
    // it, it is kept aside under a name of its own, and a fresh store takes its place;
    // the words played afterwards add nothing to the log.
    void damagedSoundStore_data()
    {
        QTest::addColumn<QString>("kind");
        for (const char *kind : {"head", "cut", "zeroed", "empty"})
            QTest::newRow(kind) << QString::fromLatin1(kind);
    }
    void damagedSoundStore()
    {
        QFETCH(QString, kind);
        TSoundWorld w;
        TRecordingNotices notices;
        w.Player->Notices = &notices;
        QMap<qint32, QByteArray> sounds{{w.Hello, kUsSound + QByteArray(40000, 'h')}, {w.Cafe, kUsSound + QByteArray(40000, 'c')}};
        for (qint32 id = 10; id < 20; ++id)
            sounds.insert(id, kUsSound + QByteArray(20000, char('a' + id % 26)));
        TSoundWorld::PutStore(QStringLiteral("us"), sounds);
        TSoundWorld::PutStore(QStringLiteral("uk"), {{w.Hello, kNoStore}});
        const QString store = GetCurrentSoundDbPath(QStringLiteral("us"));
        QByteArray bytes = ReadFileBytes(store);
        if (kind == u"head")
            bytes.replace(0, 200, QByteArray(200, '\x5a'));
        else if (kind == u"cut")
            bytes.truncate(bytes.size() / 2);
        else if (kind == u"zeroed")
            bytes.fill('\0');
        else
            bytes.clear();
        QVERIFY(WriteFileBytes(store, bytes));

        const TLogCapture log;
        const auto playEveryWord = [&w, &sounds] {
            for (auto it = sounds.cbegin(); it != sounds.cend(); ++it)
                QVERIFY_THROWS_NO_EXCEPTION(w.Player->PlayWordSound(it.key(), QStringLiteral("us")));
        };
        playEveryWord();
        const qsizetype lines = log.Messages().size();
        playEveryWord();

        QCOMPARE(notices.Shown.size(), 1);
        QCOMPARE(notices.Shown.first().Kind, TNoticeKind::Warning);
        QVERIFY2(notices.Shown.first().Text.contains(QStringLiteral("-5_us.snd bị hỏng, đã được cất sang -5_us.snd.bad")),
                 qPrintable(notices.Shown.first().Text));
        QCOMPARE(ReadFileBytes(store + QStringLiteral(".bad")), bytes);
        QVERIFY(QFileInfo::exists(store)); // a fresh store from the template
        QCOMPARE(w.State.SoundDatabase->DatabaseName(), store);
        int named = 0;
        for (const QString &line : log.Messages())
            named += line.contains(QStringLiteral("damaged sound store")) ? 1 : 0;
        QCOMPARE(named, 1);
        QCOMPARE(log.Messages().size(), lines); // nothing more, word after word
    }

    void lengthRule()
    {
        QFETCH(qint64, bytes);
        QFETCH(qint64, ms);
        TSoundWorld w;
        TSoundWorld::PutStore(QStringLiteral("us"), {{w.Hello, kUsSound}});
        w.Audio.Bytes = bytes;
        QCOMPARE(w.Player->PlayWordSound(w.Hello, QStringLiteral("us")), ms);
        QCOMPARE(w.Player->PlaySoundFile(QStringLiteral(VORLA_FIXTURES "/audio/hello.mp3")), ms);
    }

    void retryChain_data()
    {
        QTest::addColumn<int>("failures"); // plays that fail in a row
        QTest::addColumn<QStringList>("names");
        QTest::addColumn<qint64>("length");
        QTest::addColumn<int>("countAfter");
        QTest::newRow("first try plays") << 0 << QStringList{"word"} << qint64(1499) << 0;
        QTest::newRow("one retry") << 1 << QStringList{"word", "1"} << qint64(1499) << 1;
        QTest::newRow("the last retry plays") << 4 << QStringList{"word", "1", "2", "3", "4"} << qint64(1499) << 4;
        QTest::newRow("every try fails") << 5 << QStringList{"word", "1", "2", "3", "4"} << qint64(0) << 0;
    }

    void retryChain()
    {
        QFETCH(int, failures);
        QFETCH(QStringList, names);
        QFETCH(qint64, length);
        QFETCH(int, countAfter);
        TSoundWorld w;
        // A flagged word the server does not give, found in the other accent's store.
        TSoundWorld::PutStore(QStringLiteral("us"), {});
        TSoundWorld::PutStore(QStringLiteral("uk"), {{w.Hello, kUkSound}});
        w.SetCurrentWord(w.Hello, QStringLiteral("hello"), -1);
        w.Audio.PlayFailures = failures;

        QCOMPARE(w.Player->PlayWordSound(w.Hello, QStringLiteral("us")), qint64(0));
        QTRY_COMPARE_WITH_TIMEOUT(w.Player->FetchesUnderWay(), 0, kFetchWaitMs);
        QCOMPARE(w.Player->IsSoundPlaying(), length > 0);
        QStringList opened;
        for (const QString &path : std::as_const(w.Audio.OpenedPaths))
            opened << w.NameOf(path, w.Hello);
        QCOMPARE(opened, names);
        QCOMPARE(int(w.Player->SoundRetryCount()), countAfter);
        QVERIFY(!w.Player->SoundRetrying());
        // The server is asked once, not at every retry.
        QCOMPARE(w.Server.Urls.size(), 1);
        // Only a play that worked counts, and a failed file does not stay.
        QCOMPARE(w.State.Session.PlayedSoundIds,
                 length > 0 ? QStringList{QString::number(w.Hello)} : QStringList());
        const QStringList files = TSoundWorld::TempFiles();
        QCOMPARE(files.size(), length > 0 ? 1 : 0);
    }

    void retryNumbersGoOnAfterASuccess()
    {
        TSoundWorld w;
        TSoundWorld::PutStore(QStringLiteral("us"), {{w.Hello, kUsSound}, {w.Cafe, kUkSound}});
        w.Audio.PlayFailures = 1;
        QVERIFY(w.Player->PlayWordSound(w.Hello, QStringLiteral("us")) > 0);
        QCOMPARE(int(w.Player->SoundRetryCount()), 1);
        w.Audio.PlayFailures = 1;
        QVERIFY(w.Player->PlayWordSound(w.Cafe, QStringLiteral("us")) > 0);
        QCOMPARE(w.NameOf(w.Audio.OpenedPaths.last(), w.Cafe), QStringLiteral("2"));
    }

    void purgeWaitsForSilence()
    {
        TSoundWorld w;
        TSoundWorld::PutStore(QStringLiteral("us"), {{w.Hello, kUsSound}, {w.Cafe, kUkSound}, {7, kUsSound}});
        w.SetCurrentWord(w.Hello, QStringLiteral("hello"), 0);
        const QString us = QStringLiteral("us");
        QVERIFY(w.Player->PlayWordSound(7, us) > 0);
        const QString sevenFile = QFileInfo(w.Player->GetSoundTempPath(7, us)).fileName();
        w.SetCurrentWord(w.Cafe, QStringLiteral("cà phê"), 0);
        QVERIFY(w.Player->PlayWordSound(w.Hello, us) > 0);
        QVERIFY(w.Player->PlayWordSound(w.Cafe, us) > 0);
        QVERIFY(w.Player->PlayWordSound(w.Cafe, us) > 0); // the held file again
        const QString seven = QString::number(7);
        const QString hello = QString::number(w.Hello);
        const QString cafe = QString::number(w.Cafe);
        QCOMPARE(w.State.Session.PlayedSoundIds, (QStringList{seven, hello, cafe, cafe}));
        QCOMPARE(TSoundWorld::TempFiles().size(), 3);

        // Nothing goes while a sound plays.
        QVERIFY(w.Player->IsSoundPlaying());
        w.Player->DeletePlayedSoundFiles();
        QCOMPARE(TSoundWorld::TempFiles().size(), 3);
        QCOMPARE(w.State.Session.PlayedSoundIds.size(), 4);

        // Once it ended: the files whose names can be recomputed go (the word on
        // the card changed since 7 was played), and with each one id.
        w.Audio.EndSound();
        QVERIFY(!w.Player->IsSoundPlaying());
        w.Player->DeletePlayedSoundFiles();
        QCOMPARE(TSoundWorld::TempFiles(), QStringList{sevenFile});
        QCOMPARE(w.State.Session.PlayedSoundIds, (QStringList{seven, cafe}));

        // Back on the word 7 was played with, its file goes too.
        w.SetCurrentWord(w.Hello, QStringLiteral("hello"), 0);
        w.Player->DeletePlayedSoundFiles();
        QVERIFY(TSoundWorld::TempFiles().isEmpty());
        QCOMPARE(w.State.Session.PlayedSoundIds, QStringList{cafe});
    }

    // The output device closes once nothing has played for a while, never while
    // a sound plays; the next sound opens a stream as ever.
    void idleOutputIsClosed()
    {
        TFakeScheduler scheduler;
        const TScopedFakeScheduler installed = scheduler.Install();
        TSoundWorld w;
        TSoundWorld::PutStore(QStringLiteral("us"), {{w.Hello, kUsSound}});
        w.SetCurrentWord(w.Hello, QStringLiteral("hello"), 0);
        const QString us = QStringLiteral("us");
        QVERIFY(w.Player->PlayWordSound(w.Hello, us) > 0);
        scheduler.AdvanceBy(TWordSoundPlayer::OutputIdleMs * 3);
        QCOMPARE(w.Audio.Suspended, 0); // it still plays
        w.Audio.EndSound();
        scheduler.AdvanceBy(TWordSoundPlayer::OutputIdleMs);
        QCOMPARE(w.Audio.Suspended, 1);
        QVERIFY(!w.Player->IsSoundPlaying());

        // A play restarts the idle time.
        QVERIFY(w.Player->PlayWordSound(w.Hello, us) > 0);
        QVERIFY(w.Player->IsSoundPlaying());
        w.Audio.EndSound();
        scheduler.AdvanceBy(TWordSoundPlayer::OutputIdleMs / 2);
        QVERIFY(w.Player->PlayWordSound(w.Hello, us) > 0);
        w.Audio.EndSound();
        scheduler.AdvanceBy(TWordSoundPlayer::OutputIdleMs - 1);
        QCOMPARE(w.Audio.Suspended, 1);
        scheduler.AdvanceBy(1);
        QCOMPARE(w.Audio.Suspended, 2);
        scheduler.AdvanceBy(TWordSoundPlayer::OutputIdleMs * 5);
        QCOMPARE(w.Audio.Suspended, 2);
    }

    void badServerAnswersStoreNothing_data()
    {
        using TDelivery = TTestHttpServer::TDelivery;
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<int>("delivery");
        QTest::addColumn<bool>("stored");
        const QByteArray mp3 = Fixture("hello.mp3");
        QTest::newRow("the mp3") << 200 << mp3 << int(TDelivery::Whole) << true;
        QTest::newRow("not found") << 404 << QByteArray("Not Found") << int(TDelivery::Whole) << false;
        QTest::newRow("an mp3 with an error status") << 500 << mp3 << int(TDelivery::Whole) << false;
        QTest::newRow("an HTML page") << 200 << TTestHttpServer::HtmlPage().Body << int(TDelivery::Whole) << false;
        QTest::newRow("an empty body") << 200 << QByteArray() << int(TDelivery::Whole) << false;
        QTest::newRow("cut off") << 200 << mp3 << int(TDelivery::CutOff) << false;
        QTest::newRow("two different lengths") << 200 << mp3 << int(TDelivery::TwoLengths) << false;
        QTest::newRow("the same length twice") << 200 << mp3 << int(TDelivery::LengthTwice) << true;
        QTest::newRow("more than announced") << 200 << mp3 << int(TDelivery::Overlong) << false;
        QTest::newRow("oversized") << 200 << QByteArray("ID3") + QByteArray(3 * 1024 * 1024, 'x') << int(TDelivery::Whole) << false;
        QTest::newRow("oversized, no length") << 200 << QByteArray("ID3") + QByteArray(3 * 1024 * 1024, 'x') << int(TDelivery::NoLength) << false;
        QTest::newRow("never answers") << 200 << mp3 << int(TDelivery::Never) << false;
    }

    void badServerAnswersStoreNothing()
    {
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        QFETCH(int, delivery);
        QFETCH(bool, stored);
        TTestHttpServer server;
        QVERIFY(server.Port() != 0);
        TTestHttpServer::TReply reply = TTestHttpServer::Mp3(body);
        reply.Status = status;
        reply.Delivery = TTestHttpServer::TDelivery(delivery);
        server.Answer(QStringLiteral("/addon/vorla2.php"), reply);

        TCurlUrlDownloader curl;
        TSoundWorld w(nullptr, &curl);
        WriteSetting(Key(SettingKey::ServerUrl), server.Address());
        // Every answer but silence ends the transfer by itself, and one that must
        // come whole gets a minute; only the silent server meets the short whole
        // bound, which ends it.
        w.Player->DownloadLimits.ConnectTimeout = 30s;
        w.Player->DownloadLimits.TotalTimeout = reply.Delivery == TTestHttpServer::TDelivery::Never ? 300ms : 60s;
        TSoundWorld::PutStore(QStringLiteral("us"), {});
        TSoundWorld::PutStore(QStringLiteral("uk"), {});
        w.SetCurrentWord(w.Hello, QStringLiteral("hello"), -1);

        QCOMPARE(w.Player->PlayWordSound(w.Hello, QStringLiteral("us")), qint64(0));
        QTRY_COMPARE_WITH_TIMEOUT(w.Player->FetchesUnderWay(), 0, kFetchWaitMs);
        QCOMPARE(server.RequestLines().value(0),
                 QByteArray("GET /addon/vorla2.php?accent=us&app=vorla&task=download_sound&lang=en&file=aGVsbG8%3D HTTP/1.1"));
        QCOMPARE(TSoundWorld::StoreHas(QStringLiteral("us"), w.Hello), stored);
        QCOMPARE(w.State.Session.CurrentWord.remote, stored ? 1 : -1);
        QCOMPARE(w.StoredRemote(w.Hello), stored ? QStringLiteral("1") : QStringLiteral("-1"));
        QCOMPARE(w.Player->IsSoundPlaying(), stored);
        if (stored)
            QCOMPARE(w.Audio.Opened.last(), body);
        // Nothing but the played sound is left in the temporary folder.
        QCOMPARE(TSoundWorld::TempFiles().size(), stored ? 1 : 0);

        // A word that did not come asks again at its next play; one that came does not.
        w.Player->PlayWordSound(w.Hello, QStringLiteral("us"));
        QTRY_COMPARE_WITH_TIMEOUT(w.Player->FetchesUnderWay(), 0, kFetchWaitMs);
        QCOMPARE(server.RequestCount(), stored ? 1 : 2);
    }

    // The play that asks the server returns at once, the server still silent;
    // the sound that comes later goes into the store either way and plays only
    // while its word is still on show. Further plays meanwhile ask no more.
    void fetchedSoundPlaysWhileOnShow_data()
    {
        QTest::addColumn<bool>("onShow");
        QTest::newRow("card still up") << true;
        QTest::newRow("card gone") << false;
    }
    void fetchedSoundPlaysWhileOnShow()
    {
        QFETCH(bool, onShow);
        TTestHttpServer server;
        const QByteArray mp3 = Fixture("hello.mp3");
        server.ServeWordSound(mp3);
        server.Hold();
        TCurlUrlDownloader curl;
        TSoundWorld w(nullptr, &curl);
        WriteSetting(Key(SettingKey::ServerUrl), server.Address());
        w.Player->DownloadLimits.TotalTimeout = 60s;
        TSoundWorld::PutStore(QStringLiteral("us"), {});
        TSoundWorld::PutStore(QStringLiteral("uk"), {{w.Hello, kUkSound}});
        w.SetCurrentWord(w.Hello, QStringLiteral("hello"), -1);
        bool shown = true;
        w.Player->WordOnShow = [&shown](qint32) { return shown; };

        QCOMPARE(w.Player->PlayWordSound(w.Hello, QStringLiteral("us")), qint64(0));
        QTRY_COMPARE_WITH_TIMEOUT(server.RequestCount(), 1, kFetchWaitMs);
        QCOMPARE(w.Player->PlayWordSound(w.Hello, QStringLiteral("us")), qint64(0)); // a repeat meanwhile
        QVERIFY(w.Audio.Opened.isEmpty());
        QCOMPARE(w.Player->FetchesUnderWay(), 1);
        shown = onShow;
        server.Release();
        QTRY_COMPARE_WITH_TIMEOUT(w.Player->FetchesUnderWay(), 0, kFetchWaitMs);

        QCOMPARE(server.RequestCount(), 1);
        QVERIFY(TSoundWorld::StoreHas(QStringLiteral("us"), w.Hello));
        QCOMPARE(w.StoredRemote(w.Hello), QStringLiteral("1"));
        QCOMPARE(w.Audio.Opened, onShow ? QList<QByteArray>{mp3} : QList<QByteArray>());
        // Next time the stored sound plays at once.
        QVERIFY(w.Player->PlayWordSound(w.Hello, QStringLiteral("us")) > 0);
        QCOMPARE(w.Audio.Opened.last(), mp3);
        QCOMPARE(server.RequestCount(), 1);
    }

    // The player goes while a fetch hangs: the download ends at once and
    // nothing of it is left.
    void playerEndsDuringHangingFetch()
    {
        TTestHttpServer server;
        TTestHttpServer::TReply reply = TTestHttpServer::Mp3(Fixture("hello.mp3"));
        reply.Delivery = TTestHttpServer::TDelivery::Never;
        server.Answer(QStringLiteral("/addon/vorla2.php"), reply);
        TCurlUrlDownloader curl;
        TSoundWorld w(nullptr, &curl);
        WriteSetting(Key(SettingKey::ServerUrl), server.Address());
        w.Player->DownloadLimits.TotalTimeout = 600s;
        w.Player->DownloadLimits.LowSpeedTime = 600s;
        TSoundWorld::PutStore(QStringLiteral("us"), {});
        w.SetCurrentWord(w.Hello, QStringLiteral("hello"), -1);
        QCOMPARE(w.Player->PlayWordSound(w.Hello, QStringLiteral("us")), qint64(0));
        QTRY_COMPARE_WITH_TIMEOUT(server.RequestCount(), 1, kFetchWaitMs);
        QElapsedTimer clock;
        clock.start();
        w.Player.reset();
        // Far below the transfer's own bounds: the player did not wait for them.
        QVERIFY2(clock.elapsed() < 30'000, QByteArray::number(clock.elapsed()));
        QVERIFY(!TSoundWorld::StoreHas(QStringLiteral("us"), w.Hello));
        for (const QString &name : TSoundWorld::TempFiles())
            QVERIFY2(!name.startsWith(u'r'), qPrintable(name));
    }

    void mp3Signature_data()
    {
        QTest::addColumn<QByteArray>("head");
        QTest::addColumn<bool>("mp3");
        QTest::newRow("ID3 tag") << QByteArray("ID3\x04\x00", 5) << true;
        QTest::newRow("the fixture's frame") << Fixture("hello.mp3").left(4) << true;
        QTest::newRow("MPEG-1 layer 3, 128 kbit/s") << QByteArray("\xFF\xFB\x90\x64", 4) << true;
        QTest::newRow("reserved version") << QByteArray("\xFF\xEB\x90\x64", 4) << false;
        QTest::newRow("reserved layer") << QByteArray("\xFF\xF9\x90\x64", 4) << false;
        QTest::newRow("bad bit rate") << QByteArray("\xFF\xFB\xF0\x64", 4) << false;
        QTest::newRow("reserved sample rate") << QByteArray("\xFF\xFB\x9C\x64", 4) << false;
        QTest::newRow("no frame sync") << QByteArray("\xFF\x1B\x90\x64", 4) << false;
        QTest::newRow("HTML") << QByteArray("<!DOCTYPE html>") << false;
        QTest::newRow("too short") << QByteArray("ID") << false;
    }

    void mp3Signature()
    {
        QFETCH(QByteArray, head);
        QFETCH(bool, mp3);
        QCOMPARE(HasMp3Signature(head), mp3);
    }

    void missingStoreMadeFromTemplate_data()
    {
        QTest::addColumn<QString>("accent");
        QTest::addColumn<bool>("withTemplate");
        QTest::addColumn<QString>("made"); // the store file made, empty for none
        QTest::newRow("us") << "us" << true << "trial_us.snd";
        QTest::newRow("uk") << "uk" << true << "trial_uk.snd";
        QTest::newRow("no template") << "us" << false << "";
    }

    void missingStoreMadeFromTemplate()
    {
        QFETCH(QString, accent);
        QFETCH(bool, withTemplate);
        QFETCH(QString, made);
        TSoundWorld w;
        // The built-in lesson, whose store file is missing.
        WriteSetting(Key(SettingKey::Lesson), QStringLiteral("trial"));
        QVERIFY(SetAccent(accent));
        w.State.Session.CurrentLesson.id = 0;
        QFile::remove(GetCurrentSoundDbPath());
        w.State.SoundDatabase = std::make_unique<TLessonStore>(GetCurrentSoundDbPath());
        if (!withTemplate)
            QVERIFY(QFile::remove(GetSoundTemplatePath()));
        ClearForceSoundOn();
        WriteSetting(Key(SettingKey::SoundOn), QStringLiteral("0"));
        TLogCapture log;

        // Sound is off: the store is still made and opened first.
        QCOMPARE(w.Player->PlayWordSound(w.Hello, accent), 0);
        const QString dat = GetExeFolder() + QStringLiteral("dat/");
        QCOMPARE(w.State.SoundDatabase->Connected(), withTemplate);
        if (withTemplate) {
            QCOMPARE(w.State.SoundDatabase->DatabaseName(), dat + made);
            QVERIFY(QFileInfo::exists(dat + made));
            QCOMPARE(w.State.SoundDatabase->CountSounds(), 0);
        } else {
            QVERIFY(!QFileInfo::exists(dat + QStringLiteral("trial_us.snd")));
            QVERIFY(log.Has(QStringLiteral("template")));
        }
        QVERIFY(w.Audio.Opened.isEmpty());
    }

    void nothingPlaysButTheStoreOpens_data()
    {
        QTest::addColumn<bool>("soundOn");
        QTest::addColumn<bool>("forced"); // ForceSoundOn
        QTest::addColumn<int>("id");
        QTest::addColumn<bool>("plays");
        QTest::newRow("sound on") << true << false << 1 << true;
        QTest::newRow("sound off") << false << false << 1 << false;
        QTest::newRow("sound off but forced") << false << true << 1 << true;
        QTest::newRow("id 0") << true << true << 0 << false;
        QTest::newRow("id -1") << true << true << -1 << false;
    }

    void nothingPlaysButTheStoreOpens()
    {
        QFETCH(bool, soundOn);
        QFETCH(bool, forced);
        QFETCH(int, id);
        QFETCH(bool, plays);
        TSoundWorld w;
        TSoundWorld::PutStore(QStringLiteral("us"), {{w.Hello, kUsSound}, {0, kUsSound}});
        WriteSetting(Key(SettingKey::SoundOn), soundOn ? QStringLiteral("-1") : QStringLiteral("0"));
        forced ? SetForceSoundOn() : ClearForceSoundOn();
        const qint32 word = id == 1 ? w.Hello : id;
        QCOMPARE(w.Player->PlayWordSound(word, QStringLiteral("us")) > 0, plays);
        QCOMPARE(w.Audio.Opened.size(), plays ? 1 : 0);
        QVERIFY(w.State.SoundDatabase->Connected());
    }

    void damagedStoreSoundCostsNothing()
    {
        TSdlAudioLibrary audio;
        TSoundWorld w(&audio);
        w.Player->InitAudio();
        QVERIFY(w.Boxes.Shown.isEmpty());
        TSoundWorld::PutStore(QStringLiteral("us"), {{w.Hello, Fixture("hello.mp3")}, {w.Cafe, Fixture("damaged.mp3")}});
        TSoundWorld::PutStore(QStringLiteral("uk"), {});

        // The damaged sound does not open: nothing plays, no retry, no error.
        QCOMPARE(w.Player->PlayWordSound(w.Cafe, QStringLiteral("us")), 0);
        QCOMPARE(int(w.Player->SoundRetryCount()), 0);
        QVERIFY(!w.Player->IsSoundPlaying());
        QVERIFY(w.State.Session.PlayedSoundIds.isEmpty());

        // A real sound through SDL's dummy output.
        QFile seconds(QStringLiteral(VORLA_FIXTURES "/audio/hello.seconds"));
        QVERIFY(seconds.open(QIODevice::ReadOnly));
        const qint64 spokenMs = qint64(seconds.readAll().trimmed().toDouble() * 1000);
        const qint64 length = w.Player->PlayWordSound(w.Hello, QStringLiteral("us"));
        QVERIFY2(length >= spokenMs - 1 && length < spokenMs + 150, qPrintable(QString::number(length)));
        QVERIFY(w.Player->IsSoundPlaying());
        w.Player->StopSound();
        QVERIFY(!w.Player->IsSoundPlaying());
        QCOMPARE(w.State.Session.PlayedSoundIds, QStringList{QString::number(w.Hello)});
    }

    void initAudio_data()
    {
        QTest::addColumn<quint32>("version");
        QTest::addColumn<bool>("deviceStarts");
        QTest::addColumn<QString>("box");
        QTest::addColumn<int>("kind");
        QTest::addColumn<bool>("halts");
        QTest::newRow("version 2.4, device starts") << quint32(0x02040b01) << true << "" << 0 << false;
        QTest::newRow("no device: the program goes on without sound")
            << quint32(0x02040000) << false << "Initiallization failed" << int(TBoxKind::Plain) << false;
        QTest::newRow("version 2.3") << quint32(0x02030000) << true << "An incorrect version of BASS.DLL was loaded"
                                     << int(TBoxKind::Error) << true;
        QTest::newRow("version 3.4") << quint32(0x03040000) << true << "An incorrect version of BASS.DLL was loaded"
                                     << int(TBoxKind::Error) << true;
    }

    void initAudio()
    {
        QFETCH(quint32, version);
        QFETCH(bool, deviceStarts);
        QFETCH(QString, box);
        QFETCH(int, kind);
        QFETCH(bool, halts);
        TSoundWorld w;
        TTestExit exit;
        TScopedProcessExit exitScope(exit);
        w.Audio.Version = version;
        w.Audio.InitOk = deviceStarts;
        bool halted = false;
        try {
            w.Player->InitAudio();
        } catch (const TTestExit::THalted &) {
            halted = true;
        }
        QCOMPARE(halted, halts);
        QCOMPARE(w.Audio.InitFrequencies, halts ? QList<int>() : QList<int>{44100});
        QCOMPARE(w.Boxes.Shown.size(), box.isEmpty() ? 0 : 1);
        if (!box.isEmpty()) {
            QCOMPARE(w.Boxes.Shown.at(0).Text, box);
            QCOMPARE(int(w.Boxes.Shown.at(0).Kind), kind);
        }
    }

    void worksThroughThePort()
    {
        TSoundWorld w;
        TSoundWorld::PutStore(QStringLiteral("us"), {});
        TSoundWorld::PutStore(QStringLiteral("uk"), {});
        w.Server.Body = kServerSound;
        w.SetCurrentWord(w.Hello, QStringLiteral("hello"), 0);
        TWordSound &sound = *w.Player;

        sound.ForceSoundFetch();
        QCOMPARE(sound.PlayWordSound(w.Hello, QStringLiteral("us")), 0); // the sound plays when it comes
        QTRY_VERIFY_WITH_TIMEOUT(sound.IsSoundPlaying(), kFetchWaitMs);
        QCOMPARE(w.Server.Urls.size(), 1);
        sound.StopSound();
        QVERIFY(!sound.IsSoundPlaying());

        // A file of the word editor: played, but it is no played word.
        QCOMPARE(sound.PlaySoundFile(QStringLiteral(VORLA_FIXTURES "/audio/hello.mp3")), 1499);
        QCOMPARE(sound.PlaySoundFile(QStringLiteral(VORLA_FIXTURES "/audio/missing.mp3")), 0);
        QCOMPARE(w.State.Session.PlayedSoundIds, QStringList{QString::number(w.Hello)});
        sound.DeletePlayedSoundFiles();
        QVERIFY(w.State.Session.PlayedSoundIds.isEmpty());
        QVERIFY(TSoundWorld::TempFiles().isEmpty());
    }
};

QTEST_GUILESS_MAIN(TestWordSound)
#include "tst_wordsound.moc"
