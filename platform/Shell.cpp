#include "platform/Shell.h"

#include <QDesktopServices>
#include <QFileInfo>
#include <QProcess>

bool TDesktopLauncher::OpenUrl(const QUrl &url)
{
    return QDesktopServices::openUrl(url);
}

bool TDesktopLauncher::StartProgram(const QString &program, const QStringList &arguments)
{
    return QProcess::startDetached(program, arguments);
}

TSeam<TShellLauncher> &ShellSeam()
{
    static TDesktopLauncher desktop;
    static TSeam<TShellLauncher> seam(desktop);
    return seam;
}

bool OpenUrl(const QString &url)
{
    const QUrl parsed(url, QUrl::StrictMode);
    const QString scheme = parsed.scheme().toLower();
    if (!parsed.isValid() || (scheme != u"http" && scheme != u"https") || parsed.host().isEmpty())
        return false;
    return ShellSeam().Get().OpenUrl(parsed);
}

bool OpenFile(const QString &path)
{
    const QFileInfo file(path);
    if (path.isEmpty() || !file.exists())
        return false;
    return ShellSeam().Get().OpenUrl(QUrl::fromLocalFile(file.absoluteFilePath()));
}

bool StartProgram(const QString &program, const QStringList &arguments)
{
    return !program.isEmpty() && ShellSeam().Get().StartProgram(program, arguments);
}
