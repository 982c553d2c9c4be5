#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

// Reads the data of a record and of the CONTINUE records after it as one
// run of bytes. Character arrays follow their own rule: where the characters
// go on in the next record, that record begins with one byte giving their
// width (formatting runs and other bytes go on without it). Every read stays
// inside the segments; running out of them is damage (EWorkbook).
class TBiff8SegmentReader
{
public:
    explicit TBiff8SegmentReader(const QList<QByteArray> &segments, int segment = 0, qint64 at = 0)
        : FSegments(segments), FSegment(segment), FAt(at) {}

    int Segment() const { return FSegment; }
    int At() const { return int(FAt); }

    // Moves to the next segment when this one is used up (a string may begin
    // at the start of a CONTINUE record).
    void SkipEmpty();
    QByteArray Bytes(qint64 count);
    void Skip(qint64 count);
    quint8 U8();
    quint16 U16();
    quint32 U32();
    QString Chars(int count, bool wide);
    // The same characters appended to `out` (no text of their own made).
    void AppendChars(QString &out, int count, bool wide);
    // The same characters written to `out`, which has room for `count` of them.
    void CopyChars(QChar *out, int count, bool wide);
    // The same characters passed over.
    void SkipChars(int count, bool wide);

private:
    void ReadChars(int count, bool wide, QChar *out);

    const QList<QByteArray> &FSegments;
    int FSegment = 0;
    qint64 FAt = 0;
};

class TBiff8Stream;

// The string (character count, flags, optional run count and extension size,
// characters) that begins `at` bytes into the data of stream.Record(index),
// its characters possibly going on in the CONTINUE records after it.
QString ReadBiff8Text(const TBiff8Stream &stream, int index, qint64 at);
