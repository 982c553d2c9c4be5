#pragma once

#include "platform/Seam.h"

#include <QString>

// The standard file dialogs. They go through a replaceable presenter so that a
// test answers them instead of blocking on a modal dialog.

struct TOpenFileRequest
{
    QString Caption;
    QString Filter;        // "Description (*.ext)"
    QString DefaultSuffix; // added to a typed name without one
    QString StartFolder;   // where the dialog opens; empty: the toolkit's choice
};

class TFileDialogs
{
public:
    virtual ~TFileDialogs() = default;
    // The chosen file; empty when the user cancelled.
    virtual QString GetOpenFileName(const TOpenFileRequest &request) = 0;
    // The chosen folder; empty when the user cancelled.
    virtual QString GetExistingDirectory(const QString &caption, const QString &start) = 0;
};

// The presenter without a screen: every dialog is logged and reads as cancelled.
class TCancelledFileDialogs final : public TFileDialogs
{
public:
    QString GetOpenFileName(const TOpenFileRequest &request) override;
    QString GetExistingDirectory(const QString &caption, const QString &start) override;
};

TSeam<TFileDialogs> &FileDialogSeam();

class TScopedFileDialogs : public TScopedSeam<TFileDialogs>
{
public:
    explicit TScopedFileDialogs(TFileDialogs &dialogs) : TScopedSeam<TFileDialogs>(FileDialogSeam(), dialogs) {}
};

QString ShowOpenFileDialog(const TOpenFileRequest &request);
QString ShowFolderDialog(const QString &caption, const QString &start = QString());
