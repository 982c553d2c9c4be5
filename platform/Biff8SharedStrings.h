#pragma once

#include "platform/Biff8Records.h"

#include <QHash>
#include <QList>
#include <QStringList>
#include <QStringView>

#include <memory>
#include <vector>

// The shared string table (SST record and its CONTINUE records) of a BIFF8
// workbook. Reading takes a string split anywhere across the records, its
// head (count, flags, count of runs, extension size) too, and its characters
// over any number of records (where they go on, the next record begins with
// a byte giving their width). Writing lays the whole table out anew in the
// layout Excel writes, whatever the split it was read with: a string's head
// never split, its characters going on in the next record after one byte that
// repeats their width, its formatting runs (4 bytes each) never split. A
// string keeps its formatting runs and phonetic data. Also makes the EXTSST
// record, the index of string positions that goes with the table.
class TBiff8SharedStrings
{
public:
    TBiff8SharedStrings();  // an empty table, for a workbook that has none

    // The table whose SST record is the stream's record `index`. A text equal to the one at
    // the same index of `like` (when given) shares its memory.
    static TBiff8SharedStrings Parse(const TBiff8Stream &stream, int index,
                                     const TBiff8SharedStrings *like = nullptr);

    int RecordCount() const { return FRecordCount; }  // SST and CONTINUE records parsed
    quint32 Count() const { return quint32(FBaseCount + FAdded.size()); }
    // The text, a view valid while this table or a copy of it lives.
    QStringView Text(quint32 index) const
    {
        return index < FBaseCount ? FBase->Text(index) : QStringView(FAdded[index - FBaseCount]);
    }

    // The index of the text, which is appended when the table lacks it. A
    // text longer than a cell may hold is refused (EWorkbook).
    quint32 Add(const QString &text);
    // Counts cells that refer to the table (the SST's cstTotal) up or down.
    void CountReferences(int delta);
    quint32 References() const { return FReferences; }

    // The table laid out in SST and CONTINUE records: the size of each record's data.
    QList<int> RecordSizes() const;
    // Appends those records, type and size included, to `out`; `sizes` as
    // RecordSizes() gave them.
    void WriteRecords(QByteArray &out, const QList<int> &sizes) const;
    // The SST and CONTINUE records of the table.
    QList<TBiff8Record> ToRecords() const;
    // Whether the records read are laid out as WriteRecords() would keep them for any
    // reader (no string's head cut between records, no formatting run cut, nothing after
    // the last string), so that an update keeps their bytes and lays only the strings
    // added since after them.
    bool KeepsLayout() const { return FKeepsLayout; }
    // For such a table, whose SST record is the stream's record `index`: the strings
    // added, laid on from the end of the last record read: the new size of that record,
    // then the size of each CONTINUE record that follows it.
    QList<int> AppendedSizes(const TBiff8Stream &stream, int index) const;
    // Appends the bytes that follow the last record's data: the rest of that record, then
    // the new CONTINUE records, type and size included; `sizes` as AppendedSizes() gave
    // them.
    void WriteAppended(QByteArray &out, const QList<int> &sizes, const TBiff8Stream &stream, int index) const;
    // EXTSST data for the table written by WriteRecords() or WriteAppended() (called
    // before) with its records at the given stream positions; its size is ExtSstSize().
    QByteArray ExtSstData(const QList<qint64> &recordOffsets) const;
    int ExtSstSize() const;

    static constexpr int MaxStringLength = 32767;

private:
    struct TPlace
    {
        int Segment = 0;  // the SST record, then its CONTINUE records
        int At = 0;       // in the record's data
    };
    // What a string holds besides its characters: formatting runs, phonetic data.
    struct TExtras
    {
        QByteArray Runs;
        QByteArray Phonetic;
    };

    quint32 StringsPerBucket() const;
    // Lays the table out: only the records' sizes without `out`; else writes them there.
    // From `first` > 0 on, the strings are laid on after the data of the last record read
    // (`lastSize` bytes), which is record 0 of the sizes.
    QList<int> Lay(QByteArray *out, const QList<int> *sizes, quint32 first = 0, int lastSize = 0) const;

    // Texts kept one after another in one buffer: a table of millions of short texts
    // takes one allocation, not one a text.
    struct TTexts
    {
        QString Chars;
        std::vector<quint32> Ends;  // where each text ends in Chars

        qsizetype Count() const { return qsizetype(Ends.size()); }
        QStringView Text(qsizetype index) const
        {
            const quint32 begin = index > 0 ? Ends[size_t(index) - 1] : 0;
            return QStringView(Chars).sliced(begin, Ends[size_t(index)] - begin);
        }
        void Append(QStringView text)
        {
            Chars.append(text);
            Ends.push_back(quint32(Chars.size()));
        }
    };

    // The texts read, shared by the copies of the table (an update adds a few texts to a
    // copy of a table of millions), then the texts added to this one.
    std::shared_ptr<const TTexts> FBase;
    quint32 FBaseCount = 0;
    QStringList FAdded;
    QHash<quint32, TExtras> FExtras;  // only strings that have any
    QHash<QString, quint32> FLookup;  // made once a table is being filled
    int FSearches = 0;
    bool FIndexed = false;
    mutable QList<TPlace> FPlaces;  // where the last lay-out put the first string of each index bucket
    quint32 FReferences = 0;
    int FRecordCount = 0;
    quint32 FReadCount = 0;  // the strings the records read hold
    bool FKeepsLayout = false;
};
