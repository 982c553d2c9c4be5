#pragma once

#include "base/Timer.h"
#include "screens/help/HelpTopicTable.h"
#include "screens/panel/PanelLayout.h"

#include <QPoint>
#include <QSize>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>

class TNotices;
struct TMainWindowState;

// The topic the display window raises when it opens.
inline constexpr int DisplayHelpTopic = 16;

// What the windows that raise help topics ask of the help bubble.
class THelpTopics
{
public:
    virtual ~THelpTopics() = default;
    // Shows the topic (again) unless help is off or the topic was confirmed.
    virtual void ShowHelpTopic(int topic) = 0;
    // Hides the bubble when it is up.
    virtual void HideHelp() = 0;
};

// The bubble's window as its logic sees it.
class THelpBubbleView
{
public:
    virtual ~THelpBubbleView() = default;
    // Lays the topic out (the delay boxes of topic 16 filled with delays) and
    // takes its size; the window stays as it is.
    virtual void LayOutTopic(const THelpTopic &topic, const QStringList &delays) = 0;
    virtual QSize BubbleSize() const = 0;
    virtual void ShowBubbleAt(QPoint topLeft) = 0;
    virtual void HideBubble() = 0;
    virtual bool IsBubbleVisible() const = 0;
};

// The help bubble's rules. A topic not yet confirmed shows at the bottom left
// of the screen with OK, "?" and "Tắt" for 12 s (held while the mouse rests on
// it); OK confirms it for good in the main database, "Tắt" turns all help off.
// A confirmed topic shows nothing at all. A failure to read or write the
// confirmed topics is logged; the bubble then stays away (it never stops the
// program).
class THelpBubble final : public THelpTopics
{
public:
    static constexpr int DisplayMs = 12000;

    // mainPanelHeight: the main panel's height (the bubble stands above the
    // panel when the panel is at the left).
    THelpBubble(TMainWindowState &state, TNotices &notices, THelpBubbleView &view,
                std::function<int()> mainPanelHeight);

    void ShowHelpTopic(int topic) override;
    void HideHelp() override;

    // While held (the program's start, until its first window is on the screen), a
    // topic asked for is remembered, not shown, and a hide forgets it; the release
    // shows the last topic still asked for.
    void Hold();
    void Release();

    // The mouse on the topic (its panel or text) holds the timer; leaving lets it run.
    void MouseEntered();
    void MouseLeft();
    // A click on the topic text: closes (the topic stays unconfirmed).
    void TextClicked();
    // OK: closes and confirms the topic.
    void OkClicked();
    // "?": the topic's help page.
    void QuestionClicked();
    // "Tắt": no more bubbles.
    void TurnOffClicked();

    int Topic() const { return FTopic; }
    TTimer &DisplayTimer() { return *FTimer; }

private:
    void Close();
    // Whether the topic was confirmed; a failed read counts as confirmed.
    bool IsSeen(int topic) const;

    TMainWindowState &FState;
    TNotices &FNotices;
    THelpBubbleView &FView;
    std::function<int()> FMainPanelHeight;
    std::unique_ptr<TTimer> FTimer;
    int FTopic = 0;
    bool FHeld = false;
    int FHeldTopic = 0;
};

// Where the bubble goes: 5 pixels from the left; with the panel at the left
// ("L") above it, else 5 pixels above the work area's bottom.
QPoint HelpBubblePlace(const QString &panelPosition, int workAreaBottom, int bubbleHeight, int mainPanelHeight);

// The topic the panel's layout raises: 1 in the learning step (not on a first
// run, which has its start screen), 2 in the reviewing step, else none (0).
int PanelHelpTopic(TPanelActivity activity, bool firstRun);
