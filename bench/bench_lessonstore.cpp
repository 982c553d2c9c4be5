// Times the lesson statistics counters and the title look-ups on a large lesson:
// 50,000 words learned over a year, 137 new words a day, in an encrypted lesson file.
// Prints the median of many runs of each operation, and of the whole-file check made
// at the program's start.

#include "BenchSupport.h"

#include "base/DateHelpers.h"
#include "platform/HeapRetention.h"
#include "storage/LessonStore.h"

#include <QCoreApplication>
#include <QDate>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QTemporaryDir>

#include <cstdio>
#include <functional>
#include <utility>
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

void Build(TLessonStore &db)
{
    QRandomGenerator random(42);
    const QDate today = QDate::currentDate();
    const int perDay = (kWords + kDays - 1) / kDays;
    BenchSupport::AddWords(db, kWords, [&](int i) {
        const int id = i + 1;
        const QString dayText = DayText(today.addDays(-(kDays - 1) + i / perDay));
        // Four words in five end up learned, the rest stay shown and not learned.
        const bool learned = random.bounded(5) != 0;
        BenchSupport::TBenchWord word;
        if (learned)
            word.learnedOn = dayText + QStringLiteral(" %1:%2:00")
                                           .arg(8 + random.bounded(14), 2, 10, QChar(u'0'))
                                           .arg(random.bounded(60), 2, 10, QChar(u'0'));
        word.title = TitleFor(i);
        word.meaning = QStringLiteral("nghĩa của từ %1").arg(id);
        word.phonetic = QStringLiteral("/fəˈnetɪk/");
        word.view = 1 + random.bounded(9);
        word.learnedPoint = learned ? 3 : 0;
        word.testedPoint = random.bounded(4);
        word.practisedPoint = random.bounded(4);
        word.heardPoint = random.bounded(4);
        word.sawPoint = random.bounded(4);
        word.createdDate = dayText;
        word.scheduledOn = dayText;
        return word;
    });
}

// Warm (one untimed run fills the page cache first), then the median.
double MedianMs(const std::function<void()> &run)
{
    run();
    return BenchSupport::MedianMs(run, kRuns);
}

} // namespace

int main(int argc, char **argv)
{
    KeepFreedHeapForReuse(); // as the program's main() does
    QCoreApplication app(argc, argv);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("bench.dat"));
    TLessonStore db;
    if (!BenchSupport::OpenTemplateCopy(path, db))
        return 1;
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
        // Target: 5 ms each way; cold is the usual case (the store opened just before).
        std::printf("%-30s %10s %10.3f %10.3f%s%s\n", name, qPrintable(result), warm, cold,
                    warm < 5.0 ? "" : "  (warm over 5 ms)", cold < 5.0 ? "" : "  (cold over 5 ms)");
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

    // The check of the whole file the program makes at every start and lesson switch, on the
    // store opened just before (its pages read from the page cache through the codec).
    QString damage;
    const double check = BenchSupport::MedianMs(
        [&db, &damage] {
            db.Connect();
            if (db.CheckReadable(TLessonStore::TStoreKind::Words, true, &damage) != TDatabaseFault::None)
                std::printf("the check found: %s\n", qPrintable(damage));
            db.Disconnect();
        },
        21);
    std::printf("%-30s %10s %10s %10.3f\n", "whole-file check (open)", "", "", check);
    return 0;
}
