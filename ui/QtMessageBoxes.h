#pragma once

#include "base/MessageBoxes.h"

// Shows a modal QMessageBox over the active window.
class TQtMessageBoxes final : public TMessageBoxes
{
public:
    TBoxAnswer Show(const TMessageBox &box) override;
};
