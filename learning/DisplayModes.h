#pragma once

#include <QString>
#include <QStringList>

// The display modes of a card and the per-mode flag columns of a day's schedule
// row. The five mode codes are also column names of `wods` (ModeFlagColumns in
// storage/SqlColumns.h), so a mode text that reaches SQL must first pass ModeColumn.
//
//   "EV" word, then meaning     "VE" meaning, then word
//   "E"  word only              "V"  meaning only
//   "S"  sound only             "A"  automatic (a setting value, never a column)

inline constexpr char DisplayAuto[] = "A";

// The five modes in the order of the automatic cycle: EV, VE, E, V, S.
const QStringList &DisplayModeCycle();

// The mode code as a column name of `wods` ("EV", "VE", "E", "V" or "S"), letter
// case and surrounding blanks ignored; empty for any other text.
QString ModeColumn(const QString &mode);

// The setting `Display` read as one of "A", "EV", "VE", "E", "V", "S" (letter
// case and blanks ignored); any other text reads as "A", the setting's default.
QString ValidDisplay(const QString &display);

// Who shows the display mode in force (the main window's mode label). The
// schedule writes the setting `Mode` and then tells the observer.
class TDisplayModeObserver
{
public:
    virtual ~TDisplayModeObserver() = default;
    virtual void DisplayModeChanged(const QString &mode) = 0;
};

// Shows nothing.
class TNullDisplayModeObserver final : public TDisplayModeObserver
{
public:
    void DisplayModeChanged(const QString &) override {}
};

