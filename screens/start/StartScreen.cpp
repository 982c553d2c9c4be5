#include "screens/start/StartScreen.h"

#include "base/DateHelpers.h"
#include "base/Notices.h"
#include "base/ProgramVersion.h"
#include "learning/MainWindowState.h"
#include "learning/WordSchedule.h"
#include "platform/Desktop.h"
#include "platform/Shell.h"
#include "storage/Settings.h"

TStartScreen::TStartScreen(TMainWindowState &state, TNotices &notices, TStartScreenView &view, TStartScreenHost host)
    : FState(state), FNotices(notices), FView(view), FHost(std::move(host))
{
}

void TStartScreen::Shown()
{
    FView.ShowVersion(ProgramVersionText());
    const QRect work = GetWorkArea();
    const int containerHeight = FHost.ContainerRect ? FHost.ContainerRect().height() : 0;
    FView.MoveStartWindow(StartScreenPlace(work, containerHeight, FView.StartWindowSize()));
    if (FHost.MoveContainer)
        FHost.MoveContainer(StartPanelPlace(work, containerHeight, GetTaskbarHeight()));
}

void TStartScreen::StartClicked()
{
    // The panel-place rule of the preferences: only "L" and "M" are kept.
    SetControlPanelPosition(GetControlPanelPosition() == u"L" ? QStringLiteral("L") : QStringLiteral("M"));
    if (FHost.PlaceControlPanel)
        FHost.PlaceControlPanel();
    // The first run's pause ends here. The step window's hide clears it too,
    // but only a window that was up hides.
    const bool firstRun = FState.Session.FirstRun;
    if (FHost.PressStepStart)
        FHost.PressStepStart();
    if (firstRun)
        ClearPaused();
    FView.CloseStartWindow();
}

void TStartScreen::VersionClicked()
{
    FNotices.ShowNotice(QStringLiteral("Vorla sẽ kiểm tra và cập nhật phiên bản mới nhất (nếu có)!"));
    if (FHost.CheckForUpdate) {
        // The reply may come after the start screen has gone: only the notices are told.
        FHost.CheckForUpdate([&notices = FNotices](TServerExchange::TVersionCheck result) {
            if (result == TServerExchange::TVersionCheck::Failed)
                notices.ShowWarning(VersionCheckFailedText());
        });
    }
    SetLastVersionCheckedDate(TodayStr());
}

QString VersionCheckFailedText()
{
    return QStringLiteral("Vorla không kiểm tra được phiên bản mới nhất. Vui lòng kiểm tra kết nối mạng và thử lại sau!");
}

void TStartScreen::WebsiteClicked()
{
    OpenUrl(MakerWebSiteUrl());
}

QString ProgramVersionText()
{
    return QString::fromLatin1(ProgramMajorVersion) + u'.' + QString::fromLatin1(ProgramVersion);
}

QString MakerWebSiteUrl()
{
    return QStringLiteral("https://") + QString::fromLatin1(ScheduleTexts::MakerWebSite);
}

QPoint StartScreenPlace(const QRect &workArea, int containerHeight, QSize own)
{
    const int bottom = workArea.y() + workArea.height();
    const int left = workArea.x() + (workArea.width() - own.width()) / 2;
    int top = bottom - containerHeight - own.height() - 30;
    if (top < 0)
        top = workArea.y() + (workArea.height() - own.height()) / 2;
    return {left, top};
}

QPoint StartPanelPlace(const QRect &workArea, int containerHeight, int taskbarHeight)
{
    return {0, workArea.y() + workArea.height() - containerHeight - taskbarHeight};
}
