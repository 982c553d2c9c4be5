// Times the daily schedule on a large lesson: 50,000 words in an encrypted lesson
// file with a year of schedule rows (30 words a day, four in five of them learned,
// a few hundred loved). Prints the median of many runs of each operation:
//   preparing the day   the start-of-day build of a new day (10 and 400 new words),
//                       the start on a day already built, learn again, learn more
//   choosing a word     the next word in the reviewing step (nothing written)
//   recording a view    the next word in the learning step (choice + view recorded)

#include "learning/LearningSession.h"
#include "learning/Notices.h"
#include "learning/WordSchedule.h"
#include "storage/Clock.h"
#include "storage/DateHelpers.h"
#include "storage/Folders.h"
#include "storage/Settings.h"
#include "storage/VorlaDatabase.h"
#include "storage/Wait.h"

#include <QCoreApplication>
#include <QDate>
#include <QElapsedTimer>
#include <QFile>
#include <QRandomGenerator>
#include <QTemporaryDir>

#include <sqlite3.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

namespace {

constexpr int kWords = 50000;
constexpr int kDays = 365;
constexpr int kPerDay = 30;
constexpr int kRuns = 200;

const QDate kToday(2024, 3, 14);

void Build(TVorlaDatabase &db)
{
    QRandomGenerator random(42);
    db.Execute(QStringLiteral("BEGIN"));
    const auto word = db.PrepareStatement(QStringLiteral(
        "INSERT INTO nodes (id, ord, title, meaning, phonetic, pos, unit, level, view, learned_on, loved_on, "
        "learned_point, created_date) VALUES (?, ?, ?, ?, '/fəˈnetɪk/', 'n', 'U', 1, ?, ?, ?, ?, '2023-01-01')"));
    const auto wod = db.PrepareStatement(
        QStringLiteral("INSERT INTO wods (wid, date, learned, EV, VE) VALUES (?, ?, ?, 1, 1)"));
    for (int i = 0; i < kWords; ++i) {
        const int id = i + 1;
        const int day = i / kPerDay; // scheduled on this day of the past year, or never
        const bool scheduled = day < kDays;
        const QString dayText = DayText(kToday.addDays(-kDays + day));
        const bool learned = scheduled && random.bounded(5) != 0;
        const QString stamp = dayText + QStringLiteral(" 09:30:00");
        const bool loved = random.bounded(200) == 0;
        sqlite3_reset(word->Handle());
        TVorlaDatabase::BindValues(*word, {id, id, QStringLiteral("word %1").arg(id),
                                           QStringLiteral("nghĩa của từ %1").arg(id), scheduled ? 2 : 0,
                                           learned ? QVariant(stamp) : QVariant(),
                                           loved ? QVariant(QStringLiteral("2023-06-01 08:%1:00").arg(i % 60, 2, 10, QChar(u'0')))
                                                 : QVariant(),
                                           learned ? 3 : 0});
        word->Step();
        if (scheduled) {
            sqlite3_reset(wod->Handle());
            TVorlaDatabase::BindValues(*wod, {id, dayText, learned ? QVariant(stamp) : QVariant()});
            wod->Step();
        }
    }
    word->Close();
    wod->Close();
    db.Execute(QStringLiteral("COMMIT"));
}

// Median of kRuns runs in milliseconds; prepare runs untimed before each.
double MedianMs(const std::function<void()> &run, const std::function<void()> &prepare = {})
{
    std::vector<double> times;
    times.reserve(kRuns);
    for (int i = 0; i < kRuns; ++i) {
        if (prepare)
            prepare();
        QElapsedTimer timer;
        timer.start();
        run();
        times.push_back(double(timer.nsecsElapsed()) / 1e6);
    }
    std::sort(times.begin(), times.end());
    return times[times.size() / 2];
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
    qputenv(RootEnvironmentVariable, root.path().toUtf8());
    QString data;
    InitAppDataFolder(data);
    LoadDataFolder();

    TFakeClock clock(QDateTime(kToday, QTime(10, 0)));
    TScopedClock clockScope(clock);
    TRecordingWaiter waiter;
    TScopedWaiter waiterScope(waiter);

    const QString path = root.filePath(QStringLiteral("lesson.dat"));
    if (!QFile::copy(QStringLiteral(VORLA_BUILD_DIR "/app/dat/vip.dat"), path)) {
        std::fprintf(stderr, "lesson template missing: build the templates target first\n");
        return 1;
    }
    QFile(path).setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    TVorlaDatabase lesson(path);
    lesson.Connect();
    if (!lesson.Connected()) {
        std::fprintf(stderr, "cannot open %s\n", qPrintable(path));
        return 1;
    }
    Build(lesson);
    TVorlaDatabase sound(root.filePath(QStringLiteral("none.snd")));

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

    // A fresh day of 400 words for the loop.
    nextDay();
    WriteSetting(QString::fromLatin1(SettingKey::WordPerDay), QStringLiteral("400"));
    schedule.BuildTodaySchedule(sbStartOfDay);
    TNodeRec word;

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
    Print("  part: the new words' query (no loved word left)", MedianMs([&] {
        lesson.QueryValue(QStringLiteral("SELECT id FROM nodes WHERE (learned_on IS NULL) AND loved_on IS NULL "
                                         "ORDER BY loved_on DESC, ord LIMIT 10"));
    }));
    lesson.Disconnect();
    qunsetenv(RootEnvironmentVariable);
    return word.id == 0 ? 2 : 0;
}
