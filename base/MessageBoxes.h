#pragma once

#include "platform/Seam.h"

#include <QString>

// The program's modal message boxes. They go through a replaceable presenter so
// that a test answers them instead of blocking on a modal box.

enum class TBoxKind { Error, Warning, Information, Plain };

// The button the user pressed.
enum class TBoxAnswer { Ok, Cancel };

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
    // Shows the box until the user answers it.
    virtual TBoxAnswer Show(const TMessageBox &box) = 0;
};

// The presenter before the windows exist (and in programs without a screen):
// the box goes to the log and reads as answered with OK. The program installs
// the windowed presenter at start.
class TLoggedMessageBoxes final : public TMessageBoxes
{
public:
    TBoxAnswer Show(const TMessageBox &box) override;
};

TSeam<TMessageBoxes> &MessageBoxSeam();

class TScopedMessageBoxes : public TScopedSeam<TMessageBoxes>
{
public:
    explicit TScopedMessageBoxes(TMessageBoxes &boxes) : TScopedSeam<TMessageBoxes>(MessageBoxSeam(), boxes) {}
};

TBoxAnswer ShowErrorBox(const QString &text);   // "Error", OK
TBoxAnswer ShowWarningBox(const QString &text); // "Warning", OK
TBoxAnswer ShowInfoBox(const QString &text);    // "Information", OK and Cancel
TBoxAnswer ShowPlainBox(const QString &text);   // the application's title, OK
