// The preferences window and its two colour windows in the started program on
// a fixed 1920x1080 offscreen screen: opened from the panel's settings image,
// placed beside the panel, boxes acting on a press with any button, the
// palette's swatches and the theme colours, the exception hook. Each main
// state is saved as a PNG picture under the build folder.

#include "support/ScriptedColorDialog.h"
#include "support/ScriptedMessageBoxes.h"
#include "support/StartedMainWindow.h"
#include "support/ThrowingExit.h"

#include "base/ConvertError.h"
#include "storage/Settings.h"
#include "ui/QtColorDialog.h"
#include "ui/preferences/ColourWindows.h"
#include "ui/preferences/PreferencesWindow.h"

#include <QApplication>
#include <QCheckBox>
#include <QColorDialog>
#include <QTimer>
#include <QDir>
#include <QLabel>
#include <QPainter>
#include <QProgressBar>
#include <QRadioButton>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>

namespace {

QString Key(const char *key)
{
    return QString::fromLatin1(key);
}

// The colour a label's style sheet gives its text ("color: #rrggbb").
QString TextColor(const QWidget *label)
{
    const QString sheet = label->styleSheet();
    const qsizetype at = sheet.indexOf(QStringLiteral("color: #"));
    return at < 0 ? QString() : sheet.mid(at + 8, 6).toLower();
}

} // namespace

class TestPreferencesWindow : public QObject
{
    Q_OBJECT

    QTemporaryDir FRoot;
    QTemporaryDir FConfig;
    TScriptedMessageBoxes FBoxes;
    const QString FPictures = QStringLiteral(VORLA_BUILD_DIR "/screenshots/");

    // The windows given, on a grey piece of the screen around them.
    void SaveScreen(const QList<QWidget *> &windows, const QString &name)
    {
        const QRect screen = QGuiApplication::primaryScreen()->geometry();
        QImage image(screen.size(), QImage::Format_ARGB32);
        image.fill(QColor(0x5a, 0x65, 0x70));
        QPainter painter(&image);
        QRect around;
        for (QWidget *window : windows)
            if (window && window->isVisible()) {
                painter.drawImage(window->pos(), window->grab().toImage());
                around |= window->geometry();
            }
        painter.end();
        around = around.adjusted(-30, -30, 30, 30) & screen;
        QDir().mkpath(FPictures);
        QVERIFY(image.copy(around).save(FPictures + name + QStringLiteral(".png")));
    }

    static TPreferencesWindow *OpenFromPanel(TStartedMainWindow &program, const char *image = "ImageConfig")
    {
        QLabel *config = program.Form.findChild<QLabel *>(QString::fromLatin1(image));
        if (!config)
            return nullptr;
        QTest::mousePress(config, Qt::LeftButton, {}, QPoint(3, 3));
        return program.Program.Preferences().WindowIfMade();
    }

    // The theme window, opened by the preferences' image.
    static TThemeColourWindow *OpenThemeWindow(TPreferencesWindow *prefs)
    {
        if (!prefs)
            return nullptr;
        QTest::mousePress(prefs->findChild<QLabel *>(QStringLiteral("ImageChangeColor")), Qt::LeftButton, {},
                          QPoint(3, 3));
        return prefs->ThemeWindow();
    }

private slots:
    void initTestCase()
    {
        PrepareProgramRoot(FRoot);
        qputenv("XDG_CONFIG_HOME", FConfig.path().toUtf8());
    }

    void init() { FBoxes.Shown.clear(); }

    // The windows are titled in the user's language: the preferences and their
    // two colour windows by what the program calls them, and no window of the
    // program carries an internal name.
    void windowTitles()
    {
        TStartedMainWindow program(FBoxes);
        QVERIFY(program.Start());
        TPreferencesWindow *prefs = OpenFromPanel(program);
        QVERIFY(prefs);
        prefs->TogglePalette();
        prefs->ToggleTheme();
        QCOMPARE(prefs->windowTitle(), QStringLiteral("Cấu hình"));
        QCOMPARE(prefs->PaletteWindow()->windowTitle(), QStringLiteral("Đổi màu nền"));
        QCOMPARE(prefs->ThemeWindow()->windowTitle(), QStringLiteral("Đổi màu sắc"));
        const QStringList internal{"FormColorChange", "FormColor", "Preferences", "Word List", "List", "Vorla: Word"};
        int titled = 0;
        for (const QWidget *window : QApplication::topLevelWidgets()) {
            QVERIFY2(!internal.contains(window->windowTitle()), qPrintable(window->objectName()));
            titled += window->windowTitle().isEmpty() ? 0 : 1;
        }
        QVERIFY(titled >= 5);
    }

    void opensBesideThePanelAndCloses()
    {
        TStartedMainWindow program(FBoxes);
        QVERIFY(program.Start());
        QVERIFY(WriteSetting(Key(SettingKey::ControlPanelPosition), QStringLiteral("M")));
        program.Form.PlaceControlPanel();
        TPreferencesWindow *prefs = OpenFromPanel(program);
        QVERIFY(prefs);
        QVERIFY(prefs->isVisible());
        QCOMPARE(prefs->size(), QSize(269, 338));
        QVERIFY(prefs->windowFlags() & Qt::FramelessWindowHint);
        QVERIFY(prefs->windowFlags() & Qt::WindowStaysOnTopHint);
        const QRect panel = program.Form.geometry();
        QCOMPARE(prefs->pos(), QPoint(panel.left() + program.Form.MainPanelWidth(), panel.bottom() + 1 - 338));
        QVERIFY(prefs->findChild<QRadioButton *>(QStringLiteral("M"))->isChecked());
        QVERIFY(!prefs->findChild<QProgressBar *>(QStringLiteral("ProgressBar1"))->isVisible());
        QCOMPARE(prefs->findChild<QCheckBox *>(QStringLiteral("CheckBoxAutoStart"))->text(),
                 QStringLiteral("Khởi động cùng máy tính"));
        QCOMPARE(program.Form.NoticeAnchors().PreferencesTop, std::optional<int>(prefs->y()));
        SaveScreen({&program.Form, prefs}, QStringLiteral("preferences-at-rest"));

        // The panel moves to the left: the window follows it.
        QTest::mousePress(prefs->findChild<QRadioButton *>(QStringLiteral("L")), Qt::RightButton, {}, QPoint(3, 3));
        QCOMPARE(GetControlPanelPosition(), QStringLiteral("L"));
        QCOMPARE(prefs->x(), program.Form.x() + program.Form.MainPanelWidth());
        QVERIFY(prefs->findChild<QRadioButton *>(QStringLiteral("L"))->isChecked());
        QVERIFY(!prefs->findChild<QRadioButton *>(QStringLiteral("M"))->isChecked());

        // The colour windows open beside it; the "X" hides all three.
        prefs->TogglePalette();
        prefs->ToggleTheme();
        QVERIFY(prefs->PaletteWindow()->isVisible() && prefs->ThemeWindow()->isVisible());
        QTest::mousePress(prefs->findChild<QLabel *>(QStringLiteral("LabelClose")), Qt::LeftButton, {}, QPoint(3, 3));
        QVERIFY(!prefs->isVisible());
        QVERIFY(!prefs->PaletteWindow()->isVisible() && !prefs->ThemeWindow()->isVisible());
        QVERIFY(!program.Form.NoticeAnchors().PreferencesTop);

        // The hover twin toggles it as well.
        OpenFromPanel(program, "ImageConfigHover");
        QVERIFY(prefs->isVisible());
        OpenFromPanel(program, "ImageConfigHover");
        QVERIFY(!prefs->isVisible());
        QVERIFY(FBoxes.Shown.isEmpty());
    }

    // A check box acts on a press with any button, and only through the setting.
    void boxesActOnAnyButton()
    {
        TStartedMainWindow program(FBoxes);
        QVERIFY(program.Start());
        TPreferencesWindow *prefs = OpenFromPanel(program);
        QVERIFY(prefs);
        auto *box = prefs->findChild<QCheckBox *>(QStringLiteral("CheckBoxRandomTest"));
        const bool before = GetRandomTest();
        QCOMPARE(box->isChecked(), before);
        for (const Qt::MouseButton button : {Qt::RightButton, Qt::MiddleButton, Qt::LeftButton}) {
            const bool stored = GetRandomTest();
            QTest::mouseClick(box, button, {}, QPoint(5, 5));
            QCOMPARE(GetRandomTest(), !stored);
            QCOMPARE(box->isChecked(), !stored);
        }
        QCOMPARE(program.Program.Notices().isVisible(), true);
    }

    void downloadInProgressPicture()
    {
        TStartedMainWindow program(FBoxes);
        QVERIFY(program.Start());
        TPreferencesWindow *prefs = OpenFromPanel(program);
        QVERIFY(prefs);
        // The look of a download on its way (the download itself is the logic's test).
        prefs->ShowAccentOptions(AccentOptionsFor(true, false, QStringLiteral("us"), true, true));
        prefs->ShowDownloadProgress(true, true);
        prefs->SetDownloadProgress(25, QStringLiteral("3/12MB"));
        QCOMPARE(prefs->findChild<QLabel *>(QStringLiteral("LabelPercentDownload"))->text(), QStringLiteral("3/12MB"));
        QVERIFY(!prefs->findChild<QLabel *>(QStringLiteral("btnDownloadSoundUK"))->isVisible());
        SaveScreen({prefs}, QStringLiteral("preferences-downloading"));
        prefs->ShowAccentOptions(AccentOptionsFor(true, false, QStringLiteral("us"), true, false));
        prefs->ShowDownloadProgress(false, false);
        QVERIFY(prefs->findChild<QLabel *>(QStringLiteral("btnDownloadSoundUK"))->isVisible());
        QCOMPARE(TextColor(prefs->findChild<QLabel *>(QStringLiteral("LabelUK"))), QStringLiteral("c0c0c0"));
        SaveScreen({prefs}, QStringLiteral("preferences-pack-missing"));
    }

    void paletteSwatches_data()
    {
        QTest::addColumn<int>("index");
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QString>("notice");
        QTest::newRow("transparent") << 0 << "" << "Đã đổi nền thành trong suốt.";
        const QString changed = QStringLiteral("Đã đổi màu nền! (Chú ý: Ở chế độ Ôn, nền sẽ luôn trong suốt)");
        const QStringList colors{"ECE9D8", "2F67BF", "037F7F", "716F64", "C0DCC0", "004E98", "800080", "A0C4EA"};
        for (int i = 0; i < colors.size(); ++i)
            QTest::addRow("%s", qPrintable(colors.at(i))) << i + 1 << colors.at(i) << changed;
    }
    void paletteSwatches()
    {
        QFETCH(int, index);
        QFETCH(QString, stored);
        QFETCH(QString, notice);
        TStartedMainWindow program(FBoxes);
        QVERIFY(program.Start());
        QVERIFY(WriteSetting(Key(SettingKey::Color), index == 0 ? QStringLiteral("2F67BF") : QString()));
        TPreferencesWindow *prefs = OpenFromPanel(program);
        QVERIFY(prefs);
        QTest::mousePress(prefs->findChild<QLabel *>(QStringLiteral("PanelColor")), Qt::LeftButton, {}, QPoint(3, 3));
        TBackgroundPaletteWindow *palette = prefs->PaletteWindow();
        QVERIFY(palette && palette->isVisible());
        QCOMPARE(palette->pos(), QPoint(prefs->x() + prefs->width() + 5, prefs->y()));

        QTest::mousePress(palette->Swatch(index), Qt::LeftButton, {}, QPoint(3, 3));

        QCOMPARE(ReadSetting(Key(SettingKey::Color), QStringLiteral("none")), stored);
        QCOMPARE(program.Program.Notices().findChild<QLabel *>()->text(), notice);
        // The preferences' swatch and the main window show it at once.
        QCOMPARE(prefs->findChild<QLabel *>(QStringLiteral("ImageColor"))->isVisible(), stored.isEmpty());
        QCOMPARE(program.Form.WindowColor().toUpper(), stored);
        QVERIFY(palette->isVisible()); // the palette stays open
        if (index == 7 || index == 0)
            SaveScreen({&program.Form, prefs, palette},
                       index == 0 ? QStringLiteral("colour-palette-transparent") : QStringLiteral("colour-palette"));
        QVERIFY(WriteSetting(Key(SettingKey::Color), QString()));
    }

    void themeColours()
    {
        TScriptedColorDialog dialog;
        TScopedColorDialog useDialog(dialog);
        TStartedMainWindow program(FBoxes);
        QVERIFY(program.Start());
        QVERIFY(WriteSetting(Key(SettingKey::Theme), QStringLiteral("U")));
        QVERIFY(WriteSetting(Key(SettingKey::LovedColorBg), QStringLiteral("00ff00")));
        TPreferencesWindow *prefs = OpenFromPanel(program);
        TThemeColourWindow *theme = OpenThemeWindow(prefs);
        QVERIFY(theme && theme->isVisible());
        QCOMPARE(theme->geometry(), QRect(prefs->x(), prefs->y() - theme->height() - 1, prefs->width(), theme->height()));
        QVERIFY(theme->findChild<QRadioButton *>(QStringLiteral("ThemeUser"))->isChecked());
        QVERIFY(!theme->findChild<QRadioButton *>(QStringLiteral("ThemeDefault"))->isChecked());
        QCOMPARE(TextColor(theme->findChild<QLabel *>(QStringLiteral("LabelWord"))), QStringLiteral("ffffff"));
        QCOMPARE(TextColor(theme->findChild<QLabel *>(QStringLiteral("LabelDefault"))), QStringLiteral("bdbab8"));
        SaveScreen({theme, prefs}, QStringLiteral("colour-theme-user"));

        // Cancelled: the colour it had is written back, in upper case.
        QTest::mousePress(theme->Swatch(TThemeSlot::LovedBg), Qt::LeftButton, {}, QPoint(3, 3));
        QCOMPARE(dialog.Opened, QList<QColor>{QColor(0x00, 0xff, 0x00)});
        QCOMPARE(ReadSetting(Key(SettingKey::LovedColorBg), {}), QStringLiteral("00FF00"));
        // The custom colours are the six defaults as they read, red first.
        QCOMPARE(dialog.CustomColors.size(), 6);
        QCOMPARE(dialog.CustomColors.at(1), QColor(0xf7, 0xc6, 0x23));
        QCOMPARE(dialog.CustomColors.at(5), QColor(0x84, 0x06, 0x06));
        // A chosen colour.
        dialog.Answers << QColor(0x12, 0x34, 0x56);
        QTest::mousePress(theme->Swatch(TThemeSlot::WordText), Qt::LeftButton, {}, QPoint(3, 3));
        QCOMPARE(ReadSetting(Key(SettingKey::WordColorText), {}), QStringLiteral("123456"));

        // The default theme: its label white, the others grey.
        QTest::mousePress(theme->findChild<QRadioButton *>(QStringLiteral("ThemeDefault")), Qt::RightButton, {},
                          QPoint(3, 3));
        QCOMPARE(GetTheme(), QStringLiteral("S"));
        QVERIFY(theme->findChild<QRadioButton *>(QStringLiteral("ThemeDefault"))->isChecked());
        QVERIFY(!theme->findChild<QRadioButton *>(QStringLiteral("ThemeUser"))->isChecked());
        QCOMPARE(TextColor(theme->findChild<QLabel *>(QStringLiteral("LabelWord"))), QStringLiteral("bdbab8"));
        QCOMPARE(TextColor(theme->findChild<QLabel *>(QStringLiteral("LabelDefault"))), QStringLiteral("ffffff"));
        SaveScreen({theme, prefs}, QStringLiteral("colour-theme-default"));

        QTest::mousePress(theme->findChild<QLabel *>(QStringLiteral("LabelClose")), Qt::LeftButton, {}, QPoint(3, 3));
        QVERIFY(!theme->isVisible());
    }

    // The toolkit's colour dialog, opened from a swatch of the theme window
    // (which stays on top, above the preferences that stay on top too), comes
    // above it: owned by it, kept on top, with the focus. A picture of the
    // screen: the preferences, the theme window, then the dialog.
    void colourDialogOverTheThemeWindow()
    {
        TQtColorDialog toolkitDialog;
        TScopedColorDialog useDialog(toolkitDialog);
        TStartedMainWindow program(FBoxes);
        QVERIFY(program.Start());
        TPreferencesWindow *prefs = OpenFromPanel(program);
        TThemeColourWindow *theme = OpenThemeWindow(prefs);
        QVERIFY(theme && theme->isVisible());
        QVERIFY(theme->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
        theme->activateWindow(); // the click on the swatch gives it the focus
        QVERIFY(QTest::qWaitForWindowActive(theme));

        QColorDialog *shown = nullptr;
        QWidget *owner = nullptr;
        bool onTop = false;
        bool active = false;
        QTimer::singleShot(0, theme, [&] {
            shown = qobject_cast<QColorDialog *>(QApplication::activeModalWidget());
            if (!shown)
                return;
            owner = shown->parentWidget();
            onTop = shown->windowFlags().testFlag(Qt::WindowStaysOnTopHint);
            active = QTest::qWaitForWindowActive(shown);
            SaveScreen({prefs, theme, shown}, QStringLiteral("colour-dialog-over-theme"));
            shown->reject();
        });
        QTest::mousePress(theme->Swatch(TThemeSlot::LovedBg), Qt::LeftButton, {}, QPoint(3, 3));
        QVERIFY(shown);
        QCOMPARE(owner, static_cast<QWidget *>(theme));
        QVERIFY(onTop);
        QVERIFY(active);
        QVERIFY(!QApplication::activeModalWidget());
    }

    // With the preferences made, a conversion error reaches their hook first and
    // the word card's after it: the settings are restored once, then the end.
    void exceptionHookRecoversOnce()
    {
        TThrowingProcessExit exit;
        TScopedProcessExit exitScope(exit);
        TStartedMainWindow program(FBoxes);
        QVERIFY(program.Start());
        const qsizetype hooks = program.Hooks.Count();
        program.Program.Preferences().Window();
        QCOMPARE(program.Hooks.Count(), hooks + 1);
        QVERIFY(WriteSetting(Key(SettingKey::FontSize), QStringLiteral("40")));
        QVERIFY(BackupSettings());
        QVERIFY(WriteSetting(Key(SettingKey::FontSize), QStringLiteral("forty")));
        FBoxes.Shown.clear();
        int status = -1;
        try {
            program.Hooks.Handle(EConvertError(QStringLiteral("'forty' is not a valid integer value")));
        } catch (const THaltedProcess &halted) {
            status = halted.Status;
        }
        QCOMPARE(status, 1);
        QCOMPARE(FBoxes.Shown.size(), 1);
        QCOMPARE(ReadSetting(Key(SettingKey::FontSize), {}), QStringLiteral("40"));
    }
};

QTEST_MAIN(TestPreferencesWindow)
#include "tst_preferenceswindow.moc"
