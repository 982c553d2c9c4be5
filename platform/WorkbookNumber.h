#pragma once

#include <QString>

// The text of a number cell as a spreadsheet shows it in the General format:
// 12 (not 12.0), 1.5, 0.1, 1E+20; at most 15 significant digits.
QString FormatWorkbookNumber(double value);

// The number of a text that FormatWorkbookNumber() gives back unchanged
// ("2" and "1.5", not "2.0" or " 2"); false for any other text.
bool ParseWorkbookNumber(const QString &text, double *value);
