#pragma once

#include "platform/AudioLibrary.h"

#include <memory>

struct Mix_Chunk;
struct TSdlMixerFunctions;

// TAudioLibrary over SDL2_mixer. A stream is the whole file decoded into memory
// at the output format (word sounds last a second or two), played on one mixer
// channel; its length in bytes is that decoded audio, as the original library
// reports the decoded length of a stream.
//
// The device is closed while the player has nothing to play (SuspendOutput):
// an open device keeps SDL's audio thread waking for every buffer, sound or
// not. The next stream opens it again.
//
// The output device and the mixer are process-wide: while one instance has
// started them, Init of another instance fails.
//
// SDL2_mixer is loaded at run time, by the first Init (a missing library fails Init
// as a missing device does).
class TSdlAudioLibrary final : public TAudioLibrary
{
public:
    TSdlAudioLibrary();
    ~TSdlAudioLibrary() override;
    TSdlAudioLibrary(const TSdlAudioLibrary &) = delete;
    TSdlAudioLibrary &operator=(const TSdlAudioLibrary &) = delete;

    quint32 GetVersion() const override;
    bool Init(int frequency) override;
    TAudioStream StreamCreateFile(const QString &path) override;
    qint64 ChannelGetLength(TAudioStream stream) override;
    double ChannelBytes2Seconds(TAudioStream stream, qint64 bytes) override;
    bool ChannelPlay(TAudioStream stream) override;
    bool ChannelStop(TAudioStream stream) override;
    TChannelActivity ChannelIsActive(TAudioStream stream) override;
    bool StreamFree(TAudioStream stream) override;
    void SuspendOutput() override;

    // Why the last failing call failed (SDL's message), for logs.
    QString LastError() const { return FLastError; }

private:
    class TOutput;
    struct TChunkFree
    {
        const TSdlMixerFunctions *Sdl; // value-initialised (null) in an empty pointer
        void operator()(Mix_Chunk *chunk) const;
    };

    bool IsCurrent(TAudioStream stream);
    // The open device's bytes per second of audio; false when it cannot be asked.
    bool MeasureOutput();

    const TSdlMixerFunctions *FSdl = nullptr; // set by the first Init that loads the library
    // Declared first so that it is closed last, after the chunk is freed.
    std::unique_ptr<TOutput> FOutput;
    std::unique_ptr<Mix_Chunk, TChunkFree> FChunk;
    TAudioStream FStream = 0;     // handle of FChunk, 0 while there is none
    TAudioStream FLastHandle = 0; // handles are never reused
    int FBytesPerSecond = 0;      // of the output format
    QString FLastError;
};
