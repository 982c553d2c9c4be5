#pragma once

#include <QString>

// Starting with the desktop session: an XDG autostart entry, the file
// <config folder>/autostart/<name>.desktop, that the session manager runs at
// log-in. It is the program's own entry: created, looked for and removed by name.
class TAutostartEntry
{
public:
    // configFolder: the user's configuration folder ($XDG_CONFIG_HOME, by
    // default ~/.config); UserConfigFolder() gives it.
    TAutostartEntry(const QString &configFolder, const QString &name);

    static QString UserConfigFolder();

    QString Path() const { return FPath; }
    bool Exists() const;

    // Writes the entry (through a temporary file and a rename, so a broken write
    // leaves the old entry or none): the program started with no arguments from
    // workingFolder. False with error set when the folder cannot be made or written.
    bool Create(const QString &program, const QString &workingFolder, const QString &description,
                QString &error) const;
    // Removes the entry; true when none is left (also when there was none).
    bool Remove(QString &error) const;

private:
    QString FPath;
    QString FName;
};

// The text of an entry: Type, Name, Comment, Exec with the program's path quoted
// as the desktop-entry format asks, Path, and the session's start flag.
QByteArray AutostartEntryText(const QString &name, const QString &program, const QString &workingFolder,
                              const QString &description);
// The Exec value for a program with no arguments: the path in double quotes with
// '"', '`', '$' and '\' escaped by a backslash, "%" doubled, and then, as for any
// string value, every backslash doubled again.
QString DesktopExecValue(const QString &program);
