#pragma once

#include <QString>
#include <QtGlobal>

// The audio operations the program uses to play word sounds: start the output
// device, open one mp3 file as a stream, measure it, play, stop and free it.
// One stream exists at a time. Streams are named by handles; 0 is "no stream",
// and a handle that was freed or replaced stays invalid for good, so calls on
// it fail instead of touching a newer stream.
//
// No call throws: failures are reported as false, 0 or a negative value.

using TAudioStream = quint32;

// What ChannelIsActive reports.
enum class TChannelActivity { Stopped = 0, Playing = 1 };

// The version the program checks at start: major version in the high byte of the
// high word, minor version in its low byte (2.4 = 0x0204xxxx).
constexpr quint32 kAudioLibraryVersion = 0x02040000;

class TAudioLibrary
{
public:
    virtual ~TAudioLibrary() = default;

    // The library version, encoded as kAudioLibraryVersion.
    virtual quint32 GetVersion() const = 0;

    // Starts the default output device at the given sample rate. False when there
    // is no usable device; every other call then fails. Calling it again on a
    // started library changes nothing and returns true.
    virtual bool Init(int frequency) = 0;

    // Opens an audio file as a stream that is not playing yet. On success it
    // replaces (frees) the current stream; on failure (not started, missing,
    // empty or undecodable file) it returns 0 and leaves the current stream alone.
    virtual TAudioStream StreamCreateFile(const QString &path) = 0;

    // The stream's length in bytes of decoded audio; -1 for an invalid handle.
    virtual qint64 ChannelGetLength(TAudioStream stream) = 0;

    // How long the given number of bytes of the stream's audio lasts, in seconds;
    // negative for an invalid handle or a negative byte count.
    virtual double ChannelBytes2Seconds(TAudioStream stream, qint64 bytes) = 0;

    // Starts the stream from its beginning; a stream that is playing goes on
    // unchanged. False for an invalid handle or when the device refuses.
    virtual bool ChannelPlay(TAudioStream stream) = 0;

    // Stops the stream at once. False for an invalid handle.
    virtual bool ChannelStop(TAudioStream stream) = 0;

    // Playing while the stream is being heard; Stopped otherwise, also for an
    // invalid handle.
    virtual TChannelActivity ChannelIsActive(TAudioStream stream) = 0;

    // Stops and frees the stream; its handle becomes invalid. False for an
    // invalid handle.
    virtual bool StreamFree(TAudioStream stream) = 0;

    // Closes the output device while nothing plays, so that no audio thread
    // runs for it; the current stream is freed. The library stays started: the
    // next StreamCreateFile opens the device again. Does nothing while a stream
    // plays or before Init.
    virtual void SuspendOutput() = 0;
};
