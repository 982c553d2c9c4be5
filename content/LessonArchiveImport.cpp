#include "content/LessonArchiveImport.h"

#include "base/DateHelpers.h"
#include "base/FileDialogs.h"
#include "base/Log.h"
#include "base/MessageBoxes.h"
#include "content/LessonArchive.h"
#include "content/LessonBackup.h"
#include "platform/SystemInfo.h"
#include "storage/Files.h"
#include "storage/Folders.h"
#include "storage/LessonFileCheck.h"
#include "storage/LessonInfo.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <stdlib.h>

#include <algorithm>
#include <thread>
#include <vector>

namespace {

constexpr char UnknownLessonName[] = "Unknown Offline Lesson";

// A fresh folder of our own under the temporary folder: the stamp and a unique tail,
// made with mode 0700. Empty when it cannot be made; attempted holds the name tried.
QString MakeExtractionFolder(const QString &stamp, QString &attempted)
{
    QByteArray pattern = QFile::encodeName(GetTempFolder() + stamp + QStringLiteral("-XXXXXX"));
    attempted = QFile::decodeName(pattern);
    if (!::mkdtemp(pattern.data()))
        return {};
    return QFile::decodeName(pattern);
}

bool FileExists(const QString &path)
{
    return !path.isEmpty() && (QFileInfo::exists(path) || QFileInfo(path).isSymLink());
}

// A file the archive brings; an empty one counts as missing (an empty sound store holds
// no sound).
bool HasContent(const QString &path)
{
    const QFileInfo info(path);
    return info.isFile() && info.size() > 0;
}

// The folder this import made and filled, with all it holds.
void RemoveExtractionFolder(const QString &folder)
{
    if (!QDir(folder).removeRecursively())
        qCWarning(lcVorla).noquote() << "extraction folder not removed:" << folder;
}

} // namespace

TLessonArchiveImport::TLessonArchiveImport(TMainWindowState &state, TNotices &notices, TLessonSelector &lessons)
    : FState(state), FNotices(notices), FLessons(lessons)
{
}

QString TLessonArchiveImport::FailedText()
{
    return QStringLiteral("Có lỗi xảy ra trong quá trình tạo dữ liệu bài học.\r\nBấm F1 để được trợ giúp.");
}

QString TLessonArchiveImport::NoDatabaseText()
{
    return QStringLiteral("Lỗi: Không tìm thấy file dữ liệu!");
}

QString TLessonArchiveImport::NotALessonText()
{
    return QStringLiteral("Lỗi: File dữ liệu không phải là bài học của Vorla!");
}

QString TLessonArchiveImport::LessonName(const QString &nameFileValue, const QString &archiveName)
{
    for (const QString &name : {nameFileValue, archiveName})
        if (!name.isEmpty())
            return LessonNameFromOutside(name);
    return QString::fromLatin1(UnknownLessonName);
}

bool TLessonArchiveImport::AddLessonFromArchive()
{
    TOpenFileRequest request;
    request.Caption = QStringLiteral("Thêm bài học có sẵn");
    request.Filter = QStringLiteral("Vorla Zip Lesson (*.zip)");
    request.DefaultSuffix = QStringLiteral("zip");
    const QString path = ShowOpenFileDialog(request);
    if (path.isEmpty())
        return false;
    return AddLessonFromArchive(path);
}

bool TLessonArchiveImport::AddLessonFromArchive(const QString &archivePath)
{
    QString attempted;
    const QString folder = MakeExtractionFolder(TLessonBackup::Stamp(), attempted);
    if (folder.isEmpty()) {
        ShowErrorBox(QStringLiteral("Rất tiếc không thể thêm bài học! Vui lòng kiểm tra quyền người dùng. "
                                    "Vorla không thể tạo thư mục : ")
                     + attempted);
        return false;
    }
    FExtractionFolder = folder;
    const QString archiveName = QFileInfo(archivePath).completeBaseName();
    if (archiveName.isEmpty())
        ShowErrorBox(QStringLiteral("Có lỗi xảy ra: Không thể lấy được tên của bài học!\r\nFile bài học: ")
                     + archivePath);

    const TArchiveExtraction extraction = ExtractLessonEntries(archivePath, folder, Limits);
    if (extraction.Problem != TArchiveProblem::None) {
        qCWarning(lcVorla).noquote() << "lesson archive refused:" << archivePath << extraction.Entry
                                     << extraction.Detail;
        RemoveExtractionFolder(folder);
        ShowErrorBox(QStringLiteral("Có lỗi xảy ra: Không thể đọc được file bài học!\r\n")
                     + ArchiveProblemText(extraction) + QStringLiteral("\r\nFile bài học: ") + archivePath);
        return false;
    }
    if (AddZippedLesson(folder, archiveName))
        return true;
    // A refused archive leaves nothing in the temporary folder.
    RemoveExtractionFolder(folder);
    return false;
}

bool TLessonArchiveImport::AddZippedLesson(const QString &folder, const QString &archiveName)
{
    const QString base = folder.endsWith(u'/') ? folder : folder + u'/';
    const QString nameFile = base + QLatin1String(LessonArchive::NameEntry);
    const QString name = LessonName(QFileInfo(nameFile).isFile() ? ReadNameLine(nameFile) : QString(), archiveName);

    // Everything the lesson brings is checked before anything is installed.
    const QString words = base + QLatin1String(LessonArchive::WordsEntry);
    if (!QFileInfo(words).isFile()) {
        FNotices.ShowError(NoDatabaseText());
        ShowErrorBox(FailedText());
        return false;
    }
    const TLessonFileCheck wordsCheck = CheckOutsideLessonFile(words, TLessonFileKind::Words);
    bool good = wordsCheck.Verdict == TLessonFileVerdict::Good;
    if (!good)
        qCWarning(lcVorla).noquote() << "lesson database refused:" << words << wordsCheck.Detail;
    for (const char *entry : {LessonArchive::UkSoundsEntry, LessonArchive::UsSoundsEntry}) {
        const QString store = base + QLatin1String(entry);
        if (!good || !HasContent(store))
            continue;
        const TLessonFileCheck check = CheckOutsideLessonFile(store, TLessonFileKind::Sounds);
        good = check.Verdict == TLessonFileVerdict::Good;
        if (!good)
            qCWarning(lcVorla).noquote() << "sound store refused:" << store << check.Detail;
    }
    if (!good) {
        FNotices.ShowError(NotALessonText());
        ShowErrorBox(FailedText());
        return false;
    }

    TLessonInfo lesson;
    try {
        const TLocalLesson local = FState.MainDatabase->NextLocalLesson();
        lesson.id = local.id;
        lesson.code = local.code;
    } catch (const std::exception &e) {
        qCWarning(lcVorla) << "no id for the new lesson:" << e.what();
        ShowErrorBox(FailedText());
        return false;
    }
    lesson.lesson_name = name;
    lesson.visible = 1;
    lesson.ord = lesson.id;
    lesson.user = GetUserNameStr();
    lesson.is_done = 0;
    lesson.remote = 0;
    lesson.share = 0;
    lesson.built_in = 0;
    lesson.num = wordsCheck.WordCount;
    lesson.start_date = TodayStr();

    if (!InstallLessonFiles(folder, lesson.id)) {
        ShowErrorBox(FailedText());
        return false;
    }
    // Its check read the words file page by page; it has only been moved since, so the
    // selection below does not read it all again.
    RememberCheckedWhole(GetLessonDbPathFor(QString::number(lesson.id)));
    if (!FState.MainDatabase->SaveLessonInfo(lesson, FState.Session.CurrentLesson.uid)) {
        // The catalogue said why in its box; files without a row would be lost to the user.
        const QString id = QString::number(lesson.id);
        for (const QString &file : {GetLessonDbPathFor(id), GetLessonSoundDbPath(id, QStringLiteral("uk")),
                                    GetLessonSoundDbPath(id, QStringLiteral("us"))})
            QFile::remove(file);
        return false;
    }
    FNotices.ShowInfo(QStringLiteral("Thêm bài học thành công!"));
    FLessons.SelectLesson(lesson.id);
    return true;
}

bool TLessonArchiveImport::InstallLessonFiles(const QString &folder, qint32 id)
{
    const QString base = folder.endsWith(u'/') ? folder : folder + u'/';
    const QString idText = QString::number(id);
    const QList<QPair<QString, QString>> files{
        {base + QLatin1String(LessonArchive::WordsEntry), GetLessonDbPathFor(idText)},
        {base + QLatin1String(LessonArchive::UkSoundsEntry), GetLessonSoundDbPath(idText, QStringLiteral("uk"))},
        {base + QLatin1String(LessonArchive::UsSoundsEntry), GetLessonSoundDbPath(idText, QStringLiteral("us"))}};
    if (!QFileInfo(files.first().first).isFile()) {
        FNotices.ShowError(NoDatabaseText());
        return false;
    }
    if (FState.Session.CurrentLesson.id == id) {
        if (FState.LessonDatabase)
            FState.LessonDatabase->Disconnect();
        if (FState.SoundDatabase)
            FState.SoundDatabase->Disconnect();
    }
    // Never over another lesson's files: a taken target refuses the installation.
    for (const auto &[source, target] : files) {
        if (target.isEmpty() || (HasContent(source) && FileExists(target))) {
            qCWarning(lcVorla).noquote() << "lesson file already there, nothing installed:" << target;
            return false;
        }
    }
    // The files are moved into place at once (copied where the temporary folder is on
    // another file system); when one fails, the others go back to the extraction folder.
    std::vector<signed char> moved(std::size_t(files.size()), 0);
    {
        std::vector<std::jthread> helpers; // joined when they go out of scope
        for (qsizetype i = 0; i < files.size(); ++i) {
            if (i > 0 && !HasContent(files[i].first)) {
                moved[std::size_t(i)] = -1; // not in the archive, or an empty sound store
                continue;
            }
            helpers.emplace_back([&files, &moved, i] {
                moved[std::size_t(i)] = MoveFileAsNew(files[i].first, files[i].second) ? 1 : 0;
            });
        }
    }
    if (std::find(moved.cbegin(), moved.cend(), 0) == moved.cend())
        return true;
    for (qsizetype i = 0; i < files.size(); ++i) {
        const auto &[source, target] = files[i];
        if (moved[std::size_t(i)] == 0)
            qCWarning(lcVorla).noquote() << "lesson file not installed:" << target;
        else if (moved[std::size_t(i)] == 1 && !MoveFileAsNew(target, source))
            RemoveFileIfPresent(target);
    }
    return false;
}
