#pragma once

#include "learning/MainWindowState.h"
#include "learning/TextMatch.h"
#include "screens/panel/MainWindowPorts.h"
#include "screens/wordlists/WordListWindows.h"

#include <QString>
#include <QStringList>

#include <functional>

class TLearningLoop;
class TWordListStore;

// The word list kinds (`WordListKind`): which words CurrentListIds holds. There is no 8.
enum TWordListKind : int {
    wlShownToday = 0,
    wlLearnedToday = 1,
    wlNotLearnedToday = 2,
    wlShownEver = 3,
    wlLearned = 4,
    wlNotLearned = 5,
    wlWholeLesson = 6,
    wlPastedText = 7,
    wlToLearnToday = 9,
    wlToReviewToday = 10,
    wlLoved = 11,
    wlLearnedMidWeek = 12,
    wlLearnedWeek = 13,
    wlLearnedMonth = 14,
    wlScheduledWeek = 15,
    wlScheduledMonth = 16,
    wlNotLearnedWeek = 17,
    wlNotLearnedMonth = 18,
};

namespace WordListTexts {
QString NoWords();       // "Không có từ nào!"
QString NoLearnedWords(); // "Bạn chưa nhớ từ nào!"
} // namespace WordListTexts

// The word lists of the main window: loading a kind into the session's CurrentListIds with
// its title in the list banner, opening it in the word table or, for consolidation, on the
// word wall, and the list of the words of a pasted text.
//
// Loading opens the lesson's word store for the query and closes it afterwards (whoever
// needs it next opens it again); query errors pass to the caller, the store closed.
class TWordLists
{
public:
    // clipboardText reads the clipboard's text for the pasted-text kind (none:
    // the clipboard reads as empty).
    TWordLists(TMainWindowState &state, TMainWindowPorts &ports, TLearningLoop &loop, TWordListWindows &windows,
               std::function<QString()> clipboardText = {});

    // The banner title of the kind; with consolidating, the consolidation title of kinds 12
    // to 14. Empty for a kind that does not exist.
    static QString Title(int kind, bool consolidating = false);
    // The lesson's name as the lists show it: "100 từ căn bản" for a lesson without one
    // (the built-in sample lesson).
    static QString LessonDisplayName(const TLessonInfo &lesson);

    // The ids of the kind straight from the store (kind 7 aside); hideLearned as the setting
    // WordListHideLearned would give it.
    static QStringList QueryList(TWordListStore &store, int kind, bool hideLearned);

    // Fills CurrentListIds for the kind and shows its title; an empty list gives the error
    // notice unless consolidating.
    void LoadWordList(int kind);
    // Loads the kind and shows it in the word table (the word wall closed first).
    void OpenWordList(int kind);
    // Shows CurrentListIds on the word wall; while consolidating it loads the kind first.
    // Nothing shows and nothing is said for an empty consolidation list.
    void OpenConsolidationList(int kind);
    // Stops the word wall and closes it.
    void CloseWordList();

    // The commands that open lists.
    void OpenLessonWords() { OpenWordList(wlWholeLesson); }     // tray "Danh sách từ", total label
    void OpenLearnedWords() { OpenWordList(wlLearned); }         // learned count
    void OpenLovedWords();                                       // loved count, then help 13
    void OpenTodayWords();                                       // 9 in the learning step, else 10
    void OpenPastedText() { OpenWordList(wlPastedText); }        // Ctrl+V

    // The pasted text's words: looked up, each found word added to today's list, the match
    // percentage and report handed to the word wall. The ids in order of first occurrence.
    QStringList CollectWordsFromText(const QString &text);
    // The matching under it: the text's words looked up in the lesson, each found word
    // handed to onFound, all inside one savepoint (one read of the file's state and
    // one write for the words added).
    static TextMatch::TMatchResult MatchTextInLesson(TLessonStore &lesson, const QString &text,
                                                     const std::function<void(qint32)> &onFound);

private:
    TMainWindowState &FState;
    TMainWindowPorts &FPorts;
    TLearningLoop &FLoop;
    TWordListWindows &FWindows;
    std::function<QString()> FClipboardText;
};
