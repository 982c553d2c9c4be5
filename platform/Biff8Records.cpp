#include "platform/Biff8Records.h"

#include "platform/LittleEndian.h"
#include "platform/MemoryPages.h"
#include "platform/WorkbookError.h"

#include <algorithm>

namespace {

constexpr quint16 Biff8Version = 0x0600;
constexpr quint16 GlobalsKind = 0x0005;

} // namespace

QString DecodeBiff8Chars(const char *data, int count, bool wide)
{
    if (!wide)
        return QString::fromLatin1(data, count);
    QString text(count, Qt::Uninitialized);
    for (int i = 0; i < count; ++i)
        text[i] = QChar(qFromLittleEndian<quint16>(data + 2 * i));
    return text;
}

TBiff8Stream TBiff8Stream::Parse(const QByteArray &stream, const QByteArray &storage)
{
    TBiff8Stream result;
    result.Storage = storage;
    result.Bytes = stream;  // shares the bytes; nothing here changes them
    const QByteArray &bytes = result.Bytes;
    // The records are counted first, so that their list is made once.
    qsizetype records = 0;
    for (qsizetype at = 0; Fits(bytes, at, 4); at += 4 + GetU16(bytes, at + 2))
        ++records;
    result.FPlaces.reserve(records);
    PrefaultPages(result.FPlaces.data(), records * qsizetype(sizeof(TPlace)));
    if (stream.size() > qsizetype(0xFFFFFFFF))
        ThrowDamagedWorkbook(QStringLiteral("the workbook stream is larger than 4 GB"));
    int depth = 0;
    qsizetype at = 0;
    while (at < stream.size()) {
        // Between substreams only a BOF may follow; anything else is padding.
        if (depth == 0 && !result.FPlaces.isEmpty()
            && (!Fits(stream, at, 2) || GetU16(stream, at) != Biff8::Bof)) {
            result.Trailing = stream.mid(at);
            break;
        }
        if (!Fits(stream, at, 4))
            ThrowDamagedWorkbook(QStringLiteral("record cut off at %1").arg(at));
        TPlace place;
        place.Type = GetU16(stream, at);
        place.Size = GetU16(stream, at + 2);
        if (!Fits(stream, at + 4, place.Size))
            ThrowDamagedWorkbook(QStringLiteral("record runs past the end at %1").arg(at));
        place.Offset = quint32(at);
        at += 4 + place.Size;
        if (place.Type == Biff8::Bof)
            ++depth;
        else if (place.Type == Biff8::Eof && --depth < 0)
            ThrowDamagedWorkbook(QStringLiteral("end of a substream that never began"));
        result.FPlaces.append(place);
    }
    if (result.FPlaces.isEmpty() || result.Type(0) != Biff8::Bof || result.Data(0).size() < 4)
        throw EWorkbook(QStringLiteral("The file is not an Excel workbook."));
    const QByteArray bof = result.Data(0);
    if (GetU16(bof, 0) < Biff8Version)
        throw EWorkbook(QStringLiteral("The workbook was saved in the Excel 5.0/95 format; "
                                       "only Excel 97-2003 workbooks can be read."));
    if (GetU16(bof, 0) != Biff8Version || GetU16(bof, 2) != GlobalsKind)
        ThrowDamagedWorkbook(QStringLiteral("unknown BIFF version"));
    if (depth != 0)
        ThrowDamagedWorkbook(QStringLiteral("the last sheet has no end"));

    // The workbook globals: the encryption mark and the sheets.
    int index = 1;
    for (; result.Type(index) != Biff8::Eof; ++index) {
        const TBiff8Record record = result.Record(index);
        if (record.Type == Biff8::Bof)
            ThrowDamagedWorkbook(QStringLiteral("sheet inside the workbook globals"));
        if (record.Type == Biff8::FilePass)
            throw EWorkbook(QStringLiteral("The workbook is encrypted; it can be read only "
                                           "after its protection is removed in a spreadsheet program."));
        if (record.Type != Biff8::BoundSheet)
            continue;
        const QByteArray &data = record.Data;
        if (data.size() < 8)
            ThrowDamagedWorkbook(QStringLiteral("short sheet record"));
        const int count = GetU8(data, 6);
        const bool wide = GetU8(data, 7) & 1;
        if (!Fits(data, 8, qint64(count) * (wide ? 2 : 1)))
            ThrowDamagedWorkbook(QStringLiteral("sheet name cut off"));
        TBiff8Sheet sheet;
        sheet.Name = DecodeBiff8Chars(data.constData() + 8, count, wide);
        sheet.Kind = GetU8(data, 5);
        sheet.BoundSheetIndex = index;
        sheet.BofIndex = result.IndexAtOffset(GetU32(data, 0));
        if (sheet.BofIndex <= 0 || result.Type(sheet.BofIndex) != Biff8::Bof)
            ThrowDamagedWorkbook(QStringLiteral("sheet \"%1\" lies nowhere").arg(sheet.Name));
        result.Sheets.append(sheet);
    }
    result.GlobalsEofIndex = index;

    for (TBiff8Sheet &sheet : result.Sheets) {
        if (sheet.BofIndex <= result.GlobalsEofIndex)
            ThrowDamagedWorkbook(QStringLiteral("sheet \"%1\" lies nowhere").arg(sheet.Name));
        int level = 0;
        int i = sheet.BofIndex;
        for (;; ++i) {  // the stream is balanced, so the EOF is there
            const quint16 type = result.Type(i);
            if (type == Biff8::Bof)
                ++level;
            else if (type == Biff8::Eof && --level == 0)
                break;
        }
        sheet.EofIndex = i;
    }
    return result;
}

int TBiff8Stream::IndexAtOffset(qint64 offset) const
{
    const int index = IndexAtOrBefore(offset);
    return index >= 0 && Offset(index) == offset ? index : -1;
}

int TBiff8Stream::IndexAtOrBefore(qint64 offset) const
{
    const auto after = std::upper_bound(FPlaces.cbegin(), FPlaces.cend(), offset,
        [](qint64 value, const TPlace &place) { return value < qint64(place.Offset); });
    return int(after - FPlaces.cbegin()) - 1;
}
