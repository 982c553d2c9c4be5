#pragma once

#include <QString>

#include <memory>

class TTimer;

// While it exists, settings writes stay off the disk on the way of the user's
// steps: a write changes the value in memory at once (every read, in every
// window, sees it), and the settings file gets every key written since in one
// atomic replacement, with its disk sync, DelayMs after the first write not yet
// on disk. Later writes do not push that moment back, so a stream of writes
// still reaches the disk every DelayMs. A crash loses at most the writes of
// that last moment and leaves the old file or the new one, never a torn one.
// A flush that fails (a full disk, a read-only folder) keeps the changes in
// memory, where every read still sees them, and is tried again RetryDelayMs
// later, or with the next write, until the file takes them.
//
// FlushSettings (Settings.h) writes at once; the program calls it on quit, at
// the end of the desktop session, before the daily settings upload and before
// anything copies the file. The destructor flushes too.
//
// On the GUI thread; the newest one is in force until it goes. Its timer comes from the timer factory in
// use when it is made. Without one, every settings write goes to the file at
// once.
class TSettingsWriteBack
{
public:
    static constexpr int DefaultDelayMs = 1000;
    static constexpr int RetryDelayMs = 10'000;

    explicit TSettingsWriteBack(int delayMs = DefaultDelayMs);
    ~TSettingsWriteBack();
    TSettingsWriteBack(const TSettingsWriteBack &) = delete;
    TSettingsWriteBack &operator=(const TSettingsWriteBack &) = delete;

    // The one in force, or nullptr.
    static TSettingsWriteBack *Active();

    // Holds the key's new value for the next flush. False, with nothing held,
    // when the write cannot succeed (see WriteIniStringLater).
    bool Write(const QString &key, const QString &value);

    // The settings backup of the orderly close was just made (made: whether it
    // worked): when this write-back goes, after its last write, the backup is
    // made again if it failed or any setting was written since, so that it
    // holds the settings as the program leaves them.
    void BackUpAgainAtEnd(bool made);

private:
    void Flush();

    std::unique_ptr<TTimer> FTimer;
    int FDelayMs;
    bool FBackUpAtEnd = false;
    bool FBackupDue = false;
    bool FRetrying = false; // the timer waits RetryDelayMs after a failed flush
    TSettingsWriteBack *FOuter; // in force again when this one goes
};
