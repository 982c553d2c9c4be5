#pragma once

#include "screens/preferences/ColourWindows.h"

#include <QList>
#include <QWidget>

#include <array>

class QLabel;
class QRadioButton;

// The palette of the panel's background: nine swatches in a column on a
// see-through window, the transparent one first.
class TBackgroundPaletteWindow final : public QWidget
{
    Q_OBJECT
public:
    explicit TBackgroundPaletteWindow(TBackgroundPalette::TLinks links);
    // The swatch at index (0 transparent).
    QLabel *Swatch(int index) const { return FSwatches.value(index); }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    TBackgroundPalette FPalette;
    QList<QLabel *> FSwatches;
    QLabel *ImageColor = nullptr;
};

// The word card's colour theme: default or the user's colours, and the six
// colours of the word, a loved word and a learned word.
class TThemeColourWindow final : public QWidget
{
    Q_OBJECT
public:
    TThemeColourWindow();
    QLabel *Swatch(TThemeSlot slot) const { return FSwatches.at(int(slot)); }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    void Show(const TThemeLooks &looks);
    void ShowLabels(const TThemeLooks &looks);
    QLabel *AddLabel(const QString &name, const QString &text, const QRect &place, int points = 9);

    std::array<QLabel *, ThemeSlotCount> FSwatches{};
    std::array<QColor, ThemeSlotCount> FColors;
    QRadioButton *ThemeDefault = nullptr;
    QRadioButton *ThemeUser = nullptr;
    QLabel *LabelDefault = nullptr;
    QLabel *LabelUser = nullptr;
    QList<QLabel *> FRowLabels;
    QLabel *LabelClose = nullptr;
};
