#pragma once

#include <QDateTime>
#include <QString>

// Names for files put aside rather than deleted: beside the file, dated, and
// never a name already taken.

// path + "." + what + "-yyyyMMdd-HHmmss", and "-2", "-3" ... after it while that
// name is taken (by a file, a folder or a link).
QString FreeDatedName(const QString &path, const QString &what, const QDateTime &now);
