#include "support/WorkbookBuilder.h"

#include <QtEndian>

#include <algorithm>
#include <cstring>

namespace WorkbookBuilder {

namespace {

constexpr quint32 EndOfChain = 0xFFFFFFFE;
constexpr quint32 FreeSector = 0xFFFFFFFF;
constexpr quint32 FatSector = 0xFFFFFFFD;
constexpr quint32 NoEntry = 0xFFFFFFFF;
constexpr int SectorSize = 512;
constexpr int MiniSectorSize = 64;
constexpr int MiniStreamCutoff = 4096;

QByteArray Cell(quint16 row, quint16 column, quint16 xf)
{
    return U16(row) + U16(column) + U16(xf);
}

bool IsWide(const QString &text)
{
    return std::any_of(text.cbegin(), text.cend(), [](QChar c) { return c.unicode() > 0xFF; });
}

QByteArray Chars(const QString &text, bool wide)
{
    QByteArray bytes;
    for (QChar c : text)
        bytes += wide ? U16(c.unicode()) : QByteArray(1, char(c.unicode()));
    return bytes;
}

QByteArray RecordBytes(const TRecord &record)
{
    return U16(record.Type) + U16(quint16(record.Data.size())) + record.Data;
}

int SectorsFor(qsizetype bytes, int size)
{
    return int((bytes + size - 1) / size);
}

void Put32(QByteArray &bytes, qsizetype at, quint32 value)
{
    qToLittleEndian<quint32>(value, bytes.data() + at);
}

void Put16(QByteArray &bytes, qsizetype at, quint16 value)
{
    qToLittleEndian<quint16>(value, bytes.data() + at);
}

} // namespace

QByteArray U16(quint16 value)
{
    QByteArray bytes(2, '\0');
    qToLittleEndian<quint16>(value, bytes.data());
    return bytes;
}

QByteArray U32(quint32 value)
{
    QByteArray bytes(4, '\0');
    qToLittleEndian<quint32>(value, bytes.data());
    return bytes;
}

QByteArray F64(double value)
{
    quint64 raw = 0;
    std::memcpy(&raw, &value, sizeof raw);
    QByteArray bytes(8, '\0');
    qToLittleEndian<quint64>(raw, bytes.data());
    return bytes;
}

QByteArray UnicodeString(const QString &text)
{
    const bool wide = IsWide(text);
    return U16(quint16(text.size())) + QByteArray(1, char(wide ? 1 : 0)) + Chars(text, wide);
}

TRecord LabelSst(quint16 row, quint16 column, quint32 index, quint16 xf)
{
    return {0x00FD, Cell(row, column, xf) + U32(index)};
}

TRecord Label(quint16 row, quint16 column, const QString &text, quint16 xf)
{
    return {0x0204, Cell(row, column, xf) + UnicodeString(text)};
}

TRecord RString(quint16 row, quint16 column, const QString &text)
{
    return {0x00D6, Cell(row, column, 0) + UnicodeString(text) + U16(1) + U16(0) + U16(0)};
}

TRecord Number(quint16 row, quint16 column, double value, quint16 xf)
{
    return {0x0203, Cell(row, column, xf) + F64(value)};
}

TRecord Rk(quint16 row, quint16 column, quint32 rk, quint16 xf)
{
    return {0x027E, Cell(row, column, xf) + U32(rk)};
}

TRecord MulRk(quint16 row, quint16 first, const QList<QPair<quint16, quint32>> &formatsAndValues)
{
    QByteArray data = U16(row) + U16(first);
    for (const auto &[xf, rk] : formatsAndValues)
        data += U16(xf) + U32(rk);
    return {0x00BD, data + U16(quint16(first + formatsAndValues.size() - 1))};
}

TRecord MulBlank(quint16 row, quint16 first, quint16 count)
{
    QByteArray data = U16(row) + U16(first);
    for (int i = 0; i < count; ++i)
        data += U16(0);
    return {0x00BE, data + U16(quint16(first + count - 1))};
}

TRecord Blank(quint16 row, quint16 column)
{
    return {0x0201, Cell(row, column, 0)};
}

TRecord BoolErr(quint16 row, quint16 column, quint8 value, bool error)
{
    return {0x0205, Cell(row, column, 0) + QByteArray(1, char(value)) + QByteArray(1, char(error ? 1 : 0))};
}

TRecord Formula(quint16 row, quint16 column, const QByteArray &result)
{
    // flags, chn, then the formula: cce 3, ptgInt 1
    return {0x0006, Cell(row, column, 0) + result + U16(0) + U32(0) + U16(3)
                        + QByteArray("\x1E\x01\x00", 3)};
}

QByteArray TextResult()
{
    return QByteArray(6, '\0') + U16(0xFFFF);
}

TRecord Dimensions(quint32 rows, quint16 columns)
{
    return {0x0200, U32(0) + U32(rows) + U16(0) + U16(columns) + U16(0)};
}

TRecord Xf(quint16 format)
{
    return {0x00E0, U16(0) + U16(format) + QByteArray(16, '\0')};
}

TRecord Format(quint16 index, const QString &text)
{
    return {0x041E, U16(index) + UnicodeString(text)};
}

TRecord DateMode(bool date1904)
{
    return {0x0022, U16(date1904 ? 1 : 0)};
}

TRecord SharedStrings(const QStringList &texts)
{
    QByteArray data = U32(quint32(texts.size())) + U32(quint32(texts.size()));
    for (const QString &text : texts)
        data += UnicodeString(text);
    return {0x00FC, data};
}

QByteArray Biff8Stream(const QList<TRecord> &globals, const QList<TSheet> &sheets, int firstBofSize)
{
    const QByteArray bof = U16(0x0600) + U16(0x0005) + QByteArray(12, '\0');
    QByteArray head = RecordBytes({0x0809, bof.left(firstBofSize)});
    for (const TRecord &record : globals)
        head += RecordBytes(record);
    // BOUNDSHEET: position (filled below), visibility, kind, name
    qsizetype boundSheets = 0;
    for (const TSheet &sheet : sheets)
        boundSheets += 4 + 6 + 2 + Chars(sheet.Name, IsWide(sheet.Name)).size();
    qint64 position = head.size() + boundSheets + 4;  // after the globals' EOF
    QByteArray body;
    for (const TSheet &sheet : sheets) {
        const bool wide = IsWide(sheet.Name);
        head += RecordBytes({0x0085, U32(quint32(position)) + QByteArray(2, '\0')
                                         + QByteArray(1, char(sheet.Name.size()))
                                         + QByteArray(1, char(wide ? 1 : 0)) + Chars(sheet.Name, wide)});
        QByteArray substream = RecordBytes({0x0809, U16(0x0600) + U16(0x0010) + QByteArray(12, '\0')});
        for (const TRecord &record : sheet.Records)
            substream += RecordBytes(record);
        substream += RecordBytes({0x000A, {}});
        position += substream.size();
        body += substream;
    }
    return head + RecordBytes({0x000A, {}}) + body;
}

TSheet TextSheet(const QString &name, const QList<QStringList> &rows, QStringList &texts)
{
    TSheet sheet{name, {}};
    for (qsizetype r = 0; r < rows.size(); ++r) {
        for (qsizetype c = 0; c < rows[r].size(); ++c) {
            const QString &text = rows[r][c];
            if (text.isEmpty())
                continue;
            if (text.size() == 1 && text[0] >= QLatin1Char('1') && text[0] <= QLatin1Char('9')) {
                sheet.Records.append(Rk(quint16(r), quint16(c), quint32(text[0].unicode() - '0') << 2 | 2));
                continue;
            }
            qsizetype index = texts.indexOf(text);
            if (index < 0) {
                index = texts.size();
                texts.append(text);
            }
            sheet.Records.append(LabelSst(quint16(r), quint16(c), quint32(index)));
        }
    }
    return sheet;
}

QByteArray CompoundFile(const QList<TStream> &streams)
{
    const int count = int(streams.size());
    QByteArray mini;
    QList<quint32> miniFat;
    QList<quint32> starts(count, EndOfChain);
    QList<int> bigSectors(count, 0);
    for (int i = 0; i < count; ++i) {
        const QByteArray &data = streams[i].Data;
        if (data.isEmpty())
            continue;
        if (data.size() >= MiniStreamCutoff) {
            bigSectors[i] = SectorsFor(data.size(), SectorSize);
            continue;
        }
        const int first = int(miniFat.size());
        const int sectors = SectorsFor(data.size(), MiniSectorSize);
        for (int k = 0; k < sectors; ++k)
            miniFat.append(k + 1 < sectors ? quint32(first + k + 1) : EndOfChain);
        starts[i] = quint32(first);
        mini += data;
        mini.append(QByteArray(qsizetype(sectors) * MiniSectorSize - data.size(), '\0'));
    }
    const int directorySectors = SectorsFor(qsizetype(count + 1) * 128, SectorSize);
    const int miniFatSectors = SectorsFor(miniFat.size() * 4, SectorSize);
    const int miniStreamSectors = SectorsFor(mini.size(), SectorSize);
    int total = directorySectors + miniFatSectors + miniStreamSectors;
    for (int sectors : bigSectors)
        total += sectors;
    int fatSectors = 1;
    while (fatSectors * (SectorSize / 4) < total + fatSectors)
        ++fatSectors;

    QList<quint32> fat(fatSectors * (SectorSize / 4), FreeSector);
    QByteArray body(qsizetype(fatSectors + total) * SectorSize, '\0');
    int next = 0;
    const auto chain = [&](int sectors) {
        const int first = next;
        for (int k = 0; k < sectors; ++k)
            fat[next + k] = k + 1 < sectors ? quint32(next + k + 1) : EndOfChain;
        next += sectors;
        return quint32(first);
    };
    for (int k = 0; k < fatSectors; ++k)
        fat[next++] = FatSector;
    const quint32 directoryStart = chain(directorySectors);
    const quint32 miniFatStart = miniFatSectors ? chain(miniFatSectors) : EndOfChain;
    const quint32 miniStreamStart = miniStreamSectors ? chain(miniStreamSectors) : EndOfChain;
    for (int i = 0; i < count; ++i)
        if (bigSectors[i] > 0) {
            starts[i] = chain(bigSectors[i]);
            body.replace(qsizetype(starts[i]) * SectorSize, streams[i].Data.size(), streams[i].Data);
        }
    for (qsizetype k = 0; k < fat.size(); ++k)
        Put32(body, k * 4, fat[k]);
    for (qsizetype k = 0; k < miniFat.size(); ++k)
        Put32(body, qsizetype(miniFatStart) * SectorSize + k * 4, miniFat[k]);
    for (qsizetype k = miniFat.size(); k < qsizetype(miniFatSectors) * (SectorSize / 4); ++k)
        Put32(body, qsizetype(miniFatStart) * SectorSize + k * 4, FreeSector);
    if (miniStreamSectors)
        body.replace(qsizetype(miniStreamStart) * SectorSize, mini.size(), mini);

    // The directory: the root, then the streams; the linked ones hang from
    // the root as a chain of right siblings.
    QList<int> linked;
    for (int i = 0; i < count; ++i)
        if (streams[i].Linked)
            linked.append(i);
    const auto entry = [&](int id, const QString &name, int nameBytes, quint8 type, quint32 right,
                           quint32 child, quint32 start, quint32 size) {
        const qsizetype at = qsizetype(directoryStart) * SectorSize + qsizetype(id) * 128;
        for (qsizetype k = 0; k < name.size() && k < 31; ++k)
            Put16(body, at + 2 * k, name[k].unicode());
        Put16(body, at + 0x40, quint16(nameBytes < 0 ? (name.size() + 1) * 2 : nameBytes));
        body[at + 0x42] = char(type);
        body[at + 0x43] = 1;
        Put32(body, at + 0x44, NoEntry);
        Put32(body, at + 0x48, right);
        Put32(body, at + 0x4C, child);
        Put32(body, at + 0x74, start);
        Put32(body, at + 0x78, size);
    };
    entry(0, QStringLiteral("Root Entry"), -1, 5, NoEntry,
          linked.isEmpty() ? NoEntry : quint32(linked.first() + 1), miniStreamStart, quint32(mini.size()));
    for (int i = 0; i < count; ++i) {
        const qsizetype place = linked.indexOf(i);
        const quint32 right = place >= 0 && place + 1 < linked.size() ? quint32(linked[place + 1] + 1) : NoEntry;
        entry(i + 1, streams[i].Name, streams[i].NameBytes, streams[i].Type, right, NoEntry, starts[i],
              quint32(streams[i].Data.size()));
    }
    for (int id = count + 1; id < directorySectors * (SectorSize / 128); ++id) {
        const qsizetype at = qsizetype(directoryStart) * SectorSize + qsizetype(id) * 128;
        Put32(body, at + 0x44, NoEntry);
        Put32(body, at + 0x48, NoEntry);
        Put32(body, at + 0x4C, NoEntry);
    }

    QByteArray header(SectorSize, '\0');
    header.replace(0, 8, QByteArray("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8));
    Put16(header, 0x18, 0x003E);
    Put16(header, 0x1A, 3);
    Put16(header, 0x1C, 0xFFFE);
    Put16(header, 0x1E, 9);
    Put16(header, 0x20, 6);
    Put32(header, 0x2C, quint32(fatSectors));
    Put32(header, 0x30, directoryStart);
    Put32(header, 0x38, MiniStreamCutoff);
    Put32(header, 0x3C, miniFatStart);
    Put32(header, 0x40, quint32(miniFatSectors));
    Put32(header, 0x44, EndOfChain);
    Put32(header, 0x48, 0);
    for (int k = 0; k < 109; ++k)
        Put32(header, 0x4C + 4 * k, k < fatSectors ? quint32(k) : FreeSector);
    return header + body;
}

} // namespace WorkbookBuilder
