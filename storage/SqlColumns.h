#pragma once

// The column names that may reach SQL text. A column name cannot be a bound parameter,
// so SQL that names a column chosen at run time has the name spliced into its text: that
// happens only through SpliceColumns, which takes nothing that is not on one of these
// lists.

#include <QString>
#include <QStringList>

enum class TColumnList : quint8 {
    ModeFlags, // `wods`: a day's flag per display mode, EV, VE, E, V, S (see ModeFlagColumns)
    Practice,  // `nodes`: the exercise columns <kind>_on, <kind>_ok, <kind>_point (see PracticeColumns)
    Nodes,     // `nodes`: every column, as the lesson files spell them
};

// The names on the list, in their stored spelling.
const QStringList &ColumnList(TColumnList list);

// The name as the list spells it (letter case ignored, nothing trimmed); empty for a name
// that is not on the list.
QString AllowedColumn(TColumnList list, const QString &name);

// The SQL text with each placeholder %1 .. %9 replaced by the column of that position in
// columns, in the list's spelling, in one pass (a name is never read as a placeholder).
// Empty, with a warning in the log, when a column is not on the list, a placeholder has
// no column or there are more than nine columns: the caller then runs nothing.
QString SpliceColumns(TColumnList list, const QString &sql, const QStringList &columns);

// The flag columns of `wods`, one per display mode, in the order of the automatic cycle:
// "EV" word then meaning, "VE" meaning then word, "E" word only, "V" meaning only,
// "S" sound only. The mode codes are these column names.
const QStringList &ModeFlagColumns();

// The `nodes` columns of one kind of exercise result.
struct TPracticeColumns
{
    QString Stamp;  // "<kind>_on": when the word was last handed out
    QString Result; // "<kind>_ok": 1 right, -1 wrong, 0 not yet done
    QString Points; // "<kind>_point"
    bool IsValid() const { return !Stamp.isEmpty(); }
};

// The columns of the exercise kind numbered type: 1 practised, 2 tested, 3 heard, 4 saw,
// 5 spelled (learning/PracticeTypes.h names the numbers); all empty for any other number.
TPracticeColumns PracticeColumns(int type);
