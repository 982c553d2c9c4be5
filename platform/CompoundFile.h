#pragma once

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QString>

#include <utility>

// A compound file (OLE2 structured storage, as Excel 97-2003 saves): the
// header, the sector allocation table (FAT) with its DIFAT, the directory and
// the mini stream. Sector chains that share a sector (one stream running
// into another's, or into a table) are damage. Reads the streams at the top level of the file and gives
// back a new file image with one of them replaced; every other stream and
// every other byte of the file stay as they were. Every number read from the
// file is checked before use; a contradiction throws EWorkbook.
class TCompoundFile
{
public:
    explicit TCompoundFile(const QByteArray &image);

    // True when the bytes begin with the compound file signature.
    static bool HasSignature(const QByteArray &bytes);

    // Streams directly under the root storage; names compare without regard
    // to letter case, as the format asks. Two streams of the name (or one and
    // another in use but linked nowhere in the directory) are damage.
    bool HasStream(const QString &name) const;
    QByteArray ReadStream(const QString &name) const;
    // The stream's bytes without a copy, a view into Image() (valid while those
    // bytes live), where its sectors follow one another in the file; a null
    // QByteArray where they do not (or the stream lives in the mini stream).
    QByteArray StreamView(const QString &name) const;
    // The file's bytes (whole sectors).
    const QByteArray &Image() const { return FImage; }
    // True when the file holds the stream with exactly these bytes (compared in
    // place, without reading the stream out).
    bool StreamEquals(const QString &name, const QByteArray &bytes) const;
    // The content of every stream in the file (at any depth, linked or not)
    // but the named one, by directory entry.
    QHash<int, QByteArray> StreamsExcept(const QString &name) const;

    // The file image with the stream's content replaced by `data`, which must
    // be at least the mini stream cutoff (4096 bytes) long so that it lives in
    // ordinary sectors. The stream keeps its sectors as far as they go; more
    // are taken from free sectors or added at the end of the file, with new
    // FAT and DIFAT sectors when the tables are full.
    QByteArray ReplaceStream(const QString &name, const QByteArray &data) const &
    {
        return Replaced(FImage, name, data);
    }
    // The same, made in the bytes of this file where nothing else shares them (no
    // copy of a large file); the object is of no use afterwards.
    QByteArray ReplaceStream(const QString &name, const QByteArray &data) &&
    {
        return Replaced(std::exchange(FImage, QByteArray()), name, data);
    }

    static constexpr quint32 MiniStreamCutoff = 4096;

private:
    struct TEntry
    {
        QString Name;
        quint8 Type = 0;
        quint32 Left = 0, Right = 0, Child = 0;
        quint32 Start = 0;
        quint64 Size = 0;
    };

    QByteArray Replaced(QByteArray image, const QString &name, const QByteArray &data) const;
    qint64 SectorOffset(quint32 sector) const;
    QList<quint32> Chain(quint32 start, const QList<quint32> &table, quint32 limit,
                         const char *what) const;
    QByteArray ReadChain(const QList<quint32> &chain) const;
    QByteArray ReadEntry(const TEntry &entry) const;
    void CheckChainsApart() const;
    int FindStream(const QString &name) const;
    void ReadEntries();
    void WalkTree();

    QByteArray FImage;  // whole sectors: a cut last sector is filled with zeros
    quint32 FSectorShift = 9;
    quint32 FSectorSize = 512;
    quint32 FSectorCount = 0;
    QList<quint32> FFat;
    QList<quint32> FFatSectors;    // where the FAT lies, in order (the DIFAT)
    QList<quint32> FDifatSectors;  // sectors that continue the DIFAT
    QList<quint32> FDirectoryChain;
    QList<quint32> FMiniFatChain;
    QList<quint32> FMiniFat;
    QList<quint32> FMiniStreamChain;
    QByteArray FMiniStream;
    QList<TEntry> FEntries;
    QList<quint32> FTopLevel;  // entries directly under the root
    QList<quint32> FUnlinked;  // entries in use that no storage links
};
