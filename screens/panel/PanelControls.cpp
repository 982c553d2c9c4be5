#include "screens/panel/PanelControls.h"

#include "base/Colors.h"
#include "storage/Settings.h"

#include <algorithm>

namespace {

QString Key(const char *key)
{
    return QString::fromLatin1(key);
}

// A whole number from a text; nullopt for anything else.
std::optional<int> Number(const QString &text)
{
    bool ok = false;
    const int value = text.trimmed().toInt(&ok);
    return ok ? std::optional<int>(value) : std::nullopt;
}

} // namespace

// --- Speed numbers ----------------------------------------------------------------------------

TNumberBounds SpeedLabelBounds(TSpeedLabel label)
{
    switch (label) {
    case TSpeedLabel::Divisor:
    case TSpeedLabel::DisplayTime:
    case TSpeedLabel::WallDivisor:
        return {1, 99, 5, 1};
    case TSpeedLabel::Interval:
        return {1, 999, 74, 64};
    case TSpeedLabel::WallInterval:
        return {1, 999, 24, 19};
    }
    return {};
}

int AdjustNumber(int value, TMouseButton button, int minimum, int maximum)
{
    // Wide arithmetic: a huge number read from a hand-edited file cannot overflow.
    qint64 result = value;
    if (button == TMouseButton::Left)
        ++result;
    else if (button == TMouseButton::Right)
        --result;
    return int(std::clamp<qint64>(result, minimum, maximum));
}

int LabelNumber(const QString &text, int minimum)
{
    return Number(text).value_or(minimum);
}

int SpeedLabelLeft(TSpeedLabel label, const QString &text)
{
    const TNumberBounds bounds = SpeedLabelBounds(label);
    return text.size() == 1 ? bounds.LeftShort : bounds.LeftLong;
}

bool IsDivisorLabel(TSpeedLabel label)
{
    return label == TSpeedLabel::Divisor || label == TSpeedLabel::WallDivisor;
}

QString SpeedLabelKey(TSpeedLabel label, TSpeedContext context)
{
    switch (label) {
    case TSpeedLabel::WallInterval:
        return Key(SettingKey::WordListingSpeedWin);
    case TSpeedLabel::WallDivisor:
        return Key(SettingKey::SpeedFastWordListing);
    case TSpeedLabel::Divisor:
        if (context == TSpeedContext::WordWall)
            return Key(SettingKey::SpeedFastWordListing);
        return Key(context == TSpeedContext::Learning ? SettingKey::SpeedFastLearn : SettingKey::SpeedFastReview);
    case TSpeedLabel::DisplayTime:
        return Key(context == TSpeedContext::Reviewing ? SettingKey::ReviewSpeedWord : SettingKey::LearnSpeedWord);
    case TSpeedLabel::Interval:
        if (context == TSpeedContext::WordWall)
            return Key(SettingKey::WordListingSpeedWin);
        return Key(context == TSpeedContext::Learning ? SettingKey::LearnSpeedWin : SettingKey::ReviewSpeedWin);
    }
    return {};
}

QString SpeedModeKey(TSpeedContext context)
{
    switch (context) {
    case TSpeedContext::WordWall:
        return Key(SettingKey::SpeedWordListing);
    case TSpeedContext::Learning:
        return Key(SettingKey::SpeedLearn);
    case TSpeedContext::Reviewing:
        return Key(SettingKey::SpeedReview);
    }
    return {};
}

QString ToggledSpeedMode(const QString &stored)
{
    return stored == u"N" ? QStringLiteral("F") : QStringLiteral("N");
}

// --- Delay ------------------------------------------------------------------------------------

TDelayReading ReadDelay(const QString &stored)
{
    const QString text = stored.trimmed();
    const std::optional<int> value = Number(text);
    if (!value) {
        // A row of digits too long for a number is above 60 all the same.
        const bool digits = !text.isEmpty() && std::all_of(text.cbegin(), text.cend(), [](QChar c) { return c.isDigit(); });
        return {0, digits};
    }
    if (*value < 0)
        return {0, false};
    if (*value > MaxDelaySeconds)
        return {0, true};
    return {*value, false};
}

bool ModeHasDelay(const QString &mode)
{
    return mode == u"EV" || mode == u"VE";
}

QString DelayHint(const QString &mode, int seconds)
{
    const QString n = QString::number(seconds);
    if (mode == u"EV")
        return seconds == 0 ? QStringLiteral("Nghĩa sẽ xuất hiện cùng Từ")
                            : QStringLiteral("Nghĩa sẽ xuất hiện sau Từ: ") + n + QStringLiteral(" giây");
    if (mode == u"VE")
        return seconds == 0 ? QStringLiteral("Từ sẽ xuất hiện cùng Nghĩa")
                            : QStringLiteral("Từ sẽ xuất hiện sau Nghĩa: ") + n + QStringLiteral(" giây");
    return {};
}

QString DelayRadioHint(const QString &mode, int seconds)
{
    const QString n = QString::number(seconds);
    if (mode == u"EV")
        return seconds == 0 ? QStringLiteral("Hiển thị Từ và Nghĩa")
                            : QStringLiteral("Hiển thị Từ, rồi hiển thị Nghĩa sau ") + n + QStringLiteral(" giây");
    if (mode == u"VE")
        return seconds == 0 ? QStringLiteral("Hiển thị Nghĩa và Từ")
                            : QStringLiteral("Hiển thị Nghĩa, rồi hiển thị Từ sau ") + n + QStringLiteral(" giây");
    return {};
}

QString DelayRangeError(const QString &mode)
{
    if (mode == u"EV")
        return QStringLiteral("Thời gian Nghĩa xuất hiện sau khi hiển thị Từ phải là số từ 0 đến 60!");
    return QStringLiteral("Thời gian Từ xuất hiện sau khi hiển thị Nghĩa phải là số từ 0 đến 60!");
}

int DelayLabelLeft(const QString &text)
{
    return text.size() == 1 ? 74 : 64;
}

// --- Display window -----------------------------------------------------------------------------

QStringList DisplayChoices()
{
    return {QStringLiteral("A"), QStringLiteral("EV"), QStringLiteral("VE"),
            QStringLiteral("E"), QStringLiteral("V"),  QStringLiteral("S")};
}

QString ReadDisplayCode(const QString &stored)
{
    return DisplayChoices().contains(stored) ? stored : QStringLiteral("A");
}

QString DisplayCaption(const QString &code)
{
    if (code == u"A")
        return QStringLiteral("Tự động");
    if (code == u"EV")
        return QStringLiteral("Từ - Nghĩa");
    if (code == u"VE")
        return QStringLiteral("Nghĩa - Từ");
    if (code == u"E")
        return QStringLiteral("Từ");
    if (code == u"V")
        return QStringLiteral("Nghĩa");
    if (code == u"S")
        return QStringLiteral("Chỉ nghe");
    return {};
}

QString DisplayRadioHint(const QString &code)
{
    if (code == u"A")
        return QStringLiteral("Lần lượt xuất hiện các kiểu hiển thị");
    if (code == u"E")
        return QStringLiteral("Chỉ hiển thị Từ  (không phát âm)");
    if (code == u"V")
        return QStringLiteral("Chỉ hiện thị Nghĩa (không phát âm)");
    if (code == u"S")
        return QStringLiteral("Chỉ nghe phát âm");
    return {};
}

QString NoSoundStoreError()
{
    return QStringLiteral("Không có âm thanh!\r\nNếu muốn nghe chỉ âm thanh, bạn phải vào Cấu hình và tải âm thanh "
                          "tương ứng!");
}

TAutoChoiceLooks AutoChoiceLooks(bool learningStep)
{
    if (learningStep)
        return {QStringLiteral("Phản xạ logic"),
                QStringLiteral("Phản xạ logic tự động (Học): Lần lượt xuất hiện các kiểu hiển thị"), true};
    return {QStringLiteral("Phản xạ ngẫu nhiên"),
            QStringLiteral("Phản xạ ngẫu nhiên liên tục (Ôn): xuất hiện ngẫu nhiên các kiểu hiển thị"), false};
}

int ReadFontSize(const QString &stored)
{
    return std::clamp(Number(stored).value_or(MinFontSize), MinFontSize, MaxFontSize);
}

// --- Automatic modes --------------------------------------------------------------------------

QStringList AutoModes()
{
    return {QStringLiteral("EV"), QStringLiteral("VE"), QStringLiteral("E"), QStringLiteral("V"),
            QStringLiteral("S")};
}

QString AutoModeLabel(const QString &mode)
{
    return mode == u"A" ? QString() : DisplayCaption(mode);
}

TAutoModeChange ChangeAutoMode(const QList<bool> &flags, int index)
{
    const QStringList modes = AutoModes();
    if (index < 0 || index >= modes.size() || flags.size() != modes.size())
        return {};
    const bool on = !flags.at(index);
    const auto count = std::count(flags.cbegin(), flags.cend(), true) + (on ? 1 : -1);
    if (!on && count < 2)
        return {false, TNoticeKind::Error, QStringLiteral("Phản xạ logic tự động: phải có ít nhất 2 kiểu phản xạ!")};
    const QString label = QLatin1Char('"') + AutoModeLabel(modes.at(index)) + QLatin1Char('"');
    if (on)
        return {true, TNoticeKind::Info, QStringLiteral("Phản xạ logic tự động: sẽ phản xạ ") + label + u'.'};
    return {true, TNoticeKind::Warning, QStringLiteral("Phản xạ logic tự động: sẽ không phản xạ ") + label + u'.'};
}

// --- Control bar ----------------------------------------------------------------------------

QString OtherAccent(const QString &accent)
{
    return accent == u"us" ? QStringLiteral("uk") : QStringLiteral("us");
}

TLoveColors LoveColors(const TThemeColors &theme, TLoveTarget target, bool loved, bool learned)
{
    const bool fixed = theme.Theme == u"S";
    if (loved) {
        if (fixed) {
            if (target == TLoveTarget::Card)
                return {HexToColor(QStringLiteral("3f4f73")), std::nullopt};
            return {HexToColor(QStringLiteral("3f4f73")), QColor(Qt::white)};
        }
        return {HexToColor(theme.LovedColorBg), HexToColor(theme.LovedColorText)};
    }
    if (fixed) {
        if (target == TLoveTarget::WallWord && learned)
            return {HexToColor(QStringLiteral("e7e7e7")), HexToColor(QStringLiteral("333333"))};
        return {GetDefaultCardColor(), std::nullopt};
    }
    if (target == TLoveTarget::WallWord && learned)
        return {HexToColor(theme.LearnedColorBg), HexToColor(theme.LearnedColorText)};
    return {HexToColor(theme.WordColorBg), HexToColor(theme.WordColorText)};
}

QPoint CardPlaceUnderBar(const QRect &bar)
{
    return {bar.left(), bar.top() + bar.height() - 2};
}

TPlaceKeys AnchorPlaceKeys(const QString &step)
{
    if (step == u"1")
        return {Key(SettingKey::LeftLearning), Key(SettingKey::TopLearning)};
    if (step == u"2")
        return {Key(SettingKey::LeftReviewing), Key(SettingKey::TopReviewing)};
    return {};
}

TBarHints ControlBarHints(bool wordWallOpen)
{
    const auto hint = [wordWallOpen](const char *text, const char *key) {
        QString result = QString::fromUtf8(text);
        if (!wordWallOpen)
            result += QStringLiteral(" (") + QString::fromLatin1(key) + u')';
        return result;
    };
    TBarHints h;
    h.Play = hint("Nghe", "P");
    h.Stop = hint("Dừng", "P");
    h.LoveNo = hint("Thích", "B");
    h.LoveYes = hint("Hết thích", "B");
    h.Edit = hint("Sửa", "E");
    h.StopVorla = QStringLiteral("Dừng Vorla");
    h.Lock = QStringLiteral("Nhổ neo (di chuyển tự do)");
    h.LockRemove = QStringLiteral("Neo lại (cố định)");
    h.Close = QStringLiteral("Đóng (Esc)");
    h.Bar = QStringLiteral("Di chuyển");
    return h;
}

int ControlBarWidth(const QString &step)
{
    // Five images of 20 pixels from the left edge (2), and in the two steps the
    // close image (18) at the right, 6 pixels clear of the anchor.
    constexpr int images = 2 + 5 * 20;
    return step == u"1" || step == u"2" ? images + 6 + 18 + 2 : images + 2;
}
