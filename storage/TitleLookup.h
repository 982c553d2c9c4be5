#pragma once

#include <QString>

#include <memory>

class TLessonStore;
class TSqliteStatement;

// Title look-ups of many words in a row (the words of a pasted text): the same
// answers as the lesson store's FindIdByTitleOrStem, from one statement prepared
// once (at the first look-up) instead of once a word. Lives while the lesson
// stays connected.
class TTitleLookup
{
public:
    explicit TTitleLookup(TLessonStore &lesson);
    ~TTitleLookup();
    TTitleLookup(const TTitleLookup &) = delete;
    TTitleLookup &operator=(const TTitleLookup &) = delete;

    // The word with this title (blanks trimmed and collapsed), else the word whose
    // title is its stem; 0 when none. A failed title look-up reads as none; an
    // error while stemming passes to the caller, as in the lesson store.
    qint32 FindIdByTitleOrStem(const QString &text);

private:
    // The id of the word with exactly this title, 0 when none; errors pass on.
    qint32 IdOf(const QString &title);

    TLessonStore &FLesson;
    std::unique_ptr<TSqliteStatement> FQuery;
};
