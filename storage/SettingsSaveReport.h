#pragma once

#include <QString>

#include <functional>

// What became of each attempt to put settings into their files ("Vorla.ini",
// its backup "Vorla.ini.bak", "App.ini"), for whoever tells the user that they
// cannot be saved. Settings are written on the GUI thread only, so every
// report comes on it. The log gets one line when a file starts failing and one
// when it is written again, not one per attempt.
struct TSettingsSave
{
    QString File;  // the file's path
    int Error = 0; // 0: written; else the system's error number
};

using TSettingsSaveListener = std::function<void(const TSettingsSave &)>;

// Hears every report while it exists; the listener it replaced hears them
// again when it goes.
class TSettingsSaveListening
{
public:
    explicit TSettingsSaveListening(TSettingsSaveListener listener);
    ~TSettingsSaveListening();
    TSettingsSaveListening(const TSettingsSaveListening &) = delete;
    TSettingsSaveListening &operator=(const TSettingsSaveListening &) = delete;

private:
    friend void ReportSettingsSave(const QString &file, bool done, int error);
    friend void ReportSettingsFileLeft(const QString &file);
    TSettingsSaveListener FListener;
    TSettingsSaveListening *FOuter;
};

// A write of file that succeeded (done) or failed with the system's error
// number. A failure without a number (a file the store refuses to rewrite, or
// a name that cannot be one line) is no save attempt and is not reported.
void ReportSettingsSave(const QString &file, bool done, int error);

// The file is no longer used (the data folder moved away from it): a failure
// it had is over, and its listener hears so as of a file written (Error 0).
// Nothing when it was not failing.
void ReportSettingsFileLeft(const QString &file);
