#include "ui/QtFileDialogs.h"

#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>

QString DialogStartFolder(const QString &start)
{
    // A start that is no folder would be taken for a file name to pre-fill.
    if (start.isEmpty())
        return QDir::homePath();
    QString path = QDir::cleanPath(QDir(start).absolutePath());
    while (!QFileInfo(path).isDir()) {
        const QString parent = QFileInfo(path).absolutePath();
        if (parent == path)
            return QDir::homePath();
        path = parent;
    }
    return path;
}

QString TQtFileDialogs::GetOpenFileName(const TOpenFileRequest &request)
{
    QFileDialog dialog(QApplication::activeWindow(), request.Caption, DialogStartFolder(request.StartFolder),
                       request.Filter);
    // Qt's own dialog, so that it speaks the program's language.
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setDefaultSuffix(request.DefaultSuffix);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return {};
    return dialog.selectedFiles().constFirst();
}

QString TQtFileDialogs::GetExistingDirectory(const QString &caption, const QString &start)
{
    return QFileDialog::getExistingDirectory(QApplication::activeWindow(), caption, DialogStartFolder(start),
                                             QFileDialog::ShowDirsOnly | QFileDialog::DontUseNativeDialog);
}
