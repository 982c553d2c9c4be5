#include "platform/Biff8Writer.h"

#include "platform/Biff8FormulaResults.h"
#include "platform/Biff8SharedStrings.h"
#include "platform/LittleEndian.h"
#include "platform/MemoryPages.h"
#include "platform/WorkbookError.h"
#include "platform/WorkbookNumber.h"

#include <QHash>
#include <QMap>
#include <QSet>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

namespace {

// A shorter stream would belong in the compound file's mini stream; and some
// readers take a stream of exactly 4096 bytes for one in the mini stream too. Padding after the last substream is ignored.
constexpr int MinimumStreamSize = 4096 + 512;

quint32 CellKey(quint16 row, quint16 column)
{
    return quint32(row) << 16 | column;
}

bool IsSingleCell(quint16 type)
{
    switch (type) {
    case Biff8::LabelSst: case Biff8::Label: case Biff8::RString: case Biff8::Number:
    case Biff8::Rk: case Biff8::BoolErr: case Biff8::Formula: case Biff8::Blank:
        return true;
    default:
        return false;
    }
}

// A record as the stream holds it: type, size, data.
QByteArray RecordBytes(quint16 type, const QByteArray &data)
{
    QByteArray bytes;
    bytes.reserve(4 + data.size());
    AppendU16(bytes, type);
    AppendU16(bytes, quint16(data.size()));
    bytes.append(data);
    return bytes;
}

TBiff8Record CellRecord(quint16 type, quint16 row, quint16 column, quint16 format)
{
    TBiff8Record record;
    record.Type = type;
    AppendU16(record.Data, row);
    AppendU16(record.Data, column);
    AppendU16(record.Data, format);
    return record;
}

// Whole numbers of 30 bits fit an RK value (the number shifted left by two,
// with the integer flag).
bool IntegerRk(double value, quint32 *rk)
{
    if (value != std::floor(value) || value < -536870912.0 || value > 536870911.0)
        return false;
    *rk = (quint32(qint32(value)) << 2) | 2u;
    return true;
}

// Makes the records of new cell values.
class TCellMaker
{
public:
    TCellMaker(TBiff8SharedStrings &strings, const QSet<quint16> &dateFormats)
        : FStrings(strings), FDateFormats(dateFormats) {}

    // A number cell (RK or NUMBER) when `numeric` and the text is a number
    // that reads back as the same text (a cell format that shows numbers as
    // dates would not); otherwise a shared string cell.
    TBiff8Record Make(quint16 row, quint16 column, quint16 format, const QString &text, bool numeric)
    {
        double value = 0;
        if (numeric && !FDateFormats.contains(format) && ParseWorkbookNumber(text, &value)) {
            quint32 rk = 0;
            if (IntegerRk(value, &rk)) {
                TBiff8Record record = CellRecord(Biff8::Rk, row, column, format);
                AppendU32(record.Data, rk);
                return record;
            }
            TBiff8Record record = CellRecord(Biff8::Number, row, column, format);
            AppendDouble(record.Data, value);
            return record;
        }
        TBiff8Record record = CellRecord(Biff8::LabelSst, row, column, format);
        AppendU32(record.Data, FStrings.Add(text));
        FStrings.CountReferences(1);
        return record;
    }

private:
    TBiff8SharedStrings &FStrings;
    const QSet<quint16> &FDateFormats;
};

// A MULRK record (several RK cells of one row) with some of its cells given
// new values: cells that stay RK values stay in MULRK (or RK) records, the
// others get records of their own between them.
QList<TBiff8Record> RewriteMulRk(const TBiff8Record &old, const QHash<quint16, QString> &texts,
                                 TCellMaker &maker)
{
    const quint16 row = GetU16(old.Data, 0);
    const quint16 first = GetU16(old.Data, 2);
    const int count = int(old.Data.size() - 6) / 6;
    QList<TBiff8Record> result;
    QByteArray run;  // format and RK value of each cell of the current run
    quint16 runFirst = 0;
    const auto flush = [&] {
        const int cells = int(run.size() / 6);
        if (cells == 0)
            return;
        TBiff8Record record;
        record.Type = cells == 1 ? Biff8::Rk : Biff8::MulRk;
        AppendU16(record.Data, row);
        AppendU16(record.Data, runFirst);
        record.Data.append(run);
        if (cells > 1)
            AppendU16(record.Data, quint16(runFirst + cells - 1));
        result.append(record);
        run.clear();
    };
    const auto extend = [&](quint16 column, const QByteArray &cell) {
        if (run.isEmpty())
            runFirst = column;
        run.append(cell);
    };
    for (int k = 0; k < count; ++k) {
        const quint16 column = quint16(first + k);
        const QByteArray cell = old.Data.mid(4 + 6 * k, 6);
        const auto text = texts.constFind(column);
        if (text == texts.cend()) {
            extend(column, cell);
            continue;
        }
        const TBiff8Record made = maker.Make(row, column, GetU16(cell, 0), *text, true);
        if (made.Type == Biff8::Rk) {
            extend(column, made.Data.mid(4, 6));
        } else {
            flush();
            result.append(made);
        }
    }
    flush();
    return result;
}

// Where each of the wanted cells of the sheet is written: cell key to record index
// (the last record wins, as readers take it). Cells of charts embedded in the sheet
// (nested substreams) are not the sheet's.
QHash<quint32, int> IndexCells(const TBiff8Stream &stream, const TBiff8Sheet &sheet, const QSet<quint32> &wanted)
{
    QHash<quint32, int> cells;
    int depth = 0;
    for (int i = sheet.BofIndex; i <= sheet.EofIndex; ++i) {
        const TBiff8Record record = stream.Record(i);
        if (record.Type == Biff8::Bof) {
            ++depth;
            continue;
        }
        if (record.Type == Biff8::Eof) {
            --depth;
            continue;
        }
        if (depth != 1 || record.Data.size() < 6)
            continue;
        const quint16 row = GetU16(record.Data, 0);
        const quint16 column = GetU16(record.Data, 2);
        if (IsSingleCell(record.Type)) {
            if (wanted.contains(CellKey(row, column)))
                cells.insert(CellKey(row, column), i);
        } else if (record.Type == Biff8::MulRk || record.Type == Biff8::MulBlank) {
            const int width = record.Type == Biff8::MulRk ? 6 : 2;
            const qsizetype count = (record.Data.size() - 6) / width;
            if (count < 1 || (record.Data.size() - 6) % width != 0
                || GetU16(record.Data, record.Data.size() - 2) != column + count - 1)
                ThrowDamagedWorkbook(QStringLiteral("malformed cell record at %1").arg(record.Offset));
            for (qsizetype k = 0; k < count; ++k)
                if (wanted.contains(CellKey(row, quint16(column + k))))
                    cells.insert(CellKey(row, quint16(column + k)), i);
        }
    }
    return cells;
}

} // namespace

QByteArray RewriteBiff8Cells(const TBiff8Stream &stream, int sheetNumber,
                             const QList<TBiff8CellChange> &changes, const QSet<quint16> &dateFormats,
                             const TBiff8SharedStrings *parsedStrings)
{
    const TBiff8Sheet &sheet = stream.Sheets.at(sheetNumber);

    int sstIndex = -1;
    int extSstIndex = -1;
    for (int i = 1; i < stream.GlobalsEofIndex; ++i) {
        if (stream.Type(i) == Biff8::Sst && sstIndex < 0)
            sstIndex = i;
        else if (stream.Type(i) == Biff8::ExtSst && extSstIndex < 0)
            extSstIndex = i;
    }
    TBiff8SharedStrings strings = parsedStrings ? *parsedStrings
                                  : sstIndex >= 0 ? TBiff8SharedStrings::Parse(stream, sstIndex)
                                                  : TBiff8SharedStrings();
    TCellMaker maker(strings, dateFormats);

    // The new cell records, record by record of the sheet.
    QSet<quint32> wanted;
    for (const TBiff8CellChange &change : changes)
        wanted.insert(CellKey(change.Row, change.Column));
    const QHash<quint32, int> cells = IndexCells(stream, sheet, wanted);
    QMap<int, QHash<quint16, QString>> byRecord;
    for (const TBiff8CellChange &change : changes) {
        const int index = cells.value(CellKey(change.Row, change.Column), -1);
        if (index < 0)
            ThrowDamagedWorkbook(QStringLiteral("no record for the cell in row %1, column %2")
                                     .arg(change.Row + 1).arg(change.Column + 1));
        byRecord[index].insert(change.Column, change.Text);
    }
    QHash<int, QList<TBiff8Record>> replacements;
    for (auto it = byRecord.cbegin(); it != byRecord.cend(); ++it) {
        const TBiff8Record old = stream.Record(it.key());
        if (old.Type == Biff8::MulRk) {
            replacements.insert(it.key(), RewriteMulRk(old, it.value(), maker));
            continue;
        }
        if (old.Type == Biff8::MulBlank || old.Type == Biff8::Blank)
            ThrowDamagedWorkbook(QStringLiteral("a value in a blank cell"));
        const quint16 row = GetU16(old.Data, 0);
        const quint16 column = GetU16(old.Data, 2);
        if (old.Type == Biff8::Formula) {
            const quint16 next = stream.Type(it.key() + 1);  // the sheet's EOF at the latest
            if (next == Biff8::SharedFormula || next == Biff8::Array || next == Biff8::Table)
                throw EWorkbook(QStringLiteral("The cell in row %1, column %2 holds a formula that other "
                                               "cells share; the workbook was not changed.")
                                    .arg(row + 1).arg(column + 1));
            if (next == Biff8::String)  // the formula's text result goes with it
                for (int k = it.key() + 1; k == it.key() + 1 || stream.Type(k) == Biff8::Continue; ++k)
                    replacements.insert(k, {});
        }
        if (old.Type == Biff8::LabelSst)
            strings.CountReferences(-1);
        const bool numeric = old.Type == Biff8::Number || old.Type == Biff8::Rk
            || (old.Type == Biff8::Formula && IsNumericFormula(old.Data));
        replacements.insert(it.key(), {maker.Make(row, column, GetU16(old.Data, 4),
                                                  it.value().value(column), numeric)});
    }

    // Every record that changes, by index: the bytes that take its place (type and size
    // included; none for a record that goes). A record not named is copied as it was.
    QMap<int, QByteArray> edits;
    for (auto it = replacements.cbegin(); it != replacements.cend(); ++it) {
        QByteArray &bytes = edits[it.key()];
        for (const TBiff8Record &record : *it)
            bytes += RecordBytes(record.Type, record.Data);
    }

    // The shared string table and its index. A table read in a layout every reader
    // takes as we do keeps the bytes of its records, the strings added laid on after
    // them; any other table (or a new one) is laid out anew, whatever split it was read
    // with, and written straight into the new stream in place of record sstIndex (before
    // it, for a new table).
    const int lastSst = sstIndex >= 0 ? sstIndex + strings.RecordCount() - 1 : -1;
    const bool keep = sstIndex >= 0 && strings.KeepsLayout()
                      && stream.Data(lastSst).size() <= Biff8::MaxRecordData;
    QList<int> sstSizes;
    qint64 tableSize = 0;  // of the table laid out anew
    if (keep) {
        sstSizes = strings.AppendedSizes(stream, sstIndex);
        QByteArray head = stream.Data(sstIndex);
        PutU32(head, 0, strings.References());
        PutU32(head, 4, strings.Count());
        if (lastSst != sstIndex)
            edits.insert(sstIndex, RecordBytes(Biff8::Sst, head));
        QByteArray last = RecordBytes(stream.Type(lastSst), lastSst == sstIndex ? head : stream.Data(lastSst));
        PutU16(last, 2, quint16(sstSizes[0]));
        strings.WriteAppended(last, sstSizes, stream, sstIndex);
        edits.insert(lastSst, last);
    } else if (sstIndex >= 0 || strings.Count() > 0) {
        sstSizes = strings.RecordSizes();
        for (int size : std::as_const(sstSizes))
            tableSize += 4 + size;
        if (sstIndex >= 0) {
            for (int k = 1; k < strings.RecordCount(); ++k)
                edits.insert(sstIndex + k, QByteArray());
            edits.insert(sstIndex, QByteArray());
        } else {
            sstIndex = stream.GlobalsEofIndex;  // a new table just before the globals' end
            edits.insert(sstIndex, RecordBytes(stream.Type(sstIndex), stream.Data(sstIndex)));
        }
    }
    if ((keep || !sstSizes.isEmpty()) && extSstIndex >= 0) {
        edits.insert(extSstIndex, RecordBytes(Biff8::ExtSst, QByteArray(strings.ExtSstSize(), '\0')));
        for (int k = extSstIndex + 1; stream.Type(k) == Biff8::Continue; ++k)
            edits.insert(k, QByteArray());
    }
    const auto editSize = [&](int i, const QByteArray &bytes) {
        return bytes.size() + (i == sstIndex && !keep ? tableSize : 0);
    };

    // Where each old record goes: every record moves by what the edits before it added
    // or took away.
    const int recordCount = stream.RecordCount();
    const qint64 recordsEnd =
        recordCount == 0 ? 0 : stream.Offset(recordCount - 1) + 4 + stream.Data(recordCount - 1).size();
    std::vector<int> editAt;
    std::vector<qint64> shiftAfter;  // how far the records after each edit moved
    qint64 shift = 0;
    for (auto it = edits.cbegin(); it != edits.cend(); ++it) {
        shift += editSize(it.key(), *it) - (4 + stream.Data(it.key()).size());
        editAt.push_back(it.key());
        shiftAfter.push_back(shift);
    }
    // Where record i (recordCount: the end of the records) begins in the new stream.
    const auto movedTo = [&](int i) {
        const size_t k = size_t(std::lower_bound(editAt.cbegin(), editAt.cend(), i) - editAt.cbegin());
        return (i < recordCount ? stream.Offset(i) : recordsEnd) + (k == 0 ? 0 : shiftAfter[k - 1]);
    };
    const qint64 position = movedTo(recordCount);
    if (position + stream.Trailing.size() > qint64(0xFFFFFFFF))
        throw EWorkbook(QStringLiteral("The workbook would grow too large."));

    // A position in the old stream moved with the record it lay in.
    const auto moved = [&](qint64 old) {
        const int i = stream.IndexAtOrBefore(old);
        return i < 0 ? old : movedTo(i) + (old - stream.Offset(i));
    };

    // The records that hold stream positions, brought up to date.
    const auto patched = [&](int i) {
        const TBiff8Record record = stream.Record(i);
        QByteArray data = record.Data;
        if (record.Type == Biff8::BoundSheet && data.size() >= 4) {
            PutU32(data, 0, quint32(moved(GetU32(data, 0))));
        } else if (record.Type == Biff8::Index && data.size() >= 16) {
            // ibXF (the DEFCOLWIDTH record), then one position per DBCELL.
            for (qsizetype at = 12; at + 4 <= data.size(); at += 4)
                if (GetU32(data, at) != 0)
                    PutU32(data, at, quint32(moved(GetU32(data, at))));
        } else if (record.Type == Biff8::DbCell && data.size() >= 4) {
            // dbRtrw: back from this record to the block's first ROW record;
            // rgdb: from the end of that ROW to the first cell of each row,
            // then from one row's first cell to the next.
            const quint32 back = GetU32(data, 0);
            const qint64 firstRow = record.Offset - back;
            const int rowIndex = back == 0 ? -1 : stream.IndexAtOffset(firstRow);
            if (rowIndex < 0)
                return data;
            PutU32(data, 0, quint32(movedTo(i) - moved(firstRow)));
            qint64 oldFrom = firstRow + 4 + stream.Data(rowIndex).size();
            qint64 newFrom = moved(oldFrom);
            for (qsizetype at = 4; at + 2 <= data.size(); at += 2) {
                const qint64 oldTo = oldFrom + GetU16(data, at);
                const qint64 newTo = moved(oldTo);
                if (newTo - newFrom < 0 || newTo - newFrom > 0xFFFF)
                    throw EWorkbook(QStringLiteral("A block of rows would grow too large; "
                                                   "the workbook was not changed."));
                PutU16(data, at, quint16(newTo - newFrom));
                oldFrom = oldTo;
                newFrom = newTo;
            }
        }
        return data;
    };

    // The untouched records between the edits are copied as one run of bytes each.
    QByteArray result;
    result.reserve(qMax<qsizetype>(position + stream.Trailing.size(), MinimumStreamSize));
    PrefaultPages(result.data(), result.capacity());
    qint64 copied = 0;  // the old stream's bytes dealt with so far
    for (auto it = edits.cbegin(); it != edits.cend(); ++it) {
        const int i = it.key();
        result.append(stream.Bytes.constData() + copied, stream.Offset(i) - copied);
        if (i == sstIndex && !keep)
            strings.WriteRecords(result, sstSizes);
        result.append(*it);
        copied = stream.Offset(i) + 4 + stream.Data(i).size();
    }
    result.append(stream.Bytes.constData() + copied, recordsEnd - copied);
    for (int i = 0; i < recordCount; ++i) {
        const quint16 type = stream.Type(i);
        if ((type == Biff8::BoundSheet || type == Biff8::Index || type == Biff8::DbCell) && !edits.contains(i)) {
            const QByteArray data = patched(i);
            std::memcpy(result.data() + movedTo(i) + 4, data.constData(), size_t(data.size()));
        }
    }
    if ((keep || !sstSizes.isEmpty()) && extSstIndex >= 0) {
        // Where the table's records lie now: those kept, then those laid on after them;
        // or those laid out anew.
        QList<qint64> sstPositions;
        qint64 at = movedTo(sstIndex);
        if (keep) {
            for (int k = sstIndex; k <= lastSst; ++k)
                sstPositions.append(movedTo(k));
            at = movedTo(lastSst) + 4 + sstSizes[0];
        }
        for (qsizetype k = keep ? 1 : 0; k < sstSizes.size(); ++k) {
            sstPositions.append(at);
            at += 4 + sstSizes[k];
        }
        const QByteArray index = strings.ExtSstData(sstPositions);
        result.replace(movedTo(extSstIndex) + 4, index.size(), index);
    }
    result.append(stream.Trailing);
    if (result.size() < MinimumStreamSize)
        result.append(QByteArray(MinimumStreamSize - result.size(), '\0'));
    return result;
}
