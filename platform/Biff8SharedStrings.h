#pragma once

#include "platform/Biff8Records.h"

#include <QHash>
#include <QList>
#include <QStringList>

// The shared string table (SST record and its CONTINUE records) of a BIFF8
// workbook. A string may be split anywhere across the records, its head
// (count, flags, count of runs) too; where its characters go on, the next
// record begins with a byte giving their width. Parsed strings keep their
// bytes exactly; new strings are appended
// at the end, split over CONTINUE records as Excel does (the character array
// goes on in the next record after one byte that repeats its width). Also
// makes the EXTSST record, the index of string positions that goes with it.
class TBiff8SharedStrings
{
public:
    TBiff8SharedStrings();  // an empty table, for a workbook that has none

    // The table whose SST record is records[index].
    static TBiff8SharedStrings Parse(const QList<TBiff8Record> &records, int index);

    int RecordCount() const { return FRecordCount; }  // SST and CONTINUE records parsed
    // The most records the characters of one parsed string spread over.
    int MostRecordsPerString() const { return FMostRecordsPerString; }
    // The most records a text may spread over: the writer keeps every text
    // it adds within them, and the workbook reader refuses longer ones (no
    // lesson text comes near 8000 characters).
    static constexpr int MaxRecordsPerString = 2;
    quint32 Count() const { return quint32(FTexts.size()); }
    const QString &Text(quint32 index) const { return FTexts[index]; }
    // True when strings were added or the count of references changed.
    bool Changed() const { return FAdded || FReferences != FParsedReferences; }

    // The index of the text, which is appended when the table lacks it. A
    // text that would spread over more than MaxRecordsPerString records
    // begins a new record, or is refused when it is longer than two.
    quint32 Add(const QString &text);
    // Counts cells that refer to the table (the SST's cstTotal) up or down.
    void CountReferences(int delta);

    // The SST and CONTINUE records of the table.
    QList<TBiff8Record> ToRecords() const;
    // EXTSST data for the table written by ToRecords() with its records at
    // the given stream positions; its size is ExtSstSize().
    QByteArray ExtSstData(const QList<qint64> &recordOffsets) const;
    int ExtSstSize() const;

private:
    struct TPlace
    {
        int Segment = 0;  // segment 0 is the SST record's data after its 8-byte head
        int At = 0;
    };

    int Capacity(int segment) const;
    quint32 StringsPerBucket() const;

    QList<QByteArray> FSegments{QByteArray()};
    QList<TPlace> FPlaces;
    QStringList FTexts;
    QHash<QString, quint32> FLookup;
    quint32 FReferences = 0;
    quint32 FParsedReferences = 0;
    int FRecordCount = 0;
    int FMostRecordsPerString = 0;
    bool FAdded = false;
};
