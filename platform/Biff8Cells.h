#pragma once

#include "platform/Biff8Records.h"

#include <QList>
#include <QSet>
#include <QStringList>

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
// With Viewed, the cells of shared strings are views into the string table's memory
// instead of copies (no memory a cell): the cells then hold good only while that table,
// or a copy of it, lives.
enum class EBiff8SharedTexts : quint8 { Copied, Viewed };
QList<QStringList> ReadBiff8Cells(const TBiff8Stream &stream, const TBiff8Sheet &sheet,
                                  const TBiff8SharedStrings *strings,
                                  const TBiff8NumberFormats &formats,
                                  EBiff8SharedTexts sharedTexts = EBiff8SharedTexts::Copied);

// Whether ReadBiff8Cells would give exactly `expected` (texts compared as QString
// does: a missing text equals an empty one), found while reading the cells, without
// making the table. A damaged sheet raises EWorkbook as ReadBiff8Cells does.
bool Biff8CellsEqual(const TBiff8Stream &stream, const TBiff8Sheet &sheet, const TBiff8SharedStrings *strings,
                     const TBiff8NumberFormats &formats, const QList<QStringList> &expected);

// True when the worksheet holds a cell with a value (not only blank cells).
bool HasBiff8Values(const TBiff8Stream &stream, const TBiff8Sheet &sheet);
