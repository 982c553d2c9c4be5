#pragma once

#include <QString>

// Checks a lesson file or sound store that came from outside (an archive another user
// made) before it is installed. The file is opened read-only, keyed with the database
// password, with the engine's defensive settings (no schema edits, no trusted schema:
// functions with side effects never run from the file's own schema), and must hold the
// tables the program reads and nothing that would run on our own writes (triggers).

enum class TLessonFileKind { Words, Sounds };

enum class TLessonFileVerdict {
    Good,
    NotDatabase, // not a database encrypted with our key, or damaged
    WrongSchema, // a database, but not a lesson's (tables missing, triggers or views present)
};

struct TLessonFileCheck
{
    TLessonFileVerdict Verdict = TLessonFileVerdict::NotDatabase;
    qint32 WordCount = 0; // words of a good lesson file
    QString Detail;       // what failed, for the log
};

TLessonFileCheck CheckOutsideLessonFile(const QString &path, TLessonFileKind kind);

// A words file found good by CheckOutsideLessonFile has been read page by page. Once it
// is in place, the next whole-file check of that same file (the lesson is selected right
// after it was added) need not read it all again: the caller remembers the file as it is
// now, and that check takes the memory instead, once. The file counts as the same only
// while its device, inode, size and both change times (content and status) are the ones
// it had when remembered. One file is remembered at a time.
void RememberCheckedWhole(const QString &path);
// True when path is the file remembered and has not changed since; the memory is gone
// after this call either way.
bool TakeCheckedWhole(const QString &path);
