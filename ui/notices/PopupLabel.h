#pragma once

#include "screens/notices/NoticeTiming.h"

#include <QColor>
#include <QSize>
#include <QWidget>

class QLabel;

// A small borderless pop-up with one white label on a coloured background
// (the notice pop-up, the list banner). It fades in when it appears, hides
// itself after its period unless the mouse rests on it, and a click on it
// closes it at once. It stays above the other windows and never takes the
// keyboard focus from the program the user works in.
class TPopupLabel : public QWidget
{
public:
    // margins: how much larger than its label the pop-up is, each way.
    TPopupLabel(const QString &name, int hideAfterMs, QSize margins);
    ~TPopupLabel() override;

    // Puts the text into the label (its line breaks as lines), takes the colour
    // and sizes the pop-up to the label. Neither shows nor moves it.
    void SetText(const QString &text, const QColor &color);
    // Shows it: a hidden (or fading-out) pop-up runs its show step, a full
    // countdown and the fade in; a visible one keeps counting as it was.
    void Popup();
    // Closes it at once (a click does the same).
    void ClosePopup();

    // Visible and not on its way out.
    bool IsOpen() const;
    QLabel *Label() const { return LabelInfo; }
    QColor Color() const;
    TPopupHideTimer &HideTimer() { return FHideTimer; }

protected:
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    void TimerHideTimer();

    QLabel *LabelInfo = nullptr; // owned by the pop-up
    QSize FMargins;
    TPopupHideTimer FHideTimer;
    bool FFadingOut = false;
};
