#include "learning/DisplayModes.h"

const QStringList &DisplayModeCycle()
{
    static const QStringList cycle = {QStringLiteral("EV"), QStringLiteral("VE"), QStringLiteral("E"),
                                      QStringLiteral("V"), QStringLiteral("S")};
    return cycle;
}

QString ModeColumn(const QString &mode)
{
    const QString code = mode.trimmed().toUpper();
    return DisplayModeCycle().contains(code) ? code : QString();
}

QString ValidDisplay(const QString &display)
{
    const QString column = ModeColumn(display);
    return column.isEmpty() ? QString::fromLatin1(DisplayAuto) : column;
}
