#pragma once

#include "learning/MainWindowState.h"
#include "platform/Autostart.h"
#include "screens/panel/MainWindowPorts.h"
#include "screens/preferences/DataFolderMove.h"
#include "screens/preferences/PreferenceBoxes.h"
#include "screens/preferences/SoundPackDownloads.h"

#include <QColor>
#include <QPoint>
#include <QRect>
#include <QSize>
#include <QString>

// The preferences window without its widgets: each control writes its setting
// at once and a notice confirms it; besides, starting with the desktop session,
// the tray, the panel's place, moving the data folder and the pronunciation
// accent with the download of its sound pack.

// One accent's controls: the option, its label and its download button.
struct TAccentOption
{
    bool Enabled = false;
    bool Ticked = false;
    bool DownloadVisible = false;
    QString LabelColor; // "FFFFFF" with the sound store there, "C0C0C0" without
    bool operator==(const TAccentOption &) const = default;
};

struct TAccentOptions
{
    TAccentOption Us;
    TAccentOption Uk;
    bool operator==(const TAccentOptions &) const = default;
};

// The options for the stores present, the accent in force (after the accent
// choice), whether the lesson offers pack downloads (a lesson of the server)
// and whether a pack is downloading now: one download at a time, so while one
// comes no download button shows.
TAccentOptions AccentOptionsFor(bool usPresent, bool ukPresent, const QString &accent, bool downloadsOffered,
                                bool downloading);

// A sound store counts only with bytes in it: a missing or empty file is missing.
bool SoundStorePresent(const QString &path);

// The start countdown as typed: a whole number 0..9999, or nothing.
std::optional<int> ReadStartCountdown(const QString &text);

// Where the window stands: at the right of the main panel, bottoms level.
QPoint PreferencesPlace(const QRect &container, int mainPanelWidth, QSize window);

// The window's own texts: the start-with-the-computer box with its notices and
// errors (they speak of "máy tính", the computer, never of one system), the
// countdown and download errors, and the hints that carry a value.
namespace PreferenceTexts {
QString AutoStartCaption();
QString AutoStartHint();
QString AutoStartOn();
QString AutoStartOff();
QString AutoStartCreateError();
QString AutoStartRemoveError();
QString CountdownError();
QString DownloadError();
QString StartAutoRunHint(const QString &seconds);
QString DataFolderHint(const QString &folder);
} // namespace PreferenceTexts

// What the window shows.
class TPreferencesView
{
public:
    virtual ~TPreferencesView() = default;
    virtual void ShowBox(TPreferenceBox box, bool checked) = 0;
    // The edits take the text without reporting it as typed.
    virtual void ShowWordPerDay(const QString &text) = 0;
    virtual void ShowStartCountdown(const QString &text) = 0;
    virtual void SetStartAutoRunHint(const QString &hint) = 0;
    virtual void ShowPanelPlace(bool left) = 0;
    virtual void SetDataFolderHint(const QString &hint) = 0;
    virtual void ShowAccentOptions(const TAccentOptions &options) = 0;
    virtual void ShowDownloadProgress(bool barVisible, bool labelVisible) = 0;
    virtual void SetDownloadProgress(int percent, const QString &label) = 0;
    virtual void SetStayOnTop(bool onTop) = 0;
    // The background swatch: the colour, or lime green with the transparent sign.
    virtual void ShowColorSwatch(const QColor &color, bool transparentSign) = 0;
    virtual QSize WindowSize() const = 0;
    virtual void MoveWindow(const QPoint &place) = 0;
};

// What the preferences ask of the main window beyond its ports.
class TPreferencesHost
{
public:
    virtual ~TPreferencesHost() = default;
    // The control panel on the screen and the width of its main part.
    virtual QRect ControlPanelRect() const = 0;
    virtual int MainPanelWidth() const = 0;
    // The tray icon's balloon (information icon).
    virtual void ShowTrayBalloon(const QString &title, const QString &text) = 0;
};

class TPreferences
{
public:
    struct TLinks
    {
        TMainWindowState &State;
        TMainWindowPorts &Ports;
        TLoopHolds &Holds;
        TPreferencesHost &Host;
        // The desktop session's start entry of the program, and what it starts.
        TAutostartEntry Autostart;
        QString Program;
        QString ProgramFolder;
    };

    TPreferences(TLinks links, TPreferencesView &view);

    // The window is made: every control from the settings.
    void Load();
    // The window shows: refreshed from the settings and the files on disk.
    void Shown();
    // Every control that shows a setting, from the settings file in force.
    void ShowSettingsInForce();

    // A press with any button on a check box.
    void BoxPressed(TPreferenceBox box);
    void WordPerDayEdited(const QString &text);
    void StartCountdownEdited(const QString &text);
    void PanelPlacePressed(const QString &position); // "L" or "M"
    void PlaceBesideControlPanel();
    // A click on either data-folder image: the folder chooser, then the move.
    void DataFolderClicked();
    void UpdateDataFolderHint();
    // The background swatch from the setting Color (after a palette change too).
    void LoadColorSwatch();

    // Accents: a press on an option, a click on a download button.
    void AccentPressed(const QString &accent);
    void DownloadPressed(const QString &accent);
    void RefreshAccentOptions();
    bool IsDownloading() const { return FDownloads.IsAnyRunning(); }

private:
    void AutoStartPressed();
    void AlwaysShowPressed();
    void ChooseAccentPack(const QString &accent);
    void StartSoundPackDownload(const QString &accent);
    void SoundPackProgress(int percent, qint64 bytes, qint64 size);
    void SoundPackDownloaded(const TSoundPackJob &job);
    void ReopenSoundStore();
    bool AutoStartShown() const;
    QString LessonId() const;

    TLinks F;
    TPreferencesView &FView;
    TDataFolderMove FMove;
    TSoundPackDownloads FDownloads;
    bool FAccentPackReady = false;
};
