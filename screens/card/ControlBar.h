#pragma once

#include "base/Timer.h"
#include "learning/MainWindowState.h"
#include "screens/panel/MainWindowPorts.h"
#include "screens/panel/PanelControls.h"

#include <QColor>
#include <QRect>
#include <memory>

class TLearningLoop;
class TWordCardView;

// What the control bar's logic asks of its window.
class TControlBarView
{
public:
    virtual ~TControlBarView() = default;
    virtual bool IsBarVisible() const = 0;
    virtual void ShowBar() = 0;
    virtual void HideBar() = 0;
    virtual QRect BarGeometry() const = 0;
    virtual void SetBarGeometry(const QRect &place) = 0;
    virtual void SetBarColor(const QColor &color) = 0;
    // The close image shows in the learning and reviewing steps only.
    virtual void SetHints(const TBarHints &hints, bool closeShown) = 0;
    // The stop image while repeating, the play image otherwise.
    virtual void ShowRepeatImages(bool repeating) = 0;
    // The unlove image for a loved word, the love image otherwise.
    virtual void ShowLoveImages(bool loved) = 0;
    // The anchor image while the card is anchored, the free image otherwise.
    virtual void ShowLockImages(bool locked) = 0;
    // Over a word of the word wall: no close image and neither anchor image.
    virtual void HideCloseAndAnchors() = 0;
};

// What the bar reaches around it beyond the ports: the card's own window and
// timers, the word editor and the main window.
class TControlBarHost
{
public:
    virtual ~TControlBarHost() = default;
    // The card's window (its colours); nullptr while there is none.
    virtual TWordCardView *CardView() = 0;
    virtual bool CardExists() const = 0;
    // The card's timer that hides the bar.
    virtual void SetCardControlTimerEnabled(bool enabled) = 0;
    // The word wall's word timer and control timer (nothing while it has no window).
    virtual void SetWallTimersEnabled(bool wordTimer, bool controlTimer) = 0;
    // Recolours the wall's hovered word; its new colour (invalid without a wall).
    virtual QColor RecolorWallWord(const TLoveColors &colors) = 0;
    // Opens the word editor: edit mode on the word VimoNID, or add mode.
    virtual void OpenWordEditor(bool editMode) = 0;
    // Another program covers the whole screen in front of us.
    virtual bool IsFullScreenAppInFront() const = 0;
    virtual void HideMainWindow() = 0;
};

// The control bar over the card (or the wall's hovered word): repeat play and
// stop, one play in the other accent, love and unlove, edit and add, stop the
// loop, anchor and free the card's place, the card's place after a drag,
// close, and the pause while the mouse rests on it. It acts on the session's
// CurrentWord.
class TControlBarLogic final : public TControlBar
{
public:
    // The loop is the one the stop image stops; null for a bar without one.
    TControlBarLogic(TMainWindowState &state, TMainWindowPorts &ports, TControlBarView &view, TControlBarHost &host,
                     TLearningLoop *loop);
    ~TControlBarLogic() override;
    TControlBarLogic(const TControlBarLogic &) = delete;
    TControlBarLogic &operator=(const TControlBarLogic &) = delete;

    TTimer &TimerPlay() { return *FTimerPlay; }

    // TControlBar
    bool IsVisible() const override { return FView.IsBarVisible(); }
    int ShowOver(const QRect &card, const QColor &color, bool wordLoved) override;
    void Hide() override;
    void PlayCurrentWord() override;
    bool IsRepeating() const override { return FTimerPlay->Enabled(); }
    void StopRepeatTimer() override;
    void ShowStopped() override { FView.ShowRepeatImages(false); }
    void StartRepeating() override;
    void StartRepeatTimer() override;
    void Close() override;
    void FadeOutAndClose() override;

    // Shows the bar for its context (the window is placed by its user).
    void FormShow();
    // Shows the bar over a hovered word of the word wall (WallBarPlace), in the
    // word's colour, with the love image for a word not loved (unlove for a
    // loved one); its close and anchor images hidden.
    void ShowOverWallWord(const QRect &label, const QColor &color, bool wordLoved);
    // The anchor images; without store, an anchored card's place is written.
    void UpdateLockIcons(bool store);
    void PlayInOtherAccent();

    // The handlers.
    void ImagePlayPress(TMouseButton button);
    void ImageStopPress(TMouseButton button);
    void TimerPlayTimer();
    void LoveClick();
    void EditClick();
    void PanelDblClick();
    void StopVorlaClick();
    void LockClick();
    void LockRemoveClick();
    // The bar was dragged to its place: the card follows under it.
    void DragEnded();
    void MouseEnter();
    void MouseLeave();

private:
    qint64 PlayIn(const QString &accent);
    // Writes the bar's place as the anchored place of the step in force.
    void StorePlace();

    TMainWindowState &FState;
    TMainWindowPorts &FPorts;
    TControlBarView &FView;
    TControlBarHost &FHost;
    TLearningLoop *FLoop;
    std::unique_ptr<TTimer> FTimerPlay;
};
