#pragma once

#include <QtGlobal>

// The word editor as the word table opens it.
class TWordEditorPort
{
public:
    virtual ~TWordEditorPort() = default;
    // Opens the editor modally on the table's row of the word, with the box of
    // the table's column focused.
    virtual void EditTableRow(qint64 id, int column) = 0;
    // Opens the editor to add a word ("Thêm từ...").
    virtual void AddWord() = 0;
    // Closes the editor when it is open.
    virtual void CloseEditor() = 0;
};
