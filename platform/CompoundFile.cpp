#include "platform/CompoundFile.h"

#include "platform/LittleEndian.h"
#include "platform/WorkbookError.h"

#include <QSet>

#include <cstring>

namespace {

constexpr quint32 MaxRegularSector = 0xFFFFFFFA;
constexpr quint32 DifatSector = 0xFFFFFFFC;
constexpr quint32 FatSector = 0xFFFFFFFD;
constexpr quint32 EndOfChain = 0xFFFFFFFE;
constexpr quint32 FreeSector = 0xFFFFFFFF;
constexpr quint32 NoEntry = 0xFFFFFFFF;
constexpr int HeaderDifatEntries = 109;
constexpr int EntrySize = 128;
constexpr quint32 MiniSectorSize = 64;

const char Signature[] = "\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1";

quint32 SectorsFor(quint64 bytes, quint32 sectorSize)
{
    return quint32((bytes + sectorSize - 1) / sectorSize);
}

} // namespace

bool TCompoundFile::HasSignature(const QByteArray &bytes)
{
    return bytes.startsWith(QByteArray::fromRawData(Signature, 8));
}

TCompoundFile::TCompoundFile(const QByteArray &image)
    : FImage(image)
{
    if (!HasSignature(FImage) || FImage.size() < 512)
        ThrowDamagedWorkbook(QStringLiteral("no compound file header"));
    const quint16 major = GetU16(FImage, 0x1A);
    FSectorShift = GetU16(FImage, 0x1E);
    if (GetU16(FImage, 0x1C) != 0xFFFE || !((major == 3 && FSectorShift == 9)
                                            || (major == 4 && FSectorShift == 12)))
        ThrowDamagedWorkbook(QStringLiteral("unknown compound file version"));
    if (GetU16(FImage, 0x20) != 6 || GetU32(FImage, 0x38) != MiniStreamCutoff)
        ThrowDamagedWorkbook(QStringLiteral("unknown mini stream layout"));
    FSectorSize = 1u << FSectorShift;
    if (FImage.size() < qsizetype(FSectorSize))
        ThrowDamagedWorkbook(QStringLiteral("compound file header cut off"));
    const quint64 sectors = SectorsFor(quint64(FImage.size()) - FSectorSize, FSectorSize);
    if (sectors >= MaxRegularSector)
        ThrowDamagedWorkbook(QStringLiteral("file too large"));
    FSectorCount = quint32(sectors);
    // (Only a cut file is copied: resizing shared bytes detaches them.)
    if (const qsizetype whole = qsizetype(FSectorSize) * (FSectorCount + 1); FImage.size() != whole)
        FImage.resize(whole, '\0');

    // The DIFAT: 109 entries in the header, then a chain of DIFAT sectors.
    const quint32 fatCount = GetU32(FImage, 0x2C);
    const quint32 difatCount = GetU32(FImage, 0x48);
    if (fatCount > FSectorCount || difatCount > FSectorCount)
        ThrowDamagedWorkbook(QStringLiteral("sector table larger than the file"));
    for (int i = 0; i < HeaderDifatEntries && quint32(FFatSectors.size()) < fatCount; ++i)
        FFatSectors.append(GetU32(FImage, 0x4C + 4 * i));
    const quint32 perSector = FSectorSize / 4;
    quint32 difat = GetU32(FImage, 0x44);
    while (quint32(FFatSectors.size()) < fatCount) {
        if (difat >= FSectorCount || quint32(FDifatSectors.size()) >= difatCount
            || FDifatSectors.contains(difat))
            ThrowDamagedWorkbook(QStringLiteral("broken DIFAT chain"));
        FDifatSectors.append(difat);
        const qint64 at = SectorOffset(difat);
        for (quint32 i = 0; i + 1 < perSector && quint32(FFatSectors.size()) < fatCount; ++i)
            FFatSectors.append(GetU32(FImage, at + 4 * i));
        difat = GetU32(FImage, at + 4 * (perSector - 1));
    }
    for (quint32 sector : std::as_const(FFatSectors)) {
        if (sector >= FSectorCount)
            ThrowDamagedWorkbook(QStringLiteral("FAT sector outside the file"));
        const qint64 at = SectorOffset(sector);
        for (quint32 i = 0; i < perSector; ++i)
            FFat.append(GetU32(FImage, at + 4 * i));
    }

    FDirectoryChain = Chain(GetU32(FImage, 0x30), FFat, FSectorCount, "directory");
    ReadEntries();
    WalkTree();
    FMiniFatChain = Chain(GetU32(FImage, 0x3C), FFat, FSectorCount, "mini FAT");
    const QByteArray miniFat = ReadChain(FMiniFatChain);
    for (qsizetype at = 0; at + 4 <= miniFat.size(); at += 4)
        FMiniFat.append(GetU32(miniFat, at));

    const TEntry &root = FEntries.first();
    if (root.Size > 0) {
        FMiniStreamChain = Chain(root.Start, FFat, FSectorCount, "mini stream");
        if (quint64(FMiniStreamChain.size()) * FSectorSize < root.Size)
            ThrowDamagedWorkbook(QStringLiteral("mini stream cut off"));
        FMiniStream = ReadChain(FMiniStreamChain).left(qsizetype(root.Size));
    }
    CheckChainsApart();
}

// Every sector belongs to one chain at most: the tables, the directory, the
// mini stream and every stream; every mini sector to one stream at most. A
// writer that follows one chain would otherwise overwrite another.
void TCompoundFile::CheckChainsApart() const
{
    QList<bool> taken(FSectorCount, false);
    const auto claim = [](QList<bool> &owners, const QList<quint32> &chain) {
        for (quint32 sector : chain) {
            if (owners[sector])
                ThrowDamagedWorkbook(QStringLiteral("sector chains overlap"));
            owners[sector] = true;
        }
    };
    for (const QList<quint32> *chain : {&FFatSectors, &FDifatSectors, &FDirectoryChain, &FMiniFatChain,
                                        &FMiniStreamChain})
        claim(taken, *chain);
    const quint32 miniSectors = quint32(FMiniStream.size() / MiniSectorSize);
    QList<bool> miniTaken(miniSectors, false);
    for (qsizetype id = 1; id < FEntries.size(); ++id) {
        const TEntry &entry = FEntries[id];
        if (entry.Type != 2 || entry.Size == 0)
            continue;
        if (entry.Size >= MiniStreamCutoff)
            claim(taken, Chain(entry.Start, FFat, FSectorCount, "stream"));
        else
            claim(miniTaken, Chain(entry.Start, FMiniFat, miniSectors, "mini stream"));
    }
}

qint64 TCompoundFile::SectorOffset(quint32 sector) const
{
    return (qint64(sector) + 1) << FSectorShift;
}

// The sectors of a chain from `start`; `limit` bounds the sector numbers
// (sectors of the file, or mini sectors of the mini stream). A chain that
// leaves the table or runs in a circle is damage.
QList<quint32> TCompoundFile::Chain(quint32 start, const QList<quint32> &table,
                                    quint32 limit, const char *what) const
{
    QList<quint32> chain;
    for (quint32 sector = start; sector != EndOfChain; sector = table[sector]) {
        if (sector >= limit || sector >= quint32(table.size())
            || chain.size() >= table.size())
            ThrowDamagedWorkbook(QStringLiteral("broken %1 chain").arg(QLatin1String(what)));
        chain.append(sector);
    }
    return chain;
}

QByteArray TCompoundFile::ReadChain(const QList<quint32> &chain) const
{
    QByteArray bytes;
    bytes.reserve(qsizetype(chain.size()) * FSectorSize);
    for (quint32 sector : chain)
        bytes.append(FImage.constData() + SectorOffset(sector), FSectorSize);
    return bytes;
}

void TCompoundFile::ReadEntries()
{
    const QByteArray directory = ReadChain(FDirectoryChain);
    const bool wideSizes = FSectorShift == 12;  // version 3 keeps only 32 bits
    for (qsizetype at = 0; at + EntrySize <= directory.size(); at += EntrySize) {
        TEntry entry;
        entry.Type = GetU8(directory, at + 0x42);
        const quint16 nameBytes = GetU16(directory, at + 0x40);
        // A free entry may hold anything; one in use has a name of at most
        // 31 characters and its terminating zero, in UTF-16.
        if (entry.Type != 0 && (nameBytes > 64 || nameBytes % 2 != 0))
            ThrowDamagedWorkbook(QStringLiteral("bad name length in directory entry %1")
                                     .arg(at / EntrySize));
        if (entry.Type != 0 && nameBytes >= 2)
            entry.Name = QString::fromUtf16(
                reinterpret_cast<const char16_t *>(directory.constData() + at),
                nameBytes / 2 - 1);
        entry.Left = GetU32(directory, at + 0x44);
        entry.Right = GetU32(directory, at + 0x48);
        entry.Child = GetU32(directory, at + 0x4C);
        entry.Start = GetU32(directory, at + 0x74);
        entry.Size = wideSizes ? GetU64(directory, at + 0x78) : GetU32(directory, at + 0x78);
        FEntries.append(entry);
    }
    if (FEntries.isEmpty() || FEntries.first().Type != 5)
        ThrowDamagedWorkbook(QStringLiteral("no root storage"));
}

// The entries under a storage form a tree through their left and right
// siblings, each entry with a child tree of its own; the whole directory is
// walked once, with a guard against loops and shared entries.
void TCompoundFile::WalkTree()
{
    QList<bool> seen(FEntries.size(), false);
    seen[0] = true;
    QList<QPair<quint32, bool>> pending{{FEntries.first().Child, true}};  // id, under the root
    while (!pending.isEmpty()) {
        const auto [id, top] = pending.takeLast();
        if (id == NoEntry)
            continue;
        if (id >= quint32(FEntries.size()) || seen[id])
            ThrowDamagedWorkbook(QStringLiteral("broken directory tree"));
        seen[id] = true;
        const TEntry &entry = FEntries[id];
        if (top)
            FTopLevel.append(id);
        pending.append({entry.Left, top});
        pending.append({entry.Right, top});
        if (entry.Type == 1 || entry.Type == 5)
            pending.append({entry.Child, false});
    }
    for (qsizetype id = 1; id < FEntries.size(); ++id)
        if (!seen[id] && FEntries[id].Type != 0)
            FUnlinked.append(quint32(id));
}

// A stream directly under the root. Two streams of that name, or one under
// the root and another in use but linked nowhere, leave it unclear which one
// is meant: the file is refused.
int TCompoundFile::FindStream(const QString &name) const
{
    const auto named = [&](quint32 id) {
        return FEntries[id].Type == 2 && FEntries[id].Name.compare(name, Qt::CaseInsensitive) == 0;
    };
    int found = -1;
    int count = 0;
    for (quint32 id : FTopLevel) {
        if (named(id)) {
            found = int(id);
            ++count;
        }
    }
    if (found >= 0)
        for (quint32 id : FUnlinked)
            count += named(id) ? 1 : 0;
    if (count > 1)
        ThrowDamagedWorkbook(QStringLiteral("%1 %2 streams").arg(count).arg(name));
    return found;
}

bool TCompoundFile::HasStream(const QString &name) const
{
    return FindStream(name) >= 0;
}

QByteArray TCompoundFile::ReadStream(const QString &name) const
{
    const int id = FindStream(name);
    if (id < 0)
        ThrowDamagedWorkbook(QStringLiteral("no %1 stream").arg(name));
    return ReadEntry(FEntries[id]);
}

QByteArray TCompoundFile::StreamView(const QString &name) const
{
    const int id = FindStream(name);
    if (id < 0)
        ThrowDamagedWorkbook(QStringLiteral("no %1 stream").arg(name));
    const TEntry &entry = FEntries[id];
    if (entry.Size < MiniStreamCutoff)
        return QByteArray();
    const QList<quint32> chain = Chain(entry.Start, FFat, FSectorCount, "stream");
    if (quint64(chain.size()) * FSectorSize < entry.Size)
        ThrowDamagedWorkbook(QStringLiteral("stream cut off"));
    for (qsizetype k = 1; k < chain.size(); ++k)
        if (chain[k] != chain[0] + k)
            return QByteArray();
    return QByteArray::fromRawData(FImage.constData() + SectorOffset(chain[0]), qsizetype(entry.Size));
}

bool TCompoundFile::StreamEquals(const QString &name, const QByteArray &bytes) const
{
    const int id = FindStream(name);
    if (id < 0)
        return false;
    const TEntry &entry = FEntries[id];
    if (entry.Size != quint64(bytes.size()))
        return false;
    if (entry.Size < MiniStreamCutoff)
        return ReadEntry(entry) == bytes;
    // Sector by sector, without a copy of the stream.
    const QList<quint32> chain = Chain(entry.Start, FFat, FSectorCount, "stream");
    qsizetype at = 0;
    for (quint32 sector : chain) {
        if (at >= bytes.size())
            break;
        const qsizetype count = qMin<qsizetype>(FSectorSize, bytes.size() - at);
        if (std::memcmp(FImage.constData() + SectorOffset(sector), bytes.constData() + at, size_t(count)) != 0)
            return false;
        at += count;
    }
    return at == bytes.size();
}

QHash<int, QByteArray> TCompoundFile::StreamsExcept(const QString &name) const
{
    const int skipped = FindStream(name);
    QHash<int, QByteArray> streams;
    for (qsizetype id = 1; id < FEntries.size(); ++id)
        if (FEntries[id].Type == 2 && id != skipped)
            streams.insert(int(id), ReadEntry(FEntries[id]));
    return streams;
}

QByteArray TCompoundFile::ReadEntry(const TEntry &entry) const
{
    if (entry.Size == 0)
        return {};
    if (entry.Size >= MiniStreamCutoff) {
        const QList<quint32> chain = Chain(entry.Start, FFat, FSectorCount, "stream");
        if (quint64(chain.size()) * FSectorSize < entry.Size)
            ThrowDamagedWorkbook(QStringLiteral("stream cut off"));
        QByteArray bytes = ReadChain(chain);
        bytes.truncate(qsizetype(entry.Size));
        return bytes;
    }
    const quint32 miniSectors = quint32(FMiniStream.size() / MiniSectorSize);
    const QList<quint32> chain = Chain(entry.Start, FMiniFat, miniSectors, "mini stream");
    if (quint64(chain.size()) * MiniSectorSize < entry.Size)
        ThrowDamagedWorkbook(QStringLiteral("stream cut off"));
    QByteArray bytes;
    for (quint32 sector : chain)
        bytes.append(FMiniStream.constData() + qsizetype(sector) * MiniSectorSize, MiniSectorSize);
    return bytes.left(qsizetype(entry.Size));
}

QByteArray TCompoundFile::Replaced(QByteArray image, const QString &name, const QByteArray &data) const
{
    const int id = FindStream(name);
    if (id < 0)
        ThrowDamagedWorkbook(QStringLiteral("no %1 stream").arg(name));
    if (quint32(data.size()) < MiniStreamCutoff)
        throw EWorkbook(QStringLiteral("A stream shorter than the mini stream cutoff cannot be written."));
    const TEntry &entry = FEntries[id];
    QList<quint32> fat = FFat;
    QList<quint32> miniFat = FMiniFat;
    quint32 sectorCount = FSectorCount;

    // The stream keeps its old sectors as far as they go; a stream that lived
    // in the mini stream gives its mini sectors back.
    QList<quint32> chain;
    if (entry.Size >= MiniStreamCutoff) {
        chain = Chain(entry.Start, FFat, FSectorCount, "stream");
    } else {
        const quint32 miniSectors = quint32(FMiniStream.size() / MiniSectorSize);
        for (quint32 sector : Chain(entry.Start, FMiniFat, miniSectors, "mini stream"))
            miniFat[sector] = FreeSector;
    }
    const quint32 needed = SectorsFor(quint64(data.size()), FSectorSize);
    while (quint32(chain.size()) > needed)
        fat[chain.takeLast()] = FreeSector;
    // Free sectors are taken first, never one of the file's own tables even
    // where a careless writer left it marked free.
    QSet<quint32> tables;
    for (const QList<quint32> *list : {&FFatSectors, &FDifatSectors, &FDirectoryChain,
                                       &FMiniFatChain, &FMiniStreamChain})
        tables.unite(QSet<quint32>(list->cbegin(), list->cend()));
    const quint32 known = qMin(sectorCount, quint32(fat.size()));
    for (quint32 sector = 0; quint32(chain.size()) < needed && sector < known; ++sector)
        if (fat[sector] == FreeSector && !tables.contains(sector))
            chain.append(sector);
    const auto grow = [&](quint32 mark) {
        const quint32 sector = sectorCount++;
        while (quint32(fat.size()) <= sector)
            fat.append(FreeSector);
        fat[sector] = mark;
        return sector;
    };
    while (quint32(chain.size()) < needed)
        chain.append(grow(EndOfChain));
    for (qsizetype i = 0; i < chain.size(); ++i)
        fat[chain[i]] = i + 1 < chain.size() ? chain[i + 1] : EndOfChain;

    // New sectors may need new FAT sectors, which may need DIFAT sectors.
    const quint32 perSector = FSectorSize / 4;
    QList<quint32> fatSectors = FFatSectors;
    QList<quint32> difatSectors = FDifatSectors;
    for (;;) {
        if (quint64(fatSectors.size()) * perSector < sectorCount) {
            fatSectors.append(grow(FatSector));
            continue;
        }
        const quint64 difatRoom = HeaderDifatEntries + quint64(difatSectors.size()) * (perSector - 1);
        if (quint64(fatSectors.size()) > difatRoom) {
            difatSectors.append(grow(DifatSector));
            continue;
        }
        break;
    }
    fat.resize(qsizetype(fatSectors.size()) * perSector, FreeSector);

    image.resize(qsizetype(FSectorSize) * (sectorCount + 1), '\0');
    for (qsizetype i = 0; i < chain.size(); ++i) {
        const qsizetype from = i * FSectorSize;
        const qsizetype count = qMin<qsizetype>(FSectorSize, data.size() - from);
        char *target = image.data() + SectorOffset(chain[i]);
        std::memcpy(target, data.constData() + from, size_t(count));
        std::memset(target + count, 0, size_t(FSectorSize - count));
    }
    for (qsizetype k = 0; k < fatSectors.size(); ++k)
        for (quint32 i = 0; i < perSector; ++i)
            PutU32(image, SectorOffset(fatSectors[k]) + 4 * i, fat[k * perSector + i]);
    for (int i = 0; i < HeaderDifatEntries; ++i)
        PutU32(image, 0x4C + 4 * i, i < fatSectors.size() ? fatSectors[i] : FreeSector);
    for (qsizetype d = 0; d < difatSectors.size(); ++d) {
        const qint64 at = SectorOffset(difatSectors[d]);
        for (quint32 i = 0; i + 1 < perSector; ++i) {
            const qsizetype k = HeaderDifatEntries + d * (perSector - 1) + i;
            PutU32(image, at + 4 * i, k < fatSectors.size() ? fatSectors[k] : FreeSector);
        }
        PutU32(image, at + 4 * (perSector - 1),
               d + 1 < difatSectors.size() ? difatSectors[d + 1] : EndOfChain);
    }
    PutU32(image, 0x2C, quint32(fatSectors.size()));
    PutU32(image, 0x44, difatSectors.isEmpty() ? EndOfChain : difatSectors.first());
    PutU32(image, 0x48, quint32(difatSectors.size()));

    if (entry.Size < MiniStreamCutoff)
        for (qsizetype k = 0; k < FMiniFatChain.size(); ++k)
            for (quint32 i = 0; i < perSector && k * perSector + i < quint32(miniFat.size()); ++i)
                PutU32(image, SectorOffset(FMiniFatChain[k]) + 4 * i, miniFat[k * perSector + i]);

    const qint64 entryAt = qint64(id) * EntrySize;
    const qint64 at = SectorOffset(FDirectoryChain[entryAt / FSectorSize]) + entryAt % FSectorSize;
    PutU32(image, at + 0x74, chain.first());
    PutU64(image, at + 0x78, quint64(data.size()));
    return image;
}
