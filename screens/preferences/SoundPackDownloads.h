#pragma once

#include <QObject>
#include <QString>

#include <functional>
#include <map>
#include <memory>

class THTTPDownload;

// The sound-pack downloads of the preferences: one worker per target file at
// most. Each worker keeps what it was started for (lesson, accent, target), so
// that its end is judged by its own file, whatever the user did meanwhile.
struct TSoundPackJob
{
    QString LessonId; // the lesson's file id ("12")
    QString Accent;   // "us" or "uk"
    QString Target;   // the sound store the pack becomes
};

// The server's name of a lesson's pack: lesson code, "_", accent, ".snd";
// empty when the code is not made of letters, digits, '-' and '_' only, or the
// accent is not one.
QString SoundPackServerFile(const QString &lessonCode, const QString &accent);

class TSoundPackDownloads final : public QObject
{
    Q_OBJECT
public:
    // Reported on the GUI thread: progress (percent, bytes so far, size) and
    // the end of a worker (its ".tmp" is then final or gone).
    using TProgress = std::function<void(const TSoundPackJob &, int percent, qint64 bytes, qint64 size)>;
    using TEnded = std::function<void(const TSoundPackJob &)>;

    TSoundPackDownloads(TProgress progress, TEnded ended);
    ~TSoundPackDownloads() override;

    enum class TStart { Started, AlreadyRunning, NotStarted };
    // Downloads the server file into the job's target + ".tmp".
    TStart Start(const TSoundPackJob &job, const QString &serverFile);

    bool IsRunning(const QString &target) const { return FWorkers.count(target) > 0; }
    bool IsAnyRunning() const { return !FWorkers.empty(); }

private:
    void Ended(const QString &target);

    TProgress FProgress;
    TEnded FEnded;
    struct TWorker
    {
        TSoundPackJob Job;
        std::unique_ptr<THTTPDownload> Thread;
    };
    std::map<QString, TWorker> FWorkers;
};
