#include "base/Clock.h"
#include "storage/Folders.h"
#include "storage/LessonStore.h"
#include "storage/Settings.h"
#include "storage/SqliteErrors.h"
#include "storage/Savepoint.h"
#include "storage/SqliteStatement.h"
#include "support/CorrectionHold.h"
#include "support/FakeClock.h"
#include "support/LessonFixture.h"

#include <QBuffer>
#include <QRandomGenerator>
#include <QScopeGuard>
#include <QThread>
#include <QtTest>

#include <atomic>
#include <memory>
#include <optional>

#include <sqlite3.h>

namespace {

const QString kSoundTemplate = QStringLiteral(VORLA_BUILD_DIR "/app/dat/mp3.snd");

// Deterministic bytes of the given length.
QByteArray SomeBytes(qsizetype size, quint32 seed)
{
    QRandomGenerator random(seed);
    QByteArray bytes(size, Qt::Uninitialized);
    for (char &b : bytes)
        b = char(random.bounded(256));
    return bytes;
}

void WriteFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    QCOMPARE(file.write(bytes), bytes.size());
}

// Claims more bytes than it delivers, like a file cut short while it is read.
class TShortDevice : public QIODevice
{
public:
    TShortDevice(qint64 claimed, qint64 delivered) : FClaimed(claimed), FLeft(delivered)
    {
        open(QIODevice::ReadOnly);
    }
    qint64 size() const override { return FClaimed; }
    bool isSequential() const override { return true; }

protected:
    qint64 readData(char *data, qint64 maxSize) override
    {
        const qint64 n = qMin(maxSize, FLeft);
        memset(data, 'x', size_t(n));
        FLeft -= n;
        return n;
    }
    qint64 writeData(const char *, qint64) override { return -1; }

private:
    qint64 FClaimed;
    qint64 FLeft;
};

TWordRecord Word(const QString &title, const QString &meaning)
{
    TWordRecord rec;
    rec.title = title;
    rec.meaning = meaning;
    return rec;
}

} // namespace

class TestLessonStore : public QObject
{
    Q_OBJECT

    QTemporaryDir FRoot;
    TFakeClock FClock{QDateTime(QDate(2024, 3, 15), QTime(20, 30, 0))};
    std::unique_ptr<TScopedClock> FClockScope;

    // A fresh copy of the sound-store template, connected.
    std::unique_ptr<TLessonStore> SoundStore(const QString &name = QStringLiteral("store.snd"))
    {
        const QString path = FRoot.filePath(name);
        QFile::remove(path);
        if (!QFile::copy(kSoundTemplate, path))
            return nullptr;
        QFile(path).setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
        auto db = std::make_unique<TLessonStore>(path);
        db->Connect();
        return db;
    }

private slots:
    void initTestCase()
    {
        qputenv(RootEnvironmentVariable, FRoot.path().toUtf8());
        QString root;
        QVERIFY(InitAppDataFolder(root));
        LoadDataFolder();
        FClockScope = std::make_unique<TScopedClock>(FClock);
    }
    void cleanupTestCase()
    {
        FClockScope.reset();
        qunsetenv(RootEnvironmentVariable);
        LoadDataFolder();
    }

    void connectSwallowsErrors()
    {
        TLessonStore db(FRoot.filePath(QStringLiteral("missing.dat")));
        db.Connect();
        QVERIFY(!db.Connected());
        QVERIFY(!QFileInfo::exists(db.DatabaseName()));
        QCOMPARE(db.QueryValue(QStringLiteral("SELECT 1")), QString());
        QCOMPARE(db.GetMaxNodeId(), 0);
        QCOMPARE(db.FindIdByTitle(QStringLiteral("cat")), 0);
        QVERIFY(!db.UpdateNodeBasics(1, "a", "n", "", "", ""));
        TWordRecord rec;
        QVERIFY_THROWS_EXCEPTION(EFOpenError, db.ReadNode(1, rec));
        db.Disconnect();
    }

    // Lesson files are keyed: without the password the copy does not read.
    void lessonIsKeyed()
    {
        TLessonFixture lesson;
        QVERIFY(lesson.IsValid());
        lesson.AddWord(QStringLiteral("cat"), QStringLiteral("con mèo"));
        QCOMPARE(lesson.Db().GetMaxNodeId(), 1);
        lesson.Db().Disconnect();
        TSqliteDatabase plain;
        plain.SetDatabaseName(lesson.Path());
        QVERIFY_THROWS_EXCEPTION(ESQLite3, plain.Prepare(QStringLiteral("SELECT id FROM nodes"))->Step());
    }

    void wordRoundTrip_data()
    {
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("meaning");
        QTest::addColumn<QString>("example");

        QTest::newRow("plain") << "house" << "ngôi nhà" << "This is my house.";
        QTest::newRow("vietnamese") << "beautiful" << "đẹp, xinh đẹp; tuyệt vời"
                                    << "Cô ấy rất đẹp — thật tuyệt!";
        QTest::newRow("outside the BMP") << "smile 😀" << "nụ cười 𝔘𝔫𝔦 🇻🇳"
                                         << "𠀀𠀁 (chữ Nôm) 😀";
        QTest::newRow("quotes") << "rock 'n' roll \"live\"" << "nhạc rock \"sống\""
                                << "It's 'fine'; \"ok\" -- /* no */";
        QTest::newRow("empty texts") << "" << "" << "";
    }
    void wordRoundTrip()
    {
        QFETCH(QString, title);
        QFETCH(QString, meaning);
        QFETCH(QString, example);

        TLessonFixture lesson;
        QVERIFY(lesson.IsValid());
        TWordRecord in = Word(title, meaning);
        in.id = 57;
        in.ord = 999; // the new row's order is its id
        in.phonetic = QStringLiteral("ˈhaʊs");
        in.note = QStringLiteral("ghi chú");
        in.pos = QStringLiteral("n");
        in.synonyms = QStringLiteral("home|dwelling");
        in.antonyms = QStringLiteral("—");
        in.unit = QStringLiteral("Bài 1");
        in.level = 3;
        in.is_be = 1;
        in.is_name = -1;
        in.loop_ = 2;
        in.remote = -1;
        in.example = example;
        QCOMPARE(lesson.Db().InsertNode(in), 57);

        TWordRecord out;
        lesson.Db().ReadNode(57, out);
        QCOMPARE(out.id, 57);
        QCOMPARE(out.ord, 57);
        QCOMPARE(out.title, title);
        QCOMPARE(out.meaning, meaning);
        QCOMPARE(out.phonetic, in.phonetic);
        QCOMPARE(out.note, in.note);
        QCOMPARE(out.pos, in.pos);
        QCOMPARE(out.synonyms, in.synonyms);
        QCOMPARE(out.antonyms, in.antonyms);
        QCOMPARE(out.unit, in.unit);
        QCOMPARE(out.level, 3);
        QCOMPARE(out.is_be, 1);
        QCOMPARE(out.is_name, -1);
        QCOMPARE(out.loop_, 2);
        QCOMPARE(out.remote, -1);
        QCOMPARE(out.example, example);
        QCOMPARE(out.view, 0);
        QCOMPARE(out.learned_on, QString());
        QCOMPARE(lesson.Db().GetExample(57), example);
        QCOMPARE(lesson.Db().QueryValue(QStringLiteral("SELECT created_date FROM nodes WHERE id = 57")),
                 QStringLiteral("2024-03-15"));
        QCOMPARE(lesson.Db().GetMaxNodeId(), 57);
    }

    // How outside values reach the engine: type and text as stored.
    void bindValues_data()
    {
        QTest::addColumn<QVariant>("value");
        QTest::addColumn<QString>("stored");

        QTest::newRow("no value") << QVariant() << "null:";
        QTest::newRow("int") << QVariant(-7) << "integer:-7";
        QTest::newRow("64-bit") << QVariant(qint64(1) << 40) << "integer:1099511627776";
        QTest::newRow("bool") << QVariant(true) << "integer:1";
        QTest::newRow("double") << QVariant(2.5) << "real:2.5";
        QTest::newRow("utf-8 bytes") << QVariant(QByteArray("2024-03-15")) << "text:2024-03-15";
        QTest::newRow("empty text") << QVariant(QString()) << "text:";
        QTest::newRow("text") << QVariant(QStringLiteral("đ'\"😀")) << "text:đ'\"😀";
    }
    void bindValues()
    {
        QFETCH(QVariant, value);
        QFETCH(QString, stored);

        TLessonFixture lesson;
        QCOMPARE(lesson.Db().QueryValue(QStringLiteral("SELECT typeof(?1) || ':' || coalesce(?1, '')"),
                                        {value}),
                 stored);
    }

    void readMissingWordLeavesRecord()
    {
        TLessonFixture lesson;
        lesson.AddWord(QStringLiteral("cat"));
        TWordRecord rec = Word(QStringLiteral("kept"), QStringLiteral("giữ"));
        rec.id = 5;
        rec.level = 9;
        lesson.Db().ReadNode(2, rec);
        QCOMPARE(rec.id, -1);
        QCOMPARE(rec.title, QStringLiteral("kept"));
        QCOMPARE(rec.level, 9);
    }

    // A record without an id of its own never lands under 0 or -1.
    void insertWithoutIdTakesNextId()
    {
        TLessonFixture lesson;
        lesson.AddWord(QStringLiteral("cat"), QString(), {{"id", 10}});
        TWordRecord rec = Word(QStringLiteral("dog"), QStringLiteral("con chó"));
        QCOMPARE(rec.id, -1);
        QCOMPARE(lesson.Db().InsertNode(rec), 11);
        rec.id = 0;
        QCOMPARE(lesson.Db().InsertNode(rec), 12);
        QCOMPARE(lesson.Db().QueryValue(QStringLiteral("SELECT COUNT(*) FROM nodes WHERE id <= 0")),
                 QStringLiteral("0"));
        QCOMPARE(lesson.Db().QueryValue(QStringLiteral("SELECT ord FROM nodes WHERE id = 12")),
                 QStringLiteral("12"));
    }

    void updateNodeKeepsProgress()
    {
        TLessonFixture lesson;
        const qint32 id = lesson.AddWord(QStringLiteral("cat"), QStringLiteral("mèo"),
                                         {{"example", "A cat."}, {"remote", 1}, {"ord", 7},
                                          {"learned_on", "2024-03-01 10:00:00"}, {"view", 4}});
        TWordRecord rec;
        lesson.Db().ReadNode(id, rec);
        rec.title = QStringLiteral("kitten");
        rec.meaning = QStringLiteral("mèo con");
        rec.example = QStringLiteral("changed");
        rec.remote = -1;
        rec.level = 2;
        rec.loop_ = 5;
        lesson.Db().UpdateNode(rec);

        TWordRecord out;
        lesson.Db().ReadNode(id, out);
        QCOMPARE(out.title, QStringLiteral("kitten"));
        QCOMPARE(out.meaning, QStringLiteral("mèo con"));
        QCOMPARE(out.level, 2);
        QCOMPARE(out.loop_, 5);
        QCOMPARE(out.example, QStringLiteral("A cat."));
        QCOMPARE(out.remote, 1);
        QCOMPARE(out.ord, 7);
        QCOMPARE(out.view, 4);
        QCOMPARE(out.learned_on, QStringLiteral("2024-03-01 10:00:00"));
        QCOMPARE(lesson.Db().QueryValue(QStringLiteral("SELECT updated_date FROM nodes")),
                 QStringLiteral("2024-03-15"));

        QVERIFY(lesson.Db().UpdateNodeBasics(id, "dog", "n", "dɒɡ", "chó", "A dog."));
        // A word that is not there changes nothing, and says so.
        QVERIFY(!lesson.Db().UpdateNodeBasics(id + 1000, "dog", "n", "dɒɡ", "chó", "A dog."));
        lesson.Db().ReadNode(id, out);
        QCOMPARE(out.title, QStringLiteral("dog"));
        QCOMPARE(out.phonetic, QStringLiteral("dɒɡ"));
        QCOMPARE(out.example, QStringLiteral("A dog."));
    }

    void findIdByTitle_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QString>("asked");

        QTest::newRow("plain") << "apple" << "apple";
        QTest::newRow("blanks around and inside") << "ice cream" << "  ice  cream ";
        QTest::newRow("double quote") << "say \"hi\"" << "say \"hi\"";
        QTest::newRow("single quote") << "don't" << "don't";
        QTest::newRow("column name title") << "title" << "title";
        QTest::newRow("column name id") << "id" << "id";
        QTest::newRow("quoted column name") << "\"title\"" << "\"title\"";
        QTest::newRow("sql text") << "x' OR '1'='1" << "x' OR '1'='1";
        QTest::newRow("vietnamese") << "quả táo" << "quả táo";
    }
    void findIdByTitle()
    {
        QFETCH(QString, stored);
        QFETCH(QString, asked);

        TLessonFixture lesson;
        lesson.Add({{{"title", "other"}}, {{"title", stored}, {"pos", "n"}, {"level", 1}, {"unit", "U1"}},
                    {{"title", "title"}, {"pos", "v"}}});
        const qint32 want = lesson.Db().QueryValue(
            QStringLiteral("SELECT id FROM nodes WHERE title = ? AND pos = 'n'"), {stored}).toInt();
        QVERIFY(want > 0);
        QCOMPARE(lesson.Db().FindIdByTitlePos(asked, QStringLiteral("n")), want);
        QCOMPARE(lesson.Db().FindIdByTitlePosLevelUnit(asked, "n", 1, "U1"), want);
        QCOMPARE(lesson.Db().FindIdByTitlePosLevelUnit(asked, "n", 2, "U1"), 0);
        QCOMPARE(lesson.Db().FindIdByTitlePos(asked, QStringLiteral("adj")), 0);
        if (stored != QStringLiteral("title"))
            QCOMPARE(lesson.Db().FindIdByTitle(asked), want);
        QCOMPARE(lesson.Db().FindIdByTitle(QStringLiteral("absent")), 0);
        QCOMPARE(lesson.Db().QueryValue(QStringLiteral("SELECT COUNT(*) FROM nodes")),
                 QStringLiteral("3"));
    }

    void titleExistsIsExact()
    {
        TLessonFixture lesson;
        lesson.AddWord(QStringLiteral("Make"));
        QVERIFY(lesson.Db().TitleExists(QStringLiteral("Make")));
        QVERIFY(!lesson.Db().TitleExists(QStringLiteral("make")));
        QVERIFY(!lesson.Db().TitleExists(QStringLiteral(" Make")));
    }

    // Each row: the lesson's titles ('|'), the pasted word, the title found ("" none).
    void findByStem_data()
    {
        QTest::addColumn<QString>("titles");
        QTest::addColumn<QString>("word");
        QTest::addColumn<QString>("found");

        QTest::newRow("makes") << "make" << "makes" << "make";
        QTest::newRow("boxes") << "box" << "boxes" << "box";
        QTest::newRow("watches") << "watch" << "watches" << "watch";
        QTest::newRow("cities") << "city" << "cities" << "city";
        QTest::newRow("knives") << "knife" << "knives" << "knife";
        QTest::newRow("wolves") << "wolf" << "wolves" << "wolf";
        QTest::newRow("liked") << "like" << "liked" << "like";
        QTest::newRow("played") << "play" << "played" << "play";
        QTest::newRow("stopped") << "stop" << "stopped" << "stop";
        QTest::newRow("carried") << "carry" << "carried" << "carry";
        QTest::newRow("largest") << "large" << "largest" << "large";
        QTest::newRow("biggest") << "big" << "biggest" << "big";
        QTest::newRow("happiest") << "happy" << "happiest" << "happy";
        QTest::newRow("making") << "make" << "making" << "make";
        QTest::newRow("running") << "run" << "running" << "run";
        QTest::newRow("adding keeps dd") << "add" << "adding" << "add";
        QTest::newRow("blanks around") << "stop" << "  stopped " << "stop";
        QTest::newRow("own title first") << "stop|stopped" << " stopped" << "stopped";
        QTest::newRow("stem not a title") << "cat" << "dogs" << "";
        QTest::newRow("three letters") << "ca" << "cas" << "";
        QTest::newRow("vietnamese letter") << "cà ph" << "cà phê" << "";
        QTest::newRow("phrase") << "look after" << "looks after" << "";
        QTest::newRow("no rule") << "tabl" << "table" << "";
    }
    void findByStem()
    {
        QFETCH(QString, titles);
        QFETCH(QString, word);
        QFETCH(QString, found);

        TLessonFixture lesson;
        QList<QVariantMap> words;
        for (const QString &title : titles.split(u'|'))
            words << QVariantMap{{"title", title}};
        lesson.Add(words);
        const qint32 want = found.isEmpty() ? 0 : lesson.Db().FindIdByTitle(found);
        QVERIFY(found.isEmpty() || want > 0);
        QCOMPARE(lesson.Db().FindIdByTitleOrStem(word), want);
    }

    // Each row: setting Lesson, setting LessonRemote, the lesson row's remote flag, rows written.
    void journal_data()
    {
        QTest::addColumn<QString>("lessonSetting");
        QTest::addColumn<QString>("remoteSetting");
        QTest::addColumn<bool>("lessonRemote");
        QTest::addColumn<int>("rows");

        QTest::newRow("sample lesson") << "trial" << "0" << false << 1;
        QTest::newRow("downloaded lesson") << "5" << "0" << true << 1;
        QTest::newRow("downloaded by the setting") << "5" << "1" << false << 1;
        QTest::newRow("own lesson") << "-3" << "0" << false << 0;
    }
    void journal()
    {
        QFETCH(QString, lessonSetting);
        QFETCH(QString, remoteSetting);
        QFETCH(bool, lessonRemote);
        QFETCH(int, rows);

        QVERIFY(WriteSetting(QString::fromLatin1(SettingKey::Lesson), lessonSetting));
        QVERIFY(WriteSetting(QString::fromLatin1(SettingKey::LessonRemote), remoteSetting));
        TLessonFixture lesson;
        const qint32 id = lesson.AddWord(QStringLiteral("cat"));
        lesson.Db().AddSyncRow({id, QStringLiteral("learned_on"), QStringLiteral("2024-03-15 20:30:00")},
                               lessonRemote);
        lesson.Db().AddSyncRow({id, QStringLiteral("loved_on"), QString()}, lessonRemote);
        QCOMPARE(lesson.Db().QueryValue(QStringLiteral("SELECT COUNT(*) FROM sync")),
                 QString::number(rows * 2));
        if (rows) {
            QCOMPARE(lesson.Db().QueryValue(
                         QStringLiteral("SELECT field || '=' || value || '@' || nid FROM sync")),
                     QStringLiteral("learned_on=2024-03-15 20:30:00@%1").arg(id));
            QCOMPARE(lesson.Db().QueryValue(
                         QStringLiteral("SELECT typeof(value) FROM sync WHERE field = 'loved_on'")),
                     QStringLiteral("text"));
        }
    }

    void updateNodeField_data()
    {
        QTest::addColumn<QString>("field");
        QTest::addColumn<bool>("accepted");

        QTest::newRow("meaning") << "meaning" << true;
        QTest::newRow("other letter case") << "MeAning" << true;
        QTest::newRow("point column") << "tested_point" << true;
        QTest::newRow("not a column") << "colour" << false;
        QTest::newRow("empty") << "" << false;
        QTest::newRow("two assignments") << "meaning = 'x', title" << false;
        QTest::newRow("second statement") << "meaning = 1 WHERE 1; DROP TABLE nodes; --" << false;
        QTest::newRow("column of another table") << "wid" << false;
        QTest::newRow("blank around") << " meaning" << false;
        QTest::newRow("the word id") << "id" << false;
        QTest::newRow("the word id, other letter case") << "ID" << false;
    }
    void updateNodeField()
    {
        QFETCH(QString, field);
        QFETCH(bool, accepted);

        TLessonFixture lesson;
        const qint32 id = lesson.AddWord(QStringLiteral("cat"), QStringLiteral("mèo"));
        const qint32 other = lesson.AddWord(QStringLiteral("dog"), QStringLiteral("chó"));
        const TSyncRec fix{id, field, QStringLiteral("42")};
        if (accepted) {
            lesson.Db().UpdateNodeField(fix);
            const QString column = TLessonStore::NodeColumnName(field);
            QCOMPARE(lesson.Db().QueryValue(QStringLiteral("SELECT %1 FROM nodes WHERE id = ?").arg(column),
                                            {id}),
                     QStringLiteral("42"));
        } else {
            QVERIFY_THROWS_EXCEPTION(ESQLite3, lesson.Db().UpdateNodeField(fix));
        }
        QCOMPARE(lesson.Db().QueryValue(QStringLiteral("SELECT title || meaning FROM nodes WHERE id = ?"),
                                        {other}),
                 QStringLiteral("dogchó"));
        QCOMPARE(lesson.Db().QueryValue(QStringLiteral("SELECT COUNT(*) FROM nodes")),
                 QStringLiteral("2"));
    }

    // Corrections in one transaction: a word that is not there and an update that
    // fails are counted and the rest kept; a stop keeps none of them.
    void applyNodeCorrections_data()
    {
        QTest::addColumn<bool>("stop");
        QTest::newRow("applied") << false;
        QTest::newRow("stopped") << true;
    }
    void applyNodeCorrections()
    {
        QFETCH(bool, stop);
        TLessonFixture lesson;
        const qint32 cat = lesson.AddWord(QStringLiteral("cat"), QStringLiteral("mèo"));
        const qint32 dog = lesson.AddWord(QStringLiteral("dog"), QStringLiteral("chó"));
        const QList<TSyncRec> fixes{{cat, QStringLiteral("meaning"), QStringLiteral("con mèo")},
                                    {dog + 100, QStringLiteral("meaning"), QStringLiteral("không có")},
                                    {dog, QStringLiteral("colour"), QStringLiteral("đen")},
                                    {dog, QStringLiteral("TITLE"), QStringLiteral("Dog")}};
        const std::atomic<bool> stopped{stop};
        const TCorrectionOutcome outcome = lesson.Db().ApplyNodeCorrections(fixes, &stopped);
        QCOMPARE(outcome.Committed, !stop);
        QCOMPARE(outcome.Applied, stop ? 0 : 2);
        QCOMPARE(outcome.NoWord, stop ? 0 : 1);
        QCOMPARE(outcome.Failed, stop ? 0 : 1);
        QCOMPARE(lesson.Db().QueryValue(QStringLiteral("SELECT group_concat(title || ':' || meaning, ',') FROM nodes ORDER BY id")),
                 stop ? QStringLiteral("cat:mèo,dog:chó") : QStringLiteral("cat:con mèo,Dog:chó"));
        QVERIFY(sqlite3_get_autocommit(lesson.Db().Handle()) != 0); // no transaction left open
    }

    // The corrections commit in steps of their own transaction: each step kept
    // whole, the count of corrections kept after each; a stop between two steps
    // keeps the steps before it and ends the run as not committed.
    void correctionsInSteps_data()
    {
        QTest::addColumn<int>("maxItems");
        QTest::addColumn<int>("stopAfter"); // steps committed before the stop; -1 none
        QTest::addColumn<QList<int>>("keptAtCommits");
        QTest::newRow("steps of two") << 2 << -1 << QList<int>{2, 4, 5};
        QTest::newRow("one step") << 1000 << -1 << QList<int>{5};
        QTest::newRow("stopped after the first step") << 2 << 1 << QList<int>{2};
        QTest::newRow("stopped after the second step") << 2 << 2 << QList<int>{2, 4};
    }
    void correctionsInSteps()
    {
        QFETCH(int, maxItems);
        QFETCH(int, stopAfter);
        QFETCH(QList<int>, keptAtCommits);
        TLessonFixture lesson;
        QList<TSyncRec> fixes;
        QList<qint32> ids;
        for (int i = 0; i < 5; ++i) {
            ids << lesson.AddWord(QStringLiteral("w%1").arg(i), QStringLiteral("cũ"));
            fixes << TSyncRec{ids.last(), QStringLiteral("meaning"), QStringLiteral("mới %1").arg(i)};
        }
        std::atomic<bool> stop{false};
        TCorrectionSteps steps;
        steps.MaxItems = maxItems;
        steps.MaxHold = std::chrono::hours(1); // the count alone makes the steps here
        QList<int> kept;
        steps.OnPoint = [&](TCorrectionSteps::TPoint point, int keptSoFar) {
            if (point != TCorrectionSteps::TPoint::Committed)
                return;
            kept << keptSoFar;
            if (kept.size() == stopAfter)
                stop.store(true);
        };
        const TCorrectionOutcome outcome = lesson.Db().ApplyNodeCorrections(fixes, &stop, steps);
        QCOMPARE(kept, keptAtCommits);
        QCOMPARE(outcome.Committed, stopAfter < 0);
        QCOMPARE(outcome.Steps, int(keptAtCommits.size()));
        QCOMPARE(outcome.Kept, keptAtCommits.last());
        QCOMPARE(outcome.Applied, keptAtCommits.last());
        for (int i = 0; i < 5; ++i)
            QCOMPARE(lesson.Db().QueryValue(QStringLiteral("SELECT meaning FROM nodes WHERE id = ?"), {ids.at(i)}),
                     i < outcome.Kept ? QStringLiteral("mới %1").arg(i) : QStringLiteral("cũ"));
        QVERIFY(sqlite3_get_autocommit(lesson.Db().Handle()) != 0);
        QCOMPARE(lesson.Db().BusyWait().count(), TSqliteDatabase::DefaultBusyWait.count()); // its own wait again
    }

    // Another connection's write while a step holds the file gets in when that step
    // ends, which the waiting write makes it do after its current correction: at once
    // when the writer holds nothing; when the writer read first in a transaction of
    // its own, the step cannot commit past its read, gives way (rolled back) and is
    // done again after the write. Either way every correction is in at the end, and
    // the other connection's write too.
    void correctionsGiveWayToOtherWrites_data()
    {
        QTest::addColumn<bool>("readFirst");
        QTest::addColumn<int>("rolledBack");
        QTest::newRow("a single write") << false << 0;
        QTest::newRow("a write after a read in its transaction") << true << 1;
    }
    void correctionsGiveWayToOtherWrites()
    {
        QFETCH(bool, readFirst);
        QFETCH(int, rolledBack);
        TLessonFixture lesson;
        QList<TSyncRec> fixes;
        const qint32 other = lesson.AddWord(QStringLiteral("other"), QStringLiteral("khác"));
        for (int i = 0; i < 4; ++i)
            fixes << TSyncRec{lesson.AddWord(QStringLiteral("w%1").arg(i)), QStringLiteral("meaning"), QStringLiteral("mới")};
        TLessonStore worker(lesson.Path());
        worker.Connect();
        QVERIFY(worker.Connected());

        TCorrectionHold hold;
        const TSQLite3BusySleep previous = SetSQLite3BusySleep(hold.WriterSleep());
        const auto restore = qScopeGuard([&] {
            hold.PassAll();
            SetSQLite3BusySleep(previous);
        });
        TCorrectionSteps steps;
        steps.MaxItems = 2;
        steps.MaxHold = std::chrono::hours(1);
        steps.OnPoint = hold.Hook();
        TCorrectionOutcome outcome;
        std::unique_ptr<QThread> run(QThread::create([&] { outcome = worker.ApplyNodeCorrections(fixes, nullptr, steps); }));
        run->start();
        const auto join = qScopeGuard([&] {
            hold.PassAll();
            run->wait();
        });
        QVERIFY(hold.AwaitInside());

        TLessonStore &db = lesson.Db();
        {
            std::optional<TSavepoint> transaction;
            if (readFirst) {
                transaction.emplace(db, "read_then_write");
                QCOMPARE(db.QueryValue(QStringLiteral("SELECT meaning FROM nodes WHERE id = ?"), {other}), QStringLiteral("khác"));
            }
            db.ExecuteBound(QStringLiteral("UPDATE nodes SET view = view + 1 WHERE id = ?"), {other});
            if (transaction)
                transaction->Release();
        }
        QCOMPARE(hold.WriterWaits, 1); // one wait, for the held step to end
        QCOMPARE(hold.RolledBack(), rolledBack);
        // The waiting write ended the held step after its first correction.
        QCOMPARE(hold.KeptAtCommits(), (rolledBack ? QList<int>{} : QList<int>{1}));
        hold.PassAll();
        run->wait();
        QVERIFY(outcome.Committed);
        QCOMPARE(outcome.Kept, 4);
        QCOMPARE(hold.KeptAtCommits(), (rolledBack ? QList<int>{2, 4} : QList<int>{1, 3, 4}));
        QCOMPARE(outcome.Steps, int(hold.KeptAtCommits().size()));
        QCOMPARE(db.QueryValue(QStringLiteral("SELECT view FROM nodes WHERE id = ?"), {other}), QStringLiteral("1"));
        QCOMPARE(db.QueryValue(QStringLiteral("SELECT COUNT(*) FROM nodes WHERE meaning = ?"), {QStringLiteral("mới")}),
                 QStringLiteral("4"));
    }

    // The allow-list names exactly the columns that lesson files hold.
    void nodeColumnsMatchTemplate()
    {
        TLessonFixture lesson;
        const auto st = lesson.Db().PrepareStatement(QStringLiteral("PRAGMA table_info(nodes)"));
        int columns = 0;
        while (st->Step() == SQLITE_ROW) {
            const QString name = st->ColumnString(1);
            QCOMPARE(TLessonStore::NodeColumnName(name), name);
            ++columns;
        }
        QCOMPARE(columns, 42);
    }

    void soundRoundTrip_data()
    {
        QTest::addColumn<int>("size");
        QTest::newRow("about 1 MB") << 1024 * 1024 + 7;
        QTest::newRow("one byte") << 1;
        QTest::newRow("empty") << 0;
    }
    void soundRoundTrip()
    {
        QFETCH(int, size);
        auto store = SoundStore();
        QVERIFY(store && store->Connected());
        const QByteArray bytes = SomeBytes(size, 7);
        QBuffer in;
        in.setData(bytes);
        QVERIFY(in.open(QIODevice::ReadOnly));
        QCOMPARE(store->AddSoundFromStream(321, &in), 321);
        QCOMPARE(store->GetSoundSize(321), qint64(size));
        QVERIFY(store->HasSound(321));
        QCOMPARE(store->CountSounds(), 1);

        store->Disconnect();
        store->Connect();
        QBuffer out;
        QVERIFY(out.open(QIODevice::WriteOnly));
        store->ExportSoundToStream(321, out);
        QVERIFY(out.data() == bytes);

        const QString file = FRoot.filePath(QStringLiteral("out.mp3"));
        WriteFile(file, "old content");
        store->ExportSoundToFile(file, 321);
        QFile read(file);
        QVERIFY(read.open(QIODevice::ReadOnly));
        QVERIFY(read.readAll() == bytes);
    }

    void missingSound()
    {
        auto store = SoundStore();
        QCOMPARE(store->GetSoundSize(9), qint64(-1));
        QVERIFY(!store->HasSound(9));
        QCOMPARE(store->CountSounds(), 0);
        const QString file = FRoot.filePath(QStringLiteral("missing.mp3"));
        WriteFile(file, "stale");
        QVERIFY_THROWS_EXCEPTION(ESQLite3, store->ExportSoundToFile(file, 9));
        QCOMPARE(QFileInfo(file).size(), 0);
        store->AddSoundFromStream(9, nullptr);
        QCOMPARE(store->GetSoundSize(9), qint64(0));
        store->DeleteSound(9);
        QVERIFY(!store->HasSound(9));
    }

    void secondSoundIsRefused()
    {
        auto store = SoundStore();
        const QString file = FRoot.filePath(QStringLiteral("a.mp3"));
        WriteFile(file, SomeBytes(1000, 1));
        store->AddSoundFromFile(4, file);
        QVERIFY_THROWS_EXCEPTION(ESQLite3, store->AddSound(4, file));
        QCOMPARE(store->GetSoundSize(4), qint64(1000));
        QCOMPARE(store->CountSounds(), 1);
    }

    // A stream that ends early leaves no zero-filled sound behind.
    void shortStreamLeavesNoRow()
    {
        auto store = SoundStore();
        TShortDevice device(200000, 70000);
        QVERIFY_THROWS_EXCEPTION(EStreamError, store->AddSoundFromStream(8, &device));
        QVERIFY(!store->HasSound(8));
        QCOMPARE(store->GetSoundSize(8), qint64(-1));
    }

    // Each row: stored bytes (-1 none), file bytes, whether the file's content is stored after.
    void replaceSound_data()
    {
        QTest::addColumn<int>("stored");
        QTest::addColumn<int>("file");
        QTest::addColumn<bool>("replaced");

        QTest::newRow("larger file") << 3000 << 500000 << true;
        QTest::newRow("smaller file") << 500000 << 3000 << true;
        QTest::newRow("no sound yet") << -1 << 3000 << true;
        QTest::newRow("empty file") << 3000 << 0 << true;
        QTest::newRow("same size, other bytes") << 3000 << 3000 << false;
    }
    void replaceSound()
    {
        QFETCH(int, stored);
        QFETCH(int, file);
        QFETCH(bool, replaced);

        auto store = SoundStore();
        const QByteArray old = SomeBytes(qMax(stored, 0), 11);
        if (stored >= 0) {
            QBuffer in;
            in.setData(old);
            QVERIFY(in.open(QIODevice::ReadOnly));
            store->AddSoundFromStream(12, &in);
        }
        const QByteArray fresh = SomeBytes(file, 13);
        const QString path = FRoot.filePath(QStringLiteral("new.mp3"));
        WriteFile(path, fresh);
        QCOMPARE(store->ReplaceSoundIfChanged(12, path), replaced);

        QBuffer out;
        QVERIFY(out.open(QIODevice::WriteOnly));
        store->ExportSoundToStream(12, out);
        QVERIFY(out.data() == (replaced ? fresh : old));
        QCOMPARE(store->CountSounds(), 1);
    }

    // A file that cannot be read keeps the stored sound.
    void failedReplaceKeepsSound()
    {
        auto store = SoundStore();
        const QString path = FRoot.filePath(QStringLiteral("keep.mp3"));
        WriteFile(path, SomeBytes(2000, 3));
        store->AddSoundFromFile(1, path);
        const QString folder = FRoot.filePath(QStringLiteral("a-folder.mp3"));
        QVERIFY(QDir().mkpath(folder));
        QVERIFY_THROWS_EXCEPTION(EFOpenError, store->ReplaceSoundIfChanged(1, folder));
        QCOMPARE(store->GetSoundSize(1), qint64(2000));
        QVERIFY_THROWS_EXCEPTION(EFOpenError, store->ReplaceSound(1, folder));
        QCOMPARE(store->GetSoundSize(1), qint64(2000));
    }

    // The user's own choice replaces even a sound of the same size.
    void replaceSoundWhateverTheSize()
    {
        auto store = SoundStore();
        const QString path = FRoot.filePath(QStringLiteral("same.mp3"));
        WriteFile(path, SomeBytes(3000, 11));
        store->AddSoundFromFile(12, path);
        const QByteArray fresh = SomeBytes(3000, 13);
        WriteFile(path, fresh);
        store->ReplaceSound(12, path);
        QBuffer out;
        QVERIFY(out.open(QIODevice::WriteOnly));
        store->ExportSoundToStream(12, out);
        QVERIFY(out.data() == fresh);
        QCOMPARE(store->CountSounds(), 1);
    }
};

QTEST_GUILESS_MAIN(TestLessonStore)
#include "tst_lessonstore.moc"
