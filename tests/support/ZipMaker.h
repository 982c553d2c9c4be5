#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

// Zip archives made in tests with libzip, and read back.

struct TZipEntrySpec
{
    QString Name;
    QByteArray Bytes;
    bool Link = false;      // a symbolic link (Unix mode) whose target is Bytes
    bool Encrypted = false; // encrypted with a password
    bool Deflate = false;   // compressed instead of stored
};

// Writes the entries in order; false when libzip refused something.
bool MakeZip(const QString &path, const QList<TZipEntrySpec> &entries);

// One entry as read back: name, method, bytes.
struct TZipEntryRead
{
    QString Name;
    int Method = -1;
    QByteArray Bytes;
};

// Every entry in order (bytes read with their checksum checked); empty on failure.
QList<TZipEntryRead> ReadZip(const QString &path, bool *ok = nullptr);

// A hand-made archive with one stored entry whose directory claims `claimedSize`
// bytes (Zip64 sizes), holding only `bytes`.
QByteArray ZipWithSizeClaim(const QString &name, const QByteArray &bytes, quint64 claimedSize);
