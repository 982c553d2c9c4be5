#pragma once

#include "screens/wordlists/WordListWindows.h"

class TWordTable;

// The program's word-list windows: the word table, and the word wall, which is
// not built yet (it is never open and shows nothing).
class TProgramWordListWindows final : public TWordListWindows
{
public:
    explicit TProgramWordListWindows(TWordTable &table) : FTable(table) {}

    bool IsWordWallOpen() const override { return false; }
    void CloseWordWall() override {}
    void EnsureWordWall() override {}
    void ShowWordWall(int) override {}
    void SetMatch(int, const QString &) override {}
    void SetWordWallKind(int) override {}
    void ShowHelpTopic(int) override {}

    bool IsWordTableOpen() const override;
    void CloseWordTable() override;
    // The table's window is built with the program.
    void EnsureWordTable() override {}
    void ShowWordTable(int kind) override;

private:
    TWordTable &FTable;
};
