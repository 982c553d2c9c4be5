#include "screens/wordwall/WordWallLayout.h"

#include "base/Colors.h"
#include "base/TextHelpers.h"

using namespace WordWallMetrics;

namespace {

QString S(const char *text)
{
    return QString::fromUtf8(text);
}

constexpr int RowGap = 6;          // between the panels of the wall's row
constexpr int OptionsAbove = 5;    // the option panels over the strip
constexpr int HideLearnedOffset = 116;
constexpr int MatchOffset = 40;
constexpr int MatchViewAbove = 10;

constexpr char StripColor[] = "0176bb";
constexpr char RecordColor[] = "eb75ad";
constexpr char RecordHoverColor[] = "f4aacd";
constexpr char SpeedColor[] = "fdcc00";
constexpr char MatchColor[] = "c213ee";
constexpr char MatchHoverColor[] = "d83aff";
constexpr char NumberColor[] = "018696";
constexpr char OptionColor[] = "7c7676";
constexpr char DivisorFont[] = "ff4c8f";
constexpr char IntervalFont[] = "0000ff";
constexpr char White[] = "ffffff";
constexpr char Yellow[] = "ffff00";
constexpr char Red[] = "ff0000";

int NumberLeft(const QString &text, int oneCharacter, int more)
{
    return text.size() <= 1 ? oneCharacter : more;
}

} // namespace

// --- Placing words --------------------------------------------------------------------------

TWallPlacement PlaceWallLabel(const TWallCursor &cursor, QSize label, QSize workArea)
{
    TWallPlacement placement;
    TWallCursor next = cursor;
    int gap = WordGap;
    // The gap belongs to the word: a word that fits only without it takes the next row.
    if (next.LastLabelLeft + next.LastLabelWidth + gap + label.width() >= workArea.width()) {
        gap = 0;
        next.LastLabelLeft = NewRowLeft;
        next.LastLabelWidth = 0;
        ++next.RowIndex;
        placement.NewRow = true;
    }
    placement.TopLeft = QPoint(next.LastLabelLeft + next.LastLabelWidth + gap,
                               (next.RowIndex + 1) * (label.height() + WordGap));
    next.LastLabelLeft = placement.TopLeft.x();
    next.LastLabelWidth = label.width();
    placement.PageFull = workArea.height() < placement.TopLeft.y() + label.height() + BottomMargin;
    placement.Next = next;
    return placement;
}

int MaxWallLabelWidth(int workAreaWidth)
{
    return std::max(1, workAreaWidth - NewRowLeft - RightMargin);
}

QString WallLabelText(const QString &title, const QString &meaning, bool showMeaning)
{
    QString text = u' ' + title;
    if (showMeaning)
        text += QStringLiteral(": ") + RemoveBeTag(meaning);
    return text + u' ';
}

TWallWordColors WallWordColors(const TThemeColors &theme, bool learned, bool loved)
{
    if (theme.Theme == u"S") {
        TWallWordColors colors{GetDefaultCardColor(), Qt::white};
        if (learned)
            colors = {HexToColor(S("e7e7e7")), Qt::black};
        if (loved)
            colors = {HexToColor(S("3f4f73")), learned ? QColor(Qt::yellow) : QColor(Qt::white)};
        return colors;
    }
    TWallWordColors colors{HexToColor(theme.WordColorBg), HexToColor(theme.WordColorText)};
    if (learned)
        colors = {HexToColor(theme.LearnedColorBg), HexToColor(theme.LearnedColorText)};
    if (loved)
        colors = {HexToColor(theme.LovedColorBg), HexToColor(theme.LovedColorText)};
    return colors;
}

bool CanHideLearned(int kind)
{
    switch (kind) {
    case 1:
    case 4:
    case 12:
    case 13:
    case 14:
        return false;
    default:
        return true;
    }
}

QRect WallBarPlace(const QRect &label, int barHeight)
{
    int top = label.top() - barHeight;
    if (top <= 0)
        top = label.top() + label.height();
    return {label.left(), top, std::max(BarMinWidth, label.width()), barHeight};
}

// --- Captions and counters ----------------------------------------------------------------

TWallCounters WallCounters(qsizetype nextIndex, qsizetype count, int hiddenCount)
{
    return {QString::number(nextIndex - hiddenCount), QString::number(count - hiddenCount)};
}

TWallHideCaption HidingCaption(int hiddenCount)
{
    return {S("Ẩn từ đã nhớ (") + QString::number(hiddenCount) + u')', 135};
}

TWallHideCaption EndOfPassHideCaption(int hiddenCount)
{
    if (hiddenCount == 0)
        return {S("Ẩn đã nhớ"), 79};
    return {S("Ẩn đã nhớ (") + QString::number(hiddenCount) + u')', 115};
}

// --- The wall's controls --------------------------------------------------------------------

TPanelLooks WallFixedLooks()
{
    TPanelLooks looks;
    const auto color = [&](const char *control, const char *color) { looks[S(control)].Color = S(color); };
    const auto font = [&](const char *control, const char *color) { looks[S(control)].FontColor = S(color); };
    const auto hint = [&](const char *control, const char *text) { looks[S(control)].Hint = S(text); };
    const auto caption = [&](const char *control, const char *text) { looks[S(control)].Caption = S(text); };

    color(WallControlStrip, StripColor);
    color(WallRecordPanel, RecordColor);
    color(WallSpeedPanel, SpeedColor);
    color(WallMatchPanel, MatchColor);
    color(WallNumberPanel, NumberColor);
    color(WallShowMeaningPanel, OptionColor);
    color(WallHideLearnedPanel, OptionColor);
    font("LabelSpeedNumWL", DivisorFont);
    font("LabelSpeedWinWL", IntervalFont);
    font("LabelClose", SystemInfoBackgroundColor);
    font("LabelWordListPercentMatch", White);
    hint(WallRecordPanel, "Thu âm");
    hint("ImageRecord", "Thu âm");
    hint(WallSpeedPanel, "Tốc độ");
    hint(WallNumberPanel, "Số từ");
    hint(WallShowMeaningPanel, "Hiển thị nghĩa thông dụng nhất");
    hint("CheckBoxShowMeaning", "Hiển thị nghĩa thông dụng nhất");
    hint(WallHideLearnedPanel, "Ẩn từ bạn đã đánh đấu nhớ");
    hint("LabelHideLearned", "Ẩn từ bạn đã đánh đấu nhớ");
    caption("LabelShowMeaning", "Hiển thị nghĩa");
    caption("LabelHideLearned", "Ẩn đã nhớ");
    caption("LabelClose", "X");
    caption("LabelPlay", " ► ");
    caption("LabelStop", " II ");
    caption("LabelPercent", "%");
    looks.Merge(WallPlayLooks(true));
    return looks;
}

TPanelLooks WallPlayLooks(bool playing)
{
    TPanelLooks looks;
    looks.Show(S("LabelPlay"), !playing);
    looks.Show(S("LabelStop"), playing);
    return looks;
}

TPanelLooks WallControlHintLooks(bool playing, bool shownToEnd)
{
    TPanelLooks looks;
    if (!shownToEnd)
        looks[S(WallControlStrip)].Hint = playing ? S("Tạm dừng") : S("Xem tiếp");
    looks[S(WallExitPanel)].Hint = S("Đóng Đọc Tất");
    looks[S("LabelClose")].Hint = S("Đóng Đọc Tất");
    return looks;
}

TPanelLooks WallShownToEndHintLooks()
{
    TPanelLooks looks;
    looks[S(WallControlStrip)].Hint = S("Phản xạ lại (F5)");
    return looks;
}

TPanelLooks WallRandomLooks(bool random)
{
    TPanelLooks looks;
    looks.Show(S("ImageRandom"), random);
    looks.Show(S("ImageNoRandom"), !random);
    looks[S(random ? "ImageRandom" : "ImageNoRandom")].Hint =
        random ? S("Hiển thị ngẫu nhiên: Bật") : S("Hiển thị ngẫu nhiên: Tắt");
    return looks;
}

TPanelLooks WallRepeatLooks(bool repeat)
{
    TPanelLooks looks;
    looks.Show(S("ImageRepeatOn"), repeat);
    looks.Show(S("ImageRepeatOff"), !repeat);
    looks[S(repeat ? "ImageRepeatOn" : "ImageRepeatOff")].Hint = repeat ? S("Lặp: Bật") : S("Lặp: Tắt");
    return looks;
}

TPanelLooks WallCounterLooks(const TWallCounters &counters)
{
    TPanelLooks looks;
    looks[S("LabelWordListNum")].Caption = counters.Number;
    looks[S("LabelWordListTotal")].Caption = counters.Total;
    return looks;
}

TPanelLooks WallHideCaptionLooks(const TWallHideCaption &caption)
{
    TPanelLooks looks;
    looks[S("LabelHideLearned")].Caption = caption.Caption;
    looks[S(WallHideLearnedPanel)].Width = caption.Width;
    return looks;
}

TPanelLooks WallOptionLooks(bool showMeaning, bool hideLearned, bool canHideLearned)
{
    TPanelLooks looks;
    looks[S("CheckBoxShowMeaning")].Checked = showMeaning;
    looks[S("CheckBoxHideLearned")].Checked = canHideLearned && hideLearned;
    looks.Show(S(WallHideLearnedPanel), canHideLearned);
    return looks;
}

TPanelLooks WallMatchLooks(int percent)
{
    TPanelLooks looks;
    looks.Show(S(WallMatchPanel), percent > 0);
    if (percent > 0)
        looks[S("LabelWordListPercentMatch")].Caption = QString::number(percent);
    return looks;
}

TPanelLooks WallStopHeldLooks(bool held)
{
    TPanelLooks looks;
    looks[S("LabelStop")].FontColor = S(held ? Yellow : White);
    return looks;
}

TPanelLooks WallSpeedLooks(const TSpeedInput &speeds, const QString &summary)
{
    TPanelLooks looks;
    looks.Show(S("ImageSpeedFastWL"), speeds.Fast);
    looks.Show(S("ImageSpeedNormalWL"), !speeds.Fast);
    const QString divisor = QString::number(speeds.Divisor);
    const QString interval = QString::number(speeds.IntervalSeconds);
    TControlLook &number = looks[S("LabelSpeedNumWL")];
    number.Visible = speeds.Fast;
    number.Caption = divisor;
    number.Left = NumberLeft(divisor, 5, 1);
    TControlLook &win = looks[S("LabelSpeedWinWL")];
    win.Visible = !speeds.Fast;
    win.Caption = interval;
    win.Left = NumberLeft(interval, 24, 19);
    win.FontColor = S(IntervalFont);
    looks[S(WallSpeedPanel)].Hint = summary;
    return looks;
}

TPanelLooks WallHoverLooks(const QString &control, bool entering)
{
    TPanelLooks looks;
    if (control == u"LabelClose") {
        looks[control].FontColor = entering ? S(Red) : S(SystemInfoBackgroundColor);
    } else if (control == u"LabelWordListPercentMatch" || control == u"LabelPercent" || control == S(WallMatchPanel)) {
        looks[S("LabelWordListPercentMatch")].FontColor = S(entering ? Yellow : White);
        looks[S(WallMatchPanel)].Color = S(entering ? MatchHoverColor : MatchColor);
    } else if (control == S(WallRecordPanel) || control == u"ImageRecord") {
        looks[S(WallRecordPanel)].Color = S(entering ? RecordHoverColor : RecordColor);
    }
    return looks;
}

QHash<QString, QRect> WallRowPlaces(const QRect &container, const TWallRowSizes &sizes, const QString &panelPosition)
{
    QHash<QString, QRect> places;
    const int bottom = container.y() + container.height();
    const QRect strip(container.x(), bottom - sizes.Strip.height(), sizes.Strip.width(), sizes.Strip.height());
    places.insert(S(WallControlStrip), strip);
    const int rowTop = strip.y();
    const QRect speed(strip.x() + strip.width() + RowGap, rowTop, sizes.Speed.width(), sizes.Speed.height());
    places.insert(S(WallSpeedPanel), speed);
    const QRect number(speed.x() + speed.width() + RowGap, rowTop, sizes.Number.width(), sizes.Number.height());
    places.insert(S(WallNumberPanel), number);
    const QRect record(speed.x() + 2 * (strip.width() + RowGap), rowTop, sizes.Record.width(), sizes.Record.height());
    places.insert(S(WallRecordPanel), record);
    const QRect exit(record.x() + record.width() + RowGap, rowTop, sizes.Exit.width(), sizes.Exit.height());
    places.insert(S(WallExitPanel), exit);
    const QRect meaning(container.x(), strip.y() - OptionsAbove - sizes.ShowMeaning.height(), sizes.ShowMeaning.width(),
                        sizes.ShowMeaning.height());
    places.insert(S(WallShowMeaningPanel), meaning);
    places.insert(S(WallHideLearnedPanel), QRect(meaning.x() + HideLearnedOffset, meaning.y(), sizes.HideLearned.width(),
                                                  sizes.HideLearned.height()));
    const int matchLeft = panelPosition == u"M" ? container.x() - MatchOffset - sizes.Match.width()
                                               : exit.x() + exit.width() + MatchOffset;
    places.insert(S(WallMatchPanel), QRect(matchLeft, rowTop, sizes.Match.width(), sizes.Match.height()));
    return places;
}

// --- The match view ---------------------------------------------------------------------------

QString MatchViewCaption(const QString &percentText)
{
    return percentText + u'%' + S(" (Số liệu chỉ mang tính chất tham khảo)");
}

QString MatchViewPage(const QString &reportHtml)
{
    const QString body = reportHtml.isEmpty() ? S("<h1>Không có dữ liệu</h1>") : reportHtml;
    return S("<html><style> body { font-family: Arial, Verdana, Tahoma; margin: 5px;}</style><body>")
           + NewlinesToBr(body) + S("</body></html>");
}

QPoint MatchViewPlace(const QRect &matchPanel, QSize view)
{
    return {matchPanel.x(), matchPanel.y() - view.height() - MatchViewAbove};
}
