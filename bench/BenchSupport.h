#pragma once

// What the benchmarks share: a large lesson made from the lesson template, and the median
// of many timed runs. Included by bench_*.cpp only (VORLA_BUILD_DIR comes from their build).

#include "storage/Folders.h"
#include "storage/LessonStore.h"

#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QStringList>
#include <QString>
#include <QVariant>

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <functional>
#include <vector>

namespace BenchSupport {

// Makes the folder the user's data root for the rest of the run (settings, lessons).
inline void UseDataRoot(const QString &root)
{
    qputenv(RootEnvironmentVariable, root.toUtf8());
    QString data;
    InitAppDataFolder(data);
    LoadDataFolder();
}

// One word of a benchmark lesson. Its id and ord are its number (from 1); part of speech,
// unit and level are fixed. A word with a schedule day gets one schedule row of that day,
// shown in mode EV and learned when the word is.
struct TBenchWord
{
    QString title;
    QString meaning;
    QString phonetic;
    int view = 0;
    QVariant learnedOn; // stamp, or a null QVariant
    QVariant lovedOn;
    int learnedPoint = 0;
    int testedPoint = 0;
    int practisedPoint = 0;
    int heardPoint = 0;
    int sawPoint = 0;
    QString createdDate;
    QString scheduledOn; // "yyyy-mm-dd", empty for none
};

// A copy of the lesson template at path, opened (encrypted with the database password).
// False, after a message on stderr, when the template is missing or the copy does not open.
inline bool OpenTemplateCopy(const QString &path, TLessonStore &db)
{
    if (!QFile::copy(QStringLiteral(VORLA_BUILD_DIR "/app/dat/vip.dat"), path)) {
        std::fprintf(stderr, "no lesson template in %s/app/dat: build the templates target first\n",
                     VORLA_BUILD_DIR);
        return false;
    }
    QFile(path).setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    db.SetDatabaseName(path);
    db.Connect();
    if (!db.Connected()) {
        std::fprintf(stderr, "cannot open %s\n", qPrintable(path));
        return false;
    }
    return true;
}

// Adds the words 1 to count, each made by wordAt(index from 0), in one transaction.
inline void AddWords(TLessonStore &db, int count, const std::function<TBenchWord(int)> &wordAt)
{
    db.Execute(QStringLiteral("BEGIN"));
    const auto word = db.PrepareStatement(QStringLiteral(
        "INSERT INTO nodes (id, ord, title, meaning, phonetic, pos, unit, level, view, learned_on, loved_on, "
        "learned_point, tested_point, practised_point, heard_point, saw_point, created_date) "
        "VALUES (?, ?, ?, ?, ?, 'n', 'U', 1, ?, ?, ?, ?, ?, ?, ?, ?, ?)"));
    const auto wod = db.PrepareStatement(
        QStringLiteral("INSERT INTO wods (wid, date, learned, EV) VALUES (?, ?, ?, 1)"));
    for (int i = 0; i < count; ++i) {
        const int id = i + 1;
        const TBenchWord w = wordAt(i);
        word->Reset();
        TLessonStore::BindValues(*word, {id, id, w.title, w.meaning, w.phonetic, w.view, w.learnedOn, w.lovedOn,
                                           w.learnedPoint, w.testedPoint, w.practisedPoint, w.heardPoint,
                                           w.sawPoint, w.createdDate});
        word->Step();
        if (!w.scheduledOn.isEmpty()) {
            wod->Reset();
            TLessonStore::BindValues(*wod, {id, w.scheduledOn, w.learnedOn});
            wod->Step();
        }
    }
    word->Close();
    wod->Close();
    db.Execute(QStringLiteral("COMMIT"));
}

// Runs the workbook fixture generator (python3 with xlwt) with the arguments, the
// workbook's path last. False, after a message on stderr, when it failed.
inline bool MakeWorkbook(const QStringList &arguments, const QString &path)
{
    const QString generator = QStringLiteral(VORLA_SOURCE_DIR "/tests/fixtures/workbook/make_fixtures.py");
    const QString python = QFile::exists(QStringLiteral("/usr/bin/python3")) ? QStringLiteral("/usr/bin/python3")
                                                                             : QStringLiteral("python3");
    if (QProcess::execute(python, QStringList{generator} + arguments + QStringList{path}) == 0)
        return true;
    std::fprintf(stderr, "could not make the workbook with %s\n", qPrintable(generator));
    return false;
}

// The median, fastest and slowest of runs timed runs, in milliseconds.
struct TSpread
{
    double MedianMs = 0;
    double MinMs = 0;
    double MaxMs = 0;
};

// runs timed runs of run; prepare (when given) runs untimed before each of them.
inline TSpread SpreadMs(const std::function<void()> &run, int runs, const std::function<void()> &prepare = {})
{
    std::vector<qint64> times;
    times.reserve(size_t(runs));
    for (int i = 0; i < runs; ++i) {
        if (prepare)
            prepare();
        QElapsedTimer timer;
        timer.start();
        run();
        times.push_back(timer.nsecsElapsed());
    }
    std::sort(times.begin(), times.end());
    return {double(times[size_t(runs / 2)]) / 1e6, double(times.front()) / 1e6, double(times.back()) / 1e6};
}

// The median of runs timed runs of run, in milliseconds; prepare (when given) runs untimed
// before each of them.
inline double MedianMs(const std::function<void()> &run, int runs,
                       const std::function<void()> &prepare = {})
{
    return SpreadMs(run, runs, prepare).MedianMs;
}

// The machine's load average over the last minute (-1 when unknown), printed beside
// figures that other work on the machine moves.
inline double LoadAverage1()
{
    QFile file(QStringLiteral("/proc/loadavg"));
    if (!file.open(QIODevice::ReadOnly))
        return -1;
    bool ok = false;
    const double load = file.readLine().split(' ').value(0).toDouble(&ok);
    return ok ? load : -1;
}

// Wall-clock and CPU time of one operation, in milliseconds.
struct TTimes
{
    double WallMs = 0;
    double CpuMs = 0; // this thread's CPU time: the work, without the waits for the disk
};

inline qint64 ThreadCpuNs()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return qint64(now.tv_sec) * 1'000'000'000 + now.tv_nsec;
}

// The medians of the wall-clock and of the CPU time of runs timed runs of run
// (each median taken on its own); prepare (when given) runs untimed before each.
inline TTimes MedianTimes(const std::function<void()> &run, int runs, const std::function<void()> &prepare = {})
{
    std::vector<qint64> walls, cpus;
    walls.reserve(size_t(runs));
    cpus.reserve(size_t(runs));
    for (int i = 0; i < runs; ++i) {
        if (prepare)
            prepare();
        QElapsedTimer timer;
        const qint64 cpu = ThreadCpuNs();
        timer.start();
        run();
        walls.push_back(timer.nsecsElapsed());
        cpus.push_back(ThreadCpuNs() - cpu);
    }
    const auto median = [runs](std::vector<qint64> &values) {
        const auto middle = values.begin() + runs / 2;
        std::nth_element(values.begin(), middle, values.end());
        return double(*middle) / 1e6;
    };
    return {median(walls), median(cpus)};
}

} // namespace BenchSupport
