#pragma once

#include "screens/help/HelpBubble.h"

#include <QWidget>
#include <functional>

class QLabel;
class QPushButton;
class QTextDocument;

// The help bubble's window: one topic panel (its text, its hint sub-panel, its
// pictures or boxes) with the tool panel "Tắt", "?" and "OK" at its bottom
// right. Borderless, above the other windows, never taking the keyboard focus.
// Its rules are the logic's (THelpBubble), which it owns.
class THelpBubbleWindow final : public QWidget, private THelpBubbleView
{
public:
    THelpBubbleWindow(TMainWindowState &state, TNotices &notices, std::function<int()> mainPanelHeight);
    ~THelpBubbleWindow() override;

    THelpBubble &Logic() { return FLogic; }

    // The parts of the topic shown last (nullptr before the first); tests click them.
    QWidget *TopicPanel() const { return FPanel; }
    QWidget *TopicText() const { return FText; }
    QLabel *HintPanel() const { return FHint; }
    QLabel *TurnOffLabel() const { return FTurnOff; }
    QPushButton *QuestionButton() const { return FQuestion; }
    QPushButton *OkButton() const { return FOk; }
    // Whether every line of the topic text and the hint has room (nothing clipped).
    bool TextFits() const;

protected:
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // THelpBubbleView
    void LayOutTopic(const THelpTopic &topic, const QStringList &delays) override;
    QSize BubbleSize() const override { return size(); }
    void ShowBubbleAt(QPoint topLeft) override;
    void HideBubble() override { hide(); }
    bool IsBubbleVisible() const override { return isVisible(); }

    void BuildToolPanel(QWidget *panel);

    THelpBubble FLogic;
    QWidget *FPanel = nullptr; // the topic panel, made anew for each topic
    QWidget *FText = nullptr;
    QLabel *FHint = nullptr;
    QLabel *FTurnOff = nullptr;
    QPushButton *FQuestion = nullptr;
    QPushButton *FOk = nullptr;
};
