// Reading and updating the largest sheets a workbook holds (65,536 rows): the time and
// the peak memory of reading the sheet and of updating one row of it (the check before
// saving included), for a sheet of 30 columns of texts, and for a small hand-made file
// whose rows hold only one blank cell each, at the last column.
// Every run is a process of its own (this program started again for one step), so each
// peak is that step's alone: the process's peak resident memory less what it held before
// the step began. The files are on disk (written just before, so in the page cache: not
// a cold read). An update works on a fresh copy of the file each run.
// The update is also timed alone, after the open, as the import calls it on the workbook
// it has read.
// Targets: the 65,536 x 30 update under 1.5 s and under 300 MB; the blank-cell file read
// and updated in a few MB; an update at most about twice a read.

#include "BenchImport.h"
#include "BenchSupport.h"
#include "BenchWorkbooks.h"
#include "platform/Workbook.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <vector>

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

// One step in this process: "read" the table or "update" the word's row of the file.
// Prints "<ms> <peak kB above the start> <rows or changed> <ms of the update call alone>";
// exit 1 on a workbook error.
int RunStep(const QString &step, const QString &path, const QString &word)
{
    const qint64 startKb = BenchImport::StatusKb("VmRSS:");
    QElapsedTimer timer;
    timer.start();
    int count = 0;
    qint64 updateNs = 0;
    try {
        if (step == u"read") {
            const TWorkbook book(path);
            count = int(book.ReadTable(QStringLiteral("Words$")).Rows.size());
        } else {
            TWorkbook book(path);
            const qint64 opened = timer.nsecsElapsed();
            count = book.UpdateRows(QStringLiteral("Words$"),
                                    {{QStringLiteral("word"), word, QStringLiteral("DELETED - ") + word},
                                     {QStringLiteral("delete"), QStringLiteral("1"), QStringLiteral("2")}});
            updateNs = timer.nsecsElapsed() - opened;
        }
    } catch (const EWorkbook &error) {
        std::fprintf(stderr, "%s\n", error.what());
        return 1;
    }
    const double ms = double(timer.nsecsElapsed()) / 1e6;
    std::printf("%.3f %lld %d %.3f\n", ms, BenchImport::StatusKb("VmHWM:") - startKb, count, double(updateNs) / 1e6);
    return 0;
}

struct TStepFigures
{
    std::vector<double> Ms;
    std::vector<double> UpdateMs;
    std::vector<double> PeakMb;
    int Count = -1;
};

QString Spread(std::vector<double> values, const char *format)
{
    std::sort(values.begin(), values.end());
    const auto text = [format](double value) { return QString::asprintf(format, value); };
    return text(values[values.size() / 2]) + QStringLiteral(" (") + text(values.front()) + u'-'
           + text(values.back()) + u')';
}

// Runs the step Runs times, each in a new process; an update on a fresh copy each time.
bool Measure(const char *what, const QString &source, const QString &copy, const QString &word)
{
    for (const char *const step : {"read", "update"}) {
        TStepFigures figures;
        for (int run = 0; run < Runs; ++run) {
            QString path = source;
            if (qstrcmp(step, "update") == 0) {
                QFile::remove(copy);
                QFile::copy(source, copy);
                path = copy;
            }
            QProcess child;
            child.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--step"), QString::fromLatin1(step), path, word});
            if (!child.waitForFinished(-1) || child.exitCode() != 0) {
                std::fprintf(stderr, "%s: %s failed: %s\n", what, step,
                             child.readAllStandardError().constData());
                return false;
            }
            const QList<QByteArray> fields = child.readAllStandardOutput().trimmed().split(' ');
            figures.Ms.push_back(fields.value(0).toDouble());
            figures.PeakMb.push_back(fields.value(1).toDouble() / 1024.0);
            figures.Count = fields.value(2).toInt();
            figures.UpdateMs.push_back(fields.value(3).toDouble());
        }
        std::printf("%s (%lld bytes): %s %d %s: median %s ms, peak %s MB above the process's start\n", what,
                    QFileInfo(source).size(), qstrcmp(step, "read") == 0 ? "open and read" : "open and update one row,",
                    figures.Count, qstrcmp(step, "read") == 0 ? "rows" : "changed",
                    qPrintable(Spread(figures.Ms, "%.0f")), qPrintable(Spread(figures.PeakMb, "%.0f")));
        if (qstrcmp(step, "update") == 0)
            std::printf("%s: the update call alone (the workbook open already): median %s ms\n", what,
                        qPrintable(Spread(figures.UpdateMs, "%.0f")));
    }
    return true;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList arguments = app.arguments();
    if (arguments.size() == 5 && arguments[1] == u"--step")
        return RunStep(arguments[2], arguments[3], arguments[4]);

    QTemporaryDir dir;
    const QString texts = dir.filePath(QStringLiteral("texts.xls"));
    const QString blanks = dir.filePath(QStringLiteral("blanks.xls"));
    if (!BenchWorkbooks::Save(texts, BenchWorkbooks::Workbook({{QStringLiteral("Words"), TextSheet()}}))
        || !BenchWorkbooks::Save(blanks, BenchWorkbooks::Workbook({{QStringLiteral("Words"), BlankSheet()}})))
        return 1;
    std::printf("each figure: median (fastest-slowest) of %d runs, each in a process of its own\n", Runs);
    const bool measured =
        Measure("65,536 x 30 texts", texts, dir.filePath(QStringLiteral("copy.xls")), QStringLiteral("word 5005"))
        && Measure("65,536 blank cells at the last column", blanks, dir.filePath(QStringLiteral("copy2.xls")),
                   QStringLiteral("word 1"));
    return measured ? 0 : 1;
}
