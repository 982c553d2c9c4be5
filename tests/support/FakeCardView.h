#pragma once

#include "screens/card/WordCard.h"

#include <QStringList>
#include <algorithm>
#include <array>
#include <functional>

// The word card's window as the logic sees it, without a screen: it keeps what
// it is told, measures with a fixed metric and has a cursor the test moves.
//
// Metric: a line is (characters x font size x 6 / 10) pixels wide and
// (font size x 3 / 2) pixels high; an empty text is one empty line.
class TFakeCardView final : public TWordCardView
{
public:
    struct TLabelState
    {
        QString Text;
        int FontSize = 10;
        QColor Color;
        bool Visible = false;
        QRect Geometry;
    };

    void SetLabelText(TCardLabel label, const QString &text) override { Labels[size_t(label)].Text = text; }
    void SetLabelFont(TCardLabel label, int pointSize) override { Labels[size_t(label)].FontSize = pointSize; }
    void SetLabelColor(TCardLabel label, const QColor &color) override { Labels[size_t(label)].Color = color; }
    void SetLabelVisible(TCardLabel label, bool visible) override { Labels[size_t(label)].Visible = visible; }
    void SetLabelGeometry(TCardLabel label, const QRect &rect) override { Labels[size_t(label)].Geometry = rect; }
    QSize MeasureText(TCardLabel label, const QString &text) const override
    {
        const int size = Labels[size_t(label)].FontSize;
        const QStringList lines = text.split(QStringLiteral("\r\n"));
        qsizetype longest = 0;
        for (const QString &line : lines)
            longest = std::max(longest, line.size());
        return QSize(int(longest) * size * 6 / 10, int(lines.size()) * size * 3 / 2);
    }
    void SetWordHint(const QString &text) override { WordHint = text; }
    void SetCardHint(const QString &text) override { CardHint = text; }
    void SetCardColor(const QColor &color) override { CardColor = color; }
    void SetCardSize(const QSize &size) override { Card.setSize(size); }
    QRect CardGeometry() const override { return Card; }
    void MoveCard(const QPoint &topLeft) override { Card.moveTopLeft(topLeft); }
    void PlaceCard() override
    {
        ++Placed;
        Card.moveTopLeft(PlaceAt);
    }
    void KeepInWorkArea() override { ++KeptIn; }
    void MoveOffLeft() override { Card.moveTopLeft(QPoint(-Card.width() - 10, Card.y())); }
    void RaiseWithoutFocus() override { ++Raised; }
    QRect WorkArea() const override { return Work; }
    void BlendIn() override
    {
        Shown = true;
        ++BlendIns;
    }
    void BlendOut() override
    {
        if (Shown && Now)
            HiddenAt.append(Now());
        Shown = false;
        ++BlendOuts;
    }
    QPoint CursorPos() const override { return Cursor; }

    const TLabelState &Label(TCardLabel label) const { return Labels[size_t(label)]; }
    bool Visible(TCardLabel label) const { return Labels[size_t(label)].Visible; }

    std::array<TLabelState, 5> Labels; // by TCardLabel
    QString WordHint;
    QString CardHint;
    QColor CardColor;
    QRect Card{0, 0, 1, 1};
    QPoint PlaceAt{300, 200};
    QRect Work{0, 0, 1920, 1040};
    QPoint Cursor{1500, 900};
    bool Shown = false;
    int Placed = 0;
    int KeptIn = 0;
    int Raised = 0;
    int BlendIns = 0;
    int BlendOuts = 0;
    // When each shown card faded out, read from Now (the test's clock).
    std::function<qint64()> Now;
    QList<qint64> HiddenAt;
};

// A word card that hands every call to another, so that ports can be made
// before the card they name.
class TForwardingWordCard final : public TWordCard
{
public:
    bool IsVisible() const override { return Target && Target->IsVisible(); }
    void ShowNextWord() override { Target->ShowNextWord(); }
    void ShowWordFull(const TWordRecord &word) override { Target->ShowWordFull(word); }
    void SetDisplayTimerEnabled(bool enabled) override { Target->SetDisplayTimerEnabled(enabled); }
    void EndDisplayNow() override { Target->EndDisplayNow(); }
    void FadeIn() override { Target->FadeIn(); }
    void CentreOnWorkArea() override { Target->CentreOnWorkArea(); }
    QRect Geometry() const override { return Target->Geometry(); }
    QColor Color() const override { return Target->Color(); }
    TWordCard *Target = nullptr;
};
