#pragma once

#include <QString>

// The help page of the moment (F1): the first rule that matches names it.
struct THelpContext
{
    bool SoundDownloadFailed = false;
    bool WordWallOpen = false;
    int WordWallListKind = 0;
    bool Practising = false;
    bool HearingOpen = false; // the quiz window in the hearing practice
    bool SeeingOpen = false;  // in the seeing practice
    bool Testing = false;
    bool RecorderRunning = false;
    bool StatisticsVisible = false;
    bool DisplayWindowVisible = false;
    bool PreferencesVisible = false;
    QString Step; // "1" learning, "2" reviewing
};

// The help page ids beside the topics.
inline constexpr int GeneralHelpPage = 100;
inline constexpr int DownloadFailedHelpPage = 103;

// 103 after a failed download; on the word wall 13 for the loved words, else 12;
// in a practice 5 hearing, 6 seeing, else 3; in a test 4; then the windows
// that are up: 15 the recorder, 14 statistics, 16 display, 17 preferences;
// then the step: 1 learning, 2 reviewing; else 100.
int ContextHelpPage(const THelpContext &context);
