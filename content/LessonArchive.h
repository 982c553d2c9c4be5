#pragma once

#include <QByteArray>
#include <QSet>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

// Lesson archives: zip files whose entries are stored without compression and
// without folders: "vorla_us.snd", "vorla_uk.snd", "vorla.dat", "lesson.ini" and
// the read-me "HUONG-DAN.txt".

namespace LessonArchive {
inline constexpr char WordsEntry[] = "vorla.dat";
inline constexpr char UsSoundsEntry[] = "vorla_us.snd";
inline constexpr char UkSoundsEntry[] = "vorla_uk.snd";
inline constexpr char NameEntry[] = "lesson.ini";
inline constexpr char ReadMeEntry[] = "HUONG-DAN.txt";
// How much of a "lesson.ini" is taken from an archive: the name is on its first lines.
inline constexpr qint64 MaxNameFileSize = 64 * 1024;
} // namespace LessonArchive

// An entry's name in the archive: the file's own name with every occurrence of the
// lesson id's decimal text replaced by "vorla" (-3_us.snd becomes "vorla_us.snd").
QString LessonArchiveEntryName(const QString &fileName, qint32 lessonId);

// The archive's file name in a backup folder: the lesson name trimmed, its Vietnamese
// accents folded, cleaned so that it names one file in that folder (no '/', '\\',
// "..", control characters, no leading dot; at most 200 bytes; "Unknown Offline Lesson" when nothing
// is left), then ".zip". A name already in taken (letter case ignored) gets " (2)",
// " (3)"... before ".zip". The result is added to taken.
QString BackupArchiveName(const QString &lessonName, QSet<QString> &taken);

// Writes one archive, entries stored in the order added. Never replaces a file: the
// archive is made under a temporary name and appears only when Save succeeds; a
// writer released unsaved leaves nothing.
class TLessonArchiveWriter
{
public:
    explicit TLessonArchiveWriter(const QString &path);
    ~TLessonArchiveWriter();
    TLessonArchiveWriter(const TLessonArchiveWriter &) = delete;
    TLessonArchiveWriter &operator=(const TLessonArchiveWriter &) = delete;

    bool IsOpen() const;
    // Adds the file under the entry name; its bytes are read when the archive is saved.
    bool AddFile(const QString &entryName, const QString &path);
    // Adds the bytes under the entry name.
    bool AddBytes(const QString &entryName, const QByteArray &bytes);
    bool Save();
    // What failed last, for the log.
    QString Error() const { return FError; }

private:
    bool AddStored(const QString &entryName, struct zip_source *source);

    struct TZip;
    std::unique_ptr<TZip> FZip;
    QString FError;
};

// What went wrong with an archive from outside.
enum class TArchiveProblem {
    None,
    Unreadable, // not a zip archive, or truncated, or damaged
    NotAFile,   // a used entry is a link, a folder or another kind of file
    Duplicate,  // a used entry appears more than once
    TooLarge,   // a used entry claims a size beyond what the archive could hold
    Encrypted,  // a used entry is encrypted
    Damaged,    // a used entry's data does not read back (checksum, size, method)
    WriteFailed,   // the extraction folder refused a file
    EntryTooLarge, // a used entry is larger than any lesson's file of its kind
    NoRoom,        // the used entries would not leave the disk room enough
    BadNames       // the archive holds names that are not valid UTF-8 (read as damaged)
};

// What an archive from outside may put on the disk, checked against the sizes its
// directory declares before anything is extracted.
struct TArchiveLimits
{
    qint64 MaxWordsBytes = qint64(512) << 20;  // "vorla.dat"
    qint64 MaxSoundBytes = qint64(1) << 30;    // each sound store
    qint64 SpareBytes = qint64(256) << 20;     // left free on the extraction folder's disk
    // The free bytes of the disk that holds the folder (-1: unknown); the system's
    // figure when not set.
    std::function<qint64(const QString &folder)> FreeSpace;
};

struct TArchiveExtraction
{
    TArchiveProblem Problem = TArchiveProblem::None;
    QString Entry;           // the entry at fault
    QString Detail;          // for the log
    QStringList Extracted;   // the used entries written into the folder
    qint64 Bytes = 0;        // EntryTooLarge, NoRoom: the bytes the archive asked for
};

// Extracts the entries a lesson uses ("vorla.dat", the two sound stores, "lesson.ini"),
// matched by exact name at the archive's root, into folder (which must exist); every
// other entry is ignored. Every used entry is checked before any is written, the sizes
// the archive's directory declares against the limits; each is written as a new file
// (never over one), never past its declared size, and read to its end so that its
// checksum is verified ("lesson.ini": only its first MaxNameFileSize bytes are taken).
// On a problem the files written by this call are removed again.
TArchiveExtraction ExtractLessonEntries(const QString &archivePath, const QString &folder,
                                        const TArchiveLimits &limits = {});

// The Vietnamese reason shown for a problem.
QString ArchiveProblemText(const TArchiveExtraction &extraction);
