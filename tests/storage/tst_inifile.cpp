#include "storage/Files.h"
#include "storage/IniFile.h"

#include <QDir>
#include <QFile>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTest>
#include <map>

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
        QTest::newRow("NUL bytes") << "nul";
        QTest::newRow("a folder in its place") << "folder";
    }
    void unreadableFileIsNeverReplaced()
    {
        QFETCH(QString, kind);
        if (kind == u"utf16")
            Copy("utf16.ini");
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
