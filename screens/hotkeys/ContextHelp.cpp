#include "screens/hotkeys/ContextHelp.h"

#include "screens/wordlists/WordLists.h"

int ContextHelpPage(const THelpContext &c)
{
    if (c.SoundDownloadFailed)
        return DownloadFailedHelpPage;
    if (c.WordWallOpen)
        return c.WordWallListKind == wlLoved ? 13 : 12;
    if (c.Practising)
        return c.HearingOpen ? 5 : c.SeeingOpen ? 6 : 3;
    if (c.Testing)
        return 4;
    // The windows come before the step: a step is always set, so after it
    // they would never be reached.
    if (c.RecorderRunning)
        return 15;
    if (c.StatisticsVisible)
        return 14;
    if (c.DisplayWindowVisible)
        return 16;
    if (c.PreferencesVisible)
        return 17;
    if (c.Step == u"1")
        return 1;
    if (c.Step == u"2")
        return 2;
    return GeneralHelpPage;
}
