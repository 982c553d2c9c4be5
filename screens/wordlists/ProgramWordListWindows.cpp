#include "screens/wordlists/ProgramWordListWindows.h"

#include "screens/wordtable/WordTable.h"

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
