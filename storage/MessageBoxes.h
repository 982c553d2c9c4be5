#pragma once

#include "platform/Seam.h"

#include <QList>
#include <QString>
#include <functional>

// The program's modal message boxes. They go through a replaceable presenter so
// that a test records them instead of blocking on a modal box.

enum class TBoxKind { Error, Warning, Information, Plain };

struct TMessageBox
{
    TBoxKind Kind = TBoxKind::Plain;
    QString Caption;
    QString Text;
    bool WithCancel = false; // "OK" and "Cancel" instead of "OK" alone
};

class TMessageBoxes
{
public:
    virtual ~TMessageBoxes() = default;
    virtual void Show(const TMessageBox &box) = 0;
};

// Shows a modal QMessageBox over the active window.
class TQtMessageBoxes final : public TMessageBoxes
{
public:
    void Show(const TMessageBox &box) override;
};

// Remembers every box and returns at once; OnShow, when set, runs in place of
// the user's answer (handlers may run while a real box is open).
class TRecordingMessageBoxes final : public TMessageBoxes
{
public:
    void Show(const TMessageBox &box) override
    {
        Shown.append(box);
        if (OnShow)
            OnShow(box);
    }
    QList<TMessageBox> Shown;
    std::function<void(const TMessageBox &)> OnShow;
};

TSeam<TMessageBoxes> &MessageBoxSeam();

class TScopedMessageBoxes : public TScopedSeam<TMessageBoxes>
{
public:
    explicit TScopedMessageBoxes(TMessageBoxes &boxes) : TScopedSeam<TMessageBoxes>(MessageBoxSeam(), boxes) {}
};

void ShowErrorBox(const QString &text);   // "Error", OK
void ShowWarningBox(const QString &text); // "Warning", OK
void ShowInfoBox(const QString &text);    // "Information", OK and Cancel; the answer is not returned
void ShowPlainBox(const QString &text);   // the application's title, OK
