#pragma once

#include "screens/wordlists/WordListWindows.h"

#include <QList>
#include <QString>

// The word wall and the word table as a test sees them: never open, and what
// they were asked to show kept.
class TRecordingWordListWindows final : public TWordListWindows
{
public:
    bool IsWordWallOpen() const override { return false; }
    void CloseWordWall() override {}
    void EnsureWordWall() override {}
    void ShowWordWall(int kind) override { WallKinds.append(kind); }
    void SetMatch(int percent, const QString &html) override
    {
        MatchPercent = percent;
        MatchHtml = html;
    }
    bool IsWordTableOpen() const override { return false; }
    void CloseWordTable() override {}
    void EnsureWordTable() override {}
    void ShowWordTable(int kind) override { TableKinds.append(kind); }
    void SetWordWallKind(int) override {}
    void ShowHelpTopic(int) override {}

    QList<int> WallKinds;
    QList<int> TableKinds;
    int MatchPercent = -1;
    QString MatchHtml;
};
