#include "screens/panel/PanelLayout.h"

#include "learning/DisplayModes.h"
#include "learning/PracticeTypes.h"
#include "storage/LessonStore.h"
#include "storage/Settings.h"

namespace {

QString S(const char *text)
{
    return QString::fromUtf8(text);
}

// Colours of the panel.
constexpr char Blue[] = "368aca";
constexpr char White[] = "ffffff";
constexpr char Green[] = "00ff00";
constexpr char Red[] = "ff0000";
constexpr char Yellow[] = "ffff00";
constexpr char StepPractiseColor[] = "00ba26";
constexpr char FlagOffColor[] = "e3dfdf";
constexpr char TestCounterColor[] = "018696";
constexpr char ElapseColor[] = "838e99";
constexpr char HearingColor[] = "f46f17";
constexpr char SeeingColor[] = "f7b11b";
constexpr char TestingColor[] = "316ac5";
constexpr char WordMatchColor[] = "33ccff";
constexpr char SpeedNumberFont[] = "2e2e2d";

constexpr int ExerciseGap = 6;
constexpr int ElapseGap = 6;
constexpr int TestCounterMargin = 8;

const char *const ImagePairs[][2] = {
    {"ImageClose", "ImageCloseHover"},
    {"ImageConfig", "ImageConfigHover"},
    {"ImageStat", "ImageStatHover"},
    {"ImageList", "ImageListHover"},
};

// Hints of the numbers of the speed block.
QString SpeedHint(const char *what)
{
    return S(what) + S("\r\nTăng: chuột trái\r\nGiảm: chuột phải");
}

// The left edge of a number by its length.
int NumberLeft(const QString &text, int oneCharacter, int more)
{
    return text.size() <= 1 ? oneCharacter : more;
}

bool IsPractising(TPanelActivity activity)
{
    return activity == TPanelActivity::Practising;
}

// Two images at one place, one of them shown.
TPanelLooks TogglePairLooks(const char *on, const char *off, bool state)
{
    TPanelLooks looks;
    looks.Show(S(on), state);
    looks.Show(S(off), !state);
    return looks;
}

// A counter: the number, and the hint that names it.
TPanelLooks CounterLooks(const char *label, const QString &count, const char *hint)
{
    TPanelLooks looks;
    TControlLook &look = looks[S(label)];
    look.Caption = count;
    look.Hint = S(hint) + count;
    return looks;
}

} // namespace

// --- Looks ----------------------------------------------------------------------------------------

void TControlLook::Merge(const TControlLook &later)
{
    const auto take = [](auto &mine, const auto &theirs) {
        if (theirs)
            mine = theirs;
    };
    take(Visible, later.Visible);
    take(Color, later.Color);
    take(FontColor, later.FontColor);
    take(Caption, later.Caption);
    take(Hint, later.Hint);
    take(Left, later.Left);
    take(Top, later.Top);
    take(Width, later.Width);
    take(Checked, later.Checked);
}

const TControlLook *TPanelLooks::Find(const QString &control) const
{
    const auto it = FLooks.constFind(control);
    return it == FLooks.cend() ? nullptr : &it.value();
}

void TPanelLooks::Merge(const TPanelLooks &later)
{
    for (auto it = later.FLooks.cbegin(); it != later.FLooks.cend(); ++it)
        FLooks[it.key()].Merge(it.value());
}

// --- State ----------------------------------------------------------------------------------------

TPanelActivity ReadPanelActivity(bool wordWallOpen)
{
    if (wordWallOpen)
        return TPanelActivity::WordWall;
    if (GetPractising() || GetTesting())
        return TPanelActivity::Practising;
    return IsReviewingStep() ? TPanelActivity::Reviewing : TPanelActivity::Learning;
}

TPanelState ReadPanelState(bool wordWallOpen)
{
    TPanelState state;
    state.Activity = ReadPanelActivity(wordWallOpen);
    state.Playing = IsPlaying();
    state.RandomVorla = GetRandomVorla();
    state.Repeat = GetRepeat();
    state.OnlyLoved = GetOnlyLoved();
    state.AutoPractise = GetAutoPractise();
    state.AutoHearing = GetAutoHearing();
    state.AutoSeeing = GetAutoSeeing();
    state.AutoTesting = GetAutoTesting();
    state.LovedCount = ReadSetting(QString::fromLatin1(SettingKey::Loved), QString::fromLatin1(SettingDefault::Loved));
    state.LearnedCount =
        ReadSetting(QString::fromLatin1(SettingKey::Learned), QString::fromLatin1(SettingDefault::Learned));
    state.TotalWords = GetTotalWords();
    return state;
}

const QStringList &ExerciseRow()
{
    static const QStringList row{S("PanelWordMatch"), S("PanelSeeing"), S("PanelHearing"), S("PanelTesting"),
                                 S("PanelExit")};
    return row;
}

// --- The fixed looks ----------------------------------------------------------------------------

TPanelLooks FixedPanelLooks()
{
    TPanelLooks looks;
    const auto color = [&](const char *control, const char *color) { looks[S(control)].Color = S(color); };
    const auto font = [&](const char *control, const char *color) { looks[S(control)].FontColor = S(color); };
    const auto hint = [&](const char *control, const char *text) { looks[S(control)].Hint = S(text); };

    looks[S("PanelWordMatch")].Caption = S("M");
    color("PanelWordMatch", WordMatchColor);
    color("PanelHead", "22292b");
    hint("PanelHead", "Di chuyển: nhấp đôi");
    font("LabelMenu", "12576f");
    hint("LabelMenu", "Menu");
    looks[S("PanelStep")].Caption = S("L");
    font("PanelStep", White);
    looks.Hide(S("LabelLeft"));
    looks.Hide(S("LabelRight"));
    hint("LabelLeft", "Từ trước (<-)");
    hint("LabelRight", "Từ tiếp theo (->)");
    hint("ImageLoveOn", "Chỉ từ được thích: Bật");
    hint("ImageLoveOff", "Chỉ từ được thích: Tắt");
    looks[S("LabelSpeedWord")].Hint = SpeedHint("Thời gian hiển thị của từ");
    looks[S("LabelSpeedWin")].Hint = SpeedHint("Thời gian từ tiếp theo xuất hiện");
    looks[S("LabelSpeedNum")].Hint = SpeedHint("Số lần bạn muốn phản xạ nhanh");
    hint("ImageStat", "Quá trình học");
    hint("ImageStatHover", "Quá trình học");
    hint("ImageRepeatOn", "Lặp: Bật");
    hint("ImageRepeatOff", "Lặp: Tắt");
    for (const char *caption : {"LabelCaptionLoved", "LabelCaptionLearned", "LabelCaptionSpeed"})
        font(caption, "899fc2");
    font("LabelCaptionDisplay", "ffffee");
    looks[S("LabelCaptionSpeed")].Caption = S("Tốc độ");
    looks[S("LabelCaptionDisplay")].Caption = S("Mode");
    looks[S("LabelCaptionLoved")].Caption = S("Thích");
    looks[S("LabelCaptionLearned")].Caption = S("Đã nhớ");
    font("LabelMinimize", "2e2e2d");
    font("LabelLoved_Count", "f463c4");
    font("LabelLearned_Count", "29b0ff");
    hint("ImageClose", "Thoát");
    hint("ImageCloseHover", "Thoát");
    hint("ImageConfig", "Cấu hình");
    hint("ImageConfigHover", "Cấu hình");
    hint("ImageSpeaker", "Tự động phát âm: Bật (S)");
    hint("ImageSpeakerOff", "Tự động phát âm: Tắt (S)");
    hint("LabelDisplay", "Kiểu hiển thị");
    hint("ImageExit", "Đóng (Esc)");
    hint("ImageExitHover", "Đóng (Esc)");
    font("LabelSpeedWord", "cca503");
    font("LabelSpeedWin", "cca503");
    font("LabelSpeedNum", "ff4c8f");
    font("LabelTotalWords", White);
    font("LabelDisplay", White);
    font("LabelLeft", White);
    font("LabelRight", White);
    font("LabelClose", SystemInfoBackgroundColor);
    for (const auto &pair : ImagePairs) {
        looks.Show(S(pair[0]));
        looks.Hide(S(pair[1]));
    }
    looks.Hide(S("ImageExitHover"));
    looks.Hide(S("ImageRecord"));
    looks.Hide(S("ImageRecord_Hover"));
    for (const char *control : {"PanelConfig", "PanelDisplay", "PanelRecord", "PanelStep", "PanelMinimize"})
        color(control, Blue);
    for (const char *control : {"PanelSpeed", "PanelStat", "PanelLoved"})
        color(control, White);
    looks.Hide(S("LabelMode"));
    for (const char *label : {"LabelAutoHearing", "LabelAutoSeeing", "LabelAutoTesting", "LabelAutoPractise"})
        looks.Hide(S(label));
    // The exercise buttons, their counter and clock.
    hint("PanelWordMatch", "Luyện ghép từ");
    hint("PanelTesting", "Kiểm tra");
    hint("PanelHearing", "Luyện phản xạ Nghe");
    hint("PanelSeeing", "Luyện phản xạ Nhìn");
    hint("PanelTestWordNum", "Số từ");
    hint("PanelElapse", "Thời gian");
    color("PanelTesting", TestingColor);
    color("PanelExit", Blue);
    hint("CheckBoxShowPhonetic", "Hiển thị phiên âm & từ loại");
    return looks;
}

// --- The layout ---------------------------------------------------------------------------------

TPanelLooks ExerciseFlagLooks(const TPanelState &state)
{
    struct TFlag
    {
        const char *Label;
        bool On;
        const char *Hint;
    };
    const TFlag flags[] = {
        {"LabelAutoPractise", state.AutoPractise, "Tự động ghép từ đúng: "},
        {"LabelAutoHearing", state.AutoHearing, "Tự động phản xạ Nghe: "},
        {"LabelAutoSeeing", state.AutoSeeing, "Tự động phản xạ Nhìn: "},
        {"LabelAutoTesting", state.AutoTesting, "Tự động kiểm tra: "},
    };
    TPanelLooks looks;
    for (const TFlag &flag : flags) {
        TControlLook &look = looks[S(flag.Label)];
        look.FontColor = S(flag.On ? Green : FlagOffColor);
        look.Hint = S(flag.Hint) + (flag.On ? S("Bật") : S("Tắt"));
    }
    return looks;
}

TPanelLooks RandomIconLooks(bool random)
{
    TPanelLooks looks = TogglePairLooks("ImageRandom", "ImageNoRandom", random);
    looks[S("ImageRandom")].Hint = S("Hiển thị: ngẫu nhiên");
    looks[S("ImageNoRandom")].Hint = S("Hiển thị: theo thứ tự");
    return looks;
}

TPanelLooks RepeatIconLooks(bool repeat)
{
    return TogglePairLooks("ImageRepeatOn", "ImageRepeatOff", repeat);
}

TPanelLooks SpeakerIconLooks(bool soundOn)
{
    return TogglePairLooks("ImageSpeaker", "ImageSpeakerOff", soundOn);
}

TPanelLooks PhoneticLooks(bool showPhonetic)
{
    TPanelLooks looks;
    looks[S("CheckBoxShowPhonetic")].Checked = showPhonetic;
    return looks;
}

TPanelLooks LovedCountLooks(const QString &count, bool reviewingStep, bool onlyLoved)
{
    TPanelLooks looks = CounterLooks("LabelLoved_Count", count, "Từ bạn thích: ");
    if (reviewingStep)
        looks.Merge(TogglePairLooks("ImageLoveOn", "ImageLoveOff", onlyLoved));
    return looks;
}

TPanelLooks LearnedCountLooks(const QString &count)
{
    return CounterLooks("LabelLearned_Count", count, "Từ bạn đã nhớ: ");
}

TPanelLooks TotalWordsLooks(const QString &count)
{
    return CounterLooks("LabelTotalWords", count, "Danh sách từ. Tổng số từ: ");
}

TPanelLooks ArrangedPanelLooks(const TPanelState &state, const TPanelMetrics &metrics)
{
    TPanelLooks looks;
    const auto color = [&](const QString &control, const char *color) { looks[control].Color = S(color); };
    const auto hideAll = [&](std::initializer_list<const char *> controls) {
        for (const char *control : controls)
            looks.Hide(S(control));
    };
    const auto showAll = [&](std::initializer_list<const char *> controls) {
        for (const char *control : controls)
            looks.Show(S(control));
    };
    const TPanelActivity activity = state.Activity;

    hideAll({"PanelElapse", "PanelExit"});
    looks.Show(S("PanelMain"));
    looks.Show(S("PanelHead"));

    looks.Merge(RandomIconLooks(state.RandomVorla));
    looks.Merge(LovedCountLooks(state.LovedCount, activity == TPanelActivity::Reviewing, state.OnlyLoved));
    looks.Merge(LearnedCountLooks(state.LearnedCount));
    looks.Merge(TotalWordsLooks(state.TotalWords));

    hideAll({"LabelAutoPractise", "PanelWordMatch", "PanelHearing", "PanelSeeing", "PanelTesting"});
    looks[S("ImageClose")].Hint = S("Thoát");
    looks[S("ImageCloseHover")].Hint = S("Thoát");
    hideAll({"ImageClose", "ImageCloseHover", "ImageExit"});

    // The exercise row along the bottom of PanelMain.
    int left = 0;
    for (qsizetype i = 0; i < ExerciseRow().size(); ++i) {
        TControlLook &button = looks[ExerciseRow().at(i)];
        button.Left = left;
        button.Top = metrics.MainHeight - metrics.ExerciseRowHeight;
        left += metrics.ExerciseWidths.value(i) + ExerciseGap;
    }
    color(S("PanelHearing"), HearingColor);
    color(S("PanelSeeing"), SeeingColor);
    color(S("PanelTestWordNum"), TestCounterColor);

    showAll({"PanelSpeed", "PanelDisplay", "PanelRecord", "PanelConfig", "PanelStat", "PanelLoved"});
    hideAll({"PanelControl", "ImageNoRandom", "ImageRandom", "PanelTestWordNum"});

    // The step button is not hidden by any activity but the word wall, so it
    // comes back when the wall closes.
    if (activity != TPanelActivity::WordWall)
        looks.Show(S("PanelStep"));

    switch (activity) {
    case TPanelActivity::WordWall:
        looks.Hide(S("PanelMain"));
        for (const char *image : {"ImageClose", "ImageCloseHover", "ImageExit", "ImageExitHover"})
            looks[S(image)].Hint = S("Đóng Đọc Tất");
        hideAll({"PanelStat", "PanelLoved", "PanelDisplay", "PanelStep", "LabelSpeedWord", "ImageLoveOn",
                 "ImageLoveOff"});
        looks.Show(S("ImageExit"));
        // The blocks stand inside PanelMain and go with it: the wall's own
        // panels take their place (the wall's row, WordWallLayout.h).
        hideAll({"PanelHead", "PanelSpeed", "PanelRecord", "PanelConfig"});
        break;
    case TPanelActivity::Practising: {
        showAll({"PanelWordMatch", "PanelExit", "PanelHearing", "PanelSeeing", "PanelTesting"});
        looks.Hide(S("PanelMain"));
        TControlLook &step = looks[S("PanelStep")];
        step.Color = S(StepPractiseColor);
        step.Caption = S("L");
        // The word counter and the clock take the left above the row: the step
        // button stands at the right, beside the buttons' column.
        step.Left = metrics.ConfigLeft - metrics.StepWidth - ExerciseGap;
        step.Hint = S("Luyện ghép từ đúng");
        looks[S("PanelExit")].Hint = S("Dừng Luyện & Kiểm");
        TControlLook &counter = looks[S("PanelTestWordNum")];
        counter.Left = 0;
        counter.Top = metrics.MainHeight - 2 * metrics.TestCounter.height() - TestCounterMargin;
        TControlLook &elapse = looks[S("PanelElapse")];
        elapse.Visible = false;
        elapse.Color = S(ElapseColor);
        elapse.Top = counter.Top;
        elapse.Left = metrics.TestCounter.width() + ElapseGap;
        looks.Merge(ExerciseFlagLooks(state));
        showAll({"LabelAutoHearing", "LabelAutoSeeing", "LabelAutoTesting"});
        hideAll({"PanelSpeed", "PanelDisplay", "PanelRecord", "PanelStat", "PanelLoved", "ImageLoveOn",
                 "ImageLoveOff", "ImageClose"});
        looks.Show(S("ImageExit"));
        break;
    }
    case TPanelActivity::Learning:
    case TPanelActivity::Reviewing: {
        const bool learning = activity == TPanelActivity::Learning;
        looks.Show(S("ImageClose"));
        looks.Hide(S("ImageExit"));
        TControlLook &indicator = looks[S("PanelControl")];
        indicator.Visible = true;
        indicator.Color = S(state.Playing ? Green : Red);
        TControlLook &step = looks[S("PanelStep")];
        step.Left = metrics.StepLeft;
        step.Caption = StepCaption(learning);
        step.Color = S(Blue);
        looks[S("ImageList")].Hint = learning ? S("Từ sẽ học hôm nay") : S("Từ hôm nay");
        if (learning) {
            looks.Merge(RandomIconLooks(state.RandomVorla));
            hideAll({"ImageLoveOn", "ImageLoveOff"});
            looks.Merge(RepeatIconLooks(state.Repeat));
        } else {
            hideAll({"ImageRepeatOn", "ImageRepeatOff"});
        }
        break;
    }
    }

    if (activity != TPanelActivity::WordWall)
        looks.Show(S("ImageList"), looks.Find(S("PanelControl"))->Visible.value_or(false));
    return looks;
}

QString StepCaption(bool learningStep)
{
    return learningStep ? S("L") : S("R");
}

// --- Display and speed blocks ---------------------------------------------------------------------

TPanelLooks DisplayBlockLooks(const QString &display, const QString &modeNow, const QString &meaningAfter,
                              const QString &wordAfter)
{
    TPanelLooks looks;
    const bool automatic = display == QLatin1String(DisplayAuto);
    TControlLook &code = looks[S("LabelDisplay")];
    code.Caption = display;
    code.Left = display.trimmed().size() == 1 ? 36 : 30;
    code.Top = 30;
    TControlLook &mode = looks[S("LabelMode")];
    mode.Visible = automatic;
    if (automatic)
        mode.Caption = modeNow;

    const QString m = automatic ? modeNow : display;
    TControlLook &delay = looks[S("LabelDelay")];
    QString seconds;
    if (m == u"EV") {
        seconds = meaningAfter;
        delay.Hint = seconds == u"0" ? S("Nghĩa sẽ xuất hiện cùng Từ")
                                     : S("Nghĩa sẽ xuất hiện sau Từ: ") + seconds + S(" giây");
    } else if (m == u"VE") {
        seconds = wordAfter;
        delay.Hint = seconds == u"0" ? S("Từ sẽ xuất hiện cùng Nghĩa")
                                     : S("Từ sẽ xuất hiện sau Nghĩa: ") + seconds + S(" giây");
    } else {
        delay.Visible = false;
        return looks;
    }
    if (m == modeNow) {
        delay.Visible = true;
        delay.Caption = seconds;
        delay.Left = NumberLeft(seconds, 74, 64);
    }
    return looks;
}

TPanelLooks SpeedBlockLooks(const TSpeedInput &speeds, const QString &summary)
{
    TPanelLooks looks;
    if (speeds.Context == TSpeedContext::WordWall)
        return looks;
    looks.Show(S("ImageSpeedFast"), speeds.Fast);
    looks.Show(S("ImageSpeedNormal"), !speeds.Fast);
    const QString divisor = QString::number(speeds.Divisor);
    const QString display = QString::number(speeds.DisplaySeconds);
    const QString interval = QString::number(speeds.IntervalSeconds);
    TControlLook &number = looks[S("LabelSpeedNum")];
    number.Visible = speeds.Fast;
    number.Caption = divisor;
    number.Left = NumberLeft(divisor, 5, 1);
    TControlLook &word = looks[S("LabelSpeedWord")];
    word.Visible = !speeds.Fast;
    word.Caption = display;
    word.Left = NumberLeft(display, 5, 1);
    word.FontColor = S(SpeedNumberFont);
    TControlLook &win = looks[S("LabelSpeedWin")];
    win.Visible = !speeds.Fast;
    win.Caption = interval;
    win.Left = NumberLeft(interval, 74, 64);
    win.FontColor = S(SpeedNumberFont);
    looks[S("PanelSpeed")].Hint = summary;
    return looks;
}

// --- Hover ----------------------------------------------------------------------------------------

TPanelLooks HoverLooks(const QString &control, bool entering, TPanelActivity activity)
{
    TPanelLooks looks;
    const QString hover = control.endsWith(u"Hover") ? control : control + S("Hover");
    const QString plain = control.endsWith(u"Hover") ? control.chopped(5) : control;
    for (const auto &pair : ImagePairs) {
        if (plain == QLatin1String(pair[0])) {
            looks.Show(hover, entering);
            looks.Show(plain, !entering);
            return looks;
        }
    }
    if (plain == u"ImageExit") {
        looks.Show(S("ImageExitHover"), entering);
        if (entering)
            looks.Hide(S("ImageExit"));
        else if (activity == TPanelActivity::WordWall || IsPractising(activity))
            looks.Show(S("ImageExit"));
        return looks;
    }
    if (control == u"ImageRecord" || control == u"ImageRecord_Hover") {
        looks.Show(S("ImageRecord_Hover"), entering);
        looks.Show(S("ImageRecord"), !entering);
        return looks;
    }

    struct TColorHover
    {
        const char *Controls[2];
        const char *Target;
        bool Font;
        const char *Enter;
        const char *Leave;
    };
    static const TColorHover colors[] = {
        {{"PanelHearing", "ImageHearing"}, "PanelHearing", false, "fa8436", HearingColor},
        {{"ImageSeeing", nullptr}, "PanelSeeing", false, "fdc64f", SeeingColor},
        {{"PanelTesting", "ImageTesting"}, "PanelTesting", false, "497ed3", TestingColor},
        {{"PanelWordMatch", nullptr}, "PanelWordMatch", false, Blue, WordMatchColor},
        {{"PanelStartVorla", nullptr}, "PanelStartVorla", false, "109de7", "ff5a15"},
        {{"LabelTotalWords", nullptr}, "LabelTotalWords", true, Yellow, White},
        {{"LabelDisplay", nullptr}, "LabelDisplay", true, Yellow, White},
        {{"LabelLeft", nullptr}, "LabelLeft", true, Yellow, White},
        {{"LabelRight", nullptr}, "LabelRight", true, Yellow, White},
        {{"LabelMenu", nullptr}, "LabelMenu", true, Yellow, "12576f"},
        {{"LabelMinimize", "PanelMinimize"}, "LabelMinimize", true, Yellow, SystemWindowTextColor},
        {{"LabelClose", nullptr}, "LabelClose", true, Red, SystemInfoBackgroundColor},
        {{"LabelLearned_Count", nullptr}, "LabelLearned_Count", true, "800000", "29b0ff"},
        {{"LabelLoved_Count", nullptr}, "LabelLoved_Count", true, "1da5e8", "f463c4"},
    };
    for (const TColorHover &hoverColor : colors) {
        if (control != QLatin1String(hoverColor.Controls[0])
            && !(hoverColor.Controls[1] && control == QLatin1String(hoverColor.Controls[1])))
            continue;
        TControlLook &look = looks[S(hoverColor.Target)];
        (hoverColor.Font ? look.FontColor : look.Color) = S(entering ? hoverColor.Enter : hoverColor.Leave);
        return looks;
    }
    if (control == u"PanelStep" && IsPractising(activity))
        looks[S("PanelStep")].Color = S(entering ? Blue : StepPractiseColor);
    return looks;
}

// --- Counting -------------------------------------------------------------------------------------

QString StoreTotalWords(TLessonStore &lesson)
{
    QString count = GetTotalWords();
    if (count != u"0")
        return count;
    // Opened for the count and left as it was; a lesson file that does not open
    // is not counted (the statement would otherwise create an empty file).
    const bool wasOpen = lesson.Connected();
    if (!wasOpen)
        lesson.Connect();
    if (lesson.Connected()) {
        count = lesson.CountWords();
        SetTotalWords(count);
    }
    if (!wasOpen)
        lesson.Disconnect();
    return count;
}

// --- Colour and places ----------------------------------------------------------------------------

TFormColorPlan FormColorPlan(const TFormColorInput &input)
{
    TFormColorPlan plan;
    if (!(input.LearningStep || input.PractisingOrTesting) || input.Color.isEmpty())
        return plan;
    if (input.TrayMode && !input.UserStarted)
        return plan;
    plan.Color = input.Color;
    plan.RestoreFromTray = true;
    return plan;
}

QPoint ControlPanelPlace(const QString &position, const QRect &workArea, QSize panel, int taskbarHeight)
{
    // Measured from the work area's own edges, so a primary screen that does not
    // start at the desktop's origin keeps the panel on it.
    const int bottom = workArea.y() + workArea.height();
    if (position == u"M")
        return {workArea.x() + workArea.width() / 2 - panel.width() / 2, bottom - panel.height() - 1};
    return {workArea.x(), bottom - panel.height() - taskbarHeight};
}

QString NextControlPanelPosition(const QString &position)
{
    return position == u"M" ? S("L") : S("M");
}

void ToggleControlPanelPosition()
{
    SetControlPanelPosition(NextControlPanelPosition(GetControlPanelPosition()));
}

QPoint StepWindowPlace(const QRect &container, QSize stepWindow, bool wordWallOpen)
{
    constexpr int WordWallClearance = 30;
    return {container.x(), container.y() - stepWindow.height() - (wordWallOpen ? WordWallClearance : 0)};
}

bool ShowsWordCounter(TPanelActivity activity)
{
    return activity == TPanelActivity::Practising;
}

QPoint TestCounterPlace(int practiceType, const TPanelMetrics &metrics)
{
    // The row's buttons share PanelHearing's width and stand ExerciseGap apart:
    // n widths and n gaps reach the n-th button (seeing 1, hearing 2, test 3).
    int n = 0;
    switch (practiceType) {
    case ptTested: n = 3; break;
    case ptHeard: n = 2; break;
    case ptSaw: n = 1; break;
    default: n = 0; break;
    }
    const int hearingWidth = metrics.ExerciseWidths.value(2);
    return {n * hearingWidth + n * ExerciseGap,
            metrics.MainHeight - 2 * metrics.TestCounter.height() - TestCounterMargin};
}

bool StepWindowStaysOnTop(const TStepStyleInput &input)
{
    if (input.DisplayWindowVisible || input.NoticeVisible || input.CompletionVisible || input.PreferencesVisible)
        return true;
    return input.WindowColored;
}

bool StepLeaveRestartsCountDown(bool userStarted, bool startAutoRun)
{
    return userStarted || startAutoRun;
}
