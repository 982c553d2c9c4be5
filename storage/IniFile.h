#pragma once

#include <QString>
#include <optional>

// INI files with the semantics of the Windows private-profile routines, read
// and written one key at a time. The parsed file is kept between calls; every
// call checks the file (times, size, inode) and parses it again only when it
// changed, so a change by another program is seen at the next call:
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

// Writes one key. False when the file could not be read or written, or when the
// section or key name cannot be written as one line.
bool WriteIniString(const QString &file, const QString &section, const QString &key,
                    const QString &value);

// For tests: how many times a file's content has been parsed since the start.
qint64 IniParseCountForTests();

// For tests and benchmarks: for how long after a change a file is compared by
// content on every call, in case another write in the same tick of the file
// times left them as they were (2 s; a negative value restores that).
void SetIniSettleTimeForTests(qint64 milliseconds);
