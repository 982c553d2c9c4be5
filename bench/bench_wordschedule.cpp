// Times the daily schedule on a large lesson: 50,000 words in an encrypted lesson
// file with a year of schedule rows (30 words a day, four in five of them learned,
// a few hundred loved). Prints the median of many runs of each operation:
//   preparing the day   the start-of-day build of a new day (10 and 400 new words),
//                       the start on a day already built, learn again, learn more,
//                       and (fewer runs) new days after the words of the day before were learned
//   choosing a word     the next word in the reviewing step (nothing written)
//   recording a view    the next word in the learning step (choice + view recorded)

#include "BenchSupport.h"
#include "support/FakeClock.h"
#include "support/RecordingWaiter.h"

#include "base/Clock.h"
#include "base/DateHelpers.h"
#include "base/Notices.h"
#include "base/Wait.h"
#include "learning/LearningSession.h"
#include "learning/WordSchedule.h"
#include "storage/Folders.h"
#include "storage/LessonStore.h"
#include "storage/Settings.h"

#include <QCoreApplication>
#include <QDate>
#include <QRandomGenerator>
#include <QTemporaryDir>

#include <cstdio>
#include <functional>

namespace {

constexpr int kWords = 50000;
constexpr int kDays = 365;
constexpr int kPerDay = 30;
constexpr int kRuns = 200;
constexpr int kFreshDays = 50; // days of 400 words never scheduled before

const QDate kToday(2024, 3, 14);

void Build(TLessonStore &db)
{
    QRandomGenerator random(42);
    BenchSupport::AddWords(db, kWords, [&](int i) {
        const int id = i + 1;
        const int day = i / kPerDay; // scheduled on this day of the past year, or never
        const bool scheduled = day < kDays;
        const QString dayText = DayText(kToday.addDays(-kDays + day));
        const bool learned = scheduled && random.bounded(5) != 0;
        const bool loved = random.bounded(200) == 0;
        BenchSupport::TBenchWord word;
        word.title = QStringLiteral("word %1").arg(id);
        word.meaning = QStringLiteral("nghĩa của từ %1").arg(id);
        word.phonetic = QStringLiteral("/fəˈnetɪk/");
        word.view = scheduled ? 2 : 0;
        if (learned)
            word.learnedOn = dayText + QStringLiteral(" 09:30:00");
        if (loved)
            word.lovedOn = QStringLiteral("2023-06-01 08:%1:00").arg(i % 60, 2, 10, QChar(u'0'));
        word.learnedPoint = learned ? 3 : 0;
        word.createdDate = QStringLiteral("2023-01-01");
        if (scheduled)
            word.scheduledOn = dayText;
        return word;
    });
}

// Median of kRuns runs in milliseconds; prepare runs untimed before each.
double MedianMs(const std::function<void()> &run, const std::function<void()> &prepare = {})
{
    return BenchSupport::MedianMs(run, kRuns, prepare);
}

void Print(const char *what, double ms)
{
    std::printf("%-58s %8.3f ms\n", what, ms);
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QTemporaryDir root;
    BenchSupport::UseDataRoot(root.path());

    TFakeClock clock(QDateTime(kToday, QTime(10, 0)));
    TScopedClock clockScope(clock);
    TRecordingWaiter waiter;
    TScopedWaiter waiterScope(waiter);

    const QString path = root.filePath(QStringLiteral("lesson.dat"));
    TLessonStore lesson;
    if (!BenchSupport::OpenTemplateCopy(path, lesson))
        return 1;
    Build(lesson);
    TLessonStore sound(root.filePath(QStringLiteral("none.snd")));

    TLearningSession session;
    TNullNotices notices;
    TNullDisplayModeObserver modes;
    TWordSchedule schedule(session, lesson, sound, notices, modes);
    std::printf("%d words, %s schedule rows, encrypted, %d runs each\n", kWords,
                qPrintable(lesson.QueryValue(QStringLiteral("SELECT COUNT(*) FROM wods"))), kRuns);

    // Preparing the day: each run is the first start of a new day.
    QDate day = kToday;
    const auto nextDay = [&] {
        day = day.addDays(1);
        clock.Set(day, QTime(7, 0));
    };
    WriteSetting(QString::fromLatin1(SettingKey::WordPerDay), QStringLiteral("10"));
    Print("start of a new day, 10 new words", MedianMs([&] { schedule.BuildTodaySchedule(sbStartOfDay); }, nextDay));
    WriteSetting(QString::fromLatin1(SettingKey::WordPerDay), QStringLiteral("400"));
    Print("start of a new day, 400 new words", MedianMs([&] { schedule.BuildTodaySchedule(sbStartOfDay); }, nextDay));
    Print("start on a day already built", MedianMs([&] { schedule.BuildTodaySchedule(sbStartOfDay); }));
    Print("learn again (400 words today)", MedianMs([&] { schedule.BuildTodaySchedule(sbLearnAgain); }));
    WriteSetting(QString::fromLatin1(SettingKey::WordPerDay), QStringLiteral("10"));
    Print("learn more, 10 new words", MedianMs([&] { schedule.BuildTodaySchedule(sbLearnMore); }));

    // The start of a day for a user who learned the day before's words: each day takes
    // words never scheduled before (above, the same unlearned words return every day).
    WriteSetting(QString::fromLatin1(SettingKey::WordPerDay), QStringLiteral("400"));
    const auto learnTheDayAndGoOn = [&] {
        lesson.ExecuteBound(QStringLiteral("UPDATE nodes SET learned_on = ? WHERE learned_on IS NULL AND "
                                           "id IN (SELECT wid FROM wods WHERE date = ?)"),
                            {DayText(day) + QStringLiteral(" 21:00:00"), DayText(day)});
        nextDay();
    };
    Print("start of a new day, 400 new words, the day before learned",
          BenchSupport::MedianMs([&] { schedule.BuildTodaySchedule(sbStartOfDay); }, kFreshDays, learnTheDayAndGoOn));

    // A fresh day of 400 words for the loop.
    nextDay();
    WriteSetting(QString::fromLatin1(SettingKey::WordPerDay), QStringLiteral("400"));
    schedule.BuildTodaySchedule(sbStartOfDay);
    TWordRecord word;

    SetStep(QStringLiteral("2"));
    Print("choose the next word, reviewing (random, nothing written)", MedianMs([&] { schedule.NextWord(word); }));
    ClearOnlyLoved();

    SetStep(QStringLiteral("1"));
    SetRandomVorla();
    Print("next word + record the view, learning (random)", MedianMs([&] { schedule.NextWord(word); }));
    ClearRandomVorla();
    Print("next word + record the view, learning (in order)", MedianMs([&] { schedule.NextWord(word); }));
    Print("day-state check GetLearnDone", MedianMs([&] { schedule.GetLearnDone(); }));
    Print("mark learned (SetLearned)", MedianMs([&] { schedule.SetLearned(word.id); }));


    // What the operations above are made of.
    int n = 0;
    Print("  part: one settings write", MedianMs([&] { WriteSetting(QStringLiteral("Word"), QString::number(++n)); }));
    Print("  part: one settings read", MedianMs([&] { GetRandomVorla(); }));
    Print("  part: the view's two updates in one commit", MedianMs([&] {
        lesson.Execute(QStringLiteral("BEGIN; UPDATE wods SET EV = 1 WHERE wid = 5; "
                                      "UPDATE nodes SET view = view + 1 WHERE id = 5; COMMIT"));
    }));
    Print("  part: the new words' query, loved words", MedianMs([&] {
        lesson.QueryValue(QStringLiteral("SELECT id FROM nodes WHERE (+learned_on IS NULL) AND (loved_on IS NOT NULL) "
                                         "ORDER BY loved_on DESC, ord, id LIMIT 10"));
    }));
    Print("  part: the new words' query, the others", MedianMs([&] {
        lesson.QueryValue(QStringLiteral("SELECT id FROM nodes WHERE (learned_on IS NULL) AND (loved_on IS NULL) "
                                         "ORDER BY ord, id LIMIT 10"));
    }));
    lesson.Disconnect();
    qunsetenv(RootEnvironmentVariable);
    return word.id == 0 ? 2 : 0;
}
