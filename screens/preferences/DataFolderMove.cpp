#include "screens/preferences/DataFolderMove.h"

#include "base/Log.h"
#include "base/MessageBoxes.h"
#include "base/Wait.h"
#include "storage/Files.h"
#include "storage/Folders.h"
#include "storage/Settings.h"

#include <QDir>
#include <QFileInfo>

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

bool TDataFolderMove::MoveTo(const QString &chosenFolder)
{
    if (chosenFolder.isEmpty())
        return false;
    const TLoopHolds::THold hold = FHolds.Take(TLoopHold::DataFolderMove);
    const QString oldFolder = GetDataDir();
    const QString newFolder = DataFolderFor(chosenFolder);
    const bool sameFolder = Flattened(oldFolder) == Flattened(newFolder);

    if (!QDir().mkpath(newFolder)) {
        ShowErrorBox(FolderErrorText(newFolder));
        return false;
    }
    if (!sameFolder) {
        FNotices.ShowNotice(QStringLiteral("Đang chuyển dữ liệu. Vui lòng đợi..."));
        QStringList made;
        if (!CopyData(oldFolder, newFolder, made)) {
            for (const QString &file : std::as_const(made))
                RemoveFileIfPresent(file);
            return false;
        }
    }
    if (!SetDataDir(chosenFolder)) {
        ShowErrorBox(FolderErrorText(newFolder));
        SetDataDir(oldFolder);
        return false;
    }
    ReopenDatabases(chosenFolder);
    return true;
}

bool TDataFolderMove::CopyData(const QString &source, const QString &target, QStringList &made) const
{
    QStringList files = ListDatFiles(source);
    const QString settings = source + QStringLiteral("Vorla.ini");
    if (QFileInfo::exists(settings))
        files.append(settings);
    for (const QString &file : std::as_const(files)) {
        const QString copy = target + QFileInfo(file).fileName();
        const QFileInfo present(copy);
        if (present.isFile() && !present.isSymLink())
            continue; // never over a file of the new folder
        const bool inTheWay = present.exists() || present.isSymLink();
        if (inTheWay || !CopyFileAsNew(file, copy) || !SameFile(file, copy)) {
            if (!inTheWay && QFileInfo::exists(copy))
                made.append(copy); // a copy that came out wrong
            qCWarning(lcVorla) << "data folder move: cannot copy" << file << "to" << copy;
            ShowErrorBox(CopyErrorText(file));
            return false;
        }
        made.append(copy);
    }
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
