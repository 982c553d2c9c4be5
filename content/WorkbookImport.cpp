#include "content/WorkbookImport.h"

#include "base/DateHelpers.h"
#include "base/IntegerText.h"
#include "base/Log.h"
#include "base/MessageBoxes.h"
#include "base/TextHelpers.h"
#include "content/WordDeletion.h"
#include "content/WordSound.h"
#include "platform/TransferThreads.h"
#include "platform/UrlDownload.h"
#include "platform/Workbook.h"
#include "storage/Files.h"
#include "storage/Folders.h"
#include "storage/LessonStore.h"
#include "storage/MainDatabase.h"
#include "storage/ServerRequests.h"
#include "storage/Settings.h"
#include "storage/WriteBatch.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <list>
#include <optional>
#include <tuple>

namespace {

const QString kUs = QStringLiteral("us");
const QString kUk = QStringLiteral("uk");

// A sheet that lacks a column the import cannot do without.
class EMissingColumn : public std::runtime_error
{
public:
    explicit EMissingColumn(const QString &column)
        : std::runtime_error("missing column " + column.toStdString()), Column(column) {}
    QString Column;
};

QString AccentOf(const QString &accent)
{
    const QString voice = AccentFileId(accent);
    return voice.isEmpty() ? kUs : voice;
}

bool HasMp3File(const QString &folder)
{
    return !QDir(folder).entryList({QStringLiteral("*.mp3")}, QDir::Files | QDir::Hidden).isEmpty();
}

// The error text of anything the guarded block of a sheet may raise.
QString ErrorText(const std::exception &error)
{
    if (const auto *workbook = dynamic_cast<const EWorkbook *>(&error))
        return workbook->Message();
    return QString::fromUtf8(error.what());
}

} // namespace

QString FormatMissingColumnMessage(const QString &column, const QString &tableName)
{
    QString sheet = tableName;
    sheet.remove(u'$');
    return QStringLiteral("Lỗi xảy ra khi xử lý Sheet \"") + sheet + QStringLiteral("\":") + QStringLiteral("\n\r")
           + QStringLiteral("Dữ liệu không đúng khuôn mẫu yêu cầu. Sheet \"") + sheet
           + QStringLiteral("\" trong File Excel của bạn thiếu cột \"") + column + QStringLiteral("\".")
           + QStringLiteral("\n\r") + QStringLiteral("---------------------") + QStringLiteral("\n\r")
           + QStringLiteral("Bạn có thể tạo bài học từ dữ liệu Excel của bạn.\n\rFile này có thể phân thành "
                            "nhiều Sheet.\n\rMỗi Sheet sẽ là một Bài Học chứa 4 cột chứa dữ liệu tương ứng:\n\r"
                            "\"word, meaning, phonetic, sample\".\n\r\n\rBạn hãy tham khảo file mẫu Vorla.xls để "
                            "biết định dạng đúng.");
}

QString ImportLogPath()
{
    return GetExeFolder() + QStringLiteral("log.txt");
}

bool SaveImportLog(const QStringList &lines)
{
    QByteArray bytes("\xEF\xBB\xBF");
    for (const QString &line : lines)
        bytes += line.toUtf8() + "\r\n";
    return WriteFileAtomically(ImportLogPath(), bytes);
}

// --- One sheet ---------------------------------------------------------------------------

// What lives while one sheet is imported.
class TWorkbookImport::TSheetRun
{
public:
    TSheetRun(TWorkbook &workbook, const QString &tableName, int sheetNumber, int sheetCount)
        : Workbook(workbook), TableName(tableName), SheetNumber(sheetNumber), SheetCount(sheetCount),
          LessonName(SheetLessonName(tableName))
    {
    }

    // The cell of the current row; empty when the sheet lacks the column.
    QString Text(const char *column) const
    {
        const int at = Columns.value(QLatin1String(column), -1);
        return at < 0 ? QString() : Row->value(at);
    }
    // The same for a column the import needs: a sheet without it is an error.
    QString Required(const char *column) const
    {
        if (!Columns.contains(QLatin1String(column)))
            throw EMissingColumn(QString::fromLatin1(column));
        return Text(column);
    }
    qint32 Int(const char *column) const { return TryTextToInt(Text(column)).value_or(0); }

    TWorkbook &Workbook;
    const QString TableName;
    const int SheetNumber;
    const int SheetCount;
    const QString LessonName;
    // The accent the import works in, read when the sheet starts.
    const QString Accent = AccentOf(GetAccent());
    const QString TempFolder = GetTempFolder();
    // The lesson's played sounds in the temporary folder when the sheet starts, by
    // name: one listing, not a look for a file at every row.
    QSet<QString> PlayedSounds;
    TWorkbookTable Table;
    // The columns the import reads, in lower case, with their first position.
    QHash<QString, int> Columns;
    const QStringList *Row = nullptr;
    // Row keys seen in this sheet, case-folded.
    QSet<QString> SeenKeys;
    bool Updated = false;
    // Words deleted, whose rows are marked in the workbook when the rows are done.
    QStringList DeletedWords;
    // The rows' look-ups and writes compiled once for the sheet, not once a row.
    std::list<TKeptStatements> KeptStatements;
    TWriteBatch Batch;
    int RowsInBatch = 0;
};

TWorkbookImport::TWorkbookImport(TLessonImportView &view, TMainDatabase &mainDatabase)
    : TWorkbookImport(view, mainDatabase, UrlDownloaderSeam().Get())
{
}

TWorkbookImport::TWorkbookImport(TLessonImportView &view, TMainDatabase &mainDatabase, TUrlDownloader &downloader)
    : SoundLimits(TWordSoundPlayer::WordSoundDownloadLimits()), FView(view), FMainDatabase(mainDatabase),
      FDownloader(downloader)
{
}

void TWorkbookImport::StartRun()
{
    NewWordCount = 0;
    ExistingWordCount = 0;
    FLog.clear();
    FView.ClearLists();
}

void TWorkbookImport::Log(const QString &line)
{
    FLog.append(line);
    FView.AddLog(line);
}

QString TWorkbookImport::PercentText(int row, int rowCount)
{
    // In integers: 29 / 100 x 100 in floating point is 28.999...
    return QString::number(rowCount > 0 ? qint64(row) * 100 / rowCount : 0) + u'%';
}

QString TWorkbookImport::SheetLessonName(const QString &tableName)
{
    if (tableName.contains(u' '))
        return tableName.mid(1, tableName.size() - 3);
    return tableName.left(tableName.size() - 1);
}

void TWorkbookImport::ImportSheet(TWorkbook &workbook, const QString &tableName, int sheetNumber, int sheetCount)
{
    TSheetRun sheet(workbook, tableName, sheetNumber, sheetCount);
    try {
        // The batch commits when it goes: the rows before an error stay.
        sheet.Table = workbook.ReadTable(tableName);
        const QStringList played = QDir(sheet.TempFolder).entryList(
            {PlayedSoundName(sheet.Accent, QStringLiteral("*"))}, QDir::Files | QDir::System | QDir::Hidden);
        sheet.PlayedSounds = QSet<QString>(played.cbegin(), played.cend());
        for (int i = int(sheet.Table.Columns.size()) - 1; i >= 0; --i)
            sheet.Columns.insert(sheet.Table.Columns.at(i).toLower(), i);
        FView.SetProgressMaximum(int(sheet.Table.Rows.size()));
        for (TLessonStore *db : {ImportDatabase, ImportUsSoundDatabase, ImportUkSoundDatabase})
            if (db && db->Connected()) {
                sheet.Batch.Add(*db);
                sheet.KeptStatements.emplace_back(*db);
            }
        sheet.Batch.Begin();
        for (int index = 0; index < sheet.Table.Rows.size() && !StopRequested(); ++index) {
            ImportRow(sheet, index);
            if (++sheet.RowsInBatch >= RowsPerBatch) {
                sheet.Batch.Commit();
                sheet.Batch.Begin();
                sheet.RowsInBatch = 0;
            }
        }
        sheet.Batch.Commit();
        FlagRowsDeleted(sheet);
    } catch (const EMissingColumn &missing) {
        ShowErrorBox(FormatMissingColumnMessage(missing.Column, tableName));
    } catch (const std::exception &error) {
        qCWarning(lcVorla).noquote() << "sheet" << tableName << "not imported whole:" << ErrorText(error);
        ShowErrorBox(QStringLiteral("Không thể tạo bài học!\r\nLý do: Định dạng File Excel của bạn không hợp lệ."
                                    "\n\rBạn vui lòng xem lại File mẫu."));
    }
    try {
        sheet.Batch.Commit();
    } catch (...) {
        LogCaughtException("import rows not committed");
    }
    FinishSheet(sheet.Updated);
}

void TWorkbookImport::FinishSheet(bool updated)
{
    const QString lessonId = QString::number(ImportLesson.id);
    try {
        if (updated)
            FMainDatabase.SetLessonLastFixedDate(lessonId, TodayStr());
        const qint32 count = TryTextToInt(ImportDatabase->CountWords()).value_or(0);
        if (count <= 0)
            return;
        // The panel's total is the current lesson's: another lesson's count never stands in.
        if (GetLesson() == lessonId)
            SetTotalWords(QString::number(count));
        FMainDatabase.SetLessonWordCount(lessonId, count);
        if (ImportLesson.remote == 1 && ImportLesson.built_in != 1)
            ReportLessonWordCount(lessonId, count);
    } catch (...) {
        LogCaughtException("lesson word count not stored");
    }
}

void TWorkbookImport::ImportRow(TSheetRun &sheet, int index)
{
    const int row = index + 1;
    const int rowCount = int(sheet.Table.Rows.size());
    sheet.Row = &sheet.Table.Rows.at(index);
    const QString &lessonName = sheet.LessonName;

    FView.SetProgressPosition(row);
    FView.SetProgressText(QStringLiteral("Đang xử lý dòng %1/%2. Sheet (%3/%4): ")
                              .arg(row)
                              .arg(rowCount)
                              .arg(sheet.SheetNumber)
                              .arg(sheet.SheetCount)
                          + lessonName);
    FView.SetPercentText(PercentText(row, rowCount));
    FView.SetStatus(QStringLiteral("Tổng số từ: ") + QString::number(NewWordCount));
    FView.ProcessEvents();

    QString word = TrimText(sheet.Required("word"));
    word.replace(QChar(0x00A0), u' ');
    word = TrimText(word);
    if (word.isEmpty()) {
        Log(QStringLiteral("Bỏ qua dòng %1 vì title không có.").arg(row));
        return;
    }
    TWordRecord rec;
    // Collapsed whole, so that the word store's look-ups (which collapse the blanks
    // again) find the title as stored.
    rec.title = NormalizeSpaces(word);
    for (QString again = NormalizeSpaces(rec.title); again != rec.title; again = NormalizeSpaces(rec.title))
        rec.title = again;
    const QString &title = rec.title;

    rec.meaning = TrimText(sheet.Required("meaning"));
    if (rec.meaning.isEmpty()) {
        Log(QStringLiteral("Từ \"") + title
            + QStringLiteral("\" bị bỏ qua vì không có meaning. (Nếu bạn thật sự muốn học từ này. Gõ ... ở meaning"));
        return;
    }

    rec.phonetic = sheet.Text("phonetic");
    rec.note = sheet.Text("sample");
    if (rec.note.isEmpty())
        rec.note = sheet.Text("note");
    rec.id = sheet.Int("#");
    rec.pos = sheet.Text("pos");
    rec.synonyms = sheet.Text("synonyms");
    rec.antonyms = sheet.Text("antonyms");
    rec.unit = sheet.Text("unit");
    rec.level = sheet.Int("level");
    rec.is_be = sheet.Int("is_be");
    rec.is_name = sheet.Int("is_name");
    const QString repeat = sheet.Text("repeat");
    rec.loop_ = repeat.isEmpty() ? 1 : TryTextToInt(repeat).value_or(0);

    const QString deletion = sheet.Text("delete");
    if (deletion == u"2")
        return;

    if (rec.phonetic.isEmpty())
        rec.phonetic = LookupPhonetic(title);

    const QString key = QStringLiteral("word: ") + title + QStringLiteral(" - meaning: ") + rec.meaning
                        + QStringLiteral(" - pos: ") + rec.pos;
    const QString foldedKey = key.toCaseFolded();
    if (sheet.SeenKeys.contains(foldedKey))
        Log(QStringLiteral("Từ có thể bị trùng: Dòng: %1 - ").arg(row) + key);
    else
        sheet.SeenKeys.insert(foldedKey);

    TLessonStore &lesson = *ImportDatabase;
    TWordRecord stored;
    lesson.ReadNode(rec.id > 0 ? rec.id : lesson.FindIdByTitlePos(title, rec.pos), stored);

    qint32 id = rec.id;
    if (stored.id == -1) {
        if (id <= 0)
            id = lesson.GetMaxNodeId() + 1;
        const qint32 same = lesson.FindIdByTitlePosLevelUnit(title, rec.pos, rec.level, rec.unit);
        if (same != 0 && same != id) {
            Log(QStringLiteral("Từ có thể bị trùng: ") + key);
            return;
        }
        FView.AddNewWord(lessonName + QStringLiteral(": ") + title);
        ++NewWordCount;
        rec.remote = FView.IsSoundSearchOn() ? -1 : 0;
        rec.loop_ = 2;
        rec.id = id;
        id = qint32(lesson.InsertNode(rec));
    } else {
        const bool unchanged = rec.meaning == stored.meaning && rec.phonetic == stored.phonetic
                               && rec.note == stored.note && rec.pos == stored.pos
                               && rec.synonyms == stored.synonyms && rec.antonyms == stored.antonyms
                               && rec.loop_ == stored.loop_ && rec.is_be == stored.is_be
                               && rec.is_name == stored.is_name && rec.level == stored.level
                               && rec.title == stored.title;
        if (unchanged) {
            id = stored.id;
            FView.AddExistedWord(lessonName + QStringLiteral(": ") + title);
        } else {
            sheet.Updated = true;
            if (id <= 0)
                id = stored.id;
            const qint32 same = lesson.FindIdByTitlePosLevelUnit(title, rec.pos, rec.level, rec.unit);
            if (same != 0 && same != id)
                return;
            rec.id = id;
            lesson.UpdateNode(rec);
            FView.AddExistedWord(lessonName + QStringLiteral(": ") + title + QStringLiteral(" (cập nhật)"));
        }
        ++ExistingWordCount;
    }

    ImportSounds(id, title, sheet.Accent);
    if (const QString playedSound = PlayedSoundName(sheet.Accent, QString::number(id));
        sheet.PlayedSounds.contains(playedSound))
        RemoveFileIfPresent(sheet.TempFolder + playedSound);

    if (deletion == u"1") {
        // The sounds go through the import's own sound store connections, in the
        // rows' transaction like everything this import writes.
        if (DeleteWord(id, lesson, QList<TLessonStore *>{ImportUsSoundDatabase, ImportUkSoundDatabase})) {
            Log(QStringLiteral("Đã xóa từ: ") + lessonName + QStringLiteral(": ") + title);
            if (!sheet.DeletedWords.contains(title))
                sheet.DeletedWords.append(title);
        }
        return;
    }
    FView.SetNewWordsLabel(QStringLiteral("Từ mới: ") + QString::number(NewWordCount));
    FView.SetExistedWordsLabel(QStringLiteral("Từ đã có: ") + QString::number(ExistingWordCount));
    FView.ProcessEvents();
}

namespace {

// The start of a word for a log line (a word may fill a whole cell).
QString ShortWord(const QString &word)
{
    constexpr int Shown = 60;
    return word.size() <= Shown ? word : word.left(Shown) + QChar(0x2026);
}

// Why a workbook was not changed, in the user's words.
QString FaultReason(TWorkbookFault fault, const QString &message)
{
    switch (fault) {
    case TWorkbookFault::DiskFull:
        return QStringLiteral("Ổ đĩa đã đầy.");
    case TWorkbookFault::ReadOnly:
        return QStringLiteral("File Excel (hoặc thư mục chứa nó) chỉ cho phép đọc.");
    case TWorkbookFault::CellTooLong:
        return QStringLiteral("Một ô của Excel chứa tối đa %1 ký tự.").arg(TWorkbook::MaxCellLength);
    case TWorkbookFault::Other:
        break;
    }
    return message;
}

} // namespace

// What kept some rows from being marked: the first failure met.
struct TWorkbookImport::TMarkFailure
{
    TWorkbookFault Fault = TWorkbookFault::Other;
    QString Message;
    QStringList Words; // the words whose rows stay unmarked
};

void TWorkbookImport::FlagRowsDeleted(TSheetRun &sheet)
{
    if (sheet.DeletedWords.isEmpty())
        return;
    const QString prefix = QStringLiteral("DELETED - ");
    QList<QList<TWorkbookCellChange>> updates;
    updates.reserve(sheet.DeletedWords.size());
    for (const QString &word : std::as_const(sheet.DeletedWords)) {
        // A word that leaves no room for the mark keeps its cell whole (never cut):
        // the "delete" cell alone is what the next import reads.
        const bool fits = prefix.size() + word.size() <= TWorkbook::MaxCellLength;
        if (!fits)
            Log(QStringLiteral("Từ quá dài để thêm \"DELETED - \" (một ô của Excel chứa tối đa %1 ký tự), chỉ đánh "
                               "dấu cột delete: ")
                    .arg(TWorkbook::MaxCellLength)
                + sheet.LessonName + QStringLiteral(": ") + ShortWord(word));
        updates.append({{QStringLiteral("word"), word, fits ? prefix + word : word},
                        {QStringLiteral("delete"), QStringLiteral("1"), QStringLiteral("2")}});
    }
    std::optional<TMarkFailure> failure;
    MarkRows(sheet.Workbook, sheet.TableName, updates, failure);
    if (!failure || failure->Words.isEmpty())
        return;
    const QString reason = FaultReason(failure->Fault, failure->Message);
    qCWarning(lcVorla).noquote() << "sheet" << sheet.TableName << ":" << failure->Words.size()
                                 << "deleted rows not marked:" << failure->Message;
    for (const QString &word : std::as_const(failure->Words))
        Log(QStringLiteral("Không thể đánh dấu dòng đã xóa trong File Excel: ") + sheet.LessonName
            + QStringLiteral(": ") + ShortWord(word) + QStringLiteral(" - Lý do: ") + reason);
    ShowErrorBox(QStringLiteral("Bài học \"") + sheet.LessonName
                 + QStringLiteral("\" đã được tạo, nhưng Vorla không thể đánh dấu %1 dòng đã xóa trong File Excel.")
                       .arg(failure->Words.size())
                 + QStringLiteral("\r\nLý do: ") + reason
                 + QStringLiteral("\r\nLần sau tạo bài học từ File này, các từ đó sẽ bị xóa lại."));
}

// One rewrite for all the rows. When it fails for something in its rows (not the
// disk, not the file's permission), each half is tried again, so that every row
// that can be marked is.
void TWorkbookImport::MarkRows(TWorkbook &workbook, const QString &tableName,
                               const QList<QList<TWorkbookCellChange>> &updates,
                               std::optional<TMarkFailure> &failure)
{
    const auto wholeFile = [&] {
        return failure && (failure->Fault == TWorkbookFault::DiskFull || failure->Fault == TWorkbookFault::ReadOnly);
    };
    // A full disk or a read-only file stops every later try and is the reason given.
    const auto unmarked = [&](TWorkbookFault fault, const QString &message) {
        if (!failure)
            failure = TMarkFailure{fault, message, {}};
        else if (fault == TWorkbookFault::DiskFull || fault == TWorkbookFault::ReadOnly)
            std::tie(failure->Fault, failure->Message) = std::tie(fault, message);
    };
    if (!wholeFile()) {
        try {
            workbook.ApplyRowUpdates(tableName, updates);
            return;
        } catch (const EWorkbook &error) {
            unmarked(error.Fault(), error.Message());
        } catch (const std::exception &error) {
            unmarked(TWorkbookFault::Other, QString::fromUtf8(error.what()));
        }
    }
    if (wholeFile() || updates.size() == 1) {
        for (const QList<TWorkbookCellChange> &update : updates)
            failure->Words.append(update.first().OldText);
        return;
    }
    const qsizetype half = updates.size() / 2;
    MarkRows(workbook, tableName, updates.first(half), failure);
    MarkRows(workbook, tableName, updates.sliced(half), failure);
}

// --- Sounds ------------------------------------------------------------------------------

QString TWorkbookImport::WorkbookFolder() const
{
    return QFileInfo(ImportPath).absolutePath() + u'/';
}

QString TWorkbookImport::PlayedSoundName(const QString &accent, const QString &id) const
{
    return QString::number(ImportLesson.id) + u'_' + accent + id + QStringLiteral(".mp3");
}

TLessonStore *TWorkbookImport::SoundStore(const QString &accent) const
{
    return accent == kUs ? ImportUsSoundDatabase : ImportUkSoundDatabase;
}

void TWorkbookImport::ImportSounds(qint32 id, const QString &title, const QString &importAccent)
{
    for (const QString &accent : {kUs, kUk}) {
        TLessonStore *store = SoundStore(accent);
        if (!store)
            continue;
        const QString file = FindLocalSound(accent, id, title);
        if (!file.isEmpty()) {
            try {
                if (!store->HasSound(id)) {
                    store->AddSound(id, file);
                } else if (FView.IsUpdateSoundOn() && store->ReplaceSoundIfChanged(id, file)) {
                    Log((accent == kUs ? QStringLiteral("Cập nhật âm thanh (US): ")
                                       : QStringLiteral("Cập nhật âm thanh (UK): "))
                        + title);
                }
            } catch (...) {
                LogCaughtException("workbook sound not stored");
            }
        } else if (accent == importAccent && FView.IsSoundSearchOn()) {
            // A US sound is fetched when it is first played (the new word's look-up flag).
            if (accent == kUk && !store->HasSound(id))
                FetchImportSound(title, id, kUk);
        }
    }
}

QString TWorkbookImport::FindSoundFolder(const QString &base, const QString &accent)
{
    const QString sub = base + accent + u'/';
    if (HasMp3File(sub))
        return sub;
    if (accent == kUs && HasMp3File(base))
        return base;
    return {};
}

QString TWorkbookImport::FindLocalSound(const QString &accent, qint32 id, const QString &title) const
{
    const QString folder = accent == kUs ? UsSoundFolder : UkSoundFolder;
    if (folder.isEmpty())
        return {};
    QStringList folders{folder};
    // US files may also lie beside the workbook, the "us" folder's parent.
    const QString base = WorkbookFolder();
    if (accent == kUs && folder == base + kUs + u'/')
        folders.append(base);
    QStringList names;
    // A title that is no plain file name ("a/b", "..") names no file of the folder.
    const QString byTitle = title + QStringLiteral(".mp3");
    if (IsPlainFileName(title))
        names.append(byTitle);
    names.append(QString::number(id) + QStringLiteral(".mp3"));
    for (const QString &name : std::as_const(names))
        for (const QString &place : std::as_const(folders))
            if (QFileInfo(place + name).isFile())
                return place + name;
    return {};
}

bool TWorkbookImport::FetchImportSound(const QString &title, qint32 id, const QString &accent)
{
    if (HasVietnameseLetter(title)) {
        Log(QStringLiteral("Vorla không tự động lấy âm thanh những từ có dấu: \"") + title + u'"');
        return false;
    }
    if (StopRequested())
        return false;
    FView.ShowSoundDownload(QStringLiteral("Đang tìm và tải âm thanh cho...") + title);
    const QString voice = AccentOf(accent);
    // Made here: the request reads the server's address from the settings.
    const QString url = WordSoundRequestUrl(voice, EncodeServerParam(title));
    if (url.isEmpty())
        qCWarning(lcVorla) << "no word-sound request for accent" << voice;
    const QString target = GetTempFolder() + u'r' + QString::number(id) + QStringLiteral(".mp3");
    const QString download = target + QStringLiteral(".tmp");
    // A file left by a run that ended half-way never stands in for the new one.
    RemoveFileIfPresent(download);
    RemoveFileIfPresent(target);

    // The download runs on a worker thread while this one handles its events;
    // its progress comes here through this thread's event queue (and is dropped
    // when the wait is over).
    QObject progressContext;
    TDownloadLimits limits = SoundLimits;
    limits.OnProgress = [this, &progressContext](qint64 bytesSoFar, qint64 expectedSize) {
        QMetaObject::invokeMethod(
            &progressContext, [this, bytesSoFar, expectedSize] { FView.SetSoundDownloadProgress(bytesSoFar, expectedSize); },
            Qt::QueuedConnection);
    };
    TUrlDownloader &downloader = FDownloader;
    bool finished = false;
    const bool downloaded = RunWhileHandlingEvents<bool>(
        [&downloader, url, download, limits](const std::atomic<bool> &stop) {
            TDownloadLimits bounded = limits;
            bounded.Abort = &stop;
            return DownloadWordSoundFromUrl(downloader, url, download, bounded) && QFileInfo::exists(download);
        },
        &finished, [this] { return StopRequested(); });
    if (!finished) {
        // The program quits or the import was closed: the words after this one
        // are not fetched either.
        RequestStop();
        RemoveFileIfPresent(download);
        FView.HideSoundDownload();
        return false;
    }
    const bool stored = downloaded && StoreFetchedSound(target, SoundStore(voice), id);
    RemoveFileIfPresent(download);
    RemoveFileIfPresent(target);
    if (!downloaded)
        Log(QStringLiteral("Lỗi - Không thể kết nối internet để tìm âm thanh cho: ") + title);
    FView.HideSoundDownload();
    return stored;
}

// --- Dictionary and server ---------------------------------------------------------------

void TWorkbookImport::OpenDictionaryDatabase(const QString &path)
{
    FDictionary.Open(path);
}

void TWorkbookImport::ReportLessonWordCount(const QString &lessonId, qint32 wordCount)
{
    FetchServerTextWhileHandlingEvents(UpdateLessonNumRequestUrl(lessonId, wordCount), ServerLimits, nullptr,
                                       [this] { return StopRequested(); });
}
