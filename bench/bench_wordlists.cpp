// Times the word lists on a large lesson: 50,000 words (one in ten a phrase of two or
// three words, a few hundred with a comma) in an encrypted lesson file with a year of
// schedule rows (30 words a day, four in five of them learned, a few hundred loved).
// Prints the median of many runs of:
//   each list kind          the kind's query, with WordListHideLearned off and on
//   matching a pasted text  the lesson's titles read, the text cut into tokens (the
//                           lesson's phrases kept whole), every token looked up in the
//                           lesson (title, else stem), the percentage and the report;
//                           a 10,000-word text and a 1 MB text; and, first, the growth of
//                           the peak memory while the 1 MB text is matched with the
//                           look-ups in memory (the matcher's own memory)
// Words found are not added to today's list here (that is one insert per new word).

#include "BenchSupport.h"
#include "support/FakeClock.h"

#include "base/Clock.h"
#include "base/DateHelpers.h"
#include "learning/TextMatch.h"
#include "screens/wordlists/WordLists.h"
#include "storage/LessonStore.h"
#include "storage/WordListStore.h"

#include <QCoreApplication>
#include <QDate>
#include <QHash>
#include <QRandomGenerator>
#include <QTemporaryDir>

#include <sys/resource.h>

#include <cstdio>

namespace {

constexpr int kWords = 50000;
constexpr int kDays = 365;
constexpr int kPerDay = 30;
constexpr int kRuns = 50;

const QDate kToday(2024, 3, 14);

// A made-up English-looking word; the same number gives the same word.
QString MadeUpWord(QRandomGenerator &random)
{
    static const char *const syllables[] = {"ka", "lo", "mi", "ter", "son", "ber", "di", "rat", "pen", "ly",
                                            "ing", "on", "ex", "tra", "vel", "mor", "an", "cu", "ste", "ri"};
    QString word;
    const int count = int(random.bounded(1, 4));
    for (int i = 0; i < count; ++i)
        word += QString::fromLatin1(syllables[random.bounded(int(std::size(syllables)))]);
    return word;
}

QStringList Titles()
{
    QRandomGenerator random(7);
    QStringList titles;
    for (int i = 0; i < kWords; ++i) {
        QString title = MadeUpWord(random);
        if (i % 10 == 0)
            title += u' ' + MadeUpWord(random);
        if (i % 30 == 0)
            title += u' ' + MadeUpWord(random);
        if (i % 150 == 0)
            title.replace(QStringLiteral(" "), QStringLiteral(", "));
        titles << title;
    }
    return titles;
}

void Build(TLessonStore &db, const QStringList &titles)
{
    QRandomGenerator random(42);
    BenchSupport::AddWords(db, kWords, [&](int i) {
        const int day = i / kPerDay;
        const bool scheduled = day < kDays;
        const QString dayText = DayText(kToday.addDays(-kDays + day));
        const bool learned = scheduled && random.bounded(5) != 0;
        BenchSupport::TBenchWord word;
        word.title = titles.at(i);
        word.meaning = QStringLiteral("nghĩa của từ %1").arg(i + 1);
        word.view = scheduled ? 2 : 0;
        if (learned)
            word.learnedOn = dayText + QStringLiteral(" 09:30:00");
        if (random.bounded(200) == 0)
            word.lovedOn = QStringLiteral("2023-06-01 08:%1:00").arg(i % 60, 2, 10, QChar(u'0'));
        word.createdDate = QStringLiteral("2023-01-01");
        if (scheduled)
            word.scheduledOn = dayText;
        return word;
    });
}

// A text of about the given number of words: lesson titles (some in upper case, some with
// an "s" or "ing" that the stemmer takes off), everyday words and made-up words that are not
// in the lesson, with punctuation and line breaks.
QString PastedText(const QStringList &titles, qsizetype words, qsizetype maxChars = -1)
{
    QRandomGenerator random(99);
    static const char *const everyday[] = {"the", "a", "of", "and", "to", "in", "is", "it", "that", "was"};
    static const char *const glue[] = {" ", " ", " ", " ", ", ", ". ", "? ", "! ", "\r\n", " - ", " \""};
    QString text;
    for (qsizetype i = 0; i < words && (maxChars < 0 || text.size() < maxChars); ++i) {
        const int pick = int(random.bounded(10));
        if (pick < 5) {
            QString title = titles.at(int(random.bounded(int(titles.size()))));
            title.remove(u',');
            if (pick == 0)
                title = title.toUpper();
            else if (pick == 1)
                title += QStringLiteral("s");
            text += title;
        } else if (pick < 8) {
            text += QString::fromLatin1(everyday[random.bounded(int(std::size(everyday)))]);
        } else {
            text += QStringLiteral("zz") + QString::number(random.bounded(5000));
        }
        text += QString::fromLatin1(glue[random.bounded(int(std::size(glue)))]);
    }
    return text;
}

long PeakKb()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

void Print(const QString &what, double ms)
{
    std::printf("%-58s %8.3f ms\n", qPrintable(what), ms);
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QTemporaryDir root;
    BenchSupport::UseDataRoot(root.path());
    TFakeClock clock(QDateTime(kToday, QTime(20, 0)));
    TScopedClock clockScope(clock);

    const QString path = root.filePath(QStringLiteral("lesson.dat"));
    TLessonStore lesson;
    if (!BenchSupport::OpenTemplateCopy(path, lesson))
        return 1;
    const QStringList titles = Titles();

    // The matcher's own memory, before the lesson is built (the peak only grows): the 1 MB
    // text matched with the look-ups in memory.
    const QString megabyte = PastedText(titles, 1 << 30, 1 << 20);
    {
        QHash<QString, qint32> ids;
        for (int i = 0; i < titles.size(); ++i)
            ids.insert(titles.at(i).toLower(), i + 1);
        QStringList byLength = titles;
        std::stable_sort(byLength.begin(), byLength.end(),
                         [](const QString &a, const QString &b) { return a.size() > b.size(); });
        const long before = PeakKb();
        const TextMatch::TMatchResult result = TextMatch::MatchText(
            megabyte, byLength, [&](const QString &t) { return ids.value(t, 0); }, [](qint32) {});
        std::printf("1 MB text (%lld KB as UTF-16), look-ups in memory: peak memory grew by %ld KB; report %lld KB\n",
                    static_cast<long long>(megabyte.size() * 2 / 1024), PeakKb() - before,
                    static_cast<long long>(result.Html.value_or(QString()).size() * 2 / 1024));
    }

    Build(lesson, titles);
    // Today's list: 30 words, a third of them learned already.
    for (int i = 0; i < 30; ++i)
        lesson.ExecuteBound(QStringLiteral("INSERT INTO wods (wid, date, learned) VALUES (?, ?, ?)"),
                            {kWords - i, DayText(kToday),
                             i % 3 == 0 ? QVariant(DayText(kToday) + QStringLiteral(" 10:00:00")) : QVariant()});
    lesson.ExecuteBound(QStringLiteral("UPDATE nodes SET learned_on = ? WHERE id IN (SELECT wid FROM wods WHERE "
                                       "date = ? AND learned IS NOT NULL)"),
                        {DayText(kToday) + QStringLiteral(" 10:00:00"), DayText(kToday)});
    std::printf("%d words, %s schedule rows, encrypted, median of %d runs\n", kWords,
                qPrintable(lesson.QueryValue(QStringLiteral("SELECT COUNT(*) FROM wods"))), kRuns);

    TWordListStore store(lesson);
    for (int kind = 0; kind <= 18; ++kind) {
        if (kind == wlPastedText || kind == 8)
            continue;
        for (const bool hide : {false, true}) {
            qsizetype count = 0;
            const double ms = BenchSupport::MedianMs(
                [&] { count = TWordLists::QueryList(store, kind, hide).size(); }, kRuns);
            Print(QStringLiteral("kind %1%2 (%3 ids)").arg(kind).arg(hide ? QStringLiteral(", hiding learned") : QString()).arg(count), ms);
        }
    }

    // As the program matches a pasted text (the found words are not added to today's list).
    const auto match = [&](const QString &text) { return TWordLists::MatchTextInLesson(lesson, text, [](qint32) {}); };
    const QString tenThousand = PastedText(titles, 10000);
    TextMatch::TMatchResult result = match(tenThousand);
    Print(QStringLiteral("pasted text, 10,000 words (%1 KB, %2 found, %3 %)")
              .arg(tenThousand.size() / 1024).arg(result.Ids.size()).arg(result.Percent.value_or(-1)),
          BenchSupport::MedianMs([&] { match(tenThousand); }, 11));

    result = match(megabyte);
    Print(QStringLiteral("pasted text, 1 MB (%1 found, %2 %)").arg(result.Ids.size()).arg(result.Percent.value_or(-1)),
          BenchSupport::MedianMs([&] { match(megabyte); }, 5));
    return 0;
}
