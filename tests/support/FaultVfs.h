#pragma once

// A file-system layer for tests, registered over the engine's "unix" layer, that makes the
// n-th write from the moment it is armed fail with an I/O error; in the persistent mode every
// write, sync and truncation after it fails too, as on a disk that went away.
namespace FaultVfs {

inline constexpr const char Name[] = "test-fault";

// Registers the layer (once); returns an engine result code.
int Register();

// Counts writes from now on; the `failAt`-th (1-based) fails.
void Arm(long failAt, bool persistent);
void Disarm();

// Writes seen since the last Arm, and whether the fault was injected.
long WriteCount();
bool Fired();

} // namespace FaultVfs
