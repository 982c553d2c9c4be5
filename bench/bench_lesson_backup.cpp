// Backing up 20 lessons of 5,000 words with both sound stores, and adding one back
// from its archive, against `cp --reflink=never` of the same files (medians, with the
// fastest and slowest run and the machine's load). "backup" or "add" as the argument
// runs only that part.

#include "BenchSupport.h"
#include "storage/Folders.h"
#include "storage/Settings.h"
#include "storage/SettingsWriteBack.h"
#include "support/LessonWorld.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QProcess>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <vector>

#include <unistd.h>

namespace {

constexpr int Lessons = 20;
constexpr int Words = 5000;
constexpr int SoundBytes = 4000; // a short word's mp3
constexpr int Runs = 9;
constexpr int AddRuns = 15;

// Before every timed run of either side: the previous run's output is gone, every
// dirty page is on the disk (neither side pays for the other's write-back), and the
// files the run reads are in the page cache (the system may have dropped pages it
// found cold meanwhile).
void Settle(const QStringList &oldOutputs, const QStringList &inputs)
{
    for (const QString &output : oldOutputs) {
        if (output.isEmpty())
            continue;
        if (QFileInfo(output).isDir())
            QDir(output).removeRecursively();
        else
            QFile::remove(output);
    }
    ::sync();
    QByteArray buffer(1 << 20, Qt::Uninitialized);
    for (const QString &input : inputs) {
        QFile file(input);
        if (file.open(QIODevice::ReadOnly))
            while (file.read(buffer.data(), buffer.size()) > 0) {
            }
    }
}

void Copy(const QStringList &files, const QString &target)
{
    QDir().mkpath(target);
    QProcess cp;
    cp.start(QStringLiteral("cp"), QStringList{QStringLiteral("--reflink=never")} + files + QStringList{target});
    cp.waitForFinished(-1);
}

double Median(std::vector<double> times)
{
    std::sort(times.begin(), times.end());
    return times[times.size() / 2];
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    const QString part = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QString();
    TLessonWorld world;
    QStringList allFiles;
    for (int i = 1; i <= Lessons; ++i) {
        const qint32 id = -i;
        TLessonWorld::AddLesson(id, QStringLiteral("Bài học %1").arg(i), Words,
                                {QStringLiteral("us"), QStringLiteral("uk")}, SoundBytes);
        allFiles << GetLessonSoundDbPath(QString::number(id), QStringLiteral("us"))
                 << GetLessonSoundDbPath(QString::number(id), QStringLiteral("uk"))
                 << GetLessonDbPathFor(QString::number(id));
    }
    world.Start(QStringLiteral("-1"));
    qint64 bytes = 0;
    for (const QString &file : std::as_const(allFiles))
        bytes += QFileInfo(file).size();
    std::printf("%d lessons of %d words, both sound stores: %d files, %.1f MB\n", Lessons, Words,
                int(allFiles.size()), double(bytes) / 1e6);

    if (part != u"add") {
        // The two sides take turns, each run settled first; medians of each.
        const QString copyTarget = world.Root.filePath(QStringLiteral("cp-target"));
        QString lastBackup;
        std::vector<double> cpTimes, backupTimes;
        for (int run = 0; run < Runs; ++run) {
            cpTimes.push_back(BenchSupport::MedianMs([&] { Copy(allFiles, copyTarget); }, 1,
                                                     [&] { Settle({copyTarget}, allFiles); }));
            backupTimes.push_back(BenchSupport::MedianMs([&] { lastBackup = world.Backup.BackupLessons(); }, 1, [&] {
                // A new stamp (folder) for every run.
                Settle({lastBackup}, allFiles);
                world.Clock.AdvanceSecs(1);
            }));
        }
        Settle({copyTarget}, {});
        const double cpAll = Median(cpTimes);
        const double backup = Median(backupTimes);
        std::printf("backup: %.1f ms, cp --reflink=never: %.1f ms, ratio %.2f (target 1.5)\n", backup, cpAll,
                    backup / cpAll);
    }
    if (part == u"backup")
        return 0;

    const QString archive = world.Backup.BackupLessons() + QStringLiteral("/Bai hoc 7.zip");
    const QStringList lessonFiles = allFiles.mid(6 * 3, 3);
    // As in the program, settings writes go through its write-back, and the one write of
    // the settings file they come to (with its disk sync) is timed with the add.
    TSettingsWriteBack settingsWriteBack;
    // Each side gets the same settle before its run: its own output of the run before
    // removed (the copy's files; the lesson the add made, with its extraction folder),
    // the written pages on the disk, its inputs (the lesson's files, the archive) in the
    // page cache. The two take turns at going first.
    const QString copyTarget = world.Root.filePath(QStringLiteral("cp-one"));
    QStringList added; // what the last add put on the disk
    std::vector<double> cpOneTimes, addTimes;
    bool allAdded = true;
    const double loadBefore = BenchSupport::LoadAverage1();
    for (int run = 0; run < AddRuns; ++run) {
        const auto copy = [&] {
            cpOneTimes.push_back(BenchSupport::MedianMs([&] { Copy(lessonFiles, copyTarget); }, 1,
                                                        [&] { Settle({copyTarget}, lessonFiles); }));
        };
        // The program adds a lesson from a pass of its event loop (the button's click), as
        // here; only the add itself is timed.
        const auto add = [&] {
            Settle(added, {archive});
            double ms = -1;
            bool ok = false;
            QEventLoop loop;
            QTimer::singleShot(0, &loop, [&] {
                QElapsedTimer clock;
                clock.start();
                ok = world.Import.AddLessonFromArchive(archive) && FlushSettings();
                ms = double(clock.nsecsElapsed()) / 1e6;
                loop.quit();
            });
            loop.exec();
            addTimes.push_back(ms);
            allAdded = allAdded && ok;
            // The lesson just added is current; its files go before the next add (which
            // makes another lesson current before it reads any lesson's file).
            const QString id = QString::number(world.State.Session.CurrentLesson.id);
            added = ok ? QStringList{GetLessonDbPathFor(id), GetLessonSoundDbPath(id, QStringLiteral("us")),
                                     GetLessonSoundDbPath(id, QStringLiteral("uk")), world.Import.ExtractionFolder()}
                       : QStringList();
        };
        if (run % 2 == 0) {
            copy();
            add();
        } else {
            add();
            copy();
        }
    }
    const double loadAfter = BenchSupport::LoadAverage1();
    const double cpOne = Median(cpOneTimes);
    const double add = Median(addTimes);
    // The ratio run by run as well: each add against the copy of its pair, so that a
    // change of the machine's load between runs moves both sides of a pair alike.
    std::vector<double> ratios;
    for (std::size_t run = 0; run < addTimes.size(); ++run)
        ratios.push_back(addTimes[run] / cpOneTimes[run]);
    std::sort(ratios.begin(), ratios.end());
    const auto low = [](const std::vector<double> &v) { return *std::min_element(v.begin(), v.end()); };
    const auto high = [](const std::vector<double> &v) { return *std::max_element(v.begin(), v.end()); };
    std::printf("add from archive (extract, check, install, select, settings on disk), medians of %d runs "
                "(fastest - slowest):\n",
                AddRuns);
    std::printf("  add %.1f ms (%.1f - %.1f), cp --reflink=never of its files %.1f ms (%.1f - %.1f), ratio %.2f\n",
                add, low(addTimes), high(addTimes), cpOne, low(cpOneTimes), high(cpOneTimes), add / cpOne);
    std::printf("  run by run: median %.2f (%.2f - %.2f) (target 2.5); load average %.2f before, %.2f after%s\n",
                Median(ratios), ratios.front(), ratios.back(), loadBefore, loadAfter,
                allAdded ? "" : " -- an import FAILED");
    return allAdded ? 0 : 1;
}
