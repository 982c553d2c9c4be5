// The control bar's logic over recording ports, a small lesson and virtual
// time: repeat play never over a playing sound, the forced look-up of a press
// on play, one play in the other accent, the card's place after a drag, the
// anchored place stored by step, the loop stopped from the bar.

#include "support/FaultVfs.h"
#include "support/OneWordLesson.h"

#include "screens/card/ControlBar.h"
#include "screens/card/WordCard.h"
#include "storage/Files.h"
#include "storage/Folders.h"
#include "storage/Settings.h"

#include <QDir>
#include <QFile>
#include <QTest>

#include <sqlite3.h>

#include <memory>

namespace {

QString Key(const char *key)
{
    return QString::fromLatin1(key);
}

class TFakeBarView final : public TControlBarView
{
public:
    bool IsBarVisible() const override { return Visible; }
    void ShowBar() override { Visible = true; }
    void HideBar() override { Visible = false; }
    QRect BarGeometry() const override { return Place; }
    void SetBarGeometry(const QRect &place) override { Place = place; }
    void SetBarColor(const QColor &color) override { Color = color; }
    void SetHints(const TBarHints &hints, bool closeShown) override
    {
        Hints = hints;
        CloseShown = closeShown;
    }
    void ShowRepeatImages(bool repeating) override { StopShown = repeating; }
    void ShowLoveImages(bool loved) override { LoveYesShown = loved; }
    void ShowLockImages(bool locked) override { LockShown = locked; }
    void HideCloseAndAnchors() override
    {
        CloseShown = false;
        AnchorsHidden = true;
    }

    bool Visible = false;
    QRect Place{300, 200, 120, 22};
    QColor Color;
    TBarHints Hints;
    bool CloseShown = false;
    bool StopShown = false;
    bool LoveYesShown = false;
    bool LockShown = false;
    bool AnchorsHidden = false;
};

// The card's window as far as the bar touches it.
class TFakeCardView final : public TWordCardView
{
public:
    void SetLabelText(TCardLabel, const QString &) override {}
    void SetLabelFont(TCardLabel, int) override {}
    void SetLabelColor(TCardLabel label, const QColor &color) override { LabelColors[int(label)] = color; }
    void SetLabelVisible(TCardLabel, bool) override {}
    void SetLabelGeometry(TCardLabel, const QRect &) override {}
    QSize MeasureText(TCardLabel, const QString &) const override { return {}; }
    void SetWordHint(const QString &) override {}
    void SetCardHint(const QString &) override {}
    void SetCardColor(const QColor &color) override { Color = color; }
    void SetCardSize(const QSize &) override {}
    QRect CardGeometry() const override { return {}; }
    void MoveCard(const QPoint &topLeft) override { Place = topLeft; }
    void PlaceCard() override {}
    void KeepInWorkArea() override {}
    void MoveOffLeft() override {}
    void RaiseWithoutFocus() override {}
    QRect WorkArea() const override { return {}; }
    void BlendIn() override {}
    void BlendOut() override {}
    QPoint CursorPos() const override { return {}; }

    QColor Color;
    QColor LabelColors[5];
    QPoint Place{-1, -1};
};

class TFakeHost final : public TControlBarHost
{
public:
    TWordCardView *CardView() override { return &Card; }
    bool CardExists() const override { return true; }
    void SetCardControlTimerEnabled(bool enabled) override { ControlTimer = enabled; }
    void SetWallTimersEnabled(bool, bool) override {}
    QColor RecolorWallWord(const TLoveColors &) override { return {}; }
    void OpenWordEditor(bool editMode) override { Editor.append(editMode); }
    bool IsFullScreenAppInFront() const override { return FullScreenInFront; }
    void HideMainWindow() override { MainHidden = true; }

    TFakeCardView Card;
    bool ControlTimer = true;
    QList<bool> Editor;
    bool FullScreenInFront = false;
    bool MainHidden = false;
};

struct TBarWorld : TOneWordLesson
{
    TFakeBarView View;
    TFakeHost Host;
    TControlBarLogic Bar{State, Ports.Ports, View, Host, nullptr};

    TBarWorld()
    {
        State.Session.CurrentWord.id = Lesson.Ids.first();
        State.Session.CurrentWord.title = QStringLiteral("apple");
        Ports.Card.Visible = true;
        Ports.Log.Clear();
    }
    QStringList Plays() const
    {
        QStringList plays;
        for (const QString &entry : Ports.Log.Entries)
            if (entry.startsWith(u"Sound.PlayWordSound"))
                plays << entry;
        return plays;
    }
    static void MakeSoundStore(const QString &accent)
    {
        const QString path = GetCurrentSoundDbPath(accent);
        QDir().mkpath(QFileInfo(path).absolutePath());
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
    }
};

} // namespace

Q_DECLARE_METATYPE(TMouseButton)

class TestControlBar : public QObject
{
    Q_OBJECT

    std::unique_ptr<TBarWorld> W;

private slots:
    // Every connection goes through the fault layer (it passes everything until armed).
    void initTestCase() { QCOMPARE(FaultVfs::MakeDefaultUnderCodec(), SQLITE_OK); }
    void init() { W = std::make_unique<TBarWorld>(); }
    void cleanup()
    {
        FaultVfs::Disarm();
        W.reset();
    }

    void pressOnPlayForcesTheLookUpWithAnyButton_data()
    {
        QTest::addColumn<TMouseButton>("button");
        QTest::addColumn<bool>("repeats");
        QTest::newRow("left") << TMouseButton::Left << true;
        QTest::newRow("middle") << TMouseButton::Middle << true;
        QTest::newRow("right") << TMouseButton::Right << false;
    }
    void pressOnPlayForcesTheLookUpWithAnyButton()
    {
        QFETCH(TMouseButton, button);
        QFETCH(bool, repeats);
        W->Bar.ImagePlayPress(button);
        QCOMPARE(W->Ports.Log.Entries.value(0), QStringLiteral("Sound.ForceSoundFetch"));
        QCOMPARE(W->Bar.IsRepeating(), repeats);
        QCOMPARE(W->View.StopShown, repeats);
        QCOMPARE(GetSoundLoop(), repeats);
        if (repeats) {
            QCOMPARE(W->Plays(), QStringList{QStringLiteral("Sound.PlayWordSound(%1,us)").arg(W->Lesson.Ids.first())});
            QCOMPARE(W->Bar.TimerPlay().Interval(), 3000);
            QVERIFY(!GetForceSoundOn()); // only around the play
        }
    }

    void repeatNeverPlaysOverAPlayingSound()
    {
        W->Bar.ImagePlayPress(TMouseButton::Left);
        QCOMPARE(W->Plays().size(), 1);
        // A sound of 7 s: the ticks at 3 s and 6 s find it playing.
        W->Ports.Sound.Playing = true;
        W->Scheduler.AdvanceBy(6000);
        QCOMPARE(W->Plays().size(), 1);
        W->Ports.Sound.Playing = false;
        W->Scheduler.AdvanceBy(3000);
        QCOMPARE(W->Plays().size(), 2);
        // Nothing to repeat for while no card, editor or wall is up.
        W->Ports.Card.Visible = false;
        W->Scheduler.AdvanceBy(9000);
        QCOMPARE(W->Plays().size(), 2);

        W->Bar.ImageStopPress(TMouseButton::Left);
        QVERIFY(!W->Bar.IsRepeating());
        QVERIFY(!W->View.StopShown);
        QVERIFY(!GetSoundLoop());
        QVERIFY(W->Ports.Log.Has(QStringLiteral("Sound.StopSound")));
    }

    void otherAccentWithOnlyOneStorePlaysNothing()
    {
        TBarWorld::MakeSoundStore(QStringLiteral("us"));
        const QString before = W->State.SoundDatabase->DatabaseName();
        W->Bar.ImagePlayPress(TMouseButton::Right);
        QVERIFY(W->Plays().isEmpty());
        QCOMPARE(GetAccent(), QStringLiteral("us"));
        QCOMPARE(W->State.SoundDatabase->DatabaseName(), before);
        // The stop image's right button is the same play.
        W->Bar.ImageStopPress(TMouseButton::Right);
        QVERIFY(W->Plays().isEmpty());
        QCOMPARE(GetAccent(), QStringLiteral("us"));
    }

    void otherAccentPlaysOnceAndLeavesTheAccent()
    {
        TBarWorld::MakeSoundStore(QStringLiteral("us"));
        TBarWorld::MakeSoundStore(QStringLiteral("uk"));
        const QString before = W->State.SoundDatabase->DatabaseName();
        W->Bar.ImagePlayPress(TMouseButton::Right);
        QCOMPARE(W->Plays(), QStringList{QStringLiteral("Sound.PlayWordSound(%1,uk)").arg(W->Lesson.Ids.first())});
        QCOMPARE(GetAccent(), QStringLiteral("us"));
        QCOMPARE(W->State.SoundDatabase->DatabaseName(), before);
        QVERIFY(!W->Bar.IsRepeating());
    }

    void cardFollowsTheBarAfterADrag()
    {
        W->View.Place = QRect(410, 333, 150, 22);
        ClearLocked();
        W->Bar.DragEnded();
        QCOMPARE(W->Host.Card.Place, QPoint(410, 333 + 22 - 2));
    }

    void anchoringStoresThePlaceByStep_data()
    {
        QTest::addColumn<QString>("step");
        QTest::addColumn<QString>("leftKey");
        QTest::addColumn<QString>("topKey");
        QTest::newRow("learning") << "1" << Key(SettingKey::LeftLearning) << Key(SettingKey::TopLearning);
        QTest::newRow("reviewing") << "2" << Key(SettingKey::LeftReviewing) << Key(SettingKey::TopReviewing);
    }
    void anchoringStoresThePlaceByStep()
    {
        QFETCH(QString, step);
        QFETCH(QString, leftKey);
        QFETCH(QString, topKey);
        SetStep(step);
        W->View.Place = QRect(640, 480, 120, 22);

        // Freeing stores nothing.
        SetLocked();
        W->Bar.LockClick();
        QVERIFY(!IsLocked());
        QVERIFY(!W->View.LockShown);
        QCOMPARE(ReadSetting(leftKey, QStringLiteral("none")), QStringLiteral("none"));
        QCOMPARE(ReadSetting(topKey, QStringLiteral("none")), QStringLiteral("none"));
        // A drag of a free card stores nothing either.
        W->Bar.DragEnded();
        QCOMPARE(ReadSetting(leftKey, QStringLiteral("none")), QStringLiteral("none"));

        W->Bar.LockRemoveClick();
        QVERIFY(IsLocked());
        QVERIFY(W->View.LockShown);
        QCOMPARE(ReadSetting(leftKey, {}), QStringLiteral("640"));
        QCOMPARE(ReadSetting(topKey, {}), QStringLiteral("480"));

        // An anchored card dragged: the new place is stored.
        W->View.Place = QRect(700, 100, 120, 22);
        W->Bar.DragEnded();
        QCOMPARE(ReadSetting(leftKey, {}), QStringLiteral("700"));
        QCOMPARE(ReadSetting(topKey, {}), QStringLiteral("100"));
        // Showing the bar never stores.
        W->View.Place = QRect(1, 2, 120, 22);
        W->Bar.FormShow();
        QCOMPARE(ReadSetting(leftKey, {}), QStringLiteral("700"));
    }

    void showingTakesTheContext_data()
    {
        QTest::addColumn<QString>("step");
        QTest::addColumn<bool>("wall");
        QTest::addColumn<bool>("closeShown");
        QTest::addColumn<QString>("playHint");
        QTest::addColumn<int>("width");
        QTest::newRow("learning") << "1" << false << true << "Nghe (P)" << 128;
        QTest::newRow("reviewing, wall open") << "2" << true << true << "Nghe" << 128;
        QTest::newRow("practising step") << "3" << false << false << "Nghe (P)" << 104;
    }
    void showingTakesTheContext()
    {
        QFETCH(QString, step);
        QFETCH(bool, wall);
        QFETCH(bool, closeShown);
        QFETCH(QString, playHint);
        QFETCH(int, width);
        SetStep(step);
        W->Ports.Up.Set(TLoopHold::WordWall, wall);
        QCOMPARE(W->Bar.ShowOver(QRect(100, 100, 20, 60), Qt::red, true), width);
        QVERIFY(W->View.Visible);
        QCOMPARE(W->View.CloseShown, closeShown);
        QCOMPARE(W->View.Hints.Play, playHint);
        QCOMPARE(W->View.Hints.StopVorla, QStringLiteral("Dừng Vorla"));
        QVERIFY(W->View.LoveYesShown);
        QCOMPARE(W->View.Place, QRect(100, 100 - 22 + 2, width, 22));
        // A card wider than the bar widens it.
        QCOMPARE(W->Bar.ShowOver(QRect(100, 100, 300, 60), Qt::red, false), 300);
        QVERIFY(!W->View.LoveYesShown);
    }

    void stopVorlaHidesTheMainWindowBehindAFullScreenProgram_data()
    {
        QTest::addColumn<bool>("fullScreen");
        QTest::newRow("full screen in front") << true;
        QTest::newRow("nothing in front") << false;
    }
    void stopVorlaHidesTheMainWindowBehindAFullScreenProgram()
    {
        QFETCH(bool, fullScreen);
        W->Host.FullScreenInFront = fullScreen;
        SetPlay();
        W->Bar.StopVorlaClick();
        QVERIFY(!IsPlaying());
        QCOMPARE(W->Ports.Panel.PlayState, TMainPanel::TPlayState::Stopped);
        QVERIFY(W->Ports.Log.Has(QStringLiteral("Card.EndDisplayNow")));
        QCOMPARE(W->Host.MainHidden, fullScreen);
    }

    void overAWallWordTheBarHasNoCloseNorAnchor_data()
    {
        QTest::addColumn<QRect>("word");
        QTest::addColumn<QRect>("bar");
        QTest::newRow("room above: over the word") << QRect(200, 300, 150, 36) << QRect(200, 278, 150, 22);
        QTest::newRow("narrow word: 40 wide") << QRect(200, 300, 30, 36) << QRect(200, 278, 40, 22);
        QTest::newRow("at the top edge: under the word") << QRect(15, 20, 150, 36) << QRect(15, 56, 150, 22);
    }
    void overAWallWordTheBarHasNoCloseNorAnchor()
    {
        QFETCH(QRect, word);
        QFETCH(QRect, bar);
        W->Ports.Up.Set(TLoopHold::WordWall, true);
        W->Bar.ShowOverWallWord(word, QColor(0x3f, 0x4f, 0x73), true);
        QVERIFY(W->View.Visible);
        QCOMPARE(W->View.Place, bar);
        QCOMPARE(W->View.Color, QColor(0x3f, 0x4f, 0x73));
        QVERIFY(W->View.LoveYesShown);
        QVERIFY(W->View.AnchorsHidden);
        QVERIFY(!W->View.CloseShown);
        QCOMPARE(W->View.Hints.Play, QStringLiteral("Nghe"));
    }

    void hoverPausesTheCard()
    {
        W->Bar.MouseEnter();
        QVERIFY(GetPaused());
        QVERIFY(!W->Host.ControlTimer);
        W->Bar.MouseLeave();
        QVERIFY(!GetPaused());
        QVERIFY(W->Host.ControlTimer);
    }

    void loveTogglesTheWordAndColoursTheCard()
    {
        WriteSetting(Key(SettingKey::Theme), QStringLiteral("S"));
        W->Bar.LoveClick();
        QVERIFY(!W->State.Session.CurrentWord.loved_on.isEmpty());
        QVERIFY(W->View.LoveYesShown);
        QCOMPARE(W->Host.Card.Color, QColor(0x3f, 0x4f, 0x73));
        QCOMPARE(W->View.Color, QColor(0x3f, 0x4f, 0x73));
        QCOMPARE(W->Ports.Notices.Shown.last().Text, QStringLiteral("Thích: apple"));
        W->Bar.LoveClick();
        QVERIFY(W->State.Session.CurrentWord.loved_on.isEmpty());
        QVERIFY(!W->View.LoveYesShown);
        QCOMPARE(W->Host.Card.Color, QColor(0x10, 0x89, 0xbc));
        QCOMPARE(W->Ports.Notices.Shown.last(), (TNotice{TNoticeKind::Warning, QStringLiteral("Hết thích: apple")}));
    }

    // With the disk full a love is not saved: the first press brings the notice that
    // says why, a later one says that the word's mark was not saved; never "Thích: ".
    // The word, its images and the card's colours stay as they were.
    void loveNotSavedIsNotToldAsSaved()
    {
        WriteSetting(Key(SettingKey::Theme), QStringLiteral("S"));
        W->Ports.Notices.Shown.clear();
        FaultVfs::Arm(1, true, SQLITE_FULL);
        W->Bar.LoveClick();
        QVERIFY(FaultVfs::Fired());
        QCOMPARE(W->Ports.Notices.Shown.size(), 1);
        QCOMPARE(W->Ports.Notices.Shown.last().Kind, TNoticeKind::Error);
        QVERIFY(W->Ports.Notices.Shown.last().Text.startsWith(QStringLiteral("Không thể lưu kết quả học: ổ đĩa đã đầy")));
        W->Bar.LoveClick();
        QCOMPARE(W->Ports.Notices.Shown.size(), 2);
        QCOMPARE(W->Ports.Notices.Shown.last(), (TNotice{TNoticeKind::Error, QStringLiteral("Không lưu được: apple")}));
        FaultVfs::Disarm();
        QVERIFY(W->State.Session.CurrentWord.loved_on.isEmpty());
        QVERIFY(!W->View.LoveYesShown);
        QVERIFY(!W->Host.Card.Color.isValid());
        QCOMPARE(W->State.LessonDatabase->QueryValue(QStringLiteral("SELECT ifnull(loved_on, 'null') FROM nodes")),
                 QStringLiteral("null"));
        // Room again: the next press saves and says so.
        W->Bar.LoveClick();
        QCOMPARE(W->Ports.Notices.Shown.last().Text, QStringLiteral("Thích: apple"));
        QVERIFY(W->View.LoveYesShown);
    }

    void editWritesTheWordForTheEditor()
    {
        W->Bar.EditClick();
        QCOMPARE(ReadSetting(Key(SettingKey::VimoNID), {}), QString::number(W->Lesson.Ids.first()));
        W->Bar.PanelDblClick();
        QCOMPARE(W->Host.Editor, (QList<bool>{true, false}));
    }
};

QTEST_GUILESS_MAIN(TestControlBar)
#include "tst_controlbar.moc"
