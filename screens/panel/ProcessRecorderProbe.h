#pragma once

#include "screens/panel/PanelPorts.h"

// The program's recorder probe: looks for the recorder among the running processes.
class TProcessRecorderProbe final : public TRecorderProbe
{
public:
    bool IsRecorderRunning() const override;
};

// The one the program uses unless it is given another.
const TRecorderProbe &ProcessRecorderProbe();
