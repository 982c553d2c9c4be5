#pragma once

#include <QString>

#include <zip.h>

// libzip sources over plain files that move data in large pieces. libzip itself moves
// an entry's bytes in 8 KB pieces; its own file sources turn each piece into a system
// call, which costs more than the copy. These buffer the pieces instead.

// A read-only source over the file at path: opened when libzip opens it, read to its
// end in large pieces, other readers and writers not locked out. Its stat gives the
// size and the modification time. Null (error set) when the file is not there.
zip_source_t *NewFileEntrySource(const QString &path, zip_error_t *error);

// A writable source for a new archive at path. The archive is written to a temporary
// file beside it and given its name only when libzip commits, and only when the name is
// still free: an existing file is never replaced. A rollback, or a source freed before
// the commit, leaves nothing behind. Open it with zip_open_from_source(ZIP_CREATE | ZIP_EXCL).
zip_source_t *NewArchiveFileSource(const QString &path, zip_error_t *error);
