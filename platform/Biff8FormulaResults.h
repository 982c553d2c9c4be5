#pragma once

#include "platform/Biff8Records.h"

class TBiff8NumberFormats;

#include <QString>

// The result that the FORMULA record stream.Record(index) held when the
// workbook was saved, as text: a number as the cell's format shows it (a
// date as a date, see TBiff8NumberFormats),
// TRUE and FALSE as 1 and 0, an error as an empty text, a text from the
// STRING record after the formula (and its CONTINUE records). `end` is the
// index of the sheet's EOF.
QString Biff8FormulaResult(const TBiff8Stream &stream, int index, int end,
                           const TBiff8NumberFormats &formats);

// True when a FORMULA record's result is a number (not a text, a truth
// value or an error).
bool IsNumericFormula(const QByteArray &formula);
