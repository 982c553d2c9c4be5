// The word wall's logic over a fake window and bar, recording ports, a small
// lesson and virtual time: pages with their hold, the interval by speed and
// sound, hiding learned words, the end of a pass with and without repeat,
// the holds that belong to their pass (a close, a pause, a restart during
// them), learned marks by a double click, hovering, missing and broken ids,
// and an empty list.

#include "support/FakeScheduler.h"
#include "support/FaultVfs.h"
#include "support/RecordingPorts.h"
#include "support/ScriptedRandom.h"
#include "support/TodayLesson.h"

#include "base/RandomSource.h"
#include "learning/WordSchedule.h"
#include "screens/panel/LearningLoop.h"
#include "screens/wordwall/WordWall.h"
#include "storage/Settings.h"

#include <QMap>
#include <QTest>

#include <sqlite3.h>

#include <memory>

namespace {

QString Key(const char *key)
{
    return QString::fromLatin1(key);
}

// Labels 10 pixels a character and 30 high on a work area of 400 x 200: four
// words of seven characters (" wa: m ") to a row, three rows to a page.
class TFakeWallView final : public TWordWallView
{
public:
    void ShowWall() override { Visible = true; }
    void HideWall() override { Visible = false; }
    QRect WorkArea() const override { return Work; }
    QPoint CursorPos() const override { return Cursor; }
    void ApplyLooks(const TPanelLooks &looks) override { Looks.Merge(looks); }
    QSize MeasureWord(const QString &text, int, int maxWidth) const override
    {
        return {std::min(10 * int(text.size()), maxWidth), 30};
    }
    void PlaceWord(const TWallWord &word) override
    {
        Words.insert(word.Serial, word);
        Placed.append(word);
    }
    void HideWord(int serial) override { Hidden.append(serial); }
    void RecolorWord(int serial, const TWallWordColors &colors) override { Words[serial].Colors = colors; }
    void FreeWords() override
    {
        Words.clear();
        ++Frees;
    }
    void SetHintPause(int milliseconds) override { HintPause = milliseconds; }
    void HideMatchView() override {}

    QString Caption(const char *control) const
    {
        const TControlLook *look = Looks.Find(Key(control));
        return look && look->Caption ? *look->Caption : QString();
    }
    QString Hint(const char *control) const
    {
        const TControlLook *look = Looks.Find(Key(control));
        return look && look->Hint ? *look->Hint : QString();
    }
    bool Shown(const char *control) const
    {
        const TControlLook *look = Looks.Find(Key(control));
        return look && look->Visible.value_or(false);
    }
    // The ids of the labels on the page, in the order placed.
    QList<qint32> PageIds() const
    {
        QList<qint32> ids;
        for (const TWallWord &word : Words)
            if (!Hidden.contains(word.Serial))
                ids << word.Id;
        return ids;
    }

    bool Visible = false;
    QRect Work{0, 0, 400, 200};
    QPoint Cursor{-1, -1};
    TPanelLooks Looks;
    QMap<int, TWallWord> Words; // on the page, by serial
    QList<TWallWord> Placed;    // every word ever placed
    QList<int> Hidden;
    int Frees = 0;
    int HintPause = 0;
};

class TFakeWallBar final : public TWallControlBar
{
public:
    bool IsBarVisible() const override { return Visible; }
    void ShowOverWallWord(const QRect &label, const QColor &color, bool loved) override
    {
        Visible = true;
        Label = label;
        Color = color;
        Loved = loved;
    }
    void HideBar() override
    {
        Visible = false;
        ++Hides;
    }
    void StopRepeatTimer() override { ++RepeatStops; }

    bool Visible = false;
    QRect Label;
    QColor Color;
    bool Loved = false;
    int Hides = 0;
    int RepeatStops = 0;
};

QList<QVariantMap> Words(int count, const QVariantMap &extra = {})
{
    QList<QVariantMap> words;
    for (int i = 0; i < count; ++i) {
        QVariantMap word{{QStringLiteral("title"), QStringLiteral("w") + QChar(u'a' + i)},
                         {QStringLiteral("meaning"), QStringLiteral("m")}};
        word.insert(extra);
        words << word;
    }
    return words;
}

struct TWallWorld
{
    TFakeClock Clock{QDateTime(QDate(2026, 5, 4), QTime(9, 0))};
    TFakeScheduler Scheduler{Clock};
    TScopedFakeScheduler Installed{Scheduler.Install()};
    TScriptedRandom Random{{3, 1, 4, 1, 5, 9, 2, 6}};
    TScopedRandom RandomScope{Random};
    TRecordingPorts Ports;
    TMainWindowState State;
    TTodayLesson Lesson;
    TLearningLoop Loop{State, Ports.Ports};
    TFakeWallView View;
    TFakeWallBar Bar;
    int StatisticsRefreshes = 0;
    std::unique_ptr<TWordWall> Wall;

    explicit TWallWorld(int count = 12, const QVariantMap &extra = {})
        : Lesson(State, Words(count, extra), Ports.Notices, Ports.ModeLabel)
    {
        ClearRandomWordList();
        ClearPaused(); // a lesson whose words are all learned pauses at its start
        WriteSetting(Key(SettingKey::WordListingSpeedWin), QStringLiteral("1"));
        for (qint32 id : Lesson.Ids)
            State.Session.CurrentListIds << QString::number(id);
        TWordWallLinks links;
        links.RefreshStatistics = [this] { ++StatisticsRefreshes; };
        Wall = std::make_unique<TWordWall>(State, Ports.Ports, Loop, Ports.Holds, View, Bar, links);
    }
    ~TWallWorld() { Wall.reset(); }

    void Open(int kind = 6)
    {
        Wall->Open(kind);
        Ports.Notices.Shown.clear();
    }
    QStringList NoticeTexts() const
    {
        QStringList texts;
        for (const TNotice &notice : Ports.Notices.Shown)
            texts << notice.Text;
        return texts;
    }
    int Plays() const
    {
        int plays = 0;
        for (const QString &entry : Ports.Log.Entries)
            plays += entry.startsWith(u"Sound.PlayWordSound") ? 1 : 0;
        return plays;
    }
    int TodayRows()
    {
        return State.LessonDatabase->QueryValue(QStringLiteral("SELECT COUNT(*) FROM wods")).toInt();
    }
    QString Learned(qint32 id)
    {
        return State.LessonDatabase->QueryValue(QStringLiteral("SELECT learned_on FROM nodes WHERE id = ?"), {id});
    }
    // Runs until the page hold of the ninth word starts.
    void FillFirstPage()
    {
        QVERIFY(Scheduler.RunUntil([this] { return Wall->HoldPending(); }, 60000));
        QCOMPARE(View.PageIds().size(), 9);
    }
    bool WallTimersIdle() const
    {
        return !Wall->TimerWord().Enabled() && !Wall->PageHoldTimer().Enabled() && !Wall->RepeatWaitTimer().Enabled();
    }
};

} // namespace

class TestWordWall : public QObject
{
    Q_OBJECT

    std::unique_ptr<TWallWorld> W;

private slots:
    // Every connection goes through the fault layer (it passes everything until armed).
    void initTestCase() { QCOMPARE(FaultVfs::MakeDefaultUnderCodec(), SQLITE_OK); }
    void cleanup()
    {
        FaultVfs::Disarm();
        W.reset();
    }

    void pagesThroughTheListAndHoldsAFullPage()
    {
        W = std::make_unique<TWallWorld>(12);
        W->Open();
        QVERIFY(W->View.Visible);
        QVERIFY(W->Ports.Holds.IsHeldBy(TLoopHold::WordWall));
        QCOMPARE(W->View.PageIds(), QList<qint32>{W->Lesson.Ids.first()});
        QCOMPARE(W->View.Placed.first().Place, QRect(15, 45, 70, 30));
        QCOMPARE(W->View.Placed.first().Text, QStringLiteral(" wa: m "));
        QCOMPARE(W->Wall->TimerWord().Interval(), 1000);
        QVERIFY(W->Ports.Log.Has(QStringLiteral("Windows.ShowWordWallSpeed(1000)")));
        QCOMPARE(W->View.HintPause, 20000);

        W->FillFirstPage();
        // Rows 45 apart; the second row begins at 30.
        QCOMPARE(W->View.Placed.at(4).Place.topLeft(), QPoint(30, 90));
        QCOMPARE(W->View.Placed.at(8).Place.topLeft(), QPoint(30, 135));
        QVERIFY(!W->Wall->TimerWord().Enabled());
        QCOMPARE(W->View.Caption("LabelWordListNum"), QStringLiteral("9"));
        QCOMPARE(W->View.Caption("LabelWordListTotal"), QStringLiteral("12"));

        W->Scheduler.AdvanceBy(4999);
        QCOMPARE(W->View.PageIds().size(), 9);
        QVERIFY(!W->NoticeTexts().contains(QStringLiteral("Next...")));
        W->Scheduler.AdvanceBy(1);
        QVERIFY(W->View.PageIds().isEmpty());
        QCOMPARE(W->NoticeTexts(), QStringList{QStringLiteral("Next...")});
        W->Scheduler.AdvanceBy(1000);
        QCOMPARE(W->View.PageIds(), QList<qint32>{W->Lesson.Ids.at(9)});
        QCOMPARE(W->View.Placed.last().Place.topLeft(), QPoint(15, 45));
    }

    void aFullPageWithNoWordsLeftSaysNoNext()
    {
        W = std::make_unique<TWallWorld>(9);
        W->Open();
        W->FillFirstPage();
        W->Scheduler.AdvanceBy(5000);
        QVERIFY(W->View.PageIds().isEmpty());
        QVERIFY(!W->NoticeTexts().contains(QStringLiteral("Next...")));
        W->Scheduler.AdvanceBy(1000);
        QCOMPARE(W->NoticeTexts().last(), QStringLiteral("Vorla sẽ phản xạ lại sau 10 giây..."));
    }

    void intervalFollowsTheLongerOfSpeedAndSound_data()
    {
        QTest::addColumn<int>("speed");
        QTest::addColumn<int>("sound");
        QTest::addColumn<bool>("quick");
        QTest::addColumn<bool>("played");
        QTest::addColumn<int>("interval");
        QTest::newRow("sound shorter than the interval") << 3000 << 1200 << false << true << 3000;
        QTest::newRow("sound longer than the interval") << 3000 << 4500 << false << true << 4500;
        QTest::newRow("300 ms plays no sound") << 300 << 900 << false << false << 300;
        QTest::newRow("301 ms plays the sound") << 301 << 0 << false << true << 301;
        QTest::newRow("quick re-placing: 20 ms, silent") << 3000 << 900 << true << false << 20;
        QTest::newRow("a zero interval is raised to 10 ms") << 0 << 0 << false << false << 10;
    }
    void intervalFollowsTheLongerOfSpeedAndSound()
    {
        QFETCH(int, speed);
        QFETCH(int, sound);
        QFETCH(bool, quick);
        QFETCH(bool, played);
        QFETCH(int, interval);
        W = std::make_unique<TWallWorld>(4);
        W->Open();
        SetCurrentSpeedWin(speed);
        W->Ports.Sound.SoundLength = sound;
        if (quick) {
            W->Wall->StopClick();
            W->Wall->ShowMeaningToggled(false); // paused: the list is placed again quickly
            QVERIFY(W->Wall->QuickRelayout());
            QCOMPARE(W->View.PageIds().size(), 0);
        }
        W->Ports.Log.Clear();
        W->Wall->PlaceNextWord();
        QCOMPARE(W->Plays(), played ? 1 : 0);
        QCOMPARE(W->Wall->TimerWord().Interval(), interval);
        if (quick) {
            QCOMPARE(W->View.Placed.last().Text, QStringLiteral(" wa "));
            QVERIFY(W->Wall->Playing());
        }
    }

    void quickRelayoutKeepsTheOrderAndEndsWithThePass()
    {
        W = std::make_unique<TWallWorld>(4);
        SetRandomWordList();
        W->Open();
        const QStringList order = W->State.Session.CurrentListIds;
        W->Scheduler.AdvanceBy(1000);
        W->Wall->StopClick();
        W->Wall->ShowMeaningToggled(false);
        QCOMPARE(W->State.Session.CurrentListIds, order); // not shuffled
        // The first word comes at the next tick; the others 20 ms apart.
        const qint64 start = W->Scheduler.Now();
        QVERIFY(W->Scheduler.RunUntil([this] { return W->Wall->HoldPending(); }, 2000));
        QVERIFY(!W->Wall->QuickRelayout());
        QCOMPARE(W->View.PageIds().size(), 4);
        QCOMPARE(W->Scheduler.Now() - start, 1000 + 4 * 20);
    }

    void hidesLearnedWordsOnlyWhereTheListCan_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<bool>("hides");
        QTest::newRow("shown today hides them") << 0 << true;
        QTest::newRow("learned words cannot") << 4 << false;
    }
    void hidesLearnedWordsOnlyWhereTheListCan()
    {
        QFETCH(int, kind);
        QFETCH(bool, hides);
        W = std::make_unique<TWallWorld>(5, QVariantMap{{QStringLiteral("learned_on"), QStringLiteral("2026-05-01 10:00:00")}});
        WriteBoolSetting(Key(SettingKey::WordListHideLearned), true);
        ClearWordlistRepeat();
        W->Wall->Open(kind);
        QVERIFY(W->Scheduler.RunUntil([this] { return W->Wall->ListShownToEnd(); }, 60000));
        QCOMPARE(W->View.Shown("PanelHideLearned"), hides);
        QCOMPARE(*W->View.Looks.Find(QStringLiteral("CheckBoxHideLearned"))->Checked, hides);
        int hiddenNotices = 0;
        for (const QString &text : W->NoticeTexts())
            hiddenNotices += text.endsWith(QStringLiteral(" sẽ ẩn vì đã nhớ!")) ? 1 : 0;
        if (hides) {
            QCOMPARE(hiddenNotices, 5);
            QVERIFY(W->NoticeTexts().contains(QStringLiteral("Từ wa sẽ ẩn vì đã nhớ!")));
            QVERIFY(W->View.Placed.isEmpty());
            QCOMPARE(W->View.Caption("LabelWordListNum"), QStringLiteral("0"));
            QCOMPARE(W->View.Caption("LabelWordListTotal"), QStringLiteral("0"));
            QCOMPARE(W->View.Caption("LabelHideLearned"), QStringLiteral("Ẩn đã nhớ (5)"));
            QCOMPARE(*W->View.Looks.Find(QStringLiteral("PanelHideLearned"))->Width, 115);
        } else {
            QCOMPARE(hiddenNotices, 0);
            QCOMPARE(W->View.Placed.size(), 5);
            QCOMPARE(W->View.Caption("LabelHideLearned"), QStringLiteral("Ẩn đã nhớ"));
            // Learned words wear the learned colours of theme "S".
            QCOMPARE(W->View.Placed.first().Colors.Background.name(), QStringLiteral("#e7e7e7"));
        }
        // The setting itself is left as the user chose it.
        QVERIFY(GetWordListHideLearned());
    }

    void endOfPassWithoutRepeatWaitsForF5OrPlay_data()
    {
        QTest::addColumn<bool>("f5");
        QTest::newRow("F5") << true;
        QTest::newRow("play") << false;
    }
    void endOfPassWithoutRepeatWaitsForF5OrPlay()
    {
        QFETCH(bool, f5);
        W = std::make_unique<TWallWorld>(3);
        ClearWordlistRepeat();
        W->Open();
        W->Scheduler.AdvanceBy(3000);
        QVERIFY(W->Wall->ListShownToEnd());
        QVERIFY(!W->Wall->Playing());
        QCOMPARE(W->NoticeTexts().last(), QStringLiteral("Đã hiển thị hết. F5 để phản xạ lại."));
        QCOMPARE(W->View.Hint("PanelWordListControl"), QStringLiteral("Phản xạ lại (F5)"));
        QVERIFY(W->View.Shown("LabelPlay"));
        QVERIFY(!W->View.Shown("LabelStop"));
        const int placed = W->View.Placed.size();
        W->Scheduler.AdvanceBy(60000);
        QCOMPARE(W->View.Placed.size(), placed);

        if (f5)
            W->Wall->PressF5();
        else
            W->Wall->PlayClick();
        QVERIFY(!W->Wall->ListShownToEnd());
        QVERIFY(W->View.PageIds().isEmpty());
        W->Scheduler.AdvanceBy(1000);
        QCOMPARE(W->View.PageIds(), QList<qint32>{W->Lesson.Ids.first()});
    }

    void repeatWithRandomStartsANewOrderAfterTenSeconds()
    {
        W = std::make_unique<TWallWorld>(5);
        SetRandomWordList();
        W->Open();
        const QStringList first = W->State.Session.CurrentListIds;
        W->Scheduler.AdvanceBy(5000);
        QCOMPARE(W->NoticeTexts().last(), QStringLiteral("Vorla sẽ phản xạ lại sau 10 giây..."));
        QVERIFY(!W->Wall->TimerWord().Enabled());
        W->Scheduler.AdvanceBy(9999);
        QCOMPARE(W->View.PageIds().size(), 5);
        W->Scheduler.AdvanceBy(1);
        // The new pass placed its first word at once, in a new order.
        const QStringList second = W->State.Session.CurrentListIds;
        QCOMPARE(W->View.PageIds().size(), 1);
        QCOMPARE(QString::number(W->View.PageIds().first()), second.first());
        QVERIFY(second != first);
        QStringList sortedFirst = first;
        QStringList sortedSecond = second;
        sortedFirst.sort();
        sortedSecond.sort();
        QCOMPARE(sortedSecond, sortedFirst);
    }

    void closingDuringAHoldPlacesPlaysAndSchedulesNothing_data()
    {
        QTest::addColumn<bool>("pageHold");
        QTest::newRow("page hold") << true;
        QTest::newRow("repeat wait") << false;
    }
    void closingDuringAHoldPlacesPlaysAndSchedulesNothing()
    {
        QFETCH(bool, pageHold);
        W = std::make_unique<TWallWorld>(pageHold ? 12 : 3);
        W->Open();
        if (pageHold) {
            W->FillFirstPage();
        } else {
            W->Scheduler.AdvanceBy(3000);
            QVERIFY(W->Wall->RepeatWaitTimer().Enabled());
        }
        W->Wall->Close();
        QVERIFY(!W->View.Visible);
        QVERIFY(!W->Ports.Holds.IsHeldBy(TLoopHold::WordWall));
        QVERIFY(W->WallTimersIdle());
        const int rows = W->TodayRows();
        const int placed = W->View.Placed.size();
        W->Ports.Log.Clear();
        W->Scheduler.AdvanceBy(60000);
        QCOMPARE(W->View.Placed.size(), placed);
        QCOMPARE(W->Plays(), 0);
        QCOMPARE(W->TodayRows(), rows);
        QVERIFY(W->WallTimersIdle());
    }

    void pauseDuringTheRepeatWaitStaysPausedUntilPlay()
    {
        W = std::make_unique<TWallWorld>(3);
        W->Open();
        W->Scheduler.AdvanceBy(3000);
        QVERIFY(W->Wall->RepeatWaitTimer().Enabled());
        W->Wall->StopClick();
        W->Scheduler.AdvanceBy(30000);
        QVERIFY(!W->Wall->Playing());
        QCOMPARE(W->View.PageIds().size(), 3);
        // Play begins the due pass at once, without another 10 s.
        W->Wall->PlayClick();
        QVERIFY(W->View.PageIds().isEmpty());
        W->Scheduler.AdvanceBy(1000);
        QCOMPARE(W->View.PageIds().size(), 1);
        QVERIFY(!W->Wall->RepeatWaitTimer().Enabled());
    }

    void closeAndReopenDuringTheRepeatWaitRestartsOnce()
    {
        W = std::make_unique<TWallWorld>(5);
        W->Open();
        W->Scheduler.AdvanceBy(5000); // five words, then the end of the pass: the wait runs to 15000
        QVERIFY(W->Wall->RepeatWaitTimer().Enabled());
        W->Scheduler.AdvanceBy(1000);
        W->Wall->Close();
        W->Open(); // 6000: the first word at once
        QCOMPARE(W->Wall->NextIndex(), 1);
        W->Scheduler.AdvanceBy(9000); // 15000: the old wait would have ended here
        QCOMPARE(W->Wall->NextIndex(), 5);
        QCOMPARE(W->View.PageIds().size(), 5);
        QVERIFY(W->Wall->RepeatWaitTimer().Enabled()); // the new pass's own wait
    }

    void nothingTurnsTheWordTimerOnDuringAPageHold()
    {
        W = std::make_unique<TWallWorld>(12);
        W->Open();
        W->FillFirstPage();
        const TWallWord last = W->View.Placed.last();
        W->View.Cursor = QPoint(5, 5);
        W->Wall->WordMouseEnter(last.Serial);
        W->Wall->WordMouseLeave();
        QVERIFY(!W->Wall->TimerWord().Enabled());
        W->Wall->SetTimersEnabled(true, true);
        QVERIFY(!W->Wall->TimerWord().Enabled());
        W->Wall->PlayClick();
        QVERIFY(!W->Wall->TimerWord().Enabled());
        W->Scheduler.AdvanceBy(4999);
        QCOMPARE(W->View.Placed.size(), 9); // nothing placed under the full page
        W->Scheduler.AdvanceBy(1001);
        QCOMPARE(W->View.Placed.size(), 10);
        QCOMPARE(W->View.Placed.last().Place.topLeft(), QPoint(15, 45));
    }

    // N acts on a word still shown: F5 (the page freed), a double click that
    // hides the hovered word, or a page cleared after its hold leave N without
    // a word until the next one is placed or hovered.
    void nActsOnlyOnAWordStillShown_data()
    {
        QTest::addColumn<QString>("gone");
        QTest::newRow("F5 during the page hold") << QStringLiteral("f5");
        QTest::newRow("double click on the hovered word") << QStringLiteral("double click");
        QTest::newRow("the page cleared after its hold") << QStringLiteral("page cleared");
    }
    void nActsOnlyOnAWordStillShown()
    {
        QFETCH(QString, gone);
        W = std::make_unique<TWallWorld>(12);
        W->Open();
        W->FillFirstPage();
        const qint32 hovered = W->Wall->HoverId();
        QCOMPARE(hovered, W->View.Placed.last().Id);
        const QString before = W->Learned(hovered);
        if (gone == QLatin1String("f5")) {
            W->Wall->PressF5();
            QVERIFY(!W->Wall->HoldPending());
            QVERIFY(W->View.PageIds().isEmpty());
        } else if (gone == QLatin1String("double click")) {
            W->Wall->WordDblClick(W->View.Placed.last().Serial);
            QVERIFY(W->Learned(hovered) != before);
        } else {
            W->Scheduler.AdvanceBy(5000); // the hold ends: the page clears, the next word comes later
            QVERIFY(W->View.PageIds().isEmpty());
        }
        const QString afterGone = W->Learned(hovered);
        const QStringList ids = W->State.Session.CurrentListIds;
        W->Wall->ToggleHoveredLearned();
        QCOMPARE(W->Learned(hovered), afterGone);
        QCOMPARE(W->State.Session.CurrentListIds, ids);
        QCOMPARE(W->Wall->HoverId(), -1);

        // The next word placed is the one N acts on.
        const qsizetype placed = W->View.Placed.size();
        QVERIFY(W->Scheduler.RunUntil([this, &placed] { return W->View.Placed.size() > placed; }, 10000));
        const qint32 next = W->View.Placed.last().Id;
        QCOMPARE(W->Wall->HoverId(), next);
        QVERIFY(W->Learned(next).isEmpty());
        W->Wall->ToggleHoveredLearned();
        QVERIFY(!W->Learned(next).isEmpty());
    }

    void doubleClickTogglesByTheLearnedStamp_data()
    {
        QTest::addColumn<bool>("learned");
        QTest::addColumn<bool>("loved");
        QTest::newRow("new word") << false << false;
        QTest::newRow("learned word") << true << false;
        QTest::newRow("loved word") << false << true;
        QTest::newRow("loved and learned word") << true << true;
    }
    void doubleClickTogglesByTheLearnedStamp()
    {
        QFETCH(bool, learned);
        QFETCH(bool, loved);
        QVariantMap extra;
        if (learned)
            extra.insert(QStringLiteral("learned_on"), QStringLiteral("2026-05-01 10:00:00"));
        if (loved)
            extra.insert(QStringLiteral("loved_on"), QStringLiteral("2026-05-02 10:00:00"));
        W = std::make_unique<TWallWorld>(5, extra);
        W->Open();
        W->Scheduler.AdvanceBy(1000); // two words placed
        const QList<qint32> ids = W->Lesson.Ids;
        const TWallWord first = W->View.Placed.first();
        W->Ports.Log.Clear();
        W->Wall->WordDblClick(first.Serial);

        QCOMPARE(W->Learned(ids.first()).isEmpty(), learned);
        QCOMPARE(int(W->State.Session.LastScore()), learned ? -3 : 3);
        const TNotice expected = learned
                                     ? TNotice{TNoticeKind::Warning, QStringLiteral("Chưa nhớ: wa: m - Bạn sẽ học lại từ này.")}
                                     : TNotice{TNoticeKind::Info, QStringLiteral("Nhớ: wa: m")};
        QCOMPARE(W->Ports.Notices.Shown.last(), expected);
        QVERIFY(W->Ports.Log.Has(QStringLiteral("Exercises.ShowScore")));
        QVERIFY(W->Ports.Log.Has(QStringLiteral("Windows.UpdateLessonProgress")));
        QCOMPARE(W->StatisticsRefreshes, 1);
        QVERIFY(W->View.Hidden.contains(first.Serial));
        QVERIFY(!W->State.Session.CurrentListIds.contains(QString::number(ids.first())));
        // The next word of the pass is the third one: none is passed over.
        W->Scheduler.AdvanceBy(1000);
        QCOMPARE(W->View.Placed.last().Id, ids.at(2));

        // A second double click on the same (hidden) label does nothing more.
        W->Wall->WordDblClick(first.Serial);
        QCOMPARE(W->Learned(ids.first()).isEmpty(), learned);
    }

    // With the disk full a double click saves nothing: the word stays on the wall and
    // in the pass, and it is never told as remembered (the first failure brings the
    // notice that says why, a later one says that the word's mark was not saved).
    void learnedMarkNotSavedLeavesTheWord()
    {
        W = std::make_unique<TWallWorld>(5, QVariantMap{});
        W->Open();
        W->Scheduler.AdvanceBy(1000); // two words placed
        const QList<qint32> ids = W->Lesson.Ids;
        const TWallWord first = W->View.Placed.first();
        const TWallWord second = W->View.Placed.at(1);
        W->Ports.Notices.Shown.clear();
        FaultVfs::Arm(1, true, SQLITE_FULL);
        W->Wall->WordDblClick(first.Serial);
        QVERIFY(FaultVfs::Fired());
        QCOMPARE(W->Ports.Notices.Shown.size(), 1);
        QVERIFY(W->Ports.Notices.Shown.last().Text.startsWith(QStringLiteral("Không thể lưu kết quả học: ổ đĩa đã đầy")));
        W->Wall->WordDblClick(second.Serial);
        QCOMPARE(W->Ports.Notices.Shown.last(), (TNotice{TNoticeKind::Error, QStringLiteral("Không lưu được: ") + second.Text.trimmed()}));
        FaultVfs::Disarm();
        for (const TWallWord &word : {first, second}) {
            QVERIFY(W->Learned(word.Id).isEmpty());
            QVERIFY(!W->View.Hidden.contains(word.Serial));
            QVERIFY(W->State.Session.CurrentListIds.contains(QString::number(word.Id)));
        }
        QCOMPARE(ids.size(), 5);
    }

    void hoverBringsTheBarOverTheWordAndItsTimerFiresOnce()
    {
        W = std::make_unique<TWallWorld>(5, QVariantMap{{QStringLiteral("loved_on"), QStringLiteral("2026-05-02 10:00:00")}});
        W->Open();
        W->Scheduler.AdvanceBy(1000);
        const TWallWord first = W->View.Placed.first();
        // The mouse resting where it was when the word came: nothing.
        W->View.Cursor = QPoint(-1, -1);
        W->Wall->WordMouseEnter(first.Serial);
        QVERIFY(!W->Bar.Visible);
        W->View.Cursor = QPoint(20, 50);
        W->Wall->WordMouseEnter(first.Serial);
        QVERIFY(W->Bar.Visible);
        QCOMPARE(W->Bar.Label, first.Place);
        QCOMPARE(W->Bar.Color, first.Colors.Background);
        QVERIFY(W->Bar.Loved);
        QCOMPARE(W->State.Session.CurrentWord.id, first.Id);
        QCOMPARE(W->Wall->HoverId(), first.Id);
        QVERIFY(!W->Wall->TimerWord().Enabled());

        // Unloving through the bar recolours the hovered word.
        TLoveColors colors{QColor(0x10, 0x89, 0xbc), std::nullopt};
        QCOMPARE(W->Wall->RecolorHoveredWord(colors), colors.Background);
        QCOMPARE(W->View.Words.value(first.Serial).Colors.Background, colors.Background);

        W->Wall->WordMouseLeave();
        QVERIFY(W->Wall->TimerWord().Enabled());
        W->Scheduler.AdvanceBy(200);
        QVERIFY(!W->Bar.Visible);
        // The bar shown again (by the card over the wall) stays: the timer fired once.
        W->Bar.Visible = true;
        W->Scheduler.AdvanceBy(1000);
        QVERIFY(W->Bar.Visible);
        QCOMPARE(W->Bar.Hides, 1);
    }

    void missingAndBrokenIdsArePassedOverWithoutScheduling()
    {
        W = std::make_unique<TWallWorld>(12);
        const QList<qint32> ids = W->Lesson.Ids;
        // Words 11 and 12 are not in today's list (ten words a day).
        W->State.Session.CurrentListIds = {QString::number(ids.at(10)), QStringLiteral("99999"), QStringLiteral("x"),
                                           QString::number(ids.at(11))};
        const int rows = W->TodayRows();
        W->Open();
        QCOMPARE(W->State.Session.CurrentWord.id, ids.at(10));
        W->Wall->PlaceNextWord(); // 99999: no word
        QCOMPARE(W->State.Session.CurrentWord.id, ids.at(10));
        W->Scheduler.AdvanceBy(3000);
        QCOMPARE(W->View.PageIds(), (QList<qint32>{ids.at(10), ids.at(11)}));
        // Reading the list put its two unlearned words, and nothing else, into today's list.
        QCOMPARE(W->TodayRows(), rows + 2);
    }

    void anEmptyListSaysSoAndClosesRightAfter()
    {
        W = std::make_unique<TWallWorld>(3);
        W->State.Session.CurrentListIds.clear();
        W->Wall->Open(6);
        QCOMPARE(W->Ports.Notices.Shown.last(), (TNotice{TNoticeKind::Error, QStringLiteral("Không có từ nào")}));
        QVERIFY(W->Wall->IsOpen()); // not from inside its own show
        W->Scheduler.AdvanceBy(1);
        QVERIFY(!W->Wall->IsOpen());
        QVERIFY(!W->View.Visible);
        QVERIFY(W->WallTimersIdle());
    }

    void theWallWaitsWhileTheCardOrAPauseHoldsIt()
    {
        W = std::make_unique<TWallWorld>(5);
        W->Open();
        W->Ports.Card.Visible = true;
        W->Ports.Log.Clear();
        W->Scheduler.AdvanceBy(1000);
        QCOMPARE(W->View.Placed.size(), 1);
        QVERIFY(W->Ports.Log.Has(QStringLiteral("Windows.SetWordListStopHeld(1)")));
        W->Ports.Card.Visible = false;
        SetPaused();
        W->Scheduler.AdvanceBy(1000);
        QCOMPARE(W->View.Placed.size(), 1);
        ClearPaused();
        W->Scheduler.AdvanceBy(1000);
        QCOMPARE(W->View.Placed.size(), 2);
    }

    void closingRestoresTheSettingsAndTheLoop()
    {
        W = std::make_unique<TWallWorld>(3);
        W->Wall->SetMatch(50, QStringLiteral("<b>a</b>"));
        W->Open();
        QCOMPARE(W->Wall->MatchPercentText(), QStringLiteral("50"));
        QVERIFY(W->View.Shown("PanelWordListPercentMatch"));
        SetPaused();
        SetIsFullInfo();
        W->Wall->Close();
        QVERIFY(!GetPaused());
        QVERIFY(!GetIsFullInfo());
        QVERIFY(W->Wall->MatchHtml().isEmpty());
        QCOMPARE(W->Bar.RepeatStops, 1);
        // The percentage showed once: the next opening has none.
        W->Open();
        QVERIFY(!W->View.Shown("PanelWordListPercentMatch"));
    }
};

QTEST_GUILESS_MAIN(TestWordWall)
#include "tst_wordwall.moc"
