#include "learning/LearningSession.h"
#include "learning/QuizScoring.h"

#include <QTest>

using namespace QuizScoring;

class TstQuizScoring : public QObject
{
    Q_OBJECT

private slots:
    void testPoints_data()
    {
        QTest::addColumn<int>("tenths");
        QTest::addColumn<int>("points");
        QTest::newRow("0.0 s") << 0 << 6;
        QTest::newRow("0.5 s") << 5 << 6;
        QTest::newRow("1.0 s") << 10 << 5;
        QTest::newRow("3.5 s") << 35 << 3;
        QTest::newRow("4.0 s") << 40 << 2;
        QTest::newRow("4.1 s") << 41 << 1;
        QTest::newRow("4.9 s") << 49 << 1;
    }
    void testPoints()
    {
        QFETCH(int, tenths);
        QFETCH(int, points);
        QCOMPARE(TestPoints(tenths), points);
    }

    void typingPoints_data()
    {
        QTest::addColumn<int>("mode");
        QTest::addColumn<int>("right");
        QTest::addColumn<int>("wrong");
        QTest::addColumn<int>("tenths");
        QTest::addColumn<int>("length");
        QTest::addColumn<int>("points");
        // 10 entries of a 5-letter word in 12 s: v = 6.25.
        QTest::newRow("hearing 10 right in 12 s") << int(qmHearing) << 10 << 0 << 120 << 5 << 6;
        QTest::newRow("hearing a wrong entry lowers the share") << int(qmHearing) << 9 << 1 << 120 << 5 << 5;
        QTest::newRow("hearing more wrong than right") << int(qmHearing) << 2 << 3 << 50 << 5 << -3;
        QTest::newRow("hearing clock 0 counts as 1") << int(qmHearing) << 5 << 0 << 0 << 5 << 375;
        QTest::newRow("seeing right") << int(qmSeeing) << 1 << 0 << 30 << 5 << 1;
        QTest::newRow("seeing fast") << int(qmSeeing) << 1 << 0 << 5 << 5 << 6;
        QTest::newRow("seeing wrong") << int(qmSeeing) << 0 << 1 << 30 << 5 << -3;
        // 256 entries: modulo 256 would divide by zero.
        QTest::newRow("hearing 256 entries") << int(qmHearing) << 256 << 0 << 10000 << 251 << 96;
    }
    void typingPoints()
    {
        QFETCH(int, mode);
        QFETCH(int, right);
        QFETCH(int, wrong);
        QFETCH(int, tenths);
        QFETCH(int, length);
        QFETCH(int, points);
        QCOMPARE(TypingPoints(TQuizMode(mode), right, wrong, tenths, length), points);
    }

    // A test answer: right ones earn the time's points, wrong ones and time-outs
    // their fixed points whatever the clock; only a right answer stores ok 1.
    void testAnswers_data()
    {
        QTest::addColumn<int>("answer");
        QTest::addColumn<int>("tenths");
        QTest::addColumn<int>("points");
        QTest::addColumn<int>("ok");
        QTest::newRow("right at 0.5 s") << int(TTestAnswer::Right) << 5 << 6 << 1;
        QTest::newRow("right at 4.1 s") << int(TTestAnswer::Right) << 41 << 1 << 1;
        QTest::newRow("wrong at once") << int(TTestAnswer::Wrong) << 0 << -5 << -1;
        QTest::newRow("wrong at 4.1 s") << int(TTestAnswer::Wrong) << 41 << -5 << -1;
        QTest::newRow("timed out") << int(TTestAnswer::TimedOut) << 50 << -10 << -1;
    }
    void testAnswers()
    {
        QFETCH(int, answer);
        QFETCH(int, tenths);
        QFETCH(int, points);
        QFETCH(int, ok);
        const TTestScore score = ScoreTestAnswer(TTestAnswer(answer), tenths);
        QCOMPARE(score.Points, points);
        QCOMPARE(score.Ok, ok);
    }

    // The points of the word so far follow the mode: the test's time points, or the
    // typed entries' points.
    void quizPoints_data()
    {
        QTest::addColumn<int>("mode");
        QTest::addColumn<int>("wrong");
        QTest::addColumn<int>("points");
        QTest::newRow("test at 3.0 s, typing counts ignored") << int(qmTest) << 1 << 3;
        QTest::newRow("seeing right at 3.0 s") << int(qmSeeing) << 0 << 1;
        QTest::newRow("seeing wrong") << int(qmSeeing) << 1 << -3;
    }
    void quizPoints()
    {
        QFETCH(int, mode);
        QFETCH(int, wrong);
        QFETCH(int, points);
        QCOMPARE(QuizPoints(TQuizMode(mode), 30, 1 - wrong, wrong, 5), points);
    }

    void typedEntries_data()
    {
        QTest::addColumn<QString>("entry");
        QTest::addColumn<QString>("title");
        QTest::addColumn<bool>("right");
        QTest::newRow("the title") << "apple" << "apple" << true;
        QTest::newRow("another case") << "APPLE" << "Apple" << true;
        QTest::newRow("accented letters in another case") << "ĐẸP TRAI" << "đẹp trai" << true;
        QTest::newRow("a letter more") << "apples" << "apple" << false;
        QTest::newRow("another accent") << "dep" << "đẹp" << false;
        QTest::newRow("nothing typed") << "" << "apple" << false;
    }
    void typedEntries()
    {
        QFETCH(QString, entry);
        QFETCH(QString, title);
        QFETCH(bool, right);
        QCOMPARE(EntryIsRight(entry, title), right);
    }

    void scoresAreClampedNeverWrapped_data()
    {
        QTest::addColumn<int>("score");
        QTest::addColumn<int>("kept");
        QTest::newRow("127") << 127 << 127;
        QTest::newRow("128") << 128 << 127;
        QTest::newRow("375") << 375 << 127;
        QTest::newRow("-128") << -128 << -128;
        QTest::newRow("-300") << -300 << -128;
    }
    void scoresAreClampedNeverWrapped()
    {
        QFETCH(int, score);
        QFETCH(int, kept);
        QCOMPARE(ClampScore(score), kept);
        TLearningSession session;
        session.SetLastScore(score);
        QCOMPARE(int(session.LastScore()), kept);
    }

    void hearingEntries_data()
    {
        QTest::addColumn<int>("length");
        QTest::addColumn<int>("draw");
        QTest::addColumn<int>("range");
        QTest::addColumn<int>("entries");
        QTest::newRow("5 letters, draw 0") << 5 << 0 << 23 << 5;
        QTest::newRow("5 letters, draw 22") << 5 << 22 << 23 << 27;
        QTest::newRow("20 letters: 30, draw 0..-1") << 20 << 0 << 0 << 20;
        QTest::newRow("21 letters: extra 5") << 21 << 9 << -1 << 26;
    }
    void hearingEntries()
    {
        QFETCH(int, length);
        QFETCH(int, draw);
        QFETCH(int, range);
        QFETCH(int, entries);
        int asked = -1;
        QCOMPARE(HearingEntries(length, [&](int n) { asked = n; return std::min(draw, std::max(n - 1, 0)); }), entries);
        QCOMPARE(asked, range);
    }

    void prompts()
    {
        QCOMPARE(HiddenPrompt(QStringLiteral("ăn"), true), QStringLiteral("ă----------------?"));
        QCOMPARE(HiddenPrompt(QStringLiteral("apple"), false), QStringLiteral("apple? "));
    }

    void verdicts_data()
    {
        QTest::addColumn<int>("mode");
        QTest::addColumn<int>("score");
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("text");
        const int error = int(TNoticeKind::Error), warning = int(TNoticeKind::Warning);
        const int notice = int(TNoticeKind::Notice), info = int(TNoticeKind::Info);
        QTest::newRow("test -5") << 2 << -5 << error << "Sai. Bạn bị trừ điểm!";
        QTest::newRow("test 1") << 2 << 1 << warning << "Hơi chậm!";
        QTest::newRow("test 2") << 2 << 2 << notice << "Đúng rồi!";
        QTest::newRow("test 3") << 2 << 3 << info << "Tuyệt vời!";
        QTest::newRow("hearing 4") << 3 << 4 << warning << "Hơi chậm!";
        QTest::newRow("hearing 9") << 3 << 9 << notice << "Tốt lắm!";
        QTest::newRow("hearing 1") << 3 << 1 << notice << "Tốt lắm!";
        QTest::newRow("hearing 10") << 3 << 10 << info << "Tuyệt vời!";
        QTest::newRow("seeing 1") << 4 << 1 << warning << "Hơi chậm!";
        QTest::newRow("seeing 2") << 4 << 2 << info << "Tuyệt vời!";
        QTest::newRow("pair -1") << 0 << -1 << error << "Sai. Bạn bị trừ điểm!";
        QTest::newRow("pair 1") << 0 << 1 << warning << "Hơi chậm!";
        QTest::newRow("pair 2") << 0 << 2 << notice << "Đúng rồi!";
        QTest::newRow("pair 3") << 0 << 3 << info << "Tuyệt vời!";
    }
    void verdicts()
    {
        QFETCH(int, mode);
        QFETCH(int, score);
        QFETCH(int, kind);
        QFETCH(QString, text);
        const TVerdict verdict = Verdict(score, mode);
        QCOMPARE(int(verdict.Kind), kind);
        QCOMPARE(verdict.Text, text);
    }
};

QTEST_GUILESS_MAIN(TstQuizScoring)
#include "tst_quizscoring.moc"
