#pragma once

#include "platform/Seam.h"

#include <QString>

// The program's modal message boxes. They go through a replaceable presenter so
// that a test answers them instead of blocking on a modal box.

enum class TBoxKind { Error, Warning, Information, Plain, Confirmation };

// The button the user pressed. A question box answers Yes or No only: Esc and
// closing the box read as No.
enum class TBoxAnswer { Ok, Cancel, Yes, No };

struct TMessageBox
{
    TBoxKind Kind = TBoxKind::Plain;
    QString Caption;
    QString Text;
    bool WithCancel = false; // "OK" and "Cancel" instead of "OK" alone
    bool YesNo = false;      // "Yes" and "No" instead (a question)
};

class TMessageBoxes
{
public:
    virtual ~TMessageBoxes() = default;
    // Shows the box until the user answers it.
    virtual TBoxAnswer Show(const TMessageBox &box) = 0;
};

// The presenter before the windows exist (and in programs without a screen):
// the box goes to the log and reads as answered with OK, a question with No
// (nothing is done that nobody agreed to). The program installs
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
// "Xác nhận", Yes and No; true only when the user answered Yes.
bool AskYesNo(const QString &text);
