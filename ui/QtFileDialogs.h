#pragma once

#include "base/FileDialogs.h"

// Where a dialog opens: the start folder when it is one, else the nearest
// folder above it that is there, else the home folder (also for no start).
QString DialogStartFolder(const QString &start);

// The toolkit's modal file dialogs over the active window.
class TQtFileDialogs final : public TFileDialogs
{
public:
    QString GetOpenFileName(const TOpenFileRequest &request) override;
    QString GetExistingDirectory(const QString &caption, const QString &start) override;
};
