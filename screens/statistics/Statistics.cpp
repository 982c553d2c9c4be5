#include "screens/statistics/Statistics.h"

#include "storage/Settings.h"

#include <utility>

TStatistics::TStatistics(TMainWindowState &state, TStatisticsView &view, TStatisticsLinks links)
    : FState(state), FView(view), FLinks(std::move(links))
{
}

void TStatistics::Toggle()
{
    if (FView.IsWindowVisible()) {
        FView.CloseWindow();
        if (FLinks.HideHelpTopic)
            FLinks.HideHelpTopic();
        return;
    }
    if (FLinks.ShowHelpTopic)
        FLinks.ShowHelpTopic(HelpTopic);
    Refresh();
    FView.ShowWindow();
}

void TStatistics::Refresh()
{
    TLessonStore *lesson = FState.LessonDatabase.get();
    if (lesson) {
        const bool wasOpen = lesson->Connected();
        if (!wasOpen)
            lesson->Connect();
        FFigures = ReadStatisticsFigures(*lesson, FState.Session.CurrentLesson, IsSampleLesson());
        // The learned count just read goes to the settings as it is; the loved count is counted.
        const QString learnedKey = QString::fromLatin1(SettingKey::Learned);
        if (ReadSetting(learnedKey, QString::fromLatin1(SettingDefault::Learned)) != FFigures.Learned)
            WriteSetting(learnedKey, FFigures.Learned);
        if (FState.Schedule)
            FState.Schedule->StoreLovedCount();
        if (!wasOpen)
            lesson->Disconnect();
    } else {
        // No lesson yet: every count is 0.
        TStatisticsFigures none;
        for (QString *count : {&none.TotalAll, &none.Viewed, &none.Learned, &none.Remain, &none.ViewedToday,
                               &none.LearnedToday, &none.RemainToday, &none.ViewedWeek, &none.LearnedWeek,
                               &none.RemainWeek, &none.ViewedMonth, &none.LearnedMonth, &none.RemainMonth})
            *count = QStringLiteral("0");
        none.Days = QStringLiteral("Ngày: 0");
        none.Percent = QStringLiteral("0%");
        none.Point = QStringLiteral("Điểm: 0");
        none.LessonName = LessonCaption(IsSampleLesson(), FState.Session.CurrentLesson.lesson_name);
        FFigures = none;
    }
    FView.ShowFigures(FFigures);
    FView.SetStayOnTop();
}

void TStatistics::RefreshIfVisible()
{
    if (FView.IsWindowVisible())
        Refresh();
}

void TStatistics::CounterClick(TStatControl control)
{
    const int kind = StatisticsCounter(control).ListKind;
    if (kind < 0)
        return;
    if (FLinks.OpenWordList)
        FLinks.OpenWordList(kind);
    FView.CloseWindow();
}

void TStatistics::LessonManagerClick()
{
    FView.CloseWindow();
    if (FLinks.OpenLessonManager)
        FLinks.OpenLessonManager();
}
