#pragma once

#include "base/Notices.h"

#include <QColor>
#include <QList>
#include <QString>

#include <array>
#include <functional>

// The two colour windows the preferences open: the palette of the panel's
// background (setting Color) and the word card's colour theme (Theme and the
// six theme colours).

// --- Background palette ---------------------------------------------------------------------

// The nine swatches from the top: transparent first (an empty text), then
// eight colours "rrggbb".
const QList<QString> &BackgroundSwatches();

class TBackgroundPalette
{
public:
    struct TLinks
    {
        TNotices &Notices;
        // After every choice: the preferences' swatch and the main window's colour.
        std::function<void()> LoadColorSwatch;
        std::function<void()> ApplyFormColor;
        // Whether the word wall is open, and raising it above the others again.
        std::function<bool()> IsWordWallOpen;
        std::function<void()> RaiseWordWall;
    };

    explicit TBackgroundPalette(TLinks links) : F(std::move(links)) {}

    // The swatch at index (0 transparent) was clicked.
    void Choose(int index);

private:
    TLinks F;
};

// --- Theme colours --------------------------------------------------------------------------

// The six colours, in the window's order: text and background of the word on
// the card, of a loved word, of a learned word.
enum class TThemeSlot { WordText, WordBg, LovedText, LovedBg, LearnedText, LearnedBg };
inline constexpr int ThemeSlotCount = 6;

struct TThemeSlotInfo
{
    TThemeSlot Slot;
    const char *Key;     // the setting
    const char *Default; // "rrggbb"
};
const std::array<TThemeSlotInfo, ThemeSlotCount> &ThemeSlots();

// The colour dialog's custom colours: the six defaults, as they read.
QList<QColor> ThemeCustomColors();

// What the theme window shows.
struct TThemeLooks
{
    std::array<QColor, ThemeSlotCount> Colors;
    bool UserTheme = false;   // "Tự chọn" ticked, else "Màu mặc định"
    QString RowLabelColor;    // "Phản xạ", "Yêu thích", "Đã biết" and "Tự chọn"
    QString DefaultLabelColor; // "Màu mặc định"
};

// The labels of the theme in force are white, the others grey.
void ApplyThemeLabels(TThemeLooks &looks, bool userTheme);

class TThemeColours
{
public:
    // Everything from the settings (the window shows). A damaged colour raises
    // the conversion error, which the exception hooks answer.
    static TThemeLooks Looks();
    // Default ("S") or the user's colours ("U").
    static TThemeLooks ChooseTheme(bool user);
    // The colour dialog on the swatch's colour; the setting takes what it
    // gives (after a cancel, the colour it had).
    static QColor PickColor(TThemeSlot slot, const QColor &current);
};
