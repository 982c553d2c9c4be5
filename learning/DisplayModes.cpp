#include "learning/DisplayModes.h"

#include "storage/SqlColumns.h"

const QStringList &DisplayModeCycle()
{
    return ModeFlagColumns();
}

QString ModeColumn(const QString &mode)
{
    return AllowedColumn(TColumnList::ModeFlags, mode.trimmed().toUpper());
}

QString ValidDisplay(const QString &display)
{
    const QString column = ModeColumn(display);
    return column.isEmpty() ? QString::fromLatin1(DisplayAuto) : column;
}
