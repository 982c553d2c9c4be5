#pragma once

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

// Makes the codec layer over this one the engine's default, so that every connection the
// program opens (which names no layer) goes through it. Once per process; a result code.
int MakeDefaultUnderCodec();
void Disarm();

// Writes seen since the last Arm, and whether the fault was injected.
long WriteCount();
bool Fired();

} // namespace FaultVfs
