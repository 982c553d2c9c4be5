#include "ui/preferences/PreferencesWindowsUi.h"

#include "platform/Autostart.h"
#include "screens/panel/MainWindowLife.h"
#include "ui/panel/MainPanelWindow.h"

#include <QCoreApplication>

namespace {

constexpr int PreferencesHelpTopic = 17;

} // namespace

TPreferencesWindowsUi::TPreferencesWindowsUi(TLinks links) : F(std::move(links))
{
}

TPreferencesWindowsUi::~TPreferencesWindowsUi() = default;

TPreferencesWindow &TPreferencesWindowsUi::Window()
{
    if (!FWindow) {
        TPreferences::TLinks links{F.State,
                                   F.Ports,
                                   F.Holds,
                                   *this,
                                   TAutostartEntry(TAutostartEntry::UserConfigFolder(), QStringLiteral("Vorla")),
                                   QCoreApplication::applicationFilePath(),
                                   QCoreApplication::applicationDirPath()};
        FWindow = std::make_unique<TPreferencesWindow>(
            std::move(links), TPreferencesWindow::TColourLinks{F.Ports.Notices,
                                                               [this] { F.Panel.ApplyFormColor(); }, F.IsWordWallOpen,
                                                               F.RaiseWordWall});
        // Runs before the hooks made earlier (the word card's): the settings
        // recovery happens once, whichever hook reaches it first.
        FHook = F.Hooks.Add([](const std::exception &error) {
            TMainWindowLife::RecoverSettingsAfterError(error);
            return false;
        });
    }
    return *FWindow;
}

void TPreferencesWindowsUi::TogglePreferences()
{
    TPreferencesWindow &window = Window();
    if (window.isVisible()) {
        window.CloseWindows();
        return;
    }
    window.SetStayOnTop(true);
    window.show();
    window.Logic().Shown();
    if (F.ShowHelpTopic)
        F.ShowHelpTopic(PreferencesHelpTopic);
}

bool TPreferencesWindowsUi::IsPreferencesVisible() const
{
    return FWindow && FWindow->isVisible();
}

std::optional<int> TPreferencesWindowsUi::PreferencesTop() const
{
    if (!IsPreferencesVisible())
        return std::nullopt;
    return FWindow->y();
}

void TPreferencesWindowsUi::PlaceBesideControlPanel()
{
    if (IsPreferencesVisible())
        FWindow->Logic().PlaceBesideControlPanel();
}

QRect TPreferencesWindowsUi::ControlPanelRect() const
{
    return F.Panel.geometry();
}

int TPreferencesWindowsUi::MainPanelWidth() const
{
    return F.Panel.MainPanelWidth();
}

void TPreferencesWindowsUi::ShowTrayBalloon(const QString &title, const QString &text)
{
    F.Panel.ShowTrayBalloon(title, text);
}
