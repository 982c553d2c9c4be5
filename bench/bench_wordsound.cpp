// Cost of playing a typical word's sound from the built-in lesson's sound store,
// through SDL's dummy output. Prints the median of:
//   play          PlayWordSound of a word not played just before: the blob
//                 written to a file in the private temporary folder, the file
//                 opened and decoded as a stream, measured and started (target
//                 under 10 ms)
//   held file     the same word again: its file is still held by the stream, so
//                 no blob is read
//   blob to file  the blob alone written to the temporary file
//   stream open   the stream alone opened from the file

#include "BenchSupport.h"

#include "content/WordSound.h"
#include "learning/MainWindowState.h"
#include "platform/SdlAudioLibrary.h"
#include "platform/UrlDownload.h"
#include "storage/Folders.h"
#include "storage/Settings.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QTemporaryDir>

#include <cstdio>

namespace {

constexpr int Runs = 301;

// Never asked: no word is flagged for look-up here.
class TNoServer final : public TUrlDownloader
{
public:
    TDownloadResult DownloadToFile(const QString &, const QString &, const TDownloadLimits &) override
    {
        return {};
    }
};

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("SDL_AUDIODRIVER"))
        qputenv("SDL_AUDIODRIVER", "dummy");
    QCoreApplication app(argc, argv);
    QTemporaryDir root;
    qputenv(RootEnvironmentVariable, root.path().toUtf8());
    QString folder;
    if (!InitAppDataFolder(folder))
        return 1;
    LoadDataFolder();
    SeedProgramFolder(QStringLiteral(VORLA_BUILD_DIR "/app"), GetExeFolder());
    WriteSetting(SettingKey::Lesson, QStringLiteral("trial"));
    SetAccent(QStringLiteral("us"));

    TMainWindowState state;
    state.SoundDatabase = std::make_unique<TLessonStore>(GetCurrentSoundDbPath());
    state.SoundDatabase->Connect();
    if (!state.SoundDatabase->Connected()) {
        std::fprintf(stderr, "no sample sound store in %s/app/dat: build the templates target first\n",
                     VORLA_BUILD_DIR);
        return 1;
    }
    QList<qint32> ids;
    qint64 bytes = 0;
    {
        const auto rows = state.SoundDatabase->PrepareStatement(QStringLiteral("SELECT nid, length(data) FROM snds"));
        while (rows->Step() == SQLITE_ROW) {
            ids << rows->ColumnInt(0);
            bytes += rows->ColumnInt(1);
        }
    }
    if (ids.size() < 2) {
        std::fprintf(stderr, "the sample sound store holds %lld sounds\n", qint64(ids.size()));
        return 1;
    }

    TSdlAudioLibrary audio;
    if (!audio.Init(44100)) {
        std::fprintf(stderr, "audio did not start: %s\n", qPrintable(audio.LastError()));
        return 1;
    }
    TNoServer server;
    TWordSoundPlayer player(state, audio, server);

    int next = 0;
    qint64 lengthSum = 0;
    const double play = BenchSupport::MedianMs([&] { lengthSum += player.PlayWordSound(ids.at(next), QStringLiteral("us")); },
                                               Runs, [&] { next = (next + 1) % int(ids.size()); });
    const double held = BenchSupport::MedianMs([&] { player.PlayWordSound(ids.at(next), QStringLiteral("us")); }, Runs);
    const QString path = GetTempFolder() + QStringLiteral("bench.mp3");
    const double toFile = BenchSupport::MedianMs([&] { state.SoundDatabase->ExportSoundToFile(path, ids.at(next)); },
                                                 Runs, [&] { next = (next + 1) % int(ids.size()); });
    const double open = BenchSupport::MedianMs([&] { audio.StreamCreateFile(path); }, Runs);

    std::printf("word sounds in the store: %lld, %lld bytes on average, %lld ms long on average\n",
                qint64(ids.size()), bytes / ids.size(), lengthSum / Runs);
    std::printf("play          %.3f ms (target < 10 ms)\n", play);
    std::printf("held file     %.3f ms\n", held);
    std::printf("blob to file  %.3f ms\n", toFile);
    std::printf("stream open   %.3f ms\n", open);
    player.DeletePlayedSoundFiles();
    return play < 10.0 ? 0 : 2;
}
