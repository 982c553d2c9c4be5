#include "screens/card/WordCardPlan.h"

#include "base/Colors.h"
#include "base/IntegerText.h"
#include "storage/SettingRanges.h"
#include "base/TextHelpers.h"
#include "learning/DisplayModes.h"
#include "screens/panel/PanelControls.h"
#include "storage/Settings.h"

#include <algorithm>
#include <limits>

namespace {
const QString CrLf = QStringLiteral("\r\n");

// Seconds of a delay setting in milliseconds; a negative delay reads as none.
int DelayMs(int seconds)
{
    // Read as the display window reads it: above 60 s, as below 0, there is no delay.
    return seconds < 0 || seconds > MaxDelaySeconds ? 0 : seconds * 1000;
}
} // namespace

TCardSettings ReadCardSettings(int workAreaRight)
{
    TCardSettings s;
    s.LearningStep = IsLearningStep();
    s.Display = ValidDisplay(GetDisplay());
    s.Mode = GetMode();
    s.ShowWordAfter = TextToInt(GetShowWordAfter());
    s.ShowMeaningAfter = TextToInt(GetShowMeaningAfter());
    s.DisplayMs = CurrentSpeedWordRange.Clamp(GetCurrentSpeedWord());
    s.ShowPhonetic = GetShowPhonetic();
    s.FontSize = FontSizeRange.Clamp(TextToInt(GetFontSize()));
    s.FontSizeMeaning = FontSizeRange.Clamp(TextToInt(GetFontSizeMeaning()));
    s.WorkAreaRight = workAreaRight;
    return s;
}

QString PhoneticCaption(const TWordRecord &word)
{
    if (word.phonetic.isEmpty())
        return word.pos;
    return u'/' + word.phonetic + u'/' + QStringLiteral("   ") + word.pos;
}

int CardMargin(int wordFontSize)
{
    return wordFontSize / 6 + 5;
}

TCardPlan PlanCard(const TWordRecord &word, const TCardSettings &s, int reviewMeaningWidth)
{
    TCardPlan plan;
    plan.Phonetic = PhoneticCaption(word);

    // The reviewing step falls back to "E" for a meaning wider than a third of
    // the work area; the mode of the automatic cycle follows, a fixed Display not.
    if (!s.LearningStep && s.WorkAreaRight / 3 < reviewMeaningWidth)
        plan.ModeBecomesE = true;
    const QString display = ValidDisplay(s.Display);
    QString autoMode = ModeColumn(s.Mode);
    if (autoMode.isEmpty())
        autoMode = QStringLiteral("EV");
    if (display != QLatin1String(DisplayAuto))
        plan.Mode = display;
    else
        plan.Mode = plan.ModeBecomesE ? QStringLiteral("E") : autoMode;

    const QString meaning = RemoveBeTag(word.meaning);
    if (plan.Mode == u"VE" && meaning.isEmpty()) {
        plan.Mode = QStringLiteral("E");
        plan.ModeBecomesE = true;
    }

    int delay = 0;
    if (plan.Mode == u"EV") {
        plan.BigText = word.title;
        plan.SmallText = u' ' + meaning;
        plan.PhoneticShown = s.ShowPhonetic;
        plan.WordTop = 8;
        delay = DelayMs(s.ShowMeaningAfter);
    } else if (plan.Mode == u"VE") {
        plan.BigText = meaning;
        plan.SmallText = u' ' + word.title;
        plan.PhoneticShown = s.ShowPhonetic;
        plan.WordTop = 10;
        delay = DelayMs(s.ShowWordAfter);
    } else if (plan.Mode == u"E") {
        plan.BigText = word.title;
        plan.WordTop = 8;
    } else if (plan.Mode == u"V") {
        plan.BigText = meaning;
        plan.WordTop = word.phonetic.isEmpty() ? 15 : 10;
    } else { // "S"
        plan.WordShown = false;
        plan.WordTop = 8;
        plan.SoundNow = true;
        plan.OnePixel = true;
    }
    if (plan.Mode == u"EV" || plan.Mode == u"VE") {
        plan.SecondPartDelayMs = delay;
        plan.SmallAtOnce = delay == 0;
        plan.SoundNow = delay == 0;
        plan.SoundWithSecondPart = delay > 0;
    }

    plan.WordFontSize = s.FontSize + (s.LearningStep ? word.view : 0);
    plan.MeaningFontSize = s.FontSizeMeaning;
    plan.Margin = CardMargin(plan.WordFontSize);
    plan.WordPos = QPoint(8 - plan.Margin / 2, plan.WordTop - plan.Margin);
    return plan;
}

int DisplayInterval(const TCardPlan &plan, int displayMs, qint64 soundLength)
{
    constexpr qint64 most = std::numeric_limits<int>::max();
    if (plan.HasSecondPart())
        return int(std::min<qint64>(qint64(plan.SecondPartDelayMs) + displayMs, most));
    if (plan.SoundNow && displayMs < soundLength)
        return int(std::min<qint64>(soundLength + 1000, most));
    return displayMs;
}

// --- Colours --------------------------------------------------------------------------------

TThemeColors ReadThemeColors()
{
    TThemeColors t;
    t.Theme = GetTheme();
    t.WordColorText = GetWordColorText();
    t.WordColorBg = GetWordColorBg();
    t.LovedColorText = GetLovedColorText();
    t.LovedColorBg = GetLovedColorBg();
    t.LearnedColorText = GetLearnedColorText();
    t.LearnedColorBg = GetLearnedColorBg();
    return t;
}

TWordState WordStateOf(const TWordRecord &word)
{
    if (!word.loved_on.isEmpty())
        return TWordState::Loved;
    if (!word.learned_on.isEmpty())
        return TWordState::Learned;
    return TWordState::Other;
}

TCardColors CardColors(const TThemeColors &theme, TWordState state)
{
    TCardColors c;
    if (theme.Theme == u"S") {
        switch (state) {
        case TWordState::Loved:
            c = {HexToColor(QStringLiteral("3f4f73")), Qt::white, Qt::yellow, Qt::white};
            break;
        case TWordState::Learned:
            c = {HexToColor(QStringLiteral("e7e7e7")), Qt::black, HexToColor(QStringLiteral("808080")), Qt::black};
            break;
        case TWordState::Other:
            c = {GetDefaultCardColor(), Qt::white, Qt::yellow, Qt::white};
            break;
        }
        return c;
    }
    QString bg;
    QString text;
    switch (state) {
    case TWordState::Loved:
        bg = theme.LovedColorBg;
        text = theme.LovedColorText;
        break;
    case TWordState::Learned:
        bg = theme.LearnedColorBg;
        text = theme.LearnedColorText;
        break;
    case TWordState::Other:
        bg = theme.WordColorBg;
        text = theme.WordColorText;
        break;
    }
    c.Card = HexToColor(bg);
    c.Word = HexToColor(text);
    c.Phonetic = c.Word;
    c.Meaning = c.Word;
    return c;
}

// --- Layout ---------------------------------------------------------------------------------

bool NeedsWrap(int captionWidth, int workAreaRight)
{
    return captionWidth > workAreaRight - 50;
}

QString WrapText(const QString &caption, int left, int workAreaRight,
                 const std::function<int(const QString &)> &width)
{
    QString done;
    QString line;
    for (const QChar c : caption) {
        line += c;
        if (c == u' ' && left + width(line) > workAreaRight - 200) {
            done += line + CrLf;
            line.clear();
        }
    }
    return done + TrimText(line);
}

QString NoteText(const TWordRecord &word)
{
    QString text = FormatPipeList(word.example);
    if (!word.note.isEmpty())
        text += CrLf + FormatPipeList(word.note);
    if (text.isEmpty())
        return text;
    return QStringLiteral("----------") + CrLf + text;
}

TCardLayout ArrangeCardGeometry(const TCardLayoutInput &in)
{
    TCardLayout out;
    const int m = CardMargin(in.WordFontSize);

    int ph = in.Phonetic.height();
    out.PhoneticVisible = in.PhoneticVisible;
    if (in.Full) {
        out.PhoneticVisible = true;
        ph = in.PhoneticEmpty ? 0 : in.Phonetic.height();
    } else if (!in.ShowPhonetic || in.PhoneticEmpty) {
        out.PhoneticVisible = false;
        ph = 0;
    }

    out.Word = QRect(in.WordPos, in.Word);
    // A large word is moved left past the card's edge by its margin: the lines
    // under it start no further left than the edge, or their first letter is cut.
    const int left = std::max(in.WordPos.x(), 0);
    // Right under the word's label: its height holds the descenders ("family"),
    // which a line drawn higher would touch.
    const int phoneticTop = in.WordPos.y() + in.Word.height();
    out.Phonetic = QRect(QPoint(left, phoneticTop), in.Phonetic);
    const int meaningTop = phoneticTop + ph + 3;
    out.Meaning = QRect(QPoint(left, meaningTop), in.Meaning);

    int n = 0;
    if (in.FullInfo) {
        if (in.NoteShown) {
            out.NoteVisible = true;
            out.Note = QRect(QPoint(left, meaningTop + in.Meaning.height() - 3), in.Note);
            n = in.Note.height() - 5;
        }
    } else if (in.Mode == u"E" || in.Mode == u"V" || in.Mode == u"S") {
        out.Meaning.setHeight(1);
        out.MeaningHidden = true;
        if (in.PhoneticEmpty || !out.PhoneticVisible)
            ph = 0;
    }

    if (in.WordFontSize > 100) {
        out.Meaning.moveLeft(std::max(in.WordPos.x() + 10, 0));
        out.Phonetic.moveLeft(std::max(in.WordPos.x() + 10, 0));
    }

    const int height = out.Word.height() + 5 + out.Meaning.height() + 5 + n + ph;
    int width = std::max({out.Word.width(), out.Meaning.width(), out.Phonetic.width()});
    if (out.NoteVisible)
        width = std::max(width, out.Note.width());
    out.Card = QSize(width + m + 5, height);
    if (!in.Full && (in.Mode == u"S" || in.TextsEmpty))
        out.Card = QSize(1, 1);
    return out;
}
