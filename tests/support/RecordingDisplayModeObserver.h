#pragma once

#include "learning/DisplayModes.h"

#include <QStringList>

// Remembers every mode it was told, in order.
class TRecordingDisplayModeObserver final : public TDisplayModeObserver
{
public:
    void DisplayModeChanged(const QString &mode) override { Modes.append(mode); }
    QStringList Modes;
};
