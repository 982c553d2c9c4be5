// The program's main road without a screen: start-up on the built-in sample
// lesson, the loop presenting words to the stand-in card in virtual time, a
// word marked learned, and the shut-down.

#include "support/FakeScheduler.h"
#include "support/ProgramHarness.h"
#include "support/ScriptedMessageBoxes.h"

#include "storage/Files.h"
#include "storage/Folders.h"
#include "storage/LessonStore.h"
#include "storage/Settings.h"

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

private:
    static QByteArray ReadFileBytes(const QString &path)
    {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("(missing)");
    }
};

QTEST_GUILESS_MAIN(TestMainRoad)
#include "tst_mainroad.moc"
