#pragma once

// One sheet of a user's workbook into one lesson: the rows become words of the lesson's
// word store (new, unchanged or updated), with the phonetic from the dictionary when
// the sheet has none, the sounds from mp3 files beside the workbook or the UK sound
// from the maker's server, rows flagged "1" deleted again and marked in the workbook,
// and every event in the view's lists and the import log.
//
// The workbook format: one sheet per lesson, the column names in its first row (found
// without regard to letter case), one word per further row:
//   word, meaning    required (a row without either is logged and skipped)
//   phonetic         looked up in the dictionary when empty
//   sample, note     the word's note (sample first)
//   #                a wish for the word's id
//   pos, synonyms, antonyms, unit; level, is_be, is_name (integers)
//   repeat           kept only when an existing word is updated (1 when empty)
//   delete           "1": delete the word; "2": already deleted, skipped
// Sounds: <title>.mp3 or <id>.mp3 in the folders "us" and "uk" beside the workbook
// (US files may also lie beside the workbook itself).

#include "content/LessonImportView.h"
#include "content/ServerExchange.h"
#include "storage/LessonInfo.h"
#include "storage/PhoneticDictionary.h"
#include "storage/WordRecord.h"

#include <QSet>
#include <QString>
#include <QStringList>

#include <optional>

class TMainDatabase;
class TUrlDownloader;
class TLessonStore;
class TWorkbook;
struct TWorkbookCellChange;
struct TWorkbookTable;

// The text of the error box for a sheet that lacks a required column.
QString FormatMissingColumnMessage(const QString &column, const QString &tableName);

// Saves the log lines as program folder + "log.txt": UTF-8 with the byte-order mark,
// CR LF after every line. False when the file could not be written.
bool SaveImportLog(const QStringList &lines);
QString ImportLogPath();

class TWorkbookImport
{
public:
    // The run's state (set by the workbook run before each sheet).
    QString ImportPath;              // the workbook
    TLessonInfo ImportLesson;        // the lesson the sheet goes into
    TLessonStore *ImportDatabase = nullptr;        // its word store, open
    TLessonStore *ImportUsSoundDatabase = nullptr; // its sound stores, open
    TLessonStore *ImportUkSoundDatabase = nullptr;
    QString UsSoundFolder;           // the workbook's mp3 folders, empty when none
    QString UkSoundFolder;
    qint32 NewWordCount = 0;         // over the whole run
    qint32 ExistingWordCount = 0;

    // Rows written per transaction. Every row before an error is kept (the batch is
    // committed), and a crash loses at most this many rows, never half of one.
    int RowsPerBatch = 256;
    // Bounds of the server requests (the word count report) and of a sound download.
    TServerLimits ServerLimits;
    TDownloadLimits SoundLimits;     // the word sounds' limits unless changed

    // downloader: the process-wide one (UrlDownloaderSeam) unless a test gives its own.
    TWorkbookImport(TLessonImportView &view, TMainDatabase &mainDatabase);
    TWorkbookImport(TLessonImportView &view, TMainDatabase &mainDatabase, TUrlDownloader &downloader);

    // A run starts: the counters at 0, the log and the view's lists emptied.
    void StartRun();
    // The lines of the run's log, in order (what "log.txt" gets).
    const QStringList &ImportLog() const { return FLog; }

    // Adds a line to the run's log (and to the view's log list).
    void Log(const QString &line);

    // Imports the table of the workbook (sheet number of count, from 1) into ImportLesson.
    // The rows of deleted words are marked in the workbook in one rewrite after the
    // sheet's last row (a crash before it only means they are deleted again next time);
    // when that fails for a row, the others are still marked.
    void ImportSheet(TWorkbook &workbook, const QString &tableName, int sheetNumber, int sheetCount);

    // The integer part of row / rowCount x 100, then "%" (29 of 100 gives "29%").
    static QString PercentText(int row, int rowCount);

    // "Sheet1$" gives "Sheet1"; "'My Lesson$'" (a name with a blank) gives "My Lesson".
    static QString SheetLessonName(const QString &tableName);

    // The folder of the workbook's mp3 files for the accent: base + accent + "/" when it
    // holds an mp3 file, else for "us" base itself when it holds one; empty otherwise.
    // base ends with '/'.
    static QString FindSoundFolder(const QString &base, const QString &accent);
    // The folder of ImportPath, ending with '/'.
    QString WorkbookFolder() const;
    // The word's mp3 file for the accent in the sound folders, empty when none.
    QString FindLocalSound(const QString &accent, qint32 id, const QString &title) const;
    // Downloads the word's sound in the accent and adds it to that accent's store.
    // The download runs on a worker thread while this thread goes on handling its
    // events; a quit of the program or RequestStop ends it at once (nothing
    // stored) and stops the run.
    bool FetchImportSound(const QString &title, qint32 id, const QString &accent);

    // Ends the run soon (the window was closed, the program quits): no further row,
    // sheet or download starts, and what was imported so far stays.
    void RequestStop() { FStopRequested = true; }
    bool StopRequested() const { return FStopRequested; }

    // The dictionary of phonetics (opened at the start of every run, when present).
    void OpenDictionaryDatabase(const QString &path = TPhoneticDictionary::DefaultPath());
    void CloseDictionaryDatabase() { FDictionary.Close(); }
    bool DictionaryOpen() const { return FDictionary.IsOpen(); }
    QString LookupPhonetic(const QString &title) { return FDictionary.LookupPhonetic(title); }

    // task=update_lesson_num for the lesson; the reply is not looked at.
    void ReportLessonWordCount(const QString &lessonId, qint32 wordCount);

private:
    class TSheetRun;

    void ImportRow(TSheetRun &sheet, int index);
    void ImportSounds(qint32 id, const QString &title, const QString &importAccent);
    struct TMarkFailure;
    // Marks the rows of the sheet's deleted words ("DELETED - " + word, delete "2");
    // rows that cannot be marked are named in the log and one box with the reason.
    void FlagRowsDeleted(TSheetRun &sheet);
    void MarkRows(TWorkbook &workbook, const QString &tableName, const QList<QList<TWorkbookCellChange>> &updates,
                  std::optional<TMarkFailure> &failure);
    void FinishSheet(bool updated);
    TLessonStore *SoundStore(const QString &accent) const;
    // The name of a word's played sound in the temporary folder (id "*": any word's).
    QString PlayedSoundName(const QString &accent, const QString &id) const;

    TLessonImportView &FView;
    TMainDatabase &FMainDatabase;
    TUrlDownloader &FDownloader;
    TPhoneticDictionary FDictionary;
    QStringList FLog;
    bool FStopRequested = false;
};
