#include "content/DownloadInstall.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

namespace {

QByteArray Bytes(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void Write(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    QCOMPARE(file.write(bytes), bytes.size());
}

// What lies at a place before the install: nothing, an empty file, or the bytes of one
// of the files below.
enum class TFile { None, Empty, Sounds, OtherSounds, Words, Html };

QByteArray Content(TFile file)
{
    switch (file) {
    case TFile::None:
    case TFile::Empty:
        return {};
    case TFile::Sounds:
        return Bytes(QStringLiteral(VORLA_BUILD_DIR "/app/dat/mp3.snd"));
    case TFile::OtherSounds:
        return Bytes(QStringLiteral(VORLA_BUILD_DIR "/app/dat/trial_us.snd"));
    case TFile::Words:
        return Bytes(QStringLiteral(VORLA_BUILD_DIR "/app/dat/vip.dat"));
    case TFile::Html:
        return "<html><body>Not here</body></html>";
    }
    return {};
}

void Place(const QString &path, TFile file)
{
    if (file != TFile::None)
        Write(path, Content(file));
}

} // namespace

Q_DECLARE_METATYPE(TFile)
Q_DECLARE_METATYPE(TLessonFileKind)
Q_DECLARE_METATYPE(TDownloadInstallOutcome)

class TestDownloadInstall : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        QVERIFY(!Content(TFile::Sounds).isEmpty());
        QVERIFY(Content(TFile::Sounds) != Content(TFile::OtherSounds));
        QVERIFY(!Content(TFile::Words).isEmpty());
    }

    void installs_data()
    {
        QTest::addColumn<TLessonFileKind>("kind");
        QTest::addColumn<TFile>("target");
        QTest::addColumn<TFile>("downloaded");
        QTest::addColumn<TDownloadInstallOutcome>("outcome");
        QTest::addColumn<TFile>("after");    // the target afterwards
        QTest::addColumn<TFile>("setAside"); // what went aside (None: nothing)
        const auto S = TLessonFileKind::Sounds;
        const auto W = TLessonFileKind::Words;
        using O = TDownloadInstallOutcome;
        QTest::newRow("no target") << S << TFile::None << TFile::Sounds << O::Installed << TFile::Sounds << TFile::None;
        QTest::newRow("empty target") << S << TFile::Empty << TFile::Sounds << O::Installed << TFile::Sounds
                                      << TFile::None;
        QTest::newRow("good target stays") << S << TFile::OtherSounds << TFile::Sounds << O::KeptPresent
                                           << TFile::OtherSounds << TFile::None;
        QTest::newRow("damaged target aside") << S << TFile::Html << TFile::Sounds << O::Installed << TFile::Sounds
                                              << TFile::Html;
        QTest::newRow("a lesson file is no sound store")
            << S << TFile::Words << TFile::Sounds << O::Installed << TFile::Sounds << TFile::Words;
        QTest::newRow("no download") << S << TFile::None << TFile::None << O::Failed << TFile::None << TFile::None;
        QTest::newRow("empty download") << S << TFile::Empty << TFile::Empty << O::Failed << TFile::Empty
                                        << TFile::None;
        QTest::newRow("an error page") << S << TFile::None << TFile::Html << O::Failed << TFile::None << TFile::None;
        QTest::newRow("an error page over a good store")
            << S << TFile::OtherSounds << TFile::Html << O::Failed << TFile::OtherSounds << TFile::None;
        QTest::newRow("a lesson where a store belongs")
            << S << TFile::None << TFile::Words << O::Failed << TFile::None << TFile::None;
        QTest::newRow("lesson file") << W << TFile::None << TFile::Words << O::Installed << TFile::Words
                                     << TFile::None;
        QTest::newRow("a store where a lesson belongs")
            << W << TFile::None << TFile::Sounds << O::Failed << TFile::None << TFile::None;
    }
    void installs()
    {
        QFETCH(TLessonFileKind, kind);
        QFETCH(TFile, target);
        QFETCH(TFile, downloaded);
        QFETCH(TDownloadInstallOutcome, outcome);
        QFETCH(TFile, after);
        QFETCH(TFile, setAside);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("12_us.snd"));
        Place(path, target);
        Place(path + QStringLiteral(".tmp"), downloaded);

        const TDownloadInstall result = InstallDownloadedFile(path, kind);

        QCOMPARE(result.Outcome, outcome);
        QCOMPARE(result.Ok(), outcome != TDownloadInstallOutcome::Failed);
        QVERIFY2(!QFile::exists(path + QStringLiteral(".tmp")), "the download never stays behind");
        QCOMPARE(QFile::exists(path), after != TFile::None);
        QCOMPARE(Bytes(path), Content(after));
        if (setAside == TFile::None) {
            QVERIFY(result.SetAside.isEmpty());
        } else {
            QCOMPARE(result.SetAside, path + QStringLiteral(".bad"));
            QCOMPARE(Bytes(result.SetAside), Content(setAside));
        }
        QCOMPARE(result.Detail.isEmpty(), result.Ok());
    }

    // A second damaged store finds the first one's aside name taken.
    void asideNamesNeverReplaceEachOther()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("12_uk.snd"));
        Write(path + QStringLiteral(".bad"), "first");
        Write(path, "second");
        Place(path + QStringLiteral(".tmp"), TFile::Sounds);
        const TDownloadInstall result = InstallDownloadedFile(path, TLessonFileKind::Sounds);
        QCOMPARE(result.Outcome, TDownloadInstallOutcome::Installed);
        QCOMPARE(result.SetAside, path + QStringLiteral(".bad1"));
        QCOMPARE(Bytes(path + QStringLiteral(".bad")), QByteArray("first"));
        QCOMPARE(Bytes(result.SetAside), QByteArray("second"));
    }

    // A link in place of the download is never followed into the target.
    void linkedDownloadRefused()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("12_us.snd"));
        const QString elsewhere = dir.filePath(QStringLiteral("elsewhere.snd"));
        Place(elsewhere, TFile::Sounds);
        QVERIFY(QFile::link(elsewhere, path + QStringLiteral(".tmp")));
        const TDownloadInstall result = InstallDownloadedFile(path, TLessonFileKind::Sounds);
        QCOMPARE(result.Outcome, TDownloadInstallOutcome::Failed);
        QVERIFY(!QFile::exists(path));
        QCOMPARE(Bytes(elsewhere), Content(TFile::Sounds));
    }
};

QTEST_GUILESS_MAIN(TestDownloadInstall)
#include "tst_downloadinstall.moc"
