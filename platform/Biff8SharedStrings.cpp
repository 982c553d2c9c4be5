#include "platform/Biff8SharedStrings.h"

#include "platform/Biff8Segments.h"
#include "platform/LittleEndian.h"
#include "platform/WorkbookError.h"

#include <algorithm>

namespace {

constexpr int SstHead = 8;  // cstTotal, cstUnique
constexpr int MaxStringLength = 32767;

} // namespace

TBiff8SharedStrings::TBiff8SharedStrings() = default;

TBiff8SharedStrings TBiff8SharedStrings::Parse(const QList<TBiff8Record> &records, int index)
{
    TBiff8SharedStrings table;
    const QByteArray &head = records[index].Data;
    if (head.size() < SstHead)
        ThrowDamagedWorkbook(QStringLiteral("short shared string table"));
    table.FReferences = table.FParsedReferences = GetU32(head, 0);
    const quint32 unique = GetU32(head, 4);
    table.FSegments = {head.mid(SstHead)};
    table.FRecordCount = 1;
    for (int i = index + 1; i < records.size() && records[i].Type == Biff8::Continue; ++i) {
        table.FSegments.append(records[i].Data);
        ++table.FRecordCount;
    }

    TBiff8SegmentReader reader(table.FSegments);
    for (quint32 n = 0; n < unique; ++n) {
        reader.SkipEmpty();
        table.FPlaces.append({reader.Segment(), reader.At()});
        const int length = reader.U16();
        const quint8 flags = reader.U8();
        const int runs = (flags & 0x08) ? reader.U16() : 0;
        const quint32 extra = (flags & 0x04) ? reader.U32() : 0;
        const int firstSegment = reader.Segment();
        const QString text = reader.Chars(length, flags & 0x01);
        table.FMostRecordsPerString = qMax(table.FMostRecordsPerString, reader.Segment() - firstSegment + 1);
        reader.Skip(qint64(runs) * 4 + extra);  // formatting runs, phonetic data
        table.FTexts.append(text);
    }
    // Bytes after the last string belong to no string: they are dropped, so
    // that appended strings follow the last one directly.
    table.FSegments.resize(reader.Segment() + 1);
    table.FSegments.last().truncate(reader.At());
    if (table.FSegments.size() > 1 && table.FSegments.last().isEmpty())
        table.FSegments.removeLast();
    return table;
}

int TBiff8SharedStrings::Capacity(int segment) const
{
    return segment == 0 ? Biff8::MaxRecordData - SstHead : Biff8::MaxRecordData;
}

quint32 TBiff8SharedStrings::Add(const QString &text)
{
    if (FLookup.isEmpty())  // made when first needed: reading needs none
        for (qsizetype i = FTexts.size() - 1; i >= 0; --i)
            FLookup.insert(FTexts[i], quint32(i));  // the first of equal texts wins
    const auto found = FLookup.constFind(text);
    if (found != FLookup.cend())
        return *found;
    if (text.size() > MaxStringLength)
        throw EWorkbook(QStringLiteral("A cell cannot hold more than %1 characters.").arg(MaxStringLength));
    const bool wide = std::any_of(text.cbegin(), text.cend(), [](QChar c) { return c.unicode() > 0xFF; });
    const int width = wide ? 2 : 1;
    const auto newSegment = [this] { FSegments.append(QByteArray()); };

    // The head (length, flags) and the first character stay together, and
    // the characters spread over at most two records.
    const auto fits = [&](qsizetype room) {
        const qsizetype first = (room - 3) / width;
        return first >= 2 && text.size() < first + (Biff8::MaxRecordData - 1) / width;  // a pair may move on
    };
    if (!fits(Capacity(int(FSegments.size()) - 1) - FSegments.last().size())) {
        if (!fits(Biff8::MaxRecordData))
            throw EWorkbook(QStringLiteral("The text is too long to be written into the workbook."));
        newSegment();
    }
    FPlaces.append({int(FSegments.size()) - 1, int(FSegments.last().size())});
    AppendU16(FSegments.last(), quint16(text.size()));
    FSegments.last().append(char(wide ? 1 : 0));
    qsizetype done = 0;
    while (done < text.size()) {
        const qsizetype room = (Capacity(int(FSegments.size()) - 1) - FSegments.last().size()) / width;
        qsizetype take = qMin(room, text.size() - done);
        if (take > 0 && done + take < text.size() && text[done + take - 1].isHighSurrogate())
            --take;  // a surrogate pair stays in one record
        if (take == 0) {
            newSegment();
            FSegments.last().append(char(wide ? 1 : 0));
            continue;
        }
        for (qsizetype i = done; i < done + take; ++i) {
            if (wide)
                AppendU16(FSegments.last(), text[i].unicode());
            else
                FSegments.last().append(char(text[i].unicode()));
        }
        done += take;
    }
    const quint32 index = quint32(FTexts.size());
    FTexts.append(text);
    FLookup.insert(text, index);
    FAdded = true;
    return index;
}

void TBiff8SharedStrings::CountReferences(int delta)
{
    const qint64 total = qint64(FReferences) + delta;
    FReferences = quint32(qBound<qint64>(0, total, 0xFFFFFFFF));
}

QList<TBiff8Record> TBiff8SharedStrings::ToRecords() const
{
    QList<TBiff8Record> records;
    for (qsizetype k = 0; k < FSegments.size(); ++k) {
        TBiff8Record record;
        record.Type = k == 0 ? Biff8::Sst : Biff8::Continue;
        if (k == 0) {
            AppendU32(record.Data, FReferences);
            AppendU32(record.Data, quint32(FTexts.size()));
        }
        record.Data.append(FSegments[k]);
        records.append(record);
    }
    return records;
}

quint32 TBiff8SharedStrings::StringsPerBucket() const
{
    // At most 128 buckets of at least 8 strings, as Excel writes them.
    return qMax<quint32>(8, (Count() + 127) / 128);
}

int TBiff8SharedStrings::ExtSstSize() const
{
    const quint32 per = StringsPerBucket();
    return 2 + 8 * int((Count() + per - 1) / per);
}

QByteArray TBiff8SharedStrings::ExtSstData(const QList<qint64> &recordOffsets) const
{
    const quint32 per = StringsPerBucket();
    QByteArray data;
    AppendU16(data, quint16(per));
    for (quint32 first = 0; first < Count(); first += per) {
        const TPlace &place = FPlaces[first];
        const int inRecord = 4 + (place.Segment == 0 ? SstHead : 0) + place.At;
        AppendU32(data, quint32(recordOffsets[place.Segment] + inRecord));
        AppendU16(data, quint16(inRecord));
        AppendU16(data, 0);
    }
    return data;
}
