#pragma once

#include "storage/WordRecord.h"

#include <QColor>
#include <QRect>

// The word card and the control bar over it, as the loop and the other screens
// see them. The windows in ui/card implement them.

// The floating word card.
class TWordCard
{
public:
    virtual ~TWordCard() = default;
    virtual bool IsVisible() const = 0;
    // Shows the card on top; showing takes the next word of today's list and
    // presents it in its display mode.
    virtual void ShowNextWord() = 0;
    // Shows the given word in full; no timer starts and no sound plays.
    virtual void ShowWordFull(const TWordRecord &word) = 0;
    // The timer that ends the card's display.
    virtual void SetDisplayTimerEnabled(bool enabled) = 0;
    // Ends the display at once (the display timer set to 1 ms and enabled).
    virtual void EndDisplayNow() = 0;
    // Fades the card in (it stays up until told otherwise).
    virtual void FadeIn() = 0;
    // Centres the card on the work area, above the others without taking the focus.
    virtual void CentreOnWorkArea() = 0;
    // The card's place and colour (the control bar sits over it).
    virtual QRect Geometry() const = 0;
    virtual QColor Color() const = 0;
};

// The floating control bar over the card.
class TControlBar
{
public:
    virtual ~TControlBar() = default;
    virtual bool IsVisible() const = 0;
    // Shows the bar over (or, without room above, under) the card, at its left,
    // in its colour, with the love image for a word not loved yet (unlove for a
    // loved one); returns the bar's width.
    virtual int ShowOver(const QRect &card, const QColor &color, bool wordLoved) = 0;
    virtual void Hide() = 0;
    // Plays the word on the card once more.
    virtual void PlayCurrentWord() = 0;
    // The bar's repeat-play timer and its play/stop images.
    virtual bool IsRepeating() const = 0;
    virtual void StopRepeatTimer() = 0; // timer off, its interval back to 1000 ms
    virtual void ShowStopped() = 0;     // the play image instead of the stop image
    virtual void StartRepeating() = 0;  // plays the word, timer on, stop image shown
    // Starts the repeat timer and shows the stop image, without playing now.
    virtual void StartRepeatTimer() = 0;
    // The bar's close action (it also ends the card's display).
    virtual void Close() = 0;
    // Fades out and closes the bar alone.
    virtual void FadeOutAndClose() = 0;
};
