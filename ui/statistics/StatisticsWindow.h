#pragma once

#include "screens/panel/LoopHolds.h"
#include "screens/statistics/Statistics.h"

#include <QHash>
#include <QMap>
#include <QWidget>

#include <memory>

class QLabel;
class QPushButton;

// The statistics window: a frameless white window with its background drawn
// here, the counts on coloured labels, each count a link to its word list. It
// holds the learning loop while it is visible. Its rules are TStatistics's.
class TStatisticsWindow final : public QWidget, public TStatisticsView
{
public:
    TStatisticsWindow(TMainWindowState &state, TLoopHolds &holds, TStatisticsLinks links);
    ~TStatisticsWindow() override;

    TStatistics &Logic() { return *FLogic; }

    // The label of a figure.
    QLabel *Counter(TStatControl control) const { return FCounters.value(control); }
    QLabel *LabelClose = nullptr;
    QPushButton *BtnLessonMgmt = nullptr;

    // TStatisticsView
    bool IsWindowVisible() const override { return isVisible(); }
    void ShowWindow() override;
    void CloseWindow() override;
    void ShowFigures(const TStatisticsFigures &figures) override;
    void SetStayOnTop() override;

protected:
    void paintEvent(QPaintEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QLabel *AddLabel(const QString &name, const QRect &place, int points, bool bold);
    void Colour(QLabel *label, const QColor &background, const QColor &text);
    void BuildLayout();

    QMap<TStatControl, QLabel *> FCounters;
    QHash<QObject *, TStatControl> FControlOf;
    std::unique_ptr<TStatistics> FLogic;
};
