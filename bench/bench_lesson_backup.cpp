// Backing up 20 lessons of 5,000 words with both sound stores, and adding one back
// from its archive, against `cp --reflink=never` of the same files (medians).

#include "BenchSupport.h"
#include "support/LessonWorld.h"
#include "storage/Folders.h"

#include <QCoreApplication>
#include <QDir>
#include <QProcess>

#include <cstdio>

namespace {

constexpr int Lessons = 20;
constexpr int Words = 5000;
constexpr int SoundBytes = 4000; // a short word's mp3
constexpr int Runs = 5;

void Copy(const QStringList &files, const QString &target)
{
    QDir(target).removeRecursively();
    QDir().mkpath(target);
    QProcess cp;
    cp.start(QStringLiteral("cp"), QStringList{QStringLiteral("--reflink=never")} + files + QStringList{target});
    cp.waitForFinished(-1);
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

    const QString copyTarget = world.Root.filePath(QStringLiteral("cp-target"));
    const double cpAll = BenchSupport::MedianMs([&] { Copy(allFiles, copyTarget); }, Runs);
    QString lastBackup;
    const double backup = BenchSupport::MedianMs(
        [&] { lastBackup = world.Backup.BackupLessons(); }, Runs,
        [&] {
            // A new stamp (folder) for every run; the previous run's archives go first.
            if (!lastBackup.isEmpty())
                QDir(lastBackup).removeRecursively();
            world.Clock.AdvanceSecs(1);
        });
    std::printf("backup: %.1f ms, cp --reflink=never: %.1f ms, ratio %.2f (target 1.5)\n", backup, cpAll,
                backup / cpAll);

    lastBackup = world.Backup.BackupLessons();
    const QString archive = lastBackup + QStringLiteral("/Bai hoc 7.zip");
    const QStringList lessonFiles = allFiles.mid(6 * 3, 3);
    const double cpOne = BenchSupport::MedianMs([&] { Copy(lessonFiles, copyTarget); }, Runs);
    bool allAdded = true;
    const double add = BenchSupport::MedianMs(
        [&] { allAdded = world.Import.AddLessonFromArchive(archive) && allAdded; }, Runs);
    std::printf("add from archive (extract, check, install, select): %.1f ms, cp --reflink=never of its files: "
                "%.1f ms, ratio %.2f (target 2.5)%s\n",
                add, cpOne, add / cpOne, allAdded ? "" : " -- an import FAILED");
    return allAdded ? 0 : 1;
}
