#include "platform/Processes.h"

#include "platform/SteadyClock.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <csignal>
#include <mutex>
#include <optional>
#include <sys/types.h>

namespace {

QStringList CandidateNames(const QString &procDir)
{
    QStringList names;
    QString exe = QFile::symLinkTarget(procDir + QStringLiteral("/exe"));
    if (exe.endsWith(QStringLiteral(" (deleted)")))
        exe.chop(10);
    if (!exe.isEmpty())
        names << exe << QFileInfo(exe).fileName();
    QFile cmdline(procDir + QStringLiteral("/cmdline"));
    if (cmdline.open(QIODevice::ReadOnly)) {
        const QByteArray args = cmdline.read(4096);
        const QString first = QString::fromLocal8Bit(args.left(args.indexOf('\0')));
        if (!first.isEmpty())
            names << first << QFileInfo(first).fileName();
    }
    return names;
}

bool Matches(const QStringList &candidates, const QString &name)
{
    QString bare = name;
    if (bare.endsWith(QStringLiteral(".exe"), Qt::CaseInsensitive))
        bare.chop(4);
    for (const QString &candidate : candidates)
        if (candidate.compare(name, Qt::CaseInsensitive) == 0 || candidate.compare(bare, Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

} // namespace

QList<qint64> FindProcessesByName(const QString &name)
{
    QList<qint64> ids;
    if (name.isEmpty())
        return ids;
    const QDir proc(QStringLiteral("/proc"));
    for (const QString &entry : proc.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        bool numeric = false;
        const qint64 pid = entry.toLongLong(&numeric);
        if (numeric && pid > 0 && Matches(CandidateNames(proc.filePath(entry)), name))
            ids.append(pid);
    }
    return ids;
}

bool IsProcessRunning(const QString &name)
{
    return !FindProcessesByName(name).isEmpty();
}

bool KillProcessByName(const QString &name)
{
    bool ended = false;
    for (const qint64 pid : FindProcessesByName(name))
        ended = ::kill(pid_t(pid), SIGKILL) == 0;
    return ended;
}

namespace {

struct TRecorderScan
{
    std::mutex Mutex;
    std::optional<qint64> TakenAt; // steady-clock time of the last scan
    bool Running = false;
    qint64 Count = 0;
};

TRecorderScan &RecorderScan()
{
    static TRecorderScan scan;
    return scan;
}

} // namespace

bool IsRecorderRunning()
{
    TRecorderScan &scan = RecorderScan();
    const std::lock_guard lock(scan.Mutex);
    const qint64 now = SteadyClockSeam().Get().NowMs();
    // A clock that went back (only a replaced one can) makes the age unknown.
    const bool fresh = scan.TakenAt && now >= *scan.TakenAt && now - *scan.TakenAt < RecorderScanLifeMs;
    if (!fresh) {
        scan.Running = IsProcessRunning(QStringLiteral("Recorder.exe"));
        scan.TakenAt = now;
        ++scan.Count;
    }
    return scan.Running;
}

qint64 RecorderScanCount()
{
    TRecorderScan &scan = RecorderScan();
    const std::lock_guard lock(scan.Mutex);
    return scan.Count;
}

void ForgetRecorderScan()
{
    TRecorderScan &scan = RecorderScan();
    const std::lock_guard lock(scan.Mutex);
    scan.TakenAt.reset();
}
