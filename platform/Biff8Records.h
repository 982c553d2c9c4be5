#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

// Record types of the BIFF8 workbook stream that this layer looks at.
namespace Biff8 {
constexpr quint16 Formula = 0x0006;
constexpr quint16 Eof = 0x000A;
constexpr quint16 DateMode = 0x0022;
constexpr quint16 FilePass = 0x002F;
constexpr quint16 Continue = 0x003C;
constexpr quint16 BoundSheet = 0x0085;
constexpr quint16 MulRk = 0x00BD;
constexpr quint16 MulBlank = 0x00BE;
constexpr quint16 RString = 0x00D6;
constexpr quint16 DbCell = 0x00D7;
constexpr quint16 Xf = 0x00E0;
constexpr quint16 Sst = 0x00FC;
constexpr quint16 ExtSst = 0x00FF;
constexpr quint16 LabelSst = 0x00FD;
constexpr quint16 Dimensions = 0x0200;
constexpr quint16 Blank = 0x0201;
constexpr quint16 Number = 0x0203;
constexpr quint16 Label = 0x0204;
constexpr quint16 BoolErr = 0x0205;
constexpr quint16 String = 0x0207;
constexpr quint16 Row = 0x0208;
constexpr quint16 Index = 0x020B;
constexpr quint16 Array = 0x0221;
constexpr quint16 Table = 0x0236;
constexpr quint16 Rk = 0x027E;
constexpr quint16 SharedFormula = 0x04BC;
constexpr quint16 Format = 0x041E;
constexpr quint16 Bof = 0x0809;
constexpr int MaxRecordData = 8224;
} // namespace Biff8

// One record: its type and data. A record of a parsed stream is a view into
// the stream's bytes (TBiff8Stream::Record), valid while that stream lives;
// a record made anew holds its own data.
struct TBiff8Record
{
    quint16 Type = 0;
    QByteArray Data;
    qint64 Offset = -1;  // where the record began in the stream it came from; -1 when new
};

// One sheet of the workbook as its BOUNDSHEET record names it.
struct TBiff8Sheet
{
    QString Name;
    quint8 Kind = 0;         // 0 worksheet, 1 macro sheet, 2 chart, 6 VB module
    int BoundSheetIndex = 0; // index of its BOUNDSHEET record
    int BofIndex = 0;        // index of the BOF that opens its substream
    int EofIndex = 0;        // index of the EOF that closes it
};

// The records of a BIFF8 workbook stream (Excel 97-2003): the workbook
// globals, then one substream per sheet, each from BOF to EOF. Whatever
// follows the last substream (padding) is kept as it is. Parse() checks that
// every record lies inside the stream and that the sheet positions point at
// substreams; it refuses encrypted workbooks and older BIFF versions.
class TBiff8Stream
{
public:
    // `storage`: where `stream` is a view into other bytes (a file read whole), those
    // bytes, which the parsed stream keeps.
    static TBiff8Stream Parse(const QByteArray &stream, const QByteArray &storage = QByteArray());

    TBiff8Stream() = default;
    TBiff8Stream(const TBiff8Stream &) = delete;  // the records point into Bytes
    TBiff8Stream &operator=(const TBiff8Stream &) = delete;
    TBiff8Stream(TBiff8Stream &&) = default;
    TBiff8Stream &operator=(TBiff8Stream &&) = default;

    QByteArray Bytes;    // the stream parsed, which the records' data points into
    QByteArray Storage;  // what Bytes is a view into, when it is one; else empty
    QByteArray Trailing;
    QList<TBiff8Sheet> Sheets;
    int GlobalsEofIndex = 0;

    int RecordCount() const { return int(FPlaces.size()); }
    quint16 Type(int index) const { return FPlaces[index].Type; }
    qint64 Offset(int index) const { return FPlaces[index].Offset; }
    // The record's data, a view into Bytes (no copy).
    QByteArray Data(int index) const
    {
        const TPlace &place = FPlaces[index];
        return QByteArray::fromRawData(Bytes.constData() + place.Offset + 4, place.Size);
    }
    TBiff8Record Record(int index) const { return {Type(index), Data(index), Offset(index)}; }

    // Index of the record that began at `offset` in the parsed stream, or -1.
    int IndexAtOffset(qint64 offset) const;
    // Index of the last record that began at or before `offset`, or -1.
    int IndexAtOrBefore(qint64 offset) const;

private:
    // Where each record lies in Bytes: 8 bytes a record, not a copy of its data (a
    // sheet may hold millions of records). Streams are at most 4 GB: positions in
    // the workbook are 32-bit.
    struct TPlace
    {
        quint32 Offset = 0;
        quint16 Type = 0;
        quint16 Size = 0;
    };
    QList<TPlace> FPlaces;
};

// A 16-bit or 8-bit character array of a BIFF8 string (fHighByte set or not).
QString DecodeBiff8Chars(const char *data, int count, bool wide);
