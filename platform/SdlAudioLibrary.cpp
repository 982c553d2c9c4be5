#include "platform/SdlAudioLibrary.h"

#include "platform/SdlMixerLoader.h"

#include <QFile>

namespace {

// The mixer channel every stream plays on: there is only ever one stream.
constexpr int kChannel = 0;
// Sample frames per device buffer: about 23 ms at 44.1 kHz.
constexpr int kBufferFrames = 1024;

bool gOutputInUse = false;

} // namespace

// The started output: SDL's audio subsystem, the mp3 decoder and the open mixer
// device, each released in reverse order by the destructor as far as it got.
class TSdlAudioLibrary::TOutput
{
public:
    explicit TOutput(const TSdlMixerFunctions &sdl) : Sdl(sdl) { gOutputInUse = true; }
    ~TOutput()
    {
        if (FMixerOpen)
            Sdl.CloseAudio();
        if (FDecoders)
            Sdl.Quit();
        if (FAudioSubsystem)
            Sdl.QuitSubSystem(SDL_INIT_AUDIO);
        gOutputInUse = false;
    }
    TOutput(const TOutput &) = delete;
    TOutput &operator=(const TOutput &) = delete;

    // Starts everything; false (with SDL's error set) when a step fails.
    bool Open(int frequency)
    {
        FFrequency = frequency;
        FAudioSubsystem = Sdl.InitSubSystem(SDL_INIT_AUDIO) == 0;
        if (!FAudioSubsystem)
            return false;
        FDecoders = true; // Mix_Quit is safe after any Mix_Init result
        if ((Sdl.Init(MIX_INIT_MP3) & MIX_INIT_MP3) == 0)
            return false;
        return OpenDevice();
    }

    bool DeviceOpen() const { return FMixerOpen; }

    // The device again after CloseDevice; false (SDL's error set) when it fails.
    bool OpenDevice()
    {
        if (!FMixerOpen)
            FMixerOpen = Sdl.OpenAudio(FFrequency, AUDIO_S16SYS, 2, kBufferFrames) == 0;
        return FMixerOpen;
    }

    void CloseDevice()
    {
        if (FMixerOpen)
            Sdl.CloseAudio();
        FMixerOpen = false;
    }

    const TSdlMixerFunctions &Sdl;

private:
    int FFrequency = 0;
    bool FAudioSubsystem = false;
    bool FDecoders = false;
    bool FMixerOpen = false;
};

void TSdlAudioLibrary::TChunkFree::operator()(Mix_Chunk *chunk) const
{
    Sdl->FreeChunk(chunk); // halts the channel that plays it
}

TSdlAudioLibrary::TSdlAudioLibrary() = default;

TSdlAudioLibrary::~TSdlAudioLibrary() = default;

quint32 TSdlAudioLibrary::GetVersion() const
{
    return kAudioLibraryVersion;
}

bool TSdlAudioLibrary::Init(int frequency)
{
    if (FOutput)
        return true;
    if (gOutputInUse) {
        FLastError = QStringLiteral("The audio output is already started by another instance");
        return false;
    }
    if (frequency <= 0) {
        FLastError = QStringLiteral("Invalid sample rate %1").arg(frequency);
        return false;
    }
    if (!FSdl && !(FSdl = SdlMixer(FLastError)))
        return false;
    auto output = std::make_unique<TOutput>(*FSdl);
    if (!output->Open(frequency) || !MeasureOutput()) {
        FLastError = QString::fromUtf8(FSdl->GetError());
        return false;
    }
    FOutput = std::move(output);
    return true;
}

bool TSdlAudioLibrary::MeasureOutput()
{
    int actualFrequency = 0;
    int channels = 0;
    Uint16 format = 0;
    if (FSdl->QuerySpec(&actualFrequency, &format, &channels) == 0)
        return false;
    FBytesPerSecond = actualFrequency * channels * int(SDL_AUDIO_BITSIZE(format) / 8);
    return true;
}

TAudioStream TSdlAudioLibrary::StreamCreateFile(const QString &path)
{
    if (!FOutput) {
        FLastError = QStringLiteral("The audio output is not started");
        return 0;
    }
    if (!FOutput->DeviceOpen() && !(FOutput->OpenDevice() && MeasureOutput())) {
        FLastError = QString::fromUtf8(FSdl->GetError());
        return 0;
    }
    std::unique_ptr<Mix_Chunk, TChunkFree> chunk(
        FSdl->LoadWAV_RW(FSdl->RWFromFile(QFile::encodeName(path).constData(), "rb"), 1), TChunkFree{FSdl});
    if (!chunk) {
        FLastError = QString::fromUtf8(FSdl->GetError());
        return 0;
    }
    if (chunk->alen == 0) {
        FLastError = QStringLiteral("The file holds no audio");
        return 0;
    }
    FChunk = std::move(chunk); // frees the previous stream
    if (++FLastHandle == 0)
        ++FLastHandle;
    FStream = FLastHandle;
    return FStream;
}

bool TSdlAudioLibrary::IsCurrent(TAudioStream stream)
{
    if (stream != 0 && stream == FStream)
        return true;
    FLastError = QStringLiteral("Invalid stream handle %1").arg(stream);
    return false;
}

qint64 TSdlAudioLibrary::ChannelGetLength(TAudioStream stream)
{
    return IsCurrent(stream) ? qint64(FChunk->alen) : -1;
}

double TSdlAudioLibrary::ChannelBytes2Seconds(TAudioStream stream, qint64 bytes)
{
    if (!IsCurrent(stream))
        return -1;
    if (bytes < 0) {
        FLastError = QStringLiteral("Negative byte count");
        return -1;
    }
    return double(bytes) / FBytesPerSecond;
}

bool TSdlAudioLibrary::ChannelPlay(TAudioStream stream)
{
    if (!IsCurrent(stream))
        return false;
    if (FSdl->Playing(kChannel) != 0)
        return true;
    if (FSdl->PlayChannelTimed(kChannel, FChunk.get(), 0, -1) < 0) {
        FLastError = QString::fromUtf8(FSdl->GetError());
        return false;
    }
    return true;
}

bool TSdlAudioLibrary::ChannelStop(TAudioStream stream)
{
    if (!IsCurrent(stream))
        return false;
    FSdl->HaltChannel(kChannel);
    return true;
}

TChannelActivity TSdlAudioLibrary::ChannelIsActive(TAudioStream stream)
{
    if (!IsCurrent(stream))
        return TChannelActivity::Stopped;
    return FSdl->Playing(kChannel) != 0 ? TChannelActivity::Playing : TChannelActivity::Stopped;
}

bool TSdlAudioLibrary::StreamFree(TAudioStream stream)
{
    if (!IsCurrent(stream))
        return false;
    FChunk.reset();
    FStream = 0;
    return true;
}

void TSdlAudioLibrary::SuspendOutput()
{
    if (!FOutput || !FOutput->DeviceOpen() || FSdl->Playing(kChannel) != 0)
        return;
    // The chunk was made for this device: it goes first.
    FChunk.reset();
    FStream = 0;
    FOutput->CloseDevice();
}
