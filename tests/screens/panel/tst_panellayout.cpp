// The main panel's rules: the layout per activity, the exercise row, the
// counters, the display and speed blocks, the hover looks, the window colour
// and the places of the panel and the step window.

#include "support/LessonFixture.h"

#include "screens/panel/PanelLayout.h"
#include "storage/Folders.h"
#include "storage/Settings.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

namespace {

QString S(const char *text)
{
    return QString::fromUtf8(text);
}

// One state for every activity: playing, random order, no repetition, only
// loved words, hearing chained; 7 loved, 12 learned of 100.
TPanelState StateFor(TPanelActivity activity)
{
    TPanelState state;
    state.Activity = activity;
    state.Playing = true;
    state.RandomVorla = true;
    state.Repeat = false;
    state.OnlyLoved = true;
    state.AutoHearing = true;
    state.LovedCount = S("7");
    state.LearnedCount = S("12");
    state.TotalWords = S("100");
    return state;
}

TPanelMetrics Metrics()
{
    TPanelMetrics metrics;
    metrics.MainHeight = 118;
    metrics.ExerciseRowHeight = 32;
    metrics.ExerciseWidths = {58, 58, 58, 58, 40};
    metrics.TestCounter = QSize(58, 24);
    return metrics;
}

// The field of a look as text: "-" when the looks leave it alone, "1"/"0" for
// flags, numbers in decimal.
QString Field(const TPanelLooks &looks, const QString &control, const QString &field)
{
    const TControlLook *look = looks.Find(control);
    if (!look)
        return S("-");
    const auto text = [](const auto &value) -> QString {
        if (!value)
            return S("-");
        if constexpr (std::is_same_v<std::decay_t<decltype(*value)>, bool>)
            return *value ? S("1") : S("0");
        else if constexpr (std::is_same_v<std::decay_t<decltype(*value)>, int>)
            return QString::number(*value);
        else
            return *value;
    };
    if (field == u"visible")
        return text(look->Visible);
    if (field == u"color")
        return text(look->Color);
    if (field == u"font")
        return text(look->FontColor);
    if (field == u"caption")
        return text(look->Caption);
    if (field == u"hint")
        return text(look->Hint);
    if (field == u"left")
        return text(look->Left);
    if (field == u"top")
        return text(look->Top);
    if (field == u"checked")
        return text(look->Checked);
    return S("?");
}

} // namespace

Q_DECLARE_METATYPE(TPanelActivity)

class TestPanelLayout : public QObject
{
    Q_OBJECT

    QTemporaryDir FRoot;

private slots:
    void initTestCase()
    {
        QVERIFY(FRoot.isValid());
        qputenv(RootEnvironmentVariable, FRoot.path().toUtf8());
        QString data;
        QVERIFY(InitAppDataFolder(data));
        LoadDataFolder();
    }

    // --- The layout per activity ------------------------------------------------------------------

    void arrangedLooks_data()
    {
        QTest::addColumn<TPanelActivity>("activity");
        QTest::addColumn<QString>("control");
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("expected");
        const auto row = [](const char *name, TPanelActivity activity, const char *control, const char *field,
                            const char *expected) {
            QTest::newRow(name) << activity << S(control) << S(field) << S(expected);
        };
        using A = TPanelActivity;
        // Every activity but the wall: the main blocks' background and the step button.
        row("learning: main shown", A::Learning, "PanelMain", "visible", "1");
        row("learning: step L", A::Learning, "PanelStep", "caption", "L");
        row("learning: step blue", A::Learning, "PanelStep", "color", "368aca");
        row("learning: step shown", A::Learning, "PanelStep", "visible", "1");
        row("learning: indicator green while playing", A::Learning, "PanelControl", "color", "00ff00");
        row("learning: indicator shown", A::Learning, "PanelControl", "visible", "1");
        row("learning: list image with the indicator", A::Learning, "ImageList", "visible", "1");
        row("learning: list hint", A::Learning, "ImageList", "hint", "Từ sẽ học hôm nay");
        row("learning: close shown", A::Learning, "ImageClose", "visible", "1");
        row("learning: close hint", A::Learning, "ImageClose", "hint", "Thoát");
        row("learning: exit hidden", A::Learning, "ImageExit", "visible", "0");
        row("learning: random shown", A::Learning, "ImageRandom", "visible", "1");
        row("learning: ordered hidden", A::Learning, "ImageNoRandom", "visible", "0");
        row("learning: repeat off shown", A::Learning, "ImageRepeatOff", "visible", "1");
        row("learning: repeat on hidden", A::Learning, "ImageRepeatOn", "visible", "0");
        row("learning: loved-only hidden", A::Learning, "ImageLoveOn", "visible", "0");
        row("learning: blocks shown", A::Learning, "PanelSpeed", "visible", "1");
        row("learning: exercise row hidden", A::Learning, "PanelWordMatch", "visible", "0");
        row("learning: exit panel hidden", A::Learning, "PanelExit", "visible", "0");
        row("learning: test counter hidden", A::Learning, "PanelTestWordNum", "visible", "0");
        row("learning: clock hidden", A::Learning, "PanelElapse", "visible", "0");
        row("learning: hearing colour", A::Learning, "PanelHearing", "color", "f46f17");
        row("learning: seeing colour", A::Learning, "PanelSeeing", "color", "f7b11b");
        row("learning: counter colour", A::Learning, "PanelTestWordNum", "color", "018696");
        row("learning: loved count", A::Learning, "LabelLoved_Count", "caption", "7");
        row("learning: learned hint", A::Learning, "LabelLearned_Count", "hint", "Từ bạn đã nhớ: 12");
        row("learning: total hint", A::Learning, "LabelTotalWords", "hint", "Danh sách từ. Tổng số từ: 100");

        row("reviewing: step R", A::Reviewing, "PanelStep", "caption", "R");
        row("reviewing: step blue", A::Reviewing, "PanelStep", "color", "368aca");
        row("reviewing: list hint", A::Reviewing, "ImageList", "hint", "Từ hôm nay");
        row("reviewing: repeat hidden", A::Reviewing, "ImageRepeatOn", "visible", "0");
        row("reviewing: repeat off hidden", A::Reviewing, "ImageRepeatOff", "visible", "0");
        row("reviewing: random hidden", A::Reviewing, "ImageRandom", "visible", "0");
        row("reviewing: ordered hidden", A::Reviewing, "ImageNoRandom", "visible", "0");
        row("reviewing: loved-only on", A::Reviewing, "ImageLoveOn", "visible", "1");
        row("reviewing: loved-only off hidden", A::Reviewing, "ImageLoveOff", "visible", "0");
        row("reviewing: close shown", A::Reviewing, "ImageClose", "visible", "1");

        row("practising: main hidden", A::Practising, "PanelMain", "visible", "0");
        row("practising: step shown", A::Practising, "PanelStep", "visible", "1");
        row("practising: step green", A::Practising, "PanelStep", "color", "00ba26");
        row("practising: step L", A::Practising, "PanelStep", "caption", "L");
        row("practising: step hint", A::Practising, "PanelStep", "hint", "Luyện ghép từ đúng");
        row("practising: exit hint", A::Practising, "PanelExit", "hint", "Dừng Luyện & Kiểm");
        row("practising: exit shown", A::Practising, "PanelExit", "visible", "1");
        row("practising: word match shown", A::Practising, "PanelWordMatch", "visible", "1");
        row("practising: testing shown", A::Practising, "PanelTesting", "visible", "1");
        row("practising: speed hidden", A::Practising, "PanelSpeed", "visible", "0");
        row("practising: record hidden", A::Practising, "PanelRecord", "visible", "0");
        row("practising: stat hidden", A::Practising, "PanelStat", "visible", "0");
        row("practising: configuration stays", A::Practising, "PanelConfig", "visible", "1");
        row("practising: close hidden", A::Practising, "ImageClose", "visible", "0");
        row("practising: exit image shown", A::Practising, "ImageExit", "visible", "1");
        row("practising: indicator hidden", A::Practising, "PanelControl", "visible", "0");
        row("practising: list image with it", A::Practising, "ImageList", "visible", "0");
        row("practising: loved-only hidden", A::Practising, "ImageLoveOn", "visible", "0");
        row("practising: clock hidden", A::Practising, "PanelElapse", "visible", "0");
        row("practising: clock colour", A::Practising, "PanelElapse", "color", "838e99");
        row("practising: match flag hidden", A::Practising, "LabelAutoPractise", "visible", "0");
        row("practising: match flag off", A::Practising, "LabelAutoPractise", "font", "e3dfdf");
        row("practising: hearing flag shown", A::Practising, "LabelAutoHearing", "visible", "1");
        row("practising: hearing flag on", A::Practising, "LabelAutoHearing", "font", "00ff00");
        row("practising: hearing hint on", A::Practising, "LabelAutoHearing", "hint", "Tự động phản xạ Nghe: Bật");
        row("practising: seeing hint off", A::Practising, "LabelAutoSeeing", "hint", "Tự động phản xạ Nhìn: Tắt");
        row("practising: testing hint off", A::Practising, "LabelAutoTesting", "hint", "Tự động kiểm tra: Tắt");
        row("practising: match hint off", A::Practising, "LabelAutoPractise", "hint", "Tự động ghép từ đúng: Tắt");

        row("wall: main hidden", A::WordWall, "PanelMain", "visible", "0");
        row("wall: step hidden", A::WordWall, "PanelStep", "visible", "0");
        row("wall: exit shown", A::WordWall, "ImageExit", "visible", "1");
        row("wall: exit hint", A::WordWall, "ImageExit", "hint", "Đóng Đọc Tất");
        row("wall: close hint", A::WordWall, "ImageCloseHover", "hint", "Đóng Đọc Tất");
        row("wall: close hidden", A::WordWall, "ImageClose", "visible", "0");
        row("wall: stat hidden", A::WordWall, "PanelStat", "visible", "0");
        row("wall: display time hidden", A::WordWall, "LabelSpeedWord", "visible", "0");
        row("wall: loved-only hidden", A::WordWall, "ImageLoveOff", "visible", "0");
        row("wall: list image left", A::WordWall, "ImageList", "visible", "-");
        row("wall: speed block goes with PanelMain", A::WordWall, "PanelSpeed", "visible", "0");
        row("wall: head goes with PanelMain", A::WordWall, "PanelHead", "visible", "0");
        row("learning: head back", A::Learning, "PanelHead", "visible", "1");
    }
    void arrangedLooks()
    {
        QFETCH(TPanelActivity, activity);
        QFETCH(QString, control);
        QFETCH(QString, field);
        QFETCH(QString, expected);
        QCOMPARE(Field(ArrangedPanelLooks(StateFor(activity), Metrics()), control, field), expected);
    }

    void stoppedIndicatorIsRed()
    {
        TPanelState state = StateFor(TPanelActivity::Reviewing);
        state.Playing = false;
        QCOMPARE(Field(ArrangedPanelLooks(state, Metrics()), S("PanelControl"), S("color")), S("ff0000"));
    }

    void exerciseRowAndCounterPlaces()
    {
        const TPanelLooks looks = ArrangedPanelLooks(StateFor(TPanelActivity::Practising), Metrics());
        QList<int> lefts;
        for (const QString &button : ExerciseRow()) {
            lefts << Field(looks, button, S("left")).toInt();
            QCOMPARE(Field(looks, button, S("top")), S("86")); // 118 - 32
        }
        QCOMPARE(lefts, (QList<int>{0, 64, 128, 192, 256}));
        // The counter two heights and 8 pixels above the bottom, the clock 6 right of it.
        QCOMPARE(Field(looks, S("PanelTestWordNum"), S("left")), S("0"));
        QCOMPARE(Field(looks, S("PanelTestWordNum"), S("top")), S("62"));
        QCOMPARE(Field(looks, S("PanelElapse"), S("left")), S("64"));
        QCOMPARE(Field(looks, S("PanelElapse"), S("top")), S("62"));
    }

    void wordCounterOverTheExercisesOwnButton_data()
    {
        QTest::addColumn<int>("type");
        QTest::addColumn<QString>("button");
        QTest::newRow("matching") << 1 << "PanelWordMatch";
        QTest::newRow("test") << 2 << "PanelTesting";
        QTest::newRow("hearing") << 3 << "PanelHearing";
        QTest::newRow("seeing") << 4 << "PanelSeeing";
    }
    void wordCounterOverTheExercisesOwnButton()
    {
        QFETCH(int, type);
        QFETCH(QString, button);
        const TPanelLooks looks = ArrangedPanelLooks(StateFor(TPanelActivity::Practising), Metrics());
        const QPoint place = TestCounterPlace(type, Metrics());
        QCOMPARE(QString::number(place.x()), Field(looks, button, S("left")));
        QCOMPARE(place.y(), 62); // as the layout's own place: 118 - 2 x 24 - 8
    }

    // --- Counters, toggles and the two blocks ---------------------------------------------------

    void lovedCount_data()
    {
        QTest::addColumn<bool>("reviewing");
        QTest::addColumn<bool>("onlyLoved");
        QTest::addColumn<QString>("on");
        QTest::addColumn<QString>("off");
        QTest::newRow("reviewing, only loved") << true << true << "1" << "0";
        QTest::newRow("reviewing, all words") << true << false << "0" << "1";
        QTest::newRow("learning leaves the images") << false << true << "-" << "-";
    }
    void lovedCount()
    {
        QFETCH(bool, reviewing);
        QFETCH(bool, onlyLoved);
        QFETCH(QString, on);
        QFETCH(QString, off);
        const TPanelLooks looks = LovedCountLooks(S("42"), reviewing, onlyLoved);
        QCOMPARE(Field(looks, S("LabelLoved_Count"), S("caption")), S("42"));
        QCOMPARE(Field(looks, S("LabelLoved_Count"), S("hint")), S("Từ bạn thích: 42"));
        QCOMPARE(Field(looks, S("ImageLoveOn"), S("visible")), on);
        QCOMPARE(Field(looks, S("ImageLoveOff"), S("visible")), off);
    }

    void displayBlock_data()
    {
        QTest::addColumn<QString>("display");
        QTest::addColumn<QString>("mode");
        QTest::addColumn<QString>("meaningAfter");
        QTest::addColumn<QString>("wordAfter");
        QTest::addColumn<QString>("codeLeft");
        QTest::addColumn<QString>("modeShown");
        QTest::addColumn<QString>("delayShown");
        QTest::addColumn<QString>("delayCaption");
        QTest::addColumn<QString>("delayLeft");
        QTest::addColumn<QString>("delayHint");
        QTest::newRow("A in EV, no delay") << "A" << "EV" << "0" << "2" << "36" << "1" << "1" << "0" << "74"
                                            << "Nghĩa sẽ xuất hiện cùng Từ";
        QTest::newRow("EV with a delay") << "EV" << "EV" << "3" << "2" << "30" << "0" << "1" << "3" << "74"
                                          << "Nghĩa sẽ xuất hiện sau Từ: 3 giây";
        QTest::newRow("VE, two digits") << "VE" << "VE" << "0" << "12" << "30" << "0" << "1" << "12" << "64"
                                         << "Từ sẽ xuất hiện sau Nghĩa: 12 giây";
        QTest::newRow("VE at once") << "VE" << "VE" << "0" << "0" << "30" << "0" << "1" << "0" << "74"
                                     << "Từ sẽ xuất hiện cùng Nghĩa";
        QTest::newRow("E hides the delay") << "E" << "E" << "0" << "2" << "36" << "0" << "0" << "-" << "-" << "-";
        QTest::newRow("V hides the delay") << "V" << "V" << "0" << "2" << "36" << "0" << "0" << "-" << "-" << "-";
        QTest::newRow("A in S hides it") << "A" << "S" << "0" << "2" << "36" << "1" << "0" << "-" << "-" << "-";
    }
    void displayBlock()
    {
        QFETCH(QString, display);
        QFETCH(QString, mode);
        QFETCH(QString, meaningAfter);
        QFETCH(QString, wordAfter);
        const TPanelLooks looks = DisplayBlockLooks(display, mode, meaningAfter, wordAfter);
        QCOMPARE(Field(looks, S("LabelDisplay"), S("caption")), display);
        QTEST(Field(looks, S("LabelDisplay"), S("left")), "codeLeft");
        QTEST(Field(looks, S("LabelMode"), S("visible")), "modeShown");
        QTEST(Field(looks, S("LabelDelay"), S("visible")), "delayShown");
        QTEST(Field(looks, S("LabelDelay"), S("caption")), "delayCaption");
        QTEST(Field(looks, S("LabelDelay"), S("left")), "delayLeft");
        QTEST(Field(looks, S("LabelDelay"), S("hint")), "delayHint");
    }

    void speedBlock_data()
    {
        QTest::addColumn<bool>("fast");
        QTest::addColumn<int>("divisor");
        QTest::addColumn<int>("display");
        QTest::addColumn<int>("interval");
        QTest::addColumn<QString>("normalImage");
        QTest::addColumn<QString>("number");     // visible, caption, left of LabelSpeedNum
        QTest::addColumn<QString>("word");       // of LabelSpeedWord
        QTest::addColumn<QString>("win");        // of LabelSpeedWin
        QTest::newRow("normal defaults") << false << 3 << 3 << 1 << "1" << "0 3 5" << "1 3 5" << "1 1 74";
        QTest::newRow("normal, long numbers") << false << 3 << 12 << 999 << "1" << "0 3 5" << "1 12 1" << "1 999 64";
        QTest::newRow("fast") << true << 12 << 3 << 1 << "0" << "1 12 1" << "0 3 5" << "0 1 74";
    }
    void speedBlock()
    {
        QFETCH(bool, fast);
        QFETCH(int, divisor);
        QFETCH(int, display);
        QFETCH(int, interval);
        TSpeedInput speeds;
        speeds.Context = TSpeedContext::Learning;
        speeds.Fast = fast;
        speeds.Divisor = divisor;
        speeds.DisplaySeconds = display;
        speeds.IntervalSeconds = interval;
        const TPanelLooks looks = SpeedBlockLooks(speeds, S("Học nhẹ nhàng"));
        const auto label = [&](const char *control) {
            return QStringList{Field(looks, S(control), S("visible")), Field(looks, S(control), S("caption")),
                               Field(looks, S(control), S("left"))}
                .join(u' ');
        };
        QTEST(Field(looks, S("ImageSpeedNormal"), S("visible")), "normalImage");
        QCOMPARE(Field(looks, S("ImageSpeedFast"), S("visible")), fast ? S("1") : S("0"));
        QTEST(label("LabelSpeedNum"), "number");
        QTEST(label("LabelSpeedWord"), "word");
        QTEST(label("LabelSpeedWin"), "win");
        QCOMPARE(Field(looks, S("PanelSpeed"), S("hint")), S("Học nhẹ nhàng"));
        // The word wall's speeds are its own panel's.
        speeds.Context = TSpeedContext::WordWall;
        QVERIFY(SpeedBlockLooks(speeds, S("Xem từ từ ")).IsEmpty());
    }

    // --- Hover ---------------------------------------------------------------------------------------

    void hover_data()
    {
        QTest::addColumn<QString>("control");
        QTest::addColumn<bool>("entering");
        QTest::addColumn<TPanelActivity>("activity");
        QTest::addColumn<QString>("target");
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("expected");
        const auto row = [](const char *name, const char *control, bool entering, TPanelActivity activity,
                            const char *target, const char *field, const char *expected) {
            QTest::newRow(name) << S(control) << entering << activity << S(target) << S(field) << S(expected);
        };
        using A = TPanelActivity;
        row("close: hover image in", "ImageClose", true, A::Learning, "ImageCloseHover", "visible", "1");
        row("close: plain image out", "ImageClose", true, A::Learning, "ImageClose", "visible", "0");
        row("close: back on leaving", "ImageCloseHover", false, A::Learning, "ImageClose", "visible", "1");
        row("config: hover image", "ImageConfig", true, A::Learning, "ImageConfigHover", "visible", "1");
        row("stat: back", "ImageStatHover", false, A::Learning, "ImageStatHover", "visible", "0");
        row("list: hover image", "ImageList", true, A::Learning, "ImageListHover", "visible", "1");
        row("exit: hover image", "ImageExit", true, A::Practising, "ImageExit", "visible", "0");
        row("exit: back while practising", "ImageExitHover", false, A::Practising, "ImageExit", "visible", "1");
        row("exit: back on the wall", "ImageExitHover", false, A::WordWall, "ImageExit", "visible", "1");
        row("exit: not back while learning", "ImageExitHover", false, A::Learning, "ImageExit", "visible", "-");
        row("exit: hover gone", "ImageExitHover", false, A::Learning, "ImageExitHover", "visible", "0");
        row("record: hover shown", "ImageRecord", true, A::Learning, "ImageRecord_Hover", "visible", "1");
        row("record: plain back", "ImageRecord_Hover", false, A::Learning, "ImageRecord", "visible", "1");
        row("hearing in", "PanelHearing", true, A::Practising, "PanelHearing", "color", "fa8436");
        row("hearing image out", "ImageHearing", false, A::Practising, "PanelHearing", "color", "f46f17");
        row("seeing image in", "ImageSeeing", true, A::Practising, "PanelSeeing", "color", "fdc64f");
        row("seeing panel alone", "PanelSeeing", true, A::Practising, "PanelSeeing", "color", "-");
        row("testing in", "ImageTesting", true, A::Practising, "PanelTesting", "color", "497ed3");
        row("testing out", "PanelTesting", false, A::Practising, "PanelTesting", "color", "316ac5");
        row("word match in", "PanelWordMatch", true, A::Practising, "PanelWordMatch", "color", "368aca");
        row("word match out", "PanelWordMatch", false, A::Practising, "PanelWordMatch", "color", "33ccff");
        row("start in", "PanelStartVorla", true, A::Learning, "PanelStartVorla", "color", "109de7");
        row("start out", "PanelStartVorla", false, A::Learning, "PanelStartVorla", "color", "ff5a15");
        row("total in", "LabelTotalWords", true, A::Learning, "LabelTotalWords", "font", "ffff00");
        row("display out", "LabelDisplay", false, A::Learning, "LabelDisplay", "font", "ffffff");
        row("right arrow in", "LabelRight", true, A::Learning, "LabelRight", "font", "ffff00");
        row("menu out", "LabelMenu", false, A::Learning, "LabelMenu", "font", "12576f");
        row("minimize panel in", "PanelMinimize", true, A::Learning, "LabelMinimize", "font", "ffff00");
        row("minimize out", "LabelMinimize", false, A::Learning, "LabelMinimize", "font", SystemWindowTextColor);
        row("close X in", "LabelClose", true, A::Learning, "LabelClose", "font", "ff0000");
        row("close X out", "LabelClose", false, A::Learning, "LabelClose", "font", SystemInfoBackgroundColor);
        row("learned in", "LabelLearned_Count", true, A::Learning, "LabelLearned_Count", "font", "800000");
        row("learned out", "LabelLearned_Count", false, A::Learning, "LabelLearned_Count", "font", "29b0ff");
        row("loved in", "LabelLoved_Count", true, A::Learning, "LabelLoved_Count", "font", "1da5e8");
        row("loved out", "LabelLoved_Count", false, A::Learning, "LabelLoved_Count", "font", "f463c4");
        row("step in while practising", "PanelStep", true, A::Practising, "PanelStep", "color", "368aca");
        row("step out while practising", "PanelStep", false, A::Practising, "PanelStep", "color", "00ba26");
        row("step keeps its colour learning", "PanelStep", false, A::Learning, "PanelStep", "color", "-");
        row("speed block has none", "PanelSpeed", true, A::Learning, "PanelSpeed", "color", "-");
    }
    void hover()
    {
        QFETCH(QString, control);
        QFETCH(bool, entering);
        QFETCH(TPanelActivity, activity);
        QFETCH(QString, target);
        QFETCH(QString, field);
        QTEST(Field(HoverLooks(control, entering, activity), target, field), "expected");
    }

    // --- Colour and places ----------------------------------------------------------------------------

    void formColor_data()
    {
        QTest::addColumn<bool>("learningStep");
        QTest::addColumn<bool>("practising");
        QTest::addColumn<QString>("setting");
        QTest::addColumn<bool>("trayMode");
        QTest::addColumn<bool>("started");
        QTest::addColumn<QString>("color");
        QTest::addColumn<bool>("restore");
        QTest::newRow("learning, coloured") << true << false << "1d3557" << false << false << "1d3557" << true;
        QTest::newRow("reviewing is see-through") << false << false << "1d3557" << false << true << "" << false;
        QTest::newRow("practising in review") << false << true << "1d3557" << false << false << "1d3557" << true;
        QTest::newRow("no colour set") << true << false << "" << false << true << "" << false;
        QTest::newRow("tray, not started") << true << false << "1d3557" << true << false << "" << false;
        QTest::newRow("tray, started") << true << false << "1d3557" << true << true << "1d3557" << true;
    }
    void formColor()
    {
        QFETCH(bool, learningStep);
        QFETCH(bool, practising);
        QFETCH(QString, setting);
        QFETCH(bool, trayMode);
        QFETCH(bool, started);
        const TFormColorPlan plan = FormColorPlan({learningStep, practising, setting, trayMode, started});
        QTEST(plan.Color, "color");
        QTEST(plan.RestoreFromTray, "restore");
    }

    void controlPanelPlace_data()
    {
        QTest::addColumn<QString>("position");
        QTest::addColumn<QRect>("work");
        QTest::addColumn<int>("taskbar");
        QTest::addColumn<QPoint>("place");
        // A 40-pixel taskbar at the bottom of a 1920x1080 screen.
        const QRect work(0, 0, 1920, 1040);
        QTest::newRow("M centred at the bottom") << "M" << work << 40 << QPoint(699, 921);
        QTest::newRow("L lifted by the taskbar") << "L" << work << 40 << QPoint(0, 882);
        QTest::newRow("any other value is L") << "X" << work << 40 << QPoint(0, 882);
        QTest::newRow("L without a taskbar") << "L" << QRect(0, 0, 1920, 1080) << 0 << QPoint(0, 962);
        QTest::newRow("M on a screen right of another")
            << "M" << QRect(1920, 0, 1920, 1080) << 0 << QPoint(2619, 961);
    }
    void controlPanelPlace()
    {
        QFETCH(QString, position);
        QFETCH(QRect, work);
        QFETCH(int, taskbar);
        QTEST(ControlPanelPlace(position, work, QSize(522, 118), taskbar), "place");
    }

    void panelPositionToggles_data()
    {
        QTest::addColumn<QString>("position");
        QTest::addColumn<QString>("next");
        QTest::newRow("M") << "M" << "L";
        QTest::newRow("L") << "L" << "M";
        QTest::newRow("X") << "X" << "M";
        QTest::newRow("empty") << "" << "M";
    }
    void panelPositionToggles()
    {
        QFETCH(QString, position);
        QFETCH(QString, next);
        QCOMPARE(NextControlPanelPosition(position), next);
        QVERIFY(SetControlPanelPosition(position));
        ToggleControlPanelPosition();
        QCOMPARE(GetControlPanelPosition(), next);
    }

    void stepWindow()
    {
        QCOMPARE(StepWindowPlace(QRect(699, 961, 522, 118), QSize(300, 80)), QPoint(699, 881));
        QCOMPARE(StepWindowPlace(QRect(699, 961, 522, 118), QSize(300, 80), true), QPoint(699, 851));
        QVERIFY(!StepWindowStaysOnTop({}));
        QVERIFY(StepWindowStaysOnTop({false, false, false, false, true}));
        QVERIFY(StepWindowStaysOnTop({true, false, false, false, false}));
        QVERIFY(StepWindowStaysOnTop({false, true, false, false, false}));
        QVERIFY(StepWindowStaysOnTop({false, false, true, false, false}));
        QVERIFY(StepWindowStaysOnTop({false, false, false, true, false}));
        QVERIFY(StepLeaveRestartsCountDown(true, false));
        QVERIFY(StepLeaveRestartsCountDown(false, true));
        QVERIFY(!StepLeaveRestartsCountDown(false, false));
    }

    // --- Settings and the lesson ----------------------------------------------------------------------

    void activityFromSettings_data()
    {
        QTest::addColumn<bool>("wall");
        QTest::addColumn<bool>("practising");
        QTest::addColumn<bool>("testing");
        QTest::addColumn<QString>("step");
        QTest::addColumn<TPanelActivity>("activity");
        QTest::newRow("learning") << false << false << false << "1" << TPanelActivity::Learning;
        QTest::newRow("reviewing") << false << false << false << "2" << TPanelActivity::Reviewing;
        QTest::newRow("practising") << false << true << false << "2" << TPanelActivity::Practising;
        QTest::newRow("testing") << false << false << true << "1" << TPanelActivity::Practising;
        QTest::newRow("the wall first") << true << true << false << "1" << TPanelActivity::WordWall;
    }
    void activityFromSettings()
    {
        QFETCH(bool, wall);
        QFETCH(bool, practising);
        QFETCH(bool, testing);
        QFETCH(QString, step);
        QVERIFY(practising ? SetPractising() : ClearPractising());
        QVERIFY(testing ? SetTesting() : ClearTesting());
        QVERIFY(WriteSetting(QString::fromLatin1(SettingKey::Step), step));
        QTEST(ReadPanelActivity(wall), "activity");
        ClearPractising();
        ClearTesting();
    }

    // An unknown total ("0") is counted from the lesson and stored; a known one
    // is not counted again; the store stays closed, and a missing file is
    // neither counted nor created.
    void totalWordsCountedOnce()
    {
        const QString path = FRoot.filePath(QStringLiteral("lesson/total.db"));
        {
            TLessonFixture lesson(path);
            QVERIFY(lesson.IsValid());
            lesson.Add({{{S("title"), S("một")}}, {{S("title"), S("hai")}}, {{S("title"), S("ba")}}});
        }
        TLessonStore store(path);
        QVERIFY(SetTotalWords(S("0")));
        QCOMPARE(StoreTotalWords(store), S("3"));
        QCOMPARE(GetTotalWords(), S("3"));
        QVERIFY(!store.Connected());

        QVERIFY(SetTotalWords(S("57")));
        QCOMPARE(StoreTotalWords(store), S("57"));
        QCOMPARE(GetTotalWords(), S("57"));

        const QString missing = FRoot.filePath(QStringLiteral("lesson/missing.db"));
        TLessonStore none(missing);
        QVERIFY(SetTotalWords(S("0")));
        QCOMPARE(StoreTotalWords(none), S("0"));
        QVERIFY(!QFile::exists(missing));
    }
};

QTEST_GUILESS_MAIN(TestPanelLayout)
#include "tst_panellayout.moc"
