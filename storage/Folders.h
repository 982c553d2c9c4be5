#pragma once

#include <QString>

// Where the program's folders and files lie. Every folder text ends in '/'.
//
//   AppDataFolder   per-user data root: XDG data home + "Vorla/"
//   DataFolder      settings file and the user's databases: "App.ini" DataDir,
//                   always ending in a folder named Vorla
//   program folder  per-user writable copy of the program's own folder (dat/,
//                   dic/, import/, Backup/, log and download files), seeded from
//                   the read-only files installed beside the executable
//   temporary       a private folder of the program (mode 0700)
//
// Setting the environment variable VORLA_ROOT to a directory puts all of them
// under it (data home, program folder, cache/temporary), so tests never touch
// the user's real folders.

inline constexpr char RootEnvironmentVariable[] = "VORLA_ROOT";
inline constexpr int CSIDL_LOCAL_APPDATA = 28;

inline constexpr char AppIniSection[] = "App";
inline constexpr char AppIniDataDirKey[] = "DataDir";

// The path of a special folder (only CSIDL_LOCAL_APPDATA has a meaning here),
// without a trailing '/' and without creating it; empty when unknown.
QString GetSpecialFolder(int csidl);

// The per-user data root, computed on each call (does not create it).
QString AppDataFolder();

// Creates the data root (and missing parents) when it does not exist. On
// failure shows the error box naming the folder and returns false; the caller
// ends the process. root receives the folder either way.
bool InitAppDataFolder(QString &root);

// The data folder in force. Set by LoadDataFolder (start, lesson switch) and
// SetDataDir; until then it is GetDataDir().
QString DataFolder();
void LoadDataFolder(); // DataFolder := GetDataDir()

// The data folder as "App.ini" names it: DataDir (default AppDataFolder) with
// '/' added and "Vorla/" appended unless its last six characters read "VORLA/"
// in any letter case.
QString GetDataDir();
// Writes DataDir into "App.ini" and reloads DataFolder. False when the write failed.
bool SetDataDir(const QString &path);
// True when DataFolder differs from AppDataFolder (separators and letter case ignored).
bool IsDataDirMoved();

// The writable program folder; its first use in a process seeds it from the
// installed files (never replacing a file already there).
QString GetExeFolder();
// The read-only folder the program was installed in (beside the executable).
QString GetInstalledFolder();
// Copies every regular file of installed/dat, installed/dic and installed/import
// that program/<same folder> lacks, and the archives' read-me "HUONG-DAN.txt". False when a copy failed.
bool SeedProgramFolder(const QString &installed, const QString &program);
// The private temporary folder, created (mode 0700) when missing.
QString GetTempFolder();

// Lesson ids that may name a file: "trial" or integer text. The canonical
// form (decimal, no blanks or plus sign), or empty when the id is not one.
QString LessonFileId(const QString &id);
// "us" or "uk" (letter case ignored) in lower case, or empty.
QString AccentFileId(const QString &accent);

// Files.
QString GetAppIniPath();          // AppDataFolder + "App.ini"
QString GetSettingsFilePath();    // DataFolder + "Vorla.ini"
QString GetSettingsBackupPath();  // DataFolder + "Vorla.ini.bak"
QString GetMainDbPath();          // DataFolder + "vorla.dat"
QString GetMainDbTemplatePath();  // program folder + "dat/vorla.dat"
// DataFolder + Lesson + ".dat"; program folder + "dat/trial.dat" for "trial" or
// a Lesson that is not a lesson id.
QString GetCurrentLessonDbPath();
QString GetLessonDbPathFor(const QString &id); // empty for an id that is not one
QString GetLessonTemplatePath();  // program folder + "dat/vip.dat"
QString GetSoundTemplatePath();   // program folder + "dat/mp3.snd"
// program folder + "dat/" + Lesson + "_" + Accent + ".snd" (invalid values read
// as "trial" and "us").
QString GetCurrentSoundDbPath();
// The same for the given accent instead of the setting Accent.
QString GetCurrentSoundDbPath(const QString &accent);
QString GetLessonSoundDbPath(const QString &id, const QString &accent); // empty when invalid
QString GetWelkExePath();         // program folder + "Welk.exe"
QString GetClipboardFilePath();   // program folder + "clipboard.txt"
QString GetRecorderExePath();     // program folder + "recorder.exe"
QString GetLessonIniPath();       // program folder + "lesson.ini"

// CopyFileReplacing when source lies in the program folder; otherwise copies
// only when target does not exist (an existing target is left alone).
// False when a copy was needed and failed.
bool CopyFileIfNeeded(const QString &source, const QString &target);

// Writes the program folder's "lesson.ini": byte-order mark, "Name=" + name,
// CR LF (line breaks in name are dropped). False on failure.
bool WriteLessonIni(const QString &name);
