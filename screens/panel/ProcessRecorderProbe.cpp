#include "screens/panel/ProcessRecorderProbe.h"

#include "platform/Processes.h"

bool TProcessRecorderProbe::IsRecorderRunning() const
{
    return ::IsRecorderRunning();
}

const TRecorderProbe &ProcessRecorderProbe()
{
    static const TProcessRecorderProbe probe;
    return probe;
}
