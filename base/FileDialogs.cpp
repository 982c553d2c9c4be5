#include "base/FileDialogs.h"

#include "base/Log.h"

QString TCancelledFileDialogs::GetOpenFileName(const TOpenFileRequest &request)
{
    qCWarning(lcVorla).noquote() << "open dialog (no screen):" << request.Caption << request.Filter;
    return {};
}

QString TCancelledFileDialogs::GetExistingDirectory(const QString &caption, const QString &)
{
    qCWarning(lcVorla).noquote() << "folder dialog (no screen):" << caption;
    return {};
}

TSeam<TFileDialogs> &FileDialogSeam()
{
    static TCancelledFileDialogs cancelled;
    static TSeam<TFileDialogs> seam(cancelled);
    return seam;
}

QString ShowOpenFileDialog(const TOpenFileRequest &request)
{
    return FileDialogSeam().Get().GetOpenFileName(request);
}

QString ShowFolderDialog(const QString &caption, const QString &start)
{
    return FileDialogSeam().Get().GetExistingDirectory(caption, start);
}
