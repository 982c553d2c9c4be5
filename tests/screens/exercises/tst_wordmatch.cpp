#include "support/ExerciseDoubles.h"

#include "learning/PracticeTypes.h"
#include "screens/exercises/ExerciseControl.h"
#include "screens/exercises/WordMatch.h"
#include "screens/panel/LearningLoop.h"
#include "storage/Settings.h"

#include <QTest>

#include <stdexcept>

namespace {

QList<QVariantMap> Words(int count)
{
    QList<QVariantMap> rows;
    for (int i = 1; i <= count; ++i)
        rows << QVariantMap{{QStringLiteral("title"), QStringLiteral("word%1").arg(i)},
                            {QStringLiteral("meaning"), QStringLiteral("nghĩa %1").arg(i)}};
    return rows;
}

// Today's lesson, the exercise controller over recording windows, and the
// match rules attached to it; the practice is started and every card dealt.
struct TWorld : TExerciseFixture
{
    TFakeExerciseWindows Windows{Rec.Log};
    TRecordingExerciseExtras Extras{Rec.Log};
    TLearningLoop Loop{State, Ports};
    TExerciseControl Control{State, Ports, Loop, Windows, Extras};
    TWordMatch Match{State, Ports, Control};

    explicit TWorld(int words) : TExerciseFixture(Words(words), {0})
    {
        Forward.Target = &Control;
        Windows.State = &State;
        Windows.Ports = &Ports;
    }
    void StartAndDealAll()
    {
        Control.StartPractise();
        Scheduler.AdvanceBy(1000 * (Lesson.Ids.size() + 1)); // the last tick starts the clock
    }
    QString Value(const QString &sql, const QVariantList &values = {})
    {
        return State.LessonDatabase->QueryValue(sql, values);
    }
    QString Result(qint32 id) { return Value(QStringLiteral("SELECT practised_ok || '|' || practised_point FROM nodes WHERE id = ?"), {id}); }
};

} // namespace

class TstWordMatch : public QObject
{
    Q_OBJECT

private slots:
    void init()
    {
        ClearPractising();
        ClearPractiseDone();
        ClearForceSoundOn();
    }

    // --- Rules ------------------------------------------------------------------------------
    void dropOnPartner_data()
    {
        QTest::addColumn<QPoint>("dropped");
        QTest::addColumn<bool>("match");
        // A 100 x 50 card (margin 10) onto its partner at 0,0, also 100 x 50.
        QTest::newRow("right on it") << QPoint(0, 0) << true;
        QTest::newRow("well inside") << QPoint(30, 15) << true;
        QTest::newRow("margin's edge right") << QPoint(70, 0) << true;
        QTest::newRow("past the margin right") << QPoint(71, 0) << false;
        QTest::newRow("margin's edge left") << QPoint(-70, 0) << true;
        QTest::newRow("past the margin left") << QPoint(-71, 0) << false;
        QTest::newRow("margin's edge below") << QPoint(0, 20) << true;
        QTest::newRow("past the margin below") << QPoint(0, 21) << false;
        QTest::newRow("touching the edge") << QPoint(100, 0) << false;
        QTest::newRow("far away") << QPoint(600, 400) << false;
    }
    void dropOnPartner()
    {
        QFETCH(QPoint, dropped);
        QFETCH(bool, match);
        QCOMPARE(WordMatch::IsOnPartner(QRect(dropped, QSize(100, 50)), QRect(0, 0, 100, 50)), match);
    }

    void marginFollowsTheDraggedCard()
    {
        // A taller dragged card needs a deeper drop: its margin is a fifth of its own height.
        QCOMPARE(WordMatch::MatchMargin(50), 10);
        QCOMPARE(WordMatch::MatchMargin(54), 10);
        QVERIFY(WordMatch::IsOnPartner(QRect(70, 0, 100, 50), QRect(0, 0, 100, 50)));
        QVERIFY(!WordMatch::IsOnPartner(QRect(70, 0, 100, 100), QRect(0, 0, 100, 50)));
    }

    void pairScore_data()
    {
        QTest::addColumn<int>("seconds");
        QTest::addColumn<int>("words");
        QTest::addColumn<int>("score");
        QTest::newRow("10 words, 0 s") << 0 << 10 << 3;
        QTest::newRow("10 words, 19 s") << 19 << 10 << 3;
        QTest::newRow("10 words, 20 s") << 20 << 10 << 2;
        QTest::newRow("10 words, 49 s") << 49 << 10 << 2;
        QTest::newRow("10 words, 50 s") << 50 << 10 << 1;
        QTest::newRow("10 words, 3600 s") << 3600 << 10 << 1;
        QTest::newRow("1 word, 1 s") << 1 << 1 << 3;
        QTest::newRow("no words") << 0 << 0 << 1;
    }
    void pairScore()
    {
        QFETCH(int, seconds);
        QFETCH(int, words);
        QFETCH(int, score);
        QCOMPARE(WordMatch::PairScore(seconds, words), score);
    }

    void cardSizeFollowsTheFont()
    {
        // 15 points: shift 7, the label at 5,1; the card 12 wider and 5 higher than its label.
        QCOMPARE(WordMatch::LabelShift(15), 7);
        QCOMPARE(WordMatch::LabelPlace(15), QPoint(5, 1));
        QCOMPARE(WordMatch::CardSize(QSize(80, 20), 15), QSize(92, 25));
        QCOMPARE(WordMatch::CardSize(QSize(80, 20), 36), QSize(96, 25));
    }

    void placeCardTriesSixtyTimes_data()
    {
        QTest::addColumn<int>("blockedTries");
        QTest::addColumn<bool>("free");
        QTest::addColumn<int>("tries");
        QTest::newRow("first place free") << 0 << true << 1;
        QTest::newRow("free at the 60th") << 59 << true << 60;
        QTest::newRow("never free") << 1000 << false << 60;
    }
    void placeCardTriesSixtyTimes()
    {
        QFETCH(int, blockedTries);
        QFETCH(bool, free);
        QFETCH(int, tries);
        const QList<QRect> others{QRect(100, 100, 100, 40)};
        int asked = 0;
        const WordMatch::TCardPlace place = WordMatch::PlaceCard(QSize(100, 40), others, [&] {
            return ++asked <= blockedTries ? QPoint(150, 110) : QPoint(500, 500);
        });
        QCOMPARE(place.Free, free);
        QCOMPARE(place.Tries, tries);
        QCOMPARE(asked, tries);
        QCOMPARE(place.Place, free ? QPoint(500, 500) : QPoint(150, 110));
    }

    void cardsMayTouchWithinTheGap()
    {
        // Shrunk by 2 pixels, cards side by side do not count as overlapping.
        const QList<QRect> others{QRect(100, 100, 100, 40)};
        QVERIFY(WordMatch::PlaceCard(QSize(100, 40), others, [] { return QPoint(200, 100); }).Free);
        QVERIFY(!WordMatch::PlaceCard(QSize(100, 40), others, [] { return QPoint(190, 100); }).Free);
    }

    void missingSoundNotice_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("accent");
        QTest::addColumn<QStringList>("present");
        QTest::addColumn<QString>("notice");
        const QString crlf = QStringLiteral("\r\n");
        const QString uk = QStringLiteral("/data/music/Vorla/sound_uk.db");
        const QString us = QStringLiteral("/data/music/Vorla/sound_us.db");
        QTest::newRow("uk missing, us there") << uk << "uk" << QStringList{us}
            << QStringLiteral("Không tìm thấy File âm thanh giọng Anh: ") + crlf + uk + crlf + QStringLiteral(". Bạn vui lòng chuyển sang giọng Mỹ!");
        QTest::newRow("us missing, uk there") << us << "us" << QStringList{uk}
            << QStringLiteral("Không tìm thấy File âm thanh giọng Mỹ: ") + crlf + us + crlf + QStringLiteral("Bạn vui lòng chuyển sang giọng Anh!");
        QTest::newRow("store there") << uk << "uk" << QStringList{uk, us} << QString();
        QTest::newRow("neither there") << us << "us" << QStringList{} << QString();
        // Only the file name's accent swaps: the "us" of "music" is a folder's.
        QTest::newRow("folder not swapped") << QStringLiteral("/data/music/sound.db") << "us"
                                            << QStringList{QStringLiteral("/data/mukic/sound.db")} << QString();
    }
    void missingSoundNotice()
    {
        QFETCH(QString, path);
        QFETCH(QString, accent);
        QFETCH(QStringList, present);
        QFETCH(QString, notice);
        QCOMPARE(WordMatch::MissingSoundNotice(path, accent, [&](const QString &p) { return present.contains(p); }),
                 notice);
    }

    // --- A matched pair -----------------------------------------------------------------------
    void matchesScoreByTheClockAndStorePerWord()
    {
        TWorld w(10);
        w.StartAndDealAll();
        const QList<qint32> ids = w.Lesson.Ids;
        QCOMPARE(w.Control.ClockSeconds(), 0);
        const QList<int> clockAt{0, 19, 20, 49, 50};
        const QList<int> expected{3, 3, 2, 2, 1};
        for (int i = 0; i < clockAt.size(); ++i) {
            // (A match turns dealing back on; its empty tick holds the clock for a second.)
            while (w.Control.ClockSeconds() < clockAt.at(i))
                w.Scheduler.AdvanceBy(1000);
            QCOMPARE(w.Control.ClockSeconds(), clockAt.at(i));
            QCOMPARE(w.Match.Matched(ids.at(i)), expected.at(i));
            QCOMPARE(int(w.State.Session.LastScore()), expected.at(i));
            QCOMPARE(w.Result(ids.at(i)), QStringLiteral("1|%1").arg(expected.at(i)));
        }
        QCOMPARE(w.Windows.Scores, expected); // the score pop-up with each
        QCOMPARE(w.Control.MatchedPairs(), 5);
        QCOMPARE(w.Windows.Counter, QStringLiteral("5/10@1"));
        QCOMPARE(w.Result(ids.at(5)), QStringLiteral("0|0")); // the others untouched
        QVERIFY(w.Windows.Offered.isEmpty());
    }

    void lastPairOpensTheCompletionWindow()
    {
        TWorld w(3);
        w.StartAndDealAll();
        for (qint32 id : w.Lesson.Ids)
            w.Match.Matched(id);
        QCOMPARE(w.Windows.Offered, QList<TCompletionChoice>{TCompletionChoice::RePractise});
        QVERIFY(GetPractiseDone());
        QVERIFY(GetPractising()); // the practice stays until the user leaves it
    }

    void noRoomStopsDealingUntilAMatch()
    {
        TWorld w(4);
        w.Control.StartPractise();
        w.Scheduler.AdvanceBy(2000); // two cards dealt
        QCOMPARE(w.Extras.Dealt.size(), 2);
        w.Match.NoRoom(true); // the second word card found no place
        QVERIFY(!w.Control.PractiseTimer().Enabled());
        QVERIFY(w.Control.ElapseTimer().Enabled());
        QCOMPARE(w.State.Session.PractiseIndex, 1);
        w.Scheduler.AdvanceBy(5000);
        QCOMPARE(w.Extras.Dealt.size(), 2);
        QCOMPARE(w.Windows.Clock, 5);

        w.Match.Matched(w.Lesson.Ids.at(0));
        w.Scheduler.AdvanceBy(1000);
        QCOMPARE(w.Extras.Dealt, (QList<qint32>{w.Lesson.Ids.at(0), w.Lesson.Ids.at(1), w.Lesson.Ids.at(1)}));
        QCOMPARE(w.Windows.Clock, -1); // paused again while cards are dealt

        // A meaning card without room keeps its word where it is.
        w.Match.NoRoom(false);
        QCOMPARE(w.State.Session.PractiseIndex, 2);
        QVERIFY(!w.Control.PractiseTimer().Enabled());
    }

    void rightClickPlaysWithSoundForced()
    {
        TWorld w(2);
        WriteBoolSetting(QString::fromLatin1(SettingKey::SoundOn), false);
        TWordRecord word = w.Match.ReadWord(w.Lesson.Ids.at(1));
        QCOMPARE(word.title, QStringLiteral("word2"));
        QCOMPARE(w.State.Session.CurrentWord.id, word.id);
        w.State.Session.CurrentWord = TWordRecord{};
        bool forcedDuringPlay = false;
        w.Rec.Sound.OnPlayWord = [&](qint32) { forcedDuringPlay = GetForceSoundOn(); };
        w.Match.PlayWord(word);
        QVERIFY(forcedDuringPlay);
        QVERIFY(!GetForceSoundOn());
        QVERIFY(!GetSoundOn()); // the loop's next word stays silent
        QCOMPARE(w.State.Session.CurrentWord.id, word.id); // the sound's name is the card's word
        QVERIFY(w.Rec.Log.Has(QStringLiteral("Sound.PlayWordSound(%1,us)").arg(word.id)));

        w.Rec.Sound.OnPlayWord = [](qint32) { throw std::runtime_error("no audio device"); };
        w.Match.PlayWord(word);
        QVERIFY(!GetForceSoundOn());
        QCOMPARE(w.Boxes.Shown.size(), 1);
        QVERIFY(w.Boxes.Shown.first().Text.contains(QStringLiteral("no audio device")));
    }

    void missingWordReadsAsNone()
    {
        TWorld w(1);
        QCOMPARE(w.Match.ReadWord(9999).id, -1);
    }
};

QTEST_GUILESS_MAIN(TstWordMatch)
#include "tst_wordmatch.moc"
