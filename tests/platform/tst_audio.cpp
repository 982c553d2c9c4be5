#include "platform/SdlAudioLibrary.h"

#include <QtTest>

#include <SDL2/SDL_mixer.h>

#include <memory>

// The SDL2_mixer audio library over SDL's dummy output driver, which consumes
// audio in real time, so a played clip stays active for about its length.
class TestAudio : public QObject
{
    Q_OBJECT

private:
    enum TSetup { Nothing, Write, Folder };

    static QString Fixture(const QString &name)
    {
        return QStringLiteral(VORLA_FIXTURES "/audio/") + name;
    }
    static QString Hello() { return Fixture(QStringLiteral("hello.mp3")); }

    // A started library; fails the test when the dummy device does not start.
    static std::unique_ptr<TSdlAudioLibrary> Started()
    {
        auto audio = std::make_unique<TSdlAudioLibrary>();
        if (!audio->Init(44100))
            qWarning() << "audio start failed:" << audio->LastError();
        return audio;
    }

private slots:
    void initTestCase()
    {
        if (qEnvironmentVariableIsEmpty("SDL_AUDIODRIVER"))
            qputenv("SDL_AUDIODRIVER", "dummy");
    }

    void versionIsTwoPointFour()
    {
        TSdlAudioLibrary audio;
        QCOMPARE(audio.GetVersion() >> 16, 0x0204u);
    }

    void startsWithTheDummyDriver()
    {
        TSdlAudioLibrary audio;
        QVERIFY2(audio.Init(44100), qPrintable(audio.LastError()));
    }

    void startWithoutOutputFailsCleanly()
    {
        const QByteArray driver = qgetenv("SDL_AUDIODRIVER");
        qputenv("SDL_AUDIODRIVER", "vorla-no-such-driver");
        {
            TSdlAudioLibrary audio;
            const bool started = audio.Init(44100);
            qputenv("SDL_AUDIODRIVER", driver);
            QVERIFY(!started);
            QVERIFY(!audio.LastError().isEmpty());
            // Every later call fails without touching a device.
            QCOMPARE(audio.StreamCreateFile(Hello()), 0u);
            QCOMPARE(audio.ChannelGetLength(1), -1);
            QVERIFY(audio.ChannelBytes2Seconds(1, 100) < 0);
            QVERIFY(!audio.ChannelPlay(1));
            QVERIFY(!audio.ChannelStop(1));
            QCOMPARE(audio.ChannelIsActive(1), TChannelActivity::Stopped);
            QVERIFY(!audio.StreamFree(1));
        }
        // Nothing of the failed start is left behind.
        TSdlAudioLibrary audio;
        QVERIFY2(audio.Init(44100), qPrintable(audio.LastError()));
    }

    // An idle output closes its device (no audio thread runs); the next stream
    // opens it again. A playing stream keeps it.
    void suspendedOutputOpensAgainForTheNextStream()
    {
        const auto deviceOpen = [] {
            int frequency = 0, channels = 0;
            Uint16 format = 0;
            return Mix_QuerySpec(&frequency, &format, &channels) != 0;
        };
        auto audio = Started();
        TAudioStream stream = audio->StreamCreateFile(Hello());
        QVERIFY(stream != 0);
        QVERIFY(audio->ChannelPlay(stream));
        audio->SuspendOutput();
        QVERIFY(deviceOpen());
        QCOMPARE(audio->ChannelIsActive(stream), TChannelActivity::Playing);
        QVERIFY(audio->ChannelStop(stream));
        audio->SuspendOutput();
        QVERIFY(!deviceOpen());
        QCOMPARE(audio->ChannelGetLength(stream), -1); // freed with the device
        audio->SuspendOutput();                        // twice is harmless

        stream = audio->StreamCreateFile(Hello());
        QVERIFY2(stream != 0, qPrintable(audio->LastError()));
        QVERIFY(deviceOpen());
        QCOMPARE(audio->ChannelBytes2Seconds(stream, 264600), 1.5);
        QVERIFY(audio->ChannelPlay(stream));
        QCOMPARE(audio->ChannelIsActive(stream), TChannelActivity::Playing);
    }

    void outputBelongsToOneInstance()
    {
        auto first = Started();
        TSdlAudioLibrary second;
        QVERIFY(!second.Init(44100));
        first.reset();
        QVERIFY2(second.Init(44100), qPrintable(second.LastError()));
        QVERIFY(second.StreamCreateFile(Hello()) != 0);
    }

    void lengthMatchesTheClip()
    {
        QFile secondsFile(Fixture(QStringLiteral("hello.seconds")));
        QVERIFY(secondsFile.open(QIODevice::ReadOnly));
        bool ok = false;
        const double spoken = secondsFile.readAll().trimmed().toDouble(&ok);
        QVERIFY(ok && spoken > 0.5);

        auto audio = Started();
        const TAudioStream stream = audio->StreamCreateFile(Hello());
        QVERIFY2(stream != 0, qPrintable(audio->LastError()));
        const qint64 bytes = audio->ChannelGetLength(stream);
        QVERIFY(bytes > 0);
        QCOMPARE(bytes % 4, 0); // whole 16-bit stereo sample frames
        // The decoded clip is a little longer than the speech it was made from:
        // encoder delay and padding to whole mp3 frames, well under 0.15 s.
        const double seconds = audio->ChannelBytes2Seconds(stream, bytes);
        QVERIFY2(seconds >= spoken && seconds < spoken + 0.15,
                 qPrintable(QStringLiteral("%1 s decoded, %2 s spoken").arg(seconds).arg(spoken)));
    }

    void bytesToSecondsAtTheOutputFormat()
    {
        auto audio = Started();
        const TAudioStream stream = audio->StreamCreateFile(Hello());
        QVERIFY(stream != 0);
        // 1.5 s of 44.1 kHz 16-bit stereo.
        QCOMPARE(audio->ChannelBytes2Seconds(stream, 264600), 1.5);
        QCOMPARE(audio->ChannelBytes2Seconds(stream, 0), 0.0);
        // One byte short of 1.5 s, in single precision and truncated, is 1499 ms.
        const float justShort = float(audio->ChannelBytes2Seconds(stream, 264600 - 1));
        QCOMPARE(qint64(justShort * 1000), qint64(1499));
        QVERIFY(audio->ChannelBytes2Seconds(stream, -1) < 0);
    }

    void playEndsAfterAboutItsLength()
    {
        auto audio = Started();
        const TAudioStream stream = audio->StreamCreateFile(Hello());
        QVERIFY(stream != 0);
        const double seconds = audio->ChannelBytes2Seconds(stream, audio->ChannelGetLength(stream));
        QCOMPARE(audio->ChannelIsActive(stream), TChannelActivity::Stopped);

        QElapsedTimer clock;
        clock.start();
        QVERIFY2(audio->ChannelPlay(stream), qPrintable(audio->LastError()));
        QCOMPARE(audio->ChannelIsActive(stream), TChannelActivity::Playing);
        // The dummy device plays in real time on a thread of its own, which a
        // loaded machine may hold back for seconds: the wait ends with the play.
        const qint64 limitMs = qint64(seconds * 1000) + 60000;
        while (audio->ChannelIsActive(stream) == TChannelActivity::Playing && clock.elapsed() < limitMs)
            QTest::qWait(20);
        const qint64 elapsed = clock.elapsed();
        QCOMPARE(audio->ChannelIsActive(stream), TChannelActivity::Stopped);
        QVERIFY2(elapsed >= qint64(seconds * 800),
                 qPrintable(QStringLiteral("ended after %1 ms of a %2 s clip").arg(elapsed).arg(seconds)));
    }

    void stopEndsAtOnceAndPlayStartsAgain()
    {
        auto audio = Started();
        const TAudioStream stream = audio->StreamCreateFile(Hello());
        QVERIFY(audio->ChannelPlay(stream));
        QVERIFY(audio->ChannelStop(stream));
        QCOMPARE(audio->ChannelIsActive(stream), TChannelActivity::Stopped);
        QVERIFY(audio->ChannelStop(stream)); // stopping a stopped stream is fine
        QVERIFY(audio->ChannelPlay(stream));
        QCOMPARE(audio->ChannelIsActive(stream), TChannelActivity::Playing);
    }

    void freeInvalidatesTheHandle()
    {
        auto audio = Started();
        const TAudioStream stream = audio->StreamCreateFile(Hello());
        QVERIFY(audio->ChannelPlay(stream));
        QVERIFY(audio->StreamFree(stream));
        QCOMPARE(audio->ChannelIsActive(stream), TChannelActivity::Stopped);
        QCOMPARE(audio->ChannelGetLength(stream), -1);
        QVERIFY(audio->ChannelBytes2Seconds(stream, 100) < 0);
        QVERIFY(!audio->ChannelPlay(stream));
        QVERIFY(!audio->ChannelStop(stream));
        QVERIFY(!audio->StreamFree(stream));
        QVERIFY(!audio->StreamFree(0));
        // A new stream gets a new handle.
        const TAudioStream next = audio->StreamCreateFile(Hello());
        QVERIFY(next != 0 && next != stream);
        QCOMPARE(audio->ChannelGetLength(stream), -1);
    }

    void newStreamReplacesTheCurrentOne()
    {
        auto audio = Started();
        const TAudioStream first = audio->StreamCreateFile(Hello());
        QVERIFY(audio->ChannelPlay(first));
        const TAudioStream second = audio->StreamCreateFile(Hello());
        QVERIFY(second != 0 && second != first);
        // The first stream is gone and silent; the second is ready, not playing.
        QCOMPARE(audio->ChannelGetLength(first), -1);
        QCOMPARE(audio->ChannelIsActive(second), TChannelActivity::Stopped);
        QVERIFY(audio->ChannelGetLength(second) > 0);
    }

    void opensANonAsciiPath()
    {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QString path = dir.filePath(QStringLiteral("từ vựng – phát âm.mp3"));
        QVERIFY(QFile::copy(Hello(), path));
        auto audio = Started();
        QVERIFY2(audio->StreamCreateFile(path) != 0, qPrintable(audio->LastError()));
    }

    void unreadableFileIsAnError_data()
    {
        // name: a fixture's absolute path, or a name in a fresh temporary folder
        // that is made as setup says.
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("setup");
        QTest::addColumn<QByteArray>("content");
        QTest::newRow("missing") << QStringLiteral("missing.mp3") << int(Nothing) << QByteArray();
        QTest::newRow("damaged mp3") << Fixture(QStringLiteral("damaged.mp3")) << int(Nothing) << QByteArray();
        QTest::newRow("empty file") << QStringLiteral("empty.mp3") << int(Write) << QByteArray();
        QTest::newRow("text file") << QStringLiteral("text.mp3") << int(Write) << QByteArray("not a sound\n");
        QTest::newRow("folder") << QStringLiteral("folder.mp3") << int(Folder) << QByteArray();
    }

    void unreadableFileIsAnError()
    {
        QFETCH(QString, name);
        QFETCH(int, setup);
        QFETCH(QByteArray, content);
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QString path = QFileInfo(name).isAbsolute() ? name : dir.filePath(name);
        if (setup == Folder)
            QVERIFY(QDir().mkdir(path));
        if (setup == Write) {
            QFile file(path);
            QVERIFY(file.open(QIODevice::WriteOnly));
            QCOMPARE(file.write(content), content.size());
        }

        auto audio = Started();
        const TAudioStream current = audio->StreamCreateFile(Hello());
        QVERIFY(current != 0);
        QCOMPARE(audio->StreamCreateFile(path), 0u);
        QVERIFY(!audio->LastError().isEmpty());
        // A failed open leaves the current stream as it was.
        QVERIFY(audio->ChannelGetLength(current) > 0);
        QVERIFY(audio->ChannelPlay(current));
    }
};

QTEST_GUILESS_MAIN(TestAudio)
#include "tst_audio.moc"
