#pragma once

#include "screens/help/HelpBubble.h"

#include <QList>

// The help topics raised, in order, and how often the bubble was hidden.
class TRecordingHelpTopics final : public THelpTopics
{
public:
    void ShowHelpTopic(int topic) override { Topics.append(topic); }
    void HideHelp() override { ++Hides; }

    QList<int> Topics;
    int Hides = 0;
};
