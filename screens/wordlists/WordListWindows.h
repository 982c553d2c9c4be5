#pragma once


#include <QString>


// The two windows that show a word list: the word wall, which reads the list aloud, and
// the searchable word table. Each reads the session's CurrentListIds when shown.
class TWordListWindows
{
public:
    virtual ~TWordListWindows() = default;
    virtual bool IsWordWallOpen() const = 0;
    // Stops the word wall's timer and closes it.
    virtual void CloseWordWall() = 0;
    // Makes the word wall when it does not exist yet.
    virtual void EnsureWordWall() = 0;
    // Writes the wall's ListKind and shows it in front.
    virtual void ShowWordWall(int kind) = 0;
    // The match view's values of the pasted-text list.
    virtual void SetMatch(int percent, const QString &html) = 0;
    virtual bool IsWordTableOpen() const = 0;
    virtual void CloseWordTable() = 0;
    // Makes the word table when it does not exist yet.
    virtual void EnsureWordTable() = 0;
    // Writes the table's ListKind and shows it in front.
    virtual void ShowWordTable(int kind) = 0;
    // Writes the wall's ListKind (the table's list goes to the wall with it).
    virtual void SetWordWallKind(int kind) = 0;
    // The help bubble of the topic (12 word wall, 13 loved words).
    virtual void ShowHelpTopic(int topic) = 0;
};
