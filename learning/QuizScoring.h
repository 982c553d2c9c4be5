#pragma once

#include "base/Notices.h"

#include <QString>

// The quiz window's modes; their numbers are the exercise types of the results
// they store (learning/PracticeTypes.h).
enum TQuizMode : quint8 {
    qmTest = 2,    // four-choice test
    qmHearing = 3, // type the word you hear
    qmSeeing = 4,  // type the word whose meaning you see
};

// The points of quiz answers. Times are the quiz clock in tenths of a second.
// Every score is kept in a signed byte: ClampScore brings a value into
// -128..127 (clamped, never wrapped); the session's SetLastScore applies it.
namespace QuizScoring {

inline constexpr int TestWrongPoints = -5;
inline constexpr int TestTimeoutPoints = -10;
inline constexpr int TestTimeoutTenths = 50; // a multiple of 5 s times a test question out
inline constexpr int LearnedPoints = 3;
inline constexpr int SeeingWrongPoints = -3;

int ClampScore(int score);

// A right test answer: 6 under 1 s, 5, 4, 3, 2 at exactly 4.0 s, 1 after 4 s.
int TestPoints(int tenths);
// A hearing word that needed right + wrong entries, or a seeing word (wrong 0 or
// more), with a title of titleLength characters. Not clamped.
int TypingPoints(TQuizMode mode, int right, int wrong, int tenths, int titleLength);

// The points of the word in the mode so far: a right test answer after tenths, or
// the typed entries of a hearing or seeing word (right and wrong ones).
int QuizPoints(TQuizMode mode, int tenths, int right, int wrong, int titleLength);

// How a test question was answered.
enum class TTestAnswer : quint8 { Right, Wrong, TimedOut };
// A test answer's points and the result stored with them (ok: 1 right, -1 else).
struct TTestScore
{
    int Points;
    int Ok;
};
TTestScore ScoreTestAnswer(TTestAnswer answer, int tenths);

// A typed entry (trimmed) is right when it is the title whatever the case.
bool EntryIsRight(const QString &entry, const QString &title);

// The entries a hearing word asks for: its length plus an extra, 5 when 3L/2 is
// above 30, else draw(30 - 3L/2) (draw(n): a uniform integer 0..n-1). A word
// whose sound does not play asks for the same number.
template <typename TDraw>
int HearingEntries(int titleLength, TDraw draw)
{
    const int half = (3 * titleLength) / 2;
    return titleLength + (half > 30 ? 5 : draw(30 - half));
}

// The prompt of a hearing or test word: the first character, sixteen hyphens and
// "?" when its sound played; the whole title and "? " when it did not.
QString HiddenPrompt(const QString &title, bool soundPlayed);

// The notice that comes with the score pop-up while an exercise runs. mode is the
// visible quiz window's mode, 0 when none (a drag-to-match pair: 2 and 3 give
// "Đúng rồi!" and "Tuyệt vời!").
struct TVerdict
{
    TNoticeKind Kind;
    QString Text;
};
TVerdict Verdict(int score, int mode);

// The test answer key of a position 0..3 ('1'..'4').
inline char AnswerKey(int position) { return char('1' + position); }

} // namespace QuizScoring
