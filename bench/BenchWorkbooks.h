#pragma once

// Large workbooks made in memory for the workbook benchmarks (no generator program
// needed): a BIFF8 stream of one or more sheets with every text in a shared string
// table of any size, in a compound file with as many sectors as it takes. Included by
// bench_*.cpp only.

#include "BenchImport.h"
#include "platform/Biff8SharedStrings.h"
#include "platform/CompoundFile.h"
#include "support/WorkbookBuilder.h"

#include <QFile>
#include <QList>
#include <QString>
#include <QStringList>

namespace BenchWorkbooks {

// One cell of a generated sheet: a text through the shared string table, an
// integer, or (Blank) a formatted cell without a value.
struct TCell
{
    quint16 Row = 0;
    quint16 Column = 0;
    QString Text;
    int Number = -1;  // >= 0: an integer cell
    bool Blank = false;
};

// The workbook file of the sheets (name, cells in row order).
inline QByteArray Workbook(const QList<QPair<QString, QList<TCell>>> &sheets)
{
    using namespace WorkbookBuilder;
    TBiff8SharedStrings strings;
    QList<TSheet> built;
    for (const auto &[name, cells] : sheets) {
        TSheet sheet{name, {}};
        sheet.Records.reserve(cells.size());
        for (const TCell &cell : cells) {
            if (cell.Blank)
                sheet.Records.append(Blank(cell.Row, cell.Column));
            else if (cell.Number >= 0)
                sheet.Records.append(Rk(cell.Row, cell.Column, quint32(cell.Number) << 2 | 2));
            else {
                sheet.Records.append(LabelSst(cell.Row, cell.Column, strings.Add(cell.Text)));
                strings.CountReferences(1);
            }
        }
        built.append(std::move(sheet));
    }
    QList<TRecord> globals;
    for (const TBiff8Record &record : strings.ToRecords())
        globals.append({record.Type, record.Data});
    const QByteArray stream = Biff8Stream(globals, built);
    // A small stream first, then the real one: the compound file grows its tables.
    const QByteArray small = CompoundFile({{QStringLiteral("Workbook"), QByteArray(4608, '\0')}});
    return TCompoundFile(small).ReplaceStream(QStringLiteral("Workbook"),
                                              stream.size() >= 4096 ? stream : stream + QByteArray(4096, '\0'));
}

inline bool Save(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(bytes) == bytes.size();
}

} // namespace BenchWorkbooks
