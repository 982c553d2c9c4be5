#include "storage/WordStemmer.h"

#include <QtTest>

// Each row: a word, the titles the lesson holds (separated by '|'), the expected stem.
class TestWordStemmer : public QObject
{
    Q_OBJECT
private slots:
    void stem_data();
    void stem();
    void asksOnlyWhenTwoFormsAreLikely();
    void lookupErrorsPassToTheCaller();
};

void TestWordStemmer::stem_data()
{
    QTest::addColumn<QString>("word");
    QTest::addColumn<QString>("titles");
    QTest::addColumn<QString>("stem");

    // Left alone: short words, phrases, Vietnamese letters, no matching ending.
    QTest::newRow("three letters") << "was" << "" << "was";
    QTest::newRow("phrase") << "looks after" << "look after" << "looks after";
    QTest::newRow("vietnamese letter") << "cafés" << "café" << "cafés";
    QTest::newRow("upper-case accent is not vietnamese") << "CAFÉs" << "" << "CAFÉ";
    QTest::newRow("no rule") << "table" << "" << "table";
    QTest::newRow("rules are case-sensitive") << "BOXES" << "" << "BOXES";

    // 2: possessive.
    QTest::newRow("possessive") << "John's" << "" << "John";
    QTest::newRow("possessive before es rules") << "boss's" << "" << "boss";

    // 3a: a final s not after e, double s included.
    QTest::newRow("plural s") << "books" << "" << "book";
    QTest::newRow("double s loses one") << "class" << "class" << "clas";

    // 3b: es after o, x, s, z, ch, sh.
    QTest::newRow("oes") << "potatoes" << "" << "potato";
    QTest::newRow("xes") << "boxes" << "box" << "box";
    QTest::newRow("sses") << "glasses" << "" << "glass";
    QTest::newRow("zes") << "quizes" << "" << "quiz";
    QTest::newRow("ches") << "watches" << "watch" << "watch";
    QTest::newRow("shes") << "dishes" << "" << "dish";
    QTest::newRow("four letters ches") << "ches" << "" << "ch";

    // 3c, 3d, 3e.
    QTest::newRow("ies") << "cities" << "city" << "city";
    QTest::newRow("ves to fe") << "knives" << "knife" << "knife";
    QTest::newRow("ves to f") << "wolves" << "wolf" << "wolf";
    QTest::newRow("ves to f without any title") << "leaves" << "" << "leaf";
    QTest::newRow("other es") << "makes" << "make" << "make";
    QTest::newRow("other es, no title needed") << "names" << "" << "name";
    QTest::newRow("ses loses es even when e belongs") << "houses" << "house" << "hous";

    // 4: ed and er.
    QTest::newRow("ed keeps e") << "liked" << "like" << "like";
    QTest::newRow("ed drops both") << "played" << "play" << "play";
    QTest::newRow("ed doubled letter") << "stopped" << "stop" << "stop";
    QTest::newRow("ed doubled letter without title") << "stopped" << "" << "stop";
    QTest::newRow("ed i to y") << "carried" << "carry" << "carry";
    QTest::newRow("ed exception add") << "added" << "" << "add";
    QTest::newRow("ed exception call") << "called" << "" << "call";
    QTest::newRow("ed found r wins over doubling") << "called" << "call" << "call";
    QTest::newRow("er keeps e") << "water" << "wate" << "wate";
    QTest::newRow("er without titles") << "water" << "" << "wat";
    QTest::newRow("er doubled") << "bigger" << "" << "big";
    QTest::newRow("er i to y") << "happier" << "" << "happy";
    QTest::newRow("ed first candidate beats second") << "hated" << "hate|hat" << "hate";

    // 5: est.
    QTest::newRow("est with e") << "largest" << "large" << "large";
    QTest::newRow("est doubled") << "biggest" << "big" << "big";
    QTest::newRow("est i to y") << "happiest" << "happy" << "happy";
    QTest::newRow("est no exception check") << "addest" << "" << "ad";
    QTest::newRow("est plain") << "fastest" << "" << "fast";
    QTest::newRow("est four letters") << "best" << "" << "b";
    QTest::newRow("est four letters with e") << "best" << "be" << "be";

    // 6: ing.
    QTest::newRow("ing with e") << "making" << "make" << "make";
    QTest::newRow("ing doubled") << "running" << "run" << "run";
    QTest::newRow("ing plain") << "reading" << "" << "read";
    QTest::newRow("ing exception") << "adding" << "" << "add";
    QTest::newRow("ing exception call") << "calling" << "" << "call";
    QTest::newRow("ing no i to y") << "skiing" << "" << "ski";
    QTest::newRow("ing four letters") << "king" << "" << "k";

    // 7: y.
    QTest::newRow("y to e") << "stony" << "stone" << "stone";
    QTest::newRow("y unchanged") << "happy" << "" << "happy";
}

void TestWordStemmer::stem()
{
    QFETCH(QString, word);
    QFETCH(QString, titles);
    QFETCH(QString, stem);
    const QStringList lesson = titles.split(u'|', Qt::SkipEmptyParts);
    QCOMPARE(StemWord(word, [&](const QString &t) { return lesson.contains(t); }), stem);
}

// The plural rules that have one outcome never consult the lesson; the others ask
// for their candidates in order.
void TestWordStemmer::asksOnlyWhenTwoFormsAreLikely()
{
    QStringList asked;
    const auto record = [&](const QString &t) { asked << t; return false; };
    StemWord(QStringLiteral("boxes"), record);
    StemWord(QStringLiteral("cities"), record);
    QVERIFY(asked.isEmpty());
    StemWord(QStringLiteral("stopped"), record);
    QCOMPARE(asked, QStringList({"stoppe", "stopp"}));
    asked.clear();
    StemWord(QStringLiteral("knives"), record);
    StemWord(QStringLiteral("running"), record);
    StemWord(QStringLiteral("fastest"), record);
    QCOMPARE(asked, QStringList({"knife", "runne", "faste"}));
}

void TestWordStemmer::lookupErrorsPassToTheCaller()
{
    const auto failing = [](const QString &) -> bool { throw std::runtime_error("engine"); };
    QVERIFY_THROWS_EXCEPTION(std::runtime_error, StemWord(QStringLiteral("making"), failing));
    QCOMPARE(StemWord(QStringLiteral("books"), failing), QStringLiteral("book"));
}

QTEST_GUILESS_MAIN(TestWordStemmer)
#include "tst_wordstemmer.moc"
