#include "content/WordSound.h"

#include "base/Log.h"
#include "base/MessageBoxes.h"
#include "base/ProcessExit.h"
#include "base/TextHelpers.h"
#include "base/Timer.h"
#include "storage/Files.h"
#include "storage/Folders.h"
#include "storage/ServerRequests.h"
#include "storage/Settings.h"
#include "storage/SqliteErrors.h"

#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QDir>

#include <cmath>
#include <utility>

namespace {

constexpr int kOutputFrequency = 44100;
// Retries of a failed play take the numbered names 1 to 4.
constexpr quint16 kLastRetry = 3;

const QString kUs = QStringLiteral("us");
const QString kUk = QStringLiteral("uk");

// "us" or "uk"; anything else reads as "us", as the store names do.
QString AccentOf(const QString &accent)
{
    const QString voice = AccentFileId(accent);
    return voice.isEmpty() ? kUs : voice;
}

// Seconds of audio as whole milliseconds: rounded to single precision, then
// truncated toward zero.
qint64 SecondsToMs(double seconds)
{
    const double ms = double(float(seconds)) * 1000.0;
    return std::isfinite(ms) && ms < 9.0e15 ? qint64(std::trunc(ms)) : 0;
}

} // namespace

TWordSoundPlayer::TWordSoundPlayer(TMainWindowState &state, TAudioLibrary &audio, TUrlDownloader &downloader)
    : FState(state), FAudio(audio), FDownloader(downloader), FIdleOutput(CreateTimer())
{
    FIdleOutput->SetInterval(OutputIdleMs);
    FIdleOutput->OnTimer = [this] { SuspendIdleOutput(); };
}

TWordSoundPlayer::~TWordSoundPlayer() = default;

TDownloadLimits TWordSoundPlayer::WordSoundDownloadLimits()
{
    TDownloadLimits limits;
    limits.ConnectTimeout = std::chrono::seconds(10);
    limits.TotalTimeout = std::chrono::seconds(30);
    limits.MaxBytes = 2 * 1024 * 1024; // a word's sound is a few kilobytes
    limits.FollowSameOriginRedirects = true;
    return limits;
}

void TWordSoundPlayer::InitAudio()
{
    if ((FAudio.GetVersion() >> 16) != (kAudioLibraryVersion >> 16)) {
        ShowErrorBox(QStringLiteral("An incorrect version of BASS.DLL was loaded"));
        Halt(1);
    }
    if (!FAudio.Init(kOutputFrequency))
        ShowPlainBox(QStringLiteral("Initiallization failed"));
}

qint64 TWordSoundPlayer::PlayWordSound(qint32 id, const QString &accent)
{
    return PlayWordSoundIn(id, AccentOf(accent));
}

qint64 TWordSoundPlayer::PlayWordSoundIn(qint32 id, const QString &accent)
{
    if (!OpenSoundStore(accent))
        return 0;
    if ((!GetSoundOn() && !GetForceSoundOn()) || id <= 0)
        return 0;
    // A retry is about the file, not the server: the fetch is not asked again.
    // While the server is asked, nothing plays: the sound plays when it comes.
    if (!FSoundRetrying && !FNoFetch && FetchSoundIfFlagged(id, accent))
        return 0;

    const QString path = FSoundRetrying ? GetNumberedSoundTempPath() : GetSoundTempPath(id, accent);
    // A file the current stream still holds is played again as it is; any
    // other is written afresh from the store.
    const QFileInfo old(path);
    if (old.exists() && (FSoundRetrying || old.size() == 0 || !IsHeldByStream(path)))
        RemoveFileIfPresent(path);

    if (!QFileInfo::exists(path)) {
        TLessonStore &store = *FState.SoundDatabase;
        if (store.HasSound(id)) {
            try {
                store.ExportSoundToFile(path, id);
            } catch (const std::exception &error) {
                RemoveFileIfPresent(path);
                if (DatabaseFaultOf(error) == TDatabaseFault::Damaged) {
                    FDamage = QString::fromUtf8(error.what());
                    SetDamagedStoreAside(store); // its one log line
                } else {
                    LogCaughtException("word sound not written from the store");
                }
            } catch (...) {
                LogCaughtException("word sound not written from the store");
                RemoveFileIfPresent(path);
            }
        } else {
            ExtractSoundFromOtherAccent(id, accent, path);
        }
        if (!QFileInfo::exists(path))
            return 0;
    }

    qint64 length = 0;
    bool created = false;
    bool started = false;
    try {
        started = StartStream(path, length, created);
    } catch (...) {
        LogCaughtException("word sound not started");
    }
    if (started) {
        if (created)
            FState.Session.PlayedSoundIds.append(QString::number(id));
        return length;
    }

    // The stream opened but could not be measured or started: try again under
    // the next numbered name, at most until the count passes kLastRetry.
    qCWarning(lcVorla) << "word sound failed to play, retrying:" << path;
    FSoundRetrying = true;
    FreeStream();
    if (QFileInfo::exists(path) && !QFile::remove(path)) {
        qCWarning(lcVorla) << "failed word sound not deleted:" << path;
        FSoundRetrying = false;
        return 0;
    }
    if (FSoundRetryCount > kLastRetry) {
        FSoundRetryCount = 0;
        FSoundRetrying = false;
        return 0;
    }
    length = PlayWordSoundIn(id, accent);
    FSoundRetrying = false;
    return length;
}

bool TWordSoundPlayer::OpenSoundStore(const QString &accent)
{
    if (!FState.SoundDatabase) {
        qCWarning(lcVorla) << "no sound store yet: word sound not played";
        return false;
    }
    TLessonStore &store = *FState.SoundDatabase;
    if (store.Connected() && !store.DamageSeen())
        return true;
    if (FDamagedStoresKept.contains(store.DatabaseName()))
        return false;
    try {
        if (StoreIsDamaged(store)) {
            if (!SetDamagedStoreAside(store))
                return false;
        } else if (store.Connected() || QFileInfo::exists(store.DatabaseName())) {
            return true; // a store that does not open yields no sound
        }
        // Named as every other part of the program names it: by the Lesson setting,
        // "trial" for the sample lesson (whose catalogue id 0 names no file).
        const QString path = GetLessonSoundDbPath(GetLesson(), accent);
        if (path.isEmpty()) {
            qCWarning(lcVorla) << "no sound store name for lesson" << GetLesson();
            return false;
        }
        store.SetDatabaseName(path);
        if (!QFileInfo::exists(path)) {
            if (!ShellCopyFile(GetSoundTemplatePath(), path)) {
                qCWarning(lcVorla) << "sound store not made from its template:" << path;
                return false;
            }
            QFile::setPermissions(path, QFile::permissions(path) | QFile::ReadOwner | QFile::WriteOwner);
        }
        store.Connect();
        return true;
    } catch (...) {
        LogCaughtException("sound store not opened");
        return false;
    }
}

bool TWordSoundPlayer::StoreIsDamaged(TLessonStore &store)
{
    if (store.Connected())
        return store.DamageSeen();
    const QString name = store.DatabaseName();
    if (!QFileInfo::exists(name))
        return false;
    store.Connect();
    if (FCheckedStores.contains(name))
        return store.DamageSeen();
    FCheckedStores.insert(name);
    QString damage;
    if (store.CheckReadable(TLessonStore::TStoreKind::Sounds, false, &damage) != TDatabaseFault::Damaged)
        return false;
    FDamage = damage;
    return true;
}

bool TWordSoundPlayer::SetDamagedStoreAside(TLessonStore &store)
{
    const QString damage = std::exchange(FDamage, QString());
    const QString name = store.DatabaseName();
    store.Disconnect();
    store.ClearDamageSeen();
    const QString aside = SetFileAside(name);
    const QString file = QFileInfo(name).fileName();
    qCWarning(lcVorla).noquote() << "damaged sound store" << name << "(" + damage + ")"
                                 << (aside.isEmpty() ? QStringLiteral("could not be set aside; not read again")
                                                     : QStringLiteral("set aside as ") + aside);
    if (aside.isEmpty())
        FDamagedStoresKept.insert(name);
    if (Notices)
        Notices->ShowWarning(aside.isEmpty()
                                 ? QStringLiteral("Kho âm thanh ") + file
                                       + QStringLiteral(" bị hỏng và không thể cất sang chỗ khác.\r\n"
                                                        "Vorla chạy tiếp nhưng không phát âm từ kho này.")
                                 : QStringLiteral("Kho âm thanh ") + file + QStringLiteral(" bị hỏng, đã được cất sang ")
                                       + QFileInfo(aside).fileName()
                                       + QStringLiteral(".\r\nVorla dùng kho âm thanh mới và sẽ tải lại âm thanh khi cần."));
    return !aside.isEmpty();
}

bool TWordSoundPlayer::StartStream(const QString &path, qint64 &length, bool &created)
{
    FreeStream();
    FSoundStream = FAudio.StreamCreateFile(path);
    created = FSoundStream != 0;
    if (!created)
        return true; // a file that does not open plays nothing, and that is no error
    FStreamPath = path;
    const qint64 bytes = FAudio.ChannelGetLength(FSoundStream);
    if (bytes < 0)
        return false;
    // One byte short of the end, as the length has always been measured.
    const double seconds = bytes > 0 ? FAudio.ChannelBytes2Seconds(FSoundStream, bytes - 1) : 0.0;
    if (seconds < 0)
        return false;
    length = SecondsToMs(seconds);
    // The idle time counts from this play.
    FIdleOutput->SetEnabled(false);
    FIdleOutput->SetEnabled(true);
    return FAudio.ChannelPlay(FSoundStream);
}

void TWordSoundPlayer::SuspendIdleOutput()
{
    if (IsSoundPlaying())
        return;
    FIdleOutput->SetEnabled(false);
    FreeStream();
    FAudio.SuspendOutput();
}

void TWordSoundPlayer::FreeStream()
{
    if (FSoundStream != 0)
        FAudio.StreamFree(FSoundStream);
    FSoundStream = 0;
    FStreamPath.clear();
}

bool TWordSoundPlayer::IsHeldByStream(const QString &path) const
{
    return FSoundStream != 0 && FStreamPath == path;
}

qint64 TWordSoundPlayer::PlaySoundFile(const QString &path)
{
    try {
        qint64 length = 0;
        bool created = false;
        if (StartStream(path, length, created))
            return created ? length : 0;
        qCWarning(lcVorla) << "sound file did not play:" << path;
    } catch (...) {
        LogCaughtException("sound file not played");
    }
    return 0;
}

bool TWordSoundPlayer::IsSoundPlaying() const
{
    return FSoundStream != 0 && FAudio.ChannelIsActive(FSoundStream) == TChannelActivity::Playing;
}

void TWordSoundPlayer::StopSound()
{
    if (FSoundStream != 0 && !FAudio.ChannelStop(FSoundStream))
        qCWarning(lcVorla) << "word sound not stopped";
}

void TWordSoundPlayer::DeletePlayedSoundFiles()
{
    if (IsSoundPlaying())
        return;
    try {
        QStringList &played = FState.Session.PlayedSoundIds;
        QStringList kept = played;
        for (const QString &entry : std::as_const(played)) {
            // Either accent's file: a word may have been played in both.
            bool deleted = false;
            for (const QString &accent : {kUs, kUk}) {
                const QString path = GetSoundTempPath(entry.toInt(), accent);
                deleted = (QFileInfo::exists(path) && QFile::remove(path)) || deleted;
            }
            if (deleted)
                kept.removeOne(entry);
        }
        played = kept;
    } catch (...) {
        LogCaughtException("played sound files not purged");
    }
}

int RemoveStaleSoundFiles(const QString &folder)
{
    static const QRegularExpression ours(QStringLiteral("^([0-9a-f]{32}\\.mp3|vimo_vorla-dov_arin_pell-\\d+\\.mp3"
                                                        "|r\\d+\\.mp3(\\.tmp)?|-?\\d+_(us|uk)\\d+\\.mp3)$"));
    int removed = 0;
    const QFileInfoList entries = QDir(folder).entryInfoList(QDir::Files | QDir::System | QDir::Hidden);
    for (const QFileInfo &entry : entries) {
        if (ours.match(entry.fileName()).hasMatch() && RemoveFileIfPresent(entry.filePath()))
            ++removed;
    }
    return removed;
}

bool TWordSoundPlayer::FetchSoundIfFlagged(qint32 id, const QString &accent)
{
    if (FFetching.contains(id))
        return true;
    const TWordRecord &word = FState.Session.CurrentWord;
    if (id != word.id || (!FForceSoundFetch && word.remote != -1))
        return false;
    FForceSoundFetch = false;
    return FetchWordSound(word.title, id, accent);
}

QString TWordSoundPlayer::FetchedSoundPath(qint32 id)
{
    return GetTempFolder() + u'r' + QString::number(id) + QStringLiteral(".mp3");
}

bool TWordSoundPlayer::FetchWordSound(const QString &title, qint32 id, const QString &accent)
{
    if (!FState.SoundDatabase || FFetching.contains(id))
        return false;
    TLessonStore &store = *FState.SoundDatabase;
    if (HasVietnameseLetter(title) || store.HasSound(id))
        return false;
    const QString voice = AccentOf(accent);
    const QString target = FetchedSoundPath(id);
    const QString download = target + QStringLiteral(".tmp");
    // A file left by a run that ended half-way never stands in for the new one.
    RemoveFileIfPresent(download);
    RemoveFileIfPresent(target);
    FFetching.insert(id);
    const QString storePath = store.DatabaseName();
    // Made here: the request reads the server's address from the settings.
    const QString url = WordSoundRequestUrl(voice, EncodeServerParam(title));
    if (url.isEmpty())
        qCWarning(lcVorla) << "no word-sound request for accent" << voice;
    TUrlDownloader &downloader = FDownloader;
    const TDownloadLimits limits = DownloadLimits;
    FThreads.Start<bool>(
        [&downloader, url, download, limits](const std::atomic<bool> &stop) {
            TDownloadLimits bounded = limits;
            bounded.Abort = &stop;
            return DownloadWordSoundFromUrl(downloader, url, download, bounded) && QFileInfo::exists(download);
        },
        [this, id, voice, storePath](bool downloaded) { SoundFetched(id, voice, storePath, downloaded); });
    return true;
}

void TWordSoundPlayer::SoundFetched(qint32 id, const QString &accent, const QString &storePath, bool downloaded)
{
    FFetching.remove(id);
    const QString target = FetchedSoundPath(id);
    // Meanwhile the lesson or the accent may have changed: the sound is the
    // asked store's or no one's.
    TLessonStore *store = FState.SoundDatabase.get();
    if (store && store->DatabaseName() != storePath)
        store = nullptr;
    bool stored = false;
    if (downloaded && store) {
        if (!store->Connected())
            store->Connect();
        stored = store->Connected() && StoreFetchedSound(target, store, id);
    }
    RemoveFileIfPresent(target + QStringLiteral(".tmp"));
    RemoveFileIfPresent(target);
    if (stored) {
        TWordRecord &word = FState.Session.CurrentWord;
        if (word.id == id)
            word.remote = 1;
        if (TLessonStore *lesson = FState.LessonDatabase.get()) {
            const bool wasOpen = lesson->Connected();
            if (!wasOpen)
                lesson->Connect();
            try {
                lesson->SetRemote(id, 1);
            } catch (...) {
                LogCaughtException("fetched word not marked in the lesson");
            }
            if (!wasOpen)
                lesson->Disconnect();
        }
    }
    const bool onShow = WordOnShow ? WordOnShow(id) : FState.Session.CurrentWord.id == id;
    if (!onShow || !store)
        return;
    // The word plays now from its store; when nothing came, from its other
    // sources, without asking the server again.
    FNoFetch = true;
    try {
        PlayWordSoundIn(id, accent);
    } catch (...) {
        LogCaughtException("word sound not played after its fetch");
    }
    FNoFetch = false;
}

bool StoreFetchedSound(const QString &target, TLessonStore *store, qint32 id)
{
    const QString download = target + QStringLiteral(".tmp");
    bool stored = false;
    if (store) {
        if (CopyFileReplacing(download, target)) {
            try {
                RemoveFileIfPresent(download);
                store->AddSound(id, target);
                stored = true;
            } catch (...) {
                LogCaughtException("downloaded word sound not stored");
            }
        } else {
            qCWarning(lcVorla) << "downloaded word sound not copied:" << target;
        }
    }
    RemoveFileIfPresent(download);
    RemoveFileIfPresent(target);
    return stored;
}

bool DownloadWordSoundFile(TUrlDownloader &downloader, const QString &encodedTitle, const QString &accent,
                           const QString &target, const TDownloadLimits &limits)
{
    const QString url = WordSoundRequestUrl(accent, encodedTitle);
    if (url.isEmpty())
        qCWarning(lcVorla) << "no word-sound request for accent" << accent;
    return DownloadWordSoundFromUrl(downloader, url, target, limits);
}

bool DownloadWordSoundFromUrl(TUrlDownloader &downloader, const QString &url, const QString &target,
                              const TDownloadLimits &limits)
{
    if (url.isEmpty())
        return false;
    try {
        const TDownloadResult result = downloader.DownloadToFile(url, target, limits);
        if (!result.Ok) {
            qCWarning(lcVorla) << "word sound not downloaded:" << result.Error;
            RemoveFileIfPresent(target);
            return false;
        }
    } catch (...) {
        LogCaughtException("word sound not downloaded");
        RemoveFileIfPresent(target);
        return false;
    }
    if (!IsMp3File(target)) {
        qCWarning(lcVorla) << "the server's word sound is no mp3 file: discarded";
        RemoveFileIfPresent(target);
        return false;
    }
    return true;
}

void TWordSoundPlayer::ExtractSoundFromOtherAccent(qint32 id, const QString &accent, const QString &path)
{
    if (!FState.SoundDatabase)
        return;
    TLessonStore &store = *FState.SoundDatabase;
    const QString voice = AccentOf(accent);
    const QString other = voice == kUs ? kUk : kUs;
    store.Disconnect();
    try {
        store.SetDatabaseName(GetCurrentSoundDbPath(other));
        if (!FDamagedStoresKept.contains(store.DatabaseName()) && QFileInfo::exists(store.DatabaseName())) {
            if (StoreIsDamaged(store))
                SetDamagedStoreAside(store);
            if (store.Connected() && store.HasSound(id)) {
                try {
                    store.ExportSoundToFile(path, id);
                } catch (...) {
                    LogCaughtException("word sound not written from the other accent's store");
                    RemoveFileIfPresent(path);
                }
            }
        }
    } catch (...) {
        LogCaughtException("other accent's sound store not read");
    }
    // In every case the accent's own store is in place again.
    store.Disconnect();
    try {
        store.SetDatabaseName(GetCurrentSoundDbPath(voice));
        if (QFileInfo::exists(store.DatabaseName()))
            store.Connect();
    } catch (...) {
        LogCaughtException("sound store not reopened");
    }
}

QString TWordSoundPlayer::GetSoundTempPath(qint32 id, const QString &accent) const
{
    const TWordRecord &word = FState.Session.CurrentWord;
    const QString title = word.id > 0 ? word.title : QString();
    return GetTempFolder() + MD5Hex(title + GetLesson() + u'_' + accent + QString::number(id)) + QStringLiteral(".mp3");
}

QString TWordSoundPlayer::GetNumberedSoundTempPath()
{
    ++FSoundRetryCount;
    const QString path = GetTempFolder() + QStringLiteral("vimo_vorla-dov_arin_pell-")
                         + QString::number(FSoundRetryCount) + QStringLiteral(".mp3");
    RemoveFileIfPresent(path);
    return path;
}
