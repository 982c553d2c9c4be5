// Times reading every row of a 10,000-row sheet and rewriting one row of that
// workbook. The workbook is made at run time by the fixture generator (python3
// with xlwt). Prints the median of several runs.

#include "BenchSupport.h"
#include "platform/Workbook.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <cstdio>

namespace {

constexpr int Rows = 10000;
constexpr int Runs = 9;

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QTemporaryDir dir;
    const QString source = dir.filePath("words.xls");
    if (!BenchSupport::MakeWorkbook({"--rows", QString::number(Rows)}, source))
        return 1;
    std::printf("workbook: %d rows, %lld bytes\n", Rows, QFileInfo(source).size());

    try {
        int rowsRead = 0;
        const double openAndRead = BenchSupport::MedianMs(
            [&] {
                const TWorkbook book(source);
                rowsRead = int(book.ReadTable("Words$").Rows.size());
            },
            Runs);
        const TWorkbook open(source);
        const double readOnly =
            BenchSupport::MedianMs([&] { rowsRead = int(open.ReadTable("Words$").Rows.size()); }, Runs);
        std::printf("read every row (%d): open + read %.1f ms, read alone %.1f ms (target < 50 ms)\n",
                    rowsRead, openAndRead, readOnly);

        const QString copy = dir.filePath("copy.xls");
        int changed = 0;
        const double update = BenchSupport::MedianMs(
            [&] {
                TWorkbook book(copy);
                changed = book.UpdateRows("Words$", {{"word", "word 5005", "DELETED - word 5005"},
                                                     {"delete", "1", "2"}});
            },
            Runs,
            [&] {
                QFile::remove(copy);
                QFile::copy(source, copy);
            });
        std::printf("update one row (%d changed): open + update %.1f ms (target < 150 ms, the check before saving included)\n",
                    changed, update);
    } catch (const EWorkbook &error) {
        std::fprintf(stderr, "%s\n", error.what());
        return 1;
    }
    return 0;
}
