#pragma once

class TSqliteDatabase;
struct sqlite3;

// A file-system layer for tests, registered over the engine's "unix" layer, that makes the
// n-th write from the moment it is armed fail with an I/O error (or the code given: SQLITE_FULL
// for a full disk, SQLITE_READONLY for a file that cannot be written); in the persistent mode
// every write, sync and truncation after it fails too, as on a disk that went away.
namespace FaultVfs {

inline constexpr const char Name[] = "test-fault";

// Registers the layer (once); returns an engine result code.
int Register();

// Counts writes from now on; the `failAt`-th (1-based) fails with code (0: an I/O error of
// the operation's kind).
void Arm(long failAt, bool persistent, int code = 0);

// Puts this layer under the program's codec layer, so that every connection the program
// opens goes through it. Must run before anything registers the codec layer (a test's
// initTestCase); once per process; a result code.
int MakeDefaultUnderCodec();
void Disarm();

// Writes seen since the last Arm, and whether the fault was injected.
long WriteCount();
bool Fired();

} // namespace FaultVfs

// Arms the layer (Arm(1, persistent, code)) as the n-th statement that writes (1-based;
// transaction control does not count) starts on one connection: the first write to a file
// from then on fails, in that statement when it writes a page of its own, else in the
// commit after it. It watches the connection open at its making (the database may close it
// meanwhile).
class TFaultAtStatement
{
public:
    TFaultAtStatement(TSqliteDatabase &db, int statement, bool persistent, int code);
    ~TFaultAtStatement();
    TFaultAtStatement(const TFaultAtStatement &) = delete;
    TFaultAtStatement &operator=(const TFaultAtStatement &) = delete;

    // Statements that write, started so far.
    int Started() const { return FStarted; }

private:
    static int Traced(unsigned type, void *context, void *statement, void *sql);

    TSqliteDatabase &FDatabase;
    sqlite3 *FDb;
    int FAt;
    bool FPersistent;
    int FCode;
    int FStarted = 0;
};
