#pragma once

// Small Excel 97-2003 workbooks made byte by byte for tests: BIFF8 records,
// a workbook stream of sheets, and a compound file around its streams, with
// the knobs the fault tests turn (a cut first BOF, extra or unlinked
// directory entries, odd name lengths, streams in the mini stream).

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

namespace WorkbookBuilder {

struct TRecord
{
    quint16 Type = 0;
    QByteArray Data;
};

QByteArray U16(quint16 value);
QByteArray U32(quint32 value);
QByteArray F64(double value);
// A BIFF8 string: 16-bit character count, flags, characters (16-bit when
// any character needs it).
QByteArray UnicodeString(const QString &text);

TRecord LabelSst(quint16 row, quint16 column, quint32 index, quint16 xf = 0);
TRecord Label(quint16 row, quint16 column, const QString &text, quint16 xf = 0);
TRecord RString(quint16 row, quint16 column, const QString &text);  // one formatting run
TRecord Number(quint16 row, quint16 column, double value, quint16 xf = 0);
TRecord Rk(quint16 row, quint16 column, quint32 rk, quint16 xf = 0);
TRecord MulRk(quint16 row, quint16 first, const QList<QPair<quint16, quint32>> &formatsAndValues);
TRecord MulBlank(quint16 row, quint16 first, quint16 count);
TRecord Blank(quint16 row, quint16 column);
TRecord BoolErr(quint16 row, quint16 column, quint8 value, bool error);
// A formula (the constant 1) whose saved result is the 8 bytes given.
TRecord Formula(quint16 row, quint16 column, const QByteArray &result);
QByteArray TextResult();  // a text result: a STRING record follows
TRecord Dimensions(quint32 rows, quint16 columns);
TRecord Xf(quint16 format);
TRecord Format(quint16 index, const QString &text);
TRecord DateMode(bool date1904);
// One SST record holding the texts (short texts only: no CONTINUE).
TRecord SharedStrings(const QStringList &texts);

struct TSheet
{
    QString Name;
    QList<TRecord> Records;  // between the sheet's BOF and EOF
};

// The workbook globals (BOF, `globals`, one BOUNDSHEET per sheet, EOF), then
// the sheets. `firstBofSize` is the data size of the first BOF (16 normally).
QByteArray Biff8Stream(const QList<TRecord> &globals, const QList<TSheet> &sheets,
                       int firstBofSize = 16);

// A sheet of rows of texts, every text through the shared string table
// (index = position in `texts`); numbers as RK values where the cell is a
// number text "1".."9".
TSheet TextSheet(const QString &name, const QList<QStringList> &rows, QStringList &texts);

struct TStream
{
    QString Name;
    QByteArray Data;
    quint8 Type = 2;
    bool Linked = true;       // in the root's tree, or in use but linked nowhere
    int NameBytes = -1;       // the entry's name length; -1: from the name
};

// A version 3 compound file (512-byte sectors) holding the streams; a
// stream under 4096 bytes lies in the mini stream.
QByteArray CompoundFile(const QList<TStream> &streams);

} // namespace WorkbookBuilder
