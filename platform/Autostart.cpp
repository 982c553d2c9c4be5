#include "platform/Autostart.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStandardPaths>

namespace {

// A string value of a desktop entry: backslash and line breaks escaped.
QString EscapeValue(const QString &value)
{
    QString text;
    for (const QChar c : value) {
        if (c == u'\\')
            text += QStringLiteral("\\\\");
        else if (c == u'\n')
            text += QStringLiteral("\\n");
        else if (c == u'\r')
            text += QStringLiteral("\\r");
        else if (c == u'\t')
            text += QStringLiteral("\\t");
        else
            text += c;
    }
    return text;
}

} // namespace

QString DesktopExecValue(const QString &program)
{
    QString quoted = QStringLiteral("\"");
    for (const QChar c : program) {
        if (c == u'"' || c == u'`' || c == u'$' || c == u'\\')
            quoted += u'\\';
        if (c == u'%')
            quoted += u'%';
        quoted += c;
    }
    quoted += u'"';
    return EscapeValue(quoted);
}

QByteArray AutostartEntryText(const QString &name, const QString &program, const QString &workingFolder,
                              const QString &description)
{
    QString text = QStringLiteral("[Desktop Entry]\n");
    text += QStringLiteral("Type=Application\n");
    text += QStringLiteral("Name=") + EscapeValue(name) + u'\n';
    text += QStringLiteral("Comment=") + EscapeValue(description) + u'\n';
    text += QStringLiteral("Exec=") + DesktopExecValue(program) + u'\n';
    text += QStringLiteral("Path=") + EscapeValue(workingFolder) + u'\n';
    text += QStringLiteral("Terminal=false\n");
    text += QStringLiteral("X-GNOME-Autostart-enabled=true\n");
    return text.toUtf8();
}

TAutostartEntry::TAutostartEntry(const QString &configFolder, const QString &name)
    : FPath(QDir(configFolder).filePath(QStringLiteral("autostart/") + name + QStringLiteral(".desktop"))), FName(name)
{
}

QString TAutostartEntry::UserConfigFolder()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
}

bool TAutostartEntry::Exists() const
{
    const QFileInfo info(FPath);
    return info.isFile();
}

bool TAutostartEntry::Create(const QString &program, const QString &workingFolder, const QString &description,
                             QString &error) const
{
    const QString folder = QFileInfo(FPath).absolutePath();
    if (!QDir().mkpath(folder)) {
        error = QStringLiteral("cannot create %1").arg(folder);
        return false;
    }
    QSaveFile file(FPath);
    const QByteArray text = AutostartEntryText(FName, program, workingFolder, description);
    if (!file.open(QIODevice::WriteOnly) || file.write(text) != text.size() || !file.commit()) {
        error = QStringLiteral("cannot write %1: %2").arg(FPath, file.errorString());
        return false;
    }
    return true;
}

bool TAutostartEntry::Remove(QString &error) const
{
    const QFileInfo info(FPath);
    if (!info.exists() && !info.isSymLink())
        return true;
    QFile file(FPath);
    if (!file.remove()) {
        error = QStringLiteral("cannot remove %1: %2").arg(FPath, file.errorString());
        return false;
    }
    return true;
}
