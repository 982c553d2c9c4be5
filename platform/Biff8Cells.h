#pragma once

#include "platform/Biff8Records.h"

#include <QList>
#include <QSet>
#include <QStringList>
#include <QStringView>

#include <vector>

class TBiff8SharedStrings;

// How a workbook shows its numbers: the date system (DATEMODE) and which cell
// formats (XF records, through their FORMAT) show a number as a date, a time
// or both.
class TBiff8NumberFormats
{
public:
    enum class EKind : quint8 { Number, Date, DateTime, Time, ElapsedTime };

    TBiff8NumberFormats() = default;  // no formats: every number plain
    // The formats of the workbook globals; a record too short for its
    // fields is damage.
    static TBiff8NumberFormats Parse(const TBiff8Stream &stream);

    EKind Kind(quint16 xf) const;
    // The cell formats (XF indices) that show a number as a date or time.
    QSet<quint16> DateFormats() const;
    // The text of a number in a cell of that format: "12", "1.5";
    // "2017-01-02", "2017-01-02 13:30:00", "13:30:00" for dates and times,
    // "25:30:00" for an elapsed time (hours in brackets).
    QString Text(double value, quint16 xf) const;

    // The kind a format string gives its numbers: a date when it shows a
    // year, a month or a day, a time when it shows hours, minutes or seconds
    // ("m" is minutes after hours or before seconds, else a month), a date
    // and time with both, an elapsed time with hours in brackets ("[h]").
    // Quoted text, escaped characters, AM/PM and bracketed colours or
    // locales do not count.
    static EKind KindOfFormat(const QString &format);

private:
    QList<EKind> FXfKinds;
    bool FDate1904 = false;
};

// The cells of one worksheet as texts, one list per row from the first row,
// every row as wide as the widest value; rows without values share one empty list,
// so memory follows the cells present, whatever DIMENSIONS claims. A cell
// record that is cut short, lies past the last of the 256 columns, refers to
// a missing shared string or holds a text running past its record is damage
// (EWorkbook). `strings` may be null for a workbook without a table.
QList<QStringList> ReadBiff8Cells(const TBiff8Stream &stream, const TBiff8Sheet &sheet,
                                  const TBiff8SharedStrings *strings,
                                  const TBiff8NumberFormats &formats);

// The cells of one worksheet as ReadBiff8Cells reads them, in 4 bytes a cell: a text of
// the shared string table by its index, any other text held here. A text of the table
// is looked up in the table the cells were read with, or in one that holds the same
// texts at those indices (as the table of an updated workbook does).
class TBiff8CellTexts
{
public:
    TBiff8CellTexts() = default;
    // Cells given as rows of texts. Rows of different widths make cells that no sheet
    // reads as.
    explicit TBiff8CellTexts(const QList<QStringList> &rows);

    int RowCount() const { return FRowCount; }
    int ColumnCount() const { return FColumnCount; }
    // `strings`: the table the cells were read with (null for none).
    QStringView Text(int row, int column, const TBiff8SharedStrings *strings) const;
    void Set(int row, int column, const QString &text);

private:
    friend TBiff8CellTexts ReadBiff8CellTexts(const TBiff8Stream &, const TBiff8Sheet &,
                                              const TBiff8SharedStrings *, const TBiff8NumberFormats &);
    friend bool Biff8CellsEqual(const TBiff8Stream &, const TBiff8Sheet &, const TBiff8SharedStrings *,
                                const TBiff8NumberFormats &, const TBiff8CellTexts &, const TBiff8SharedStrings *);

    static constexpr quint32 Held = 0x80000000u;  // marks an index into FHeld
    int FRowCount = 0;
    int FColumnCount = 0;
    bool FRagged = false;
    std::vector<quint32> FCells;  // row by row: 0 empty, a shared string's index + 1, or Held | index
    std::vector<QString> FHeld;
};

TBiff8CellTexts ReadBiff8CellTexts(const TBiff8Stream &stream, const TBiff8Sheet &sheet,
                                   const TBiff8SharedStrings *strings, const TBiff8NumberFormats &formats);

// Whether ReadBiff8Cells would give exactly the cells `expected` (texts compared as
// QString does: a missing text equals an empty one), found while reading the cells,
// without making the table. `expectedStrings`: the table `expected` was read with. A
// damaged sheet raises EWorkbook as ReadBiff8Cells does.
bool Biff8CellsEqual(const TBiff8Stream &stream, const TBiff8Sheet &sheet, const TBiff8SharedStrings *strings,
                     const TBiff8NumberFormats &formats, const TBiff8CellTexts &expected,
                     const TBiff8SharedStrings *expectedStrings);

// True when the worksheet holds a cell with a value (not only blank cells).
bool HasBiff8Values(const TBiff8Stream &stream, const TBiff8Sheet &sheet);
