#include "storage/Files.h"
#include "storage/IniFile.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTest>
#include <cstdio>
#include <fcntl.h>
#include <map>
#include <sys/stat.h>

namespace {

QByteArray Bytes(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<unreadable>");
}

void Put(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(bytes);
}

struct stat StatOf(const QString &path)
{
    struct stat st{};
    if (::stat(QFile::encodeName(path).constData(), &st) != 0)
        qFatal("cannot stat %s", qPrintable(path));
    return st;
}

// Puts the modification time of path to modified, as a program covering its
// tracks would.
bool SetModified(const QString &path, const timespec &modified)
{
    const timespec times[2] = {{0, UTIME_OMIT}, modified};
    return ::utimensat(AT_FDCWD, QFile::encodeName(path).constData(), times, 0) == 0;
}

// A UTF-16 file with its byte-order mark and Chinese letters only: not one of
// its bytes is 0.
QByteArray Utf16WithoutNul(bool littleEndian)
{
    QByteArray bytes = littleEndian ? QByteArray("\xFF\xFE") : QByteArray("\xFE\xFF");
    for (const QChar c : QString::fromUtf8("中文设置")) {
        const char low = char(c.unicode() & 0xFF), high = char(c.unicode() >> 8);
        bytes += littleEndian ? QByteArray{low, high} : QByteArray{high, low};
    }
    Q_ASSERT(!bytes.contains('\0'));
    return bytes;
}

QString Fixture(const char *name)
{
    return QStringLiteral(VORLA_FIXTURES "/settings/") + QLatin1StringView(name);
}

} // namespace

// The INI engine against files as Windows writes them.
class TestIniFile : public QObject
{
    Q_OBJECT

    QTemporaryDir FDir;
    QString FFile;

    // A writable copy of a fixture.
    QString Copy(const char *fixture)
    {
        QFile::remove(FFile);
        QFile::copy(Fixture(fixture), FFile);
        QFile::setPermissions(FFile, QFile::ReadOwner | QFile::WriteOwner);
        return FFile;
    }

private slots:
    void init()
    {
        FFile = FDir.filePath(QStringLiteral("Vorla.ini"));
        QFile::remove(FFile);
        SetAtomicWriteInterruptForTests(-1);
        SetIniSettleTimeForTests(-1);
    }

    void reads_data()
    {
        QTest::addColumn<QString>("fixture");
        QTest::addColumn<QString>("section");
        QTest::addColumn<QString>("key");
        QTest::addColumn<bool>("present");
        QTest::addColumn<QString>("value");
        const QString crlf = QStringLiteral("windows-crlf.ini");
        const QString bom = QStringLiteral("utf8-bom-lf.ini");
        const QString prefs = QStringLiteral("Preferences");
        QTest::newRow("plain") << crlf << prefs << "Lesson" << true << "12";
        QTest::newRow("key case") << crlf << prefs << "uid" << true << "77";
        QTest::newRow("section case") << crlf << "PREFERENCES" << "Uid" << true << "77";
        QTest::newRow("blanks around key and value") << crlf << prefs << "Accent" << true << "uk";
        QTest::newRow("quotes and Vietnamese path") << crlf << prefs << "Sync" << true
                                                    << QString::fromUtf8("C:\\Tài liệu\\Bài học.xls");
        QTest::newRow("Vietnamese") << crlf << prefs << "Word" << true << QString::fromUtf8("Ôn tập");
        QTest::newRow("single quotes") << crlf << prefs << "Theme" << true << "U";
        QTest::newRow("one pair of quotes only") << crlf << prefs << "ColumnWidth" << true << "\"42\"";
        QTest::newRow("present but empty") << crlf << prefs << "Color" << true << "";
        QTest::newRow("duplicate: first wins, comment skipped") << crlf << prefs << "WordPerDay" << true << "20";
        QTest::newRow("line without =") << crlf << prefs << "NoEqualsSign" << false << "";
        QTest::newRow("other section's key") << crlf << prefs << "Display" << false << "";
        QTest::newRow("other section") << crlf << "Other" << "Display" << true << "VE";
        QTest::newRow("missing key") << crlf << prefs << "Step" << false << "";
        QTest::newRow("missing section") << crlf << "App" << "Lesson" << false << "";
        QTest::newRow("BOM before the first section") << bom << prefs << "Accent" << true << "uk";
        QTest::newRow("BOM file, LF lines") << bom << prefs << "Word" << true
                                            << QString::fromUtf8("Giỏi tiếng Anh");
        QTest::newRow("UTF-16 file is unreadable") << "utf16.ini" << "P" << "x" << false << "";
        QTest::newRow("missing file") << "nothing-here.ini" << prefs << "Lesson" << false << "";
    }
    void reads()
    {
        QFETCH(QString, fixture);
        QFETCH(QString, section);
        QFETCH(QString, key);
        QFETCH(bool, present);
        QFETCH(QString, value);
        const auto read = ReadIniValue(Fixture(fixture.toLatin1().constData()), section, key);
        QCOMPARE(read.has_value(), present);
        if (present)
            QCOMPARE(*read, value);
        QCOMPARE(ReadIniString(Fixture(fixture.toLatin1().constData()), section, key, "dflt"),
                 present ? value : QStringLiteral("dflt"));
    }

    // Each write changes exactly one line (or adds one) and keeps every other
    // byte: comments, order, blank lines, line endings, byte-order mark.
    void writesInPlace_data()
    {
        QTest::addColumn<QString>("fixture");
        QTest::addColumn<QString>("section");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("value");
        QTest::addColumn<QByteArray>("from");
        QTest::addColumn<QByteArray>("to");
        const QString crlf = QStringLiteral("windows-crlf.ini");
        QTest::newRow("replace, other key case, indentation kept")
            << crlf << "Preferences" << "ACCENT" << "us"
            << QByteArray("  Accent =  uk  \r\n") << QByteArray("  Accent=us\r\n");
        QTest::newRow("replace the first duplicate only")
            << crlf << "Preferences" << "WordPerDay" << "5"
            << QByteArray("WordPerDay=20\r\nwordperday=30") << QByteArray("WordPerDay=5\r\nwordperday=30");
        QTest::newRow("Vietnamese value")
            << crlf << "Preferences" << "Word" << QString::fromUtf8("Giỏi")
            << QString::fromUtf8("Word=Ôn tập\r\n").toUtf8() << QString::fromUtf8("Word=Giỏi\r\n").toUtf8();
        QTest::newRow("new key after the section's last key")
            << crlf << "Preferences" << "Step" << "2"
            << QByteArray("wordperday=30\r\n") << QByteArray("wordperday=30\r\nStep=2\r\n");
        QTest::newRow("new key in the last section")
            << crlf << "other" << "Mode" << "E"
            << QByteArray("Display=VE\r\n") << QByteArray("Display=VE\r\nMode=E\r\n");
        QTest::newRow("missing section appended")
            << crlf << "App" << "DataDir" << "/home/a"
            << QByteArray("Display=VE\r\n") << QByteArray("Display=VE\r\n[App]\r\nDataDir=/home/a\r\n");
        QTest::newRow("LF file stays LF, BOM kept")
            << "utf8-bom-lf.ini" << "Preferences" << "Step" << "2"
            << QByteArray("Anh\n") << QByteArray("Anh\nStep=2\n");
    }
    void writesInPlace()
    {
        QFETCH(QString, fixture);
        QFETCH(QString, section);
        QFETCH(QString, key);
        QFETCH(QString, value);
        QFETCH(QByteArray, from);
        QFETCH(QByteArray, to);
        Copy(fixture.toLatin1().constData());
        QByteArray expected = Bytes(FFile);
        QVERIFY(expected.contains(from));
        expected.replace(expected.indexOf(from), from.size(), to);
        QVERIFY(WriteIniString(FFile, section, key, value));
        QCOMPARE(Bytes(FFile), expected);
    }

    void valueWithLineBreaksPlantsNoKey()
    {
        Copy("windows-crlf.ini");
        const auto lines = Bytes(FFile).count('\n');
        QVERIFY(WriteIniString(FFile, "Preferences", "Sync", QString("x\r\nStep=2\r\n[Other]\nLesson=-1") + QChar(0)));
        QCOMPARE(Bytes(FFile).count('\n'), lines);
        QVERIFY(!Bytes(FFile).contains('\0'));
        QCOMPARE(ReadIniValue(FFile, "Preferences", "Step"), std::nullopt);
        QCOMPARE(ReadIniString(FFile, "Preferences", "Lesson", ""), QStringLiteral("12"));
        QCOMPARE(ReadIniString(FFile, "Preferences", "Sync", ""), QStringLiteral("xStep=2[Other]Lesson=-1"));
    }

    void newFileIsUtf8WithCrlf()
    {
        QVERIFY(WriteIniString(FFile, "Preferences", "Accent", "uk"));
        QVERIFY(WriteIniString(FFile, "Preferences", "Word", QString::fromUtf8("Ôn tập")));
        QCOMPARE(Bytes(FFile), QString::fromUtf8("[Preferences]\r\nAccent=uk\r\nWord=Ôn tập\r\n").toUtf8());
        QCOMPARE(ReadIniString(FFile, "preferences", "WORD", ""), QString::fromUtf8("Ôn tập"));
    }

    void lastLineWithoutLineBreak()
    {
        Put(FFile, "[Preferences]\r\nLesson=3");
        QVERIFY(WriteIniString(FFile, "Preferences", "Step", "2"));
        QCOMPARE(Bytes(FFile), QByteArray("[Preferences]\r\nLesson=3\r\nStep=2\r\n"));
        QVERIFY(WriteIniString(FFile, "Preferences", "Step", "1"));
        QCOMPARE(Bytes(FFile), QByteArray("[Preferences]\r\nLesson=3\r\nStep=1\r\n"));
    }

    void readLimit()
    {
        const QString long3000(3000, u'x');
        QVERIFY(WriteIniString(FFile, "Preferences", "Sync", long3000));
        QCOMPARE(ReadIniString(FFile, "Preferences", "Sync", ""), long3000.left(IniReadLimit));
        // A character outside the basic plane is never cut in half.
        const QString wide = QString(IniReadLimit - 1, u'a') + QString::fromUtf8("😀") + "b";
        QVERIFY(WriteIniString(FFile, "Preferences", "Sync", wide));
        QCOMPARE(ReadIniString(FFile, "Preferences", "Sync", ""), QString(IniReadLimit - 1, u'a'));
    }

    void unreadableFileIsNeverReplaced_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::newRow("UTF-16") << "utf16";
        QTest::newRow("UTF-16 LE, byte-order mark, no NUL") << "utf16le";
        QTest::newRow("UTF-16 BE, byte-order mark, no NUL") << "utf16be";
        QTest::newRow("NUL bytes") << "nul";
        QTest::newRow("a folder in its place") << "folder";
    }
    void unreadableFileIsNeverReplaced()
    {
        QFETCH(QString, kind);
        if (kind == u"utf16")
            Copy("utf16.ini");
        else if (kind.startsWith(u"utf16"))
            Put(FFile, Utf16WithoutNul(kind == u"utf16le"));
        else if (kind == u"nul")
            Put(FFile, QByteArray("[Preferences]\r\nLesson=5\r\n\0\0garbage", 33));
        else
            QVERIFY(QDir().mkpath(FFile));
        const QByteArray before = QFileInfo(FFile).isFile() ? Bytes(FFile) : QByteArray();
        QCOMPARE(ReadIniString(FFile, "Preferences", "Lesson", "trial"), QStringLiteral("trial"));
        QVERIFY(!WriteIniString(FFile, "Preferences", "Lesson", "7"));
        if (kind == u"folder")
            QVERIFY(QFileInfo(FFile).isDir());
        else
            QCOMPARE(Bytes(FFile), before);
        QDir(FFile).removeRecursively();
    }

    // Long runs of writes with awkward names and values: after every write each
    // key reads back its own last value (line breaks and NUL dropped, blanks and
    // one pair of quotes cut off on read) and no other key has moved.
    void randomWritesReadBack()
    {
        const QStringList sections{"Preferences", "PREFERENCES", " App ", "other"};
        const QStringList keys{"Lesson", "lesson", " Step", "A;b", "x]y", "k k", QString::fromUtf8("Ôn")};
        const QStringList atoms{"a", " ", "\t", "\"", "'", "=", ";", "[", "]", "\r", "\n", QString(QChar(0)),
                                QString::fromUtf8("ệ"), QString::fromUtf8("😀")};
        QRandomGenerator random(20170102);
        std::map<std::pair<QString, QString>, QString> expected;
        for (int round = 0; round < 400; ++round) {
            const QString section = sections[random.bounded(sections.size())];
            const QString key = keys[random.bounded(keys.size())];
            QString value;
            for (int n = random.bounded(8); n > 0; --n)
                value += atoms[random.bounded(atoms.size())];
            QVERIFY(WriteIniString(FFile, section, key, value));

            QString read = value;
            read.remove(u'\r').remove(u'\n').remove(QChar(0));
            while (read.startsWith(u' ') || read.startsWith(u'\t'))
                read.remove(0, 1);
            while (read.endsWith(u' ') || read.endsWith(u'\t'))
                read.chop(1);
            if (read.size() >= 2 && (read.front() == u'"' || read.front() == u'\'') && read.back() == read.front())
                read = read.mid(1, read.size() - 2);
            expected[{section.trimmed().toLower(), key.trimmed().toLower()}] = read;

            for (const auto &[name, value] : expected)
                QCOMPARE(ReadIniValue(FFile, name.first, name.second), std::optional<QString>(value));
        }
        QVERIFY(!Bytes(FFile).contains('\0'));
    }

    // Another program edits the file between two reads; the next read sees it,
    // whichever part of what stat tells gave the edit away. "trusted" files
    // are older than the tick of file times (their stamp alone decides);
    // the others were just written, so even an edit that stat cannot see is
    // found by their content.
    void editByAnotherWriterIsSeen_data()
    {
        QTest::addColumn<bool>("trusted");
        QTest::addColumn<QString>("edit");
        QTest::newRow("new file, same size, old times") << true << "replace";
        QTest::newRow("in place, other size, old times") << true << "longer";
        QTest::newRow("in place, same size, other time") << true << "retime";
        QTest::newRow("in place, same size, old times, later tick") << true << "later";
        QTest::newRow("in place, same size, old times, at once") << false << "at once";
    }
    void editByAnotherWriterIsSeen()
    {
        QFETCH(bool, trusted);
        QFETCH(QString, edit);
        SetIniSettleTimeForTests(trusted ? 0 : -1);
        Put(FFile, "[Preferences]\r\nLesson=12\r\n");
        QCOMPARE(ReadIniString(FFile, "Preferences", "Lesson", ""), QStringLiteral("12"));
        const struct stat before = StatOf(FFile);
        const qint64 parses = IniParseCountForTests();

        const QByteArray edited = edit == u"longer" ? "[Preferences]\r\nLesson=345\r\n"
                                                    : "[Preferences]\r\nLesson=34\r\n";
        timespec modified = before.st_mtim;
        if (edit == u"replace") {
            const QString other = FFile + ".new";
            Put(other, edited);
            QVERIFY(SetModified(other, modified));
            QVERIFY(std::rename(QFile::encodeName(other).constData(), QFile::encodeName(FFile).constData()) == 0);
        } else {
            if (edit == u"retime")
                ++modified.tv_sec;
            // The loop ends at the next tick of the file times (a few ms);
            // the deadline only keeps a broken clock from holding the test.
            const QDeadlineTimer deadline(30'000);
            do {
                Put(FFile, edited);
                QVERIFY(SetModified(FFile, modified));
            } while (edit == u"later" && StatOf(FFile).st_ctim.tv_nsec == before.st_ctim.tv_nsec
                     && StatOf(FFile).st_ctim.tv_sec == before.st_ctim.tv_sec && !deadline.hasExpired());
        }
        const struct stat after = StatOf(FFile);
        if (edit == u"later")
            QVERIFY(after.st_ctim.tv_sec != before.st_ctim.tv_sec || after.st_ctim.tv_nsec != before.st_ctim.tv_nsec);
        QCOMPARE(after.st_mtim.tv_sec, modified.tv_sec);
        QCOMPARE(after.st_mtim.tv_nsec, modified.tv_nsec);
        QCOMPARE(after.st_ino == before.st_ino, edit != u"replace");
        QCOMPARE(after.st_size == before.st_size, edit != u"longer");

        QCOMPARE(ReadIniString(FFile, "Preferences", "Lesson", ""),
                 edit == u"longer" ? QStringLiteral("345") : QStringLiteral("34"));
        QCOMPARE(IniParseCountForTests() - parses, 1);
    }

    // Reads of a file that does not change parse it once; our own write keeps
    // it parsed, and is read back without parsing again.
    void unchangedFileIsParsedOnce_data()
    {
        QTest::addColumn<bool>("trusted");
        QTest::newRow("older than a tick") << true;
        QTest::newRow("just written") << false;
    }
    void unchangedFileIsParsedOnce()
    {
        QFETCH(bool, trusted);
        SetIniSettleTimeForTests(trusted ? 0 : -1);
        Copy("windows-crlf.ini");
        const qint64 parses = IniParseCountForTests();
        for (int round = 0; round < 50; ++round) {
            QCOMPARE(ReadIniString(FFile, "Preferences", "Lesson", ""), QStringLiteral("12"));
            QCOMPARE(ReadIniString(FFile, "preferences", "UID", ""), QStringLiteral("77"));
            QCOMPARE(ReadIniValue(FFile, "Preferences", "Step"), std::nullopt);
        }
        QCOMPARE(IniParseCountForTests() - parses, 1);
        QVERIFY(WriteIniString(FFile, "Preferences", "Step", "2"));
        QCOMPARE(IniParseCountForTests() - parses, 2);
        for (int round = 0; round < 50; ++round) {
            QCOMPARE(ReadIniString(FFile, "Preferences", "Step", ""), QStringLiteral("2"));
            QCOMPARE(ReadIniString(FFile, "Preferences", "Lesson", ""), QStringLiteral("12"));
        }
        QCOMPARE(IniParseCountForTests() - parses, 2);
    }

    void interruptedWriteKeepsTheOldFile()
    {
        Copy("windows-crlf.ini");
        const QByteArray before = Bytes(FFile);
        SetAtomicWriteInterruptForTests(20);
        QVERIFY(!WriteIniString(FFile, "Preferences", "Lesson", "99"));
        SetAtomicWriteInterruptForTests(-1);
        QCOMPARE(Bytes(FFile), before);
        QCOMPARE(QDir(FDir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"Vorla.ini"});
        QCOMPARE(ReadIniString(FFile, "Preferences", "Lesson", ""), QStringLiteral("12"));
    }

    void missingFolderFailsTheWrite()
    {
        const QString file = FDir.filePath(QStringLiteral("no/such/folder/Vorla.ini"));
        QVERIFY(!WriteIniString(file, "Preferences", "Lesson", "1"));
        QVERIFY(!QFileInfo::exists(file));
    }

    void namesThatCannotBeOneLine_data()
    {
        QTest::addColumn<QString>("section");
        QTest::addColumn<QString>("key");
        QTest::newRow("key with =") << "Preferences" << "a=b";
        QTest::newRow("key like a section") << "Preferences" << "[x]";
        QTest::newRow("key like a comment") << "Preferences" << ";x";
        QTest::newRow("key with line break") << "Preferences" << "a\nb";
        QTest::newRow("empty key") << "Preferences" << " ";
        QTest::newRow("section with ]") << "Pre]f" << "Lesson";
    }
    void namesThatCannotBeOneLine()
    {
        QFETCH(QString, section);
        QFETCH(QString, key);
        QVERIFY(!WriteIniString(FFile, section, key, "1"));
        QVERIFY(!QFileInfo::exists(FFile));
    }
};

QTEST_GUILESS_MAIN(TestIniFile)
#include "tst_inifile.moc"
