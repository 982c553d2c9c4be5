// Times the lesson statistics counters and the title look-ups on a large lesson:
// 50,000 words learned over a year, 137 new words a day, in an encrypted lesson file.
// Prints the median of many runs of each operation.

#include "storage/DateHelpers.h"
#include "storage/VorlaDatabase.h"

#include <QCoreApplication>
#include <QDate>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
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
constexpr int kRuns = 200;

// A distinct lower-case word for each number ("ba", "bb", ...), without a final e, s or y
// so that the stemmer's own rules do not hit other titles by chance.
QString TitleFor(int n)
{
    QString title;
    int v = n + 26;
    while (v > 0) {
        title.prepend(QChar(u'a' + v % 26));
        v /= 26;
    }
    return title + QStringLiteral("k");
}

void Build(TVorlaDatabase &db)
{
    QRandomGenerator random(42);
    const QDate today = QDate::currentDate();
    const int perDay = (kWords + kDays - 1) / kDays;
    db.Execute(QStringLiteral("BEGIN"));
    const auto word = db.PrepareStatement(QStringLiteral(
        "INSERT INTO nodes (id, ord, title, meaning, phonetic, pos, unit, level, view, learned_on, "
        "learned_point, tested_point, practised_point, heard_point, saw_point, created_date) "
        "VALUES (?, ?, ?, ?, ?, 'n', 'U', 1, ?, ?, ?, ?, ?, ?, ?, ?)"));
    const auto wod = db.PrepareStatement(
        QStringLiteral("INSERT INTO wods (wid, date, learned, EV) VALUES (?, ?, ?, 1)"));
    for (int i = 0; i < kWords; ++i) {
        const int id = i + 1;
        const QDate day = today.addDays(-(kDays - 1) + i / perDay);
        const QString dayText = DayText(day);
        // Four words in five end up learned, the rest stay shown and not learned.
        const bool learned = random.bounded(5) != 0;
        const QString stamp = learned ? dayText + QStringLiteral(" %1:%2:00")
                                                      .arg(8 + random.bounded(14), 2, 10, QChar(u'0'))
                                                      .arg(random.bounded(60), 2, 10, QChar(u'0'))
                                      : QString();
        sqlite3_reset(word->Handle());
        TVorlaDatabase::BindValues(*word, {id, id, TitleFor(i), QStringLiteral("nghĩa của từ %1").arg(id),
                                           QStringLiteral("/fəˈnetɪk/"), 1 + random.bounded(9),
                                           learned ? QVariant(stamp) : QVariant(),
                                           learned ? 3 : 0, random.bounded(4), random.bounded(4),
                                           random.bounded(4), random.bounded(4), dayText});
        word->Step();
        sqlite3_reset(wod->Handle());
        TVorlaDatabase::BindValues(*wod, {id, dayText, learned ? QVariant(stamp) : QVariant()});
        wod->Step();
    }
    word->Close();
    wod->Close();
    db.Execute(QStringLiteral("COMMIT"));
}

double MedianMs(const std::function<void()> &run)
{
    run(); // warm the page cache
    std::vector<qint64> times;
    times.reserve(kRuns);
    for (int i = 0; i < kRuns; ++i) {
        QElapsedTimer timer;
        timer.start();
        run();
        times.push_back(timer.nsecsElapsed());
    }
    std::nth_element(times.begin(), times.begin() + kRuns / 2, times.end());
    return double(times[kRuns / 2]) / 1e6;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("bench.dat"));
    if (!QFile::copy(QStringLiteral(VORLA_BUILD_DIR "/app/dat/vip.dat"), path)) {
        std::fprintf(stderr, "no lesson template in %s/app/dat\n", VORLA_BUILD_DIR);
        return 1;
    }
    QFile(path).setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);

    TVorlaDatabase db(path);
    db.Connect();
    if (!db.Connected()) {
        std::fprintf(stderr, "cannot open %s\n", qPrintable(path));
        return 1;
    }
    QElapsedTimer buildTimer;
    buildTimer.start();
    Build(db);
    std::printf("built %d words, %d schedule rows in %.0f ms; file %.1f MB (encrypted)\n", kWords,
                db.QueryValue(QStringLiteral("SELECT COUNT(*) FROM wods")).toInt(),
                double(buildTimer.elapsed()), double(QFileInfo(path).size()) / 1e6);

    // Each operation on a connection that stays open, as the statistics window uses it.
    const QString known = TitleFor(kWords / 2);
    const std::vector<std::pair<const char *, std::function<QString()>>> cases = {
        {"CountWords", [&] { return db.CountWords(); }},
        {"CountViewed", [&] { return db.CountViewed(); }},
        {"CountLearned", [&] { return db.CountLearned(); }},
        {"CountNotLearned", [&] { return db.CountNotLearned(); }},
        {"CountLearnedToday", [&] { return db.CountLearnedToday(); }},
        {"CountLearned7Days", [&] { return db.CountLearned7Days(); }},
        {"CountLearned28Days", [&] { return db.CountLearned28Days(); }},
        {"CountScheduled7Days", [&] { return db.CountScheduled7Days(); }},
        {"CountScheduled28Days", [&] { return db.CountScheduled28Days(); }},
        {"CountNotLearned7Days", [&] { return db.CountNotLearned7Days(); }},
        {"CountNotLearned28Days", [&] { return db.CountNotLearned28Days(); }},
        {"CountScheduledToday", [&] { return db.CountScheduledToday(); }},
        {"CountNotLearnedToday", [&] { return db.CountNotLearnedToday(); }},
        {"GetTotalPoints", [&] { return db.GetTotalPoints(); }},
        {"GetLearningDays", [&] { return db.GetLearningDays(); }},
        {"FindIdByTitle (exact)", [&] { return QString::number(db.FindIdByTitle(known)); }},
        {"FindIdByTitleOrStem (plural)",
         [&] { return QString::number(db.FindIdByTitleOrStem(known + QStringLiteral("s"))); }},
        {"FindIdByTitleOrStem (-ed)",
         [&] { return QString::number(db.FindIdByTitleOrStem(known + QStringLiteral("ed"))); }},
        {"FindIdByTitleOrStem (none)",
         [&] { return QString::number(db.FindIdByTitleOrStem(QStringLiteral("zzzzzzzing"))); }},
    };
    // Warm: on the open connection, its page cache filled by the run before. Cold: the store
    // opened (and keyed) just before the operation and closed after it, as most users do.
    std::printf("%-30s %10s %10s %10s\n", "operation", "result", "warm ms", "cold ms");
    for (const auto &[name, run] : cases) {
        const QString result = run();
        const double warm = MedianMs([&run] { run(); });
        db.Disconnect();
        const double cold = MedianMs([&db, &run] {
            db.Connect();
            run();
            db.Disconnect();
        });
        db.Connect();
        std::printf("%-30s %10s %10.3f %10.3f%s\n", name, qPrintable(result), warm, cold,
                    warm < 5.0 ? "" : "  (over 5 ms)");
    }
    db.Disconnect();
    const double open = MedianMs([&db] {
        db.Connect();
        db.Disconnect();
    });
    std::printf("%-30s %10s %10s %10.3f\n", "Connect + Disconnect", "", "", open);

    // A whole statistics refresh: every counter once, in a row.
    const auto all = [&cases] {
        for (const auto &c : cases)
            c.second();
    };
    db.Connect();
    const double allWarm = MedianMs(all);
    db.Disconnect();
    const double allCold = MedianMs([&db, &all] {
        db.Connect();
        all();
        db.Disconnect();
    });
    std::printf("%-30s %10s %10.3f %10.3f\n", "all of the above in a row", "", allWarm, allCold);
    return 0;
}
