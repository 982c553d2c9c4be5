#pragma once

#include "learning/MainWindowState.h"
#include "screens/exercises/ExerciseControl.h"
#include "storage/WordRecord.h"

#include <QList>
#include <QPoint>
#include <QRect>
#include <QSize>

#include <functional>

// The rules of the drag-to-match practice: where a card goes, when a dropped
// card lies on its partner, and what a matched pair scores.
namespace WordMatch {

// A card is placed again while it overlaps another card, this many times at most.
inline constexpr int PlaceTries = 60;
// Cards count as overlapping after both are shrunk by this many pixels.
inline constexpr int CardGap = 2;
// The card label's place before the font's shift.
inline constexpr int LabelInset = 8;

// How far a dropped card must reach into its partner: a fifth of the dragged card's height.
int MatchMargin(int draggedHeight);
// The dragged card lies on its partner (both shrunk by the match margin on both axes).
bool IsOnPartner(const QRect &dragged, const QRect &partner);
// The points of a pair: 3 when the clock is below twice the number of words to
// match, 2 below five times, else 1.
int PairScore(qint32 clockSeconds, int wordCount);

// The card's size around its label: the shift a = fontSize / 6 + 5 moves the
// label up by a and left by a / 2; the card is a + 5 wider and 5 higher than it.
int LabelShift(int fontSize);
QPoint LabelPlace(int fontSize);
QSize CardSize(QSize label, int fontSize);

// A place for a card of the given size among the other cards: place() is asked
// up to PlaceTries times until the card overlaps none (with the card gap).
struct TCardPlace
{
    QPoint Place; // the last place tried
    bool Free = false;
    int Tries = 0;
};
TCardPlace PlaceCard(QSize size, const QList<QRect> &others, const std::function<QPoint()> &place);

// The error notice for a sound store of the accent that is missing while the
// other accent's store (the same file name with "uk" and "us" swapped) exists;
// empty when no notice is due.
QString MissingSoundNotice(const QString &path, const QString &accent, const std::function<bool(const QString &)> &exists);

} // namespace WordMatch

// What the drag-to-match cards do beyond their windows: read and stamp the
// card's word, play it, and score, store and count a matched pair. The
// controller is only stored here: it may be built after this object.
class TWordMatch
{
public:
    TWordMatch(TMainWindowState &state, TMainWindowPorts &ports, TExerciseControl &control)
        : FState(state), FPorts(ports), FControl(control)
    {
    }

    // A card is made: the error notice when the accent's sound store is missing
    // but the other accent's is there.
    void CheckSoundStore();
    // The word of a card, read into the session's current word too (id -1 when missing).
    TWordRecord ReadWord(qint32 id);
    // A card found its place: the word is stamped as handed out now.
    void StampDealt(qint32 id);
    // A card found no free place: dealing stops and the clock runs; with requeue
    // the word goes back to be dealt again once a match makes room.
    void NoRoom(bool requeue);
    // Plays the word with sound forced on for that play only; an error shows the
    // error box.
    void PlayWord(const TWordRecord &word);
    // A pair was matched: its score (LastScore), the score pop-up, the stored
    // result, the matched count (and the completion window after the last pair).
    int Matched(qint32 id);

private:
    TMainWindowState &FState;
    TMainWindowPorts &FPorts;
    TExerciseControl &FControl;
};
