#include "learning/TextMatch.h"

#include "base/TextHelpers.h"

#include <QHash>
#include <QSet>

#include <algorithm>
#include <deque>
#include <limits>
#include <cstring>
#include <vector>

namespace TextMatch {

namespace {

// The characters that may follow a word in the report for it to be highlighted, in the
// order they are tried.
constexpr char16_t kEndings[] = {u' ', u',', u'.', u'!', u'?'};
constexpr char16_t kBlank = u' ';
// The punctuation the report shows as blanks.
constexpr char16_t kPunctuation[] = u"!\"#$%&(+,;/<=>@[\\]^_`{|}~ -:.…“”";

bool IsPunctuation(char16_t c)
{
    return std::find(std::begin(kPunctuation), std::end(kPunctuation) - 1, c) != std::end(kPunctuation) - 1;
}

const QString kJoinedBlank = QStringLiteral("```");
const QString kJoinedComma = QStringLiteral("===");
const QString kBar = QStringLiteral("||");

QString BoldOpen() { return QStringLiteral(" <b style=\"color: red;\">"); }
QString BoldClose() { return QStringLiteral("</b> "); }

// Empties the container and gives its memory back (assigning {} to a vector keeps it).
template <typename T>
void Release(T &container)
{
    T().swap(container);
}

bool IsEnding(QChar c)
{
    return std::find(std::begin(kEndings), std::end(kEndings), c.unicode()) != std::end(kEndings);
}

QString Key(QStringView text) { return text.toString().toCaseFolded(); }

// The same as text = u' ' + TrimText(text) + u' ', in the text's own buffer where it can
// (the text may be long): the blanks go over characters trimmed away.
void FrameInPlace(QString &text)
{
    const QStringView all(text);
    const QStringView kept = TrimmedView(all);
    const qsizetype first = kept.data() - all.data();
    const qsizetype last = first + kept.size();
    if (first == last) {
        text = QString(2, kBlank);
        return;
    }
    if (last < text.size()) {
        text[last] = kBlank;
        text.truncate(last + 1);
    } else {
        text.append(kBlank);
    }
    if (first > 0) {
        text[first - 1] = kBlank;
        text.remove(0, first - 1);
    } else {
        text.prepend(kBlank);
    }
}

// A hash of the text with each letter case-folded: texts equal but for letter case (as
// Qt::CaseInsensitive compares them) hash alike.
size_t FoldedHash(QStringView text)
{
    size_t hash = 1469598103934665603ull;
    for (qsizetype i = 0; i < text.size(); ++i) {
        char32_t c = text.at(i).unicode();
        if (QChar::isHighSurrogate(c) && i + 1 < text.size() && text.at(i + 1).isLowSurrogate())
        {
            c = QChar::surrogateToUcs4(text.at(i).unicode(), text.at(i + 1).unicode());
            ++i;
        }
        hash ^= QChar::toCaseFolded(c);
        hash *= 1099511628211ull;
    }
    return hash;
}

// Steps 1 to 3: lower case, separators to blanks, the outer apostrophes dropped.
QString CleanText(const QString &text)
{
    QString t = TrimText(text).toLower();
    // Replaced in place (the text may be long): the same as ReplaceAllIgnoreCase.
    for (const QString &separator :
         {QStringLiteral("|"), QStringLiteral("/"), QStringLiteral("."), QStringLiteral("-"), QStringLiteral(","),
          QStringLiteral(":"), QStringLiteral("?"), QStringLiteral("!"), QStringLiteral("…"), QStringLiteral("\r\n")})
        t.replace(separator, QStringLiteral(" "), Qt::CaseInsensitive);
    t.replace(QStringLiteral("’"), QStringLiteral("'"), Qt::CaseInsensitive);
    t.replace(QStringLiteral("in'"), QStringLiteral("ing"), Qt::CaseInsensitive);
    t.replace(QStringLiteral("  "), QStringLiteral(" "), Qt::CaseInsensitive);
    t.replace(QStringLiteral("\""), QString(), Qt::CaseInsensitive);
    t = TrimText(t);
    if (t.startsWith(u'\''))
        t.remove(0, 1);
    if (t.endsWith(u'\''))
        t.chop(1);
    return u' ' + t + u' ';
}

// Steps 5 to 7: blanks to token borders, joined blanks and commas back.
QString JoinTokens(QString t)
{
    // Replaced in place (the text may be long): the same as ReplaceAllIgnoreCase.
    t.replace(QStringLiteral(" "), kBar, Qt::CaseInsensitive);
    t.replace(kJoinedBlank, QStringLiteral(" "), Qt::CaseInsensitive);
    t = TrimText(t.replace(QStringLiteral("||||"), kBar, Qt::CaseInsensitive));
    t = TrimText(t.replace(kBar, QString::fromUtf16(TokenSeparator), Qt::CaseInsensitive));
    if (t.contains(kJoinedComma))
        t = TrimText(t.replace(kJoinedComma, QStringLiteral(","), Qt::CaseInsensitive));
    return t;
}

QString JoinedTitle(QString t, bool commas)
{
    if (commas)
        t.replace(u',', kJoinedComma);
    t.replace(QStringLiteral(" "), kJoinedBlank);
    return kBar + t + kBar;
}

} // namespace

// --- The plain way ------------------------------------------------------------------------

bool ProtectLessonPhrases(QString &text, const QStringList &titlesByLength)
{
    bool joined = false;
    for (const QString &title : titlesByLength) {
        const QString t = TrimText(title).toLower();
        const QString p = u' ' + t + u' ';
        if (text.contains(p, Qt::CaseInsensitive)) {
            text = ReplaceAllIgnoreCase(text, p, JoinedTitle(t, false));
            joined = true;
        } else if (p.contains(u',')) {
            const QString p2 = QString(p).remove(u',');
            if (text.contains(p2, Qt::CaseInsensitive))
                text = ReplaceAllIgnoreCase(text, p2, JoinedTitle(t, true));
        }
    }
    return joined;
}

QString TokenizeText(const QString &text, const QStringList &titlesByLength)
{
    QString t = CleanText(text);
    ProtectLessonPhrases(t, titlesByLength);
    return JoinTokens(t);
}

QString StripPunctuation(const QString &text)
{
    QString t = TrimText(text);
    for (qsizetype i = 0; i < t.size(); ++i)
        if (IsPunctuation(t.at(i).unicode()))
            t[i] = QChar(kBlank);
    return t;
}

QString HighlightWordInText(const QString &word, const QString &report)
{
    QString r = u' ' + TrimText(report) + u' ';
    const QString w = TrimText(word);
    for (const char16_t e : kEndings) {
        const QString needle = u' ' + w + QChar(e);
        if (r.contains(needle, Qt::CaseInsensitive))
            return r.replace(needle, BoldOpen() + w + BoldClose() + QChar(e), Qt::CaseInsensitive);
    }
    return r;
}

// --- Shared steps ---------------------------------------------------------------------------

QString ReportText(const QString &text)
{
    // In one pass into a string of the exact size (the text may be long): the text trimmed,
    // each line break framed in blanks (the ends stay trimmed: a trimmed text neither starts
    // nor ends with one), the punctuation blanked, the typographic apostrophe made plain,
    // the whole framed in blanks.
    const QStringView trimmed = TrimmedView(text);
    qsizetype lineBreaks = 0;
    for (qsizetype i = 0; i + 1 < trimmed.size(); ++i)
        if (trimmed.at(i) == u'\r' && trimmed.at(i + 1) == u'\n') {
            ++lineBreaks;
            ++i;
        }
    QString r;
    r.reserve(trimmed.size() + 2 * lineBreaks + 2);
    r += kBlank;
    for (qsizetype i = 0; i < trimmed.size(); ++i) {
        const char16_t c = trimmed.at(i).unicode();
        if (c == u'\r' && i + 1 < trimmed.size() && trimmed.at(i + 1) == u'\n') {
            r += QStringView(u" \r\n ");
            ++i;
        } else if (IsPunctuation(c)) {
            r += kBlank;
        } else if (c == u'’') {
            r += u'\'';
        } else {
            r += QChar(c);
        }
    }
    r += kBlank;
    return r;
}

std::optional<int> Percentage(qint64 part, qint64 whole)
{
    if (whole == 0)
        return std::nullopt;
    // Exact: a half is a half, whatever a binary fraction would make of it.
    const qint64 scaled = part * 100;
    qint64 quotient = scaled / whole;
    const qint64 twice = 2 * (scaled % whole);
    if (twice > whole || (twice == whole && quotient % 2 != 0))
        ++quotient;
    return int(quotient);
}

// --- The fast way -----------------------------------------------------------------------------
//
// The joining works on the text as blanks and the pieces between them (chunks). A title's
// blank-framed occurrence is a run of chunks equal to its words whose framing blanks and
// inner blanks are all still there; joining it takes those blanks away, so a later title
// cannot use them, exactly as the text replacement does. Only titles whose every word is a
// chunk of the text can occur; the others are passed over without a scan.

bool ProtectLessonPhrasesFast(QString &text, const QStringList &titlesByLength)
{
    // Blanks and chunks: chunk k lies between blank k and blank k + 1.
    std::vector<qsizetype> blanks;
    blanks.reserve(size_t(text.count(kBlank)));
    for (qsizetype i = 0; i < text.size(); ++i)
        if (text.at(i) == kBlank)
            blanks.push_back(i);
    if (blanks.size() < 2)
        return false;
    const qsizetype chunkCount = qsizetype(blanks.size()) - 1;
    // The chunks and titles are counted in 32 bits below; a text beyond that takes the
    // plain way.
    if (chunkCount > qsizetype(std::numeric_limits<quint32>::max())
        || titlesByLength.size() > qsizetype(std::numeric_limits<qint32>::max())) {
        Release(blanks);
        return ProtectLessonPhrases(text, titlesByLength);
    }
    auto chunk = [&](qsizetype k) {
        return QStringView(text).mid(blanks[size_t(k)] + 1, blanks[size_t(k) + 1] - blanks[size_t(k)] - 1);
    };
    // The chunks by the hash of their folded letters, in text order within one hash (a
    // sorted array of 8 bytes a chunk, hash above number, where a table of texts would copy
    // them all).
    auto hash32 = [](QStringView text) {
        const size_t hash = FoldedHash(text);
        return quint64(quint32(hash ^ (hash >> 32))) << 32;
    };
    std::vector<quint64> chunksByHash;
    chunksByHash.reserve(size_t(chunkCount));
    for (qsizetype k = 0; k < chunkCount; ++k)
        chunksByHash.push_back(hash32(chunk(k)) | quint64(k));
    std::sort(chunksByHash.begin(), chunksByHash.end());
    // The chunks equal to word (letter case aside), in text order; empty when none.
    auto chunksOf = [&](const QString &word) {
        const quint64 hash = hash32(word);
        const auto first = std::lower_bound(chunksByHash.cbegin(), chunksByHash.cend(), hash);
        const auto last = std::upper_bound(first, chunksByHash.cend(), hash | 0xffffffffull);
        std::vector<qsizetype> found;
        for (auto it = first; it != last; ++it) {
            const qsizetype k = qsizetype(*it & 0xffffffffull);
            if (chunk(k).compare(word, Qt::CaseInsensitive) == 0)
                found.push_back(k);
        }
        return found;
    };
    std::vector<bool> blankLeft(blanks.size(), true);
    // 16 bytes a join: a long text has many. Text: in joinedTexts.
    struct TJoin { qsizetype First; qint32 Count; qint32 Text; };
    std::deque<TJoin> joins; // grows without a copy
    QStringList joinedTexts;
    qsizetype grown = 0; // how much longer the joins make the text
    bool joined = false;

    for (const QString &title : titlesByLength) {
        const QString t = TrimText(title).toLower();
        const bool comma = t.contains(u',');
        const QStringList words = (comma ? QString(t).remove(u',') : t).split(kBlank);
        // A title with a comma never occurs as it is: the text has no commas left. Each word
        // must be a chunk; the places of the first word are where the title may start.
        std::vector<qsizetype> starts;
        bool possible = true;
        for (qsizetype j = 0; possible && j < words.size(); ++j) {
            std::vector<qsizetype> places = chunksOf(words.at(j));
            possible = !places.empty();
            if (j == 0)
                starts = std::move(places);
        }
        if (!possible)
            continue;
        const qsizetype n = words.size();
        qint32 joinedText = -1;
        for (const qsizetype k : starts) {
            if (k + n > chunkCount)
                break;
            bool match = true;
            for (qsizetype j = 0; match && j <= n; ++j)
                match = blankLeft[size_t(k + j)];
            for (qsizetype j = 1; match && j < n; ++j)
                match = chunk(k + j).compare(words.at(j), Qt::CaseInsensitive) == 0;
            if (!match)
                continue;
            for (qsizetype j = 0; j <= n; ++j)
                blankLeft[size_t(k + j)] = false;
            if (joinedText < 0) {
                joinedText = qint32(joinedTexts.size());
                joinedTexts.append(JoinedTitle(t, comma));
            }
            joins.push_back({k, qint32(n), joinedText});
            grown += joinedTexts.at(joinedText).size() - (blanks[size_t(k + n)] - blanks[size_t(k)] + 1);
            joined = joined || !comma;
        }
    }
    Release(chunksByHash);
    Release(blankLeft);
    if (joins.empty())
        return joined;

    std::sort(joins.begin(), joins.end(), [](const TJoin &a, const TJoin &b) { return a.First < b.First; });
    QString out;
    out.reserve(text.size() + std::max<qsizetype>(grown, 0));
    auto next = joins.cbegin();
    qsizetype k = 0;
    while (k < chunkCount) {
        if (next != joins.cend() && next->First == k) {
            out += joinedTexts.at(next->Text);
            k += next->Count; // that blank went with the title
            ++next;
            if (k < chunkCount)
                out += chunk(k);
            ++k;
        } else {
            out += kBlank;
            out += chunk(k);
            ++k;
        }
    }
    if (k == chunkCount)
        out += kBlank;
    Release(blanks);
    text = std::move(out);
    return joined;
}

QString TokenizeTextFast(const QString &text, const QStringList &titlesByLength)
{
    QString t = CleanText(text);
    ProtectLessonPhrasesFast(t, titlesByLength);
    return JoinTokens(t);
}

namespace {

// The report after HighlightWordInText(words[calls[0]]), then words[calls[1]] and so on, in
// one pass: every place where a word and an ending follow a blank is found once; the calls
// then take them as the text replacement would, each call the first ending it still finds.
QString HighlightCalls(const QStringList &words, const std::vector<int> &calls, QString report)
{
    if (calls.empty())
        return report;
    QString r = std::move(report);
    FrameInPlace(r);

    // Words by their first word; a word with "<" or one of the endings other than the blank
    // never occurs in the report (those characters were blanked or cut from the tokens).
    QHash<QString, std::vector<int>> byFirst;
    for (int w = 0; w < words.size(); ++w) {
        const QString &word = words.at(w);
        if (word.isEmpty() || word.contains(u'<') || word.contains(u',') || word.contains(u'.')
            || word.contains(u'!') || word.contains(u'?'))
            continue;
        byFirst[Key(QStringView(word).left(word.indexOf(kBlank) < 0 ? word.size() : word.indexOf(kBlank)))]
            .push_back(w);
    }

    // 16 bytes a place: a long text has many.
    struct TPlace { qsizetype Start; qint32 Word; quint8 Ending; bool Left = true; bool Taken = false; };
    std::deque<TPlace> places; // by start (a deque: it grows without a copy)
    auto tryWord = [&](qsizetype start, int w) {
        const QString &word = words.at(w);
        const qsizetype end = start + 1 + word.size();
        if (end >= r.size() || QStringView(r).mid(start + 1, word.size()).compare(word, Qt::CaseInsensitive) != 0)
            return;
        const QChar e = r.at(end);
        for (int i = 0; i < int(std::size(kEndings)); ++i)
            if (e == kEndings[i])
                places.push_back({start, qint32(w), quint8(i)});
    };
    qsizetype longest = 0;
    for (const QString &word : words)
        longest = std::max(longest, word.size());
    for (qsizetype i = 0; i < r.size(); ++i) {
        if (r.at(i) != kBlank)
            continue;
        qsizetype end = r.indexOf(kBlank, i + 1);
        if (end < 0)
            end = r.size();
        const QStringView c = QStringView(r).mid(i + 1, end - i - 1);
        if (const auto it = byFirst.constFind(Key(c)); it != byFirst.cend())
            for (const int w : it.value())
                tryWord(i, w);
        for (qsizetype p = 0; p < c.size(); ++p)
            if (c.at(p) != kBlank && IsEnding(c.at(p)))
                if (const auto it = byFirst.constFind(Key(c.left(p))); it != byFirst.cend())
                    for (const int w : it.value())
                        if (!words.at(w).contains(kBlank))
                            tryWord(i, w);
    }

    Release(byFirst);

    // The places of each word and ending, in order: list k is listItems[listStart[k],
    // listEnd[k]) (one array for all lists; listEnd shrinks as places go).
    const int endingCount = int(std::size(kEndings));
    const size_t listCount = size_t(words.size()) * size_t(endingCount);
    auto listOf = [&](const TPlace &place) { return size_t(place.Word) * size_t(endingCount) + place.Ending; };
    std::vector<size_t> listStart(listCount + 1, 0);
    for (const TPlace &place : places)
        ++listStart[listOf(place) + 1];
    for (size_t k = 0; k < listCount; ++k)
        listStart[k + 1] += listStart[k];
    std::vector<size_t> listEnd(listStart.begin(), listStart.end() - 1);
    std::vector<size_t> listItems(places.size());
    for (size_t p = 0; p < places.size(); ++p)
        listItems[listEnd[listOf(places[p])]++] = p;

    qsizetype tailTakenAtCall = -1;
    // The words as the calls write them (a later call may write inside an earlier word):
    // the places are known, the report itself takes the words.
    QString &shown = r;
    size_t takenCount = 0;
    for (size_t call = 0; call < calls.size(); ++call) {
        const int w = calls[call];
        const qsizetype length = words.at(w).size();
        for (int e = 0; e < endingCount; ++e) {
            const size_t k = size_t(w) * size_t(endingCount) + size_t(e);
            const auto listBegin = listItems.begin() + qsizetype(listStart[k]);
            const auto listLeft = std::remove_if(listBegin, listItems.begin() + qsizetype(listEnd[k]),
                                                 [&](size_t p) { return !places[p].Left; });
            listEnd[k] = size_t(listLeft - listItems.begin());
            if (listLeft == listBegin)
                continue;
            qsizetype searchFrom = 0;
            for (auto item = listBegin; item != listLeft; ++item) {
                const size_t p = *item;
                TPlace &place = places[p];
                if (!place.Left || place.Start < searchFrom)
                    continue;
                searchFrom = place.Start + length + 2;
                // The bold tags go in front of the word and after it: a place that starts
                // here, or needs the word's last character or what follows it, goes; the
                // places between the word's own blanks stay.
                const qsizetype wordEnd = place.Start + 1 + length;
                auto it = std::lower_bound(places.begin(), places.end(), place.Start - longest - 2,
                                           [](const TPlace &a, qsizetype s) { return a.Start < s; });
                for (; it != places.end() && it->Start < wordEnd; ++it) {
                    const qsizetype endingAt = it->Start + 1 + words.at(it->Word).size();
                    if (it->Start == place.Start || (it->Start < place.Start && endingAt > place.Start)
                        || (it->Start > place.Start && endingAt >= wordEnd))
                        it->Left = false;
                }
                place.Taken = true;
                ++takenCount;
                shown.replace(place.Start + 1, length, words.at(w));
                const qsizetype changedTo = wordEnd;
                if (changedTo + 1 == r.size())
                    tailTakenAtCall = qsizetype(call);
            }
            break;
        }
    }

    // Then the report with the tags: an opening tag in place of the blank in front of a
    // word taken (the places taken, in order), a closing one in front of the character
    // after it. No two places taken start alike (taking one ends the others there).
    Release(listItems);
    Release(listStart);
    Release(listEnd);
    std::vector<qsizetype> closings; // where the closing tags go
    closings.reserve(takenCount);
    for (const TPlace &place : places)
        if (place.Taken)
            closings.push_back(place.Start + 1 + words.at(place.Word).size());
    std::sort(closings.begin(), closings.end());
    const QString open = BoldOpen();
    const QString close = BoldClose();
    // The tags go into the report itself, grown once to its final size (and room for the
    // framing below): the text moves towards the end, last tag first, so nothing is
    // overwritten before it is moved.
    const qsizetype shownSize = shown.size();
    const qsizetype outSize = shownSize + qsizetype(takenCount) * (open.size() - 1)
                              + qsizetype(closings.size()) * close.size();
    shown.reserve(outSize + 2);
    shown.resize(outSize);
    QChar *const data = shown.data();
    qsizetype from = shownSize; // the text not yet moved is data[0, from)
    qsizetype to = outSize;     // the report from here on is done
    auto put = [&](qsizetype textFrom, qsizetype textTo, const QString &tag) {
        to -= textTo - textFrom;
        std::memmove(data + to, data + textFrom, size_t(textTo - textFrom) * sizeof(QChar));
        to -= tag.size();
        std::memcpy(data + to, tag.constData(), size_t(tag.size()) * sizeof(QChar));
    };
    auto opening = places.crbegin();
    auto nextOpening = [&] {
        while (opening != places.crend() && !opening->Taken)
            ++opening;
    };
    nextOpening();
    auto closing = closings.crbegin();
    while (opening != places.crend() || closing != closings.crend()) {
        // At one place the closing tags come first: going backwards the opening one does.
        if (opening != places.crend() && (closing == closings.crend() || opening->Start >= *closing)) {
            const qsizetype at = opening->Start;
            ++opening;
            nextOpening();
            put(at + 1, from, open); // in place of the blank in front of the word
            from = at;
        } else {
            const qsizetype at = *closing++;
            put(at, from, close);
            from = at;
        }
    }
    Q_ASSERT(from == to);
    Release(places);
    Release(closings);
    // Each call first trims the report: a doubled blank at the end stays only when the
    // last call made it.
    if (tailTakenAtCall >= 0 && tailTakenAtCall + 1 < qsizetype(calls.size()))
        FrameInPlace(shown);
    return r; // shown
}

} // namespace

QString HighlightWords(const QStringList &words, const QString &report)
{
    QStringList distinct;
    QHash<QString, int> index;
    std::vector<int> calls;
    for (const QString &word : words) {
        const QString w = TrimText(word);
        auto it = index.constFind(w);
        if (it == index.cend()) {
            it = index.insert(w, int(distinct.size()));
            distinct.append(w);
        }
        calls.push_back(it.value());
    }
    return HighlightCalls(distinct, calls, report);
}

// --- The whole match ---------------------------------------------------------------------------

TMatchResult MatchText(const QString &text, const QStringList &titlesByLength,
                       const std::function<qint32(const QString &)> &findId,
                       const std::function<void(qint32)> &found, bool plainWay)
{
    TMatchResult result;
    QString report = ReportText(text);
    QString tokens = plainWay ? TokenizeText(text, titlesByLength) : TokenizeTextFast(text, titlesByLength);
    const QString separator = QString::fromUtf16(TokenSeparator);

    QHash<QString, qint32> ids;       // each distinct token asked once
    QSet<qint32> foundIds;
    QStringList highlightWords;       // the fast way: distinct words found
    QHash<QString, int> highlightIndex;
    std::vector<int> calls;
    qint64 tokenCount = 0, empties = 0, repeats = 0;

    // The tokens as SplitText cuts them, without making the list.
    qsizetype from = 0;
    while (from < tokens.size()) {
        qsizetype at = tokens.indexOf(separator, from);
        if (at < 0)
            at = tokens.size();
        const QString t = TrimText(tokens.mid(from, at - from));
        from = at + separator.size();
        ++tokenCount;
        if (t.isEmpty()) {
            ++empties;
            continue;
        }
        auto it = ids.constFind(t);
        if (it == ids.cend())
            it = ids.insert(t, findId(t));
        const qint32 id = it.value();
        if (id == 0)
            continue;
        if (!foundIds.contains(id)) {
            foundIds.insert(id);
            found(id);
            result.Ids.append(QString::number(id));
        } else {
            ++repeats;
        }
        if (plainWay) {
            report = HighlightWordInText(t, report);
        } else {
            auto h = highlightIndex.constFind(t);
            if (h == highlightIndex.cend()) {
                h = highlightIndex.insert(t, int(highlightWords.size()));
                highlightWords.append(t);
            }
            calls.push_back(h.value());
        }
    }
    // Only the report and the calls are needed from here on.
    Release(tokens);
    Release(ids);
    Release(foundIds);
    Release(highlightIndex);
    if (tokenCount == 0)
        return result;
    result.Percent = Percentage(qint64(result.Ids.size()) + repeats, tokenCount - empties);
    if (result.Percent)
        result.Html = plainWay ? report : HighlightCalls(highlightWords, calls, std::move(report));
    return result;
}

} // namespace TextMatch
