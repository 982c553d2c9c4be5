// Backing up 20 lessons of 5,000 words with both sound stores, and adding one back
// from its archive, against `cp --reflink=never` of the same files (medians).

#include "BenchSupport.h"
#include "storage/Folders.h"
#include "support/LessonWorld.h"

#include <QCoreApplication>
#include <QDir>
#include <QProcess>

#include <algorithm>
#include <cstdio>
#include <vector>

#include <unistd.h>

namespace {

constexpr int Lessons = 20;
constexpr int Words = 5000;
constexpr int SoundBytes = 4000; // a short word's mp3
constexpr int Runs = 9;

// Before every timed run of either side: the previous run's output is gone, every
// dirty page is on the disk (neither side pays for the other's write-back), and the
// files the run reads are in the page cache (the system may have dropped pages it
// found cold meanwhile).
void Settle(const QString &oldOutput, const QStringList &inputs)
{
    if (!oldOutput.isEmpty())
        QDir(oldOutput).removeRecursively();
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

    // The two sides take turns, each run settled first; medians of each.
    const QString copyTarget = world.Root.filePath(QStringLiteral("cp-target"));
    QString lastBackup;
    std::vector<double> cpTimes, backupTimes;
    for (int run = 0; run < Runs; ++run) {
        cpTimes.push_back(BenchSupport::MedianMs([&] { Copy(allFiles, copyTarget); }, 1,
                                                 [&] { Settle(copyTarget, allFiles); }));
        backupTimes.push_back(BenchSupport::MedianMs([&] { lastBackup = world.Backup.BackupLessons(); }, 1, [&] {
            // A new stamp (folder) for every run.
            Settle(lastBackup, allFiles);
            world.Clock.AdvanceSecs(1);
        }));
    }
    Settle(copyTarget, {});
    const double cpAll = Median(cpTimes);
    const double backup = Median(backupTimes);
    std::printf("backup: %.1f ms, cp --reflink=never: %.1f ms, ratio %.2f (target 1.5)\n", backup, cpAll,
                backup / cpAll);

    lastBackup = world.Backup.BackupLessons();
    const QString archive = lastBackup + QStringLiteral("/Bai hoc 7.zip");
    const QStringList lessonFiles = allFiles.mid(6 * 3, 3);
    std::vector<double> cpOneTimes, addTimes;
    bool allAdded = true;
    for (int run = 0; run < Runs; ++run) {
        cpOneTimes.push_back(BenchSupport::MedianMs([&] { Copy(lessonFiles, copyTarget); }, 1,
                                                    [&] { Settle(copyTarget, lessonFiles); }));
        // Each run adds the lesson once more, under a new id, and makes it current. As the
        // copy's target before it, the previous run's extraction folder goes first (the
        // system hands out freshly freed pages faster than long-free ones).
        addTimes.push_back(BenchSupport::MedianMs(
            [&] { allAdded = world.Import.AddLessonFromArchive(archive) && allAdded; }, 1,
            [&] { Settle(world.Import.ExtractionFolder(), {archive}); }));
    }
    const double cpOne = Median(cpOneTimes);
    const double add = Median(addTimes);
    // The ratio run by run as well: each add against the copy just before it, so that a
    // change of the machine's load between runs moves both sides of a pair alike.
    std::vector<double> ratios;
    for (std::size_t run = 0; run < addTimes.size(); ++run)
        ratios.push_back(addTimes[run] / cpOneTimes[run]);
    std::sort(ratios.begin(), ratios.end());
    std::printf("add from archive (extract, check, install, select): %.1f ms, cp --reflink=never of its files: "
                "%.1f ms, ratio %.2f; run by run median %.2f (%.2f-%.2f) (target 2.5)%s\n",
                add, cpOne, add / cpOne, Median(ratios), ratios.front(), ratios.back(),
                allAdded ? "" : " -- an import FAILED");
    return allAdded ? 0 : 1;
}
