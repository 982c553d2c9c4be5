#include "platform/WorkbookNumber.h"

#include <QLocale>

#include <charconv>
#include <cmath>

namespace {

// The text of printf's "%.15g", made without the slow exact arithmetic
// where that gives the same digits: whole numbers below 10^15 as integers;
// others whose shortest exact form has at most 15 digits, rounded to 15
// digits (no tie to break). Anything else takes the general path.
QString General15(double value)
{
    if (value == std::floor(value) && std::fabs(value) < 1e15)
        return QString::number(qint64(value));
    char buffer[64];
    auto result = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::scientific);
    int digits = 0;
    for (const char *p = buffer; p < result.ptr && *p != 'e'; ++p)
        digits += *p >= '0' && *p <= '9';
    if (result.ec != std::errc() || digits > 15)
        return QString::number(value, 'g', 15);
    result = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::general, 15);
    if (result.ec != std::errc())
        return QString::number(value, 'g', 15);
    return QString::fromLatin1(buffer, result.ptr - buffer);
}

} // namespace

QString FormatWorkbookNumber(double value)
{
    if (value == 0.0)  // also -0
        return QStringLiteral("0");
    if (!std::isfinite(value))
        return QString::number(value, 'g', 15);
    QString text = General15(value);
    if (text.contains(QLatin1Char('e'))) {
        text.replace(QLatin1String("e+"), QLatin1String("E+"));
        text.replace(QLatin1String("e-"), QLatin1String("E-"));
    }
    return text;
}

bool ParseWorkbookNumber(const QString &text, double *value)
{
    bool ok = false;
    const double number = QLocale::c().toDouble(text, &ok);
    if (!ok || !std::isfinite(number) || FormatWorkbookNumber(number) != text)
        return false;
    *value = number;
    return true;
}
