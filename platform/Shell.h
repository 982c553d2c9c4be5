#pragma once

#include "platform/Seam.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QUrl>

// Hands URLs, files and programs to the desktop. Replaceable, so that tests
// never open anything.
class TShellLauncher
{
public:
    virtual ~TShellLauncher() = default;
    virtual bool OpenUrl(const QUrl &url) = 0;
    virtual bool StartProgram(const QString &program, const QStringList &arguments) = 0;
};

// The desktop's default handlers (QDesktopServices) and a detached process.
class TDesktopLauncher final : public TShellLauncher
{
public:
    bool OpenUrl(const QUrl &url) override;
    bool StartProgram(const QString &program, const QStringList &arguments) override;
};

TSeam<TShellLauncher> &ShellSeam();

class TScopedShellLauncher : public TScopedSeam<TShellLauncher>
{
public:
    explicit TScopedShellLauncher(TShellLauncher &launcher) : TScopedSeam<TShellLauncher>(ShellSeam(), launcher) {}
};

// Opens a web page in the default browser; only http and https addresses are
// handed on (false for anything else).
bool OpenUrl(const QString &url);
// Opens a local file with its default application; false when it does not exist.
bool OpenFile(const QString &path);
// Starts a program without waiting for it.
bool StartProgram(const QString &program, const QStringList &arguments = {});
