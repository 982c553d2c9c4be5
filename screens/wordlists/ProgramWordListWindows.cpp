#include "screens/wordlists/ProgramWordListWindows.h"

#include "screens/help/HelpBubble.h"
#include "screens/wordtable/WordTable.h"
#include "screens/wordwall/WordWall.h"

bool TProgramWordListWindows::IsWordWallOpen() const
{
    return FWall.IsOpen();
}

void TProgramWordListWindows::CloseWordWall()
{
    FWall.Close();
}

void TProgramWordListWindows::ShowHelpTopic(int topic)
{
    FHelp.ShowHelpTopic(topic);
}

void TProgramWordListWindows::ShowWordWall(int kind)
{
    FWall.Open(kind);
}

void TProgramWordListWindows::SetMatch(int percent, const QString &html)
{
    FWall.SetMatch(percent, html);
}

void TProgramWordListWindows::SetWordWallKind(int kind)
{
    FWall.SetListKind(kind);
}

bool TProgramWordListWindows::IsWordTableOpen() const
{
    return FTable.IsOpen();
}

void TProgramWordListWindows::CloseWordTable()
{
    FTable.Close();
}

void TProgramWordListWindows::ShowWordTable(int kind)
{
    FTable.Show(kind);
}
