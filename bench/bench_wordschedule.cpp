// Times the daily schedule on a large lesson: 50,000 words in an encrypted lesson
// file with a year of schedule rows (30 words a day, four in five of them learned,
// a few hundred loved). The settings write-back is in force as in the program:
// settings writes change memory and reach the file a second later, off the step.
// Prints, for each operation, the median wall-clock time and the median CPU time
// of many runs, and whether it commits a lesson row (a durable commit, with the
// disk syncs of the lesson file):
//   preparing the day   the start-of-day build of a new day (10 and 400 new words),
//                       the start on a day already built, learn again, learn more,
//                       and (fewer runs) new days after the words of the day before were learned
//   choosing a word     the next word in the reviewing step (no lesson row written;
//                       the previous word's id and title go to the settings)
//   recording a view    the next word in the learning step (choice + view recorded)
// Targets: a step without a commit under 2 ms wall; a step with one under 2 ms of
// CPU plus one commit's syncs (the reference commit is printed at the end).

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
#include "storage/SettingsWriteBack.h"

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

enum class TCommit { No, Yes };

// Medians of kRuns runs; prepare runs untimed before each.
BenchSupport::TTimes Times(const std::function<void()> &run, const std::function<void()> &prepare = {})
{
    return BenchSupport::MedianTimes(run, kRuns, prepare);
}

void PrintHeader()
{
    std::printf("%-62s %10s %10s  %s\n", "operation", "wall ms", "CPU ms", "target");
}

void Print(const char *what, const BenchSupport::TTimes &t, TCommit commit)
{
    const bool met = commit == TCommit::Yes ? t.CpuMs < 2.0 : t.WallMs < 2.0;
    std::printf("%-62s %10.3f %10.3f  %s%s\n", what, t.WallMs, t.CpuMs,
                commit == TCommit::Yes ? "commits: CPU < 2 ms + one commit" : "no commit: wall < 2 ms",
                met ? "" : "  (missed)");
}

void PrintPart(const char *what, const BenchSupport::TTimes &t)
{
    std::printf("%-62s %10.3f %10.3f\n", what, t.WallMs, t.CpuMs);
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QTemporaryDir root;
    BenchSupport::UseDataRoot(root.path());

    TSettingsWriteBack settingsWriteBack; // its timer never fires here: the bench runs no event loop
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
    PrintHeader();
    Print("start of a new day, 10 new words", Times([&] { schedule.BuildTodaySchedule(sbStartOfDay); }, nextDay),
          TCommit::Yes);
    WriteSetting(QString::fromLatin1(SettingKey::WordPerDay), QStringLiteral("400"));
    Print("start of a new day, 400 new words", Times([&] { schedule.BuildTodaySchedule(sbStartOfDay); }, nextDay),
          TCommit::Yes);
    Print("start on a day already built", Times([&] { schedule.BuildTodaySchedule(sbStartOfDay); }), TCommit::No);
    Print("learn again (400 words today)", Times([&] { schedule.BuildTodaySchedule(sbLearnAgain); }), TCommit::Yes);
    WriteSetting(QString::fromLatin1(SettingKey::WordPerDay), QStringLiteral("10"));
    Print("learn more, 10 new words", Times([&] { schedule.BuildTodaySchedule(sbLearnMore); }), TCommit::Yes);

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
          BenchSupport::MedianTimes([&] { schedule.BuildTodaySchedule(sbStartOfDay); }, kFreshDays,
                                    learnTheDayAndGoOn),
          TCommit::Yes);

    // A fresh day of 400 words for the loop.
    nextDay();
    WriteSetting(QString::fromLatin1(SettingKey::WordPerDay), QStringLiteral("400"));
    schedule.BuildTodaySchedule(sbStartOfDay);
    TWordRecord word;

    SetStep(QStringLiteral("2"));
    Print("choose the next word, reviewing (random, no lesson row)", Times([&] { schedule.NextWord(word); }),
          TCommit::No);
    ClearOnlyLoved();

    SetStep(QStringLiteral("1"));
    SetRandomVorla();
    Print("next word + record the view, learning (random)", Times([&] { schedule.NextWord(word); }), TCommit::Yes);
    ClearRandomVorla();
    Print("next word + record the view, learning (in order)", Times([&] { schedule.NextWord(word); }),
          TCommit::Yes);
    Print("day-state check GetLearnDone", Times([&] { schedule.GetLearnDone(); }), TCommit::No);
    Print("mark learned (SetLearned)", Times([&] { schedule.SetLearned(word.id); }), TCommit::Yes);


    // What the operations above are made of.
    int n = 0;
    PrintPart("  part: one settings write (to memory)",
              Times([&] { WriteSetting(QStringLiteral("Word"), QString::number(++n)); }));
    PrintPart("  part: the write-back's replacement of the settings file", Times([&] { FlushSettings(); }, [&] {
                  WriteSetting(QStringLiteral("Word"), QString::number(++n));
              }));
    PrintPart("  part: one settings read", Times([&] { GetRandomVorla(); }));
    PrintPart("  part: one commit's syncs (a one-row update)", Times([&] {
                  lesson.Execute(QStringLiteral("UPDATE nodes SET view = view + 1 WHERE id = 5"));
              }));
    PrintPart("  part: the view's two updates in one commit", Times([&] {
                  lesson.Execute(QStringLiteral("BEGIN; UPDATE wods SET EV = 1 WHERE wid = 5; "
                                                "UPDATE nodes SET view = view + 1 WHERE id = 5; COMMIT"));
              }));
    PrintPart("  part: the learned count (mark learned stores it)", Times([&] { lesson.CountLearned(); }));
    PrintPart("  part: the new words' query, loved words", Times([&] {
                  lesson.QueryValue(QStringLiteral("SELECT id FROM nodes WHERE (+learned_on IS NULL) AND "
                                                   "(loved_on IS NOT NULL) ORDER BY loved_on DESC, ord, id LIMIT 10"));
              }));
    PrintPart("  part: the new words' query, the others", Times([&] {
                  lesson.QueryValue(QStringLiteral("SELECT id FROM nodes WHERE (learned_on IS NULL) AND "
                                                   "(loved_on IS NULL) ORDER BY ord, id LIMIT 10"));
              }));
    lesson.Disconnect();
    qunsetenv(RootEnvironmentVariable);
    return word.id == 0 ? 2 : 0;
}
