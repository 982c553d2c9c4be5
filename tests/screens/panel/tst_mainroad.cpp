// The program's main road without a screen: start-up on the built-in sample
// lesson, the loop presenting words to the stand-in card in virtual time, a
// word marked learned, and the shut-down.

#include "support/FakeScheduler.h"
#include "support/ProgramHarness.h"
#include "support/FaultyFileWrites.h"
#include "support/ScriptedMessageBoxes.h"

#include "screens/notices/SettingsSaveNotice.h"

#include "storage/Files.h"
#include "storage/Folders.h"
#include "storage/LessonStore.h"
#include "storage/Settings.h"
#include "storage/SettingsWriteBack.h"

#include <QSet>
#include <QTemporaryDir>
#include <QTest>


class TestMainRoad : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir FRoot;
    TScriptedMessageBoxes FBoxes;

    // A machine that has run the program before: settings, main database and
    // the sample lesson in place.
    void PrepareMachine(bool review)
    {
        qputenv(RootEnvironmentVariable, FRoot.path().toUtf8());
        QVERIFY(SeedProgramFolder(QStringLiteral(VORLA_BUILD_DIR "/app"), GetExeFolder()));
        LoadDataFolder();
        QVERIFY(QDir().mkpath(DataFolder()));
        QVERIFY(WriteSetting(SettingKey::RunReview, review ? "-1" : "0"));
        QVERIFY(WriteSetting(SettingKey::RandomTest, "0"));
        QVERIFY(ShellCopyFile(GetMainDbTemplatePath(), GetMainDbPath()));
    }

private slots:
    void init()
    {
        QVERIFY(FRoot.isValid());
    }

    void cleanup()
    {
        QDir(FRoot.path()).removeRecursively();
        QDir().mkpath(FRoot.path());
    }

    void learnModeRoad()
    {
        TScopedMessageBoxes boxes(FBoxes);
        TFakeScheduler scheduler;
        scheduler.Clock().Set(QDate(2026, 12, 12), QTime(9, 0));
        const TScopedFakeScheduler installed = scheduler.Install();
        PrepareMachine(false);

        qint32 learnedId = 0;
        {
            TProgram program;
            QVERIFY(program.Life.FormCreate());
            program.Life.FormShow();
            QVERIFY(IsLearningStep());
            QVERIFY(!program.Loop.Timer().Enabled()); // the loop waits for the start

            // The step window starts the loop; then words come one after another:
            // each card stays 3 s, the loop looks every second. The automatic mode
            // shows the day's ten words in "EV", then in "VE"; then the end of the
            // list offers the next step.
            QVERIFY(scheduler.RunUntil([&] { return program.Steps.LearnDoneShown > 0; }, 300'000));
            QVERIFY(program.Loop.Timer().Enabled());
            const QList<qint32> shown = program.Card.Shown();
            QCOMPARE(shown.size(), 20);
            QCOMPARE(QSet<qint32>(shown.cbegin(), shown.cend()).size(), 10);
            QCOMPARE(program.State.Session.WordsShownCount, 21); // the empty card at the end closes too
            QVERIFY(scheduler.Now() < 100'000);
            QCOMPARE(program.Panel.Last, TMainPanel::TPlayState::Playing);

            learnedId = shown.first();
            program.State.Schedule->SetLearned(learnedId);
            program.Life.QuitApplication();
            QCOMPARE(program.Panel.Closed, 1);
            program.Life.FormClose();
        }
        QCOMPARE(ReadFileBytes(GetSettingsFilePath()), ReadFileBytes(GetSettingsBackupPath()));

        TLessonStore lesson(GetCurrentLessonDbPath());
        lesson.Connect();
        QVERIFY(lesson.Connected());
        TWordRecord word;
        lesson.ReadNode(learnedId, word);
        QCOMPARE(word.id, learnedId);
        QVERIFY(!word.learned_on.isEmpty());
    }

    void reviewModeRoad()
    {
        TScopedMessageBoxes boxes(FBoxes);
        TFakeScheduler scheduler;
        scheduler.Clock().Set(QDate(2026, 12, 12), QTime(9, 0));
        const TScopedFakeScheduler installed = scheduler.Install();
        PrepareMachine(true);

        TProgram program;
        QVERIFY(program.Life.FormCreate());
        program.Life.FormShow();
        QVERIFY(IsReviewingStep());
        QCOMPARE(program.Loop.Timer().Interval(), 10'000);

        // A card every ten seconds, shown for five: one is up, then none.
        QVERIFY(scheduler.RunUntil([&] { return program.Card.IsVisible(); }, 20'000));
        const qsizetype first = program.Card.Shown().size();
        QVERIFY(scheduler.RunUntil([&] { return !program.Card.IsVisible(); }, 6'000));
        QVERIFY(scheduler.RunUntil([&] { return program.Card.Shown().size() == first + 1; }, 11'000));
        scheduler.AdvanceBy(120'000);
        QVERIFY(program.Card.Shown().size() >= first + 10);
        QCOMPARE(program.State.Session.WordsShownCount, 0); // only the learning step counts cards
        QVERIFY(program.State.LessonDatabase->Connected());  // opened for the review queries
        program.Life.FormClose();
    }

    // Quit from the menu while a card is up: the menu stops the play, the quit
    // inside it makes the backup, and the play is switched on again after the
    // menu closes. The backup holds the settings as the program leaves them.
    void quitFromTheMenuWithACardUp()
    {
        TScopedMessageBoxes boxes(FBoxes);
        TFakeScheduler scheduler;
        scheduler.Clock().Set(QDate(2026, 12, 12), QTime(9, 0));
        const TScopedFakeScheduler installed = scheduler.Install();
        PrepareMachine(true);
        {
            TProgram program;
            QVERIFY(program.Life.FormCreate());
            program.Life.FormShow();
            QVERIFY(scheduler.RunUntil([&] { return program.Card.IsVisible(); }, 20'000));
            QVERIFY(IsPlaying());
            // As the panel window closes: its close runs the shut-down once.
            program.Loop.PopupMenuPaused([&] {
                program.Life.QuitApplication();
                program.Life.FormClose();
            });
            QVERIFY(IsPlaying()); // switched on again after the menu
        }
        const QByteArray settings = ReadFileBytes(GetSettingsFilePath());
        QVERIFY(settings.contains("ReviewPlay=-1\r\n"));
        QCOMPARE(ReadFileBytes(GetSettingsBackupPath()), settings);
    }

    // A run on a full disk: the settings file and its backup keep their bytes,
    // the run's settings are held in memory and reach the file once there is
    // room again, and the user is told once, whatever the number of writes.
    void runOnAFullDisk()
    {
        TScopedMessageBoxes boxes(FBoxes);
        TFakeScheduler scheduler;
        scheduler.Clock().Set(QDate(2026, 12, 12), QTime(9, 0));
        const TScopedFakeScheduler installed = scheduler.Install();
        PrepareMachine(true);
        QVERIFY(BackupSettings());
        const QByteArray before = ReadFileBytes(GetSettingsFilePath());
        TFaultyFileWrites disk;
        disk.Fault = TWriteFault::ShortWrite;
        const auto saveNotices = [](const TRecordingNotices &notices) {
            QList<TNotice> found;
            for (const TNotice &notice : notices.Shown)
                if (notice.Text.startsWith(QStringLiteral("Không thể lưu")))
                    found << notice;
            return found;
        };
        {
            TProgram program;
            const TSettingsSaveNotice saveNotice(program.Notices);
            QVERIFY(program.Life.FormCreate());
            program.Life.FormShow();
            scheduler.AdvanceBy(150'000); // cards come and go; every one writes settings
            QVERIFY(program.Card.Shown().size() >= 10);
            QCOMPARE(ReadFileBytes(GetSettingsFilePath()), before);
            QVERIFY(!before.contains("CurrentWid="));
            QVERIFY(GetCurrentWid() != u"-1"); // held in memory, read by every window
            const QList<TNotice> told = saveNotices(program.Notices);
            QCOMPARE(told.size(), 1);
            QCOMPARE(told.first().Kind, TNoticeKind::Error);
            QCOMPARE(told.first().Text, QStringLiteral("Không thể lưu cài đặt vào Vorla.ini: ổ đĩa đầy (")
                                            + qt_error_string(ENOSPC)
                                            + QStringLiteral(").\r\nVorla vẫn giữ các thay đổi và sẽ tự lưu lại khi có thể."));

            // The close on the full disk: the backup of the last good close stays.
            program.Life.QuitApplication();
            program.Life.FormClose();
            QCOMPARE(ReadFileBytes(GetSettingsBackupPath()), before);
            QCOMPARE(saveNotices(program.Notices).size(), 1);

            // Room again before the program is gone: what was held is written.
            disk.Fault = TWriteFault::None;
            scheduler.AdvanceBy(TSettingsWriteBack::RetryDelayMs);
            QVERIFY(ReadFileBytes(GetSettingsFilePath()).contains("CurrentWid="));
        }
        const QByteArray settings = ReadFileBytes(GetSettingsFilePath());
        QVERIFY(settings.contains("CurrentWid="));
        QCOMPARE(ReadFileBytes(GetSettingsBackupPath()), settings);
        QCOMPARE(QDir(DataFolder()).entryList({QStringLiteral(".*")}, QDir::Files | QDir::Hidden), QStringList());
    }

private:
    static QByteArray ReadFileBytes(const QString &path)
    {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("(missing)");
    }
};

QTEST_GUILESS_MAIN(TestMainRoad)
#include "tst_mainroad.moc"
