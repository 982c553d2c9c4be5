#include "support/ZipMaker.h"

#include <QFile>
#include <QtEndian>

#include <sys/stat.h>
#include <zip.h>

bool MakeZip(const QString &path, const QList<TZipEntrySpec> &entries)
{
    int code = 0;
    zip_t *zip = zip_open(QFile::encodeName(path).constData(), ZIP_CREATE | ZIP_TRUNCATE, &code);
    if (!zip)
        return false;
    // Buffers stay alive until the archive is closed.
    QList<QByteArray> keep;
    bool ok = true;
    for (const TZipEntrySpec &entry : entries) {
        keep.append(entry.Bytes);
        zip_source_t *source = zip_source_buffer(zip, keep.last().constData(), zip_uint64_t(keep.last().size()), 0);
        const zip_int64_t index = source ? zip_file_add(zip, entry.Name.toUtf8().constData(), source, ZIP_FL_ENC_UTF_8)
                                         : -1;
        if (index < 0) {
            zip_source_free(source);
            ok = false;
            break;
        }
        zip_set_file_compression(zip, zip_uint64_t(index), entry.Deflate ? ZIP_CM_DEFLATE : ZIP_CM_STORE, 0);
        if (entry.Link)
            zip_file_set_external_attributes(zip, zip_uint64_t(index), 0, ZIP_OPSYS_UNIX,
                                             zip_uint32_t(S_IFLNK | 0777) << 16);
        if (entry.Encrypted
            && zip_file_set_encryption(zip, zip_uint64_t(index), ZIP_EM_AES_256, "secret") != 0
            && zip_file_set_encryption(zip, zip_uint64_t(index), ZIP_EM_TRAD_PKWARE, "secret") != 0)
            ok = false;
    }
    if (!ok) {
        zip_discard(zip);
        return false;
    }
    return zip_close(zip) == 0;
}

QList<TZipEntryRead> ReadZip(const QString &path, bool *ok)
{
    if (ok)
        *ok = false;
    QList<TZipEntryRead> result;
    int code = 0;
    zip_t *zip = zip_open(QFile::encodeName(path).constData(), ZIP_RDONLY | ZIP_CHECKCONS, &code);
    if (!zip)
        return result;
    bool good = true;
    const zip_int64_t count = zip_get_num_entries(zip, 0);
    for (zip_int64_t i = 0; i < count && good; ++i) {
        zip_stat_t stat;
        zip_stat_init(&stat);
        zip_stat_index(zip, zip_uint64_t(i), 0, &stat);
        TZipEntryRead entry;
        entry.Name = QString::fromUtf8(stat.name);
        entry.Method = stat.comp_method;
        zip_file_t *file = zip_fopen_index(zip, zip_uint64_t(i), 0);
        if (!file) {
            good = false;
            break;
        }
        char buffer[65536];
        for (;;) {
            const zip_int64_t n = zip_fread(file, buffer, sizeof buffer);
            if (n < 0)
                good = false;
            if (n <= 0)
                break;
            entry.Bytes.append(buffer, qsizetype(n));
        }
        zip_fclose(file);
        result.append(entry);
    }
    zip_discard(zip);
    if (ok)
        *ok = good;
    return good ? result : QList<TZipEntryRead>();
}

namespace {
quint32 Crc32(const QByteArray &bytes)
{
    quint32 crc = 0xFFFFFFFFu;
    for (char c : bytes) {
        crc ^= quint8(c);
        for (int k = 0; k < 8; ++k)
            crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
    }
    return ~crc;
}
void Put16(QByteArray &out, quint16 v)
{
    char b[2];
    qToLittleEndian(v, b);
    out.append(b, 2);
}
void Put32(QByteArray &out, quint32 v)
{
    char b[4];
    qToLittleEndian(v, b);
    out.append(b, 4);
}
void Put64(QByteArray &out, quint64 v)
{
    char b[8];
    qToLittleEndian(v, b);
    out.append(b, 8);
}
} // namespace

QByteArray ZipWithSizeClaim(const QString &name, const QByteArray &bytes, quint64 claimedSize)
{
    const QByteArray fileName = name.toUtf8();
    const quint32 crc = Crc32(bytes);
    QByteArray extra;
    Put16(extra, 0x0001);
    Put16(extra, 16);
    Put64(extra, claimedSize);
    Put64(extra, claimedSize);

    QByteArray out;
    Put32(out, 0x04034b50);
    Put16(out, 45);
    Put16(out, 0);
    Put16(out, 0); // stored
    Put16(out, 0);
    Put16(out, 0x21);
    Put32(out, crc);
    Put32(out, 0xFFFFFFFF);
    Put32(out, 0xFFFFFFFF);
    Put16(out, quint16(fileName.size()));
    Put16(out, quint16(extra.size()));
    out += fileName + extra + bytes;

    const quint32 directory = quint32(out.size());
    Put32(out, 0x02014b50);
    Put16(out, 0x031e);
    Put16(out, 45);
    Put16(out, 0);
    Put16(out, 0);
    Put16(out, 0);
    Put16(out, 0x21);
    Put32(out, crc);
    Put32(out, 0xFFFFFFFF);
    Put32(out, 0xFFFFFFFF);
    Put16(out, quint16(fileName.size()));
    Put16(out, quint16(extra.size()));
    Put16(out, 0);
    Put16(out, 0);
    Put16(out, 0);
    Put32(out, quint32(S_IFREG | 0644) << 16);
    Put32(out, 0);
    out += fileName + extra;
    const quint32 directorySize = quint32(out.size()) - directory;

    Put32(out, 0x06054b50);
    Put16(out, 0);
    Put16(out, 0);
    Put16(out, 1);
    Put16(out, 1);
    Put32(out, directorySize);
    Put32(out, directory);
    Put16(out, 0);
    return out;
}
