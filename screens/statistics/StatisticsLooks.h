#pragma once

#include "screens/statistics/StatisticsFigures.h"

#include <QColor>
#include <QList>
#include <QString>

// What the statistics window shows where, and in which colours.

// The controls that show a figure.
enum class TStatControl {
    PanelTotalAll,
    PanelViewed,
    PanelLearned,
    PanelRemain,
    LabelViewedToday,
    LabelLearnedToday,
    LabelRemainToday,
    LabelViewedWeek,
    LabelLearnedWeek,
    LabelRemainWeek,
    LabelViewedMonth,
    LabelLearnedMonth,
    LabelRemainMonth,
    PanelDays,
    PanelPercent,
    PanelPoint,
    LabelLessonName,
};

// One figure's control: its name, hint, the word list a click opens (-1: none),
// its colours, and the text colours while the mouse is over it and after it
// left (invalid: no hover colours). An invalid text colour stands for the
// system's highlighted-text colour.
struct TStatCounterLook
{
    TStatControl Control;
    QString Name;
    QString Hint;
    int ListKind;
    QColor Background;
    QColor Text;
    QColor EnterText;
    QColor LeaveText;
};

// A fixed caption of the layout.
struct TStatCaptionLook
{
    QString Name;
    QString Text;
    QColor Background; // invalid: the window's white
    QColor TextColor;
};

// The seventeen figure controls, in the order of the table the window is laid out by.
const QList<TStatCounterLook> &StatisticsCounters();
// The look of one control.
const TStatCounterLook &StatisticsCounter(TStatControl control);
// The fixed captions: the group heads, the captions beside the counts and on the left.
const QList<TStatCaptionLook> &StatisticsCaptions();

// The figure one control shows.
QString StatisticsFigure(const TStatisticsFigures &figures, TStatControl control);

namespace StatisticsTexts {
QString WindowCaption();       // "Quá trình học"
QString LessonManagerButton(); // "Quản lý bài học"
QString CloseCaption();        // "X"
QString CloseHint();           // "Đóng"
} // namespace StatisticsTexts

// The close label's colours: background, text, text while hovered.
inline const QColor StatCloseBackground{0x78, 0xba, 0x00};
inline const QColor StatCloseText{Qt::white};
inline const QColor StatCloseHoverText{Qt::red};
// The window's size (the background the controls sit on).
inline constexpr int StatWindowWidth = 758;
inline constexpr int StatWindowHeight = 336;
