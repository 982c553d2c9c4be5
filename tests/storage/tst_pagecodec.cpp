// Tests of the page codec against a second implementation of the file format made here from
// OpenSSL's command line (key derivation with "openssl kdf", page cipher with "openssl enc"),
// so that neither side checks itself.

#include "storage/PageCodec.h"
#include "support/FaultVfs.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QtTest>

#include <sqlite3.h>

#include <climits>
#include <cstdio>
#include <unistd.h>

namespace {

const QByteArray Password = "correct horse battery";
const QByteArray KeySaltHex = "7c31e09ab4d25f6683a1c7e04b9d2f15";
const QByteArray PlainHeader("SQLite format 3\0", 16);
const QByteArray JournalMagic = QByteArray::fromHex("d9d505f920a163d7");
constexpr char CodecOverFault[] = "test-codec-over-fault";
constexpr char CrashWriterArgument[] = "--crash-writer";

// ---- a connection of the tests -----------------------------------------------------------

class Connection
{
public:
    Connection() = default;
    ~Connection() { Close(); }
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;

    int Open(const QString& path, const char* vfs = nullptr,
             int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE)
    {
        Close();
        return sqlite3_open_v2(QFile::encodeName(path).constData(), &m_db, flags, vfs);
    }
    int Key(const QByteArray& key)
    {
        return KeyDatabase(m_db, key.isEmpty() ? nullptr : key.constData(), int(key.size()));
    }
    int Exec(const QString& sql)
    {
        return sqlite3_exec(m_db, sql.toUtf8().constData(), nullptr, nullptr, nullptr);
    }
    // The first column of every row, one line each; `code` gets the engine's final result.
    QString Query(const QString& sql, int* code = nullptr)
    {
        QStringList rows;
        sqlite3_stmt* statement = nullptr;
        int rc = sqlite3_prepare_v2(m_db, sql.toUtf8().constData(), -1, &statement, nullptr);
        while (rc == SQLITE_OK || rc == SQLITE_ROW) {
            rc = sqlite3_step(statement);
            if (rc == SQLITE_ROW)
                rows << QString::fromUtf8(
                    reinterpret_cast<const char*>(sqlite3_column_text(statement, 0)));
        }
        sqlite3_finalize(statement);
        if (code != nullptr)
            *code = rc == SQLITE_DONE ? SQLITE_OK : rc;
        return rc == SQLITE_DONE ? rows.join('\n') : QStringLiteral("error %1").arg(rc);
    }
    QString Error() const { return QString::fromUtf8(sqlite3_errmsg(m_db)); }
    sqlite3* Handle() const { return m_db; }
    int Close()
    {
        const int rc = m_db != nullptr ? sqlite3_close_v2(m_db) : SQLITE_OK;
        m_db = nullptr;
        return rc;
    }

private:
    sqlite3* m_db = nullptr;
};

const QString Schema = QStringLiteral(
    "CREATE TABLE IF NOT EXISTS words(id INTEGER PRIMARY KEY, word TEXT, meaning TEXT)");

// Adds `rows` words whose meanings are `size` characters long; every word starts with `marker`.
QString FillSql(int rows, int size, const QString& marker = QStringLiteral("w"))
{
    return QStringLiteral(
               "%1; WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < %2) "
               "INSERT INTO words(word, meaning) SELECT printf('%3-%d', i), "
               "substr(replace(hex(zeroblob(%4)), '00', char(97 + i % 26, 98 + i % 23)), 1, %4) "
               "FROM n")
        .arg(Schema)
        .arg(rows)
        .arg(marker)
        .arg(size);
}

// What the table holds, as one digest.
QString Fingerprint(Connection& db)
{
    int code = SQLITE_OK;
    const QString all = db.Query(
        QStringLiteral("SELECT count(*) || '|' || ifnull(group_concat(id || '=' || word || '=' "
                       "|| meaning, ';'), '') FROM (SELECT * FROM words ORDER BY id)"),
        &code);
    if (code != SQLITE_OK)
        return all;
    return QString::fromLatin1(
        QCryptographicHash::hash(all.toUtf8(), QCryptographicHash::Sha256).toHex());
}

QByteArray ReadAll(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

bool WriteAll(const QString& path, const QByteArray& data)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate)
        && file.write(data) == data.size();
}

quint32 BigEndian32(const QByteArray& data, qint64 at)
{
    const auto* p = reinterpret_cast<const unsigned char*>(data.constData() + at);
    return quint32(p[0]) << 24 | quint32(p[1]) << 16 | quint32(p[2]) << 8 | p[3];
}

// ---- the file format, done outside the codec ------------------------------------------------

QByteArray RunOpenssl(const QStringList& arguments, const QByteArray& input)
{
    QProcess process;
    process.start(QStringLiteral("openssl"), arguments);
    if (!process.waitForStarted(30000))
        return {};
    process.write(input);
    process.closeWriteChannel();
    if (!process.waitForFinished(60000) || process.exitStatus() != QProcess::NormalExit
        || process.exitCode() != 0)
        return {};
    return process.readAllStandardOutput();
}

// PBKDF2-HMAC-SHA256 of the password, fixed salt, 1024 rounds, 60 bytes.
QByteArray KeyMaterialOutside(const QByteArray& password)
{
    const QByteArray out = RunOpenssl(
        {"kdf", "-keylen", "60", "-kdfopt", "digest:SHA256", "-kdfopt",
         "hexpass:" + QString::fromLatin1(password.toHex()), "-kdfopt",
         "hexsalt:" + QString::fromLatin1(KeySaltHex), "-kdfopt", "iter:1024", "PBKDF2"},
        {});
    return QByteArray::fromHex(out.trimmed().replace(':', ""));
}

QByteArray PageIv(quint32 page)
{
    QByteArray iv;
    for (int i = 0; i < 4; ++i)
        for (int b = 0; b < 4; ++b)
            iv.append(char(page >> (8 * b)));
    return iv;
}

// AES-256-CBC of one page (or its first blocks) under the first 32 bytes of the key material.
QByteArray CipherOutside(bool encrypt, const QByteArray& keyMaterial, quint32 page,
                         const QByteArray& data)
{
    return RunOpenssl({"enc", "-aes-256-cbc", encrypt ? "-e" : "-d", "-nopad", "-K",
                       QString::fromLatin1(keyMaterial.left(32).toHex()), "-iv",
                       QString::fromLatin1(PageIv(page).toHex())},
                      data);
}

// Decrypts a whole file page by page; the page size comes from the decrypted header.
QByteArray DecryptFileOutside(const QByteArray& file, const QByteArray& password,
                              int* pageSize = nullptr)
{
    const QByteArray key = KeyMaterialOutside(password);
    const QByteArray head = CipherOutside(false, key, 1, file.left(32));
    if (head.size() != 32)
        return {};
    int size = (quint8(head[16]) << 8) | quint8(head[17]);
    if (size == 1)
        size = 65536;
    if (pageSize != nullptr)
        *pageSize = size;
    if (size < 512 || file.size() % size != 0)
        return {};
    QByteArray plain;
    for (qint64 offset = 0; offset < file.size(); offset += size)
        plain += CipherOutside(false, key, quint32(offset / size + 1), file.mid(offset, size));
    return plain;
}

QByteArray EncryptFileOutside(const QByteArray& plain, int pageSize, const QByteArray& password)
{
    const QByteArray key = KeyMaterialOutside(password);
    QByteArray file;
    for (qint64 offset = 0; offset < plain.size(); offset += pageSize)
        file += CipherOutside(true, key, quint32(offset / pageSize + 1),
                              plain.mid(offset, pageSize));
    return file;
}

// The engine's journal checksum of an image: the header's nonce plus every 200th byte.
quint32 JournalChecksum(quint32 nonce, const QByteArray& image)
{
    quint32 sum = nonce;
    for (qsizetype i = image.size() - 200; i > 0; i -= 200)
        sum += quint8(image[i]);
    return sum;
}

// ---- the writer that the crash test kills -------------------------------------------------

// Opens the file, starts a large write transaction whose pages spill into the database file,
// says "ready" and waits for its end (the parent kills it).
int RunCrashWriter(const char* path)
{
    if (RegisterPageCodecVfs() != SQLITE_OK)
        return 2;
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(path, &db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK
        || KeyDatabase(db, Password.constData(), int(Password.size())) != SQLITE_OK
        || sqlite3_exec(db,
                        "PRAGMA cache_size=5; BEGIN; UPDATE words SET meaning = upper(meaning); "
                        "INSERT INTO words(word, meaning) SELECT word || '+', meaning FROM words;",
                        nullptr, nullptr, nullptr)
            != SQLITE_OK)
        return 3;
    std::fputs("ready\n", stdout);
    std::fflush(stdout);
    char byte = 0;
    while (read(STDIN_FILENO, &byte, 1) > 0) {
    }
    sqlite3_close_v2(db);
    return 4;
}

} // namespace

class TestPageCodec : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir m_dir;
    QString m_tempFolder;
    int m_files = 0;

    QString NewPath(const QString& stem)
    {
        const QString path = m_dir.filePath(QStringLiteral("%1-%2.db").arg(stem).arg(++m_files));
        QFile::remove(path);
        QFile::remove(path + "-journal");
        return path;
    }

    QString MakeEncrypted(int rows, int size, const QByteArray& password = Password,
                          int pageSize = 4096)
    {
        const QString path = NewPath(QStringLiteral("enc"));
        Connection db;
        if (db.Open(path) != SQLITE_OK || db.Key(password) != SQLITE_OK
            || db.Exec(QStringLiteral("PRAGMA page_size=%1").arg(pageSize)) != SQLITE_OK
            || db.Exec(FillSql(rows, size)) != SQLITE_OK)
            return {};
        return path;
    }

    // Files and open descriptors (deleted temporary files included) that hold `marker`.
    QStringList FilesHolding(const QByteArray& marker, const QStringList& files)
    {
        QStringList found;
        for (const QString& file : files)
            if (ReadAll(file).contains(marker))
                found << file;
        const QDir temp(m_tempFolder);
        for (const QString& name : temp.entryList(QDir::Files | QDir::Hidden))
            if (ReadAll(temp.filePath(name)).contains(marker))
                found << temp.filePath(name);
        const QDir descriptors(QStringLiteral("/proc/self/fd"));
        for (const QString& fd : descriptors.entryList(QDir::Files | QDir::System)) {
            const QString target = QFile::symLinkTarget(descriptors.filePath(fd));
            if (target.startsWith(m_tempFolder)
                && ReadAll(descriptors.filePath(fd)).contains(marker))
                found << target;
        }
        return found;
    }

    void FormatData()
    {
        QTest::addColumn<int>("pageSize");
        QTest::addColumn<QByteArray>("password");
        QTest::newRow("512") << 512 << Password;
        QTest::newRow("1024") << 1024 << Password;
        QTest::newRow("4096") << 4096 << Password;
        QTest::newRow("65536") << 65536 << Password;
        QTest::newRow("password of 100 bytes") << 4096 << QByteArray(100, 'p').append("!");
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        m_tempFolder = m_dir.filePath(QStringLiteral("tmp"));
        QVERIFY(QDir().mkpath(m_tempFolder));
        qputenv("SQLITE_TMPDIR", QFile::encodeName(m_tempFolder));
        sqlite3_temp_directory = sqlite3_mprintf("%s", QFile::encodeName(m_tempFolder).constData());
        QCOMPARE(RegisterPageCodecVfs(), SQLITE_OK);
        QCOMPARE(RegisterPageCodecVfs(), SQLITE_OK);
        QCOMPARE(FaultVfs::Register(), SQLITE_OK);
        QCOMPARE(RegisterPageCodecVfsOver(CodecOverFault, FaultVfs::Name, false), SQLITE_OK);
        QCOMPARE(QString::fromUtf8(sqlite3_vfs_find(nullptr)->zName),
                 QString::fromUtf8(PageCodecVfsName));
        QCOMPARE(KeyMaterialOutside(Password).size(), 60);
    }

    void cleanupTestCase()
    {
        sqlite3_free(sqlite3_temp_directory);
        sqlite3_temp_directory = nullptr;
    }

    void writtenFileDecryptsOutside_data() { FormatData(); }
    void writtenFileDecryptsOutside()
    {
        QFETCH(int, pageSize);
        QFETCH(QByteArray, password);
        const QString path = MakeEncrypted(12, pageSize / 3, password, pageSize);
        QVERIFY(!path.isEmpty());
        QString expected;
        {
            Connection db;
            QCOMPARE(db.Open(path), SQLITE_OK);
            QCOMPARE(db.Key(password), SQLITE_OK);
            expected = Fingerprint(db);
        }
        const QByteArray file = ReadAll(path);
        QVERIFY(file.size() >= 2 * pageSize);
        QVERIFY(!file.startsWith(PlainHeader));
        QVERIFY(!file.contains("w-1"));

        int headerPageSize = 0;
        const QByteArray plain = DecryptFileOutside(file, password, &headerPageSize);
        QCOMPARE(headerPageSize, pageSize);
        QVERIFY(plain.startsWith(PlainHeader));
        const QString plainPath = NewPath(QStringLiteral("decrypted"));
        QVERIFY(WriteAll(plainPath, plain));
        Connection db;
        QCOMPARE(db.Open(plainPath, "unix"), SQLITE_OK);
        QCOMPARE(db.Query("PRAGMA integrity_check"), QStringLiteral("ok"));
        QCOMPARE(Fingerprint(db), expected);
    }

    void fileEncryptedOutsideOpens_data() { FormatData(); }
    void fileEncryptedOutsideOpens()
    {
        QFETCH(int, pageSize);
        QFETCH(QByteArray, password);
        const QString plainPath = NewPath(QStringLiteral("plain"));
        QString expected;
        {
            Connection db;
            QCOMPARE(db.Open(plainPath, "unix"), SQLITE_OK);
            QCOMPARE(db.Exec(QStringLiteral("PRAGMA page_size=%1").arg(pageSize)), SQLITE_OK);
            QCOMPARE(db.Exec(FillSql(12, pageSize / 3)), SQLITE_OK);
            expected = Fingerprint(db);
        }
        const QByteArray encrypted = EncryptFileOutside(ReadAll(plainPath), pageSize, password);
        QVERIFY(!encrypted.isEmpty());
        const QString path = NewPath(QStringLiteral("outside"));
        QVERIFY(WriteAll(path, encrypted));

        Connection db;
        QCOMPARE(db.Open(path), SQLITE_OK);
        QCOMPARE(db.Key(password), SQLITE_OK);
        QCOMPARE(db.Query("PRAGMA integrity_check"), QStringLiteral("ok"));
        QCOMPARE(Fingerprint(db), expected);
        QCOMPARE(db.Query("PRAGMA page_size"), QString::number(pageSize));
    }

    void pageSizeFixedOnceWritten()
    {
        const QString path = MakeEncrypted(40, 300);
        QVERIFY(!path.isEmpty());
        QString expected;
        {
            Connection db;
            QCOMPARE(db.Open(path), SQLITE_OK);
            QCOMPARE(db.Key(Password), SQLITE_OK);
            QCOMPARE(db.Exec("PRAGMA page_size=4096"), SQLITE_OK); // the size it has
            QCOMPARE(db.Exec("PRAGMA page_size=1024"), SQLITE_ERROR);
            QVERIFY(db.Error().contains("page size"));
            QCOMPARE(db.Exec("DELETE FROM words WHERE id % 2 = 0; VACUUM"), SQLITE_OK);
            QCOMPARE(db.Query("PRAGMA page_size"), QStringLiteral("4096"));
            expected = Fingerprint(db);
        }
        int pageSize = 0;
        const QByteArray plain = DecryptFileOutside(ReadAll(path), Password, &pageSize);
        QCOMPARE(pageSize, 4096);
        const QString plainPath = NewPath(QStringLiteral("vacuumed"));
        QVERIFY(WriteAll(plainPath, plain));
        Connection db;
        QCOMPARE(db.Open(plainPath, "unix"), SQLITE_OK);
        QCOMPARE(db.Query("PRAGMA integrity_check"), QStringLiteral("ok"));
        QCOMPARE(Fingerprint(db), expected);
    }

    void partialReadsServedByBlocks_data()
    {
        QTest::addColumn<qint64>("offset");
        QTest::addColumn<int>("length");
        QTest::newRow("header at open") << qint64(0) << 100;
        QTest::newRow("change counter") << qint64(24) << 16;
        QTest::newRow("odd bytes inside page 1") << qint64(50) << 37;
        QTest::newRow("across pages 1 and 2") << qint64(4000) << 300;
        QTest::newRow("inside page 3") << qint64(8200) << 20;
        QTest::newRow("past the end") << qint64(-10) << 30;
    }
    void partialReadsServedByBlocks()
    {
        QFETCH(qint64, offset);
        QFETCH(int, length);
        const QString path = MakeEncrypted(40, 300);
        QVERIFY(!path.isEmpty());
        const QByteArray plain = DecryptFileOutside(ReadAll(path), Password);
        QVERIFY(plain.startsWith(PlainHeader));
        if (offset < 0)
            offset += plain.size();

        Connection db;
        QCOMPARE(db.Open(path), SQLITE_OK);
        QCOMPARE(db.Key(Password), SQLITE_OK);
        sqlite3_file* file = nullptr;
        QCOMPARE(sqlite3_file_control(db.Handle(), "main", SQLITE_FCNTL_FILE_POINTER, &file),
                 SQLITE_OK);
        QByteArray read(length, '\x55');
        const int rc = file->pMethods->xRead(file, read.data(), length, offset);
        QByteArray expected = plain.mid(offset, length);
        QCOMPARE(rc, expected.size() == length ? SQLITE_OK : SQLITE_IOERR_SHORT_READ);
        expected.append(QByteArray(length - expected.size(), '\0'));
        QCOMPARE(read.toHex(), expected.toHex());
    }

    void shortReadOfNewFileLeftZero()
    {
        const QString path = NewPath(QStringLiteral("new"));
        Connection db;
        QCOMPARE(db.Open(path), SQLITE_OK);
        QCOMPARE(db.Key(Password), SQLITE_OK);
        sqlite3_file* file = nullptr;
        QCOMPARE(sqlite3_file_control(db.Handle(), "main", SQLITE_FCNTL_FILE_POINTER, &file),
                 SQLITE_OK);
        for (const int length : {100, 4096}) {
            QByteArray read(length, '\x55');
            QCOMPARE(file->pMethods->xRead(file, read.data(), length, 0), SQLITE_IOERR_SHORT_READ);
            QCOMPARE(read, QByteArray(length, '\0'));
        }
    }

    // The engine reads the file header once at open, before the key is given, and takes a page
    // size and other settings from the cipher text; the first read with the key corrects them.
    // This password makes the cipher text read as a valid page size (8192) of its own.
    void headerReadBeforeKeyIsHarmless()
    {
        const QByteArray password = "pw8341";
        const QString path = NewPath(QStringLiteral("early"));
        {
            Connection db;
            QCOMPARE(db.Open(path), SQLITE_OK);
            QCOMPARE(db.Key(password), SQLITE_OK);
            QCOMPARE(db.Exec("PRAGMA page_size=1024; CREATE TABLE t(a); "
                             "INSERT INTO t VALUES('hello')"),
                     SQLITE_OK);
        }
        const QByteArray head = ReadAll(path).left(18);
        const int seen = (quint8(head[16]) << 8) | (quint8(head[17]) << 16);
        if (seen < 512 || seen > 65536 || (seen & (seen - 1)) != 0)
            QSKIP("the engine wrote another header than expected");
        Connection db;
        QCOMPARE(db.Open(path), SQLITE_OK);
        QCOMPARE(db.Key(password), SQLITE_OK);
        QCOMPARE(db.Query("SELECT a FROM t"), QStringLiteral("hello"));
        QCOMPARE(db.Query("PRAGMA page_size"), QStringLiteral("1024"));
        QCOMPARE(db.Exec("INSERT INTO t VALUES('again')"), SQLITE_OK);
        QCOMPARE(db.Query("PRAGMA integrity_check"), QStringLiteral("ok"));
        QCOMPARE(ReadAll(path).size(), 2048);
    }

    void wrongKeyIsNotADatabase_data()
    {
        QTest::addColumn<QByteArray>("writtenWith");
        QTest::addColumn<QByteArray>("readWith");
        QTest::newRow("wrong key") << Password << QByteArray("wrong horse battery");
        QTest::newRow("key on a plain file") << QByteArray() << Password;
        QTest::newRow("no key on an encrypted file") << Password << QByteArray();
    }
    void wrongKeyIsNotADatabase()
    {
        QFETCH(QByteArray, writtenWith);
        QFETCH(QByteArray, readWith);
        const QString path = NewPath(QStringLiteral("keys"));
        {
            Connection db;
            QCOMPARE(db.Open(path), SQLITE_OK);
            QCOMPARE(db.Key(writtenWith), SQLITE_OK);
            QCOMPARE(db.Exec(FillSql(20, 100)), SQLITE_OK);
        }
        Connection db;
        QCOMPARE(db.Open(path), SQLITE_OK);
        QCOMPARE(db.Key(readWith), SQLITE_OK); // a wrong key is not known at attach
        int code = SQLITE_OK;
        db.Query("SELECT count(*) FROM words", &code);
        QCOMPARE(code, SQLITE_NOTADB);
        QCOMPARE(db.Error(), QString::fromUtf8(sqlite3_errstr(SQLITE_NOTADB)));
        QCOMPARE(db.Exec("INSERT INTO words(word) VALUES('x')"), SQLITE_NOTADB);
    }

    // Key material is derived once per password and then reused: with more passwords in
    // use than are remembered, each file still opens with its own password only.
    void eachPasswordKeepsItsOwnKey()
    {
        QList<QByteArray> passwords;
        QStringList paths;
        for (int i = 0; i < 6; ++i) {
            passwords << QByteArray("password ") + QByteArray::number(i);
            paths << NewPath(QStringLiteral("many-keys-%1").arg(i));
            Connection db;
            QCOMPARE(db.Open(paths.last()), SQLITE_OK);
            QCOMPARE(db.Key(passwords.last()), SQLITE_OK);
            QCOMPARE(db.Exec(FillSql(i + 1, 10)), SQLITE_OK);
        }
        for (int round = 0; round < 2; ++round)
            for (int i = 0; i < passwords.size(); ++i) {
                Connection own;
                QCOMPARE(own.Open(paths[i]), SQLITE_OK);
                QCOMPARE(own.Key(passwords[i]), SQLITE_OK);
                QCOMPARE(own.Query("SELECT count(*) FROM words"), QString::number(i + 1));
                Connection other;
                QCOMPARE(other.Open(paths[i]), SQLITE_OK);
                QCOMPARE(other.Key(passwords[(i + 1) % passwords.size()]), SQLITE_OK);
                int code = SQLITE_OK;
                other.Query("SELECT count(*) FROM words", &code);
                QCOMPARE(code, SQLITE_NOTADB);
            }
    }

    void rawKeyOpensWhatItsPasswordOpens()
    {
        const QByteArray material = KeyMaterialOutside(Password);
        QCOMPARE(material.size(), PageCodecKeyMaterialSize);
        const QString path = MakeEncrypted(20, 100);
        QVERIFY(!path.isEmpty());

        Connection db;
        QCOMPARE(db.Open(path), SQLITE_OK);
        int length = 1;
        QVERIFY(GetPageCodecKey(db.Handle(), 0, &length) == nullptr);
        QCOMPARE(length, 0);
        QCOMPARE(AttachPageCodec(db.Handle(), 0, material.constData(), PageCodecRawKeyLength),
                 SQLITE_OK);
        QCOMPARE(db.Query("SELECT count(*) FROM words"), QStringLiteral("20"));
        const unsigned char* kept = GetPageCodecKey(db.Handle(), 0, &length);
        QCOMPARE(length, PageCodecRawKeyLength);
        QVERIFY(kept != nullptr);
        QCOMPARE(QByteArray(reinterpret_cast<const char*>(kept), 60), material);
        QVERIFY(GetPageCodecKey(db.Handle(), 5, &length) == nullptr); // no such database

        // and the other way: written under the raw key, read with the password
        QCOMPARE(db.Exec("INSERT INTO words(word) VALUES('raw')"), SQLITE_OK);
        db.Close();
        QCOMPARE(db.Open(path), SQLITE_OK);
        QCOMPARE(db.Key(Password), SQLITE_OK);
        QCOMPARE(db.Query("SELECT count(*) FROM words"), QStringLiteral("21"));
    }

    void samePageSameBytes()
    {
        const QString first = MakeEncrypted(5, 50);
        const QString second = MakeEncrypted(5, 50);
        QVERIFY(!first.isEmpty() && !second.isEmpty());
        QCOMPARE(ReadAll(first), ReadAll(second));

        const QByteArray before = ReadAll(first).mid(4096, 4096); // page 2: the table's only page
        Connection db;
        QCOMPARE(db.Open(first), SQLITE_OK);
        QCOMPARE(db.Key(Password), SQLITE_OK);
        const QString meaning = db.Query("SELECT meaning FROM words WHERE id = 3");
        QCOMPARE(db.Exec("UPDATE words SET meaning = 'changed' WHERE id = 3"), SQLITE_OK);
        QVERIFY(ReadAll(first).mid(4096, 4096) != before);
        QCOMPARE(
            db.Exec(QStringLiteral("UPDATE words SET meaning = '%1' WHERE id = 3").arg(meaning)),
            SQLITE_OK);
        QCOMPARE(ReadAll(first).mid(4096, 4096), before);
    }

    void keyChangeOnOpenConnection()
    {
        const QString path = MakeEncrypted(20, 100);
        QVERIFY(!path.isEmpty());
        Connection db;
        QCOMPARE(db.Open(path), SQLITE_OK);
        QCOMPARE(db.Key(Password), SQLITE_OK);
        QCOMPARE(db.Query("SELECT count(*) FROM words"), QStringLiteral("20"));
        QCOMPARE(db.Key("another password"), SQLITE_OK);
        int code = SQLITE_OK;
        db.Query("SELECT count(*) FROM words", &code);
        QCOMPARE(code, SQLITE_NOTADB); // the pages cached under the old key are gone
        QCOMPARE(db.Key(Password), SQLITE_OK);
        QCOMPARE(db.Query("SELECT count(*) FROM words"), QStringLiteral("20"));
    }

    void emptyKeyLeavesFilePlain()
    {
        const QString path = NewPath(QStringLiteral("unkeyed"));
        Connection db;
        QCOMPARE(db.Open(path), SQLITE_OK);
        QCOMPARE(db.Key(Password), SQLITE_OK);
        QCOMPARE(KeyDatabase(db.Handle(), nullptr, 0), SQLITE_OK);
        QCOMPARE(KeyDatabase(db.Handle(), Password.constData(), -5), SQLITE_OK);
        QCOMPARE(db.Exec(FillSql(5, 50)), SQLITE_OK);
        QVERIFY(ReadAll(path).startsWith(PlainHeader));
        QVERIFY(GetPageCodecKey(db.Handle(), 0, nullptr) == nullptr);
    }

    void keyNeedsCodecLayerAndNoTransaction()
    {
        const QString path = NewPath(QStringLiteral("misuse"));
        Connection db;
        QCOMPARE(db.Open(path, "unix"), SQLITE_OK);
        QCOMPARE(db.Key(Password), SQLITE_MISUSE); // would otherwise write in the clear
        QCOMPARE(db.Open(path), SQLITE_OK);
        QCOMPARE(db.Key(Password), SQLITE_OK);
        QCOMPARE(db.Exec(FillSql(5, 50) + "; BEGIN; INSERT INTO words(word) VALUES('x')"),
                 SQLITE_OK);
        QCOMPARE(db.Key("another password"), SQLITE_MISUSE);
        QCOMPARE(db.Exec("COMMIT"), SQLITE_OK);
        QCOMPARE(db.Query("SELECT count(*) FROM words"), QStringLiteral("6"));
        QCOMPARE(AttachPageCodec(db.Handle(), 9, Password.constData(), 3), SQLITE_OK); // none
        QCOMPARE(db.Query("PRAGMA temp_store"), QStringLiteral("2")); // memory
    }

    void walAndMemoryMapRefused()
    {
        const QString path = MakeEncrypted(20, 100);
        QVERIFY(!path.isEmpty());
        Connection db;
        QCOMPARE(db.Open(path), SQLITE_OK);
        QCOMPARE(db.Key(Password), SQLITE_OK);
        QVERIFY(db.Exec("PRAGMA journal_mode=WAL") != SQLITE_OK);
        QVERIFY(db.Error().contains("WAL"));
        QCOMPARE(db.Query("PRAGMA journal_mode"), QStringLiteral("delete"));
        QCOMPARE(db.Exec("PRAGMA mmap_size=1048576"), SQLITE_OK);
        QCOMPARE(db.Query("SELECT count(*) FROM words"), QStringLiteral("20"));
        {
            Connection writer;
            QCOMPARE(writer.Open(path), SQLITE_OK);
            QCOMPARE(writer.Key(Password), SQLITE_OK);
            QCOMPARE(writer.Exec(FillSql(30, 100)), SQLITE_OK);
        }
        QCOMPARE(db.Query("SELECT count(*) FROM words"), QStringLiteral("50"));
        QVERIFY(!ReadAll(path).startsWith(PlainHeader));
    }

    void noPlaintextOnDisk_data()
    {
        QTest::addColumn<QByteArray>("password");
        QTest::addColumn<bool>("plainExpected");
        QTest::newRow("encrypted") << Password << false;
        QTest::newRow("plain file (the scan sees clear text)") << QByteArray() << true;
    }
    void noPlaintextOnDisk()
    {
        QFETCH(QByteArray, password);
        QFETCH(bool, plainExpected);
        const QString path = NewPath(QStringLiteral("marker"));
        const QString journal = path + "-journal";
        Connection db;
        QCOMPARE(db.Open(path), SQLITE_OK);
        QCOMPARE(db.Key(password), SQLITE_OK);
        QCOMPARE(db.Exec(FillSql(300, 200, "COMMITTEDMARKER")), SQLITE_OK);
        const qint64 committedSize = QFileInfo(path).size();
        QCOMPARE(!FilesHolding("COMMITTEDMARKER", {path}).isEmpty(), plainExpected);

        // A transaction still open whose pages spill out of a small cache.
        QCOMPARE(db.Exec("PRAGMA cache_size=5; BEGIN; UPDATE words SET word = 'OPENTXMARKER' "
                         "|| word; " + FillSql(300, 200, "OPENTXMARKER")),
                 SQLITE_OK);
        QVERIFY(QFileInfo(journal).size() > 0);
        QVERIFY(QFileInfo(path).size() > committedSize); // pages did spill
        QCOMPARE(!FilesHolding("OPENTXMARKER", {path, journal}).isEmpty(), plainExpected);
        QCOMPARE(!FilesHolding("COMMITTEDMARKER", {path, journal}).isEmpty(), plainExpected);
        QCOMPARE(db.Exec("COMMIT"), SQLITE_OK);
        QCOMPARE(!FilesHolding("OPENTXMARKER", {path}).isEmpty(), plainExpected);
    }

    void sortStaysInMemory_data()
    {
        QTest::addColumn<QString>("tempStore");
        QTest::addColumn<bool>("plainExpected");
        QTest::newRow("memory, as keying sets it") << QString() << false;
        QTest::newRow("file (the scan sees the spill)") << QStringLiteral("FILE") << true;
    }
    void sortStaysInMemory()
    {
        QFETCH(QString, tempStore);
        QFETCH(bool, plainExpected);
        const QString path = MakeEncrypted(20000, 150);
        QVERIFY(!path.isEmpty());
        Connection db;
        QCOMPARE(db.Open(path), SQLITE_OK);
        QCOMPARE(db.Key(Password), SQLITE_OK);
        QCOMPARE(db.Exec("UPDATE words SET word = 'SORTMARKER' || word"), SQLITE_OK);
        if (!tempStore.isEmpty())
            QCOMPARE(db.Exec("PRAGMA temp_store=" + tempStore), SQLITE_OK);
        QCOMPARE(db.Exec("PRAGMA cache_size=10"), SQLITE_OK);
        sqlite3_stmt* sort = nullptr;
        QCOMPARE(sqlite3_prepare_v2(db.Handle(), "SELECT word FROM words ORDER BY meaning, word",
                                    -1, &sort, nullptr),
                 SQLITE_OK);
        QCOMPARE(sqlite3_step(sort), SQLITE_ROW); // the sort has taken every row in
        const QStringList found = FilesHolding("SORTMARKER", {path, path + "-journal"});
        sqlite3_finalize(sort);
        QCOMPARE(!found.isEmpty(), plainExpected);
    }

    void killedWriterRollsBack_data()
    {
        QTest::addColumn<QByteArray>("firstOpenedWith");
        QTest::newRow("the key") << Password;
        // The images go back to the file as they are stored (encrypted), whatever the key.
        QTest::newRow("no key") << QByteArray();
        QTest::newRow("a wrong key") << QByteArray("wrong horse battery");
    }
    void killedWriterRollsBack()
    {
        QFETCH(QByteArray, firstOpenedWith);
        const QString path = MakeEncrypted(2000, 60);
        QVERIFY(!path.isEmpty());
        const QString journal = path + "-journal";
        QString expected;
        {
            Connection db;
            QCOMPARE(db.Open(path), SQLITE_OK);
            QCOMPARE(db.Key(Password), SQLITE_OK);
            expected = Fingerprint(db);
        }
        const QByteArray before = ReadAll(path);

        QProcess writer;
        writer.start(QCoreApplication::applicationFilePath(),
                     {QString::fromLatin1(CrashWriterArgument), path});
        QVERIFY(writer.waitForStarted(30000));
        while (!writer.canReadLine())
            QVERIFY2(writer.waitForReadyRead(120000), "the writer never got ready");
        QCOMPARE(writer.readLine().trimmed(), QByteArray("ready"));
        writer.kill(); // SIGKILL in the middle of the transaction
        QVERIFY(writer.waitForFinished(30000));
        QCOMPARE(writer.exitStatus(), QProcess::CrashExit);

        QVERIFY(ReadAll(path) != before); // spilled pages reached the file
        const QByteArray hot = ReadAll(journal);
        QVERIFY(hot.startsWith(JournalMagic));
        QVERIFY(!hot.contains("w-1"));

        // The journal's records: images encrypted with their page's IV, checksums taken over
        // the encrypted image.
        const QByteArray key = KeyMaterialOutside(Password);
        const qint64 sector = BigEndian32(hot, 20);
        const qint64 pageSize = BigEndian32(hot, 24);
        QCOMPARE(pageSize, 4096);
        int records = 0;
        bool sawPage1 = false;
        for (qint64 header = 0; header + 28 <= hot.size();) {
            // The run being written has its magic and count zero until the journal is synced.
            const bool synced = hot.mid(header, 8) == JournalMagic;
            if (!synced && hot.mid(header, 12) != QByteArray(12, '\0'))
                break;
            const quint32 nonce = BigEndian32(hot, header + 12);
            qint64 at = header + sector;
            const quint32 count = synced ? BigEndian32(hot, header + 8)
                                         : quint32((hot.size() - at) / (pageSize + 8));
            for (quint32 i = 0; i < count && at + pageSize + 8 <= hot.size(); ++i) {
                const quint32 page = BigEndian32(hot, at);
                const QByteArray image = hot.mid(at + 4, pageSize);
                QCOMPARE(BigEndian32(hot, at + 4 + pageSize), JournalChecksum(nonce, image));
                if (page == 1) {
                    QVERIFY(!image.startsWith(PlainHeader));
                    QVERIFY(CipherOutside(false, key, 1, image.left(32)).startsWith(PlainHeader));
                    sawPage1 = true;
                }
                ++records;
                at += pageSize + 8;
            }
            if (!synced)
                break;
            header = (at + sector - 1) / sector * sector;
        }
        QVERIFY(records > 5);
        QVERIFY(sawPage1);

        Connection db;
        QCOMPARE(db.Open(path), SQLITE_OK);
        QCOMPARE(db.Key(firstOpenedWith), SQLITE_OK);
        if (firstOpenedWith != Password) {
            int code = SQLITE_OK;
            db.Query("SELECT count(*) FROM words", &code); // the hot journal is played back
            QCOMPARE(code, SQLITE_NOTADB);
            QVERIFY(!QFileInfo(journal).exists() || QFileInfo(journal).size() == 0);
            QCOMPARE(db.Key(Password), SQLITE_OK);
        }
        QCOMPARE(db.Query("PRAGMA integrity_check"), QStringLiteral("ok"));
        QCOMPARE(Fingerprint(db), expected);
        QVERIFY(!QFileInfo(journal).exists() || QFileInfo(journal).size() == 0);
    }

    void ioErrorAtEveryWrite_data()
    {
        QTest::addColumn<bool>("persistent");
        QTest::addColumn<QString>("journalMode");
        for (const QString mode : {"delete", "truncate", "persist"}) {
            QTest::addRow("one failed write, %s", qPrintable(mode)) << false << mode;
            QTest::addRow("every write failing from then on, %s", qPrintable(mode)) << true << mode;
        }
    }
    void ioErrorAtEveryWrite()
    {
        QFETCH(bool, persistent);
        QFETCH(QString, journalMode);
        const QString base = MakeEncrypted(300, 100);
        QVERIFY(!base.isEmpty());
        const QString work = NewPath(QStringLiteral("fault"));
        const QString transaction = QStringLiteral(
            "PRAGMA journal_mode=%1; PRAGMA cache_size=5; BEGIN; "
            "UPDATE words SET meaning = upper(meaning) WHERE id % 2 = 0; "
            "INSERT INTO words(word, meaning) "
            "SELECT word || '+', meaning FROM words WHERE id < 150; "
            "DELETE FROM words WHERE id % 7 = 0; COMMIT").arg(journalMode);
        const auto fresh = [&] {
            QFile::remove(work + "-journal");
            QFile::remove(work);
            return QFile::copy(base, work);
        };
        QString before;
        QString after;
        long writes = 0;
        {
            QVERIFY(fresh());
            Connection db;
            QCOMPARE(db.Open(work, CodecOverFault), SQLITE_OK);
            QCOMPARE(db.Key(Password), SQLITE_OK);
            before = Fingerprint(db);
            FaultVfs::Arm(LONG_MAX, false);
            QCOMPARE(db.Exec(transaction), SQLITE_OK);
            writes = FaultVfs::WriteCount();
            FaultVfs::Disarm();
            after = Fingerprint(db);
        }
        QVERIFY(writes > 20);
        QVERIFY(before != after);
        for (long n = 1; n <= writes; ++n) {
            QVERIFY(fresh());
            {
                Connection db;
                QCOMPARE(db.Open(work, CodecOverFault), SQLITE_OK);
                QCOMPARE(db.Key(Password), SQLITE_OK);
                FaultVfs::Arm(n, persistent);
                const int rc = db.Exec(transaction);
                QVERIFY2(FaultVfs::Fired() || rc == SQLITE_OK, qPrintable(QString::number(n)));
                if (!persistent)
                    FaultVfs::Disarm();
                db.Close(); // with a dead disk the rollback fails too: the journal stays hot
                FaultVfs::Disarm();
            }
            Connection db;
            QCOMPARE(db.Open(work), SQLITE_OK);
            QCOMPARE(db.Key(Password), SQLITE_OK);
            const QString label = QStringLiteral("write %1 of %2").arg(n).arg(writes);
            QVERIFY2(db.Query("PRAGMA integrity_check") == "ok", qPrintable(label));
            const QString now = Fingerprint(db);
            QVERIFY2(now == before || now == after, qPrintable(label));
        }
    }

    void damagedFileFailsCleanly_data()
    {
        QTest::addColumn<QString>("damage");
        QTest::addColumn<int>("expectedCode");
        QTest::newRow("truncated inside a page") << "truncate" << int(SQLITE_CORRUPT);
        QTest::newRow("random bytes") << "random" << int(SQLITE_NOTADB);
        QTest::newRow("zero length") << "empty" << int(SQLITE_ERROR);
        QTest::newRow("a page in the middle flipped") << "flip" << int(SQLITE_CORRUPT);
    }
    void damagedFileFailsCleanly()
    {
        QFETCH(QString, damage);
        QFETCH(int, expectedCode);
        const QString path = MakeEncrypted(400, 200);
        QVERIFY(!path.isEmpty());
        QByteArray file = ReadAll(path);
        QVERIFY(file.size() >= 10 * 4096);
        if (damage == "truncate") {
            file.truncate(file.size() / 2 / 4096 * 4096 + 1000);
        } else if (damage == "random") {
            QRandomGenerator random(1234);
            for (char& byte : file)
                byte = char(random.bounded(256));
        } else if (damage == "empty") {
            file.clear();
        } else {
            const qint64 page = file.size() / 4096 / 2;
            for (qint64 i = page * 4096; i < (page + 1) * 4096; ++i)
                file[i] = char(~file[i]);
        }
        QVERIFY(WriteAll(path, file));

        Connection db;
        QCOMPARE(db.Open(path), SQLITE_OK);
        QCOMPARE(db.Key(Password), SQLITE_OK);
        int scan = SQLITE_OK;
        int check = SQLITE_OK;
        db.Query("SELECT count(*), total(length(meaning)) FROM words", &scan);
        const QString scanError = db.Error();
        const QString checked = db.Query("PRAGMA integrity_check", &check);
        const int code = scan != SQLITE_OK ? scan : check;
        QVERIFY2(code != SQLITE_OK || checked != "ok", qPrintable(checked));
        if (code != SQLITE_OK) {
            QCOMPARE(code, expectedCode);
            QVERIFY(!scanError.isEmpty());
            QVERIFY(!scanError.contains(QString::fromLatin1(Password)));
        }
    }
};

int main(int argc, char** argv)
{
    if (argc == 3 && qstrcmp(argv[1], CrashWriterArgument) == 0)
        return RunCrashWriter(argv[2]);
    QCoreApplication app(argc, argv);
    TestPageCodec test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_pagecodec.moc"
