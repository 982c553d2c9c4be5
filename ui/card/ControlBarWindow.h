#pragma once

#include "screens/card/ControlBar.h"
#include "screens/wordwall/WordWall.h"

#include <QPoint>
#include <QWidget>
#include <memory>

class QLabel;
class TWordCardWindow;
class TWordEditorWindow;
class TWordWallWindow;

// The main window as the control bar sees it: the bar keeps out of the way of
// a program covering the whole screen, and its stop hides the main window.
class TControlBarMainWindow
{
public:
    virtual ~TControlBarMainWindow() = default;
    // False where the window manager cannot tell.
    virtual bool IsFullScreenAppInFront() const = 0;
    virtual void HideMainWindow() = 0;
};

// The control bar over the word card: a thin frameless strip above the other
// windows that never takes the focus. It builds its images, hands the mouse to
// the bar's logic (screens/card/ControlBar.h) and shows what the logic tells it.
class TControlBarWindow final : public QWidget,
                                public TControlBar,
                                public TControlBarView,
                                public TControlBarHost,
                                public TWallControlBar
{
    Q_OBJECT

public:
    // The ports, the loop, the main window, the word editor and the word wall
    // are only stored: they may be built after the bar.
    TControlBarWindow(TWordCardWindow &card, TMainWindowState &state, TMainWindowPorts &ports, TLearningLoop &loop,
                      TControlBarMainWindow &mainWindow, TWordEditorWindow &wordEditor, TWordWallWindow &wall);
    ~TControlBarWindow() override;
    TControlBarLogic *Logic() { return FLogic.get(); }

    // TControlBar, handed to the logic.
    bool IsVisible() const override { return isVisible(); }
    int ShowOver(const QRect &card, const QColor &color, bool wordLoved) override;
    void Hide() override { hide(); }
    void PlayCurrentWord() override;
    bool IsRepeating() const override { return FLogic->IsRepeating(); }
    void StopRepeatTimer() override;
    void ShowStopped() override { ShowRepeatImages(false); }
    void StartRepeating() override;
    void StartRepeatTimer() override;
    void Close() override;
    void FadeOutAndClose() override;

    // TControlBarView
    bool IsBarVisible() const override { return isVisible(); }
    void ShowBar() override;
    void HideBar() override { hide(); }
    QRect BarGeometry() const override { return geometry(); }
    void SetBarGeometry(const QRect &place) override { setGeometry(place); }
    void SetBarColor(const QColor &color) override;
    void SetHints(const TBarHints &hints, bool closeShown) override;
    void ShowRepeatImages(bool repeating) override;
    void ShowLoveImages(bool loved) override;
    void ShowLockImages(bool locked) override;
    void HideCloseAndAnchors() override;

    // TWallControlBar (IsBarVisible, HideBar and StopRepeatTimer above)
    void ShowOverWallWord(const QRect &label, const QColor &color, bool loved) override;

    // TControlBarHost
    TWordCardView *CardView() override;
    bool CardExists() const override { return FCard != nullptr; }
    void SetCardControlTimerEnabled(bool enabled) override;
    void SetWallTimersEnabled(bool wordTimer, bool controlTimer) override;
    QColor RecolorWallWord(const TLoveColors &colors) override;
    void OpenWordEditor(bool editMode) override;
    bool IsFullScreenAppInFront() const override;
    void HideMainWindow() override;

    QLabel *PanelControl = nullptr;
    QLabel *ImagePlay = nullptr;
    QLabel *ImageStop = nullptr;
    QLabel *ImageLove_No = nullptr;
    QLabel *ImageLove_Yes = nullptr;
    QLabel *ImageEdit = nullptr;
    QLabel *ImageStopVorla = nullptr;
    QLabel *ImageLock = nullptr;
    QLabel *ImageLockRemove = nullptr;
    QLabel *ImageClose = nullptr;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    QLabel *AddImage(const QString &name, const QString &glyph, const QString &color);
    void Arrange();

    TWordCardWindow *FCard;
    TControlBarMainWindow &FMainWindow;
    TWordEditorWindow &FWordEditor;
    TWordWallWindow &FWall;
    std::unique_ptr<TControlBarLogic> FLogic;
    bool FCloseShown = true;
    // A drag of the bar: where the press was, in the bar's own pixels.
    bool FDragging = false;
    QPoint FDragOffset;
};
