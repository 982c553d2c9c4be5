#include "storage/IniFile.h"

#include "storage/Files.h"

#include <QAbstractEventDispatcher>
#include <QCoreApplication>
#include <QFile>
#include <QHash>
#include <QMutex>
#include <QPointer>
#include <QThread>
#include <algorithm>
#include <atomic>
#include <sys/stat.h>
#include <time.h>
#include <utility>
#include <vector>

namespace {

const QByteArray Utf8Bom("\xEF\xBB\xBF");

// A change younger than this may have left the file's times as they were:
// file times advance in clock ticks (two seconds on FAT), so a second write
// in the same tick, of the same size and in place, looks the same to stat.
constexpr qint64 DefaultSettleNs = 2'000'000'000;
std::atomic<qint64> SettleNs{DefaultSettleNs};
std::atomic<qint64> Parses{0};

// At most this many files are remembered; then the cache starts afresh.
constexpr qsizetype CachedFilesLimit = 16;

enum class TFileState { Missing, Ok, Unreadable };

struct TLoaded
{
    TFileState State = TFileState::Missing;
    QByteArray Bytes;
};

bool IsUtf16(const QByteArray &bytes)
{
    return bytes.startsWith("\xFF\xFE") || bytes.startsWith("\xFE\xFF");
}

// Reads the whole file. A file that exists but cannot be opened, or is not
// UTF-8 text (a UTF-16 byte-order mark, NUL bytes), is unreadable.
TLoaded Load(const QString &path)
{
    QFile file(path);
    if (!file.exists())
        return {};
    if (!file.open(QIODevice::ReadOnly))
        return {TFileState::Unreadable, {}};
    QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError || bytes.contains('\0') || IsUtf16(bytes))
        return {TFileState::Unreadable, {}};
    return {TFileState::Ok, bytes};
}

qint64 Nanoseconds(const timespec &t)
{
    return qint64(t.tv_sec) * 1'000'000'000 + t.tv_nsec;
}

qint64 WallClockNs()
{
    timespec now{};
    clock_gettime(CLOCK_REALTIME, &now); // file times are wall-clock times, never the program's clock
    return Nanoseconds(now);
}

// What stat tells of one version of a file. Every write changes the status
// change time, also one that puts the modification time back afterwards.
struct TFileStamp
{
    quint64 Device = 0;
    quint64 Inode = 0;
    qint64 Size = 0;
    qint64 Modified = 0; // ns
    qint64 Changed = 0;  // ns
    bool operator==(const TFileStamp &) const = default;
};

std::optional<TFileStamp> StampOf(const QString &path)
{
    struct stat st{};
    if (::stat(QFile::encodeName(path).constData(), &st) != 0)
        return std::nullopt;
    return TFileStamp{quint64(st.st_dev), quint64(st.st_ino), qint64(st.st_size), Nanoseconds(st.st_mtim),
                      Nanoseconds(st.st_ctim)};
}

// True when any later write will change the stamp: its times are older than
// the coarsest tick of file times, counted from before the stat.
bool IsSettled(const TFileStamp &stamp, qint64 checkedAt)
{
    return std::max(stamp.Modified, stamp.Changed) < checkedAt - SettleNs.load();
}

bool IsBlank(char c)
{
    return c == ' ' || c == '\t' || c == '\r';
}

QByteArray Trimmed(QByteArrayView text)
{
    qsizetype b = 0, e = text.size();
    while (b < e && IsBlank(text[b]))
        ++b;
    while (e > b && IsBlank(text[e - 1]))
        --e;
    return text.sliced(b, e - b).toByteArray();
}

// Names compare as QString::compare without regard to case does: code point
// by code point after simple case folding.
QString Folded(QStringView name)
{
    QString out;
    out.reserve(name.size());
    for (qsizetype i = 0; i < name.size(); ++i) {
        const QChar c = name[i];
        if (c.isHighSurrogate() && i + 1 < name.size() && name[i + 1].isLowSurrogate()) {
            const char32_t folded = QChar::toCaseFolded(QChar::surrogateToUcs4(c, name[++i]));
            out += QChar(QChar::highSurrogate(folded));
            out += QChar(QChar::lowSurrogate(folded));
        } else {
            out += QChar(char16_t(QChar::toCaseFolded(char32_t(c.unicode()))));
        }
    }
    return out;
}

QString FileName(const QByteArray &bytes)
{
    return Folded(QString::fromUtf8(bytes));
}

QString AskedName(const QString &name)
{
    return Folded(name.trimmed());
}

QString ValueOf(QByteArrayView line)
{
    QByteArray value = Trimmed(line.sliced(line.indexOf('=') + 1));
    if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') && value.back() == value.front())
        value = value.mid(1, value.size() - 2);
    QString text = QString::fromUtf8(value);
    if (text.size() > IniReadLimit) {
        qsizetype cut = IniReadLimit;
        if (text.at(cut - 1).isHighSurrogate())
            --cut; // never return half a character
        text.truncate(cut);
    }
    return text;
}

// One line of the file: [Begin, End) is its text without the line break,
// Next is where the following line begins.
struct TLine
{
    qsizetype Begin, End, Next;
};

enum class TLineKind { Other, Section, Key };

struct TKeyLine
{
    qsizetype Line;
    QString Value;
};

using TSectionKey = std::pair<QString, QString>; // folded names

// A file as read, with where each section and key is. Names are folded; a
// section or key that occurs twice is found at its first line, as on Windows.
struct TIniContent
{
    TFileState State = TFileState::Missing;
    QByteArray Bytes;
    std::vector<TLine> Lines;
    std::vector<TLineKind> Kinds;
    QHash<QString, qsizetype> Sections; // first header line
    QHash<TSectionKey, TKeyLine> Keys;  // first key line in any header of the section
};

TIniContent Parse(TLoaded loaded)
{
    TIniContent c;
    c.State = loaded.State;
    c.Bytes = std::move(loaded.Bytes);
    if (c.State != TFileState::Ok)
        return c;
    ++Parses;
    const QByteArray &bytes = c.Bytes;
    qsizetype pos = bytes.startsWith(Utf8Bom) ? Utf8Bom.size() : 0;
    while (pos < bytes.size()) {
        const qsizetype nl = bytes.indexOf('\n', pos);
        const qsizetype next = nl < 0 ? bytes.size() : nl + 1;
        c.Lines.push_back({pos, nl < 0 ? bytes.size() : nl, next});
        pos = next;
    }
    c.Kinds.assign(c.Lines.size(), TLineKind::Other);
    std::optional<QString> section; // none before the first header
    for (qsizetype i = 0; i < qsizetype(c.Lines.size()); ++i) {
        const TLine &l = c.Lines[i];
        const QByteArrayView line = QByteArrayView(bytes).sliced(l.Begin, l.End - l.Begin);
        const QByteArray text = Trimmed(line);
        if (text.startsWith('[')) {
            const qsizetype close = text.indexOf(']');
            section = FileName(Trimmed(text.mid(1, close < 0 ? -1 : close - 1)));
            if (!c.Sections.contains(*section))
                c.Sections.insert(*section, i);
            c.Kinds[i] = TLineKind::Section;
            continue;
        }
        const qsizetype eq = text.indexOf('=');
        if (!section || text.startsWith(';') || eq < 0)
            continue;
        c.Kinds[i] = TLineKind::Key;
        TSectionKey name(*section, FileName(Trimmed(text.left(eq))));
        if (!c.Keys.contains(name))
            c.Keys.insert(std::move(name), TKeyLine{i, ValueOf(line)});
    }
    return c;
}

// A new key goes after the last key line of the first matching section (or
// right after its header when it has none), before blank lines and comments
// that lead into the next section.
qsizetype InsertionLine(const TIniContent &c, qsizetype sectionLine)
{
    qsizetype last = sectionLine;
    for (qsizetype i = sectionLine + 1; i < qsizetype(c.Lines.size()); ++i) {
        if (c.Kinds[i] == TLineKind::Section)
            break;
        if (c.Kinds[i] == TLineKind::Key)
            last = i;
    }
    return last;
}

// Passes of the GUI thread's event loop. The dispatcher signals before it
// waits for events and after it woke up; what runs between two signals (one
// timer's tick, one click) is one pass, and a file checked once in a pass is
// not checked again in it. Outside the GUI thread's event loop (start-up
// before exec, tests, other threads) there are no passes: every read checks.
class TLoopPasses
{
public:
    // The pass running now, or 0 outside one.
    quint64 Current()
    {
        const QCoreApplication *app = QCoreApplication::instance();
        if (!app)
            return 0;
        QThread *thread = QThread::currentThread();
        if (thread != app->thread() || thread->loopLevel() == 0)
            return 0;
        QAbstractEventDispatcher *dispatcher = QAbstractEventDispatcher::instance(thread);
        if (!dispatcher)
            return 0;
        if (FDispatcher != dispatcher) {
            FDispatcher = dispatcher;
            const auto nextPass = [this] { ++FPass; };
            QObject::connect(dispatcher, &QAbstractEventDispatcher::aboutToBlock, dispatcher, nextPass);
            QObject::connect(dispatcher, &QAbstractEventDispatcher::awake, dispatcher, nextPass);
            ++FPass;
        }
        return FPass.load();
    }

private:
    QPointer<QAbstractEventDispatcher> FDispatcher;
    std::atomic<quint64> FPass{1};
};

// A key written for later: what the file will hold, and what a read of that
// line gives back.
struct TPendingWrite
{
    QString Section;
    QString Key;
    QString Value; // without CR, LF and NUL
    QString ReadBack;
};

// The keys of one file not yet written to it, in the order of their first write.
struct TPendingFile
{
    std::vector<TPendingWrite> Writes;
    QHash<TSectionKey, size_t> Index;

    void Put(TPendingWrite write)
    {
        const TSectionKey name(AskedName(write.Section), AskedName(write.Key));
        if (const auto found = Index.constFind(name); found != Index.cend()) {
            Writes[*found] = std::move(write);
            return;
        }
        Index.insert(name, Writes.size());
        Writes.push_back(std::move(write));
    }
};

// A section or key name that reads back as itself from one line.
bool IsWritableName(const QString &name, QChar forbidden)
{
    const QString n = name.trimmed();
    return !n.isEmpty() && !n.startsWith(u'[') && !n.startsWith(u';') && !n.contains(u'\r')
           && !n.contains(u'\n') && !n.contains(QChar(0)) && !n.contains(forbidden);
}

// The file's bytes with the key set to value (already free of line breaks).
QByteArray WithValue(const TIniContent &c, const QString &section, const QString &key, const QString &value)
{
    QByteArray bytes = c.Bytes;
    const QByteArray eol = (bytes.contains('\n') && !bytes.contains("\r\n")) ? "\n" : "\r\n";
    const TSectionKey name(AskedName(section), AskedName(key));

    if (const auto found = c.Keys.constFind(name); found != c.Keys.cend()) {
        const TLine &l = c.Lines[found->Line];
        const QByteArray line = bytes.mid(l.Begin, l.End - l.Begin);
        const QByteArray keyName = Trimmed(line.left(line.indexOf('=')));
        const qsizetype indent = line.indexOf(keyName);
        const bool cr = line.endsWith('\r');
        bytes.replace(l.Begin, l.End - l.Begin,
                      line.left(indent) + keyName + '=' + value.toUtf8() + (cr ? "\r" : ""));
    } else if (const auto header = c.Sections.constFind(name.first); header != c.Sections.cend()) {
        const TLine &l = c.Lines[InsertionLine(c, *header)];
        const QByteArray added = key.trimmed().toUtf8() + '=' + value.toUtf8() + eol;
        if (l.Next == l.End) // last line without a line break
            bytes.insert(l.Next, eol + added);
        else
            bytes.insert(l.Next, added);
    } else {
        if (!bytes.isEmpty() && !bytes.endsWith('\n') && bytes != Utf8Bom)
            bytes += eol;
        bytes += '[' + section.trimmed().toUtf8() + ']' + eol + key.trimmed().toUtf8() + '=' + value.toUtf8() + eol;
    }
    return bytes;
}

// The parsed files, each with the stamp it was read under, and the keys
// written for later. A read checks the stamp (once per pass of the event loop)
// and parses the file again only when it changed; while a change is too recent
// for the stamp to be trusted, the bytes are compared as well.
class TIniCache
{
public:
    QMutex Mutex;

    // The file as it is now. Valid while Mutex is held and until the next call.
    const TIniContent &Current(const QString &path)
    {
        const quint64 pass = FPasses.Current();
        auto entry = FFiles.find(path);
        if (pass != 0 && entry != FFiles.end() && entry->CheckedPass == pass)
            return entry->Content;
        const qint64 checkedAt = WallClockNs();
        const std::optional<TFileStamp> stamp = StampOf(path);
        if (!stamp)
            return Remember(path, {{}, false, false, pass, {}}).Content;
        if (entry != FFiles.end() && entry->Exists && entry->Stamp == *stamp && entry->Settled) {
            entry->CheckedPass = pass;
            return entry->Content;
        }
        TLoaded loaded = Load(path);
        if (loaded.State == TFileState::Missing) // gone since the stat
            return Remember(path, {{}, false, false, pass, {}}).Content;
        const bool settled = IsSettled(*stamp, checkedAt);
        if (entry != FFiles.end() && entry->Exists && entry->Content.State == loaded.State
            && entry->Content.Bytes == loaded.Bytes) {
            entry->Stamp = *stamp;
            entry->Settled = settled;
            entry->CheckedPass = pass;
            return entry->Content;
        }
        return Remember(path, {*stamp, true, settled, pass, Parse(std::move(loaded))}).Content;
    }

    // The value of a key written for later, if there is one.
    const TPendingWrite *Pending(const QString &path, const TSectionKey &name) const
    {
        const auto file = FPending.constFind(path);
        if (file == FPending.cend())
            return nullptr;
        const auto found = file->Index.constFind(name);
        return found == file->Index.cend() ? nullptr : &file->Writes[*found];
    }

    bool HasPending(const QString &path) const { return FPending.contains(path); }
    bool HasPending() const { return !FPending.isEmpty(); }

    void AddPending(const QString &path, TPendingWrite write) { FPending[path].Put(std::move(write)); }

    // The file as it is now with its keys held for later, and extra (when
    // given) after them; nothing for a file that could not be read, which is
    // never replaced.
    std::optional<TIniContent> WithHeldKeys(const QString &path, const TPendingWrite *extra)
    {
        TIniContent c = Current(path);
        if (c.State == TFileState::Unreadable)
            return std::nullopt;
        std::vector<const TPendingWrite *> writes;
        if (const auto pending = FPending.constFind(path); pending != FPending.cend())
            for (const TPendingWrite &w : pending->Writes)
                writes.push_back(&w);
        if (extra)
            writes.push_back(extra);
        for (const TPendingWrite *w : writes)
            c = Parse({TFileState::Ok, WithValue(c, w->Section, w->Key, w->Value)});
        return c;
    }

    // Writes the file's keys held for later, and extra (when given) after them,
    // in one atomic replacement. On failure nothing changes: the file stays as
    // it was, the held keys stay held, extra is dropped; error gets the system's
    // error number of a failed replacement (0 for a file not even tried).
    bool Write(const QString &path, const TPendingWrite *extra, int &error)
    {
        error = 0;
        if (!FPending.contains(path) && !extra)
            return true;
        std::optional<TIniContent> c = WithHeldKeys(path, extra);
        if (!c)
            return false; // never replace what we could not read
        if (!WriteFileAtomically(path, c->Bytes, &error))
            return false;
        FPending.remove(path);
        Wrote(path, std::move(*c));
        return true;
    }

    // The keys held for from are held for to from now on, after any held for
    // it already (a key held for both takes from's value).
    void MovePending(const QString &from, const QString &to)
    {
        const auto source = FPending.constFind(from);
        if (from == to || source == FPending.cend())
            return;
        TPendingFile moved = *source;
        FPending.remove(from);
        TPendingFile &target = FPending[to];
        for (TPendingWrite &write : moved.Writes)
            target.Put(std::move(write));
    }

    // Writes the held keys of every file; a file that fails keeps its keys.
    // error: the first failure's error number.
    bool WriteAll(int &error)
    {
        bool all = true;
        error = 0;
        for (const QString &path : FPending.keys()) {
            int fileError = 0;
            if (!Write(path, nullptr, fileError)) {
                if (all)
                    error = fileError;
                all = false;
            }
        }
        return all;
    }

    // Drops the held keys and what was read of the file.
    void Forget(const QString &path)
    {
        FPending.remove(path);
        FFiles.remove(path);
    }

private:
    struct TEntry
    {
        TFileStamp Stamp;
        bool Exists = false;
        bool Settled = false;
        quint64 CheckedPass = 0; // the pass in which the stamp was last compared
        TIniContent Content;
    };

    // After our own write: the new file (a new inode after the rename) is
    // what we wrote. It is still compared on the next reads, for another
    // program may have written it in the same tick of file times.
    void Wrote(const QString &path, TIniContent content)
    {
        const std::optional<TFileStamp> stamp = StampOf(path);
        if (!stamp) {
            FFiles.remove(path);
            return;
        }
        Remember(path, {*stamp, true, false, FPasses.Current(), std::move(content)});
    }

    TEntry &Remember(const QString &path, TEntry entry)
    {
        if (FFiles.size() >= CachedFilesLimit && !FFiles.contains(path))
            FFiles.clear();
        TEntry &stored = FFiles[path];
        stored = std::move(entry);
        return stored;
    }

    TLoopPasses FPasses;
    QHash<QString, TEntry> FFiles;
    QHash<QString, TPendingFile> FPending;
};

TIniCache &Cache()
{
    static TIniCache cache;
    return cache;
}

} // namespace

std::optional<QString> ReadIniValue(const QString &file, const QString &section, const QString &key)
{
    TIniCache &cache = Cache();
    const QMutexLocker lock(&cache.Mutex);
    const TSectionKey name(AskedName(section), AskedName(key));
    if (const TPendingWrite *pending = cache.Pending(file, name))
        return pending->ReadBack;
    const TIniContent &c = cache.Current(file);
    if (c.State != TFileState::Ok)
        return std::nullopt;
    const auto found = c.Keys.constFind(name);
    if (found == c.Keys.cend())
        return std::nullopt;
    return found->Value;
}

QString ReadIniString(const QString &file, const QString &section, const QString &key,
                      const QString &defaultValue)
{
    return ReadIniValue(file, section, key).value_or(defaultValue);
}

namespace {

// The write as it will reach the file, or nothing when it cannot be written.
std::optional<TPendingWrite> PrepareWrite(const QString &section, const QString &key, const QString &value)
{
    if (!IsWritableName(section, u']') || !IsWritableName(key, u'='))
        return std::nullopt;
    QString clean = value;
    clean.remove(u'\r').remove(u'\n').remove(QChar(0));
    QString readBack = ValueOf(QByteArray('=' + clean.toUtf8()));
    return TPendingWrite{section, key, std::move(clean), std::move(readBack)};
}

} // namespace

bool WriteIniString(const QString &file, const QString &section, const QString &key,
                    const QString &value, int *error)
{
    int number = 0;
    const std::optional<TPendingWrite> write = PrepareWrite(section, key, value);
    bool done = false;
    if (write) {
        TIniCache &cache = Cache();
        const QMutexLocker lock(&cache.Mutex);
        done = cache.Write(file, &*write, number);
    }
    if (error)
        *error = number;
    return done;
}

bool WriteIniStringLater(const QString &file, const QString &section, const QString &key,
                         const QString &value)
{
    std::optional<TPendingWrite> write = PrepareWrite(section, key, value);
    if (!write)
        return false;
    TIniCache &cache = Cache();
    const QMutexLocker lock(&cache.Mutex);
    if (cache.Current(file).State == TFileState::Unreadable)
        return false; // it would never be written
    cache.AddPending(file, std::move(*write));
    return true;
}

bool FlushIniWrites(int *error)
{
    TIniCache &cache = Cache();
    const QMutexLocker lock(&cache.Mutex);
    int number = 0;
    const bool done = cache.WriteAll(number);
    if (error)
        *error = number;
    return done;
}

std::optional<QByteArray> IniFileWithHeldWrites(const QString &file)
{
    TIniCache &cache = Cache();
    const QMutexLocker lock(&cache.Mutex);
    if (!cache.HasPending(file))
        return std::nullopt;
    const std::optional<TIniContent> c = cache.WithHeldKeys(file, nullptr);
    if (!c)
        return std::nullopt;
    return c->Bytes;
}

void MoveIniWrites(const QString &from, const QString &to)
{
    TIniCache &cache = Cache();
    const QMutexLocker lock(&cache.Mutex);
    cache.MovePending(from, to);
}

bool HasPendingIniWrites()
{
    TIniCache &cache = Cache();
    const QMutexLocker lock(&cache.Mutex);
    return cache.HasPending();
}

bool HasPendingIniWrites(const QString &file)
{
    TIniCache &cache = Cache();
    const QMutexLocker lock(&cache.Mutex);
    return cache.HasPending(file);
}

void DiscardIniWrites(const QString &file)
{
    TIniCache &cache = Cache();
    const QMutexLocker lock(&cache.Mutex);
    cache.Forget(file);
}

qint64 IniParseCountForTests()
{
    return Parses.load();
}

void SetIniSettleTimeForTests(qint64 milliseconds)
{
    SettleNs = milliseconds < 0 ? DefaultSettleNs : milliseconds * 1'000'000;
}
