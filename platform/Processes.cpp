#include "platform/Processes.h"

#include "platform/SteadyClock.h"

#include <QByteArray>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <optional>

#include <dirent.h>
#include <fcntl.h>
#include <sys/types.h>
#include <unistd.h>

namespace {

// A name a process may go by, as bytes: its executable's path or the first word of
// its command line, and the file name at the end of either.
struct TCandidate
{
    const char *Data;
    size_t Size;
};

TCandidate FileNameOf(TCandidate path)
{
    const void *slash = path.Size > 0 ? memrchr(path.Data, '/', path.Size) : nullptr;
    if (!slash)
        return path;
    const char *after = static_cast<const char *>(slash) + 1;
    return {after, size_t(path.Data + path.Size - after)};
}

bool IsAscii(TCandidate text)
{
    for (size_t i = 0; i < text.Size; ++i)
        if (static_cast<unsigned char>(text.Data[i]) >= 0x80)
            return false;
    return true;
}

// The name looked for in both forms (with and without ".exe"): as text, and as
// lower-case bytes when it is plain ASCII, so that most processes are ruled out
// without building a string.
class TNameMatch
{
public:
    explicit TNameMatch(const QString &name) : FName(name), FBare(name)
    {
        if (FBare.endsWith(QStringLiteral(".exe"), Qt::CaseInsensitive))
            FBare.chop(4);
        bool ascii = true;
        for (const QChar c : name)
            ascii = ascii && c.unicode() < 0x80;
        if (ascii) {
            FAsciiName = name.toLatin1().toLower();
            FAsciiBare = FBare.toLatin1().toLower();
        }
        FAscii = ascii;
    }

    bool Matches(TCandidate candidate) const
    {
        if (FAscii && IsAscii(candidate))
            return AsciiEqual(candidate, FAsciiName) || AsciiEqual(candidate, FAsciiBare);
        const QString text = QString::fromLocal8Bit(candidate.Data, qsizetype(candidate.Size));
        return text.compare(FName, Qt::CaseInsensitive) == 0 || text.compare(FBare, Qt::CaseInsensitive) == 0;
    }

private:
    static bool AsciiEqual(TCandidate candidate, const QByteArray &lower)
    {
        if (candidate.Size != size_t(lower.size()))
            return false;
        for (size_t i = 0; i < candidate.Size; ++i) {
            const char c = candidate.Data[i];
            if ((c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c) != lower[qsizetype(i)])
                return false;
        }
        return true;
    }

    QString FName;
    QString FBare;
    bool FAscii = false;
    QByteArray FAsciiName;
    QByteArray FAsciiBare;
};

// The process in /proc/<pid> goes by the name: its executable's path (" (deleted)"
// taken off) or that path's file name, or the first word of its command line or
// that word's file name. Plain system calls into buffers on the stack: the
// recorder's look-up runs this for every process every second.
bool ProcessMatches(int procFd, const char *pid, const TNameMatch &match)
{
    char path[64];
    char exe[PATH_MAX];
    std::snprintf(path, sizeof path, "%s/exe", pid);
    const ssize_t exeSize = readlinkat(procFd, path, exe, sizeof exe);
    if (exeSize < 0 && errno == ENOENT)
        return false; // a kernel thread or a process that has ended: no command line either
    if (exeSize > 0) {
        TCandidate target{exe, size_t(exeSize)};
        static constexpr char Deleted[] = " (deleted)";
        constexpr size_t DeletedSize = sizeof Deleted - 1;
        if (target.Size >= DeletedSize && memcmp(exe + target.Size - DeletedSize, Deleted, DeletedSize) == 0)
            target.Size -= DeletedSize;
        if (target.Size > 0 && (match.Matches(target) || match.Matches(FileNameOf(target))))
            return true;
    }
    std::snprintf(path, sizeof path, "%s/cmdline", pid);
    const int fd = openat(procFd, path, O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    char args[4096];
    const ssize_t got = read(fd, args, sizeof args);
    close(fd);
    if (got <= 0)
        return false;
    const void *end = memchr(args, '\0', size_t(got));
    const TCandidate first{args, end ? size_t(static_cast<const char *>(end) - args) : size_t(got)};
    return first.Size > 0 && (match.Matches(first) || match.Matches(FileNameOf(first)));
}

} // namespace

QList<qint64> FindProcessesByName(const QString &name)
{
    QList<qint64> ids;
    if (name.isEmpty())
        return ids;
    const TNameMatch match(name);
    DIR *proc = opendir("/proc");
    if (!proc)
        return ids;
    while (const dirent *entry = readdir(proc)) {
        char *end = nullptr;
        const long long pid = std::strtoll(entry->d_name, &end, 10);
        if (end == entry->d_name || *end != '\0' || pid <= 0)
            continue;
        if (ProcessMatches(dirfd(proc), entry->d_name, match))
            ids.append(qint64(pid));
    }
    closedir(proc);
    std::sort(ids.begin(), ids.end());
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
