#include "base/Colors.h"

#include "base/ConvertError.h"

#include <algorithm>

namespace {
bool IsHexDigit(char16_t c)
{
    return (c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'f') || (c >= u'A' && c <= u'F');
}

int Channel(const QString &text, qsizetype from)
{
    const QString part = text.mid(from, 2);
    if (part.isEmpty() || !std::all_of(part.begin(), part.end(), [](QChar c) { return IsHexDigit(c.unicode()); }))
        throw EConvertError(QStringLiteral("'%1' is not a valid colour").arg(text));
    return part.toInt(nullptr, 16);
}
} // namespace

QColor HexToColor(const QString &text)
{
    const int red = Channel(text, 0);
    const int green = Channel(text, 2);
    const int blue = Channel(text, 4);
    return QColor(red, green, blue);
}

QString ColorToHex(const QColor &color)
{
    return QStringLiteral("%1%2%3")
        .arg(color.red(), 2, 16, QChar(u'0'))
        .arg(color.green(), 2, 16, QChar(u'0'))
        .arg(color.blue(), 2, 16, QChar(u'0'))
        .toUpper();
}

QColor TransparentKeyColor()
{
    return QColor(0x7b, 0x64, 0x7b);
}

QColor GetDefaultCardColor()
{
    return HexToColor(QStringLiteral("1089bc"));
}
