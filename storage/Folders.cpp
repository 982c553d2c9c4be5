#include "storage/Folders.h"

#include "base/IntegerText.h"
#include "base/MessageBoxes.h"
#include "storage/Files.h"
#include "storage/IniFile.h"
#include "storage/Settings.h"
#include "storage/SettingsSaveReport.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QSet>
#include <QStandardPaths>
#include <optional>

namespace {

// VORLA_ROOT, without a trailing '/', or empty when not set.
QString TestRoot()
{
    QString root = qEnvironmentVariable(RootEnvironmentVariable);
    while (root.size() > 1 && root.endsWith(u'/'))
        root.chop(1);
    return root;
}

QString WithSlash(const QString &folder)
{
    return folder.endsWith(u'/') ? folder : folder + u'/';
}

QString Flattened(QString path)
{
    return path.remove(u'/').remove(u'\\').toLower();
}

std::optional<QString> &StoredDataFolder()
{
    static std::optional<QString> folder;
    return folder;
}

// The writable program folder, without seeding.
QString ProgramFolder()
{
    const QString root = TestRoot();
    if (!root.isEmpty())
        return root + QStringLiteral("/program/");
    return GetSpecialFolder(CSIDL_LOCAL_APPDATA) + QStringLiteral("/VorlaProgram/");
}

QString DatFile(const QString &name)
{
    return GetExeFolder() + QStringLiteral("dat/") + name;
}

} // namespace

QString GetSpecialFolder(int csidl)
{
    if (csidl != CSIDL_LOCAL_APPDATA)
        return {};
    const QString root = TestRoot();
    if (!root.isEmpty())
        return root + QStringLiteral("/data");
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
}

QString AppDataFolder()
{
    return GetSpecialFolder(CSIDL_LOCAL_APPDATA) + QStringLiteral("/Vorla/");
}

bool InitAppDataFolder(QString &root)
{
    root = AppDataFolder();
    // The XDG data home itself may be missing on a fresh account: make it too.
    if (QDir().mkpath(root))
        return true;
    ShowErrorBox(QStringLiteral("Rất tiếc! Vui lòng kiểm tra quyền người dùng. Vorla không thể tạo thư mục : ") + root);
    return false;
}

QString DataFolder()
{
    const auto &stored = StoredDataFolder();
    return stored ? *stored : GetDataDir();
}

void LoadDataFolder()
{
    StoredDataFolder() = GetDataDir();
}

QString GetDataDir()
{
    QString dir = WithSlash(ReadIniString(GetAppIniPath(), AppIniSection, AppIniDataDirKey, AppDataFolder()));
    if (dir.right(6).toUpper() != u"VORLA/")
        dir += QStringLiteral("Vorla/");
    return dir;
}

bool SetDataDir(const QString &path)
{
    int error = 0;
    const bool written = WriteIniString(GetAppIniPath(), AppIniSection, AppIniDataDirKey, path, &error);
    ReportSettingsSave(GetAppIniPath(), written, error);
    LoadDataFolder();
    return written;
}

bool IsDataDirMoved()
{
    return Flattened(DataFolder()) != Flattened(AppDataFolder());
}

QString GetInstalledFolder()
{
    if (!QCoreApplication::instance())
        return {};
    // A build keeps the program's data beside the program; an installed program
    // finds it in the shared data folder of its prefix (bin/../share/vorla).
    const QString beside = WithSlash(QCoreApplication::applicationDirPath());
    if (QFileInfo::exists(beside + QStringLiteral("dat")))
        return beside;
    const QString shared = QDir::cleanPath(beside + QStringLiteral("../share/vorla")) + u'/';
    return QFileInfo::exists(shared + QStringLiteral("dat")) ? shared : beside;
}

bool SeedProgramFolder(const QString &installed, const QString &program)
{
    bool ok = true;
    for (const char *sub : {"dat", "dic", "import"}) {
        const QDir source(WithSlash(installed) + QLatin1StringView(sub));
        if (installed.isEmpty() || !source.exists())
            continue;
        const QString target = WithSlash(program) + QLatin1StringView(sub) + u'/';
        ok = QDir().mkpath(target) && ok;
        for (const QString &name : source.entryList(QDir::Files | QDir::Hidden)) {
            const QString to = target + name;
            if (QFileInfo::exists(to) || QFileInfo(to).isSymLink())
                continue;
            // Installed files are read-only; the user's copies must be writable
            // (the sample lesson and the sound stores change as the user learns).
            ok = ShellCopyFile(source.filePath(name), to)
                 && QFile::setPermissions(to, QFile::permissions(to) | QFile::WriteOwner | QFile::WriteUser) && ok;
        }
    }
    // The read-me that lesson archives carry lies in the program folder itself.
    for (const char *file : {"HUONG-DAN.txt"}) {
        const QString from = WithSlash(installed) + QLatin1StringView(file);
        const QString to = WithSlash(program) + QLatin1StringView(file);
        if (installed.isEmpty() || !QFileInfo(from).isFile() || QFileInfo::exists(to) || QFileInfo(to).isSymLink())
            continue;
        ok = QDir().mkpath(program) && ShellCopyFile(from, to) && ok;
    }
    return ok;
}

QString GetExeFolder()
{
    static QSet<QString> seeded;
    const QString folder = ProgramFolder();
    if (!seeded.contains(folder)) {
        seeded.insert(folder);
        QDir().mkpath(folder);
        SeedProgramFolder(GetInstalledFolder(), folder);
    }
    return folder;
}

QString GetTempFolder()
{
    const QString root = TestRoot();
    const QString cache = root.isEmpty()
                              ? QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation) + QStringLiteral("/Vorla")
                              : root;
    const QString folder = cache + QStringLiteral("/tmp/");
    QDir().mkpath(cache);
    QDir().mkdir(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    QFile::setPermissions(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    return folder;
}

QString LessonFileId(const QString &id)
{
    if (id == u"trial")
        return id;
    const auto number = TryTextToInt(id);
    return number ? QString::number(*number) : QString();
}

QString AccentFileId(const QString &accent)
{
    const QString lower = accent.toLower();
    return lower == u"us" || lower == u"uk" ? lower : QString();
}

QString GetAppIniPath() { return AppDataFolder() + QStringLiteral("App.ini"); }
QString GetSettingsFilePath() { return DataFolder() + QStringLiteral("Vorla.ini"); }
QString GetSettingsBackupPath() { return DataFolder() + QStringLiteral("Vorla.ini.bak"); }
QString GetMainDbPath() { return DataFolder() + QStringLiteral("vorla.dat"); }
QString GetMainDbTemplatePath() { return DatFile(QStringLiteral("vorla.dat")); }
QString GetLessonTemplatePath() { return DatFile(QStringLiteral("vip.dat")); }
QString GetSoundTemplatePath() { return DatFile(QStringLiteral("mp3.snd")); }
QString GetWelkExePath() { return GetExeFolder() + QStringLiteral("Welk.exe"); }
QString GetRecorderExePath() { return GetExeFolder() + QStringLiteral("recorder.exe"); }
QString GetClipboardFilePath() { return GetExeFolder() + QStringLiteral("clipboard.txt"); }
QString GetLessonIniPath() { return GetExeFolder() + QStringLiteral("lesson.ini"); }

QString GetCurrentLessonDbPath()
{
    const QString id = LessonFileId(GetLesson());
    if (id.isEmpty() || id == u"trial")
        return DatFile(QStringLiteral("trial.dat"));
    return DataFolder() + id + QStringLiteral(".dat");
}

QString GetLessonDbPathFor(const QString &id)
{
    const QString file = LessonFileId(id);
    return file.isEmpty() ? QString() : DataFolder() + file + QStringLiteral(".dat");
}

QString GetCurrentSoundDbPath()
{
    return GetCurrentSoundDbPath(GetAccent());
}

QString GetCurrentSoundDbPath(const QString &accent)
{
    const QString lesson = LessonFileId(GetLesson());
    const QString voice = AccentFileId(accent);
    return DatFile((lesson.isEmpty() ? QStringLiteral("trial") : lesson) + u'_'
                   + (voice.isEmpty() ? QStringLiteral("us") : voice) + QStringLiteral(".snd"));
}

QString GetLessonSoundDbPath(const QString &id, const QString &accent)
{
    const QString lesson = LessonFileId(id);
    const QString voice = AccentFileId(accent);
    if (lesson.isEmpty() || voice.isEmpty())
        return {};
    return DatFile(lesson + u'_' + voice + QStringLiteral(".snd"));
}

namespace {
// Folder names compared as the copy rules want them: separators dropped, case ignored.
bool IsInProgramFolder(const QString &path)
{
    const auto flattened = [](QString folder) { return folder.remove(u'/').remove(u'\\').toLower(); };
    return flattened(QFileInfo(path).absolutePath() + u'/') == flattened(GetExeFolder());
}
} // namespace

bool CopyFileIfNeeded(const QString &source, const QString &target)
{
    if (IsInProgramFolder(source) || !QFileInfo::exists(target))
        return CopyFileReplacing(source, target);
    return true;
}

bool WriteLessonIni(const QString &name)
{
    QString clean = name;
    clean.remove(u'\r').remove(u'\n').remove(QChar(0));
    const QString line = QStringLiteral("Name=") + clean;
    const QString path = GetLessonIniPath();
    if (QFileInfo::exists(path))
        return SaveUtf8File(path, line);
    return AppendUtf8Line(path, line);
}
