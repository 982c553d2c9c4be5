#include "screens/statistics/StatisticsLooks.h"

#include "screens/wordlists/WordLists.h"

namespace {

QColor Hex(const char *rrggbb)
{
    return QColor(QLatin1Char('#') + QLatin1String(rrggbb));
}

const QColor White(Qt::white);
const QColor Yellow(255, 255, 0);
const QColor Lime(0, 255, 0);
const QColor Grey(0x80, 0x80, 0x80);
const QColor System; // the system's highlighted-text colour

const QColor Totals = Hex("5f5f5f");
const QColor Heads = Hex("6a6a6a");
const QColor Today = Hex("78ba00");
const QColor TodayDark = Hex("3c5d00");
const QColor Week = Hex("56c5ff");
const QColor WeekDark = Hex("2b6380");
const QColor Month = Hex("d74f2a");
const QColor MonthDark = Hex("6c2715");

} // namespace

const QList<TStatCounterLook> &StatisticsCounters()
{
    using C = TStatControl;
    static const QList<TStatCounterLook> counters = {
        {C::PanelTotalAll, QStringLiteral("PanelTotalAll"), QStringLiteral("Số từ cần học"), wlWholeLesson, Totals,
         Yellow, Lime, Yellow},
        {C::PanelViewed, QStringLiteral("PanelViewed"), QStringLiteral("Số từ đã phản xạ từ trước đến nay"),
         wlShownEver, Totals, Yellow, Lime, Yellow},
        {C::PanelLearned, QStringLiteral("PanelLearned"), QStringLiteral("Số từ bạn đã nhớ"), wlLearned, Totals,
         Yellow, Lime, Yellow},
        {C::PanelRemain, QStringLiteral("PanelRemain"), QStringLiteral("Số từ chưa nhớ"), wlNotLearned, Totals,
         Yellow, Lime, Yellow},
        {C::LabelViewedToday, QStringLiteral("LabelViewedToday"), QStringLiteral("Số từ phản xạ trong ngày"),
         wlShownToday, Today, White, Yellow, White},
        {C::LabelLearnedToday, QStringLiteral("LabelLearnedToday"), QStringLiteral("Số từ bạn nhớ trong ngày"),
         wlLearnedToday, Today, White, Yellow, White},
        {C::LabelRemainToday, QStringLiteral("LabelRemainToday"), QStringLiteral("Số từ chưa nhớ trong ngày"),
         wlNotLearnedToday, Today, TodayDark, Yellow, TodayDark},
        {C::LabelViewedWeek, QStringLiteral("LabelViewedWeek"), QStringLiteral("Số từ phản xạ trong tuần"),
         wlScheduledWeek, Week, White, Yellow, White},
        {C::LabelLearnedWeek, QStringLiteral("LabelLearnedWeek"), QStringLiteral("Số từ bạn nhớ trong tuần"),
         wlLearnedWeek, Week, White, Yellow, White},
        {C::LabelRemainWeek, QStringLiteral("LabelRemainWeek"), QStringLiteral("Số từ chưa nhớ trong tuần"),
         wlNotLearnedWeek, Week, WeekDark, Yellow, WeekDark},
        {C::LabelViewedMonth, QStringLiteral("LabelViewedMonth"), QStringLiteral("Số từ phản xạ trong tháng"),
         wlScheduledMonth, Month, White, Yellow, White},
        {C::LabelLearnedMonth, QStringLiteral("LabelLearnedMonth"), QStringLiteral("Số từ bạn nhớ trong tháng"),
         wlLearnedMonth, Month, White, Yellow, White},
        {C::LabelRemainMonth, QStringLiteral("LabelRemainMonth"), QStringLiteral("Số từ chưa nhớ trong tháng"),
         wlNotLearnedMonth, Month, MonthDark, Yellow, MonthDark},
        {C::PanelDays, QStringLiteral("PanelDays"), QStringLiteral("Ngày học thứ"), -1, Heads, System, {}, {}},
        {C::PanelPercent, QStringLiteral("PanelPercent"), QStringLiteral("% bạn đã hoàn thành được"), -1, Heads,
         System, {}, {}},
        {C::PanelPoint, QStringLiteral("PanelPoint"), QStringLiteral("Điểm bạn đạt được"), -1, Totals, System, {}, {}},
        {C::LabelLessonName, QStringLiteral("LabelLessonName"), QStringLiteral("Bài đang học"), -1, Heads, White, {},
         {}},
    };
    return counters;
}

const TStatCounterLook &StatisticsCounter(TStatControl control)
{
    return StatisticsCounters().at(int(control));
}

const QList<TStatCaptionLook> &StatisticsCaptions()
{
    static const QList<TStatCaptionLook> captions = {
        {QStringLiteral("LabelViewedTodayCaption"), QStringLiteral("TRONG NGÀY"), Today, White},
        {QStringLiteral("LabelReflectionTodayCaption"), QStringLiteral("PHẢN XẠ"), Today, White},
        {QStringLiteral("LabelLearnedTodayCaption"), QStringLiteral("NHỚ TRONG NGÀY"), Today, White},
        {QStringLiteral("LabelNotLearnedDay"), QStringLiteral("CHƯA NHỚ"), Today, TodayDark},
        {QStringLiteral("LabelViewedWeekCaption"), QStringLiteral("TRONG TUẦN"), Week, White},
        {QStringLiteral("LabelReflectionWeekCaption"), QStringLiteral("PHẢN XẠ"), Week, White},
        {QStringLiteral("LabelLearnedWeekCaption"), QStringLiteral("NHỚ TRONG TUẦN"), Week, White},
        {QStringLiteral("LabelNotLearnedWeek"), QStringLiteral("CHƯA NHỚ"), Week, WeekDark},
        {QStringLiteral("LabelViewedMonthCaption"), QStringLiteral("TRONG THÁNG"), Month, White},
        {QStringLiteral("LabelReflectionMonthCaption"), QStringLiteral("PHẢN XẠ"), Month, White},
        {QStringLiteral("LabelLearnedmonthCaption"), QStringLiteral("NHỚ TRONG THÁNG"), Month, White},
        {QStringLiteral("LabelNotLearnedMonth"), QStringLiteral("CHƯA NHỚ"), Month, MonthDark},
        {QStringLiteral("LabelTotalAllCaption"), QStringLiteral("TỔNG SỐ TỪ"), {}, Grey},
        {QStringLiteral("LabelViewedCaption"), QStringLiteral("PHẢN XẠ"), {}, Grey},
        {QStringLiteral("LabelLearnedCaption"), QStringLiteral("ĐÃ NHỚ"), {}, Grey},
        {QStringLiteral("LabelRemainCaption"), QStringLiteral("CHƯA NHỚ"), {}, Grey},
    };
    return captions;
}

QString StatisticsFigure(const TStatisticsFigures &figures, TStatControl control)
{
    using C = TStatControl;
    switch (control) {
    case C::PanelTotalAll: return figures.TotalAll;
    case C::PanelViewed: return figures.Viewed;
    case C::PanelLearned: return figures.Learned;
    case C::PanelRemain: return figures.Remain;
    case C::LabelViewedToday: return figures.ViewedToday;
    case C::LabelLearnedToday: return figures.LearnedToday;
    case C::LabelRemainToday: return figures.RemainToday;
    case C::LabelViewedWeek: return figures.ViewedWeek;
    case C::LabelLearnedWeek: return figures.LearnedWeek;
    case C::LabelRemainWeek: return figures.RemainWeek;
    case C::LabelViewedMonth: return figures.ViewedMonth;
    case C::LabelLearnedMonth: return figures.LearnedMonth;
    case C::LabelRemainMonth: return figures.RemainMonth;
    case C::PanelDays: return figures.Days;
    case C::PanelPercent: return figures.Percent;
    case C::PanelPoint: return figures.Point;
    case C::LabelLessonName: return figures.LessonName;
    }
    return {};
}

namespace StatisticsTexts {
QString WindowCaption() { return QStringLiteral("Quá trình học"); }
QString LessonManagerButton() { return QStringLiteral("Quản lý bài học"); }
QString CloseCaption() { return QStringLiteral("X"); }
QString CloseHint() { return QStringLiteral("Đóng"); }
} // namespace StatisticsTexts
