#pragma once

#include <optional>

// What the main window asks of the preferences window (made on first use).
class TPreferencesWindows
{
public:
    virtual ~TPreferencesWindows() = default;
    // The panel's settings image (and its hover twin): the window shows, or
    // hides together with the colour windows when it is visible.
    virtual void TogglePreferences() = 0;
    virtual bool IsPreferencesVisible() const = 0;
    // Its top on the screen while visible (the notices stand above it).
    virtual std::optional<int> PreferencesTop() const = 0;
    // The panel moved: the window stands beside it again (when visible).
    virtual void PlaceBesideControlPanel() = 0;
};
