#pragma once

#include "screens/wordlists/WordListWindows.h"

class THelpTopics;
class TWordTable;
class TWordWall;

// The program's word-list windows: the word table and the word wall, both
// built with the program, and the help bubble their lists raise.
class TProgramWordListWindows final : public TWordListWindows
{
public:
    TProgramWordListWindows(TWordTable &table, TWordWall &wall, THelpTopics &help)
        : FTable(table), FWall(wall), FHelp(help)
    {
    }

    bool IsWordWallOpen() const override;
    void CloseWordWall() override;
    void EnsureWordWall() override {}
    void ShowWordWall(int kind) override;
    void SetMatch(int percent, const QString &html) override;
    void SetWordWallKind(int kind) override;
    void ShowHelpTopic(int topic) override;

    bool IsWordTableOpen() const override;
    void CloseWordTable() override;
    // The table's window is built with the program.
    void EnsureWordTable() override {}
    void ShowWordTable(int kind) override;

private:
    TWordTable &FTable;
    TWordWall &FWall;
    THelpTopics &FHelp;
};
