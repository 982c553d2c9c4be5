#include "screens/preferences/DataFolderMove.h"

#include "base/Clock.h"
#include "base/Log.h"
#include "base/MessageBoxes.h"
#include "base/Wait.h"
#include "storage/AsideNames.h"
#include "storage/Files.h"
#include "storage/Folders.h"
#include "storage/Settings.h"

#include <QDir>
#include <QFileInfo>

#include <optional>

namespace {

constexpr int MissingLessonWaitMs = 5000;

QString Flattened(const QString &folder)
{
    return QDir::cleanPath(QDir(folder).absolutePath());
}

// Same bytes in both files.
bool SameFile(const QString &a, const QString &b)
{
    QFile first(a);
    QFile second(b);
    if (!first.open(QIODevice::ReadOnly) || !second.open(QIODevice::ReadOnly) || first.size() != second.size())
        return false;
    constexpr qint64 Block = 1 << 20;
    while (!first.atEnd()) {
        if (first.read(Block) != second.read(Block))
            return false;
    }
    return true;
}

} // namespace

QString DataFolderFor(const QString &chosenFolder)
{
    QString folder = chosenFolder.endsWith(u'/') ? chosenFolder : chosenFolder + u'/';
    if (folder.right(6).toUpper() != u"VORLA/")
        folder += QStringLiteral("Vorla/");
    return folder;
}

// The data folder's files on their way into the new folder, and how to take
// the way back.
class TDataFolderMove::TCopies
{
public:
    TCopies(const QString &source, const QString &target)
    {
        QStringList files = ListDatFiles(source);
        const QString settings = source + QStringLiteral("Vorla.ini");
        if (QFileInfo::exists(settings))
            files.append(settings);
        for (const QString &file : std::as_const(files))
            FFiles.append({file, target + QFileInfo(file).fileName(), false, false});
    }

    // Looks at what the new folder holds under each name. False, with the error
    // box, when something other than a plain file is in the way.
    bool Plan()
    {
        for (TFile &file : FFiles) {
            const QFileInfo present(file.Target);
            if (!present.exists() && !present.isSymLink())
                continue;
            if (!present.isFile() || present.isSymLink()) {
                qCWarning(lcVorla) << "data folder move: not a plain file in the way:" << file.Target;
                ShowErrorBox(CopyErrorText(file.Source));
                return false;
            }
            file.Same = SameFile(file.Source, file.Target);
            file.Replace = !file.Same;
        }
        return true;
    }

    // The names whose files in the new folder differ from the ones in use.
    QStringList DifferentNames() const
    {
        QStringList names;
        for (const TFile &file : FFiles)
            if (file.Replace)
                names.append(QFileInfo(file.Target).fileName());
        return names;
    }

    // Puts the differing files aside and copies every file not there yet. False,
    // with the error box, after taking back what was done.
    bool Carry(const QDateTime &now)
    {
        for (const TFile &file : std::as_const(FFiles)) {
            // A rollback journal left beside a file there would be played into the one in use.
            const QString journal = file.Target + QStringLiteral("-journal");
            const bool journalThere = QFileInfo::exists(journal) || QFileInfo(journal).isSymLink();
            bool done = (!file.Replace || PutAside(file.Target, now)) && (!journalThere || PutAside(journal, now));
            if (done && !file.Same) {
                done = CopyFileAsNew(file.Source, file.Target);
                if (done)
                    FMade.append(file.Target);
                done = done && SameFile(file.Source, file.Target);
            }
            if (!done) {
                qCWarning(lcVorla) << "data folder move: cannot copy" << file.Source << "to" << file.Target;
                Undo();
                ShowErrorBox(CopyErrorText(file.Source));
                return false;
            }
        }
        return true;
    }

    // The copies made go; the files put aside take their names again.
    void Undo()
    {
        for (const QString &copy : std::as_const(FMade))
            RemoveFileIfPresent(copy);
        FMade.clear();
        for (auto aside = FAside.crbegin(); aside != FAside.crend(); ++aside)
            if (!MoveFileAsNew(aside->first, aside->second))
                qCWarning(lcVorla) << "data folder move: left aside as" << aside->first << "(was" << aside->second
                                   << ")";
        FAside.clear();
    }

private:
    struct TFile
    {
        QString Source;
        QString Target;
        bool Same;    // the new folder holds the same bytes: nothing to do
        bool Replace; // it holds other bytes: put aside, then copied
    };

    bool PutAside(const QString &path, const QDateTime &now)
    {
        const QString aside = FreeDatedName(path, AsideMark(), now);
        if (!MoveFileAsNew(path, aside))
            return false;
        qCInfo(lcVorla) << "data folder move: put aside" << path << "as" << aside;
        FAside.append({aside, path});
        return true;
    }

    QList<TFile> FFiles;
    QStringList FMade;
    QList<QPair<QString, QString>> FAside; // the name aside, the name it had
};

TDataFolderMove::TDataFolderMove(TMainWindowState &state, TNotices &notices, TLoopHolds &holds)
    : FState(state), FNotices(notices), FHolds(holds)
{
}

QString TDataFolderMove::FolderErrorText(const QString &folder)
{
    return QStringLiteral("Không thể tạo thư mục dữ liệu: ") + folder
           + QStringLiteral("\r\nDữ liệu vẫn được lưu ở thư mục cũ.");
}

QString TDataFolderMove::CopyErrorText(const QString &file)
{
    return QStringLiteral("Không thể chép file: ") + file
           + QStringLiteral("\r\nDữ liệu vẫn được lưu ở thư mục cũ.");
}

QString TDataFolderMove::DifferentFilesQuestion(const QString &folder, const QStringList &names,
                                                const QDateTime &now)
{
    return QStringLiteral("Thư mục ") + folder
           + QStringLiteral(" đã có dữ liệu Vorla khác với dữ liệu bạn đang dùng: ") + names.join(QStringLiteral(", "))
           + QStringLiteral("\r\n\r\nNếu bạn chọn [Yes], Vorla sẽ chuyển dữ liệu bạn đang dùng sang thư mục này. "
                            "Các file đang có ở đó sẽ được giữ lại với tên mới có thêm ngày giờ (ví dụ: ")
           + names.value(0) + u'.' + AsideMark() + u'-' + now.toString(QStringLiteral("yyyyMMdd-HHmmss"))
           + QStringLiteral("), không file nào bị xóa.")
           + QStringLiteral("\r\nChọn [No] để hủy, dữ liệu vẫn được lưu ở thư mục cũ.");
}

bool TDataFolderMove::MoveTo(const QString &chosenFolder)
{
    if (chosenFolder.isEmpty())
        return false;
    const TLoopHolds::THold hold = FHolds.Take(TLoopHold::DataFolderMove);
    const QString oldFolder = GetDataDir();
    const QString newFolder = DataFolderFor(chosenFolder);
    const bool sameFolder = Flattened(oldFolder) == Flattened(newFolder);

    // The settings file is copied as the program holds it, not as it was a moment ago.
    if (!FlushSettings())
        qCWarning(lcVorla) << "data folder move: settings not written before the copy";
    // One moment names the files put aside, as the question shows them.
    const QDateTime now = Clock().Now();
    std::optional<TCopies> copies;
    if (!sameFolder) {
        copies.emplace(oldFolder, newFolder);
        if (!copies->Plan())
            return false;
        const QStringList different = copies->DifferentNames();
        if (!different.isEmpty() && !AskYesNo(DifferentFilesQuestion(newFolder, different, now)))
            return false;
    }
    if (!QDir().mkpath(newFolder)) {
        ShowErrorBox(FolderErrorText(newFolder));
        return false;
    }
    if (copies) {
        FNotices.ShowNotice(QStringLiteral("Đang chuyển dữ liệu. Vui lòng đợi..."));
        if (!copies->Carry(now))
            return false;
    }
    if (!SetDataDir(chosenFolder)) {
        ShowErrorBox(FolderErrorText(newFolder));
        SetDataDir(oldFolder);
        if (copies)
            copies->Undo();
        return false;
    }
    ReopenDatabases(chosenFolder);
    return true;
}

void TDataFolderMove::ReopenDatabases(const QString &chosenFolder)
{
    try {
        if (FState.MainDatabase) {
            FState.MainDatabase->Close();
            FState.MainDatabase->SetDatabaseName(GetMainDbPath());
            FState.MainDatabase->Connect();
        }
        if (FState.LessonDatabase) {
            FState.LessonDatabase->Disconnect();
            FState.LessonDatabase->SetDatabaseName(GetCurrentLessonDbPath());
            if (!QFileInfo::exists(GetCurrentLessonDbPath())) {
                const QString name = FState.Session.CurrentLesson.lesson_name;
                WriteSetting(QString::fromLatin1(SettingKey::Lesson), QStringLiteral("trial"));
                FState.LessonDatabase->SetDatabaseName(GetCurrentLessonDbPath());
                FNotices.ShowWarning(QStringLiteral("Không tìm thấy file dữ liệu của bài học: ") + name
                                     + QStringLiteral("!\r\nVorla sẽ chuyển sang bài học \"100 từ căn bản!\""));
                WaitWithMessages(MissingLessonWaitMs);
            }
            FState.LessonDatabase->Connect();
        }
        FNotices.ShowInfo(QStringLiteral("Dữ liệu đã được chuyển đến: \r\n") + chosenFolder);
    } catch (const std::exception &e) {
        qCWarning(lcVorla) << "data folder move: reopening failed:" << e.what();
        ShowInfoBox(QStringLiteral("Please restart Vimo for the changes to take effect!"));
    }
}
