#include "platform/WorkbookNumber.h"

#include <QLocale>

#include <cmath>

QString FormatWorkbookNumber(double value)
{
    if (value == 0.0)  // also -0
        return QStringLiteral("0");
    QString text = QString::number(value, 'g', 15);
    text.replace(QLatin1String("e+"), QLatin1String("E+"));
    text.replace(QLatin1String("e-"), QLatin1String("E-"));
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
