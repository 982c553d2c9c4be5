// The word card's life in virtual time, over a stand-in window: the two parts
// and the sound, the end of the display, the count of closed cards, the pause
// under the mouse, the end of today's list, a word recorded as remembered and
// the card's exception hook.

#include "support/FakeCardView.h"
#include "support/FakeScheduler.h"
#include "support/FaultVfs.h"
#include "support/LogCapture.h"
#include "support/RecordingPorts.h"
#include "support/ScriptedMessageBoxes.h"
#include "support/TodayLesson.h"

#include "base/ConvertError.h"
#include "base/ExceptionHooks.h"
#include "base/MessageBoxes.h"
#include "base/ProcessExit.h"
#include "learning/MainWindowState.h"
#include "learning/WordSchedule.h"
#include "screens/card/WordCard.h"
#include "screens/panel/LearningLoop.h"
#include "storage/Folders.h"
#include "storage/Settings.h"

#include <QDir>
#include <QTemporaryDir>
#include <QTest>

#include <sqlite3.h>

#include <memory>

namespace {

using TPlayState = TMainPanel::TPlayState;

QString Key(const char *key)
{
    return QString::fromLatin1(key);
}

QVariantMap Row(const QString &title, const QString &meaning, const QString &phonetic = QStringLiteral("wɜːd"))
{
    return {{QStringLiteral("title"), title},
            {QStringLiteral("meaning"), meaning},
            {QStringLiteral("phonetic"), phonetic},
            {QStringLiteral("pos"), QStringLiteral("n")}};
}

QList<QVariantMap> ThreeWords()
{
    return {Row(QStringLiteral("w1"), QStringLiteral("nghĩa một")), Row(QStringLiteral("w2"), QStringLiteral("hai")),
            Row(QStringLiteral("w3"), QStringLiteral("ba"))};
}

// A user's data root in a temporary folder, virtual time, recorded ports, a
// lesson with today's list built, the loop, and the card over a stand-in
// window. Learning step, play on; the card shows "EV", the meaning 3 s after
// the word, and stays 3 s more.
struct TCardWorld
{
    TFakeClock Clock{QDateTime(QDate(2024, 3, 14), QTime(10, 0))};
    TFakeScheduler Scheduler{Clock};
    TScopedFakeScheduler Installed{Scheduler.Install()};
    TScriptedMessageBoxes Boxes;
    TScopedMessageBoxes BoxScope{Boxes};
    TRecordingPorts Ports;
    TForwardingWordCard Forward;
    TMainWindowPorts CardPorts{Ports.Panel,     Forward,       Ports.ControlBar, Ports.Sound,   Ports.Steps,
                               Ports.Exercises, Ports.Windows, Ports.Exchange,   Ports.Notices, Ports.ModeLabel,
                               Ports.Holds,     Ports.Recorder};
    TMainWindowState State;
    TTodayLesson Lesson;
    TFakeCardView View;
    std::unique_ptr<TLearningLoop> Loop;
    std::unique_ptr<TWordCardLogic> Card;
    QList<qint32> Ids;

    explicit TCardWorld(const QList<QVariantMap> &words = ThreeWords())
        : Lesson(State, words, Ports.Notices, Ports.ModeLabel), Ids(Lesson.Ids)
    {
        WriteSetting(Key(SettingKey::Display), QStringLiteral("EV"));
        WriteSetting(Key(SettingKey::ShowMeaningAfter), QStringLiteral("3"));
        WriteSetting(Key(SettingKey::ShowWordAfter), QStringLiteral("0"));
        SetCurrentSpeedWord(3000);
        WriteSetting(Key(SettingKey::ShowPhonetic), QStringLiteral("-1"));
        State.Session.UserStarted = true;
        Loop = std::make_unique<TLearningLoop>(State, CardPorts);
        Card = std::make_unique<TWordCardLogic>(State, CardPorts, View, Loop.get());
        Forward.Target = Card.get();
        View.Now = [this] { return Scheduler.Now(); };
        Ports.ModeLabel.Modes.clear();
    }
    ~TCardWorld()
    {
        Card.reset();
        Loop.reset();
    }

    qint64 Shown() const { return State.Session.WordsShownCount; }
    QString PlayEntry() const
    {
        return QStringLiteral("Sound.PlayWordSound(%1,us)").arg(Card->Word().id);
    }
    qsizetype Plays() const { return Ports.Log.Count(PlayEntry()); }
    QString Value(const QString &sql) { return State.LessonDatabase->QueryValue(sql); }
    // Without a sound store today's words count as shown in "S": this takes that back.
    void AllowSoundOnly() { State.LessonDatabase->ExecuteBound(QStringLiteral("UPDATE wods SET S = NULL"), {}); }
    // Moves the cursor away from where it rested when the card came up.
    void MoveCursor() { View.Cursor += QPoint(7, 3); }
};

struct THalted
{
    int Status;
};

// Ends nothing: the test sees the end as an exception.
class TThrowingExit final : public TProcessExit
{
public:
    [[noreturn]] void Halt(int status) override { throw THalted{status}; }
};

} // namespace

class TestWordCard : public QObject
{
    Q_OBJECT

private slots:
    // Every connection goes through the fault layer (it passes everything until armed).
    void initTestCase() { QCOMPARE(FaultVfs::MakeDefaultUnderCodec(), SQLITE_OK); }
    void cleanup() { FaultVfs::Disarm(); }

    // "EV", meaning after 3 s, display 3 s, a short sound: the word alone, then the
    // meaning, the phonetic and the sound; the card ends at 6 s and counts once,
    // and the display timer the second part turns on again after its wait ends
    // nothing more.
    void twoPartsAndOneCount()
    {
        TCardWorld w;
        w.Ports.Sound.SoundLength = 500;
        w.Card->ShowNextWord();
        QVERIFY(w.Card->IsVisible());
        QVERIFY(w.View.Shown);
        QCOMPARE(w.Card->Word().id, w.State.Session.CurrentWord.id);
        QCOMPARE(w.Card->Word().title, QStringLiteral("w1"));
        QCOMPARE(w.Card->CardMode(), QStringLiteral("EV"));
        QCOMPARE(w.View.Label(TCardLabel::Word).Text, QStringLiteral("w1 "));
        QVERIFY(w.View.Visible(TCardLabel::Word));
        QVERIFY(!w.View.Visible(TCardLabel::Meaning));
        QVERIFY(!w.View.Visible(TCardLabel::Phonetic));
        QCOMPARE(w.View.Label(TCardLabel::Meaning).Text, QStringLiteral(" nghĩa một "));
        QCOMPARE(w.View.Label(TCardLabel::Phonetic).Text, QStringLiteral("/wɜːd/   n"));
        QCOMPARE(w.View.WordHint.section(QStringLiteral("\r\n"), 0, 0), QStringLiteral("w1"));
        QCOMPARE(w.Plays(), 0);
        QCOMPARE(w.Card->TimerDisplay().Interval(), 6000);
        QVERIFY(w.Card->TimerDisplay().Runs());
        QCOMPARE(w.Card->TimerShowWord().Interval(), 3000);
        QCOMPARE(w.View.Placed, 1);
        QVERIFY(w.State.Session.UserStarted);

        w.Scheduler.AdvanceBy(3000); // the second part waits 3000 + 500 + 1000 ms
        QVERIFY(w.View.Visible(TCardLabel::Meaning));
        QVERIFY(w.View.Visible(TCardLabel::Phonetic));
        QCOMPARE(w.Plays(), 1);
        QCOMPARE(w.Scheduler.Now(), 7500);
        QCOMPARE(w.View.HiddenAt, QList<qint64>{6000});
        QVERIFY(!w.Card->IsVisible());
        QCOMPARE(w.Shown(), 1);

        w.Scheduler.AdvanceBy(30'000);
        QCOMPARE(w.Shown(), 1);
        QCOMPARE(w.View.BlendOuts, 1);
        QVERIFY(!w.Card->TimerDisplay().Runs());
        QVERIFY(!w.Card->TimerShowWord().Runs());
    }

    // How long a card stays, by mode and sound, and whether the sound plays as it shows.
    void displayTime_data()
    {
        QTest::addColumn<QString>("display");
        QTest::addColumn<int>("meaningAfter");
        QTest::addColumn<int>("displayMs");
        QTest::addColumn<qint64>("sound");
        QTest::addColumn<int>("hiddenAt");
        QTest::addColumn<int>("playsAtOnce");
        QTest::addColumn<QSize>("size"); // empty: any size above one pixel
        QTest::newRow("E: no sound") << "E" << 0 << 3000 << qint64(2000) << 3000 << 0 << QSize();
        QTest::newRow("V: no sound") << "V" << 0 << 3000 << qint64(2000) << 3000 << 0 << QSize();
        QTest::newRow("S, short sound") << "S" << 0 << 3000 << qint64(1000) << 3000 << 1 << QSize(1, 1);
        QTest::newRow("S, long sound") << "S" << 0 << 2000 << qint64(3000) << 4000 << 1 << QSize(1, 1);
        QTest::newRow("EV at once, long sound") << "EV" << 0 << 3000 << qint64(5000) << 6000 << 1 << QSize();
        QTest::newRow("VE at once") << "VE" << 3 << 3000 << qint64(0) << 3000 << 1 << QSize();
        QTest::newRow("EV after 3 s") << "EV" << 3 << 3000 << qint64(0) << 6000 << 0 << QSize();
    }
    void displayTime()
    {
        QFETCH(QString, display);
        QFETCH(int, meaningAfter);
        QFETCH(int, displayMs);
        QFETCH(qint64, sound);
        QFETCH(int, hiddenAt);
        QFETCH(int, playsAtOnce);
        QFETCH(QSize, size);
        TCardWorld w;
        WriteSetting(Key(SettingKey::Display), display);
        WriteSetting(Key(SettingKey::ShowMeaningAfter), QString::number(meaningAfter));
        w.AllowSoundOnly();
        SetCurrentSpeedWord(displayMs);
        w.Ports.Sound.SoundLength = sound;
        w.Card->ShowNextWord();
        QCOMPARE(w.Card->CardMode(), display);
        QCOMPARE(w.Plays(), playsAtOnce);
        if (size.isEmpty())
            QVERIFY(w.View.Card.width() > 1 && w.View.Card.height() > 1);
        else
            QCOMPARE(w.View.Card.size(), size);
        w.Scheduler.AdvanceBy(20'000);
        QCOMPARE(w.View.HiddenAt, QList<qint64>{hiddenAt});
        QCOMPARE(w.Shown(), 1);
    }

    // While the sound plays the card stays, unless the control bar repeats the
    // word and no full view holds it: then the repeat stops and the card ends.
    void soundHoldsTheCard_data()
    {
        QTest::addColumn<bool>("repeating");
        QTest::addColumn<bool>("fullInfo");
        QTest::addColumn<bool>("endsAtFirstTick");
        QTest::newRow("sound playing") << false << false << false;
        QTest::newRow("repeating") << true << false << true;
        QTest::newRow("repeating, full view") << true << true << false;
    }
    void soundHoldsTheCard()
    {
        QFETCH(bool, repeating);
        QFETCH(bool, fullInfo);
        QFETCH(bool, endsAtFirstTick);
        TCardWorld w;
        WriteSetting(Key(SettingKey::Display), QStringLiteral("S"));
        w.AllowSoundOnly();
        SetCurrentSpeedWord(2000);
        w.Ports.Sound.SoundLength = 3000;
        w.Card->ShowNextWord();
        QCOMPARE(w.Card->TimerDisplay().Interval(), 4000);
        w.Ports.Sound.Playing = true;
        w.Ports.ControlBar.Repeating = repeating;
        if (fullInfo)
            SetIsFullInfo();
        w.Scheduler.AdvanceBy(4000);
        QCOMPARE(!w.Card->IsVisible(), endsAtFirstTick);
        QCOMPARE(w.Ports.Log.Has(QStringLiteral("ControlBar.StopRepeatTimer")), endsAtFirstTick);
        if (endsAtFirstTick)
            return;
        w.Ports.Sound.Playing = false;
        w.Scheduler.AdvanceBy(4000);
        QCOMPARE(!w.Card->IsVisible(), !fullInfo);
        ClearIsFullInfo();
    }

    // A card already down counts nothing, whatever turns its display timer on
    // again (the mouse leaving it, a late second part); a card hidden in the
    // reviewing step before its second part plays no sound for it.
    void cardDownStaysDown()
    {
        {
            TCardWorld w;
            WriteSetting(Key(SettingKey::Display), QStringLiteral("E"));
            w.Card->ShowNextWord();
            w.Scheduler.AdvanceBy(3000);
            QCOMPARE(w.Shown(), 1);
            w.Card->MouseLeave(); // the mouse was still on the card when it faded
            w.Card->SetDisplayTimerEnabled(true);
            w.Scheduler.AdvanceBy(10'000);
            QCOMPARE(w.Shown(), 1);
            QCOMPARE(w.View.BlendOuts, 1);
            QVERIFY(!w.Card->TimerDisplay().Runs());
            w.Card->FormClose(); // a close asked by the window system
            QCOMPARE(w.Shown(), 1);
        }
        {
            TCardWorld w;
            SetStep(QStringLiteral("2"));
            w.Card->ShowNextWord();
            QVERIFY(w.Card->IsVisible());
            QVERIFY(w.Card->TimerShowWord().Runs());
            w.Card->EndDisplayNow(); // the control bar's close
            w.Scheduler.AdvanceBy(1);
            QVERIFY(!w.Card->IsVisible());
            w.Scheduler.AdvanceBy(10'000);
            QCOMPARE(w.Plays(), 0);
            QVERIFY(!w.Card->TimerShowWord().Runs());
            QVERIFY(!w.Card->TimerDisplay().Runs());
            QCOMPARE(w.Shown(), 0);
        }
    }

    // A damaged setting stops the show; the card is not left up for the loop to wait on.
    void failedShowLeavesTheCardDown()
    {
        TCardWorld w;
        SetTheme(QStringLiteral("C"));
        SetWordColorBg(QStringLiteral("zz0000"));
        QVERIFY_THROWS_EXCEPTION(EConvertError, w.Card->ShowNextWord());
        QVERIFY(!w.Card->IsVisible());
        QVERIFY(!w.View.Shown);
        QVERIFY(!w.Card->TimerDisplay().Runs());
        SetWordColorBg(QStringLiteral("f7c623"));
        w.Card->ShowNextWord();
        QVERIFY(w.Card->IsVisible());
    }

    // The mouse on the card holds the loop and brings the control bar; leaving
    // it resumes both; the bar goes a second later.
    void hover_data()
    {
        QTest::addColumn<bool>("wordWall");
        QTest::addColumn<bool>("recorder");
        QTest::addColumn<int>("barWidth");
        QTest::newRow("plain") << false << false << 0;
        QTest::newRow("bar wider than the card") << false << false << 900;
        QTest::newRow("word wall open") << true << false << 0;
        QTest::newRow("recorder runs") << false << true << 0;
    }
    void hover()
    {
        QFETCH(bool, wordWall);
        QFETCH(bool, recorder);
        QFETCH(int, barWidth);
        TCardWorld w;
        WriteSetting(Key(SettingKey::Display), QStringLiteral("E"));
        w.Ports.ControlBar.Width = barWidth;
        w.Card->ShowNextWord();
        const QRect card = w.View.Card;
        w.Ports.Up.Set(TLoopHold::WordWall, wordWall);
        w.Ports.Recorder.Running = recorder;
        w.Ports.Log.Clear();

        w.MoveCursor();
        w.Card->MouseEnter();
        QVERIFY(GetPaused());
        QVERIFY(!w.Card->TimerDisplay().Enabled());
        QCOMPARE(w.Ports.Log.Has(QStringLiteral("ControlBar.ShowOver(0)")), !wordWall);
        if (wordWall) {
            QVERIFY(w.Ports.Log.Has(QStringLiteral("Windows.SetWordListStopHeld(1)")));
        } else {
            QCOMPARE(w.Ports.Panel.PlayState, TPlayState::Held);
            QCOMPARE(w.View.Card.width(), std::max(card.width(), barWidth));
        }
        w.Scheduler.AdvanceBy(10'000);
        QVERIFY(w.Card->IsVisible());

        w.Card->MouseLeave();
        QVERIFY(w.Card->TimerControl().Runs());
        QCOMPARE(GetPaused(), recorder);
        QCOMPARE(w.Card->TimerDisplay().Enabled(), !recorder);
        if (recorder) {
            ClearPaused();
            return;
        }
        QCOMPARE(w.Ports.Panel.PlayState, TPlayState::Playing);
        w.Scheduler.AdvanceBy(1000);
        QVERIFY(w.Card->IsVisible());
        QCOMPARE(w.Ports.ControlBar.Visible, false); // hidden by the bar timer, or never shown
        QCOMPARE(w.Ports.Log.Has(QStringLiteral("ControlBar.Hide")), !wordWall);
        w.Scheduler.AdvanceBy(2000);
        QVERIFY(!w.Card->IsVisible());
        QCOMPARE(w.View.HiddenAt, QList<qint64>{13'000});
    }

    // A card that comes up under the resting mouse does not hold the loop until the mouse moves.
    void restingMouse()
    {
        TCardWorld w;
        WriteSetting(Key(SettingKey::Display), QStringLiteral("E"));
        w.Card->ShowNextWord();
        QCOMPARE(w.Card->LastCursorPos(), w.View.Cursor);
        w.Card->MouseEnter();
        w.Card->MouseMove();
        QVERIFY(!GetPaused());
        QVERIFY(w.Card->TimerDisplay().Runs());
        QVERIFY(!w.Ports.Log.Has(QStringLiteral("ControlBar.ShowOver(0)")));
        w.MoveCursor();
        w.Card->MouseMove();
        QVERIFY(GetPaused());
        QVERIFY(!w.Card->TimerDisplay().Enabled());
        QVERIFY(w.Ports.Log.Has(QStringLiteral("ControlBar.ShowOver(0)")));
        ClearPaused();
    }

    // The right button plays the word again through the bar, only while the bar is up.
    void rightClick()
    {
        TCardWorld w;
        w.Card->ShowNextWord();
        w.Card->RightClick();
        QVERIFY(!w.Ports.Log.Has(QStringLiteral("ControlBar.PlayCurrentWord")));
        w.MoveCursor();
        w.Card->MouseEnter();
        w.Card->RightClick();
        QCOMPARE(w.Ports.Log.Count(QStringLiteral("ControlBar.PlayCurrentWord")), 1);
        ClearPaused();
    }

    // The second part starts the bar's repeat when SoundLoop and SoundOn are on,
    // and plays nothing over a sound already playing.
    void secondPartSound_data()
    {
        QTest::addColumn<bool>("soundLoop");
        QTest::addColumn<bool>("playing");
        QTest::addColumn<int>("plays");
        QTest::addColumn<bool>("repeat");
        QTest::newRow("once") << false << false << 1 << false;
        QTest::newRow("loop") << true << false << 1 << true;
        QTest::newRow("a sound plays already") << true << true << 0 << false;
    }
    void secondPartSound()
    {
        QFETCH(bool, soundLoop);
        QFETCH(bool, playing);
        TCardWorld w;
        if (soundLoop)
            SetSoundLoop();
        w.Card->ShowNextWord();
        w.Ports.Sound.Playing = playing;
        w.Scheduler.AdvanceBy(3000);
        QTEST(int(w.Plays()), "plays");
        QTEST(w.Ports.Log.Has(QStringLiteral("ControlBar.StartRepeatTimer")), "repeat");
        w.Ports.Sound.Playing = false;
    }

    // The end of today's list: the learning step is done; the reviewing step says why.
    void endOfListLearning()
    {
        TCardWorld w;
        WriteSetting(Key(SettingKey::Display), QStringLiteral("E"));
        for (int i = 0; i < w.Ids.size(); ++i) {
            w.Card->ShowNextWord();
            QCOMPARE(w.Card->Word().id, w.Ids.at(i));
            w.Scheduler.AdvanceBy(3000);
        }
        QCOMPARE(w.Shown(), 3);
        w.Card->ShowNextWord();
        QCOMPARE(w.State.Session.CurrentWord.id, -1);
        QVERIFY(TextToBool(ReadSetting(Key(SettingKey::LearnDone), QString())));
        QVERIFY(w.View.Card.right() < 0);
        QCOMPARE(w.View.BlendIns, 3); // nothing shows for the end
        QVERIFY(w.Card->IsVisible());
        w.Scheduler.AdvanceBy(100);
        QVERIFY(!w.Card->IsVisible());
    }

    void endOfListReviewing_data()
    {
        QTest::addColumn<bool>("onlyLoved");
        QTest::addColumn<bool>("loved");
        QTest::addColumn<QString>("notice");
        QTest::newRow("today's words") << false << false << QStringLiteral("Bạn đã nhớ hết từ của ngày hôm nay!");
        QTest::newRow("loved words") << true << true << QStringLiteral("Bạn đã nhớ hết từ được thích!");
        QTest::newRow("nothing loved") << true << false << QStringLiteral("Bạn chưa thích từ nào!");
    }
    void endOfListReviewing()
    {
        QFETCH(bool, onlyLoved);
        QFETCH(bool, loved);
        QFETCH(QString, notice);
        TCardWorld w;
        for (const qint32 id : w.Ids)
            w.State.Schedule->SetLearned(id);
        if (loved)
            w.State.Schedule->SetLoved(w.Ids.first());
        if (onlyLoved)
            SetOnlyLoved();
        SetStep(QStringLiteral("2"));
        w.Ports.Notices.Shown.clear();
        w.Card->ShowNextWord();
        QCOMPARE(w.State.Session.CurrentWord.id, -1);
        QCOMPARE(w.Ports.Notices.Shown, (QList<TNotice>{{TNoticeKind::Notice, notice}}));
        QVERIFY(w.Card->IsVisible());
        w.Scheduler.AdvanceBy(100);
        QVERIFY(!w.Card->IsVisible());
        QCOMPARE(w.Shown(), 0);
    }

    // A double click records the word as remembered and ends the card; not
    // during a practice or a test.
    void doubleClick_data()
    {
        QTest::addColumn<int>("busy"); // 0 none, 1 practising, 2 testing
        QTest::addColumn<bool>("loopOn");
        QTest::newRow("remembered") << 0 << true;
        QTest::newRow("loop off stays off") << 0 << false;
        QTest::newRow("practising") << 1 << true;
        QTest::newRow("testing") << 2 << true;
    }
    void doubleClick()
    {
        QFETCH(int, busy);
        QFETCH(bool, loopOn);
        TCardWorld w;
        WriteSetting(Key(SettingKey::Display), QStringLiteral("E"));
        SetCurrentSpeedWord(30'000);
        w.Loop->Timer().SetInterval(10'000);
        w.Loop->Timer().SetEnabled(loopOn);
        w.Card->ShowNextWord();
        const qint32 id = w.Card->Word().id;
        if (busy == 1)
            SetPractising();
        if (busy == 2)
            SetTesting();
        w.State.Session.SetLastScore(-5);
        w.Scheduler.AdvanceBy(1000);
        w.Ports.Log.Clear();

        w.Card->LabelMeaningDblClick();
        const QString learnedOn = w.Value(QStringLiteral("SELECT learned_on FROM nodes WHERE id = %1").arg(id));
        if (busy != 0) {
            QVERIFY(w.Card->IsVisible());
            QVERIFY(w.Ports.Log.Entries.isEmpty());
            QVERIFY(learnedOn.isEmpty());
            QVERIFY(!w.View.Visible(TCardLabel::Yeah));
            ClearPractising();
            ClearTesting();
            return;
        }
        QVERIFY(w.View.Visible(TCardLabel::Yeah));
        QCOMPARE(w.View.Label(TCardLabel::Yeah).Geometry, QRect(QPoint(0, 0), w.View.Card.size()));
        QCOMPARE(w.View.Label(TCardLabel::Yeah).FontSize, 40);
        QCOMPARE(w.View.Label(TCardLabel::Yeah).Text, QStringLiteral("Yeah!"));
        QCOMPARE(w.State.Session.LastScore(), 3);
        QVERIFY(!learnedOn.isEmpty());
        QCOMPARE(w.Ports.Log.Actions(),
                 (QStringList{QStringLiteral("Exercises.ShowScore"), QStringLiteral("Windows.UpdateLessonProgress"),
                              QStringLiteral("Panel.UpdateCounters"), QStringLiteral("ControlBar.FadeOutAndClose"),
                              QStringLiteral("ControlBar.StopRepeatTimer")}));
        QCOMPARE(w.Ports.Notices.Shown.last(), (TNotice{TNoticeKind::Info, QStringLiteral("Nhớ: w1")}));
        QVERIFY(!w.Card->IsVisible());
        QCOMPARE(w.View.HiddenAt, QList<qint64>{1000});
        QCOMPARE(w.Shown(), 1);
        QVERIFY(!GetPaused());
        QVERIFY(!GetIsFullInfo());
        // The loop's period starts again at the double click.
        QCOMPARE(w.Loop->Timer().Enabled(), loopOn);
        if (loopOn)
            QCOMPARE(w.Scheduler.NextDue(), std::optional<qint64>(11'000));
    }

    // With the disk full a remembered word is not saved and never told as remembered:
    // the first time the notice that says why stays, later the card says that the
    // word's mark was not saved. The mark is kept in the settings; the card goes on.
    void rememberedWordNotSaved()
    {
        TCardWorld w;
        WriteSetting(Key(SettingKey::Display), QStringLiteral("E"));
        w.Card->ShowNextWord();
        const QString first = w.Card->Word().title;
        w.Ports.Notices.Shown.clear();
        FaultVfs::Arm(1, true, SQLITE_FULL);
        w.Card->LabelMeaningDblClick();
        QVERIFY(FaultVfs::Fired());
        QVERIFY(!w.Card->IsVisible());
        QCOMPARE(w.Ports.Notices.Shown.size(), 1);
        QCOMPARE(w.Ports.Notices.Shown.first().Kind, TNoticeKind::Error);
        QVERIFY(w.Ports.Notices.Shown.first().Text.startsWith(QStringLiteral("Không thể lưu kết quả học: ổ đĩa đã đầy")));

        // The next card comes all the same (its view not counted, told already).
        w.Card->ShowNextWord();
        QVERIFY(w.Card->IsVisible());
        const QString second = w.Card->Word().title;
        w.Ports.Notices.Shown.clear();
        w.Card->LabelMeaningDblClick();
        QCOMPARE(w.Ports.Notices.Shown,
                 (QList<TNotice>{{TNoticeKind::Error, QStringLiteral("Không lưu được: ") + second}}));
        FaultVfs::Disarm();
        QCOMPARE(w.Value(QStringLiteral("SELECT COUNT(*) FROM nodes WHERE learned_on IS NOT NULL")), QStringLiteral("0"));
        const QString kept = ReadSetting(Key(SettingKey::QueryLearned), QString());
        QCOMPARE(kept.count(u';'), 2);
        QVERIFY(!first.isEmpty());
    }

    // A word in full: every line, the note block under full information, no
    // timer and no sound; an unknown word is an error notice.
    void showWordFull()
    {
        TCardWorld w;
        WriteSetting(Key(SettingKey::Display), QStringLiteral("E"));
        w.Card->ShowNextWord(); // an "E" card: the full view keeps its mode
        w.Card->SetDisplayTimerEnabled(false);
        SetIsFullInfo();
        TWordRecord word;
        w.State.LessonDatabase->ReadNode(w.Ids.at(1), word);
        word.example = QStringLiteral("one|two");
        word.note = QStringLiteral("a note");
        w.Ports.Log.Clear();
        w.Card->ShowWordFull(word);
        QCOMPARE(w.Card->Word().id, w.Ids.at(1));
        QCOMPARE(w.View.Label(TCardLabel::Word).Text, QStringLiteral("w2"));
        QCOMPARE(w.View.Label(TCardLabel::Meaning).Text, QStringLiteral(" hai "));
        QVERIFY(w.View.Visible(TCardLabel::Word));
        QVERIFY(w.View.Visible(TCardLabel::Meaning));
        QVERIFY(w.View.Visible(TCardLabel::Phonetic));
        QVERIFY(w.View.Visible(TCardLabel::Note));
        QCOMPARE(w.View.Label(TCardLabel::Note).Text, QStringLiteral("----------\r\n- one\r\n- two\r\na note"));
        QCOMPARE(w.View.Label(TCardLabel::Note).FontSize, 12);
        const QRect note = w.View.Label(TCardLabel::Note).Geometry;
        QVERIFY(w.View.Card.height() >= note.bottom());
        QVERIFY(w.View.CardHint.startsWith(QStringLiteral("w2\r\n")));
        QCOMPARE(w.View.KeptIn, 1);
        QCOMPARE(w.Plays(), 0);
        QVERIFY(!w.Card->TimerDisplay().Enabled());
        QVERIFY(!w.Card->TimerShowWord().Enabled());
        QVERIFY(w.Ports.Log.Has(QStringLiteral("Panel.ShowWordArrows(0)")));

        w.Card->ShowWordFull(TWordRecord());
        QCOMPARE(w.Ports.Notices.Shown.last(),
                 (TNotice{TNoticeKind::Error, QStringLiteral("Không tìm được thông tin của từ!")}));
        QCOMPARE(w.Card->Word().id, w.Ids.at(1));
        ClearIsFullInfo();
    }

    // The mode falls back to "E", and the setting Mode with it: a word without a
    // meaning in "VE"; in the reviewing step, a meaning wider than a third of the work area.
    void modeFallsBackToE_data()
    {
        QTest::addColumn<bool>("reviewing");
        QTest::addColumn<QString>("meaning");
        QTest::addColumn<QString>("mode");
        const QString wide = QString(80, u'ư'); // 80 x 15 x 0.6 = 720 pixels > 1920 / 3
        QTest::newRow("VE without meaning") << false << QString() << "E";
        QTest::newRow("VE with meaning") << false << QStringLiteral("có") << "VE";
        QTest::newRow("review, wide meaning") << true << wide << "E";
        QTest::newRow("review, narrow meaning") << true << QStringLiteral("có") << "VE";
    }
    void modeFallsBackToE()
    {
        QFETCH(bool, reviewing);
        QFETCH(QString, meaning);
        QFETCH(QString, mode);
        TCardWorld w({Row(QStringLiteral("w1"), meaning)});
        WriteSetting(Key(SettingKey::Display), reviewing ? QStringLiteral("A") : QStringLiteral("VE"));
        WriteSetting(Key(SettingKey::Mode), QStringLiteral("VE"));
        if (reviewing)
            SetStep(QStringLiteral("2"));
        w.Card->ShowNextWord();
        QCOMPARE(w.Card->Word().id, w.Ids.first());
        QCOMPARE(w.Card->CardMode(), mode);
        QCOMPARE(ReadSetting(Key(SettingKey::Mode), QString()), mode);
        QCOMPARE(w.Ports.ModeLabel.Modes.contains(QStringLiteral("E")), mode == u"E");
        QCOMPARE(w.View.Label(TCardLabel::Word).Text, (mode == u"E" ? QStringLiteral("w1") : meaning) + u' ');
    }

    // The loop and the card together: each word of today shown once, each card
    // counted once when it closes, then the end of the list.
    void loopAndCard()
    {
        TCardWorld w;
        WriteSetting(Key(SettingKey::Display), QStringLiteral("E"));
        WriteSetting(Key(SettingKey::RandomTest), QStringLiteral("0"));
        SetCurrentSpeedWord(2000);
        w.Loop->Timer().SetInterval(1000);
        w.Loop->Timer().SetEnabled(true);
        QList<qint32> seen;
        w.View.Now = [&] {
            seen.append(w.Card->Word().id);
            return w.Scheduler.Now();
        };
        QVERIFY(w.Scheduler.RunUntil(
            [] { return TextToBool(ReadSetting(Key(SettingKey::LearnDone), QString())); }, 60'000));
        QCOMPARE(seen, w.Ids);
        QCOMPARE(w.View.BlendIns, 3);
        w.Scheduler.AdvanceBy(10'000);
        // The three words and the end-of-list card that closes off screen.
        QCOMPARE(w.Shown(), 4);
        QCOMPARE(w.View.BlendOuts, 4);
        QCOMPARE(seen.size(), 3);
    }

    // The card's exception hook: the settings recovery after a conversion error,
    // then the end; it runs before the main window's own hook.
    void exceptionHook_data()
    {
        QTest::addColumn<bool>("conversion");
        QTest::newRow("conversion error") << true;
        QTest::newRow("other error") << false;
    }
    void exceptionHook()
    {
        QFETCH(bool, conversion);
        QTemporaryDir root;
        qputenv(RootEnvironmentVariable, root.path().toUtf8());
        LoadDataFolder();
        QVERIFY(QDir().mkpath(DataFolder()));
        TScriptedMessageBoxes boxes;
        TScopedMessageBoxes boxScope(boxes);
        TThrowingExit exit;
        TScopedProcessExit exitScope(exit);
        TLogCapture log;
        QVERIFY(WriteSetting(SettingKey::FontSize, QStringLiteral("40")));
        QVERIFY(BackupSettings());
        QVERIFY(WriteSetting(SettingKey::FontSize, QStringLiteral("forty")));

        TExceptionHooks hooks;
        bool mainHookRan = false;
        const auto mainHook = hooks.Add([&](const std::exception &) { return mainHookRan = true; });
        const auto cardHook = hooks.Add(&WordCardExceptionHook);
        int status = -1;
        try {
            if (conversion)
                hooks.Handle(EConvertError(QStringLiteral("'forty' is not a valid integer value")));
            else
                hooks.Handle(std::runtime_error("disk full"));
        } catch (const THalted &halted) {
            status = halted.Status;
        }
        QCOMPARE(status, 1);
        QVERIFY(!mainHookRan);
        QCOMPARE(ReadSetting(SettingKey::FontSize, QString()),
                 conversion ? QStringLiteral("40") : QStringLiteral("forty"));
        QCOMPARE(boxes.Shown.size(), conversion ? 1 : 0);
        QVERIFY(log.Has(conversion ? QStringLiteral("not a valid integer") : QStringLiteral("disk full")));
        qunsetenv(RootEnvironmentVariable);
        LoadDataFolder();
    }
};

QTEST_GUILESS_MAIN(TestWordCard)
#include "tst_wordcard.moc"
