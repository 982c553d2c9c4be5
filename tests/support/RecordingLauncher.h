#pragma once

#include "platform/Shell.h"

#include <QList>
#include <QStringList>
#include <QUrl>

// Records every request and answers with Result.
class TRecordingLauncher final : public TShellLauncher
{
public:
    bool OpenUrl(const QUrl &url) override
    {
        Urls.append(url);
        return Result;
    }
    bool StartProgram(const QString &program, const QStringList &arguments) override
    {
        Programs.append(QStringList{program} + arguments);
        return Result;
    }
    QList<QUrl> Urls;
    QList<QStringList> Programs; // program followed by its arguments
    bool Result = true;
};
