#include "screens/preferences/DataFolderMove.h"

#include "base/Clock.h"
#include "base/Log.h"
#include "base/MessageBoxes.h"
#include "base/Wait.h"
#include "storage/AsideNames.h"
#include "storage/Files.h"
#include "storage/Folders.h"
#include "storage/Settings.h"
#include "storage/SettingsSaveReport.h"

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

// The file holds exactly these bytes.
bool HoldsBytes(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly) || file.size() != bytes.size())
        return false;
    const QByteArray held = file.readAll();
    return file.error() == QFileDevice::NoError && held == bytes;
}

// The levels of folder that do not exist yet, the outermost first.
QStringList MissingFolders(const QString &folder)
{
    QStringList missing;
    for (QString level = QDir::cleanPath(QDir(folder).absolutePath());
         !QFileInfo::exists(level) && !QFileInfo(level).isSymLink();) {
        missing.prepend(level);
        const QString parent = QFileInfo(level).absolutePath();
        if (parent == level)
            break;
        level = parent;
    }
    return missing;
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
        for (const QString &file : ListDatFiles(source))
            FFiles.append({file, target + QFileInfo(file).fileName(), false, false, false});
        // The settings go as the program holds them: changes the old folder did
        // not take (a full or read-only disk) are written into the copy.
        const QString settings = source + QStringLiteral("Vorla.ini");
        const bool inUse = settings == GetSettingsFilePath();
        if (QFileInfo::exists(settings) || (inUse && SettingsFileWithHeldChanges()))
            FFiles.append({settings, target + QStringLiteral("Vorla.ini"), inUse, false, false});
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
            file.Same = IsCopy(file, Held(file));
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

    // Puts the differing files aside and copies every file not there yet, each
    // on the disk (synced) when this returns. False, with the error box, after
    // taking back what was done.
    bool Carry(const QDateTime &now)
    {
        for (TFile &file : FFiles) {
            // The settings as they are now: they may have changed while the user
            // was asked. A copy there that no longer matches is kept aside too.
            const std::optional<QByteArray> held = Held(file);
            if (file.Settings && file.Same && !IsCopy(file, held)) {
                file.Same = false;
                file.Replace = true;
            }
            // A rollback journal left beside a file there would be played into the one in use.
            const QString journal = file.Target + QStringLiteral("-journal");
            const bool journalThere = QFileInfo::exists(journal) || QFileInfo(journal).isSymLink();
            bool done = (!file.Replace || PutAside(file.Target, now)) && (!journalThere || PutAside(journal, now));
            if (done && !file.Same) {
                done = held ? WriteFileAsNew(file.Target, *held) : CopyFileAsNew(file.Source, file.Target);
                if (done)
                    FMade.append(file.Target);
                done = done && IsCopy(file, held);
            } else if (done) {
                // Already there (a move cut short left it): on the disk too before it is used.
                done = SyncFile(file.Target);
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
        bool Settings; // the settings file in use: changes held in memory go with it
        bool Same;     // the new folder holds the same bytes: nothing to do
        bool Replace;  // it holds other bytes: put aside, then copied
    };

    // What the settings file in use holds with the changes held in memory, when
    // any are held (else the file itself is copied).
    static std::optional<QByteArray> Held(const TFile &file)
    {
        return file.Settings ? SettingsFileWithHeldChanges() : std::nullopt;
    }

    // The target holds what the source holds (held: the settings with their changes).
    static bool IsCopy(const TFile &file, const std::optional<QByteArray> &held)
    {
        return held ? HoldsBytes(file.Target, *held) : SameFile(file.Source, file.Target);
    }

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

QString TDataFolderMove::WriteErrorText(const QString &folder)
{
    return QStringLiteral("Không thể lưu dữ liệu vào thư mục: ") + folder
           + QStringLiteral("\r\nDữ liệu vẫn được lưu ở thư mục cũ.");
}

QString TDataFolderMove::RestartText()
{
    return QStringLiteral("Vui lòng khởi động lại Vorla để áp dụng thay đổi!");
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

    // The settings file is copied as the program holds it, not as it was a moment
    // ago; what the old folder does not take goes into the copy.
    if (!FlushSettings())
        qCWarning(lcVorla) << "data folder move: settings not written in the old folder; the copy takes them";
    const QString formerSettings = GetSettingsFilePath();
    const QString formerBackup = GetSettingsBackupPath();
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
    const QStringList made = MissingFolders(newFolder);
    if (!QDir().mkpath(newFolder)) {
        ShowErrorBox(FolderErrorText(newFolder));
        return false;
    }
    if (copies) {
        FNotices.ShowNotice(QStringLiteral("Đang chuyển dữ liệu. Vui lòng đợi..."));
        if (!copies->Carry(now))
            return false;
        // The names of the copies, and of the folders made for them, reach the
        // disk before "App.ini" names the new folder: a power cut never leaves it
        // naming a folder without them.
        QStringList folders{newFolder};
        for (const QString &folder : made)
            folders.append(QFileInfo(folder).absolutePath());
        for (const QString &folder : std::as_const(folders)) {
            if (!SyncFolder(folder)) {
                qCWarning(lcVorla) << "data folder move: cannot sync the folder" << folder;
                copies->Undo();
                ShowErrorBox(WriteErrorText(newFolder));
                return false;
            }
        }
    }
    if (!SetDataDir(chosenFolder)) {
        ShowErrorBox(FolderErrorText(newFolder));
        SetDataDir(oldFolder);
        if (copies)
            copies->Undo();
        return false;
    }
    // The settings of the old folder are no longer used: their failures are over,
    // and the changes held for them, now in the copy, belong to the file in use.
    if (!sameFolder) {
        ReportSettingsFileLeft(formerSettings);
        ReportSettingsFileLeft(formerBackup);
    }
    if (formerSettings != GetSettingsFilePath() && !MoveHeldSettings(formerSettings))
        qCWarning(lcVorla) << "data folder move: the settings held in memory are not written yet";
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
        ShowInfoBox(RestartText());
    }
}
