#pragma once

#include "base/Notices.h"
#include "learning/MainWindowState.h"
#include "platform/AudioLibrary.h"
#include "platform/TransferThreads.h"
#include "platform/UrlDownload.h"

#include <QSet>
#include <QString>

#include <functional>
#include <memory>

class TTimer;

// Word sounds.
class TWordSound
{
public:
    virtual ~TWordSound() = default;
    virtual void InitAudio() = 0;
    // Plays the word's sound in the given accent; the sound's length in
    // milliseconds, 0 when nothing plays.
    virtual qint64 PlayWordSound(qint32 id, const QString &accent) = 0;
    // Plays an mp3 file directly; its length in milliseconds, 0 when it does not open.
    virtual qint64 PlaySoundFile(const QString &path) = 0;
    virtual bool IsSoundPlaying() const = 0;
    virtual void StopSound() = 0;
    // Deletes the temporary sound files already played (nothing while one plays).
    virtual void DeletePlayedSoundFiles() = 0;
    // The next play of the current word asks the server even when the word is
    // not flagged for a look-up.
    virtual void ForceSoundFetch() = 0;
};

// Word sounds: the mp3 of a word comes from the lesson's sound store for the
// accent (one store per lesson and accent), is written to a temporary file in
// the program's private temporary folder and played from there. One sound plays
// at a time; played files are purged later, while nothing plays.
//
// The sources of one play, in order: the maker's server when the word is the
// current word and flagged for look-up (remote -1) or a fetch was forced (the
// answer goes into the accent's store first); a temporary file of the same name
// that the current stream still holds; the accent's store; the other accent's
// store.
//
// The accent is a value of the call (the accent of the main window's sound
// store, the setting Accent): it names the temporary file, the request and the
// store. Looking into the other accent's store never changes the setting.
//
// Everything runs on the GUI thread but the fetch: its download runs on a
// worker thread of the download layer, and the play that asked for it returns
// at once without a sound. When the sound has come it goes into the accent's
// store on the GUI thread and plays if its word is still on show; when it did
// not come, the word's other sources play instead (if it is still on show).

// The word-sound request for the encoded title in the accent, downloaded into
// target. True only for a 2xx reply with an mp3 body (ID3 tag or MPEG frame
// first); anything else leaves no file at target.
bool DownloadWordSoundFile(TUrlDownloader &downloader, const QString &encodedTitle, const QString &accent,
                           const QString &target, const TDownloadLimits &limits);
// The same for a request already made (WordSoundRequestUrl; empty: none). Reads no
// setting, so it may run on a worker thread.
bool DownloadWordSoundFromUrl(TUrlDownloader &downloader, const QString &url, const QString &target,
                              const TDownloadLimits &limits);

// A downloaded sound into a store: target + ".tmp" (the download) copied to target
// and added to store under id (a null store keeps nothing); both files removed
// afterwards.
bool StoreFetchedSound(const QString &target, TLessonStore *store, qint32 id);

// Removes the sound files that earlier runs left in the temporary folder: played
// words (MD5 names and the numbered retry names), fetched sounds ("r" + id
// ".mp3" and its ".tmp") and sounds of a workbook import. Only files of those
// names, nothing else of the folder. Run at start, before anything plays. The
// number of files removed.
int RemoveStaleSoundFiles(const QString &folder);

class TWordSoundPlayer final : public TWordSound
{
public:
    // The audio library frees its own streams; the player only forgets them.
    TWordSoundPlayer(TMainWindowState &state, TAudioLibrary &audio, TUrlDownloader &downloader);
    ~TWordSoundPlayer();
    TWordSoundPlayer(const TWordSoundPlayer &) = delete;
    TWordSoundPlayer &operator=(const TWordSoundPlayer &) = delete;

    // TWordSound
    // Checks the audio library's version (a wrong one: error box and the process
    // ends) and starts the default output at 44100 Hz (failing that: a plain box,
    // and the program runs without sound).
    void InitAudio() override;
    qint64 PlayWordSound(qint32 id, const QString &accent) override;
    qint64 PlaySoundFile(const QString &path) override;
    bool IsSoundPlaying() const override;
    void StopSound() override;
    void DeletePlayedSoundFiles() override;
    void ForceSoundFetch() override { FForceSoundFetch = true; }

    // The steps of a play.
    // Starts the fetch of the current word's sound when id is the current
    // word's and it is flagged for look-up or a fetch was forced; clears the
    // forced fetch. True while a fetch of the word is under way (the play then
    // waits for it).
    bool FetchSoundIfFlagged(qint32 id, const QString &accent);
    // Starts the download of the word's sound on a worker thread; it is added
    // to the store when it comes. False without a request when the title holds
    // a Vietnamese letter or the store has the word.
    bool FetchWordSound(const QString &title, qint32 id, const QString &accent);
    // Fetches whose sound has not come (or failed) yet.
    int FetchesUnderWay() const { return FThreads.Pending(); }
    // Whether the word whose fetched sound has come is still on show, so that
    // it plays; unset: while it is the current word.
    std::function<bool(qint32 id)> WordOnShow;
    // Where a damaged sound store is told, once per store; unset: only the log.
    // A store is read through once when first opened in a run; one found damaged
    // (then or by a later read) is set aside and a fresh one made from the
    // template in its place, so the sounds can be fetched again.
    TNotices *Notices = nullptr;
    // Writes the word's sound from the other accent's store to path, when that
    // store has it; the accent's store is open again afterwards.
    void ExtractSoundFromOtherAccent(qint32 id, const QString &accent, const QString &path);
    // Temporary folder + MD5Hex(current word's title + Lesson + "_" + accent + id) + ".mp3".
    QString GetSoundTempPath(qint32 id, const QString &accent) const;
    // The next numbered retry name; a file of that name is deleted.
    QString GetNumberedSoundTempPath();

    // Once nothing has played for this long, the output device is closed (an
    // open one keeps an audio thread waking many times a second); the next
    // sound opens it again.
    static constexpr int OutputIdleMs = 2000;

    // The limits of a word-sound download.
    TDownloadLimits DownloadLimits = WordSoundDownloadLimits();
    static TDownloadLimits WordSoundDownloadLimits();

    // The retry chain: whether a play is being retried, and how many times so far.
    bool SoundRetrying() const { return FSoundRetrying; }
    quint16 SoundRetryCount() const { return FSoundRetryCount; }
    // The next play of the current word asks the server (ForceSoundFetch).
    bool IsSoundFetchForced() const { return FForceSoundFetch; }

private:
    qint64 PlayWordSoundIn(qint32 id, const QString &accent);
    bool OpenSoundStore(const QString &accent);
    // Opens the store's file when it is not open; true when it is damaged (a read
    // since it was opened found it so, or the first check of the run does).
    bool StoreIsDamaged(TLessonStore &store);
    // Closes the damaged store, sets its file aside and tells the user once; false
    // when the file stays where it is (it is then never read again in this run).
    bool SetDamagedStoreAside(TLessonStore &store);
    // Frees the current stream, opens path and measures it; false for an error
    // while measuring or starting (the stream stays for the caller to free).
    bool StartStream(const QString &path, qint64 &length, bool &created);
    void FreeStream();
    // Closes the output device unless a sound plays (then it looks again later).
    void SuspendIdleOutput();
    bool IsHeldByStream(const QString &path) const;
    // The fetched sound's files for id (download target and its copy).
    static QString FetchedSoundPath(qint32 id);
    // On the GUI thread, when the download of a fetch has ended.
    void SoundFetched(qint32 id, const QString &accent, const QString &storePath, bool downloaded);

    TMainWindowState &FState;
    TAudioLibrary &FAudio;
    TUrlDownloader &FDownloader;
    std::unique_ptr<TTimer> FIdleOutput; // runs from a play until the device is closed

    TAudioStream FSoundStream = 0;
    QString FStreamPath; // the file the current stream was made from
    bool FForceSoundFetch = false;
    bool FSoundRetrying = false;
    quint16 FSoundRetryCount = 0;
    bool FNoFetch = false;   // the play after a failed fetch asks no server
    QSet<qint32> FFetching;  // words whose fetch is under way
    QSet<QString> FCheckedStores; // store files read through in this run
    QSet<QString> FDamagedStoresKept; // damaged stores that could not be set aside
    QString FDamage; // what the last check found wrong, for the log
    TTransferThreads FThreads; // last: stopped before anything else goes
};
