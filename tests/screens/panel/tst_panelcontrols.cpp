// The rules of the panel's speed, delay and display controls and of the
// automatic modes, and the panel's handlers over recording ports and the loop.

#include "support/OneWordLesson.h"

#include "screens/panel/LearningLoop.h"
#include "screens/panel/SpeedControls.h"
#include "storage/Settings.h"

#include <QTest>

#include <memory>

Q_DECLARE_METATYPE(TMouseButton)
Q_DECLARE_METATYPE(TSpeedLabel)
Q_DECLARE_METATYPE(TNoticeKind)

namespace {

QString Key(const char *key)
{
    return QString::fromLatin1(key);
}

class TFakeControlsView final : public TPanelControlsView
{
public:
    void ShowSoundOnlyBanner(bool shown) override { Banner = shown; }
    void ShowSpeakerState(bool soundOn) override { Speaker = soundOn; }
    void ShowRepeatState(bool repeat) override { Repeat = repeat; }
    void ShowRandomState(bool random) override { Random = random; }
    void ShowDelayInDisplayWindow(const QString &mode, int seconds) override
    {
        DelayEdit = mode + u'=' + QString::number(seconds);
    }
    bool Banner = false;
    bool Speaker = false;
    bool Repeat = false;
    bool Random = false;
    QString DelayEdit;
};

struct TControlsWorld : TOneWordLesson
{
    TLearningLoop Loop{State, Ports.Ports};
    TFakeControlsView View;
    TPanelControls Controls{Loop, Ports.Ports, View};

    QString LastNotice() const { return Ports.Notices.Shown.isEmpty() ? QString() : Ports.Notices.Shown.last().Text; }
};

} // namespace

class TestPanelControls : public QObject
{
    Q_OBJECT

    std::unique_ptr<TControlsWorld> W;

private slots:
    void init() { W = std::make_unique<TControlsWorld>(); }
    void cleanup() { W.reset(); }

    // --- Rules ----------------------------------------------------------------------------------

    void adjustNumber_data()
    {
        QTest::addColumn<TSpeedLabel>("label");
        QTest::addColumn<int>("value");
        QTest::addColumn<TMouseButton>("button");
        QTest::addColumn<int>("result");
        const auto L = TMouseButton::Left;
        const auto R = TMouseButton::Right;
        const auto M = TMouseButton::Middle;
        struct TRow
        {
            const char *Name;
            TSpeedLabel Label;
            int Max;
        };
        for (const TRow &row : {TRow{"divisor", TSpeedLabel::Divisor, 99},
                                TRow{"display time", TSpeedLabel::DisplayTime, 99},
                                TRow{"interval", TSpeedLabel::Interval, 999},
                                TRow{"wall interval", TSpeedLabel::WallInterval, 999},
                                TRow{"wall divisor", TSpeedLabel::WallDivisor, 99}}) {
            const QByteArray n(row.Name);
            QTest::newRow(n + ", left in range") << row.Label << 5 << L << 6;
            QTest::newRow(n + ", right in range") << row.Label << 5 << R << 4;
            QTest::newRow(n + ", middle") << row.Label << 5 << M << 5;
            QTest::newRow(n + ", right at 1") << row.Label << 1 << R << 1;
            QTest::newRow(n + ", left at the top") << row.Label << row.Max << L << row.Max;
            QTest::newRow(n + ", middle past the top") << row.Label << row.Max + 50 << M << row.Max;
            QTest::newRow(n + ", left from 0") << row.Label << 0 << L << 1;
            QTest::newRow(n + ", right below 0") << row.Label << -40 << R << 1;
            QTest::newRow(n + ", left at the int limit") << row.Label << 2147483647 << L << row.Max;
        }
    }
    void adjustNumber()
    {
        QFETCH(TSpeedLabel, label);
        QFETCH(int, value);
        QFETCH(TMouseButton, button);
        QFETCH(int, result);
        const TNumberBounds bounds = SpeedLabelBounds(label);
        QCOMPARE(AdjustNumber(value, button, bounds.Minimum, bounds.Maximum), result);
    }

    void labelLeft_data()
    {
        QTest::addColumn<TSpeedLabel>("label");
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("left");
        QTest::newRow("divisor short") << TSpeedLabel::Divisor << "3" << 5;
        QTest::newRow("divisor long") << TSpeedLabel::Divisor << "12" << 1;
        QTest::newRow("display long") << TSpeedLabel::DisplayTime << "99" << 1;
        QTest::newRow("interval short") << TSpeedLabel::Interval << "1" << 74;
        QTest::newRow("interval long") << TSpeedLabel::Interval << "999" << 64;
        QTest::newRow("wall interval short") << TSpeedLabel::WallInterval << "3" << 24;
        QTest::newRow("wall interval long") << TSpeedLabel::WallInterval << "30" << 19;
    }
    void labelLeft()
    {
        QFETCH(TSpeedLabel, label);
        QFETCH(QString, text);
        QFETCH(int, left);
        QCOMPARE(SpeedLabelLeft(label, text), left);
    }

    void readDelay_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<int>("seconds");
        QTest::addColumn<bool>("over");
        QTest::newRow("0") << "0" << 0 << false;
        QTest::newRow("60") << "60" << 60 << false;
        QTest::newRow("61") << "61" << 0 << true;
        QTest::newRow("75") << "75" << 0 << true;
        QTest::newRow("huge") << "99999999999" << 0 << true; // beyond a 32-bit number
        QTest::newRow("negative") << "-5" << 0 << false;
        QTest::newRow("no number") << "abc" << 0 << false;
        QTest::newRow("empty") << "" << 0 << false;
    }
    void readDelay()
    {
        QFETCH(QString, stored);
        QFETCH(int, seconds);
        QFETCH(bool, over);
        const TDelayReading reading = ReadDelay(stored);
        QCOMPARE(reading.Seconds, seconds);
        QCOMPARE(reading.OverLimit, over);
    }

    void delayTexts()
    {
        QCOMPARE(DelayHint(QStringLiteral("EV"), 0), QStringLiteral("Nghĩa sẽ xuất hiện cùng Từ"));
        QCOMPARE(DelayHint(QStringLiteral("EV"), 4), QStringLiteral("Nghĩa sẽ xuất hiện sau Từ: 4 giây"));
        QCOMPARE(DelayHint(QStringLiteral("VE"), 0), QStringLiteral("Từ sẽ xuất hiện cùng Nghĩa"));
        QCOMPARE(DelayHint(QStringLiteral("VE"), 12), QStringLiteral("Từ sẽ xuất hiện sau Nghĩa: 12 giây"));
        for (const char *mode : {"E", "V", "S"}) {
            QVERIFY(!ModeHasDelay(QString::fromLatin1(mode)));
            QVERIFY(DelayHint(QString::fromLatin1(mode), 3).isEmpty());
        }
        QCOMPARE(DelayRadioHint(QStringLiteral("EV"), 2), QStringLiteral("Hiển thị Từ, rồi hiển thị Nghĩa sau 2 giây"));
        QCOMPARE(DelayRadioHint(QStringLiteral("VE"), 0), QStringLiteral("Hiển thị Nghĩa và Từ"));
    }

    void fontSizesHeldToTheirRange_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<int>("size");
        QTest::newRow("0") << "0" << 8;
        QTest::newRow("8") << "8" << 8;
        QTest::newRow("40") << "40" << 40;
        QTest::newRow("400") << "400" << 99;
        QTest::newRow("no number") << "big" << 8;
    }
    void fontSizesHeldToTheirRange()
    {
        QFETCH(QString, stored);
        QFETCH(int, size);
        QCOMPARE(ReadFontSize(stored), size);
    }

    void chooseAccentOverEveryCombination_data()
    {
        QTest::addColumn<QString>("accent");
        QTest::addColumn<bool>("us");
        QTest::addColumn<bool>("uk");
        QTest::addColumn<QString>("chosen");
        const struct
        {
            const char *Accent;
            const char *Chosen[4]; // none, only us, only uk, both
        } rows[] = {{"us", {"us", "us", "uk", "us"}}, {"uk", {"uk", "us", "uk", "uk"}}, {"xx", {"xx", "xx", "xx", "xx"}}};
        for (const auto &row : rows) {
            for (int stores = 0; stores < 4; ++stores) {
                const bool us = stores & 1;
                const bool uk = stores & 2;
                QTest::addRow("%s, us %d uk %d", row.Accent, int(us), int(uk))
                    << QString::fromLatin1(row.Accent) << us << uk << QString::fromLatin1(row.Chosen[stores]);
            }
        }
    }
    void chooseAccentOverEveryCombination()
    {
        QFETCH(QString, accent);
        QFETCH(bool, us);
        QFETCH(bool, uk);
        QFETCH(QString, chosen);
        QCOMPARE(ChooseAccent(accent, us, uk), chosen);
        SetAccent(accent);
        TPanelControls::ChooseAccent(us, uk);
        QCOMPARE(GetAccent(), chosen);
    }

    void autoModeInvariant_data()
    {
        QTest::addColumn<QList<bool>>("flags");
        QTest::addColumn<int>("index");
        QTest::addColumn<bool>("allowed");
        QTest::addColumn<TNoticeKind>("kind");
        QTest::addColumn<QString>("text");
        const QString refused = QStringLiteral("Phản xạ logic tự động: phải có ít nhất 2 kiểu phản xạ!");
        const QList<bool> two{true, true, false, false, false};
        const QList<bool> three{true, true, false, false, true};
        QTest::newRow("two on, EV off") << two << 0 << false << TNoticeKind::Error << refused;
        QTest::newRow("two on, VE off") << two << 1 << false << TNoticeKind::Error << refused;
        QTest::newRow("two on, E on") << two << 2 << true << TNoticeKind::Info
                                      << QStringLiteral("Phản xạ logic tự động: sẽ phản xạ \"Từ\".");
        QTest::newRow("three on, S off") << three << 4 << true << TNoticeKind::Warning
                                         << QStringLiteral("Phản xạ logic tự động: sẽ không phản xạ \"Chỉ nghe\".");
        QTest::newRow("three on, VE off") << three << 1 << true << TNoticeKind::Warning
                                          << QStringLiteral("Phản xạ logic tự động: sẽ không phản xạ \"Nghĩa - Từ\".");
        // A hand-edited file with every mode off can be mended one mode at a time.
        QTest::newRow("all off, V on") << QList<bool>(5, false) << 3 << true << TNoticeKind::Info
                                       << QStringLiteral("Phản xạ logic tự động: sẽ phản xạ \"Nghĩa\".");
        QTest::newRow("one on, it off") << QList<bool>{false, false, false, true, false} << 3 << false
                                        << TNoticeKind::Error << refused;
    }
    void autoModeInvariant()
    {
        QFETCH(QList<bool>, flags);
        QFETCH(int, index);
        QFETCH(bool, allowed);
        QFETCH(TNoticeKind, kind);
        QFETCH(QString, text);
        const TAutoModeChange change = ChangeAutoMode(flags, index);
        QCOMPARE(change.Allowed, allowed);
        QCOMPARE(change.Kind, kind);
        QCOMPARE(change.Text, text);
    }

    void autoModeCycleEndsWithEveryModeOff()
    {
        for (const QString &mode : AutoModes())
            WriteBoolSetting(QStringLiteral("Auto") + mode, false);
        QString next = QStringLiteral("unchanged");
        NextEnabledMode(QStringLiteral("VE"), next);
        QCOMPARE(next, QStringLiteral("VE"));
    }

    void loveColours_data()
    {
        QTest::addColumn<QString>("theme");
        QTest::addColumn<bool>("wall");
        QTest::addColumn<bool>("loved");
        QTest::addColumn<bool>("learned");
        QTest::addColumn<QString>("background");
        QTest::addColumn<QString>("text"); // empty: fonts unchanged
        QTest::newRow("S card loved") << "S" << false << true << false << "3f4f73" << "";
        QTest::newRow("S card unloved") << "S" << false << false << false << "1089bc" << "";
        QTest::newRow("S card unloved, learned") << "S" << false << false << true << "1089bc" << "";
        QTest::newRow("S wall loved") << "S" << true << true << false << "3f4f73" << "ffffff";
        QTest::newRow("S wall unloved") << "S" << true << false << false << "1089bc" << "";
        QTest::newRow("S wall unloved, learned") << "S" << true << false << true << "e7e7e7" << "333333";
        QTest::newRow("T card loved") << "T" << false << true << false << "febaff" << "3d423e";
        QTest::newRow("T card unloved") << "T" << false << false << true << "f7c623" << "3d423e";
        QTest::newRow("T wall loved") << "T" << true << true << true << "febaff" << "3d423e";
        QTest::newRow("T wall unloved") << "T" << true << false << false << "f7c623" << "3d423e";
        QTest::newRow("T wall unloved, learned") << "T" << true << false << true << "840606" << "ffffff";
    }
    void loveColours()
    {
        QFETCH(QString, theme);
        QFETCH(bool, wall);
        QFETCH(bool, loved);
        QFETCH(bool, learned);
        QFETCH(QString, background);
        QFETCH(QString, text);
        TThemeColors colors = ReadThemeColors(); // the defaults of the keys
        colors.Theme = theme;
        const TLoveColors out = LoveColors(colors, wall ? TLoveTarget::WallWord : TLoveTarget::Card, loved, learned);
        QCOMPARE(out.Background.name(), u'#' + background);
        QCOMPARE(out.Text ? out.Text->name().mid(1) : QString(), text);
    }

    void placeRules()
    {
        QCOMPARE(CardPlaceUnderBar(QRect(410, 333, 150, 22)), QPoint(410, 353));
        QCOMPARE(AnchorPlaceKeys(QStringLiteral("1")).Left, Key(SettingKey::LeftLearning));
        QCOMPARE(AnchorPlaceKeys(QStringLiteral("2")).Top, Key(SettingKey::TopReviewing));
        QVERIFY(AnchorPlaceKeys(QStringLiteral("3")).IsEmpty());
        QCOMPARE(OtherAccent(QStringLiteral("us")), QStringLiteral("uk"));
        QCOMPARE(OtherAccent(QStringLiteral("uk")), QStringLiteral("us"));
    }

    // --- Handlers -------------------------------------------------------------------------------

    void speedLabelWritesItsKey_data()
    {
        QTest::addColumn<QString>("step");
        QTest::addColumn<bool>("wall");
        QTest::addColumn<TSpeedLabel>("label");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<TMouseButton>("button");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("value");
        QTest::newRow("learning display +") << "1" << false << TSpeedLabel::DisplayTime << "3" << TMouseButton::Left
                                            << Key(SettingKey::LearnSpeedWord) << "4";
        QTest::newRow("reviewing interval -") << "2" << false << TSpeedLabel::Interval << "10" << TMouseButton::Right
                                              << Key(SettingKey::ReviewSpeedWin) << "9";
        QTest::newRow("interval stays at 1") << "2" << false << TSpeedLabel::Interval << "1" << TMouseButton::Right
                                             << Key(SettingKey::ReviewSpeedWin) << "1";
        QTest::newRow("interval stays at 999") << "1" << false << TSpeedLabel::Interval << "999" << TMouseButton::Left
                                               << Key(SettingKey::LearnSpeedWin) << "999";
        QTest::newRow("a shown 0 comes to 1") << "1" << false << TSpeedLabel::DisplayTime << "0" << TMouseButton::Middle
                                              << Key(SettingKey::LearnSpeedWord) << "1";
        QTest::newRow("wall interval") << "1" << true << TSpeedLabel::WallInterval << "3" << TMouseButton::Left
                                       << Key(SettingKey::WordListingSpeedWin) << "4";
        QTest::newRow("panel divisor with the wall open") << "2" << true << TSpeedLabel::Divisor << "5"
                                                          << TMouseButton::Left << Key(SettingKey::SpeedFastReview)
                                                          << "6";
    }
    void speedLabelWritesItsKey()
    {
        QFETCH(QString, step);
        QFETCH(bool, wall);
        QFETCH(TSpeedLabel, label);
        QFETCH(QString, shown);
        QFETCH(TMouseButton, button);
        QFETCH(QString, key);
        QFETCH(QString, value);
        SetStep(step);
        W->Ports.Up.Set(TLoopHold::WordWall, wall);
        W->Controls.AdjustSpeedLabel(label, button, shown);
        QCOMPARE(ReadSetting(key, {}), value);
        // The summary of the context comes as a notice.
        QVERIFY(W->LastNotice().contains(wall ? QStringLiteral("Xem") : QStringLiteral("Thời gian hiển thị")));
        QVERIFY(W->Loop.Timer().Interval() > 0);
    }

    void divisorReachingOneIsNormalSpeed_data()
    {
        QTest::addColumn<QString>("step");
        QTest::addColumn<bool>("wall");
        QTest::addColumn<TSpeedLabel>("label");
        QTest::addColumn<QString>("modeKey");
        QTest::addColumn<QString>("divisorKey");
        QTest::newRow("learning") << "1" << false << TSpeedLabel::Divisor << Key(SettingKey::SpeedLearn)
                                  << Key(SettingKey::SpeedFastLearn);
        QTest::newRow("reviewing") << "2" << false << TSpeedLabel::Divisor << Key(SettingKey::SpeedReview)
                                   << Key(SettingKey::SpeedFastReview);
        QTest::newRow("word wall") << "1" << true << TSpeedLabel::WallDivisor << Key(SettingKey::SpeedWordListing)
                                   << Key(SettingKey::SpeedFastWordListing);
    }
    void divisorReachingOneIsNormalSpeed()
    {
        QFETCH(QString, step);
        QFETCH(bool, wall);
        QFETCH(TSpeedLabel, label);
        QFETCH(QString, modeKey);
        QFETCH(QString, divisorKey);
        SetStep(step);
        W->Ports.Up.Set(TLoopHold::WordWall, wall);
        WriteSetting(modeKey, QStringLiteral("F"));
        WriteSetting(divisorKey, QStringLiteral("2"));
        W->Controls.AdjustSpeedLabel(label, TMouseButton::Right, QStringLiteral("2"));
        QCOMPARE(ReadSetting(divisorKey, {}), QStringLiteral("1"));
        QCOMPARE(ReadSetting(modeKey, {}), QStringLiteral("N"));
        // Switching to fast with a stored divisor of 1 falls back at once.
        W->Controls.ToggleSpeedMode();
        QCOMPARE(ReadSetting(modeKey, {}), QStringLiteral("N"));
        WriteSetting(divisorKey, QStringLiteral("3"));
        W->Controls.ToggleSpeedMode();
        QCOMPARE(ReadSetting(modeKey, {}), QStringLiteral("F"));
        W->Controls.ToggleSpeedMode();
        QCOMPARE(ReadSetting(modeKey, {}), QStringLiteral("N"));
    }

    void panelDivisorOfOneLeavesTheWallsMode()
    {
        SetStep(QStringLiteral("1"));
        W->Ports.Up.Set(TLoopHold::WordWall, true);
        WriteSetting(Key(SettingKey::SpeedWordListing), QStringLiteral("F"));
        W->Controls.AdjustSpeedLabel(TSpeedLabel::Divisor, TMouseButton::Middle, QStringLiteral("1"));
        QCOMPARE(ReadSetting(Key(SettingKey::SpeedWordListing), {}), QStringLiteral("F"));
    }

    void speedOfZeroNeverGivesAZeroInterval()
    {
        SetStep(QStringLiteral("2"));
        WriteSetting(Key(SettingKey::ReviewSpeedWin), QStringLiteral("0"));
        WriteSetting(Key(SettingKey::ReviewSpeedWord), QStringLiteral("-3"));
        W->Loop.UpdateSpeedLabels(false);
        QCOMPARE(W->Loop.Timer().Interval(), 1000);
        QCOMPARE(GetCurrentSpeedWord(), 1000);
    }

    void adjustDelay_data()
    {
        QTest::addColumn<QString>("display");
        QTest::addColumn<QString>("mode");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<TMouseButton>("button");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("notice");
        QTest::newRow("EV +") << "EV" << "EV" << "0" << TMouseButton::Left << Key(SettingKey::ShowMeaningAfter) << "1"
                              << "Nghĩa sẽ xuất hiện sau Từ: 1 giây";
        QTest::newRow("EV - at 0") << "EV" << "EV" << "0" << TMouseButton::Right << Key(SettingKey::ShowMeaningAfter)
                                   << "0" << "Nghĩa sẽ xuất hiện cùng Từ";
        QTest::newRow("VE + at 60") << "VE" << "EV" << "60" << TMouseButton::Left << Key(SettingKey::ShowWordAfter)
                                    << "60" << "Từ sẽ xuất hiện sau Nghĩa: 60 giây";
        QTest::newRow("automatic in VE") << "A" << "VE" << "2" << TMouseButton::Right << Key(SettingKey::ShowWordAfter)
                                         << "1" << "Từ sẽ xuất hiện sau Nghĩa: 1 giây";
        QTest::newRow("shown past 60") << "EV" << "EV" << "75" << TMouseButton::Middle
                                       << Key(SettingKey::ShowMeaningAfter) << "60"
                                       << "Nghĩa sẽ xuất hiện sau Từ: 60 giây";
    }
    void adjustDelay()
    {
        QFETCH(QString, display);
        QFETCH(QString, mode);
        QFETCH(QString, shown);
        QFETCH(TMouseButton, button);
        QFETCH(QString, key);
        QFETCH(QString, value);
        QFETCH(QString, notice);
        WriteSetting(Key(SettingKey::Display), display);
        WriteSetting(Key(SettingKey::Mode), mode);
        W->Controls.AdjustDelay(button, shown);
        QCOMPARE(ReadSetting(key, {}), value);
        QCOMPARE(W->LastNotice(), notice);
        QCOMPARE(W->View.DelayEdit.section(u'=', 1), value);
    }

    void delayOver60ReadsAsZeroInTheIndicator()
    {
        WriteSetting(Key(SettingKey::Display), QStringLiteral("VE"));
        WriteSetting(Key(SettingKey::ShowWordAfter), QStringLiteral("75"));
        W->Controls.UpdateDelayIndicator(QStringLiteral("VE"), true);
        QCOMPARE(W->LastNotice(), QStringLiteral("Từ sẽ xuất hiện cùng Nghĩa"));
    }

    void soundOnlyBanner_data()
    {
        QTest::addColumn<QString>("display");
        QTest::addColumn<bool>("playing");
        QTest::addColumn<bool>("soundOn");
        QTest::addColumn<bool>("banner");
        QTest::addColumn<bool>("soundOffNotice");
        QTest::newRow("S playing") << "S" << true << true << true << false;
        QTest::newRow("S playing, sound off") << "S" << true << false << true << true;
        QTest::newRow("S stopped") << "S" << false << false << false << false;
        QTest::newRow("EV playing") << "EV" << true << false << false << false;
    }
    void soundOnlyBanner()
    {
        QFETCH(QString, display);
        QFETCH(bool, playing);
        QFETCH(bool, soundOn);
        QFETCH(bool, banner);
        QFETCH(bool, soundOffNotice);
        WriteSetting(Key(SettingKey::Display), display);
        playing ? SetPlay() : ClearPlay();
        WriteBoolSetting(Key(SettingKey::SoundOn), soundOn);
        W->View.Banner = !banner;
        W->Controls.UpdateDisplayModeIndicator();
        QCOMPARE(W->View.Banner, banner);
        const TNotice off{TNoticeKind::Error, QStringLiteral("Bạn đã tắt âm thanh")};
        QCOMPARE(W->Ports.Notices.Shown.contains(off), soundOffNotice);
    }

    void toggles()
    {
        WriteBoolSetting(Key(SettingKey::SoundOn), true);
        W->Controls.SpeakerClick();
        QVERIFY(!GetSoundOn());
        QVERIFY(!W->View.Speaker);
        QCOMPARE(W->Ports.Notices.Shown.last(), (TNotice{TNoticeKind::Warning, QStringLiteral("Tự động phát âm: Tắt")}));

        const qint64 before = W->Scheduler.Now();
        W->Controls.SpeakerOffClick();
        QVERIFY(GetSoundOn());
        QVERIFY(W->View.Speaker);
        QCOMPARE(W->Ports.Notices.Shown.last().Text, TPanelControls::SoundOnExplanation());
        QCOMPARE(W->Scheduler.Now() - before, 30000);

        const bool repeat = GetRepeat();
        W->Controls.RepeatClick();
        QCOMPARE(GetRepeat(), !repeat);
        QCOMPARE(W->View.Repeat, !repeat);
        const bool random = GetRandomVorla();
        W->Controls.RandomClick();
        QCOMPARE(GetRandomVorla(), !random);
        QCOMPARE(W->View.Random, !random);
        W->Controls.LovedOnlyClick(true);
        QVERIFY(GetOnlyLoved());
        W->Controls.LovedOnlyClick(false);
        QVERIFY(!GetOnlyLoved());
        W->Controls.ShowPhoneticClick(true);
        QVERIFY(GetShowPhonetic());
    }

    // --- Display and auto-type windows ----------------------------------------------------------

    void soundOnlyIsRefusedWithoutASoundStore()
    {
        WriteSetting(Key(SettingKey::Display), QStringLiteral("EV"));
        QVERIFY(!W->Controls.ChooseDisplay(QStringLiteral("S"), false));
        QCOMPARE(GetDisplay(), QStringLiteral("EV"));
        QCOMPARE(W->Ports.Notices.Shown.last(), (TNotice{TNoticeKind::Error, NoSoundStoreError()}));
        QVERIFY(W->Controls.ChooseDisplay(QStringLiteral("S"), true));
        QCOMPARE(GetDisplay(), QStringLiteral("S"));
        QVERIFY(W->Controls.ChooseDisplay(QStringLiteral("A"), false));
        QCOMPARE(GetDisplay(), QStringLiteral("A"));
    }

    void storedDelayOver60LoadsAsZero_data()
    {
        QTest::addColumn<QString>("mode");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("stored");
        QTest::addColumn<int>("shown");
        QTest::addColumn<bool>("error");
        QTest::newRow("word delay 75") << "VE" << Key(SettingKey::ShowWordAfter) << "75" << 0 << true;
        QTest::newRow("meaning delay 61") << "EV" << Key(SettingKey::ShowMeaningAfter) << "61" << 0 << true;
        QTest::newRow("meaning delay 60") << "EV" << Key(SettingKey::ShowMeaningAfter) << "60" << 60 << false;
        QTest::newRow("negative word delay") << "VE" << Key(SettingKey::ShowWordAfter) << "-4" << 0 << false;
    }
    void storedDelayOver60LoadsAsZero()
    {
        QFETCH(QString, mode);
        QFETCH(QString, key);
        QFETCH(QString, stored);
        QFETCH(int, shown);
        QFETCH(bool, error);
        WriteSetting(key, stored);
        QCOMPARE(W->Controls.LoadDelay(mode), shown);
        const TNotice rangeError{TNoticeKind::Error, DelayRangeError(mode)};
        QCOMPARE(W->Ports.Notices.Shown.contains(rangeError), error);
    }

    void delayEditTakesOnly0To60()
    {
        QVERIFY(W->Controls.StoreDelayText(QStringLiteral("EV"), QStringLiteral("7")));
        QCOMPARE(GetShowMeaningAfter(), QStringLiteral("7"));
        for (const char *bad : {"61", "-1", "x", ""}) {
            W->Ports.Notices.Shown.clear();
            QVERIFY(!W->Controls.StoreDelayText(QStringLiteral("EV"), QString::fromLatin1(bad)));
            QCOMPARE(GetShowMeaningAfter(), QStringLiteral("7"));
            QCOMPARE(W->Ports.Notices.Shown.value(0).Text,
                     QStringLiteral("Thời gian Nghĩa xuất hiện sau khi hiển thị Từ phải là số từ 0 đến 60!"));
        }
    }

    void fontSizesStoredForTheStep()
    {
        SetStep(QStringLiteral("2"));
        TPanelControls::StoreFontSizes(0, 400);
        QCOMPARE(ReadSetting(Key(SettingKey::FontSize_Reviewing), {}), QStringLiteral("8"));
        QCOMPARE(ReadSetting(Key(SettingKey::FontSizeMeaning_Reviewing), {}), QStringLiteral("99"));
        SetStep(QStringLiteral("1"));
        TPanelControls::StoreFontSizes(30, 18);
        QCOMPARE(ReadSetting(Key(SettingKey::FontSize), {}), QStringLiteral("30"));
        QCOMPARE(ReadSetting(Key(SettingKey::FontSizeMeaning), {}), QStringLiteral("18"));
    }

    void autoModeWindowKeepsTwoOn()
    {
        // The defaults: EV and VE on.
        QCOMPARE(TPanelControls::AutoModeFlags(), (QList<bool>{true, true, false, false, false}));
        QVERIFY(!W->Controls.ToggleAutoMode(1));
        QVERIFY(GetAutoVE());
        QCOMPARE(W->Ports.Notices.Shown.last().Kind, TNoticeKind::Error);
        QVERIFY(W->Controls.ToggleAutoMode(4));
        QVERIFY(GetAutoS());
        QVERIFY(W->Controls.ToggleAutoMode(1));
        QVERIFY(!GetAutoVE());
        QCOMPARE(W->Ports.Notices.Shown.last(),
                 (TNotice{TNoticeKind::Warning, QStringLiteral("Phản xạ logic tự động: sẽ không phản xạ \"Nghĩa - Từ\".")}));

        SetStep(QStringLiteral("2"));
        W->Controls.AutoWindowShown();
        QCOMPARE(W->Ports.Notices.Shown.last().Text, QString::fromUtf8(ReviewStepAutoWarning));
    }
};

QTEST_GUILESS_MAIN(TestPanelControls)
#include "tst_panelcontrols.moc"
