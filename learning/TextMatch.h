#pragma once

// Matching a pasted English text against the lesson: the text is cut into tokens (the
// lesson's multi-word titles, and titles with a comma, kept whole), each token is looked
// up among the lesson's titles, and a report of the text shows the words found in red
// bold for the match view.
//
// Two ways give the same tokens, percentage and report: the plain way (one scan of the
// text per lesson title, one scan of the report per token), kept as the reference, and
// the fast way, which looks only at titles whose words occur in the text and highlights
// in one pass. The program uses the fast way. They agree as long as no lesson title holds
// "|" or "```" or "===" and no title found holds "<" or one of "!,.?" (such titles
// can match only the pieces the joining or the highlighting itself inserts).

#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

namespace TextMatch {

// The separator between tokens: double quote, comma, blank, double quote.
inline constexpr char16_t TokenSeparator[] = u"\", \"";

// --- The plain way ---------------------------------------------------------------------
// The text in lower case, cleaned and cut, the tokens joined by TokenSeparator (the first
// token is empty). titlesByLength: the lesson's titles, longest first.
QString TokenizeText(const QString &text, const QStringList &titlesByLength);
// Joins the titles' occurrences in the text (blank-framed, lower case) one title after
// the other; true when any title without a comma was joined.
bool ProtectLessonPhrases(QString &text, const QStringList &titlesByLength);
// Trims and blanks the 32 punctuation texts.
QString StripPunctuation(const QString &text);
// Puts every occurrence of the word, followed by the first of the word endings found, in
// red bold.
QString HighlightWordInText(const QString &word, const QString &report);

// --- Shared steps ------------------------------------------------------------------------
// The report before highlighting: blank-framed, punctuation blanked.
QString ReportText(const QString &text);
// 100 * part / whole to the nearest integer, halves to even; none when whole is 0.
std::optional<int> Percentage(qint64 part, qint64 whole);

// --- The fast way ------------------------------------------------------------------------
QString TokenizeTextFast(const QString &text, const QStringList &titlesByLength);
// The same joining as ProtectLessonPhrases, looking only at titles whose words occur.
bool ProtectLessonPhrasesFast(QString &text, const QStringList &titlesByLength);
// The report after HighlightWordInText ran for each word of words in turn.
QString HighlightWords(const QStringList &words, const QString &report);

// --- The whole match ---------------------------------------------------------------------
struct TMatchResult
{
    QStringList Ids;                // the ids found, in order of first occurrence
    std::optional<int> Percent;     // none when there were no tokens that were not empty
    std::optional<QString> Html;    // stored together with Percent
};

// Looks every token up (findId: 0 when not a title of the lesson, each distinct token asked
// once) and calls found for each id the first time it is found.
TMatchResult MatchText(const QString &text, const QStringList &titlesByLength,
                       const std::function<qint32(const QString &)> &findId,
                       const std::function<void(qint32)> &found, bool plainWay = false);

} // namespace TextMatch
