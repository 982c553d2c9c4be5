#pragma once

#include "platform/Biff8Records.h"

#include <QHash>
#include <QString>

// The results that the formula cells of a worksheet held when the workbook
// was saved, as texts (numbers as FormatWorkbookNumber() writes them, TRUE
// and FALSE as 1 and 0, an error as an empty text), keyed by row << 16 |
// column. libfreexl reads formula cells as empty.
QHash<quint32, QString> Biff8FormulaResults(const TBiff8Stream &stream, const TBiff8Sheet &sheet);

// True when a FORMULA record's result is a number (not a text, a truth
// value or an error).
bool IsNumericFormula(const QByteArray &formula);
