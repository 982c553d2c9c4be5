#include "content/LessonArchive.h"
#include "support/FileBytes.h"
#include "support/ZipMaker.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

namespace {

QByteArray Bytes(const QString &path)
{
    return ReadFileBytes(path);
}

void Put(const QString &path, const QByteArray &bytes)
{
    QVERIFY(WriteFileBytes(path, bytes));
}

// The four entries a lesson uses, with distinct bytes.
QList<TZipEntrySpec> UsedEntries()
{
    return {{QStringLiteral("vorla_us.snd"), QByteArray(3000, 'u')},
            {QStringLiteral("vorla_uk.snd"), QByteArray(2000, 'k')},
            {QStringLiteral("vorla.dat"), QByteArray(4096, 'd')},
            {QStringLiteral("lesson.ini"), QByteArray("\xEF\xBB\xBFName=B\xC3\xA0i 1\r\n")}};
}

QStringList Listing(const QString &folder)
{
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
}

} // namespace

Q_DECLARE_METATYPE(TArchiveProblem)

class TestLessonArchive : public QObject
{
    Q_OBJECT

private slots:
    void backupArchiveName_data()
    {
        QTest::addColumn<QString>("lessonName");
        QTest::addColumn<QString>("archive");
        QTest::newRow("accents folded") << QStringLiteral("Tiếng Anh 1") << QStringLiteral("Tieng Anh 1.zip");
        QTest::newRow("trimmed") << QStringLiteral("  Bài học ") << QStringLiteral("Bai hoc.zip");
        QTest::newRow("other characters kept") << QStringLiteral("A:B*C?") << QStringLiteral("A:B*C?.zip");
        QTest::newRow("path out of the folder") << QStringLiteral("../../x") << QStringLiteral("x.zip");
        QTest::newRow("backslashes and dots") << QStringLiteral("..\\..\\a..b") << QStringLiteral("a.b.zip");
        QTest::newRow("control characters") << QStringLiteral("a\nb\tc\x7f") << QStringLiteral("abc.zip");
        QTest::newRow("nothing left") << QStringLiteral("/..//") << QStringLiteral("Unknown Offline Lesson.zip");
        QTest::newRow("empty") << QString() << QStringLiteral("Unknown Offline Lesson.zip");
        QTest::newRow("deletion mark") << QStringLiteral("-DELETED") << QStringLiteral("-DELETED.zip");
    }
    void backupArchiveName()
    {
        QFETCH(QString, lessonName);
        QFETCH(QString, archive);
        QSet<QString> taken;
        QCOMPARE(BackupArchiveName(lessonName, taken), archive);
    }

    void backupArchiveNameLimits()
    {
        QSet<QString> taken;
        // Names that clean to the same archive name are numbered within one backup.
        QCOMPARE(BackupArchiveName(QStringLiteral("Bài 1"), taken), QStringLiteral("Bai 1.zip"));
        QCOMPARE(BackupArchiveName(QStringLiteral("Bai 1"), taken), QStringLiteral("Bai 1 (2).zip"));
        QCOMPARE(BackupArchiveName(QStringLiteral("bài 1"), taken), QStringLiteral("bai 1 (3).zip"));
        // A very long name still names a file the file system takes.
        const QString longName = BackupArchiveName(QString(300, QChar(0x1EA0)), taken);
        QVERIFY(longName.toUtf8().size() <= 255);
        QTemporaryDir dir;
        QFile file(dir.filePath(longName));
        QVERIFY(file.open(QIODevice::WriteOnly));
    }

    void entryName_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<qint32>("id");
        QTest::addColumn<QString>("entry");
        QTest::newRow("us store") << "-3_us.snd" << -3 << "vorla_us.snd";
        QTest::newRow("uk store") << "-3_uk.snd" << -3 << "vorla_uk.snd";
        QTest::newRow("database") << "-3.dat" << -3 << "vorla.dat";
        QTest::newRow("server lesson") << "1234.dat" << 1234 << "vorla.dat";
    }
    void entryName()
    {
        QFETCH(QString, file);
        QFETCH(qint32, id);
        QFETCH(QString, entry);
        QCOMPARE(LessonArchiveEntryName(file, id), entry);
    }

    // Archives from other people: either the used entries come out whole, or a clear
    // problem and nothing is left; nothing is ever written outside the folder.
    void extraction_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<TArchiveProblem>("problem");
        QTest::addColumn<QString>("entry");
        QTest::newRow("used entries only") << "plain" << TArchiveProblem::None << QString();
        QTest::newRow("strays beside them ignored") << "strays" << TArchiveProblem::None << QString();
        QTest::newRow("compressed entries") << "deflate" << TArchiveProblem::None << QString();
        QTest::newRow("used entry is a link") << "link" << TArchiveProblem::NotAFile << "vorla.dat";
        QTest::newRow("used entry twice") << "twice" << TArchiveProblem::Duplicate << "vorla.dat";
        QTest::newRow("11 GB claim") << "claim" << TArchiveProblem::TooLarge << "vorla_us.snd";
        QTest::newRow("names that are not UTF-8") << "badnames" << TArchiveProblem::BadNames << QString();
        QTest::newRow("not a zip") << "notzip" << TArchiveProblem::Unreadable << QString();
        QTest::newRow("truncated zip") << "truncated" << TArchiveProblem::Unreadable << QString();
        QTest::newRow("encrypted entry") << "encrypted" << TArchiveProblem::Encrypted << "vorla.dat";
        QTest::newRow("damaged data") << "crc" << TArchiveProblem::Damaged << "vorla.dat";
        QTest::newRow("damaged first entry") << "crcfirst" << TArchiveProblem::Damaged << "vorla_us.snd";
    }
    void extraction()
    {
        QFETCH(QString, kind);
        QFETCH(TArchiveProblem, problem);
        QFETCH(QString, entry);
        QTemporaryDir dir;
        const QString archive = dir.filePath(QStringLiteral("in/lesson.zip"));
        const QString folder = dir.filePath(QStringLiteral("out/x"));
        QVERIFY(QDir().mkpath(QFileInfo(archive).path()));
        QVERIFY(QDir().mkpath(folder));
        QList<TZipEntrySpec> entries = UsedEntries();

        if (kind == u"strays") {
            entries.prepend({QStringLiteral("../x"), "outside"});
            entries.append({QStringLiteral("/abs"), "absolute"});
            entries.append({QStringLiteral("sub/vorla.dat"), "nested"});
            entries.append({QStringLiteral("HUONG-DAN.txt"), "read me"});
            entries.append({QStringLiteral("evil"), "/etc/passwd", true});
            entries.append({QStringLiteral("secret.txt"), "hidden", false, true});
        } else if (kind == u"deflate") {
            for (TZipEntrySpec &e : entries)
                e.Deflate = true;
        } else if (kind == u"link") {
            entries[2].Link = true;
            entries[2].Bytes = "../../../etc/passwd";
        } else if (kind == u"twice") {
            entries.append({QStringLiteral("vorla.daz"), QByteArray(10, 'z')});
        } else if (kind == u"badnames") {
            entries.append({QStringLiteral("bé.txt"), "stray"});
        } else if (kind == u"encrypted") {
            entries[2].Encrypted = true;
        }

        if (kind == u"notzip") {
            Put(archive, QByteArray("This is not an archive at all.\n").repeated(50));
        } else if (kind == u"claim") {
            Put(archive, ZipWithSizeClaim(QStringLiteral("vorla_us.snd"), "small", 11ULL * 1000 * 1000 * 1000));
        } else {
            QVERIFY(MakeZip(archive, entries));
            QByteArray bytes = Bytes(archive);
            if (kind == u"twice") {
                bytes.replace("vorla.daz", "vorla.dat"); // libzip itself refuses two equal names
            } else if (kind == u"badnames") {
                // Marked as UTF-8 (libzip marks it so), then given bytes that are not.
                QVERIFY(bytes.count("b\xC3\xA9.txt") == 2);
                bytes.replace("b\xC3\xA9.txt", "b\xFF\xFE.txt");
            } else if (kind == u"truncated") {
                bytes.truncate(bytes.size() - 30);
            } else if (kind == u"crc" || kind == u"crcfirst") {
                const qsizetype at = bytes.indexOf(kind == u"crc" ? QByteArray(4096, 'd') : QByteArray(3000, 'u'));
                QVERIFY(at > 0);
                bytes[at + 100] = 'X';
            }
            Put(archive, bytes);
        }

        const TArchiveExtraction result = ExtractLessonEntries(archive, folder);
        QCOMPARE(result.Problem, problem);
        if (problem == TArchiveProblem::None) {
            QCOMPARE(Listing(folder),
                     (QStringList{"lesson.ini", "vorla.dat", "vorla_uk.snd", "vorla_us.snd"}));
            for (const TZipEntrySpec &e : UsedEntries())
                QCOMPARE(Bytes(folder + u'/' + e.Name), e.Bytes);
            QCOMPARE(QFileInfo(folder + QStringLiteral("/vorla.dat")).permissions() & (QFile::ReadOther | QFile::ReadGroup), QFile::Permissions());
        } else {
            QCOMPARE(result.Entry, entry);
            QVERIFY(!ArchiveProblemText(result).isEmpty());
            QVERIFY(result.Extracted.isEmpty());
            QCOMPARE(Listing(folder), QStringList());
        }
        // Nothing beside the folder, nothing at the root.
        QCOMPARE(Listing(dir.filePath(QStringLiteral("out"))), QStringList{"x"});
        QCOMPARE(Listing(dir.filePath(QStringLiteral("in"))), QStringList{"lesson.zip"});
        QVERIFY(!QFileInfo::exists(QStringLiteral("/abs")));
    }

    // The sizes the archive declares are checked against the limits before anything is
    // written: an entry larger than any lesson's file of its kind, or entries that would
    // not leave the disk its spare room, are refused and nothing is left.
    void sizeBudget_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<TArchiveProblem>("problem");
        QTest::addColumn<QString>("entry");
        QTest::addColumn<qint64>("bytes");
        QTest::newRow("within the limits") << "fits" << TArchiveProblem::None << QString() << qint64(0);
        QTest::newRow("sound store over its cap") << "sound" << TArchiveProblem::EntryTooLarge << "vorla_us.snd"
                                                  << qint64(3000);
        QTest::newRow("database over its cap") << "words" << TArchiveProblem::EntryTooLarge << "vorla.dat"
                                               << qint64(4096);
        QTest::newRow("inflates past its cap") << "bomb" << TArchiveProblem::EntryTooLarge << "vorla_uk.snd"
                                               << qint64(4 << 20);
        QTest::newRow("no room on the disk") << "full" << TArchiveProblem::NoRoom << QString()
                                             << qint64(3000 + 2000 + 4096 + 16);
    }
    void sizeBudget()
    {
        QFETCH(QString, kind);
        QFETCH(TArchiveProblem, problem);
        QFETCH(QString, entry);
        QFETCH(qint64, bytes);
        QTemporaryDir dir;
        const QString archive = dir.filePath(QStringLiteral("lesson.zip"));
        const QString folder = dir.filePath(QStringLiteral("x"));
        QVERIFY(QDir().mkpath(folder));
        QList<TZipEntrySpec> entries = UsedEntries();
        TArchiveLimits limits;
        limits.MaxSoundBytes = 1 << 20;
        limits.MaxWordsBytes = 1 << 20;
        limits.SpareBytes = 1000;
        limits.FreeSpace = [](const QString &) { return qint64(1) << 30; };
        if (kind == u"sound")
            limits.MaxSoundBytes = 2999;
        else if (kind == u"words")
            limits.MaxWordsBytes = 4095;
        else if (kind == u"bomb")
            entries[1] = {QStringLiteral("vorla_uk.snd"), QByteArray(4 << 20, '\0'), false, false, true};
        else if (kind == u"full")
            limits.FreeSpace = [](const QString &) { return qint64(3000 + 2000 + 4096 + 16 + 999); };
        QVERIFY(MakeZip(archive, entries));
        QVERIFY(QFileInfo(archive).size() < 64 * 1024);

        const TArchiveExtraction result = ExtractLessonEntries(archive, folder, limits);

        QCOMPARE(result.Problem, problem);
        QCOMPARE(result.Entry, entry);
        if (problem == TArchiveProblem::None) {
            QCOMPARE(Listing(folder), (QStringList{"lesson.ini", "vorla.dat", "vorla_uk.snd", "vorla_us.snd"}));
        } else {
            QCOMPARE(result.Bytes, bytes);
            QVERIFY(ArchiveProblemText(result).contains(QStringLiteral(" MB")));
            QCOMPARE(Listing(folder), QStringList());
        }
    }

    // A long "lesson.ini": only its first 64 KB are taken, whatever follows.
    void nameFileTakenInPart_data()
    {
        QTest::addColumn<QByteArray>("nameFile");
        QTest::addColumn<bool>("deflate");
        const QByteArray tail = QByteArray("filler line\r\n").repeated(8000);
        QTest::newRow("name on line 1") << QByteArray("\xEF\xBB\xBFName=B\xC3\xA0i 1\r\n") + tail << false;
        QTest::newRow("name on line 2, compressed") << QByteArray("; made by hand\r\nName=B\xC3\xA0i 1\r\n") + tail
                                                    << true;
        QTest::newRow("exactly 64 KB") << (QByteArray("Name=x\r\n") + tail).left(64 * 1024) << false;
    }
    void nameFileTakenInPart()
    {
        QFETCH(QByteArray, nameFile);
        QFETCH(bool, deflate);
        QTemporaryDir dir;
        const QString archive = dir.filePath(QStringLiteral("lesson.zip"));
        const QString folder = dir.filePath(QStringLiteral("x"));
        QVERIFY(QDir().mkpath(folder));
        QList<TZipEntrySpec> entries = UsedEntries();
        entries[3].Bytes = nameFile;
        entries[3].Deflate = deflate;
        QVERIFY(MakeZip(archive, entries));
        const TArchiveExtraction result = ExtractLessonEntries(archive, folder);
        QCOMPARE(result.Problem, TArchiveProblem::None);
        QCOMPARE(Bytes(folder + QStringLiteral("/lesson.ini")), nameFile.left(LessonArchive::MaxNameFileSize));
        QCOMPARE(Bytes(folder + QStringLiteral("/vorla.dat")), UsedEntries()[2].Bytes);
    }

    void extractionNeverOverwrites()
    {
        QTemporaryDir dir;
        const QString archive = dir.filePath(QStringLiteral("lesson.zip"));
        QVERIFY(MakeZip(archive, UsedEntries()));
        const QString folder = dir.filePath(QStringLiteral("x"));
        QVERIFY(QDir().mkpath(folder));
        Put(folder + QStringLiteral("/vorla.dat"), "mine");
        const TArchiveExtraction result = ExtractLessonEntries(archive, folder);
        QCOMPARE(result.Problem, TArchiveProblem::WriteFailed);
        QCOMPARE(Bytes(folder + QStringLiteral("/vorla.dat")), QByteArray("mine"));
    }

    void writerStoresInOrder()
    {
        QTemporaryDir dir;
        const QString a = dir.filePath(QStringLiteral("a.bin"));
        const QString b = dir.filePath(QStringLiteral("b.bin"));
        Put(a, QByteArray(100000, 'a'));
        Put(b, QByteArray());
        const QString path = dir.filePath(QStringLiteral("out.zip"));
        {
            TLessonArchiveWriter writer(path);
            QVERIFY(writer.IsOpen());
            QVERIFY(writer.AddFile(QStringLiteral("second"), a));
            QVERIFY(writer.AddFile(QStringLiteral("first"), b));
            QVERIFY(writer.Save());
        }
        bool ok = false;
        const QList<TZipEntryRead> read = ReadZip(path, &ok);
        QVERIFY(ok);
        QCOMPARE(read.size(), 2);
        QCOMPARE(read[0].Name, QStringLiteral("second"));
        QCOMPARE(read[0].Method, 0);
        QCOMPARE(read[0].Bytes, QByteArray(100000, 'a'));
        QCOMPARE(read[1].Name, QStringLiteral("first"));
        QCOMPARE(read[1].Bytes, QByteArray());

        // An existing archive is never replaced, and an unsaved writer leaves nothing.
        TLessonArchiveWriter again(path);
        QVERIFY(!again.IsOpen());
        {
            TLessonArchiveWriter unsaved(dir.filePath(QStringLiteral("unsaved.zip")));
            QVERIFY(unsaved.AddFile(QStringLiteral("a"), a));
        }
        QVERIFY(!QFileInfo::exists(dir.filePath(QStringLiteral("unsaved.zip"))));
        QCOMPARE(Listing(dir.path()), (QStringList{"a.bin", "b.bin", "out.zip"}));
    }

    // Entries larger than the writer's buffers, and one from memory, read back whole.
    void writerLargeEntries()
    {
        QTemporaryDir dir;
        QByteArray large(1300001, Qt::Uninitialized);
        for (qsizetype i = 0; i < large.size(); ++i)
            large[i] = char((i * 7919) >> 3);
        const QString file = dir.filePath(QStringLiteral("large.bin"));
        Put(file, large);
        const QString path = dir.filePath(QStringLiteral("out.zip"));
        {
            TLessonArchiveWriter writer(path);
            QVERIFY(writer.AddFile(QStringLiteral("one"), file));
            QVERIFY(writer.AddBytes(QStringLiteral("lesson.ini"), QByteArray("Name=Bài 1\r\n")));
            QVERIFY(writer.AddFile(QStringLiteral("two"), file));
            QVERIFY(writer.Save());
        }
        bool ok = false;
        const QList<TZipEntryRead> read = ReadZip(path, &ok);
        QVERIFY(ok);
        QCOMPARE(read.size(), 3);
        QCOMPARE(read[0].Bytes, large);
        QCOMPARE(read[1].Name, QStringLiteral("lesson.ini"));
        QCOMPARE(read[1].Bytes, QByteArray("Name=Bài 1\r\n"));
        QCOMPARE(read[2].Bytes, large);
        for (const TZipEntryRead &entry : read)
            QCOMPARE(entry.Method, 0);
        QCOMPARE(Listing(dir.path()), (QStringList{"large.bin", "out.zip"}));
    }
};

QTEST_GUILESS_MAIN(TestLessonArchive)
#include "tst_lessonarchive.moc"
