#pragma once

#include "screens/card/WordCard.h"

#include <QWidget>
#include <memory>

class QLabel;
class TLearningLoop;

// The floating word card: a small frameless window above the others that never
// takes the keyboard focus and lets every click outside it through. It builds
// its labels, hands the mouse to the card's logic (screens/card/WordCard.h) and
// shows what the logic tells it.
class TWordCardWindow final : public QWidget, public TWordCard, public TWordCardView
{
    Q_OBJECT

public:
    // The ports and the loop are only stored: they may be built after the card.
    // Without a loop (null) the card shows on its own, driving no play indicator.
    TWordCardWindow(TMainWindowState &state, TMainWindowPorts &ports, TLearningLoop *loop, QWidget *parent = nullptr);
    ~TWordCardWindow() override;

    TWordCardLogic *Logic() { return FLogic.get(); }
    // The control bar keeps the card's bar timer off while the mouse is on it.
    void SetControlTimerEnabled(bool enabled);

    // TWordCard
    bool IsVisible() const override;
    void ShowNextWord() override;
    void ShowWordFull(const TWordRecord &word) override;
    void SetDisplayTimerEnabled(bool enabled) override;
    void EndDisplayNow() override;
    void FadeIn() override;
    void CentreOnWorkArea() override;
    QRect Geometry() const override { return geometry(); }
    QColor Color() const override;

    // TWordCardView
    void SetLabelText(TCardLabel label, const QString &text) override;
    void SetLabelFont(TCardLabel label, int pointSize) override;
    void SetLabelColor(TCardLabel label, const QColor &color) override;
    void SetLabelVisible(TCardLabel label, bool visible) override;
    void SetLabelGeometry(TCardLabel label, const QRect &rect) override;
    QSize MeasureText(TCardLabel label, const QString &text) const override;
    void SetWordHint(const QString &text) override;
    void SetCardHint(const QString &text) override;
    void SetCardColor(const QColor &color) override;
    void SetCardSize(const QSize &size) override;
    QRect CardGeometry() const override { return geometry(); }
    void MoveCard(const QPoint &topLeft) override { move(topLeft); }
    void PlaceCard() override;
    void KeepInWorkArea() override;
    void MoveOffLeft() override;
    void RaiseWithoutFocus() override;
    QRect WorkArea() const override;
    void BlendIn() override;
    void BlendOut() override;
    QPoint CursorPos() const override;

    QLabel *LabelWord = nullptr;
    QLabel *LabelPhonetic = nullptr;
    QLabel *LabelMeaning = nullptr;
    QLabel *LabelNote = nullptr;
    QLabel *PanelYeah = nullptr;

protected:
    // The labels leave the mouse to the card: their events come here.
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    // A close asked by the window system hides the card as its own end does.
    void closeEvent(QCloseEvent *event) override;

private:
    QLabel *AddLabel(const QString &name, const QFont &font);
    QLabel *Label(TCardLabel label) const;

    std::unique_ptr<TWordCardLogic> FLogic;
};
