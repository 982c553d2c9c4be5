#pragma once

#include "storage/WordRecord.h"

#include <QColor>
#include <QPoint>
#include <QRect>
#include <QSize>
#include <QString>
#include <functional>

// The word card's rules as plain functions: what a card shows for a word in
// its display mode, when the second part and the sound come, how long it stays,
// its colours and the place of every label. The card (screens/card/WordCard.h)
// measures texts through its view and hands the sizes in here.

// What the card reads from the settings for one word.
struct TCardSettings
{
    bool LearningStep = true;
    QString Display = QStringLiteral("A"); // the setting Display ("A" automatic)
    QString Mode = QStringLiteral("EV");   // the automatic cycle's mode (GetMode)
    int ShowWordAfter = 0;                 // seconds
    int ShowMeaningAfter = 0;              // seconds
    int DisplayMs = 0;                     // CurrentSpeedWord
    bool ShowPhonetic = false;
    int FontSize = 40;        // the word's size of the step in force
    int FontSizeMeaning = 20; // the meaning's size of the step in force
    int WorkAreaRight = 0;
};

// Reads the card's settings of the step in force. A number key that holds no
// number raises EConvertError (the exception hooks answer it).
TCardSettings ReadCardSettings(int workAreaRight);

// "/" + phonetic + "/" + three blanks + part of speech; the part of speech alone
// when the word has no phonetic.
QString PhoneticCaption(const TWordRecord &word);

// The margin of a word font size: size div 6 + 5.
int CardMargin(int wordFontSize);

// What one card shows and when.
struct TCardPlan
{
    QString Mode;              // the resolved display mode: "EV", "VE", "E", "V" or "S"
    bool ModeBecomesE = false; // the setting Mode is switched to "E"
    QString BigText;           // the big line (without its trailing blank)
    QString SmallText;         // the small line
    QString Phonetic;          // the phonetic caption
    bool WordShown = true;     // the big line shows
    bool PhoneticShown = false;    // the phonetic line shows, at once or with the second part
    bool SmallAtOnce = false;      // the small line shows at once
    int SecondPartDelayMs = 0;     // the second part comes after this; 0: none
    bool SoundNow = false;         // the sound plays as the card shows
    bool SoundWithSecondPart = false;
    int WordTop = 8;               // before the margin shift
    int WordFontSize = 0;
    int MeaningFontSize = 0;       // the small line's and the phonetic line's
    int Margin = 0;
    QPoint WordPos;                // the big line's place after the margin shift
    bool OnePixel = false;         // a sound-only card: 1 x 1 pixel

    bool HasSecondPart() const { return SecondPartDelayMs > 0; }
    bool PhoneticAtOnce() const { return PhoneticShown && !HasSecondPart(); }
};

// The plan of a card for the word. In the reviewing step the meaning's width in
// the big line's font decides whether the card falls back to "E": pass it as
// reviewMeaningWidth (ignored in the learning step). A negative delay setting
// reads as 0.
TCardPlan PlanCard(const TWordRecord &word, const TCardSettings &settings, int reviewMeaningWidth);

// The display timer's interval: a card with a second part stays the delay plus
// the display time; one whose sound plays at once stays the display time, or
// the sound's length + 1000 ms when the sound is longer; others the display time.
int DisplayInterval(const TCardPlan &plan, int displayMs, qint64 soundLength);

// --- Colours --------------------------------------------------------------------------------

// The theme keys, as texts ("RRGGBB").
struct TThemeColors
{
    QString Theme = QStringLiteral("S");
    QString WordColorText, WordColorBg;
    QString LovedColorText, LovedColorBg;
    QString LearnedColorText, LearnedColorBg;
};
TThemeColors ReadThemeColors();

enum class TWordState { Loved, Learned, Other };
// Loved (a loved stamp) wins over learned (a learned stamp).
TWordState WordStateOf(const TWordRecord &word);

struct TCardColors
{
    QColor Card;
    QColor Word;
    QColor Phonetic;
    QColor Meaning;
};
// Theme "S" has fixed colours; every other theme takes the keys of the word's
// state. A key that is no colour raises EConvertError.
TCardColors CardColors(const TThemeColors &theme, TWordState state);

// --- Layout ---------------------------------------------------------------------------------

// A label whose caption is wider than the work area's right edge minus 50 is
// re-flowed.
bool NeedsWrap(int captionWidth, int workAreaRight);
// Re-flows a label's caption: the characters are taken one by one; after a
// blank, when the label's left plus the width of the line so far passes the
// work area's right edge minus 200, the line ends there (CR LF). The rest,
// trimmed, ends the text.
QString WrapText(const QString &caption, int left, int workAreaRight,
                 const std::function<int(const QString &)> &width);

// The example and the note (each a "|" list) under a rule, for the note block;
// empty when the word has neither.
QString NoteText(const TWordRecord &word);

// The measured sizes of the labels with their final captions, and the state
// that decides the card's layout.
struct TCardLayoutInput
{
    QPoint WordPos;
    QSize Word;
    QSize Phonetic;
    QSize Meaning;
    QSize Note;                   // when NoteShown
    int WordFontSize = 0;
    bool Full = false;            // a word shown in full
    bool ShowPhonetic = false;
    bool PhoneticEmpty = true;    // the phonetic caption is empty
    bool PhoneticVisible = false; // as the show left it
    bool FullInfo = false;        // IsFullInfo: the note block may show
    bool NoteShown = false;       // full information with a note text
    QString Mode;
    bool TextsEmpty = false;      // the big and the small text are both empty
};

struct TCardLayout
{
    QRect Word;
    QRect Phonetic;
    QRect Meaning;
    QRect Note;
    bool PhoneticVisible = false;
    bool MeaningHidden = false; // the small line is folded away (height 1, hidden)
    bool NoteVisible = false;
    QSize Card;
};

// The place of every label and the card's size.
TCardLayout ArrangeCardGeometry(const TCardLayoutInput &in);
