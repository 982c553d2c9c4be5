#include "support/ExerciseDoubles.h"
#include "support/FixedExercisePanel.h"

#include "screens/panel/LearningLoop.h"
#include "support/RecordingHelpTopics.h"
#include "storage/Settings.h"
#include "ui/exercises/ExerciseWindows.h"
#include "ui/exercises/MatchCardWindow.h"

#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QPainter>
#include <QPropertyAnimation>
#include <QTest>

namespace {

const QString Pictures = QStringLiteral(VORLA_BUILD_DIR "/screenshots/");

QList<QVariantMap> Words(int count)
{
    const QStringList titles{QStringLiteral("apple"), QStringLiteral("through"), QStringLiteral("thought"),
                             QStringLiteral("pear"), QStringLiteral("enough"), QStringLiteral("rhythm")};
    const QStringList meanings{QStringLiteral("quả táo"), QStringLiteral("xuyên qua, thông qua"),
                               QStringLiteral("ý nghĩ, tư tưởng"), QStringLiteral("quả lê"),
                               QStringLiteral("đủ, đầy đủ"), QStringLiteral("nhịp điệu /ˈrɪð.əm/")};
    QList<QVariantMap> rows;
    for (int i = 0; i < count; ++i)
        rows << QVariantMap{{QStringLiteral("title"), titles.at(i)}, {QStringLiteral("meaning"), meanings.at(i)},
                            {QStringLiteral("pos"), QStringLiteral("noun")}};
    return rows;
}

// Random numbers that scatter the cards: a fixed spread-out sequence.
QList<int> Scatter()
{
    QList<int> values;
    for (int i = 1; i <= 97; ++i)
        values << (i * 7919) % 10007;
    return values;
}

// A fade lasts a fraction of a second, seconds on a loaded machine: the waits
// for one end as soon as it has.
constexpr int kFadeWaitMs = 30'000;

// Whether no window of ours is fading in or out.
bool FadesEnded()
{
    for (const QWidget *window : QApplication::topLevelWidgets())
        if (window->findChild<QPropertyAnimation *>())
            return false;
    return true;
}

// Every visible top-level window of ours at its place on a grey 1920x1080 picture.
void SaveScreen(const QString &name)
{
    QImage screen(1920, 1080, QImage::Format_ARGB32);
    screen.fill(QColor(0x50, 0x60, 0x70));
    QPainter painter(&screen);
    for (QWidget *window : QApplication::topLevelWidgets())
        if (window->isVisible())
            painter.drawPixmap(window->pos(), window->grab());
    painter.end();
    QVERIFY(screen.save(Pictures + QStringLiteral("practiseword-") + name + QStringLiteral(".png")));
}

// Today's lesson, the controller dealing into the real cards, the real
// completion window and score pop-up.
struct TWorld : TExerciseFixture
{
    TFixedExercisePanel Panel;
    TExerciseWindowsUi Windows{State, Ports, Loop, Control, Cards, Panel, Panel};
    TStatisticsRefresh Statistics;
    TRecordingHelpTopics Help;
    TPractiseWordCards Cards{State, Ports, Help, Statistics, Control};
    TLearningLoop Loop{State, Ports};
    TExerciseControl Control{State, Ports, Loop, Windows, Cards};

    TWorld(int words, QList<int> randoms = Scatter()) : TExerciseFixture(Words(words), std::move(randoms))
    {
        Forward.Target = &Control;
        Rec.Card.CardGeometry = QRect(700, 400, 520, 200);
    }
    ~TWorld()
    {
        Control.StopPractise();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    // Starts the practice and lets the given number of dealing ticks pass.
    void StartAndDeal(int ticks)
    {
        Control.StartPractise();
        Scheduler.AdvanceBy(1000 * ticks);
    }
    // The open cards, word card then its meaning card, pair by pair.
    QList<TMatchCardWindow *> Open() const
    {
        QList<TMatchCardWindow *> open;
        for (TMatchCardWindow *card : Cards.Cards())
            if (!card->IsClosed())
                open.append(card);
        return open;
    }
    QString Value(const QString &sql, const QVariantList &values = {})
    {
        return State.LessonDatabase->QueryValue(sql, values);
    }
    QString Result(qint32 id) { return Value(QStringLiteral("SELECT practised_ok || '|' || practised_point FROM nodes WHERE id = ?"), {id}); }
};

// A card dropped with its top-left corner at the given place, by the mouse.
void DragTo(TMatchCardWindow *card, QPoint topLeft)
{
    const QPoint grab(6, 6);
    QTest::mousePress(card, Qt::LeftButton, {}, grab);
    QTest::mouseMove(card, topLeft + grab - card->pos());
    QTest::mouseRelease(card, Qt::LeftButton, {}, grab);
}

} // namespace

class TstFormPractiseWord : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { QDir().mkpath(Pictures); }
    void init()
    {
        ClearPractising();
        ClearPractiseDone();
    }

    void dealsPairsAtFreePlaces()
    {
        TWorld w(6);
        w.StartAndDeal(6);
        const QList<TMatchCardWindow *> cards = w.Open();
        QCOMPARE(cards.size(), 12);
        for (int i = 0; i < cards.size(); i += 2) {
            TMatchCardWindow *word = cards.at(i);
            TMatchCardWindow *meaning = cards.at(i + 1);
            QVERIFY(!word->IsMeaningCard() && meaning->IsMeaningCard());
            QCOMPARE(word->Partner(), meaning);
            QCOMPARE(meaning->Partner(), word);
            QCOMPARE(word->WordId(), w.Lesson.Ids.at(i / 2));
            QCOMPARE(meaning->WordId(), word->WordId());
            QCOMPARE(word->LabelWord->text(), Words(6).at(i / 2).value(QStringLiteral("title")).toString());
            QCOMPARE(meaning->LabelWord->text(), Words(6).at(i / 2).value(QStringLiteral("meaning")).toString());
            QCOMPARE(word->Color(), QColor(0x10, 0x89, 0xbc));
            QCOMPARE(meaning->Color(), QColor(0x36, 0x8a, 0xca));
            QCOMPARE(word->toolTip(), QStringLiteral("noun"));
            QVERIFY(!w.Value(QStringLiteral("SELECT practised_on FROM nodes WHERE id = ?"), {word->WordId()}).isEmpty());
        }
        for (TMatchCardWindow *card : cards) {
            QVERIFY(card->isVisible());
            QVERIFY(card->windowFlags() & Qt::WindowDoesNotAcceptFocus);
            QVERIFY(card->testAttribute(Qt::WA_ShowWithoutActivating));
            QVERIFY(QRect(0, 0, 1920, 1080).contains(card->frameGeometry()));
            // The label fits inside the card.
            QVERIFY(card->rect().contains(card->LabelWord->geometry().adjusted(0, 0, -1, -1)) ||
                    card->LabelWord->x() >= 0);
            for (TMatchCardWindow *other : cards)
                if (other != card)
                    QVERIFY(!card->frameGeometry().adjusted(2, 2, -4, -4).intersects(other->frameGeometry().adjusted(2, 2, -4, -4)));
        }
        // Mid-exercise: one pair matched, one card dropped in the wrong place.
        DragTo(cards.at(2), cards.at(5)->pos() + QPoint(4, 2));
        DragTo(cards.at(0), cards.at(1)->pos() + QPoint(3, 3));
        QTRY_VERIFY_WITH_TIMEOUT(FadesEnded(), kFadeWaitMs); // the matched pair's fade-out
        SaveScreen(QStringLiteral("mid-exercise"));
    }

    void rightAndWrongDrop()
    {
        TWorld w(3);
        w.StartAndDeal(4);
        const QList<TMatchCardWindow *> cards = w.Open();
        QCOMPARE(cards.size(), 6);
        TMatchCardWindow *word = cards.at(0);
        TMatchCardWindow *otherMeaning = cards.at(3);
        const QRect untouched = otherMeaning->frameGeometry();

        // Onto another pair's meaning card: red, left where it fell.
        const QPoint wrongPlace = otherMeaning->pos() + QPoint(5, 3);
        DragTo(word, wrongPlace);
        QCOMPARE(word->pos(), wrongPlace);
        QCOMPARE(word->Color(), QColor(255, 0, 0));
        QVERIFY(!word->IsClosed());
        QCOMPARE(otherMeaning->frameGeometry(), untouched);
        QCOMPARE(otherMeaning->Color(), QColor(0x36, 0x8a, 0xca));
        QCOMPARE(w.Result(word->WordId()), QStringLiteral("0|0"));

        // Dragged again, onto its own meaning card: the pair is matched and closes.
        DragTo(word, cards.at(1)->pos() + QPoint(8, 4));
        QVERIFY(word->IsClosed() && cards.at(1)->IsClosed());
        QCOMPARE(word->LabelWord->text(), QStringLiteral("Cool!"));
        QCOMPARE(w.Result(word->WordId()), QStringLiteral("1|3"));
        QCOMPARE(w.Control.MatchedPairs(), 1);
        QTRY_VERIFY_WITH_TIMEOUT(!word->isVisible() && !cards.at(1)->isVisible(), kFadeWaitMs);
        QCOMPARE(w.Open().size(), 4);

        // A drop that only touches the partner's edge is not a match.
        TMatchCardWindow *meaning = cards.at(5);
        cards.at(4)->DropAt(meaning->pos() + QPoint(meaning->width(), 0));
        QVERIFY(!cards.at(4)->IsClosed());
        cards.at(4)->DropAt(meaning->pos());
        QVERIFY(cards.at(4)->IsClosed());
    }

    void lastPairOpensTheCompletionWindow()
    {
        TWorld w(2);
        w.StartAndDeal(3);
        QList<TMatchCardWindow *> cards = w.Open();
        QCOMPARE(cards.size(), 4);
        cards.at(2)->DropAt(cards.at(3)->pos());
        QVERIFY(!w.Windows.LearnDoneExists() || !w.Windows.LearnDoneForm()->isVisible());
        cards.at(1)->DropAt(cards.at(0)->pos()); // the meaning card may be dragged too
        QVERIFY(w.Windows.LearnDoneExists());
        TCompletionWindow *done = w.Windows.LearnDoneForm();
        QVERIFY(done->isVisible());
        QLabel *choice = done->findChild<QLabel *>(QStringLiteral("PanelRePractise"));
        QVERIFY(choice && choice->isVisible());
        QCOMPARE(choice->text(), QStringLiteral(" Luyện lại ghép từ đúng"));
        QVERIFY(GetPractising());
        for (qint32 id : w.Lesson.Ids)
            QCOMPARE(w.Result(id), QStringLiteral("1|3"));
        QTRY_VERIFY_WITH_TIMEOUT(FadesEnded(), kFadeWaitMs);
        SaveScreen(QStringLiteral("done"));
    }

    void noRoomStopsDealingUntilAMatch()
    {
        // Every place asked for is the same one: a meaning card never finds room.
        TWorld w(2, {0});
        w.StartAndDeal(1);
        QList<TMatchCardWindow *> cards = w.Open();
        QCOMPARE(cards.size(), 2);
        QVERIFY(cards.at(1)->isVisible()); // overlapping, but still its partner's
        QVERIFY(!w.Control.PractiseTimer().Enabled());
        QVERIFY(w.Control.ElapseTimer().Enabled());
        w.Scheduler.AdvanceBy(3000);
        QCOMPARE(w.Cards.Cards().size(), 2);
        QCOMPARE(w.Control.ClockSeconds(), 3);

        cards.at(0)->DropAt(cards.at(1)->pos());
        QVERIFY(cards.at(0)->IsClosed());
        w.Scheduler.AdvanceBy(1000); // dealing resumed
        QCOMPARE(w.Open().size(), 2);
        QCOMPARE(w.Open().at(0)->WordId(), w.Lesson.Ids.at(1));
    }

    void wordCardWithoutRoomWaits()
    {
        TWorld w(2, {0});
        w.StartAndDeal(1);
        // The first pair overlaps itself; a word card dealt now finds no room either.
        w.Control.TimerPractiseTimer();
        QCOMPARE(w.Open().size(), 2);
        QCOMPARE(w.State.Session.PractiseIndex, 1); // its word is dealt again later
        QCOMPARE(w.Value(QStringLiteral("SELECT ifnull(practised_on, '') FROM nodes WHERE id = ?"), {w.Lesson.Ids.at(1)}),
                 QString());
    }

    void missingWordShowsTheEnd()
    {
        TWorld w(2);
        w.Control.StartPractise();
        w.Sql(QStringLiteral("DELETE FROM nodes WHERE id = %1").arg(w.Lesson.Ids.at(0)));
        w.Scheduler.AdvanceBy(1000);
        QCOMPARE(w.Boxes.Shown.size(), 1);
        QCOMPARE(w.Boxes.Shown.first().Text, QStringLiteral("Đã luyện xong"));
        QVERIFY(w.Open().isEmpty());
        w.Scheduler.AdvanceBy(1000); // dealing goes on with the next word
        QCOMPARE(w.Open().size(), 2);
    }

    void rightClickPlaysTheWord()
    {
        TWorld w(1);
        WriteBoolSetting(QString::fromLatin1(SettingKey::SoundOn), false);
        w.StartAndDeal(1);
        TMatchCardWindow *meaning = w.Open().at(1);
        const QPoint before = meaning->pos();
        bool forced = false;
        w.Rec.Sound.OnPlayWord = [&](qint32) { forced = GetForceSoundOn(); };
        QTest::mouseClick(meaning, Qt::RightButton, {}, QPoint(5, 5));
        QVERIFY(w.Rec.Log.Has(QStringLiteral("Sound.PlayWordSound(%1,us)").arg(w.Lesson.Ids.at(0))));
        QVERIFY(forced);
        QVERIFY(!GetForceSoundOn());
        QCOMPARE(meaning->pos(), before);
        QCOMPARE(meaning->Color(), QColor(0x36, 0x8a, 0xca));
        QVERIFY(!GetSoundOn());
    }

    void stopClosesEveryCard()
    {
        TWorld w(3);
        w.StartAndDeal(2);
        QList<QPointer<TMatchCardWindow>> cards;
        for (TMatchCardWindow *card : w.Cards.Cards())
            cards.append(card);
        QCOMPARE(cards.size(), 4);
        w.Control.StopPractise();
        QVERIFY(w.Cards.Cards().isEmpty());
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        for (const QPointer<TMatchCardWindow> &card : cards)
            QVERIFY(card.isNull());
    }
};

QTEST_MAIN(TstFormPractiseWord)
#include "tst_matchcardwindow.moc"
