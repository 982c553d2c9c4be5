#pragma once

#include <QHash>
#include <QPoint>
#include <QWidget>
#include <functional>
#include <memory>

class QCheckBox;
class QLabel;
class QRadioButton;
class QSpinBox;
class TPanelControls;

// The auto-type window: which modes the automatic cycle of the learning step
// visits. A press on a box flips its stored flag, unless fewer than two would
// stay on; the box always shows the stored flag.
class TAutoChoiceWindow final : public QWidget
{
    Q_OBJECT

public:
    // Owned by the display window (its Qt parent).
    TAutoChoiceWindow(TPanelControls &controls, QWidget *owner);
    // Shows it beside the display window, at its top and size.
    void ShowBeside(const QRect &display);
    // The boxes from the stored flags.
    void LoadFlags();

    QList<QCheckBox *> Boxes; // in AutoModes order
    QLabel *LabelClose = nullptr;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    TPanelControls &FControls;
};

// The display window above the main panel: the display mode, the two delays of
// the second part and the card's two font sizes of the step in force.
class TDisplayWindow final : public QWidget
{
    Q_OBJECT

public:
    // soundStorePresent tells whether the current sound store's file exists.
    TDisplayWindow(TPanelControls &controls, std::function<bool()> soundStorePresent);
    ~TDisplayWindow() override;

    // The edits and up-downs from the settings (a delay above 60 shows 0 with
    // its error notice), the radio hints and the unit labels' colour.
    void LoadDisplaySettings();
    // The automatic choice for the step, then LoadDisplaySettings.
    void UpdateDisplayAutoCaption();
    // The settings image of the automatic cycle (learning step only).
    void ShowDisplayAutoConfig(bool visible);
    // The delay edit of the mode ("EV" meaning, "VE" word) shows the value.
    void ShowDelay(const QString &mode, int seconds);
    // A click on a choice (the radio button's click).
    void ChooseMode(const QString &code);
    // Closes the auto-type window when up, then the display window.
    void CloseWindows();
    TAutoChoiceWindow *AutoWindow() const { return FAuto; }
    void ToggleAutoWindow();

    QHash<QString, QRadioButton *> Radios;   // by Display code
    QHash<QString, QLabel *> Captions;       // by Display code
    QSpinBox *UpDownShowMeaningAfter = nullptr;
    QSpinBox *UpDownShowWordAfter = nullptr;
    QSpinBox *UpDownFontSizeWord = nullptr;
    QSpinBox *UpDownFontSizeMeaning = nullptr;
    QList<QLabel *> UnitLabels;
    QLabel *ImageConfigAuto = nullptr;
    QLabel *ImageConfigAutoHover = nullptr;
    QLabel *LabelClose = nullptr;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;

private:
    void SelectCaption(const QString &code);
    void RefreshRadioHints();
    QSpinBox *AddUpDown(const QPoint &place, int minimum, int maximum, const QString &color);

    TPanelControls &FControls;
    std::function<bool()> FSoundStorePresent;
    TAutoChoiceWindow *FAuto = nullptr; // owned by this window (Qt parent)
    bool FLoading = false;
    QPoint FDragOffset;
};
