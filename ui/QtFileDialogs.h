#pragma once

#include "base/FileDialogs.h"

// The toolkit's modal file dialogs over the active window.
class TQtFileDialogs final : public TFileDialogs
{
public:
    QString GetOpenFileName(const TOpenFileRequest &request) override;
    QString GetExistingDirectory(const QString &caption, const QString &start) override;
};
