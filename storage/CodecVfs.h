#pragma once

#include <memory>

struct sqlite3_file;
class PageCodecContext;

// The file-system layer that encrypts database pages and rollback-journal page images.
// It sits over another layer of the engine and passes every other file through unchanged.
namespace CodecVfs {

// Registers a codec layer named `name` over the layer named `underlying` (nullptr: the default).
int Register(const char* name, const char* underlying, bool makeDefault);

// True when `file` is a main database file opened through a codec layer.
bool IsCodecDatabaseFile(const sqlite3_file* file);

// Gives a codec database file its cipher context (nullptr: plain from now on).
void SetKey(sqlite3_file* file, std::unique_ptr<PageCodecContext> key);

// The cipher context of a codec database file; nullptr when it has none.
const PageCodecContext* Key(const sqlite3_file* file);

} // namespace CodecVfs
