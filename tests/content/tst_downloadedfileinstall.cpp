// The install step of a downloaded lesson file or sound store: what is installed,
// kept, put aside or refused, with real template files as the good downloads.

#include "content/DownloadedFileInstall.h"
#include "support/FileBytes.h"

#include "storage/Files.h"
#include "storage/Folders.h"

#include <QDir>
#include <QFileInfo>
#include <QMap>
#include <QTemporaryDir>
#include <QTest>

Q_DECLARE_METATYPE(TInstallOutcome)
Q_DECLARE_METATYPE(TLessonFileKind)

namespace {

// What lies at a path before the install.
enum class TFile { None, Empty, Good, Html, Other };

} // namespace
Q_DECLARE_METATYPE(TFile)

class TestDownloadedFileInstall : public QObject
{
    Q_OBJECT

    QTemporaryDir FRoot;
    QByteArray FLesson; // a good lesson file
    QByteArray FSounds; // a good sound store
    const QByteArray FHtml = "<html><body>Not found</body></html>";

    QByteArray Good(TLessonFileKind kind) const { return kind == TLessonFileKind::Words ? FLesson : FSounds; }
    // A good file of the other kind: a database, but not what the target needs.
    QByteArray Other(TLessonFileKind kind) const { return kind == TLessonFileKind::Words ? FSounds : FLesson; }

    void Put(const QString &path, TFile file, TLessonFileKind kind)
    {
        switch (file) {
        case TFile::None: break;
        case TFile::Empty: QVERIFY(WriteFileBytes(path, {})); break;
        case TFile::Good: QVERIFY(WriteFileBytes(path, Good(kind))); break;
        case TFile::Html: QVERIFY(WriteFileBytes(path, FHtml)); break;
        case TFile::Other: QVERIFY(WriteFileBytes(path, Other(kind))); break;
        }
    }

private slots:
    void initTestCase()
    {
        QVERIFY(FRoot.isValid());
        qputenv(RootEnvironmentVariable, FRoot.path().toUtf8());
        QVERIFY(SeedProgramFolder(QStringLiteral(VORLA_BUILD_DIR "/app"), GetExeFolder()));
        FLesson = ReadFileBytes(GetLessonTemplatePath());
        FSounds = ReadFileBytes(GetSoundTemplatePath());
        QVERIFY(!FLesson.isEmpty());
        QVERIFY(!FSounds.isEmpty());
    }

    void install_data()
    {
        QTest::addColumn<TLessonFileKind>("kind");
        QTest::addColumn<TFile>("download");
        QTest::addColumn<TFile>("target");
        QTest::addColumn<TInstallOutcome>("outcome");
        QTest::addColumn<TFile>("after");      // what the target holds afterwards
        QTest::addColumn<TFile>("setAside");   // what lies under the ".bad" name

        for (const TLessonFileKind kind : {TLessonFileKind::Words, TLessonFileKind::Sounds}) {
            const char *k = kind == TLessonFileKind::Words ? "lesson" : "sounds";
            auto row = [&](const char *name) -> QTestData & { return QTest::addRow("%s: %s", k, name); };
            row("good into nothing") << kind << TFile::Good << TFile::None << TInstallOutcome::Installed << TFile::Good << TFile::None;
            row("good over an empty file") << kind << TFile::Good << TFile::Empty << TInstallOutcome::Installed << TFile::Good << TFile::None;
            row("good beside a good file") << kind << TFile::Good << TFile::Good << TInstallOutcome::KeptExisting << TFile::Good << TFile::None;
            row("good over an error page") << kind << TFile::Good << TFile::Html << TInstallOutcome::Installed << TFile::Good << TFile::Html;
            row("good over the wrong kind") << kind << TFile::Good << TFile::Other << TInstallOutcome::Installed << TFile::Good << TFile::Other;
            row("no download") << kind << TFile::None << TFile::None << TInstallOutcome::Refused << TFile::None << TFile::None;
            row("empty download") << kind << TFile::Empty << TFile::None << TInstallOutcome::Refused << TFile::None << TFile::None;
            row("error page") << kind << TFile::Html << TFile::None << TInstallOutcome::Refused << TFile::None << TFile::None;
            row("error page beside a good file") << kind << TFile::Html << TFile::Good << TInstallOutcome::Refused << TFile::Good << TFile::None;
            row("the wrong kind") << kind << TFile::Other << TFile::None << TInstallOutcome::Refused << TFile::None << TFile::None;
        }
    }
    void install()
    {
        QFETCH(TLessonFileKind, kind);
        QFETCH(TFile, download);
        QFETCH(TFile, target);
        QFETCH(TInstallOutcome, outcome);
        QFETCH(TFile, after);
        QFETCH(TFile, setAside);

        QTemporaryDir folder;
        const QString final = folder.filePath(QStringLiteral("-4.dat"));
        const QString temp = final + QStringLiteral(".tmp");
        Put(temp, download, kind);
        Put(final, target, kind);

        const TInstallResult result = InstallDownloadedFile(temp, final, kind);
        QCOMPARE(result.Outcome, outcome);
        QCOMPARE(result.Ok(), outcome == TInstallOutcome::Installed || outcome == TInstallOutcome::KeptExisting);
        QVERIFY2(!QFileInfo::exists(temp), "the .tmp never stays");
        const auto bytesOf = [&](TFile file) {
            return file == TFile::Good ? Good(kind) : file == TFile::Html ? FHtml : file == TFile::Other ? Other(kind) : QByteArray();
        };
        QCOMPARE(QFileInfo::exists(final), after != TFile::None);
        QCOMPARE(ReadFileBytes(final), bytesOf(after));
        const QString bad = final + QStringLiteral(".bad");
        QCOMPARE(QFileInfo::exists(bad), setAside != TFile::None);
        QCOMPARE(ReadFileBytes(bad), bytesOf(setAside));
        QCOMPARE(result.SetAside, setAside != TFile::None ? bad : QString());
    }

    // What earlier installs put aside stays: the file in the way now takes the
    // next free name, whatever lies under the names before it.
    void olderFilesPutAsideStay_data()
    {
        QTest::addColumn<QStringList>("taken"); // the names beside the target already in use
        QTest::addColumn<QString>("next");      // the name the bad target goes to
        QTest::newRow("an older .bad") << QStringList{QStringLiteral(".bad")} << QStringLiteral(".bad2");
        QTest::newRow("two older ones") << QStringList{QStringLiteral(".bad"), QStringLiteral(".bad2")} << QStringLiteral(".bad3");
        QTest::newRow("a gap") << QStringList{QStringLiteral(".bad2")} << QStringLiteral(".bad");
        QTest::newRow("a link under .bad") << QStringList{QStringLiteral(".bad link")} << QStringLiteral(".bad2");
    }
    void olderFilesPutAsideStay()
    {
        QFETCH(QStringList, taken);
        QFETCH(QString, next);
        QTemporaryDir folder;
        const QString final = folder.filePath(QStringLiteral("-4.dat"));
        QMap<QString, QByteArray> older;
        for (const QString &name : std::as_const(taken)) {
            const QString path = final + name.section(u' ', 0, 0);
            if (name.endsWith(QStringLiteral(" link"))) {
                QVERIFY(QFile::link(folder.filePath(QStringLiteral("nowhere")), path));
                continue;
            }
            older.insert(path, "an earlier bad download " + path.toUtf8());
            QVERIFY(WriteFileBytes(path, older.value(path)));
        }
        Put(final, TFile::Html, TLessonFileKind::Words);
        Put(final + QStringLiteral(".tmp"), TFile::Good, TLessonFileKind::Words);

        const TInstallResult result = InstallDownloadedFile(final + QStringLiteral(".tmp"), final, TLessonFileKind::Words);
        QCOMPARE(result.Outcome, TInstallOutcome::Installed);
        QCOMPARE(result.SetAside, final + next);
        QCOMPARE(ReadFileBytes(final), FLesson);
        QCOMPARE(ReadFileBytes(final + next), FHtml);
        for (auto it = older.cbegin(); it != older.cend(); ++it)
            QCOMPARE(ReadFileBytes(it.key()), it.value());
        if (taken.contains(QStringLiteral(".bad link")))
            QVERIFY(QFileInfo(final + QStringLiteral(".bad")).isSymLink());
    }

    // A link at the target's name that leads nowhere goes aside as the link it is.
    void aDanglingLinkIsPutAside()
    {
        QTemporaryDir folder;
        const QString final = folder.filePath(QStringLiteral("-4.dat"));
        const QString nowhere = folder.filePath(QStringLiteral("gone.dat"));
        QVERIFY(QFile::link(nowhere, final));
        QVERIFY(WriteFileBytes(final + QStringLiteral(".tmp"), FLesson));

        const TInstallResult result = InstallDownloadedFile(final + QStringLiteral(".tmp"), final, TLessonFileKind::Words);
        QCOMPARE(result.Outcome, TInstallOutcome::Installed);
        QCOMPARE(result.SetAside, final + QStringLiteral(".bad"));
        QCOMPARE(QFileInfo(result.SetAside).symLinkTarget(), nowhere);
        QVERIFY(!QFileInfo::exists(nowhere));
        QCOMPARE(ReadFileBytes(final), FLesson);
    }

    void aLinkedTargetIsPutAsideNotFollowed()
    {
        QTemporaryDir folder;
        const QString outside = folder.filePath(QStringLiteral("outside.dat"));
        QVERIFY(WriteFileBytes(outside, "keep me"));
        const QString final = folder.filePath(QStringLiteral("-4.dat"));
        QVERIFY(QFile::link(outside, final));
        QVERIFY(WriteFileBytes(final + QStringLiteral(".tmp"), FLesson));

        QCOMPARE(InstallDownloadedFile(final + QStringLiteral(".tmp"), final, TLessonFileKind::Words).Outcome,
                 TInstallOutcome::Installed);
        QCOMPARE(ReadFileBytes(outside), QByteArray("keep me"));
        QVERIFY(!QFileInfo(final).isSymLink());
        QCOMPARE(ReadFileBytes(final), FLesson);
    }

    void aFailedRenameLeavesTheTargetAlone()
    {
        QTemporaryDir folder;
        const QString final = folder.filePath(QStringLiteral("sub/-4.dat")); // the folder is missing
        const QString temp = folder.filePath(QStringLiteral("-4.dat.tmp"));
        QVERIFY(WriteFileBytes(temp, FLesson));
        QCOMPARE(InstallDownloadedFile(temp, final, TLessonFileKind::Words).Outcome, TInstallOutcome::Failed);
        QVERIFY(!QFileInfo::exists(temp));
        QVERIFY(!QFileInfo::exists(final));
    }
};

QTEST_GUILESS_MAIN(TestDownloadedFileInstall)
#include "tst_downloadedfileinstall.moc"
