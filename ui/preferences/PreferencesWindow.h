#pragma once

#include "screens/preferences/Preferences.h"

#include <QHash>
#include <QPoint>
#include <QWidget>

#include <memory>

class QCheckBox;
class QLabel;
class QLineEdit;
class QProgressBar;
class QRadioButton;
class QSpinBox;
class TBackgroundPaletteWindow;
class TThemeColourWindow;

// The small borderless preferences window beside the control panel. Every
// check box and option acts on a press with any mouse button; the rules live
// in TPreferences.
class TPreferencesWindow final : public QWidget, public TPreferencesView
{
    Q_OBJECT
public:
    struct TColourLinks
    {
        TNotices &Notices;
        std::function<void()> ApplyFormColor;
        std::function<bool()> IsWordWallOpen;
        std::function<void()> RaiseWordWall;
    };

    // The window is the logic's view.
    TPreferencesWindow(TPreferences::TLinks links, TColourLinks colours);
    ~TPreferencesWindow() override;

    TPreferences &Logic() { return *FLogic; }
    // The colour windows; nullptr before their first use.
    TBackgroundPaletteWindow *PaletteWindow() const { return FPalette.get(); }
    TThemeColourWindow *ThemeWindow() const { return FTheme.get(); }
    // Hides the colour windows, then this window (the "X").
    void CloseWindows();
    void TogglePalette();
    void ToggleTheme();

    // TPreferencesView
    void ShowBox(TPreferenceBox box, bool checked) override;
    void ShowWordPerDay(const QString &text) override;
    void ShowStartCountdown(const QString &text) override;
    void SetStartAutoRunHint(const QString &hint) override;
    void ShowPanelPlace(bool left) override;
    void SetDataFolderHint(const QString &hint) override;
    void ShowAccentOptions(const TAccentOptions &options) override;
    void ShowDownloadProgress(bool barVisible, bool labelVisible) override;
    void SetDownloadProgress(int percent, const QString &label) override;
    void SetStayOnTop(bool onTop) override;
    void ShowColorSwatch(const QColor &color, bool transparentSign) override;
    QSize WindowSize() const override { return size(); }
    void MoveWindow(const QPoint &place) override { move(place); }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;

private:
    QLabel *AddLabel(const QString &name, const QString &text, const QRect &place, int points = 9);
    QCheckBox *AddBox(TPreferenceBox box, const QString &name, const QString &text, const QPoint &place, int width);
    QRadioButton *AddOption(const QString &name, const QPoint &place);
    QSpinBox *AddUpDown(const QString &name, const QRect &place, int minimum, int maximum);
    void SetHint(QWidget *control, const QString &hint);
    // A press on a control that acts on a press; false for others.
    bool Pressed(QObject *watched);
    void ShowHoverImage(bool hover);

    std::unique_ptr<TPreferences> FLogic;
    TColourLinks FColours;
    std::unique_ptr<TBackgroundPaletteWindow> FPalette;
    std::unique_ptr<TThemeColourWindow> FTheme;
    QHash<QCheckBox *, TPreferenceBox> FBoxes;
    QLineEdit *EditWordPerDay = nullptr;
    QSpinBox *UpDownWordPerDay = nullptr;
    QLineEdit *EditStartAutoRunNum = nullptr;
    QSpinBox *UpDownStartAutoRunNum = nullptr;
    QRadioButton *US = nullptr;
    QRadioButton *UK = nullptr;
    QLabel *LabelUS = nullptr;
    QLabel *LabelUK = nullptr;
    QLabel *btnDownloadSoundUS = nullptr;
    QLabel *btnDownloadSoundUK = nullptr;
    QProgressBar *ProgressBar1 = nullptr;
    QLabel *LabelPercentDownload = nullptr;
    QRadioButton *L = nullptr;
    QRadioButton *M = nullptr;
    QLabel *PanelColor = nullptr;
    QLabel *ImageColor = nullptr;
    QLabel *ImageChangeColor = nullptr;
    QLabel *ImageCloudDataDir = nullptr;
    QLabel *ImageCloudDataDir_Hover = nullptr;
    QLabel *LabelClose = nullptr;
    QPoint FDragOffset;
    bool FLoading = false;
};
