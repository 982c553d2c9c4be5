#include "platform/Biff8Segments.h"

#include "platform/Biff8Records.h"
#include "platform/LittleEndian.h"
#include "platform/WorkbookError.h"

void TBiff8SegmentReader::SkipEmpty()
{
    while (FAt == FSegments[FSegment].size() && FSegment + 1 < FSegments.size()) {
        ++FSegment;
        FAt = 0;
    }
}

QByteArray TBiff8SegmentReader::Bytes(qint64 count)
{
    QByteArray bytes;
    while (count > 0) {
        SkipEmpty();
        const QByteArray &segment = FSegments[FSegment];
        const qint64 take = qMin<qint64>(count, segment.size() - FAt);
        if (take == 0)
            ThrowDamagedWorkbook(QStringLiteral("continued record cut off"));
        bytes.append(segment.constData() + FAt, take);
        FAt += take;
        count -= take;
    }
    return bytes;
}

void TBiff8SegmentReader::Skip(qint64 count)
{
    while (count > 0) {
        SkipEmpty();
        const qint64 take = qMin<qint64>(count, FSegments[FSegment].size() - FAt);
        if (take == 0)
            ThrowDamagedWorkbook(QStringLiteral("continued record cut off"));
        FAt += take;
        count -= take;
    }
}

quint8 TBiff8SegmentReader::U8()
{
    SkipEmpty();
    if (FAt < FSegments[FSegment].size())
        return GetU8(FSegments[FSegment], FAt++);
    return GetU8(Bytes(1), 0);
}

quint16 TBiff8SegmentReader::U16()
{
    SkipEmpty();
    if (Fits(FSegments[FSegment], FAt, 2)) {
        FAt += 2;
        return GetU16(FSegments[FSegment], FAt - 2);
    }
    return GetU16(Bytes(2), 0);
}

quint32 TBiff8SegmentReader::U32()
{
    return GetU32(Bytes(4), 0);
}

QString TBiff8SegmentReader::Chars(int count, bool wide)
{
    QString text;
    AppendChars(text, count, wide);
    return text;
}

void TBiff8SegmentReader::AppendChars(QString &out, int count, bool wide)
{
    const qsizetype from = out.size();
    out.resize(from + count);
    ReadChars(count, wide, out.data() + from);
}

void TBiff8SegmentReader::CopyChars(QChar *out, int count, bool wide)
{
    ReadChars(count, wide, out);
}

void TBiff8SegmentReader::SkipChars(int count, bool wide)
{
    ReadChars(count, wide, nullptr);
}

void TBiff8SegmentReader::ReadChars(int count, bool wide, QChar *out)
{
    while (count > 0) {
        if (FAt == FSegments[FSegment].size()) {
            if (FSegment + 1 >= FSegments.size())
                ThrowDamagedWorkbook(QStringLiteral("text cut off"));
            ++FSegment;
            FAt = 0;
            if (FSegments[FSegment].isEmpty())
                continue;
            wide = GetU8(FSegments[FSegment], FAt++) & 1;
        }
        const QByteArray &segment = FSegments[FSegment];
        const int width = wide ? 2 : 1;
        const int take = int(qMin<qint64>(count, (segment.size() - FAt) / width));
        if (take == 0)
            ThrowDamagedWorkbook(QStringLiteral("text split inside a character"));
        const char *const chars = segment.constData() + FAt;
        if (out && wide) {
            for (int i = 0; i < take; ++i)
                out[i] = QChar(qFromLittleEndian<quint16>(chars + 2 * i));
        } else if (out) {
            for (int i = 0; i < take; ++i)
                out[i] = QChar(quint8(chars[i]));
        }
        if (out)
            out += take;
        FAt += qint64(take) * width;
        count -= take;
    }
}

QString ReadBiff8Text(const TBiff8Stream &stream, int index, qint64 at)
{
    const QByteArray data = stream.Data(index);
    if (Fits(data, at, 3)) {  // the usual case: all in the record, no runs
        const int count = GetU16(data, at);
        const quint8 flags = GetU8(data, at + 2);
        const bool wide = flags & 0x01;
        if (!(flags & 0x0C) && Fits(data, at + 3, qint64(count) * (wide ? 2 : 1)))
            return DecodeBiff8Chars(data.constData() + at + 3, count, wide);
    }
    if (!Fits(data, at, 0))
        ThrowDamagedWorkbook(QStringLiteral("text outside its record"));
    QList<QByteArray> segments{data};
    for (int i = index + 1; i < stream.RecordCount() && stream.Type(i) == Biff8::Continue; ++i)
        segments.append(stream.Data(i));
    TBiff8SegmentReader reader(segments, 0, at);
    const int count = reader.U16();
    const quint8 flags = reader.U8();
    if (flags & 0x08)
        reader.Skip(2);
    if (flags & 0x04)
        reader.Skip(4);
    return reader.Chars(count, flags & 0x01);
}
