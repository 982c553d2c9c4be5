#include "screens/preferences/ColourWindows.h"

#include "base/ColorDialog.h"
#include "base/Colors.h"
#include "storage/Settings.h"

namespace {

const QString White = QStringLiteral("FFFFFF");
const QString Grey = QStringLiteral("bdbab8");

} // namespace

const QList<QString> &BackgroundSwatches()
{
    static const QList<QString> swatches{QString(),           QStringLiteral("ece9d8"), QStringLiteral("2f67bf"),
                                         QStringLiteral("037f7f"), QStringLiteral("716f64"), QStringLiteral("c0dcc0"),
                                         QStringLiteral("004e98"), QStringLiteral("800080"), QStringLiteral("a0c4ea")};
    return swatches;
}

void TBackgroundPalette::Choose(int index)
{
    if (index < 0 || index >= BackgroundSwatches().size())
        return;
    const QString key = QString::fromLatin1(SettingKey::Color);
    if (index == 0) {
        WriteSetting(key, QString());
        F.Notices.ShowInfo(QStringLiteral("Đã đổi nền thành trong suốt."));
    } else {
        WriteSetting(key, ColorToHex(HexToColor(BackgroundSwatches().at(index))));
        if (F.IsWordWallOpen && F.IsWordWallOpen() && F.RaiseWordWall)
            F.RaiseWordWall();
        F.Notices.ShowNotice(QStringLiteral("Đã đổi màu nền! (Chú ý: Ở chế độ Ôn, nền sẽ luôn trong suốt)"));
    }
    if (F.LoadColorSwatch)
        F.LoadColorSwatch();
    if (F.ApplyFormColor)
        F.ApplyFormColor();
}

const std::array<TThemeSlotInfo, ThemeSlotCount> &ThemeSlots()
{
    static const std::array<TThemeSlotInfo, ThemeSlotCount> table{{
        {TThemeSlot::WordText, SettingKey::WordColorText, SettingDefault::WordColorText},
        {TThemeSlot::WordBg, SettingKey::WordColorBg, SettingDefault::WordColorBg},
        {TThemeSlot::LovedText, SettingKey::LovedColorText, SettingDefault::LovedColorText},
        {TThemeSlot::LovedBg, SettingKey::LovedColorBg, SettingDefault::LovedColorBg},
        {TThemeSlot::LearnedText, SettingKey::LearnedColorText, SettingDefault::LearnedColorText},
        {TThemeSlot::LearnedBg, SettingKey::LearnedColorBg, SettingDefault::LearnedColorBg},
    }};
    return table;
}

QList<QColor> ThemeCustomColors()
{
    QList<QColor> colors;
    for (const TThemeSlotInfo &slot : ThemeSlots())
        colors.append(HexToColor(QString::fromLatin1(slot.Default)));
    return colors;
}

void ApplyThemeLabels(TThemeLooks &looks, bool userTheme)
{
    looks.UserTheme = userTheme;
    looks.RowLabelColor = userTheme ? White : Grey;
    looks.DefaultLabelColor = userTheme ? Grey : White;
}

TThemeLooks TThemeColours::Looks()
{
    TThemeLooks looks;
    for (int i = 0; i < ThemeSlotCount; ++i) {
        const TThemeSlotInfo &slot = ThemeSlots().at(i);
        looks.Colors.at(i) = HexToColor(ReadSetting(QString::fromLatin1(slot.Key), QString::fromLatin1(slot.Default)));
    }
    ApplyThemeLabels(looks, GetTheme() != u"S");
    return looks;
}

TThemeLooks TThemeColours::ChooseTheme(bool user)
{
    SetTheme(user ? QStringLiteral("U") : QStringLiteral("S"));
    return Looks();
}

QColor TThemeColours::PickColor(TThemeSlot slot, const QColor &current)
{
    const QColor chosen = ShowColorDialog(current, ThemeCustomColors());
    const TThemeSlotInfo &info = ThemeSlots().at(int(slot));
    WriteSetting(QString::fromLatin1(info.Key), ColorToHex(chosen));
    return chosen;
}
