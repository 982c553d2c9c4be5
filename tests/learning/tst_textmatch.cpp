#include "base/TextHelpers.h"
#include "learning/TextMatch.h"

#include <QHash>
#include <QRandomGenerator>
#include <QTest>

using namespace TextMatch;

namespace {

const QString kBold = QStringLiteral("<b style=\"color: red;\">");
const QString kBoldEnd = QStringLiteral("</b>");

// A lesson of titles (longest first, as the store gives them) with ids from 1 in the
// order given; look-ups are exact, in lower case.
struct TTitles
{
    QStringList ByLength;
    QHash<QString, qint32> Ids;
    explicit TTitles(const QStringList &titles)
    {
        for (int i = 0; i < titles.size(); ++i)
            Ids.insert(titles.at(i).toLower(), i + 1);
        ByLength = titles;
        std::stable_sort(ByLength.begin(), ByLength.end(),
                         [](const QString &a, const QString &b) { return a.size() > b.size(); });
    }
    TMatchResult Match(const QString &text, bool plain, QList<qint32> *found = nullptr) const
    {
        return MatchText(
            text, ByLength, [this](const QString &t) { return Ids.value(t, 0); },
            [found](qint32 id) {
                if (found)
                    found->append(id);
            },
            plain);
    }
};

QStringList Tokens(const QString &joined)
{
    QStringList tokens;
    SplitText(joined, QString::fromUtf16(TokenSeparator), &tokens);
    return tokens;
}

} // namespace

class TestTextMatch : public QObject
{
    Q_OBJECT

private slots:
    // Tokens, ids, percentage and report; each case by the plain and by the fast way.
    void match_data()
    {
        QTest::addColumn<QStringList>("titles");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("tokens"); // without the leading empty one
        QTest::addColumn<QStringList>("ids");
        QTest::addColumn<int>("percent"); // -1: none
        QTest::addColumn<QString>("html");

        QTest::newRow("two-word and one-word title")
            << QStringList{"look up", "word"} << "Look up the word, please."
            << QStringList{"look up", "the", "word", "please"} << QStringList{"1", "2"} << 50
            << (" " + kBold + "look up" + kBoldEnd + "  the " + kBold + "word" + kBoldEnd + "   please ");
        QTest::newRow("comma title found with its comma")
            << QStringList{"yes, sir", "yes"} << "Yes, sir. I will."
            << QStringList{"yes, sir", "i", "will"} << QStringList{"1"} << 33 << " Yes  sir  I will ";
        QTest::newRow("title right after a joined title")
            << QStringList{"looking up", "the word", "word"} << "looking up the word"
            << QStringList{"looking up", "the", "word"} << QStringList{"1", "3"} << 67
            << (" " + kBold + "looking up" + kBoldEnd + "  the " + kBold + "word" + kBoldEnd + "  ");
        QTest::newRow("repeats counted, listed once")
            << QStringList{"cat"} << "Cat cat dog cat?"
            << QStringList{"cat", "cat", "dog", "cat"} << QStringList{"1"} << 75
            << (" " + kBold + "cat" + kBoldEnd + "  " + kBold + "cat" + kBoldEnd + "  dog " + kBold + "cat"
                + kBoldEnd + " ? ");
        QTest::newRow("apostrophes and ing") << QStringList{"going"} << "'goin' home'"
                                             << QStringList{"going", "home"} << QStringList{"1"} << 50
                                             << " 'goin' home' ";
        QTest::newRow("empty text") << QStringList{"cat"} << "" << QStringList{} << QStringList{} << -1 << "";
        QTest::newRow("blanks only") << QStringList{"cat"} << " \r\n " << QStringList{} << QStringList{} << -1
                                     << "";
        QTest::newRow("markup") << QStringList{"word", "b"} << "<b>word</b> &amp; <script>alert(1)</script> word"
                                << QStringList{"<b>word<", "b>", "&amp;", "<script>alert(1)<", "script>", "word"}
                                << QStringList{"1"} << 17
                                << (" b " + kBold + "word" + kBoldEnd + "   b   amp   script alert 1)  script  " + kBold
                                    + "word" + kBoldEnd + "  ");
    }
    void match()
    {
        QFETCH(QStringList, titles);
        QFETCH(QString, text);
        QFETCH(QStringList, tokens);
        QFETCH(QStringList, ids);
        QFETCH(int, percent);
        QFETCH(QString, html);
        const TTitles lesson(titles);
        const QStringList expectedTokens = QStringList{QString()} + tokens;
        QCOMPARE(Tokens(TokenizeText(text, lesson.ByLength)), expectedTokens);
        QCOMPARE(Tokens(TokenizeTextFast(text, lesson.ByLength)), expectedTokens);
        for (const bool plain : {true, false}) {
            QList<qint32> found;
            const TMatchResult result = lesson.Match(text, plain, &found);
            QCOMPARE(result.Ids, ids);
            QCOMPARE(found.size(), ids.size());
            QCOMPARE(result.Percent.value_or(-1), percent);
            QCOMPARE(result.Html.value_or(QString()), html);
        }
    }

    // The report shows nothing of the text's markup: "&", "<", ">" and ";" are blanked.
    void reportHasNoMarkup()
    {
        const TTitles lesson({"word", "b", "script"});
        const QString text = QStringLiteral("<b onclick=\"x()\">word</b>&lt;script&gt;; <script>word</script> ;word;");
        for (const bool plain : {true, false}) {
            QString html = lesson.Match(text, plain).Html.value();
            html.remove(kBold).remove(kBoldEnd);
            for (const QChar c : {u'&', u'<', u'>', u';', u'"'})
                QVERIFY2(!html.contains(c), qPrintable(html));
        }
    }

    void percentage_data()
    {
        QTest::addColumn<int>("part");
        QTest::addColumn<int>("whole");
        QTest::addColumn<int>("percent");
        QTest::newRow("12.5 to 12") << 1 << 8 << 12;
        QTest::newRow("37.5 to 38") << 3 << 8 << 38;
        QTest::newRow("0.5 to 0") << 1 << 200 << 0;
        QTest::newRow("1.5 to 2") << 3 << 200 << 2;
        QTest::newRow("3.5 to 4 (not a binary fraction)") << 7 << 200 << 4;
        QTest::newRow("66.7 to 67") << 2 << 3 << 67;
        QTest::newRow("all") << 4 << 4 << 100;
    }
    void percentage()
    {
        QFETCH(int, part);
        QFETCH(int, whole);
        QFETCH(int, percent);
        QCOMPARE(Percentage(part, whole), std::optional<int>(percent));
        QCOMPARE(Percentage(0, 0), std::nullopt);
    }

    // The fast way against the plain way on generated texts: titles of one to three words,
    // titles with commas, words that are prefixes of titles, repeats side by side, mixed
    // letter case, question marks, line breaks and the punctuation the report blanks.
    void fastWayAgreesWithPlainWay()
    {
        QRandomGenerator random(20240315);
        const QStringList vocabulary = {
            "look", "up", "the", "word", "please", "look up", "yes", "sir", "yes, sir", "a", "an", "go",
            "go on", "on", "on and on", "well", "well done", "done", "to", "take", "take off", "off",
            "run", "running", "runnin'", "it", "its", "it's", "once upon a time", "upon", "time", "day",
            "day by day", "by", "thank you", "thank", "you", "new york", "york", "wonderful"};
        QStringList titles;
        for (int i = 0; i < vocabulary.size(); ++i)
            if (i % 3 != 1 || vocabulary.at(i).contains(u' '))
                titles.append(i % 4 == 0 ? vocabulary.at(i).toUpper() : vocabulary.at(i));
        const TTitles lesson(titles);
        const QStringList glue = {" ", " ", " ", "  ", ", ", ". ", "? ", "! ", "\r\n", " - ", " \"", "\" ",
                                  "; ", " (", ") ", "…", " “", "” ", "/"};
        for (int round = 0; round <= 200; ++round) {
            QString text;
            const int words = round == 200 ? 3000 : int(random.bounded(1, 60)); // the last one long
            for (int i = 0; i < words; ++i) {
                QString w = vocabulary.at(int(random.bounded(vocabulary.size())));
                if (random.bounded(5) == 0)
                    w = w.toUpper();
                text += w;
                if (random.bounded(4) == 0)
                    text += u' ' + w; // side by side
                text += glue.at(int(random.bounded(glue.size())));
            }
            QCOMPARE(TokenizeTextFast(text, lesson.ByLength), TokenizeText(text, lesson.ByLength));
            const TMatchResult plain = lesson.Match(text, true);
            const TMatchResult fast = lesson.Match(text, false);
            QCOMPARE(fast.Ids, plain.Ids);
            QCOMPARE(fast.Percent, plain.Percent);
            const QString a = fast.Html.value_or(QString()), b = plain.Html.value_or(QString());
            if (a != b) {
                qsizetype at = 0;
                while (at < a.size() && at < b.size() && a.at(at) == b.at(at))
                    ++at;
                qWarning() << text << "\nfast " << a.mid(at - 80, 200) << "\nplain" << b.mid(at - 80, 200);
            }
            QCOMPARE(a, b);
        }
    }

    // The highlighting alone: a sequence of calls, each taking the first ending it finds.
    void highlightCalls_data()
    {
        QTest::addColumn<QStringList>("words");
        QTest::addColumn<QString>("report");
        QTest::newRow("one call, two endings") << QStringList{"cat"} << " cat cat? cat ";
        QTest::newRow("two calls, two endings") << QStringList{"cat", "cat"} << " cat cat? cat ";
        QTest::newRow("side by side") << QStringList{"cat", "cat", "cat"} << " cat cat cat cat ";
        QTest::newRow("word inside a phrase first") << QStringList{"up", "look up"} << " Look up up ";
        QTest::newRow("phrase first") << QStringList{"look up", "up"} << " Look up up ";
        QTest::newRow("end of the report, then a call") << QStringList{"cat", "dog"} << " dog cat ";
        QTest::newRow("end of the report by the last call") << QStringList{"dog", "cat"} << " dog cat ";
        QTest::newRow("words inside a phrase after it") << QStringList{"once upon a time", "upon", "a", "time"}
                                                        << " Once upon a time, a time ";
        QTest::newRow("phrase inside a phrase") << QStringList{"one two three four", "two three", "three", "two"}
                                                << " one two three four ";
        QTest::newRow("blanked start") << QStringList{"cat"} << "   cat  ";
    }
    void highlightCalls()
    {
        QFETCH(QStringList, words);
        QFETCH(QString, report);
        QString plain = report;
        for (const QString &w : words)
            plain = HighlightWordInText(w, plain);
        QCOMPARE(HighlightWords(words, report), plain);
    }
};

QTEST_GUILESS_MAIN(TestTextMatch)
#include "tst_textmatch.moc"
