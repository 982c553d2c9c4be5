#pragma once

#include "base/Timer.h"
#include "learning/MainWindowState.h"
#include "screens/card/WordCardPlan.h"
#include "screens/panel/MainWindowPorts.h"

#include <QColor>
#include <QPoint>
#include <QRect>
#include <QSize>
#include <QString>
#include <exception>
#include <memory>

class TLearningLoop;

// The labels of the word card: the big line, the phonetic line, the small
// line, the note block and the "Yeah!" panel of a remembered word.
enum class TCardLabel { Word, Phonetic, Meaning, Note, Yeah };

// What the card's logic asks of its window. Texts may hold CR LF line breaks.
class TWordCardView
{
public:
    virtual ~TWordCardView() = default;
    virtual void SetLabelText(TCardLabel label, const QString &text) = 0;
    // The label's font size in points (its face and weight are the window's own).
    virtual void SetLabelFont(TCardLabel label, int pointSize) = 0;
    virtual void SetLabelColor(TCardLabel label, const QColor &color) = 0;
    virtual void SetLabelVisible(TCardLabel label, bool visible) = 0;
    virtual void SetLabelGeometry(TCardLabel label, const QRect &rect) = 0;
    // The size of a text in the label's current font (one line per line break;
    // an empty text is one empty line high).
    virtual QSize MeasureText(TCardLabel label, const QString &text) const = 0;
    virtual void SetWordHint(const QString &text) = 0; // the big line's tool tip
    virtual void SetCardHint(const QString &text) = 0; // the card's own tool tip
    virtual void SetCardColor(const QColor &color) = 0;
    virtual void SetCardSize(const QSize &size) = 0;
    virtual QRect CardGeometry() const = 0;
    virtual void MoveCard(const QPoint &topLeft) = 0;
    // The stored or random place of the step in force (PlaceWordForm).
    virtual void PlaceCard() = 0;
    // Pulls a card that reaches past the work area's right or bottom edge back in.
    virtual void KeepInWorkArea() = 0;
    // Just out of sight at the left.
    virtual void MoveOffLeft() = 0;
    // Above the other windows, without taking the focus.
    virtual void RaiseWithoutFocus() = 0;
    virtual QRect WorkArea() const = 0;
    // Shows the card, its opacity rising; a fade still running is replaced.
    virtual void BlendIn() = 0;
    // The opacity falls and the card is hidden at the end.
    virtual void BlendOut() = 0;
    virtual QPoint CursorPos() const = 0;
};

// The word card's behaviour: the next word of today's list in its display mode,
// the delayed second part and the sound, the end of the display, the pause
// while the mouse rests on the card with the control bar over it, and a word
// recorded as remembered by a double click.
//
// "Up" (IsVisible) is the card's own state: a card that fades out is already
// down, and a card down never counts again, whatever timer comes late.
//
// The second part waits while events are handled (WaitWithMessages): the card
// may end, close and even show the next word before that wait returns; the
// code after it acts only when the same card is still up.
class TWordCardLogic final : public TWordCard
{
public:
    // The loop whose play indicator and timer the card drives; null for a card
    // shown on its own, with no loop behind it.
    TWordCardLogic(TMainWindowState &state, TMainWindowPorts &ports, TWordCardView &view, TLearningLoop *loop);
    ~TWordCardLogic() override;
    TWordCardLogic(const TWordCardLogic &) = delete;
    TWordCardLogic &operator=(const TWordCardLogic &) = delete;

    // TWordCard
    bool IsVisible() const override { return FUp; }
    // Shows the next word, unless a card is up already. An error while showing
    // (a damaged setting) leaves the card down and goes on to the caller.
    void ShowNextWord() override;
    void ShowWordFull(const TWordRecord &word) override;
    void SetDisplayTimerEnabled(bool enabled) override { FTimerDisplay->SetEnabled(enabled); }
    void EndDisplayNow() override;
    void FadeIn() override;
    void CentreOnWorkArea() override;
    QRect Geometry() const override { return FView.CardGeometry(); }
    QColor Color() const override { return FColor; }

    // The handlers.
    void FormShow();
    void FormClose();
    void TimerShowWordTimer();
    void TimerDisplayTimer();
    void TimerControlTimer();
    void MouseEnter();
    // A move over the card: a card that came up under the resting mouse pauses
    // once the mouse moves.
    void MouseMove();
    void MouseLeave();
    void RightClick();
    void LabelMeaningDblClick();

    TTimer &TimerDisplay() { return *FTimerDisplay; }
    TTimer &TimerShowWord() { return *FTimerShowWord; }
    TTimer &TimerControl() { return *FTimerControl; }
    // The mode of the word on the card and its plan.
    const QString &CardMode() const { return FPlan.Mode; }
    const TCardPlan &Plan() const { return FPlan; }
    const TWordRecord &Word() const { return FWord; }
    QPoint LastCursorPos() const { return FLastCursorPos; }

private:
    int WorkAreaRight() const;
    void SetFonts();
    void SetCaption(TCardLabel label, const QString &caption);
    void ArrangeCard(const QString &wordText, const QString &meaningText, bool full, const QString &phonetic);
    QString Wrapped(TCardLabel label, const QString &caption, int left) const;
    void SetShown(TCardLabel label, bool shown);
    void EndOfList();
    void HideYeah();
    void Pause();

    TMainWindowState &FState;
    TMainWindowPorts &FPorts;
    TWordCardView &FView;
    TLearningLoop *FLoop;
    std::unique_ptr<TTimer> FTimerDisplay;
    std::unique_ptr<TTimer> FTimerShowWord;
    std::unique_ptr<TTimer> FTimerControl;

    TWordRecord FWord;   // the word on the card
    TCardPlan FPlan;  // how it shows
    TCardSettings FSettings;
    QColor FColor;
    QPoint FLastCursorPos;
    QString FWordCaption;
    QString FMeaningCaption;
    bool FUp = false;
    bool FPhoneticVisible = false;
    bool FMeaningVisible = false;
    // The mouse came onto the card where it rested when the card showed.
    bool FEnterPending = false;
    // Counts the cards shown; the second part's tick knows its card by it.
    quint64 FShowCount = 0;
};

// The card's application-wide exception hook (registered by the main window
// after its own, so it runs first): the settings recovery, then the process
// ends at once.
[[noreturn]] bool WordCardExceptionHook(const std::exception &error);
