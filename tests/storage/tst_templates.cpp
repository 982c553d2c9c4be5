#include <QtTest>

#include "storage/Settings.h"
#include "storage/SqliteDatabase.h"
#include "storage/SqliteErrors.h"
#include "storage/SqliteStatement.h"

#include <sqlite3.h>

#include <memory>

// The template databases and the sample lesson as the build leaves them in the
// program's "dat" folder, opened through the database layer with the password.
namespace {

const QString kDat = QStringLiteral(VORLA_BUILD_DIR "/app/dat/");

using Db = std::unique_ptr<TSqliteDatabase>;

// An open connection, or null (with the reason logged) when the open failed.
Db open(const QString &path, const QByteArray &password = GetDatabasePassword())
{
    auto db = std::make_unique<TSqliteDatabase>();
    try {
        db->SetDatabaseName(path);
        db->SetPassword(password);
        db->Open();
    } catch (const std::exception &e) {
        qWarning("open %s: %s", qPrintable(path), e.what());
        return nullptr;
    }
    return db;
}

// Every row of a query, its columns joined by '|'; an engine error becomes one
// row "error: <text>", so that a comparison shows it.
QStringList rows(TSqliteDatabase *db, const QString &sql)
{
    QStringList out;
    try {
        const std::unique_ptr<TSqliteStatement> st = db->Prepare(sql);
        while (st->Step() == SQLITE_ROW) {
            QStringList cols;
            for (int i = 0; i < sqlite3_column_count(st->Handle()); ++i)
                cols << st->ColumnString(i);
            out << cols.join(u'|');
        }
    } catch (const std::exception &e) {
        return {QStringLiteral("error: %1").arg(QString::fromUtf8(e.what()))};
    }
    return out;
}

QString value(TSqliteDatabase *db, const QString &sql)
{
    return rows(db, sql).value(0);
}

void exec(TSqliteDatabase *db, const QString &sql)
{
    try {
        db->Execute(sql);
    } catch (const std::exception &e) {
        QFAIL(e.what());
    }
}

// A writable copy of a built file.
QString copyOf(const QTemporaryDir &dir, const QString &file)
{
    const QString copy = dir.filePath(file);
    if (!QFile::copy(kDat + file, copy))
        return {};
    QFile::setPermissions(copy, QFile::ReadOwner | QFile::WriteOwner);
    return copy;
}

bool looksLikeMp3(const QByteArray &data)
{
    return data.startsWith("ID3")
           || (data.size() > 1 && quint8(data[0]) == 0xFF && (quint8(data[1]) & 0xE0) == 0xE0);
}

} // namespace

class TestTemplates : public QObject
{
    Q_OBJECT
private slots:
    void columns_data();
    void columns();
    void countersStartAtZero();
    void helpTopicsStartUnseen();
    void templatesAreEmpty_data();
    void templatesAreEmpty();
    void scheduleKeepsInsertionOrder();
    void unlearnedListsKeepLessonOrder();
    void sampleLessonWords();
    void sampleLessonSounds_data();
    void sampleLessonSounds();
    void encrypted_data();
    void encrypted();
};

void TestTemplates::columns_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("table");
    QTest::addColumn<QString>("expected");

    const QString nodes = QStringLiteral(
        "id ord title meaning phonetic pos synonyms antonyms related unit level view learned_on "
        "loved_on reviewed_on is_100 multi_sound is_be is_name sound_path note loop_ example remote "
        "created_date updated_date learned_point practised_on tested_on heard_on saw_on spelled_on "
        "practised_ok tested_ok heard_ok saw_ok spelled_ok practised_point tested_point heard_point "
        "saw_point spelled_point");
    for (const char *file : {"vip.dat", "trial.dat"}) {
        QTest::addRow("%s nodes", file) << file << "nodes" << nodes;
        QTest::addRow("%s wods", file) << file << "wods" << "wid date learned EV VE E V S";
        QTest::addRow("%s sync", file) << file << "sync" << "field value nid";
    }
    for (const char *file : {"mp3.snd", "trial_us.snd", "trial_uk.snd"})
        QTest::addRow("%s snds", file) << file << "snds" << "nid data";
    QTest::newRow("lessons") << "vorla.dat" << "lessons"
                             << "id lesson_name code built_in num visible ord start_date "
                                "lastfixed_date is_done point remote share sound_request "
                                "sound_result uid user";
    QTest::newRow("helps") << "vorla.dat" << "helps" << "id viewed";
    QTest::newRow("dicts") << "vorla.dat" << "dicts" << "did name built_in num visible ord";
}

// Exactly the columns the program reads and writes, and the word id as row id.
void TestTemplates::columns()
{
    QFETCH(QString, file);
    QFETCH(QString, table);
    QFETCH(QString, expected);
    Db db = open(kDat + file);
    QVERIFY(db);
    QCOMPARE(rows(db.get(), "SELECT name FROM sqlite_master WHERE type = 'table' AND name = '" + table + "'"),
             QStringList{table});
    QStringList names;
    QString rowIdColumn;
    for (const QString &row : rows(db.get(), "SELECT name, type, pk FROM pragma_table_info('" + table + "')")) {
        const QStringList f = row.split(u'|');
        names << f[0];
        if (f[2] == u"1" && f[1].compare(u"INTEGER", Qt::CaseInsensitive) == 0)
            rowIdColumn = f[0];
    }
    QStringList want = expected.split(u' ');
    names.sort();
    want.sort();
    QCOMPARE(names, want);
    if (table == u"nodes" || table == u"snds" || table == u"lessons" || table == u"helps")
        QCOMPARE(rowIdColumn, table == u"snds" ? QStringLiteral("nid") : QStringLiteral("id"));
}

// A word inserted with only the columns the program fills starts with counters and
// results at 0, so its view count can grow, unpractised words count as not done and
// the lesson's point total is a number.
void TestTemplates::countersStartAtZero()
{
    QTemporaryDir dir;
    const QString copy = copyOf(dir, "vip.dat");
    QVERIFY(!copy.isEmpty());
    Db db = open(copy);
    QVERIFY(db);
    exec(db.get(), "INSERT INTO nodes (id, ord, title, meaning) VALUES (7, 7, 'cat', 'con mèo')");
    exec(db.get(), "UPDATE nodes SET view=view+1 WHERE id=7");
    QCOMPARE(value(db.get(), "SELECT COUNT(id) FROM nodes WHERE view > 0"), QStringLiteral("1"));
    QCOMPARE(value(db.get(), "SELECT practised_ok, tested_ok, heard_ok, saw_ok, spelled_ok FROM nodes"),
             QStringLiteral("0|0|0|0|0"));
    QCOMPARE(value(db.get(), "SELECT  sum(learned_point) + sum(tested_point) + sum(practised_point) + "
                             "sum(heard_point) + sum(saw_point)   FROM nodes;"),
             QStringLiteral("0"));
    QCOMPARE(value(db.get(), "SELECT id FROM nodes WHERE (tested_ok = 0)"), QStringLiteral("7"));
}

void TestTemplates::helpTopicsStartUnseen()
{
    Db db = open(kDat + "vorla.dat");
    QVERIFY(db);
    QStringList want;
    for (int id : {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 20})
        want << QStringLiteral("%1|0").arg(id);
    QCOMPARE(rows(db.get(), "SELECT id, viewed FROM helps ORDER BY id"), want);
}

void TestTemplates::templatesAreEmpty_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("query");
    QTest::newRow("lessons") << "vorla.dat" << "SELECT COUNT(*) FROM lessons";
    QTest::newRow("dicts") << "vorla.dat" << "SELECT COUNT(*) FROM dicts";
    QTest::newRow("lesson template") << "vip.dat"
                                     << "SELECT (SELECT COUNT(*) FROM nodes) + (SELECT COUNT(*) FROM wods)"
                                        " + (SELECT COUNT(*) FROM sync)";
    QTest::newRow("sound template") << "mp3.snd" << "SELECT COUNT(*) FROM snds";
    QTest::newRow("sample schedule") << "trial.dat"
                                     << "SELECT (SELECT COUNT(*) FROM wods) + (SELECT COUNT(*) FROM sync)";
}

void TestTemplates::templatesAreEmpty()
{
    QFETCH(QString, file);
    QFETCH(QString, query);
    Db db = open(kDat + file);
    QVERIFY(db);
    QCOMPARE(value(db.get(), query), QStringLiteral("0"));
}

// Queries without ORDER BY give the day's words in the order they were added and
// the shown words in lesson order; the indexes must not reorder them.
void TestTemplates::scheduleKeepsInsertionOrder()
{
    QTemporaryDir dir;
    const QString copy = copyOf(dir, "trial.dat");
    QVERIFY(!copy.isEmpty());
    Db db = open(copy);
    QVERIFY(db);
    exec(db.get(), "INSERT INTO wods(wid, date) VALUES (9, '2020-01-01'), (5, '2020-01-02'), "
                   "(40, '2020-01-02'), (3, '2020-01-02'), (12, '2020-01-02')");
    exec(db.get(), "UPDATE wods SET learned = '2020-01-02 08:00:00' WHERE wid = 40");
    exec(db.get(), "UPDATE wods SET EV = 1 WHERE wid = 3");
    exec(db.get(), "UPDATE nodes SET view = 50 - id WHERE id IN (5, 30, 12)");
    QCOMPARE(rows(db.get(), "SELECT wid FROM wods WHERE date = \"2020-01-02\""),
             QStringList({"5", "40", "3", "12"}));
    QCOMPARE(rows(db.get(), "SELECT  wid  FROM wods WHERE 1=1 AND learned IS NULL AND "
                            "date=\"2020-01-02\" AND EV IS NULL"),
             QStringList({"5", "12"}));
    QCOMPARE(rows(db.get(), "SELECT wid FROM wods WHERE (date = \"2020-01-02\") AND learned IS NULL"),
             QStringList({"5", "3", "12"}));
    QCOMPARE(rows(db.get(), "SELECT id from nodes WHERE view > 0 "), QStringList({"5", "12", "30"}));
    QCOMPARE(rows(db.get(), "SELECT id from nodes WHERE view > 0  AND learned_on IS NULL "),
             QStringList({"5", "12", "30"}));
}

// The index of new words serves the new-words query in its order (ord, ties by id)
// without a sort; queries that list unlearned words without an order of their own never
// use it, so they keep the table's id order even where ord runs the other way.
void TestTemplates::unlearnedListsKeepLessonOrder()
{
    QTemporaryDir dir;
    const QString copy = copyOf(dir, "trial.dat");
    QVERIFY(!copy.isEmpty());
    Db db = open(copy);
    QVERIFY(db);
    exec(db.get(), "UPDATE nodes SET ord = 101 - id");
    exec(db.get(), "UPDATE nodes SET ord = 1 WHERE id IN (60, 70)");
    exec(db.get(), "UPDATE nodes SET learned_on = '2020-01-01 08:00:00' WHERE id IN (1, 2, 50, 99)");
    exec(db.get(), "UPDATE nodes SET loved_on = '2020-01-02 08:00:00' WHERE id IN (3, 50, 100)");
    QStringList unlearned;
    for (int id = 1; id <= 100; ++id)
        if (id != 1 && id != 2 && id != 50 && id != 99)
            unlearned << QString::number(id);

    QCOMPARE(rows(db.get(), "SELECT id from nodes WHERE learned_on IS  NULL "), unlearned);
    QCOMPARE(rows(db.get(), "SELECT id from nodes WHERE 1=1 AND learned_on IS NULL "), unlearned);
    QCOMPARE(rows(db.get(), "SELECT id FROM nodes WHERE learned_on IS NULL LIMIT 1"), QStringList{"3"});
    QCOMPARE(rows(db.get(), "SELECT id FROM nodes WHERE 1=1 AND id IN (70, 5, 100, 2, 60) AND learned_on IS NULL"),
             QStringList({"5", "60", "70", "100"}));

    const QString newWords = QStringLiteral(
        "SELECT id FROM nodes WHERE (learned_on IS NULL) AND (loved_on IS NULL) ORDER BY ord, id LIMIT 4");
    QCOMPARE(rows(db.get(), newWords), QStringList({"60", "70", "98", "97"}));
    const QString plan = rows(db.get(), "EXPLAIN QUERY PLAN " + newWords).join(u'\n');
    QVERIFY2(plan.contains(u"nodes_new_words") && !plan.contains(u"TEMP B-TREE"), qPrintable(plan));
    QVERIFY(!rows(db.get(), "EXPLAIN QUERY PLAN SELECT id from nodes WHERE learned_on IS  NULL ")
                 .join(u'\n')
                 .contains(u"nodes_new_words"));
}

void TestTemplates::sampleLessonWords()
{
    Db db = open(kDat + "trial.dat");
    QVERIFY(db);
    QCOMPARE(value(db.get(), "SELECT COUNT(*), MIN(id), MAX(id), COUNT(DISTINCT title) FROM nodes"),
             QStringLiteral("100|1|100|100"));
    QCOMPARE(value(db.get(), "SELECT COUNT(*) FROM nodes WHERE ord <> id OR remote <> 1 OR "
                             "meaning = '' OR phonetic = '' OR pos NOT IN ('n', 'v', 'adj') OR "
                             "example NOT LIKE '%' || title || '%' OR title GLOB '*[^a-z]*'"),
             QStringLiteral("0"));
    // The help text's sample words are in the lesson; meanings keep their diacritics.
    QCOMPARE(rows(db.get(), "SELECT title, meaning FROM nodes WHERE title IN "
                            "('good', 'beautiful', 'famous', 'agree') ORDER BY title"),
             QStringList({"agree|đồng ý", "beautiful|đẹp", "famous|nổi tiếng", "good|tốt, giỏi"}));
    QCOMPARE(value(db.get(), "SELECT phonetic FROM nodes WHERE title = 'understand'"),
             QStringLiteral("ˌʌndəˈstænd"));
}

void TestTemplates::sampleLessonSounds_data()
{
    QTest::addColumn<QString>("file");
    QTest::newRow("us") << "trial_us.snd";
    QTest::newRow("uk") << "trial_uk.snd";
}

// One mp3 per word of the sample lesson, addressed by the word id.
void TestTemplates::sampleLessonSounds()
{
    QFETCH(QString, file);
    Db lesson = open(kDat + "trial.dat");
    Db db = open(kDat + file);
    QVERIFY(lesson && db);
    QCOMPARE(rows(db.get(), "SELECT nid FROM snds ORDER BY nid"),
             rows(lesson.get(), "SELECT id FROM nodes ORDER BY id"));
    QCOMPARE(value(db.get(), "SELECT COUNT(*) FROM snds"), QStringLiteral("100"));
    const std::unique_ptr<TSqliteStatement> st = db->Prepare("SELECT nid, data FROM snds");
    while (st->Step() == SQLITE_ROW) {
        const QByteArray data(static_cast<const char *>(sqlite3_column_blob(st->Handle(), 1)),
                              sqlite3_column_bytes(st->Handle(), 1));
        QVERIFY2(data.size() > 500 && looksLikeMp3(data),
                 qPrintable(QStringLiteral("word %1").arg(st->ColumnInt(0))));
    }
}

void TestTemplates::encrypted_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QByteArray>("plainText"); // text stored in the file that must not show
    QTest::newRow("vorla.dat") << "vorla.dat" << QByteArray("CREATE TABLE lessons");
    QTest::newRow("vip.dat") << "vip.dat" << QByteArray("CREATE TABLE nodes");
    QTest::newRow("mp3.snd") << "mp3.snd" << QByteArray("CREATE TABLE snds");
    QTest::newRow("trial.dat") << "trial.dat" << QString("nổi tiếng").toUtf8();
    QTest::newRow("trial_us.snd") << "trial_us.snd" << QByteArray("CREATE TABLE snds");
    QTest::newRow("trial_uk.snd") << "trial_uk.snd" << QByteArray("CREATE TABLE snds");
}

// Every built file is encrypted: no plain engine header, none of its text in the
// clear, and without the password (or with another) the engine sees no database.
void TestTemplates::encrypted()
{
    QFETCH(QString, file);
    QFETCH(QByteArray, plainText);
    QFile raw(kDat + file);
    QVERIFY(raw.open(QIODevice::ReadOnly));
    const QByteArray bytes = raw.readAll();
    QVERIFY(bytes.size() >= 1024);
    QVERIFY(!bytes.startsWith(QByteArray("SQLite format 3\0", 16)));
    QVERIFY(!bytes.contains(plainText));

    for (const QByteArray &key : {QByteArray(), QByteArray("not the password")}) {
        Db db = open(kDat + file, key);
        QVERIFY(db);
        try {
            db->Prepare("SELECT COUNT(*) FROM sqlite_master")->Step();
            QFAIL("the file read as a database without its password");
        } catch (const ESQLite3 &e) {
            QCOMPARE(e.ErrorCode(), SQLITE_NOTADB);
            QVERIFY2(e.Message().contains("file is not a database"), qPrintable(e.Message()));
        }
    }
    // With the password the same file reads.
    Db db = open(kDat + file);
    QVERIFY(db);
    QVERIFY(value(db.get(), "SELECT COUNT(*) FROM sqlite_master").toInt() > 0);
}

QTEST_GUILESS_MAIN(TestTemplates)
#include "tst_templates.moc"
