// Cost of reading one setting from a "Vorla.ini" of 100 keys, as the main loop's
// tick does about twenty times. Prints the median per read of:
//   cached        the file unchanged since it was parsed, and older than the tick
//                 of file times: one stat and a table look-up
//   just changed  the same within two seconds of a change: stat, and the bytes
//                 read and compared (no parse)
//   parsed        the file edited by another program before each read: stat,
//                 read and parse (what every read cost before the cache)
//   in one pass   reads inside one pass of the event loop, as the loop's tick
//                 makes them: the file is checked at the first read only, the
//                 others are a table look-up without a system call

#include "BenchSupport.h"

#include "storage/Folders.h"
#include "storage/IniFile.h"
#include "storage/Settings.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QTimer>
#include <QFile>
#include <QTemporaryDir>

#include <cstdio>

namespace {

constexpr int Keys = 100;
constexpr int ReadsPerRun = 1000;
constexpr int Runs = 101;
constexpr int ParsedRuns = 501;

// The table's keys with their defaults, then made-up ones up to Keys.
QByteArray SettingsFile(const QByteArray &wordPerDay)
{
    QByteArray bytes = "[Preferences]\r\n";
    int count = 0;
#define VORLA_SETTING(Key, Default, Get, Set, Clear)                                                              \
    if (count < Keys - 1 && QByteArrayView(#Key) != "WordPerDay") {                                               \
        bytes += #Key "=" Default "\r\n";                                                                         \
        ++count;                                                                                                  \
    }
#include "storage/SettingKeys.def"
#undef VORLA_SETTING
    while (count < Keys - 1)
        bytes += "Extra" + QByteArray::number(++count) + "=some value\r\n";
    return bytes + "WordPerDay=" + wordPerDay + "\r\n"; // the last key
}

bool Put(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(bytes) == bytes.size();
}

qsizetype Sink = 0;

void ReadMany()
{
    for (int i = 0; i < ReadsPerRun; ++i)
        Sink += ReadSetting(SettingKey::WordPerDay, SettingDefault::WordPerDay).size();
}

double MicrosecondsPerRead(double runMs, int reads)
{
    return runMs * 1000.0 / reads;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QTemporaryDir root;
    qputenv(RootEnvironmentVariable, root.path().toUtf8());
    QString folder;
    if (!InitAppDataFolder(folder)) {
        std::fprintf(stderr, "cannot make the data folder under %s\n", qPrintable(root.path()));
        return 1;
    }
    LoadDataFolder();
    const QString path = GetSettingsFilePath();
    if (!Put(path, SettingsFile("25")) || ReadSetting(SettingKey::WordPerDay, "") != u"25") {
        std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
        return 1;
    }

    SetIniSettleTimeForTests(0);
    const double cached = MicrosecondsPerRead(BenchSupport::MedianMs(ReadMany, Runs), ReadsPerRun);

    SetIniSettleTimeForTests(-1);
    Put(path, SettingsFile("26"));
    const double changed = MicrosecondsPerRead(BenchSupport::MedianMs(ReadMany, Runs), ReadsPerRun);

    int edit = 0;
    const qint64 parsesBefore = IniParseCountForTests();
    const double parsed = MicrosecondsPerRead(
        BenchSupport::MedianMs([] { Sink += ReadSetting(SettingKey::WordPerDay, "").size(); }, ParsedRuns,
                               [&] { Put(path, SettingsFile(QByteArray::number(10 + edit++ % 90))); }),
        1);
    const qint64 parses = IniParseCountForTests() - parsesBefore;

    SetIniSettleTimeForTests(-1);
    double inPass = 0;
    {
        QEventLoop loop;
        QTimer::singleShot(0, &loop, [&] {
            inPass = MicrosecondsPerRead(BenchSupport::MedianMs(ReadMany, Runs), ReadsPerRun);
            loop.quit();
        });
        loop.exec();
    }

    std::printf("one key of a %d-key settings file, median per read:\n", Keys);
    std::printf("  cached        %8.3f us  (%d runs of %d reads)\n", cached, Runs, ReadsPerRun);
    std::printf("  just changed  %8.3f us  (%d runs of %d reads)\n", changed, Runs, ReadsPerRun);
    std::printf("  parsed        %8.3f us  (%d reads, %lld parses)\n", parsed, ParsedRuns, parses);
    std::printf("  in one pass   %8.3f us  (%d runs of %d reads in one event-loop pass)\n", inPass, Runs,
                ReadsPerRun);
    return Sink > 0 ? 0 : 1;
}
