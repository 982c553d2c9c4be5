// Reading and updating the largest sheets a workbook holds (65,536 rows): the time and
// the peak memory of reading the sheet and of updating one row of it (the check before
// saving included), for a sheet of 30 columns of texts, and for a small hand-made file
// whose rows hold only one blank cell each, at the last column.
// Targets: the 65,536 x 30 update under 1.5 s and under 300 MB; the blank-cell file read
// and updated in a few MB; an update at most about twice a read.

#include "BenchSupport.h"
#include "BenchWorkbooks.h"
#include "platform/Workbook.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <cstdio>

namespace {

constexpr int Rows = 65536;
constexpr int Columns = 30;
constexpr int Runs = 5;

using BenchWorkbooks::TCell;

// Row 0 the column names, then one word per row; every cell a text of its own.
QList<TCell> TextSheet()
{
    QList<TCell> cells;
    cells.reserve(qsizetype(Rows) * Columns);
    for (int column = 0; column < Columns; ++column)
        cells.append({0, quint16(column), column == 0 ? QStringLiteral("word")
                                          : column == 1 ? QStringLiteral("delete")
                                                        : QStringLiteral("column %1").arg(column)});
    for (int row = 1; row < Rows; ++row) {
        cells.append({quint16(row), 0, QStringLiteral("word %1").arg(row)});
        if (row == 5005)
            cells.append({quint16(row), 1, QString(), 1});
        for (int column = 2; column < Columns; ++column)
            cells.append({quint16(row), quint16(column), QStringLiteral("r%1 c%2").arg(row).arg(column)});
    }
    return cells;
}

// The header and one marked row, then a blank cell at the last column on every row.
QList<TCell> BlankSheet()
{
    QList<TCell> cells{{0, 0, QStringLiteral("word")}, {0, 1, QStringLiteral("delete")},
                       {1, 0, QStringLiteral("word 1")}, {1, 1, QString(), 1}};
    for (int row = 0; row < Rows; ++row)
        cells.append({quint16(row), 255, QString(), -1, true});
    return cells;
}

void Measure(const char *what, const QString &source, const QString &copy, const QString &word)
{
    int rows = 0;
    const double readMb = BenchWorkbooks::PeakAboveMb([&] {
        const TWorkbook book(source);
        rows = int(book.ReadTable(QStringLiteral("Words$")).Rows.size());
    });
    const double readMs = BenchSupport::MedianMs(
        [&] { rows = int(TWorkbook(source).ReadTable(QStringLiteral("Words$")).Rows.size()); }, Runs);
    std::printf("%s: %lld bytes; open and read %d rows: median %.0f ms, peak %.0f MB above the program\n", what,
                QFileInfo(source).size(), rows, readMs, readMb);

    const QList<TWorkbookCellChange> mark{{QStringLiteral("word"), word, QStringLiteral("DELETED - ") + word},
                                          {QStringLiteral("delete"), QStringLiteral("1"), QStringLiteral("2")}};
    const auto fresh = [&] {
        QFile::remove(copy);
        QFile::copy(source, copy);
    };
    int changed = 0;
    fresh();
    const double updateMb = BenchWorkbooks::PeakAboveMb([&] {
        TWorkbook book(copy);
        changed = book.UpdateRows(QStringLiteral("Words$"), mark);
    });
    const double updateMs = BenchSupport::MedianMs(
        [&] {
            TWorkbook book(copy);
            changed = book.UpdateRows(QStringLiteral("Words$"), mark);
        },
        Runs, fresh);
    std::printf("%s: open and update one row (%d changed): median %.0f ms, peak %.0f MB above the program\n",
                what, changed, updateMs, updateMb);
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QTemporaryDir dir;
    const QString texts = dir.filePath(QStringLiteral("texts.xls"));
    const QString blanks = dir.filePath(QStringLiteral("blanks.xls"));
    if (!BenchWorkbooks::Save(texts, BenchWorkbooks::Workbook({{QStringLiteral("Words"), TextSheet()}}))
        || !BenchWorkbooks::Save(blanks, BenchWorkbooks::Workbook({{QStringLiteral("Words"), BlankSheet()}})))
        return 1;
    try {
        Measure("65,536 x 30 texts", texts, dir.filePath(QStringLiteral("copy.xls")), QStringLiteral("word 5005"));
        Measure("65,536 blank cells at the last column", blanks, dir.filePath(QStringLiteral("copy2.xls")),
                QStringLiteral("word 1"));
    } catch (const EWorkbook &error) {
        std::fprintf(stderr, "%s\n", error.what());
        return 1;
    }
    return 0;
}
