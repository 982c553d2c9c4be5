#pragma once

#include "content/ServerExchange.h"

#include <QPoint>
#include <QRect>
#include <QSize>
#include <QString>
#include <functional>

class TNotices;
struct TMainWindowState;

// The start screen's window as its logic sees it.
class TStartScreenView
{
public:
    virtual ~TStartScreenView() = default;
    virtual QSize StartWindowSize() const = 0;
    virtual void MoveStartWindow(QPoint topLeft) = 0;
    virtual void ShowVersion(const QString &version) = 0;
    virtual void CloseStartWindow() = 0;
};

// What the start screen has the main window do.
struct TStartScreenHost
{
    // The main panel's container (its own window) on the screen.
    std::function<QRect()> ContainerRect;
    // Moves the container; the step window, when up, is placed above it again.
    std::function<void(QPoint)> MoveContainer;
    // Places the container for ControlPanelPosition (and the preferences
    // window beside it when that is up, its panel-place option with it).
    std::function<void()> PlaceControlPanel;
    // The step window's Start.
    std::function<void()> PressStepStart;
    // The server exchange's version check; done hears how it went.
    std::function<void(std::function<void(TServerExchange::TVersionCheck)> done)> CheckForUpdate;
};

// The start screen: START starts the learning loop through the step window;
// the version link checks for a newer version; the web-site link opens the
// maker's web site. While it is up the panel stands at the bottom left.
class TStartScreen
{
public:
    TStartScreen(TMainWindowState &state, TNotices &notices, TStartScreenView &view, TStartScreenHost host);

    // The window shows: version, its place, the panel at the bottom left.
    void Shown();
    // START (the START picture, the background, the window).
    void StartClicked();
    void VersionClicked();
    void WebsiteClicked();

private:
    TMainWindowState &FState;
    TNotices &FNotices;
    TStartScreenView &FView;
    TStartScreenHost FHost;
};

// The warning when the version link's check had no reply.
QString VersionCheckFailedText();
// The version the start screen shows: the program's major version and its build stamp.
QString ProgramVersionText();
// The maker's web site the link opens.
QString MakerWebSiteUrl();

// The start screen centred across the work area with its bottom 30 pixels above
// the panel's container; centred from top to bottom when that top falls off
// the work area's top.
QPoint StartScreenPlace(const QRect &workArea, int containerHeight, QSize own);
// The container at the left, above the taskbar.
QPoint StartPanelPlace(const QRect &workArea, int containerHeight, int taskbarHeight);
