// Cost of the page codec: the same workload on a plain database file and on an encrypted one,
// in the same run, with the encrypted/plain ratio of each part's median.
//   bulk insert   100,000 word rows in one transaction
//   point reads   100,000 look-ups by random id
//   scan          a full scan with a LIKE filter
//   open + key    open, key and read the schema, three ways: the key of a password
//                 derived before in this process (kept per process: no derivation), a
//                 password whose key is not kept (derivation included; target under
//                 2 ms), and the first open in a fresh process (the engine's and the
//                 cipher library's start included)
// The reads and the scan run with a page cache of 16 pages, so that nearly every page they touch
// is read from the file (and decrypted) again.

#include "storage/PageCodec.h"
#include "storage/PageCodecContext.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>

#include <sqlite3.h>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

constexpr int Rows = 100000;
constexpr int Reads = 100000;
constexpr int Runs = 5;
constexpr int OpenRuns = 50;
constexpr int FirstOpenRuns = 11;
const QByteArray Password = "benchmark password";

struct Word
{
    QByteArray word;
    QByteArray meaning;
};

std::vector<Word> MakeWords()
{
    QRandomGenerator random(42);
    const auto text = [&](int minimum, int maximum) {
        QByteArray out;
        const int length = minimum + int(random.bounded(maximum - minimum + 1));
        for (int i = 0; i < length; ++i)
            out.append(char('a' + random.bounded(26)));
        return out;
    };
    std::vector<Word> words;
    words.reserve(Rows);
    for (int i = 0; i < Rows; ++i)
        words.push_back({text(3, 12), text(15, 60)});
    return words;
}

class Database
{
public:
    Database(const QString& path, bool encrypted)
    {
        const char* vfs = encrypted ? PageCodecVfsName : "unix";
        if (sqlite3_open_v2(QFile::encodeName(path).constData(), &m_db,
                            SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, vfs)
            != SQLITE_OK)
            Fail("open");
        if (encrypted && KeyDatabase(m_db, Password.constData(), int(Password.size())) != SQLITE_OK)
            Fail("key");
        Exec("PRAGMA temp_store=MEMORY");
    }
    ~Database() { sqlite3_close_v2(m_db); }
    Database(const Database&) = delete;
    Database& operator=(const Database&) = delete;

    void Exec(const char* sql)
    {
        if (sqlite3_exec(m_db, sql, nullptr, nullptr, nullptr) != SQLITE_OK)
            Fail(sql);
    }
    sqlite3_stmt* Prepare(const char* sql)
    {
        sqlite3_stmt* statement = nullptr;
        if (sqlite3_prepare_v2(m_db, sql, -1, &statement, nullptr) != SQLITE_OK)
            Fail(sql);
        return statement;
    }
    [[noreturn]] void Fail(const char* what)
    {
        std::fprintf(stderr, "%s failed: %s\n", what, m_db ? sqlite3_errmsg(m_db) : "");
        std::exit(1);
    }

private:
    sqlite3* m_db = nullptr;
};

double Median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

double BulkInsert(const QString& path, bool encrypted, const std::vector<Word>& words)
{
    QFile::remove(path);
    QFile::remove(path + "-journal");
    Database db(path, encrypted);
    QElapsedTimer timer;
    timer.start();
    db.Exec("CREATE TABLE words(id INTEGER PRIMARY KEY, word TEXT, meaning TEXT)");
    db.Exec("BEGIN");
    sqlite3_stmt* insert = db.Prepare("INSERT INTO words(word, meaning) VALUES(?, ?)");
    for (const Word& w : words) {
        sqlite3_bind_text(insert, 1, w.word.constData(), int(w.word.size()), SQLITE_STATIC);
        sqlite3_bind_text(insert, 2, w.meaning.constData(), int(w.meaning.size()), SQLITE_STATIC);
        if (sqlite3_step(insert) != SQLITE_DONE)
            db.Fail("insert");
        sqlite3_reset(insert);
    }
    sqlite3_finalize(insert);
    db.Exec("COMMIT");
    return double(timer.nsecsElapsed()) / 1e6;
}

double PointReads(const QString& path, bool encrypted)
{
    Database db(path, encrypted);
    db.Exec("PRAGMA cache_size=16");
    QRandomGenerator random(7);
    sqlite3_stmt* read = db.Prepare("SELECT word, meaning FROM words WHERE id = ?");
    qint64 bytes = 0;
    QElapsedTimer timer;
    timer.start();
    for (int i = 0; i < Reads; ++i) {
        sqlite3_bind_int(read, 1, 1 + int(random.bounded(Rows)));
        if (sqlite3_step(read) != SQLITE_ROW)
            db.Fail("read");
        bytes += sqlite3_column_bytes(read, 1);
        sqlite3_reset(read);
    }
    const double ms = double(timer.nsecsElapsed()) / 1e6;
    sqlite3_finalize(read);
    if (bytes == 0)
        db.Fail("read");
    return ms;
}

double Scan(const QString& path, bool encrypted)
{
    Database db(path, encrypted);
    db.Exec("PRAGMA cache_size=16");
    sqlite3_stmt* scan = db.Prepare("SELECT count(*) FROM words WHERE meaning LIKE '%qu%z%'");
    QElapsedTimer timer;
    timer.start();
    if (sqlite3_step(scan) != SQLITE_ROW)
        db.Fail("scan");
    const double ms = double(timer.nsecsElapsed()) / 1e6;
    sqlite3_finalize(scan);
    return ms;
}

double OpenAndKey(const QString& path, bool encrypted)
{
    QElapsedTimer timer;
    timer.start();
    Database db(path, encrypted);
    sqlite3_stmt* schema = db.Prepare("SELECT count(*) FROM sqlite_master");
    if (sqlite3_step(schema) != SQLITE_ROW)
        db.Fail("schema");
    sqlite3_finalize(schema);
    return double(timer.nsecsElapsed()) / 1e6;
}

// Pushes every kept key out of the process's key cache (it keeps the last few).
void ForgetKeptKeys()
{
    for (int i = 0; i < 8; ++i) {
        const QByteArray other = "another password " + QByteArray::number(i);
        if (!PageCodecContext::FromPassword(other.constData(), int(other.size())))
            std::exit(1);
    }
}

// Run as a child: the first open + key of the encrypted file in this process,
// the codec's registration included; prints the milliseconds.
int FirstOpenInProcess(const QString& path)
{
    QElapsedTimer timer;
    timer.start();
    if (RegisterPageCodecVfs() != SQLITE_OK)
        return 1;
    {
        Database db(path, true);
        sqlite3_stmt* schema = db.Prepare("SELECT count(*) FROM sqlite_master");
        if (sqlite3_step(schema) != SQLITE_ROW)
            db.Fail("schema");
        sqlite3_finalize(schema);
    }
    std::printf("%.4f\n", double(timer.nsecsElapsed()) / 1e6);
    return 0;
}

double KeyDerivation()
{
    QElapsedTimer timer;
    timer.start();
    if (!PageCodecContext::FromPassword(Password.constData(), int(Password.size())))
        std::exit(1);
    return double(timer.nsecsElapsed()) / 1e6;
}

void Report(const char* part, const std::vector<double>& plain,
            const std::vector<double>& encrypted, double target)
{
    const double p = Median(plain);
    const double e = Median(encrypted);
    std::printf("%-14s plain %9.3f ms   encrypted %9.3f ms   ratio %.3f", part, p, e, e / p);
    if (target > 0)
        std::printf("   (target <= %.2f)", target);
    std::printf("\n");
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    if (argc == 3 && QByteArrayView(argv[1]) == "--first-open")
        return FirstOpenInProcess(QFile::decodeName(argv[2]));
    if (RegisterPageCodecVfs() != SQLITE_OK) {
        std::fprintf(stderr, "cannot register the codec layer\n");
        return 1;
    }
    QTemporaryDir dir;
    const QString plainPath = dir.filePath("plain.db");
    const QString encryptedPath = dir.filePath("encrypted.db");
    const std::vector<Word> words = MakeWords();

    std::vector<double> plain[4];
    std::vector<double> encrypted[4];
    // Alternate the two files so that neither gets a warmer machine.
    for (int run = 0; run < Runs; ++run) {
        plain[0].push_back(BulkInsert(plainPath, false, words));
        encrypted[0].push_back(BulkInsert(encryptedPath, true, words));
    }
    for (int run = 0; run < Runs; ++run) {
        plain[1].push_back(PointReads(plainPath, false));
        encrypted[1].push_back(PointReads(encryptedPath, true));
        plain[2].push_back(Scan(plainPath, false));
        encrypted[2].push_back(Scan(encryptedPath, true));
    }
    for (int run = 0; run < OpenRuns; ++run) {
        plain[3].push_back(OpenAndKey(plainPath, false));
        encrypted[3].push_back(OpenAndKey(encryptedPath, true));
    }
    std::vector<double> uncached;
    for (int run = 0; run < OpenRuns; ++run) {
        ForgetKeptKeys();
        uncached.push_back(OpenAndKey(encryptedPath, true));
    }
    std::vector<double> firstOpen;
    for (int run = 0; run < FirstOpenRuns; ++run) {
        QProcess child;
        child.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--first-open"), encryptedPath});
        bool ok = false;
        const double ms = child.waitForFinished(60000) ? child.readAllStandardOutput().trimmed().toDouble(&ok) : 0;
        if (!ok) {
            std::fprintf(stderr, "the first-open child failed\n");
            return 1;
        }
        firstOpen.push_back(ms);
    }
    std::printf("medians of %d runs (open: %d runs), page cache of 16 pages for reads and scans\n",
                Runs, OpenRuns);
    Report("bulk insert", plain[0], encrypted[0], 1.30);
    Report("point reads", plain[1], encrypted[1], 1.15);
    Report("LIKE scan", plain[2], encrypted[2], 1.15);
    Report("open + key", plain[3], encrypted[3], 0);
    std::vector<double> derivations;
    for (int run = 0; run < OpenRuns; ++run) {
        ForgetKeptKeys();
        derivations.push_back(KeyDerivation());
    }
    std::printf("open + key of the encrypted file, median:\n");
    std::printf("  key kept from an earlier open  %8.3f ms\n", Median(encrypted[3]));
    std::printf("  key not kept (derived)         %8.3f ms  (target < 2 ms), of which key derivation and "
                "cipher set-up %.3f ms\n",
                Median(uncached), Median(derivations));
    std::printf("  first open in a new process    %8.3f ms  (%d processes; the codec's registration included)\n",
                Median(firstOpen), FirstOpenRuns);
    return 0;
}
