#pragma once

#include <QColor>
#include <QString>

// Colour texts of the settings: "RRGGBB", two hexadecimal digits per channel.

// Raises EConvertError when a channel is empty or not hexadecimal (a text
// shorter than five characters); a fifth character alone is a one-digit blue.
QColor HexToColor(const QString &text);
// Upper-case digits: red, green, blue.
QString ColorToHex(const QColor &color);

// The colour a transparent window paints where it shows nothing (7b647b).
QColor TransparentKeyColor();
// The word card's colour when the user chose none (1089bc).
QColor GetDefaultCardColor();
