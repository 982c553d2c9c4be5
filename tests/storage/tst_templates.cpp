#include <QtTest>

#include <sqlite3.h>

#include <memory>

// The template databases and the sample lesson as the build leaves them in the
// program's "dat" folder, opened directly with the engine.
namespace {

const QString kDat = QStringLiteral(VORLA_BUILD_DIR "/app/dat/");

struct DbClose { void operator()(sqlite3 *db) const { sqlite3_close(db); } };
struct StmtFinalize { void operator()(sqlite3_stmt *st) const { sqlite3_finalize(st); } };
using Db = std::unique_ptr<sqlite3, DbClose>;
using Stmt = std::unique_ptr<sqlite3_stmt, StmtFinalize>;

Db open(const QString &path, int flags = SQLITE_OPEN_READONLY)
{
    sqlite3 *raw = nullptr;
    const int rc = sqlite3_open_v2(QFile::encodeName(path).constData(), &raw, flags, nullptr);
    Db db(raw);
    if (rc != SQLITE_OK)
        qWarning("open %s: %s", qPrintable(path), sqlite3_errmsg(raw));
    return rc == SQLITE_OK ? std::move(db) : Db();
}

Stmt prepare(sqlite3 *db, const QString &sql)
{
    sqlite3_stmt *raw = nullptr;
    if (sqlite3_prepare_v2(db, sql.toUtf8().constData(), -1, &raw, nullptr) != SQLITE_OK)
        qWarning("prepare %s: %s", qPrintable(sql), sqlite3_errmsg(db));
    return Stmt(raw);
}

// Every row of a query, its columns joined by '|'.
QStringList rows(sqlite3 *db, const QString &sql)
{
    QStringList out;
    Stmt st = prepare(db, sql);
    while (st && sqlite3_step(st.get()) == SQLITE_ROW) {
        QStringList cols;
        for (int i = 0; i < sqlite3_column_count(st.get()); ++i)
            cols << QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(st.get(), i)));
        out << cols.join(u'|');
    }
    return out;
}

QString value(sqlite3 *db, const QString &sql)
{
    return rows(db, sql).value(0);
}

void exec(sqlite3 *db, const char *sql)
{
    char *err = nullptr;
    const int rc = sqlite3_exec(db, sql, nullptr, nullptr, &err);
    const QString text = QString::fromUtf8(err);
    sqlite3_free(err);
    QVERIFY2(rc == SQLITE_OK, qPrintable(text));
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
    void sampleLessonWords();
    void sampleLessonSounds_data();
    void sampleLessonSounds();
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
    const QString copy = dir.filePath("lesson.dat");
    QVERIFY(QFile::copy(kDat + "vip.dat", copy));
    QFile::setPermissions(copy, QFile::ReadOwner | QFile::WriteOwner);
    Db db = open(copy, SQLITE_OPEN_READWRITE);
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
    const QString copy = dir.filePath("lesson.dat");
    QVERIFY(QFile::copy(kDat + "trial.dat", copy));
    QFile::setPermissions(copy, QFile::ReadOwner | QFile::WriteOwner);
    Db db = open(copy, SQLITE_OPEN_READWRITE);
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
    Db db = open(kDat + file);
    QVERIFY(db);
    exec(db.get(), QStringLiteral("ATTACH '%1' AS lesson").arg(kDat + "trial.dat").toUtf8().constData());
    QCOMPARE(value(db.get(), "SELECT COUNT(*) FROM lesson.nodes LEFT JOIN snds ON snds.nid = lesson.nodes.id "
                             "WHERE snds.nid IS NULL"),
             QStringLiteral("0"));
    QCOMPARE(value(db.get(), "SELECT COUNT(*) FROM snds"), QStringLiteral("100"));
    Stmt st = prepare(db.get(), "SELECT nid, data FROM snds");
    while (sqlite3_step(st.get()) == SQLITE_ROW) {
        const QByteArray data(static_cast<const char *>(sqlite3_column_blob(st.get(), 1)),
                              sqlite3_column_bytes(st.get(), 1));
        QVERIFY2(data.size() > 500 && looksLikeMp3(data),
                 qPrintable(QStringLiteral("word %1").arg(sqlite3_column_int(st.get(), 0))));
    }
}

QTEST_GUILESS_MAIN(TestTemplates)
#include "tst_templates.moc"
