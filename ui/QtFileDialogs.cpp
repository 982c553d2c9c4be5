#include "ui/QtFileDialogs.h"

#include <QApplication>
#include <QFileDialog>

QString TQtFileDialogs::GetOpenFileName(const TOpenFileRequest &request)
{
    QFileDialog dialog(QApplication::activeWindow(), request.Caption, request.StartFolder, request.Filter);
    dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setDefaultSuffix(request.DefaultSuffix);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return {};
    return dialog.selectedFiles().constFirst();
}

QString TQtFileDialogs::GetExistingDirectory(const QString &caption, const QString &start)
{
    return QFileDialog::getExistingDirectory(QApplication::activeWindow(), caption, start);
}
