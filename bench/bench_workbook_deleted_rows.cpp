// Importing a 5,000-row sheet of which 500 rows are marked for deletion, into a new
// local lesson (no sounds, no server, no dictionary): the words are deleted and the
// marked rows rewritten in the workbook. The same sheet without marks for comparison.
// Target: the 500 marked rows under 3 s (median).

#include "BenchImport.h"
#include "BenchSupport.h"
#include "BenchWorkbooks.h"

#include "base/IntegerText.h"
#include "base/Notices.h"
#include "content/LessonImportView.h"
#include "content/WorkbookRun.h"
#include "platform/Workbook.h"
#include "storage/MainDatabase.h"
#include "storage/Settings.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QTemporaryDir>

#include <cstdio>

namespace {

constexpr int Rows = 5000;
constexpr int Runs = 5;

using BenchWorkbooks::TCell;
using namespace BenchImport;

// word, meaning, phonetic, pos, delete; every tenth row marked when `marked`.
QByteArray LessonBook(bool marked)
{
    const QStringList header{"word", "meaning", "phonetic", "pos", "delete"};
    QList<TCell> cells;
    for (int c = 0; c < header.size(); ++c)
        cells.append({0, quint16(c), header[c]});
    for (int row = 1; row <= Rows; ++row) {
        const auto r = quint16(row);
        cells.append({r, 0, QStringLiteral("word %1").arg(row)});
        cells.append({r, 1, QStringLiteral("nghĩa của từ %1").arg(row)});
        cells.append({r, 2, QStringLiteral("/wɜːd %1/").arg(row)});
        cells.append({r, 3, QStringLiteral("n")});
        if (marked && row % 10 == 0)
            cells.append({r, 4, QString(), 1});
    }
    return BenchWorkbooks::Workbook({{QStringLiteral("Words"), cells}});
}

// The import times of the workbook into a fresh root, and the words left.
BenchSupport::TSpread ImportMs(const QByteArray &bytes, int *words, int *markedRows)
{
    TQuietView view;
    TNullNotices notices;
    TNoSelection selection;
    std::unique_ptr<QTemporaryDir> root;
    std::unique_ptr<TMainDatabase> main;
    QString workbook;
    const BenchSupport::TSpread ms = BenchSupport::SpreadMs(
        [&] {
            TWorkbookRun(view, *main, notices, selection).RunWorkbookImport(workbook);
            *words = TryTextToInt(main->QueryValue(QStringLiteral("SELECT num FROM lessons WHERE id = -1")))
                         .value_or(0);
        },
        Runs,
        [&] {
            main.reset();
            root = std::make_unique<QTemporaryDir>();
            main = FreshRoot(*root);
            workbook = root->filePath(QStringLiteral("Lessons.xls"));
            BenchWorkbooks::Save(workbook, bytes);
        });
    // The last run's workbook: the rows that now read as deleted ("2").
    const TWorkbookTable table = TWorkbook(workbook).ReadTable(QStringLiteral("Words$"));
    *markedRows = 0;
    for (int row = 0; row < table.Rows.size(); ++row)
        if (table.Text(row, QStringLiteral("delete")) == u"2")
            ++*markedRows;
    main.reset();
    return ms;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    int plainWords = 0;
    int markedWords = 0;
    int plainRows = 0;
    int markedRows = 0;
    const BenchSupport::TSpread plain = ImportMs(LessonBook(false), &plainWords, &plainRows);
    const BenchSupport::TSpread marked = ImportMs(LessonBook(true), &markedWords, &markedRows);
    std::printf("import %d rows without marks (%d words): median %.0f ms (%.0f-%.0f)\n", Rows, plainWords,
                plain.MedianMs, plain.MinMs, plain.MaxMs);
    std::printf("import %d rows, %d marked for deletion (%d words left, rows marked in the file: %d): "
                "median %.0f ms (%.0f-%.0f; target < 3000 ms)\n",
                Rows, Rows / 10, markedWords, markedRows, marked.MedianMs, marked.MinMs, marked.MaxMs);
    return plainWords == Rows && markedWords == Rows - Rows / 10 && plainRows == 0 && markedRows == Rows / 10 ? 0 : 1;
}
