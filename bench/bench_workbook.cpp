// Times reading every row of a 10,000-row sheet and rewriting one row of that
// workbook. The workbook is made at run time by the fixture generator (python3
// with xlwt). Prints the median of several runs.

#include "platform/Workbook.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <functional>

namespace {

constexpr int Rows = 10000;
constexpr int Runs = 9;

double MedianMs(const std::function<void()> &prepare, const std::function<void()> &work)
{
    QList<double> times;
    for (int run = 0; run < Runs; ++run) {
        prepare();
        QElapsedTimer timer;
        timer.start();
        work();
        times.append(double(timer.nsecsElapsed()) / 1e6);
    }
    std::sort(times.begin(), times.end());
    return times[Runs / 2];
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QTemporaryDir dir;
    const QString source = dir.filePath("words.xls");
    const QString generator = QFileInfo(QStringLiteral(__FILE__)).dir().absoluteFilePath(
        QStringLiteral("../tests/fixtures/workbook/make_fixtures.py"));
    const QString python = QFile::exists("/usr/bin/python3") ? "/usr/bin/python3" : "python3";
    if (QProcess::execute(python, {generator, "--rows", QString::number(Rows), source}) != 0) {
        std::fprintf(stderr, "could not make the workbook with %s\n", qPrintable(generator));
        return 1;
    }
    std::printf("workbook: %d rows, %lld bytes\n", Rows, QFileInfo(source).size());

    try {
        int rowsRead = 0;
        const double openAndRead = MedianMs([] {}, [&] {
            const TWorkbook book(source);
            rowsRead = int(book.ReadTable("Words$").Rows.size());
        });
        const TWorkbook open(source);
        const double readOnly = MedianMs([] {}, [&] { rowsRead = int(open.ReadTable("Words$").Rows.size()); });
        std::printf("read every row (%d): open + read %.1f ms, read alone %.1f ms (target < 50 ms)\n",
                    rowsRead, openAndRead, readOnly);

        const QString copy = dir.filePath("copy.xls");
        int changed = 0;
        const double update = MedianMs(
            [&] {
                QFile::remove(copy);
                QFile::copy(source, copy);
            },
            [&] {
                TWorkbook book(copy);
                changed = book.UpdateRows("Words$", {{"word", "word 5005", "DELETED - word 5005"},
                                                     {"delete", "1", "2"}});
            });
        std::printf("update one row (%d changed): open + update %.1f ms (target < 150 ms, the check before saving included)\n",
                    changed, update);
    } catch (const EWorkbook &error) {
        std::fprintf(stderr, "%s\n", error.what());
        return 1;
    }
    return 0;
}
