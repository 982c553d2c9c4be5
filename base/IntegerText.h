#pragma once

#include <QString>
#include <optional>

// Decimal integer texts as the settings and the word stores hold them: blanks
// before the number and one sign are allowed, nothing after the digits, and the
// value must fit a 32-bit signed integer.
std::optional<qint32> TryTextToInt(const QString &text);

// TryTextToInt, raising EConvertError on a text that does not convert.
qint32 TextToInt(const QString &text);

bool IsIntegerText(const QString &text);
