#pragma once

#include "base/MessageBoxes.h"

class QWidget;

// Shows a modal QMessageBox over the active window. A box stays on top and in
// front of every other window of the program while it shows (the program's
// own stay-on-top windows, such as the start screen, and any window that
// appears while the box waits), so that it never holds the program from
// behind another window.
class TQtMessageBoxes final : public TMessageBoxes
{
public:
    TBoxAnswer Show(const TMessageBox &box) override;

    // The window a new box lies over: the active modal box, else the active
    // window; null when the program has none.
    static QWidget *FrontWindow();
};
