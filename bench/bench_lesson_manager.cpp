// The lesson manager with 500 lessons in the catalogue: opening its window (the set-up:
// the current lesson's points and word count stored, the list read and filled, the
// workbook and switches shown) and saving the order of the 500 lessons after a drag.
// Targets: opening under 100 ms, saving the order under 50 ms (Release medians).

#include "BenchSupport.h"
#include "screens/panel/LoopHolds.h"
#include "storage/MainDatabase.h"
#include "support/HeadlessWindows.h"
#include "support/LessonDownloadDoubles.h"
#include "support/LessonWorld.h"
#include "ui/lessons/LessonManagerWindow.h"

#include <QApplication>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

constexpr int Lessons = 500;
constexpr int Rounds = 7;     // medians of rounds of runs: their spread is reported
constexpr int RunsPerRound = 15;

struct TSpread
{
    double Median = 0;
    double Low = 0;
    double High = 0;
};

TSpread Rounded(const std::function<double()> &round)
{
    std::vector<double> medians;
    for (int i = 0; i < Rounds; ++i)
        medians.push_back(round());
    std::sort(medians.begin(), medians.end());
    return {medians[medians.size() / 2], medians.front(), medians.back()};
}

} // namespace

int main(int argc, char *argv[])
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    TLessonWorld world;
    TLessonWorld::AddLesson(-1, QStringLiteral("Bài học 1"), 200, {QStringLiteral("us")});
    world.Start(QStringLiteral("-1"));
    TMainDatabase &catalogue = *world.State.MainDatabase;
    catalogue.Execute(QStringLiteral("BEGIN"));
    for (int i = 2; i <= Lessons; ++i) {
        TLessonInfo lesson;
        lesson.id = -i;
        lesson.lesson_name = QStringLiteral("Bài học số %1 — từ vựng").arg(i);
        lesson.code = QStringLiteral("L%1").arg(i);
        lesson.ord = -i;
        lesson.num = 100 + i;
        lesson.visible = 1;
        lesson.start_date = QStringLiteral("2024-03-14");
        catalogue.SaveLessonInfo(lesson, 0);
    }
    catalogue.Execute(QStringLiteral("COMMIT"));

    TStandInSound sound;
    TAnsweringLessonDownloads downloads;
    TLoopHolds holds;
    TLessonManagerWindow window(TLessonManagerLinks{world.State, world.Ports.Notices, world.Switch, world.Backup,
                                                    world.Import, sound, downloads, {}},
                                holds);
    TLessonManager &manager = window.Manager();

    const TSpread open = Rounded([&] {
        return BenchSupport::MedianMs([&] { manager.Open(); }, RunsPerRound, [&] {
            window.hide();
            QCoreApplication::processEvents();
        });
    });
    const int rows = window.LVH->topLevelItemCount();

    QStringList ids;
    for (const TLessonListItem &item : manager.Items())
        ids.append(item.caption);
    std::reverse(ids.begin(), ids.end());
    const TSpread save = Rounded([&] {
        return BenchSupport::MedianMs([&] { catalogue.SaveLessonOrder(ids); }, RunsPerRound,
                                      [&] { std::reverse(ids.begin(), ids.end()); });
    });
    const TSpread endDrag = Rounded([&] {
        return BenchSupport::MedianMs([&] { manager.EndDrag(); }, RunsPerRound,
                                      [&] { manager.DropRows({0}, -1); });
    });

    std::printf("%d lessons listed\n", rows);
    std::printf("open the manager: median %.2f ms (rounds %.2f..%.2f), target 100 ms\n", open.Median, open.Low,
                open.High);
    std::printf("save the order of %d lessons: median %.2f ms (rounds %.2f..%.2f), target 50 ms\n",
                int(ids.size()), save.Median, save.Low, save.High);
    std::printf("end of a drag (order saved, list refilled): median %.2f ms (rounds %.2f..%.2f)\n", endDrag.Median,
                endDrag.Low, endDrag.High);
    return rows == Lessons ? 0 : 1;
}
