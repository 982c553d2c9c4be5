// A sound pack of about 50 MB (a real sound store, so that it passes the check
// of a downloaded file) downloaded through the preferences from the local test
// server on loopback, as the accent's download button starts it. Measured over
// several runs, each reported as median and spread (min..max):
//   whole download   from the button to the end handler being done
//   GUI-thread gap   the longest time this thread was kept from its events,
//                    sampled by a 1 ms timer (target: under 50 ms)
//   install          the end handler: the check of the ".tmp" and its rename
//                    over the store (no copy of the body)

#include "support/LessonWorld.h"
#include "support/RecordingPreferencesView.h"
#include "support/TestHttpServer.h"


#include "platform/Autostart.h"
#include "content/DownloadedFileInstall.h"
#include "screens/preferences/Preferences.h"
#include "storage/Folders.h"
#include "storage/Settings.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

constexpr int Runs = 7;
constexpr int Sounds = 500;
constexpr int SoundBytes = 100 * 1000;

struct TStat
{
    double Median = 0, Min = 0, Max = 0;
};

TStat Stat(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return {values.at(values.size() / 2), values.front(), values.back()};
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    TTestHttpServer::IgnoreProxies();
    TTestHttpServer server;
    std::vector<double> whole, gaps, installs;
    QByteArray pack;
    qint64 packSize = 0;
    for (int run = 0; run < Runs; ++run) {
        TLessonWorld world;
        WriteSetting(QString::fromLatin1(SettingKey::ServerUrl), server.Address());
        TLessonWorld::AddLesson(12, QStringLiteral("Bài 12"), 3);
        if (pack.isEmpty()) {
            // A lesson of the same shape gives the pack: its us store.
            TLessonWorld::AddLesson(99, QStringLiteral("pack"), Sounds, {QStringLiteral("us")}, SoundBytes);
            QFile file(GetLessonSoundDbPath(QStringLiteral("99"), QStringLiteral("us")));
            file.open(QIODevice::ReadOnly);
            pack = file.readAll();
            packSize = pack.size();
            server.Answer(QStringLiteral("/addon/vorla.php"), TTestHttpServer::Mp3(pack));
        }
        world.Start(QStringLiteral("12"));
        world.State.Session.CurrentLesson.built_in = 1;
        TRecordingPreferencesView view;
        TRecordingPreferencesHost host;
        TPreferences prefs({world.State, world.Ports.Ports, world.Ports.Holds, host,
                            TAutostartEntry(world.Root.path(), QStringLiteral("Vorla")), QString(), QString()},
                           view);

        QEventLoop loop;
        QElapsedTimer gap;
        double longestGap = 0;
        QTimer sampler;
        sampler.setTimerType(Qt::PreciseTimer);
        sampler.setInterval(1);
        QObject::connect(&sampler, &QTimer::timeout, &loop, [&] {
            if (gap.isValid())
                longestGap = qMax(longestGap, double(gap.nsecsElapsed()) / 1e6 - 1.0);
            gap.restart();
            if (!prefs.IsDownloading())
                loop.quit();
        });
        // The end handler's time: from the last progress to the notice it shows.
        QElapsedTimer clock;
        clock.start();
        sampler.start();
        prefs.DownloadPressed(QStringLiteral("us"));
        loop.exec();
        const double ms = double(clock.nsecsElapsed()) / 1e6;
        sampler.stop();
        const QString store = GetLessonSoundDbPath(QStringLiteral("12"), QStringLiteral("us"));
        if (QFileInfo(store).size() != packSize || world.Ports.Notices.Shown.isEmpty()) {
            std::fprintf(stderr, "the pack was not installed\n");
            return 1;
        }
        // The install step alone, on the same file downloaded again.
        QFile::copy(store, store + QStringLiteral(".tmp"));
        QFile::remove(store);
        QElapsedTimer install;
        install.start();
        const TInstallResult result = InstallDownloadedFile(store + QStringLiteral(".tmp"), store, TLessonFileKind::Sounds);
        installs.push_back(double(install.nsecsElapsed()) / 1e6);
        if (result.Outcome != TInstallOutcome::Installed) {
            std::fprintf(stderr, "install failed: %s\n", qPrintable(result.Detail));
            return 1;
        }
        whole.push_back(ms);
        gaps.push_back(longestGap);
    }
    const TStat w = Stat(whole), g = Stat(gaps), i = Stat(installs);
    std::printf("pack %.1f MB, %d runs (median, min..max)\n", double(packSize) / 1e6, Runs);
    std::printf("whole download      %8.1f ms  (%.1f..%.1f)\n", w.Median, w.Min, w.Max);
    std::printf("longest GUI gap     %8.2f ms  (%.2f..%.2f)  target < 50 ms\n", g.Median, g.Min, g.Max);
    std::printf("install (check+rename) %5.2f ms  (%.2f..%.2f)\n", i.Median, i.Min, i.Max);
    return 0;
}
