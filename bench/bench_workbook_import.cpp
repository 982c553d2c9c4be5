// Times importing a 10,000-row sheet into a new local lesson (no sounds, no server, no
// dictionary) and measures the memory the import takes above the program's own.
// The workbook is made at run time by the fixture generator (python3 with xlwt).
// Target: at least 5,000 rows per second (median), under 50 MB above the program.

#include "BenchImport.h"
#include "BenchSupport.h"

#include "base/IntegerText.h"
#include "base/Notices.h"
#include "content/LessonImportView.h"
#include "content/WorkbookRun.h"
#include "storage/MainDatabase.h"
#include "storage/Settings.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QTemporaryDir>

#include <cstdio>

namespace {

constexpr int Rows = 10000;
constexpr int Runs = 5;

} // namespace

using namespace BenchImport;

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QTemporaryDir books;
    const QString workbook = books.filePath(QStringLiteral("Lessons.xls"));
    if (!BenchSupport::MakeWorkbook({QStringLiteral("--lesson-rows"), QString::number(Rows)}, workbook))
        return 1;
    std::printf("workbook: %d rows, %lld bytes\n", Rows, QFileInfo(workbook).size());

    TQuietView view;
    TNullNotices notices;
    TNoSelection selection;
    int words = 0;
    qint64 peakAboveKb = -1;
    std::unique_ptr<QTemporaryDir> root;
    std::unique_ptr<TMainDatabase> main;
    const BenchSupport::TSpread times = BenchSupport::SpreadMs(
        [&] {
            const qint64 before = StatusKb("VmRSS:");
            TWorkbookRun(view, *main, notices, selection).RunWorkbookImport(workbook);
            if (peakAboveKb < 0)
                peakAboveKb = StatusKb("VmHWM:") - before;
            words = TryTextToInt(main->QueryValue(QStringLiteral("SELECT num FROM lessons WHERE id = -1"))).value_or(0);
        },
        Runs,
        [&] {
            main.reset();
            root = std::make_unique<QTemporaryDir>();
            main = FreshRoot(*root);
        });
    std::printf("import %d rows into a new lesson (%d words stored): median %.1f ms (%.1f-%.1f), %.0f rows/s "
                "(%.0f-%.0f; target >= 5000 rows/s)\n",
                Rows, words, times.MedianMs, times.MinMs, times.MaxMs, Rows / (times.MedianMs / 1000.0),
                Rows / (times.MaxMs / 1000.0), Rows / (times.MinMs / 1000.0));
    std::printf("memory: peak %.1f MB above the program before the first import (target < 50 MB)\n",
                double(peakAboveKb) / 1024.0);
    main.reset();
    return words == Rows ? 0 : 1;
}
