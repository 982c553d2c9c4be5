#include "screens/help/HelpBubble.h"

#include "base/Log.h"
#include "base/Notices.h"
#include "content/HelpPages.h"
#include "learning/MainWindowState.h"
#include "platform/Desktop.h"
#include "screens/panel/PanelControls.h"
#include "storage/Settings.h"

#include <stdexcept>
#include <utility>

THelpBubble::THelpBubble(TMainWindowState &state, TNotices &notices, THelpBubbleView &view,
                         std::function<int()> mainPanelHeight)
    : FState(state), FNotices(notices), FView(view), FMainPanelHeight(std::move(mainPanelHeight)),
      FTimer(CreateTimer())
{
    FTimer->SetInterval(DisplayMs);
    FTimer->OnTimer = [this] { Close(); };
}

void THelpBubble::ShowHelpTopic(int topic)
{
    if (FHeld) {
        FHeldTopic = topic;
        return;
    }
    if (!GetShowHelp())
        return;
    if (FView.IsBubbleVisible())
        FView.HideBubble();
    FTimer->SetEnabled(false);
    FTopic = topic;
    const THelpTopic *entry = FindHelpTopic(topic);
    // A confirmed topic shows nothing, not even an empty window.
    if (!entry || IsSeen(topic))
        return;
    QStringList delays;
    if (entry->DelayBoxes)
        delays = {QString::number(ReadDelay(GetShowMeaningAfter()).Seconds),
                  QString::number(ReadDelay(GetShowWordAfter()).Seconds)};
    FView.LayOutTopic(*entry, delays);
    const int panelHeight = FMainPanelHeight ? FMainPanelHeight() : 0;
    FView.ShowBubbleAt(HelpBubblePlace(GetControlPanelPosition(), GetWorkAreaBottom(), FView.BubbleSize().height(),
                                       panelHeight));
    FTimer->SetEnabled(true); // a full period from this show
}

void THelpBubble::HideHelp()
{
    FHeldTopic = 0;
    if (FView.IsBubbleVisible())
        Close();
}

void THelpBubble::Hold()
{
    FHeld = true;
}

void THelpBubble::Release()
{
    if (!FHeld)
        return;
    FHeld = false;
    if (const int topic = std::exchange(FHeldTopic, 0))
        ShowHelpTopic(topic);
}

void THelpBubble::MouseEntered()
{
    FTimer->SetEnabled(false);
}

void THelpBubble::MouseLeft()
{
    if (FView.IsBubbleVisible())
        FTimer->SetEnabled(true);
}

void THelpBubble::TextClicked()
{
    Close();
}

void THelpBubble::OkClicked()
{
    Close();
    try {
        if (!FState.MainDatabase)
            throw std::runtime_error("no main database");
        FState.MainDatabase->SetHelpViewed(quint8(FTopic));
    } catch (...) {
        LogCaughtException("storing a help topic as seen");
    }
}

void THelpBubble::QuestionClicked()
{
    OpenHelpPage(FTopic);
}

void THelpBubble::TurnOffClicked()
{
    FNotices.ShowNotice(QStringLiteral("Vorla sẽ không hiển thị hướng dẫn nữa!"));
    ClearShowHelp();
    Close();
}

void THelpBubble::Close()
{
    FTimer->SetEnabled(false);
    FView.HideBubble();
}

bool THelpBubble::IsSeen(int topic) const
{
    try {
        if (!FState.MainDatabase)
            throw std::runtime_error("no main database");
        return FState.MainDatabase->IsHelpViewed(quint8(topic));
    } catch (...) {
        LogCaughtException("reading the seen help topics");
        return true;
    }
}

QPoint HelpBubblePlace(const QString &panelPosition, int workAreaBottom, int bubbleHeight, int mainPanelHeight)
{
    const int top = panelPosition == u"L" ? workAreaBottom - bubbleHeight - mainPanelHeight - 95
                                          : workAreaBottom - bubbleHeight - 5;
    return {5, top};
}

int PanelHelpTopic(TPanelActivity activity, bool firstRun)
{
    switch (activity) {
    case TPanelActivity::Learning: return firstRun ? 0 : 1;
    case TPanelActivity::Reviewing: return 2;
    default: return 0;
    }
}
