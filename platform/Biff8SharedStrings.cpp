#include "platform/Biff8SharedStrings.h"

#include "platform/Biff8Segments.h"
#include "platform/LittleEndian.h"
#include "platform/MemoryPages.h"
#include "platform/WorkbookError.h"

#include <algorithm>

namespace {

constexpr int SstHead = 8;  // cstTotal, cstUnique

bool NeedsWideChars(QStringView text)
{
    return std::any_of(text.cbegin(), text.cend(), [](QChar c) { return c.unicode() > 0xFF; });
}

// Lays strings out over records of at most MaxRecordData bytes, the first
// (the SST's) beginning with its 8-byte head. Without `out` it only counts
// the size of each record's data; given those sizes, it appends the records,
// their type and size included, to `out` (a table of tens of MB is written
// into the new stream, not gathered first).
class TSegmentWriter
{
public:
    TSegmentWriter(QByteArray *out, const QList<int> *sizes, quint32 references, quint32 count)
        : FOut(out), FSizes(sizes)
    {
        Begin();
        char head[SstHead];
        for (int k = 0; k < 4; ++k) {
            head[k] = char((references >> (8 * k)) & 0xFF);
            head[4 + k] = char((count >> (8 * k)) & 0xFF);
        }
        Put(head, SstHead);
    }
    // Going on after the data of a record already written (`lastSize` bytes), which
    // counts as record 0: its own head is not written here.
    TSegmentWriter(QByteArray *out, const QList<int> *sizes, int lastSize)
        : Sizes{lastSize}, FOut(out), FSizes(sizes)
    {
    }

    QList<int> Sizes{0};  // the size of each record's data so far

    bool Writing() const { return FOut != nullptr; }
    int Record() const { return int(Sizes.size()) - 1; }
    int Size() const { return Sizes.last(); }
    int Room() const { return Biff8::MaxRecordData - Sizes.last(); }
    void NewSegment()
    {
        Sizes.append(0);
        Begin();
    }
    void Put(const char *bytes, qsizetype count)
    {
        if (FOut)
            FOut->append(bytes, count);
        Sizes.last() += int(count);
    }
    // Bytes put by the caller itself when writing (`count` of them).
    void Count(qsizetype count) { Sizes.last() += int(count); }
    QByteArray &Out() { return *FOut; }
    // Bytes that go on in the next record where this one is full, cut
    // anywhere, or in pieces of `unit` bytes that are never cut.
    void Append(const QByteArray &bytes, int unit)
    {
        qsizetype done = 0;
        while (done < bytes.size()) {
            int take = int(qMin<qsizetype>(Room(), bytes.size() - done));
            take -= take % unit;
            if (take == 0) {
                NewSegment();
                continue;
            }
            Put(bytes.constData() + done, take);
            done += take;
        }
    }

private:
    void Begin()
    {
        if (!FOut)
            return;
        const qsizetype record = Sizes.size() - 1;
        AppendU16(*FOut, record == 0 ? Biff8::Sst : Biff8::Continue);
        AppendU16(*FOut, quint16(FSizes->value(record)));
    }

    QByteArray *FOut = nullptr;
    const QList<int> *FSizes = nullptr;
};

} // namespace

TBiff8SharedStrings::TBiff8SharedStrings() = default;

TBiff8SharedStrings TBiff8SharedStrings::Parse(const TBiff8Stream &stream, int index,
                                               const TBiff8SharedStrings *like)
{
    TBiff8SharedStrings table;
    const QByteArray head = stream.Data(index);
    if (head.size() < SstHead)
        ThrowDamagedWorkbook(QStringLiteral("short shared string table"));
    table.FReferences = GetU32(head, 0);
    const quint32 unique = GetU32(head, 4);
    QList<QByteArray> segments{head.mid(SstHead)};
    table.FRecordCount = 1;
    for (int i = index + 1; i < stream.RecordCount() && stream.Type(i) == Biff8::Continue; ++i) {
        segments.append(stream.Data(i));
        ++table.FRecordCount;
    }
    // Every string takes at least 3 bytes: a count beyond that is damage,
    // not a reason to reserve room.
    qint64 bytes = 0;
    for (const QByteArray &segment : std::as_const(segments))
        bytes += segment.size();
    if (qint64(unique) > bytes / 3 + 1)
        ThrowDamagedWorkbook(QStringLiteral("more shared strings than the table holds"));
    // While every text is equal to the one of `like` read at its index, the table shares
    // like's texts instead of making its own (the check of an update reads back a table
    // of millions that differs at its end only).
    const TTexts *const likeBase = like && like->FBase ? like->FBase.get() : nullptr;
    const qsizetype shared = likeBase ? likeBase->Count() : 0;
    bool sharing = shared > 0;
    auto texts = std::make_shared<TTexts>();  // the texts after the shared ones, or all of them
    // No more characters than bytes: room for them all is taken once, the characters
    // written straight into it, and what is left over given back after.
    QChar *chars = nullptr;  // the room, once taken
    qsizetype used = 0;
    const auto reserve = [&] {
        texts->Ends.reserve(unique);
        PrefaultPages(texts->Ends.data(), qsizetype(unique) * qsizetype(sizeof(quint32)));
        texts->Chars.resize(qsizetype(bytes));
        chars = texts->Chars.data();
        PrefaultPages(chars, qsizetype(bytes) * qsizetype(sizeof(QChar)));
    };
    const auto append = [&](QStringView text) {
        std::copy(text.cbegin(), text.cend(), chars + used);
        used += text.size();
        texts->Ends.push_back(quint32(used));
    };
    if (!sharing)
        reserve();
    QString scratch;  // a text compared with like's while sharing

    TBiff8SegmentReader reader(segments);
    // Whether `count` bytes from here on cross into the next record inside a 4-byte unit.
    const auto cutsUnits = [&](qint64 count) {
        qint64 done = 0;
        for (int segment = reader.Segment(), at = reader.At(); segment < segments.size(); ++segment, at = 0) {
            done += qMin<qint64>(count - done, segments[segment].size() - at);
            if (done == count)
                return false;
            if (done % 4 != 0)
                return true;
        }
        return false;
    };
    bool keeps = true;
    for (quint32 n = 0; n < unique; ++n) {
        reader.SkipEmpty();
        const int headSegment = reader.Segment();
        const int length = reader.U16();
        const quint8 flags = reader.U8();
        const int runs = (flags & 0x08) ? reader.U16() : 0;
        const quint32 extra = (flags & 0x04) ? reader.U32() : 0;
        // A head cut between records, or apart from its first character, is laid anew.
        if (reader.Segment() != headSegment
            || (length > 0 && reader.At() == segments[reader.Segment()].size()))
            keeps = false;
        if (sharing && n < shared) {
            scratch.resize(0);
            reader.AppendChars(scratch, length, flags & 0x01);
            if (likeBase->Text(n) != scratch) {
                sharing = false;
                reserve();
                append(QStringView(likeBase->Chars).first(n > 0 ? likeBase->Ends[n - 1] : 0));
                texts->Ends.assign(likeBase->Ends.cbegin(), likeBase->Ends.cbegin() + n);
                append(scratch);
            }
        } else if (chars) {
            // Every character takes at least one byte of the table.
            if (length > qsizetype(bytes) - used)
                ThrowDamagedWorkbook(QStringLiteral("text cut off"));
            reader.CopyChars(chars + used, length, flags & 0x01);
            used += length;
            texts->Ends.push_back(quint32(used));
        } else {  // after like's texts: a few added by an update
            reader.AppendChars(texts->Chars, length, flags & 0x01);
            texts->Ends.push_back(quint32(texts->Chars.size()));
        }
        if (runs > 0 || extra > 0) {
            if (keeps && cutsUnits(qint64(runs) * 4))
                keeps = false;
            TExtras extras;
            extras.Runs = reader.Bytes(qint64(runs) * 4);
            extras.Phonetic = reader.Bytes(extra);
            table.FExtras.insert(n, extras);
        }
    }
    // Bytes after the last string belong to no string: they are dropped (the table is
    // then laid anew).
    if (chars)
        texts->Chars.resize(used);
    table.FReadCount = unique;
    table.FKeepsLayout = keeps && reader.Segment() == segments.size() - 1
                         && reader.At() == segments.last().size();
    if (sharing && qsizetype(unique) >= shared) {
        table.FBase = like->FBase;
        table.FBaseCount = quint32(shared);
        for (qsizetype i = 0; i < texts->Count(); ++i)
            table.FAdded.append(texts->Text(i).toString());
        return table;
    }
    if (sharing) {  // fewer texts than like's, all equal to its first ones
        texts->Chars = likeBase->Chars.first(unique > 0 ? likeBase->Ends[unique - 1] : 0);
        texts->Ends.assign(likeBase->Ends.cbegin(), likeBase->Ends.cbegin() + unique);
    }
    texts->Chars.squeeze();
    table.FBaseCount = quint32(texts->Count());
    table.FBase = std::move(texts);
    return table;
}

quint32 TBiff8SharedStrings::Add(const QString &text)
{
    // An update adds a few texts: they are looked for one by one. Only a table
    // that is being filled gets an index of all its texts.
    if (!FIndexed && FSearches < 64) {
        ++FSearches;
        // The first of equal texts wins.
        for (quint32 i = 0; i < FBaseCount; ++i)
            if (FBase->Text(i) == text)
                return i;
        if (const qsizetype found = FAdded.indexOf(text); found >= 0)
            return FBaseCount + quint32(found);
    } else {
        if (!FIndexed) {
            for (qint64 i = qint64(Count()) - 1; i >= 0; --i)
                FLookup.insert(Text(quint32(i)).toString(), quint32(i));
            FIndexed = true;
        }
        const auto found = FLookup.constFind(text);
        if (found != FLookup.cend())
            return *found;
    }
    if (text.size() > MaxStringLength)
        throw EWorkbook(QStringLiteral("A cell cannot hold more than %1 characters.").arg(MaxStringLength),
                        TWorkbookFault::CellTooLong);
    const quint32 index = Count();
    FAdded.append(text);
    if (FIndexed)
        FLookup.insert(text, index);
    return index;
}

void TBiff8SharedStrings::CountReferences(int delta)
{
    const qint64 total = qint64(FReferences) + delta;
    FReferences = quint32(qBound<qint64>(0, total, 0xFFFFFFFF));
}

QList<int> TBiff8SharedStrings::RecordSizes() const
{
    return Lay(nullptr, nullptr);
}

void TBiff8SharedStrings::WriteRecords(QByteArray &out, const QList<int> &sizes) const
{
    Lay(&out, &sizes);
}

QList<TBiff8Record> TBiff8SharedStrings::ToRecords() const
{
    const QList<int> sizes = RecordSizes();
    QByteArray bytes;
    WriteRecords(bytes, sizes);
    QList<TBiff8Record> records;
    qsizetype at = 0;
    for (int size : sizes) {
        records.append({GetU16(bytes, at), bytes.mid(at + 4, size), -1});
        at += 4 + size;
    }
    return records;
}

QList<int> TBiff8SharedStrings::AppendedSizes(const TBiff8Stream &stream, int index) const
{
    return Lay(nullptr, nullptr, FReadCount, int(stream.Data(index + FRecordCount - 1).size()));
}

void TBiff8SharedStrings::WriteAppended(QByteArray &out, const QList<int> &sizes, const TBiff8Stream &stream,
                                        int index) const
{
    // Where the first string of each bucket of the index lies in the records read.
    const quint32 per = StringsPerBucket();
    QList<QByteArray> segments{stream.Data(index).mid(SstHead)};
    for (int k = 1; k < FRecordCount; ++k)
        segments.append(stream.Data(index + k));
    FPlaces.clear();
    FPlaces.reserve((Count() + per - 1) / per);
    TBiff8SegmentReader reader(segments);
    for (quint32 n = 0; n < FReadCount; ++n) {
        reader.SkipEmpty();
        if (n % per == 0)
            FPlaces.append({reader.Segment(), reader.At() + (reader.Segment() == 0 ? SstHead : 0)});
        const int length = reader.U16();
        const quint8 flags = reader.U8();
        const int runs = (flags & 0x08) ? reader.U16() : 0;
        const quint32 extra = (flags & 0x04) ? reader.U32() : 0;
        reader.SkipChars(length, flags & 0x01);
        reader.Skip(qint64(runs) * 4 + extra);
    }
    Lay(&out, &sizes, FReadCount, int(segments.last().size() + (FRecordCount == 1 ? SstHead : 0)));
}

QList<int> TBiff8SharedStrings::Lay(QByteArray *bytes, const QList<int> *sizes, quint32 first, int lastSize) const
{
    TSegmentWriter out = first == 0 ? TSegmentWriter(bytes, sizes, FReferences, Count())
                                    : TSegmentWriter(bytes, sizes, lastSize);
    // Only the first string of each bucket of the index is looked for later.
    const quint32 per = StringsPerBucket();
    const int firstRecord = first == 0 ? 0 : FRecordCount - 1;
    if (first == 0) {
        FPlaces.clear();
        FPlaces.reserve((Count() + per - 1) / per);
    }
    for (quint32 n = first; n < Count(); ++n) {
        const QStringView text = Text(n);
        const auto extras = FExtras.constFind(quint32(n));
        const bool hasExtras = extras != FExtras.cend();
        const bool wide = NeedsWideChars(text);
        const int width = wide ? 2 : 1;
        // The head (at most 9 bytes) is made in place, not on the heap: a table holds
        // millions of strings.
        char head[9];
        int headSize = 0;
        const auto put = [&](quint32 value, int bytes) {
            for (int k = 0; k < bytes; ++k)
                head[headSize++] = char((value >> (8 * k)) & 0xFF);
        };
        put(quint32(text.size()), 2);
        quint8 flags = wide ? 0x01 : 0x00;
        if (hasExtras && !extras->Runs.isEmpty())
            flags |= 0x08;
        if (hasExtras && !extras->Phonetic.isEmpty())
            flags |= 0x04;
        put(flags, 1);
        if (flags & 0x08)
            put(quint32(extras->Runs.size() / 4), 2);
        if (flags & 0x04)
            put(quint32(extras->Phonetic.size()), 4);
        // The head and the first character stay in one record.
        if (out.Room() < headSize + (text.isEmpty() ? 0 : width))
            out.NewSegment();
        if (n % per == 0)
            FPlaces.append({firstRecord + out.Record(), out.Size()});
        out.Put(head, headSize);
        qsizetype done = 0;
        while (done < text.size()) {
            qsizetype take = qMin<qsizetype>(out.Room() / width, text.size() - done);
            if (take > 0 && done + take < text.size() && text[done + take - 1].isHighSurrogate())
                --take;  // a surrogate pair stays in one record
            if (take == 0) {
                out.NewSegment();
                const char mark = char(wide ? 1 : 0);
                out.Put(&mark, 1);
                continue;
            }
            if (out.Writing()) {
                QByteArray &target = out.Out();
                for (qsizetype i = done; i < done + take; ++i) {
                    if (wide)
                        AppendU16(target, text[i].unicode());
                    else
                        target.append(char(text[i].unicode()));
                }
            }
            out.Count(take * width);
            done += take;
        }
        if (hasExtras) {
            out.Append(extras->Runs, 4);
            out.Append(extras->Phonetic, 1);
        }
    }
    return out.Sizes;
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
        const TPlace &place = FPlaces[first / per];
        const int inRecord = 4 + place.At;
        AppendU32(data, quint32(recordOffsets[place.Segment] + inRecord));
        AppendU16(data, quint16(inRecord));
        AppendU16(data, 0);
    }
    return data;
}
