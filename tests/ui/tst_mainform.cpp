// The main window on a fixed 1920x1080 offscreen screen: the panel at the
// bottom of the work area in its play, stop and held states, saved as PNG
// pictures under the build folder for a look.

#include "support/FakeScheduler.h"
#include "support/ScriptedMessageBoxes.h"

#include "learning/ExceptionHooks.h"
#include "storage/Files.h"
#include "storage/Folders.h"
#include "storage/Settings.h"
#include "ui/MainForm.h"

#include <QDir>
#include <QGuiApplication>
#include <QLabel>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>

class TestMainForm : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir FRoot;
    TScriptedMessageBoxes FBoxes;
    const QString FPictures = QStringLiteral(VORLA_BUILD_DIR "/screenshots/");

    void Save(QWidget &form, const QString &name)
    {
        QDir().mkpath(FPictures);
        QVERIFY(form.grab().save(FPictures + name + QStringLiteral(".png")));
    }

    static QString Background(const QLabel *label)
    {
        return label->styleSheet().section(u';', 0, 0);
    }

private slots:
    void initTestCase()
    {
        QVERIFY(FRoot.isValid());
        qputenv(RootEnvironmentVariable, FRoot.path().toUtf8());
        QVERIFY(SeedProgramFolder(QStringLiteral(VORLA_BUILD_DIR "/app"), GetExeFolder()));
        LoadDataFolder();
        QVERIFY(QDir().mkpath(DataFolder()));
        QVERIFY(ShellCopyFile(GetMainDbTemplatePath(), GetMainDbPath()));
        QVERIFY(WriteSetting(SettingKey::RunReview, "0"));
    }

    void panelStates()
    {
        TScopedMessageBoxes boxes(FBoxes);
        TFakeScheduler scheduler;
        scheduler.Clock().Set(QDate(2026, 12, 12), QTime(9, 0));
        const TScopedFakeScheduler installed = scheduler.Install();
        TExceptionHooks hooks;
        TMainForm form(hooks);
        form.OtherWindows().RecorderProbe = [] { return false; }; // other tests run a "recorder"
        QVERIFY(form.FormCreate());
        QCOMPARE(hooks.Count(), 2); // the main window's, then the card's
        form.ShowMainWindow();
        QVERIFY(QTest::qWaitForWindowExposed(&form));

        // No tray on this screen: the panel stays, at the bottom left of the work area.
        const QRect work = QGuiApplication::primaryScreen()->availableGeometry();
        QCOMPARE(form.geometry().bottom(), work.bottom());
        QCOMPARE(form.x(), work.left());
        auto *play = form.findChild<QLabel *>(QStringLiteral("PanelControl"));
        auto *step = form.findChild<QLabel *>(QStringLiteral("PanelStep"));
        QVERIFY(play && step);
        QCOMPARE(step->text(), QStringLiteral("L"));

        scheduler.AdvanceBy(2'000); // the step window starts the loop; a card is up
        QVERIFY(form.Loop().Timer().Enabled());
        QCOMPARE(Background(play), QStringLiteral("background:#00ff00"));
        Save(form, QStringLiteral("mainform-playing"));

        form.Loop().PanelControlClick();
        QCOMPARE(Background(play), QStringLiteral("background:#ff0000"));
        QVERIFY(!form.Loop().Timer().Enabled());
        Save(form, QStringLiteral("mainform-stopped"));

        form.Loop().PanelControlClick();
        SetPaused();
        scheduler.AdvanceBy(1'000);
        QCOMPARE(Background(play), QStringLiteral("background:#f3ca3d"));
        Save(form, QStringLiteral("mainform-held"));
        ClearPaused();

        // The step window's review step.
        form.Loop().StartReviewMode();
        QCOMPARE(step->text(), QStringLiteral("R"));
        Save(form, QStringLiteral("mainform-reviewing"));

        form.Life().QuitApplication();
        QVERIFY(!form.isVisible());
        QVERIFY(QFile::exists(GetSettingsBackupPath()));
    }
};

QTEST_MAIN(TestMainForm)
#include "tst_mainform.moc"
