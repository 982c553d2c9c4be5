#pragma once

// What the workbook import benchmarks share: a view that shows nothing, no lesson
// selection, a fresh data root with the templates, and the process's memory figures.
// Included by bench_*.cpp only (VORLA_BUILD_DIR comes from their build).

#include "BenchSupport.h"

#include "content/LessonImportView.h"
#include "storage/MainDatabase.h"
#include "storage/Settings.h"

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>

#include <memory>

namespace BenchImport {

// The window's part: nothing shown, events handled as the window would.
class TQuietView final : public TLessonImportView
{
public:
    void SetProgressText(const QString &) override {}
    void SetProgressMaximum(int) override {}
    void SetProgressPosition(int) override {}
    void SetPercentText(const QString &) override {}
    void SetStatus(const QString &) override {}
    void SetNewWordsLabel(const QString &) override {}
    void SetExistedWordsLabel(const QString &) override {}
    void AddNewWord(const QString &) override { ++Lines; }
    void AddExistedWord(const QString &) override { ++Lines; }
    void AddLog(const QString &) override { ++Lines; }
    void ClearLists() override { Lines = 0; }
    void ShowSoundDownload(const QString &) override {}
    void SetSoundDownloadProgress(qint64, qint64) override {}
    void HideSoundDownload() override {}
    void SetRunning(bool) override {}
    bool IsSoundSearchOn() const override { return false; }
    bool IsUpdateSoundOn() const override { return false; }
    void ProcessEvents() override { QCoreApplication::processEvents(); }
    int Lines = 0;
};

class TNoSelection final : public TLessonSelector
{
public:
    void SelectLesson(qint32) override {}
};

// A value of /proc/self/status in kB ("VmRSS:", "VmHWM:"); -1 when unknown.
inline qint64 StatusKb(const char *key)
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : status.readAll().split('\n'))
        if (line.startsWith(key))
            return line.mid(qstrlen(key)).trimmed().split(' ').value(0).toLongLong();
    return -1;
}

// A fresh data root with the templates and an empty catalogue; the main database open.
inline std::unique_ptr<TMainDatabase> FreshRoot(QTemporaryDir &root)
{
    BenchSupport::UseDataRoot(root.path());
    SeedProgramFolder(QStringLiteral(VORLA_BUILD_DIR "/app"), GetExeFolder());
    QFile::copy(QStringLiteral(VORLA_BUILD_DIR "/app/dat/vorla.dat"), GetMainDbPath());
    QFile::setPermissions(GetMainDbPath(), QFile::ReadOwner | QFile::WriteOwner);
    auto main = std::make_unique<TMainDatabase>(GetMainDbPath());
    main->Connect();
    return main;
}

} // namespace BenchImport
