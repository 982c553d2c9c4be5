// Times importing a 10,000-row sheet into a new local lesson (no sounds, no server, no
// dictionary) and measures the memory the import takes above the program's own.
// The workbook is made at run time by the fixture generator (python3 with xlwt).
// Target: at least 5,000 rows per second (median), under 50 MB above the program.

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

// The window's part: nothing shown, events handled as the window would.
class TQuietView final : public TLessonImportView
{
public:
    void SetProgressText(const QString &) override {}
    void SetProgressMaximum(int) override {}
    void SetProgressPosition(int) override {}
    void SetPercentText(const QString &) override {}
    void SetStatus(const QString &) override {}
    void SetNewWordsLabel(const QString &) override {}
    void SetExistedWordsLabel(const QString &) override {}
    void AddNewWord(const QString &) override { ++Lines; }
    void AddExistedWord(const QString &) override { ++Lines; }
    void AddLog(const QString &) override { ++Lines; }
    void ClearLists() override { Lines = 0; }
    void ShowSoundDownload(const QString &) override {}
    void SetSoundDownloadProgress(qint64, qint64) override {}
    void HideSoundDownload() override {}
    void SetRunning(bool) override {}
    bool IsSoundSearchOn() const override { return false; }
    bool IsUpdateSoundOn() const override { return false; }
    void ProcessEvents() override { QCoreApplication::processEvents(); }
    int Lines = 0;
};

class TNoSelection final : public TLessonSelector
{
public:
    void SelectLesson(qint32) override {}
};

qint64 StatusKb(const char *key)
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : status.readAll().split('\n'))
        if (line.startsWith(key))
            return line.mid(qstrlen(key)).trimmed().split(' ').value(0).toLongLong();
    return -1;
}

// A fresh data root with the templates and an empty catalogue; the main database open.
std::unique_ptr<TMainDatabase> FreshRoot(QTemporaryDir &root)
{
    BenchSupport::UseDataRoot(root.path());
    SeedProgramFolder(QStringLiteral(VORLA_BUILD_DIR "/app"), GetExeFolder());
    QFile::copy(QStringLiteral(VORLA_BUILD_DIR "/app/dat/vorla.dat"), GetMainDbPath());
    QFile::setPermissions(GetMainDbPath(), QFile::ReadOwner | QFile::WriteOwner);
    auto main = std::make_unique<TMainDatabase>(GetMainDbPath());
    main->Connect();
    return main;
}

} // namespace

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
    const double ms = BenchSupport::MedianMs(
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
    std::printf("import %d rows into a new lesson (%d words stored): median %.1f ms, %.0f rows/s "
                "(target >= 5000 rows/s)\n",
                Rows, words, ms, Rows / (ms / 1000.0));
    std::printf("memory: peak %.1f MB above the program before the first import (target < 50 MB)\n",
                double(peakAboveKb) / 1024.0);
    main.reset();
    return words == Rows ? 0 : 1;
}
