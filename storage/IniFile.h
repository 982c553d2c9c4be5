#pragma once

#include <QByteArray>
#include <QString>
#include <optional>

// INI files with the semantics of the Windows private-profile routines, read
// and written one key at a time. The parsed file is kept between calls; a call
// checks the file (times, size, inode) and parses it again only when it
// changed, so a change by another program is seen at the next call. In the GUI
// thread's event loop the file is checked once per pass of the loop (one
// timer's tick, one click): later reads in the same pass cost no system call.
// - keys can be written for later (WriteIniStringLater): every read sees them
//   at once, and FlushIniWrites puts all of a file's keys into it in one
//   replacement;
// - sections and keys compare without regard to letter case; the first
//   matching key wins, as on Windows;
// - blanks around a value and one pair of enclosing quotes are dropped on read,
//   and a value reads at most IniReadLimit characters;
// - a write replaces the key's line in place (or adds it to its section, or
//   adds the section at the end) and keeps every other byte of the file: other
//   lines, comments, key order, byte-order mark and line endings;
// - files are UTF-8, with or without a byte-order mark; CRLF or LF lines. A new
//   file is UTF-8 without a byte-order mark, with CRLF lines;
// - writes go to a temporary file renamed over the old one, so a crash leaves
//   the old file or the new one, never a torn one; values lose CR, LF and NUL
//   so that no value can plant a line of its own;
// - a file that exists but cannot be read, or is not a UTF-8 text file (a
//   UTF-16 byte-order mark FF FE or FE FF, NUL bytes), reads as missing keys
//   and is never rewritten: writes to it fail.

inline constexpr qsizetype IniReadLimit = 2047;

// The key's value, or nothing when the key, its section or the file is missing
// or the file cannot be read.
std::optional<QString> ReadIniValue(const QString &file, const QString &section, const QString &key);

// ReadIniValue with a default for "nothing".
QString ReadIniString(const QString &file, const QString &section, const QString &key,
                      const QString &defaultValue);

// Writes one key at once, with the keys held for later for the same file, in
// one atomic replacement. False when the file could not be read or written, or
// when the section or key name cannot be written as one line; then the file
// and the held keys stay as they were. error (when given): the system's error
// number of a replacement that failed, 0 when none was tried.
bool WriteIniString(const QString &file, const QString &section, const QString &key,
                    const QString &value, int *error = nullptr);

// Writes the key for later: from now on every read of the file in this process
// gives the new value, and the file gets it at the next FlushIniWrites (or the
// next WriteIniString on the same file). False, with nothing held, when the
// write could not succeed now (a name that cannot be one line, a file that
// cannot be read).
bool WriteIniStringLater(const QString &file, const QString &section, const QString &key,
                         const QString &value);

// Writes the keys held for later, each file's in one atomic replacement (with
// its disk sync). False when a file could not be written: its keys stay held
// and are still read back, and the next flush tries again. error (when given):
// the system's error number of the first replacement that failed.
bool FlushIniWrites(int *error = nullptr);

// The bytes the file will hold once its keys held for later are written; nothing
// when no keys are held for it, or it cannot be read (it would not be written).
std::optional<QByteArray> IniFileWithHeldWrites(const QString &file);

// The keys held for later for the file from are held for the file to from now
// on (for a caller that put from's content, with them, into to): every read of
// to gives them, and the next flush writes them into to, not into from.
void MoveIniWrites(const QString &from, const QString &to);

// Whether keys are held for later, for any file or for this one.
bool HasPendingIniWrites();
bool HasPendingIniWrites(const QString &file);

// Drops the keys held for the file and what was read of it: the next read
// checks the file. For callers that replace the file themselves.
void DiscardIniWrites(const QString &file);

// For tests: how many times a file's content has been parsed since the start.
qint64 IniParseCountForTests();

// For tests and benchmarks: for how long after a change a file is compared by
// content on every call, in case another write in the same tick of the file
// times left them as they were (2 s; a negative value restores that).
void SetIniSettleTimeForTests(qint64 milliseconds);
