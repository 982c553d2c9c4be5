#pragma once

#include <QList>
#include <QString>

// The help bubble's topics: what each one says. Texts are kept as the program
// stores them ("\n" and "\r\n" break lines, "&&" shows as one "&");
// HelpShownText gives what the user reads.

// A small picture or box inside a topic, beside one line of its text.
struct THelpTopicPart
{
    QString Name;    // the control's name
    QString Caption; // what it shows (a delay box is filled when shown)
    QString Hint;
    int Line = 0;    // the line of the topic text it stands beside
};

struct THelpTopic
{
    int Topic = 0;
    QString Panel;        // the topic panel's name
    QString Text;         // the topic text
    QString HintPanel;    // the hint sub-panel's name; empty: none
    QString HintText;     // shown on the sub-panel
    QString HintTooltip;  // the sub-panel's own hint
    QList<THelpTopicPart> Parts;
    // Topics 1 and 2: the play indicator and the day's-list picture stand on
    // the lines that begin with a gap before ':'.
    bool KeyPanels = false;
    // Topic 16: its two parts are the delay boxes (ShowMeaningAfter, ShowWordAfter).
    bool DelayBoxes = false;
};

// Every topic in order (1 to 17, then 20).
const QList<THelpTopic> &HelpTopics();
// nullptr for a number without a topic.
const THelpTopic *FindHelpTopic(int topic);

// The text as the user reads it: every line break one line feed, "&&" one "&".
QString HelpShownText(const QString &stored);
