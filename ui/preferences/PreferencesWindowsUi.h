#pragma once

#include "base/ExceptionHooks.h"
#include "screens/preferences/Preferences.h"
#include "screens/preferences/PreferencesWindows.h"
#include "ui/preferences/PreferencesWindow.h"

#include <functional>
#include <memory>

class TMainPanelWindow;

// The preferences window as the main window reaches it: made on first use,
// placed beside the panel, shown and hidden. Making it adds its exception hook
// (it passes the exception to the settings recovery and lets the chain go on).
class TPreferencesWindowsUi final : public TPreferencesWindows, public TPreferencesHost
{
public:
    struct TLinks
    {
        TMainWindowState &State;
        TMainWindowPorts &Ports;
        TLoopHolds &Holds;
        TMainPanelWindow &Panel;
        TExceptionHooks &Hooks;
        // The help topic of the preferences (17), raised when the window shows.
        std::function<void(int)> ShowHelpTopic;
        std::function<bool()> IsWordWallOpen;
        std::function<void()> RaiseWordWall;
    };

    explicit TPreferencesWindowsUi(TLinks links);
    ~TPreferencesWindowsUi() override;

    // The window, made now when it was not yet.
    TPreferencesWindow &Window();
    // nullptr before its first use.
    TPreferencesWindow *WindowIfMade() const { return FWindow.get(); }

    // TPreferencesWindows
    void TogglePreferences() override;
    bool IsPreferencesVisible() const override;
    std::optional<int> PreferencesTop() const override;
    void PlaceBesideControlPanel() override;

    // TPreferencesHost
    QRect ControlPanelRect() const override;
    int MainPanelWidth() const override;
    void ShowTrayBalloon(const QString &title, const QString &text) override;

private:
    TLinks F;
    std::unique_ptr<TPreferencesWindow> FWindow;
    TExceptionHooks::TRegistration FHook;
};
