#include "base/Clock.h"
#include "base/DateHelpers.h"
#include "base/MessageBoxes.h"
#include "base/Notices.h"
#include "base/RandomSource.h"
#include "base/Wait.h"
#include "learning/DisplayModes.h"
#include "learning/LearningSession.h"
#include "learning/SaveFailureNotice.h"
#include "learning/WordSchedule.h"
#include "storage/Folders.h"
#include "storage/LessonStore.h"
#include "storage/Settings.h"
#include "storage/SqliteStatement.h"
#include "support/FakeClock.h"
#include "support/FaultVfs.h"
#include "support/InjectedSeams.h"
#include "support/LessonFixture.h"
#include "support/RecordingDisplayModeObserver.h"
#include "support/RecordingNotices.h"
#include "support/RecordingWaiter.h"
#include "support/ScriptedMessageBoxes.h"
#include "support/ScriptedRandom.h"

#include <QDir>
#include <QFile>
#include <QRandomGenerator>
#include <QSet>
#include <QTemporaryDir>
#include <QTest>

#include <sqlite3.h>

#include <memory>
#include <tuple>

namespace {

const QDate kDay(2024, 3, 14);
const QString kToday = QStringLiteral("2024-03-14");
const QString kYesterday = QStringLiteral("2024-03-13");
const QString kTomorrow = QStringLiteral("2024-03-15");

QString Key(const char *key)
{
    return QString::fromLatin1(key);
}

// Every row of a query, columns joined by '|' (NULL reads as "-").
QStringList Rows(TLessonStore &db, const QString &sql, const QVariantList &values = {})
{
    QStringList out;
    const auto statement = db.PrepareStatement(sql);
    TLessonStore::BindValues(*statement, values);
    while (statement->Step() == SQLITE_ROW) {
        QStringList columns;
        for (int i = 0; i < sqlite3_column_count(statement->Handle()); ++i)
            columns << (sqlite3_column_type(statement->Handle(), i) == SQLITE_NULL ? QStringLiteral("-")
                                                                                 : statement->ColumnString(i));
        out << columns.join(u'|');
    }
    return out;
}

QString Value(TLessonStore &db, const QString &sql, const QVariantList &values = {})
{
    return Rows(db, sql, values).value(0);
}

QStringList Ids(const QList<qint32> &ids)
{
    QStringList out;
    for (qint32 id : ids)
        out << QString::number(id);
    return out;
}

// Today's list in the order it was added.
QStringList DayList(TLessonStore &db, const QString &day)
{
    return Rows(db, QStringLiteral("SELECT wid FROM wods WHERE date = ? ORDER BY rowid"), {day});
}

QStringList Journal(TLessonStore &db)
{
    return Rows(db, QStringLiteral("SELECT nid, field, value FROM sync ORDER BY rowid"));
}

void SetBool(const char *key, bool value)
{
    WriteBoolSetting(Key(key), value);
}

// A user's data root in a temporary folder, a fixed clock, recorded boxes, notices and
// waits, a lesson made from the lesson template, and the schedule over them.
struct TWorld : TInjectedSeams
{
    QTemporaryDir Root;
    std::unique_ptr<TLessonFixture> Lesson;
    TLessonStore Sound;
    TLearningSession Session;
    TRecordingNotices Notices;
    TRecordingDisplayModeObserver Modes;
    std::unique_ptr<TWordSchedule> Schedule;

    explicit TWorld(const QString &lessonId = QStringLiteral("-5"))
        : TInjectedSeams(QDateTime(kDay, QTime(10, 0)))
    {
        qputenv(RootEnvironmentVariable, Root.path().toUtf8());
        QString data;
        InitAppDataFolder(data);
        LoadDataFolder();
        WriteSetting(Key(SettingKey::Lesson), lessonId);
        // Lessons other than the sample journal nothing unless remote: journal them all.
        Session.CurrentLesson.remote = 1;
        Lesson = std::make_unique<TLessonFixture>(GetCurrentLessonDbPath());
        Sound.SetDatabaseName(GetCurrentSoundDbPath());
        ClearRandomVorla(); // today's words in the order they were added
        Schedule = std::make_unique<TWordSchedule>(Session, Lesson->Db(), Sound, Notices, Modes);
    }
    ~TWorld()
    {
        Schedule.reset();
        Lesson.reset();
        qunsetenv(RootEnvironmentVariable);
        LoadDataFolder();
    }

    TLessonStore &Db() { return Lesson->Db(); }

    // Words "w1".."wN" in lesson order.
    QList<qint32> AddWords(int count, const QString &prefix = QStringLiteral("w"))
    {
        QList<QVariantMap> words;
        for (int i = 1; i <= count; ++i)
            words << QVariantMap{{QStringLiteral("title"), prefix + QString::number(i)},
                                 {QStringLiteral("meaning"), QStringLiteral("m") + QString::number(i)}};
        return Lesson->Add(words);
    }

    void MakeSoundStore()
    {
        QDir().mkpath(QFileInfo(Sound.DatabaseName()).absolutePath());
        QFile file(Sound.DatabaseName());
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("sound store");
    }

    // The mode a card shows: Display, or for "A" the setting Mode.
    static QString CardMode()
    {
        const QString display = ValidDisplay(GetDisplay());
        return display == u"A" ? ReadSetting(Key(SettingKey::Mode), Key(SettingDefault::Mode)) : display;
    }

    // Takes words until none is left; each entry "mode:title".
    QStringList TakeAll(int limit = 100)
    {
        QStringList taken;
        for (int i = 0; i < limit; ++i) {
            TWordRecord word;
            Schedule->NextWord(word);
            if (word.id == -1)
                break;
            taken << CardMode() + u':' + word.title;
            Session.CurrentWord = word;
        }
        return taken;
    }
};

} // namespace

class TestWordSchedule : public QObject
{
    Q_OBJECT

    std::unique_ptr<TWorld> W;

private slots:
    // Every connection goes through the fault layer (it passes everything until armed).
    void initTestCase() { QCOMPARE(FaultVfs::MakeDefaultUnderCodec(), SQLITE_OK); }

    void init()
    {
        W = std::make_unique<TWorld>();
        QVERIFY(W->Lesson->IsValid());
    }
    void cleanup() { W.reset(); }

    // --- Today's list ----------------------------------------------------------------------

    void firstStartOfDay_data()
    {
        QTest::addColumn<int>("words");
        QTest::addColumn<int>("learned");
        QTest::addColumn<QString>("wordPerDay");
        QTest::addColumn<int>("expected");
        QTest::newRow("one a day") << 30 << 0 << "1" << 1;
        QTest::newRow("ten a day") << 30 << 0 << "10" << 10;
        QTest::newRow("four hundred a day") << 450 << 0 << "400" << 400;
        QTest::newRow("above 400 reads 400") << 450 << 0 << "1000" << 400;
        QTest::newRow("not a number reads 10") << 30 << 0 << "many" << 10;
        QTest::newRow("past the end of the lesson") << 12 << 5 << "10" << 7;
    }
    void firstStartOfDay()
    {
        QFETCH(int, words);
        QFETCH(int, learned);
        QFETCH(QString, wordPerDay);
        QFETCH(int, expected);
        const QList<qint32> ids = W->AddWords(words);
        for (int i = 0; i < learned; ++i)
            W->Db().ExecuteBound(QStringLiteral("UPDATE nodes SET learned_on = '2024-01-01 08:00:00' WHERE id = ?"),
                                 {ids.at(i)});
        WriteSetting(Key(SettingKey::WordPerDay), wordPerDay);
        for (const char *flag : {SettingKey::LearnDone, SettingKey::PractiseDone, SettingKey::HearingDone,
                                 SettingKey::SeeingDone, SettingKey::TestingDone, SettingKey::Testing,
                                 SettingKey::Practising})
            SetBool(flag, true);
        WriteSetting(Key(SettingKey::Mode), QStringLiteral("V"));

        QVERIFY(W->Schedule->BuildTodaySchedule(sbStartOfDay));

        // The first unlearned words in lesson order; learned words never enter.
        QCOMPARE(DayList(W->Db(), kToday), Ids(ids.mid(learned, expected)));
        for (const char *flag : {SettingKey::LearnDone, SettingKey::PractiseDone, SettingKey::HearingDone,
                                 SettingKey::SeeingDone, SettingKey::TestingDone, SettingKey::Testing,
                                 SettingKey::Practising})
            QVERIFY2(!ReadBoolSetting(Key(flag), true), flag);
        QCOMPARE(ReadSetting(Key(SettingKey::Mode), Key(SettingDefault::Mode)), QStringLiteral("EV"));
        QCOMPARE(W->Modes.Modes, QStringList{QStringLiteral("EV")});
        QVERIFY(W->Notices.Shown.isEmpty());
        QCOMPARE(W->Session.ScheduleDate, kToday);
    }

    void secondStartSameDayAddsNothing()
    {
        W->AddWords(30);
        QVERIFY(W->Schedule->BuildTodaySchedule(sbStartOfDay));
        const QStringList first = DayList(W->Db(), kToday);
        W->Clock.AdvanceSecs(3 * 3600);
        QVERIFY(W->Schedule->BuildTodaySchedule(sbStartOfDay));
        QCOMPARE(DayList(W->Db(), kToday), first);
        QCOMPARE(Value(W->Db(), QStringLiteral("SELECT COUNT(*) FROM wods")), QStringLiteral("10"));
    }

    void startOfDayWithoutReviewGoesToLearning()
    {
        W->AddWords(5);
        SetBool(SettingKey::RunReview, false);
        SetStep(QStringLiteral("2"));
        W->Schedule->BuildTodaySchedule(sbStartOfDay);
        QVERIFY(IsLearningStep());
        // With today's list in place the step is left alone.
        SetStep(QStringLiteral("2"));
        W->Schedule->BuildTodaySchedule(sbStartOfDay);
        QVERIFY(IsReviewingStep());
    }

    void nextDayTakesTheNextUnlearnedWords()
    {
        const QList<qint32> ids = W->AddWords(30);
        W->Schedule->BuildTodaySchedule(sbStartOfDay);
        for (int i = 0; i < 3; ++i)
            W->Schedule->SetLearned(ids.at(i));

        W->Clock.Set(kDay.addDays(1), QTime(7, 30));
        QVERIFY(W->Schedule->BuildTodaySchedule(sbStartOfDay));
        QCOMPARE(DayList(W->Db(), kTomorrow), Ids(ids.mid(3, 10)));
        QCOMPARE(DayList(W->Db(), kToday), Ids(ids.mid(0, 10))); // past days stay
    }

    void lovedWordsComeFirst()
    {
        const QList<qint32> ids = W->AddWords(20);
        // Three loved words (the newest love first), one loved but learned.
        const QStringList loves = {QStringLiteral("2024-03-01 08:00:00"), QStringLiteral("2024-03-10 08:00:00"),
                                   QStringLiteral("2024-03-05 08:00:00")};
        const QList<qint32> loved = {ids.at(14), ids.at(17), ids.at(11)};
        for (int i = 0; i < 3; ++i)
            W->Db().ExecuteBound(QStringLiteral("UPDATE nodes SET loved_on = ? WHERE id = ?"), {loves.at(i), loved.at(i)});
        W->Db().ExecuteBound(QStringLiteral("UPDATE nodes SET loved_on = '2024-03-12 08:00:00', "
                                            "learned_on = '2024-03-12 09:00:00' WHERE id = ?"),
                             {ids.at(19)});

        W->Schedule->BuildTodaySchedule(sbStartOfDay);
        QCOMPARE(DayList(W->Db(), kToday),
                 Ids({ids.at(17), ids.at(11), ids.at(14), ids.at(0), ids.at(1), ids.at(2), ids.at(3), ids.at(4),
                      ids.at(5), ids.at(6)}));
    }

    void randomTermsKeepLovedWordsFirst()
    {
        const QList<qint32> ids = W->AddWords(40);
        W->Db().ExecuteBound(QStringLiteral("UPDATE nodes SET loved_on = '2024-03-01 08:00:00' WHERE id = ?"),
                             {ids.at(30)});
        WriteBoolSetting(Key(SettingKey::RandomTerms), true);
        W->Schedule->BuildTodaySchedule(sbStartOfDay);
        const QStringList day = DayList(W->Db(), kToday);
        QCOMPARE(day.size(), 10);
        QCOMPARE(day.first(), QString::number(ids.at(30)));
        QCOMPARE(QSet<QString>(day.cbegin(), day.cend()).size(), 10);
    }

    void learnMoreAddsTheNextBatch()
    {
        const QList<qint32> ids = W->AddWords(25);
        W->Schedule->BuildTodaySchedule(sbStartOfDay);
        QVERIFY(W->Schedule->BuildTodaySchedule(sbLearnMore));
        QCOMPARE(DayList(W->Db(), kToday), Ids(ids.mid(0, 20)));
        // The last batch is what is left.
        QVERIFY(W->Schedule->BuildTodaySchedule(sbLearnMore));
        QCOMPARE(DayList(W->Db(), kToday), Ids(ids));
        QVERIFY(W->Notices.Shown.isEmpty());
    }

    // Twelve words whose lesson order is not their id order (two share an ord): loved
    // words first, the latest love first (two loved at the same moment: by ord), then the
    // others by ord, equal ords in id order; learned words never, whether loved or not;
    // learn more skips today's words but not yesterday's.
    void newWordsOrder_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("wordPerDay");
        QTest::addColumn<QList<int>>("todayBefore"); // word numbers already in today's list
        QTest::addColumn<QList<int>>("added");       // word numbers the build adds, in order

        const QList<int> all = {2, 9, 5, 6, 11, 4, 1, 3, 8, 10};
        QTest::newRow("new day, every word") << int(sbStartOfDay) << "10" << QList<int>{} << all;
        QTest::newRow("new day, more than left") << int(sbStartOfDay) << "400" << QList<int>{} << all;
        QTest::newRow("new day, cut among loved") << int(sbStartOfDay) << "2" << QList<int>{} << QList<int>{2, 9};
        QTest::newRow("new day, cut among others") << int(sbStartOfDay) << "5" << QList<int>{}
                                                   << QList<int>{2, 9, 5, 6, 11};
        QTest::newRow("new day, one") << int(sbStartOfDay) << "1" << QList<int>{} << QList<int>{2};
        QTest::newRow("learn more, some of each in today") << int(sbLearnMore) << "4" << QList<int>{9, 6, 1}
                                                           << QList<int>{2, 5, 11, 4};
        QTest::newRow("learn more, loved all in today") << int(sbLearnMore) << "3" << QList<int>{5, 2, 9}
                                                        << QList<int>{6, 11, 4};
        QTest::newRow("learn more, the rest") << int(sbLearnMore) << "400" << QList<int>{2, 6, 3}
                                              << QList<int>{9, 5, 11, 4, 1, 8, 10};
    }
    void newWordsOrder()
    {
        QFETCH(int, kind);
        QFETCH(QString, wordPerDay);
        QFETCH(QList<int>, todayBefore);
        QFETCH(QList<int>, added);

        const QList<qint32> ids = W->AddWords(12);
        const int ords[] = {40, 45, 40, 30, 90, 10, 20, 60, 70, 80, 15, 25};
        for (int n = 1; n <= 12; ++n)
            W->Db().ExecuteBound(QStringLiteral("UPDATE nodes SET ord = ? WHERE id = ?"), {ords[n - 1], ids.at(n - 1)});
        const auto mark = [&](int n, const char *column, const char *stamp) {
            W->Db().ExecuteBound(QStringLiteral("UPDATE nodes SET %1 = ? WHERE id = ?").arg(QLatin1String(column)),
                                 {QString::fromLatin1(stamp), ids.at(n - 1)});
        };
        mark(2, "loved_on", "2024-03-12 08:00:00");
        mark(9, "loved_on", "2024-03-10 08:00:00");
        mark(5, "loved_on", "2024-03-10 08:00:00");
        mark(12, "loved_on", "2024-03-13 08:00:00");
        mark(12, "learned_on", "2024-03-13 09:00:00");
        mark(7, "learned_on", "2024-03-01 09:00:00");
        W->Lesson->AddScheduleRow(ids.at(5), kYesterday);
        W->Lesson->AddScheduleRow(ids.at(1), kYesterday);
        QStringList expected;
        for (int n : todayBefore) {
            W->Lesson->AddScheduleRow(ids.at(n - 1), kToday);
            expected << QString::number(ids.at(n - 1));
        }
        for (int n : added)
            expected << QString::number(ids.at(n - 1));
        WriteSetting(Key(SettingKey::WordPerDay), wordPerDay);

        QVERIFY(W->Schedule->BuildTodaySchedule(kind));
        QCOMPARE(DayList(W->Db(), kToday), expected);
    }

    // The words and their order are those of the rule as one sorted query, on a lesson
    // with many equal ords and equal love stamps, for both kinds and several day sizes.
    void newWordsFollowTheSortedRule_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<int>("wordPerDay");
        for (int kind : {int(sbStartOfDay), int(sbLearnMore)})
            for (int perDay : {1, 7, 30, 45, 400})
                QTest::addRow("kind %d, %d a day", kind, perDay) << kind << perDay;
    }
    void newWordsFollowTheSortedRule()
    {
        QFETCH(int, kind);
        QFETCH(int, wordPerDay);

        QRandomGenerator random(7);
        QList<QVariantMap> words;
        for (int i = 1; i <= 300; ++i) {
            QVariantMap word{{QStringLiteral("title"), QStringLiteral("w%1").arg(i)},
                             {QStringLiteral("ord"), 1 + random.bounded(60)}};
            if (random.bounded(8) == 0)
                word[QStringLiteral("loved_on")] = QStringLiteral("2024-03-0%1 08:00:00").arg(1 + random.bounded(4));
            if (random.bounded(4) == 0)
                word[QStringLiteral("learned_on")] = QStringLiteral("2024-03-01 09:00:00");
            words << word;
        }
        QList<QVariantMap> today;
        for (int i = 0; i < 50; ++i)
            today << QVariantMap{{QStringLiteral("wid"), 1 + random.bounded(300)}, {QStringLiteral("date"), kToday}};
        W->Lesson->Add(words, kind == sbLearnMore ? today : QList<QVariantMap>{});
        WriteSetting(Key(SettingKey::WordPerDay), QString::number(wordPerDay));
        const QStringList before = DayList(W->Db(), kToday);
        const QStringList rule = Rows(W->Db(),
                                      QStringLiteral("SELECT id FROM nodes WHERE learned_on IS NULL")
                                          + (kind == sbLearnMore
                                                 ? QStringLiteral(" AND id NOT IN (SELECT wid FROM wods WHERE date = ?)")
                                                 : QStringLiteral(" AND ? IS NOT NULL"))
                                          + QStringLiteral(" ORDER BY loved_on DESC, ord, id LIMIT ?"),
                                      {kToday, wordPerDay});
        QVERIFY(!rule.isEmpty());

        QVERIFY(W->Schedule->BuildTodaySchedule(kind));
        QCOMPARE(DayList(W->Db(), kToday), before + rule);
    }

    void endOfLesson_data()
    {
        QTest::addColumn<int>("kind");
        QTest::newRow("start of the day") << int(sbStartOfDay);
        QTest::newRow("learn more") << int(sbLearnMore);
    }
    void endOfLesson()
    {
        QFETCH(int, kind);
        const QList<qint32> ids = W->AddWords(4);
        W->Db().Execute(QStringLiteral("UPDATE nodes SET learned_on = '2024-01-01 08:00:00' WHERE id <= 2"));
        W->Db().ExecuteBound(QStringLiteral("UPDATE nodes SET loved_on = '2024-01-02 08:00:00' WHERE id = ?"), {ids.at(3)});
        if (kind == sbLearnMore) { // the two unlearned words are in today's list already
            W->Lesson->AddScheduleRow(ids.at(2), kToday);
            W->Lesson->AddScheduleRow(ids.at(3), kToday);
        } else {
            W->Lesson->AddScheduleRow(ids.at(2), kYesterday);
            W->Db().Execute(QStringLiteral("UPDATE nodes SET learned_on = '2024-01-03 08:00:00'"));
        }
        ClearPaused();

        QVERIFY(W->Schedule->BuildTodaySchedule(kind));

        QVERIFY(GetPaused());
        QCOMPARE(W->Notices.Shown, (QList<TNotice>{{TNoticeKind::Info, ScheduleTexts::EndOfLesson()}}));
        QVERIFY(ScheduleTexts::EndOfLesson().startsWith(QStringLiteral("Xin chúc mừng!\n\rBạn đã học")));
        QCOMPARE(W->Waiter.Waits, QList<int>{10000});
        QCOMPARE(ReadSetting(Key(SettingKey::Learned), QString()), kind == sbLearnMore ? QStringLiteral("2") : QStringLiteral("4"));
        QCOMPARE(ReadSetting(Key(SettingKey::Loved), QString()), QStringLiteral("1"));
    }

    void learnAgain_data()
    {
        QTest::addColumn<QString>("display");
        QTest::addColumn<QString>("flagsAfter"); // EV|VE|E|V|S of an unlearned word shown before
        QTest::newRow("automatic: every mode") << "A" << "-|-|-|-|1";
        QTest::newRow("fixed E: only E") << "E" << "1|1|-|1|1";
    }
    void learnAgain()
    {
        QFETCH(QString, display);
        QFETCH(QString, flagsAfter);
        const QList<qint32> ids = W->AddWords(3);
        W->Schedule->BuildTodaySchedule(sbStartOfDay);
        W->Db().Execute(QStringLiteral("UPDATE wods SET EV = 1, VE = 1, E = 1, V = 1, S = 1"));
        W->Schedule->SetLearned(ids.at(0));
        WriteSetting(Key(SettingKey::Display), display);

        QVERIFY(W->Schedule->BuildTodaySchedule(sbLearnAgain));

        const QString flags = QStringLiteral("SELECT EV, VE, E, V, S FROM wods WHERE wid = ? AND date = ?");
        QCOMPARE(Value(W->Db(), flags, {ids.at(1), kToday}), flagsAfter);
        QCOMPARE(Value(W->Db(), flags, {ids.at(2), kToday}), flagsAfter);
        QCOMPARE(Value(W->Db(), flags, {ids.at(0), kToday}), QStringLiteral("1|1|1|1|1")); // learned stays
        QVERIFY(W->Notices.Shown.isEmpty());
    }

    void learnAgainWithEverythingRemembered()
    {
        const QList<qint32> ids = W->AddWords(2);
        W->Schedule->BuildTodaySchedule(sbStartOfDay);
        for (qint32 id : ids)
            W->Schedule->SetLearned(id);

        W->Schedule->BuildTodaySchedule(sbLearnAgain);
        QCOMPARE(W->Notices.Shown,
                 (QList<TNotice>{{TNoticeKind::Info, ScheduleTexts::AllRememberedNotice()}}));
        QCOMPARE(W->Waiter.Waits, QList<int>{10000});
        QCOMPARE(W->Session.AllRememberedCount(), quint8(1));

        // Asked again before the panel is arranged: counted, not shown.
        W->Schedule->BuildTodaySchedule(sbLearnAgain);
        QCOMPARE(W->Notices.Shown.size(), 1);
        QCOMPARE(W->Session.AllRememberedCount(), quint8(2));
    }

    void allRememberedCountStopsAt255()
    {
        for (int i = 0; i < 300; ++i)
            W->Session.CountAllRemembered();
        QCOMPARE(W->Session.AllRememberedCount(), quint8(255));
        W->Schedule->ShowAllRememberedNotice(); // no wrap to 0: no second notice
        QVERIFY(W->Notices.Shown.isEmpty());
    }

    void addWordToToday()
    {
        const QList<qint32> ids = W->AddWords(3);
        QVERIFY(W->Schedule->AddWordToToday(ids.at(1)));
        QVERIFY(W->Schedule->AddWordToToday(ids.at(1)));
        QCOMPARE(DayList(W->Db(), kToday), Ids({ids.at(1)}));
    }

    // --- The next word and its mode ----------------------------------------------------------

    void automaticCycle_data()
    {
        QTest::addColumn<QStringList>("enabled");
        QTest::addColumn<QString>("startMode");
        QTest::addColumn<QStringList>("order"); // modes in the order the words come
        const QStringList all = {"EV", "VE", "E", "V", "S"};
        QTest::newRow("EV and VE (defaults)") << QStringList{"EV", "VE"} << "EV" << QStringList{"EV", "VE"};
        QTest::newRow("EV only") << QStringList{"EV"} << "EV" << QStringList{"EV"};
        QTest::newRow("VE only, Mode EV") << QStringList{"VE"} << "EV" << QStringList{"VE"};
        QTest::newRow("VE and E") << QStringList{"VE", "E"} << "EV" << QStringList{"VE", "E"};
        QTest::newRow("E, V and S") << QStringList{"E", "V", "S"} << "EV" << QStringList{"E", "V", "S"};
        QTest::newRow("all five") << all << "EV" << all;
        QTest::newRow("all five from V") << all << "V" << QStringList{"V", "S", "EV", "VE", "E"};
        QTest::newRow("Mode not a mode reads EV") << QStringList{"EV", "V"} << "X; DROP TABLE nodes" << QStringList{"EV", "V"};
        QTest::newRow("Mode disabled is used first") << QStringList{"EV", "VE"} << "E" << QStringList{"E", "EV", "VE"};
        // A hand-edited file with every mode off: each mode once, then the cycle gives up.
        QTest::newRow("none enabled") << QStringList{} << "EV" << QStringList{"VE", "E", "V", "S", "EV"};
    }
    void automaticCycle()
    {
        QFETCH(QStringList, enabled);
        QFETCH(QString, startMode);
        QFETCH(QStringList, order);
        W->MakeSoundStore();
        const QList<qint32> ids = W->AddWords(3);
        W->Schedule->BuildTodaySchedule(sbStartOfDay);
        const char *const autoKeys[] = {SettingKey::AutoEV, SettingKey::AutoVE, SettingKey::AutoE,
                                        SettingKey::AutoV, SettingKey::AutoS};
        for (int i = 0; i < 5; ++i)
            SetBool(autoKeys[i], enabled.contains(DisplayModeCycle().at(i)));
        WriteSetting(Key(SettingKey::Mode), startMode);
        SetStep(QStringLiteral("1"));

        QStringList expected;
        for (const QString &mode : order)
            for (int i = 1; i <= 3; ++i)
                expected << mode + QStringLiteral(":w") + QString::number(i);
        QCOMPARE(W->TakeAll(), expected);

        // Each presentation flagged its mode for today and counted a view.
        for (qint32 id : ids) {
            QCOMPARE(Value(W->Db(), QStringLiteral("SELECT view FROM nodes WHERE id = ?"), {id}),
                     QString::number(order.size()));
            for (const QString &mode : order)
                QCOMPARE(Value(W->Db(), QStringLiteral("SELECT ") + mode + QStringLiteral(" FROM wods WHERE wid = ?"), {id}),
                         QStringLiteral("1"));
        }
        QVERIFY(W->Schedule->IsLearnStepComplete());
        QCOMPARE(Value(W->Db(), QStringLiteral("SELECT COUNT(*) FROM nodes")), QStringLiteral("3"));
    }

    void fixedDisplayMode()
    {
        const QList<qint32> ids = W->AddWords(2);
        W->Schedule->BuildTodaySchedule(sbStartOfDay);
        WriteSetting(Key(SettingKey::Display), QStringLiteral("VE"));
        QCOMPARE(W->TakeAll(), (QStringList{"VE:w1", "VE:w2"}));
        QCOMPARE(Rows(W->Db(), QStringLiteral("SELECT EV, VE, view FROM wods, nodes WHERE id = wid ORDER BY id")),
                 (QStringList{"-|1|1", "-|1|1"}));
        QCOMPARE(W->Modes.Modes.last(), QStringLiteral("VE"));
        QVERIFY(W->Schedule->IsLearnStepComplete());
    }

    void displayThatIsNoModeReadsAutomatic()
    {
        W->AddWords(2);
        W->Schedule->BuildTodaySchedule(sbStartOfDay);
        WriteSetting(Key(SettingKey::Display), QStringLiteral("EV IS NULL; DROP TABLE nodes; --"));
        QCOMPARE(W->TakeAll(), (QStringList{"EV:w1", "EV:w2", "VE:w1", "VE:w2"}));
        QCOMPARE(Value(W->Db(), QStringLiteral("SELECT COUNT(*) FROM nodes")), QStringLiteral("2"));
    }

    void previousWordGoesIntoTheSettings()
    {
        W->AddWords(2);
        W->Schedule->BuildTodaySchedule(sbStartOfDay);
        W->Session.CurrentWord = TWordRecord();
        W->Session.CurrentWord.id = 77;
        W->Session.CurrentWord.title = QStringLiteral("before");
        TWordRecord word;
        W->Schedule->NextWord(word);
        QCOMPARE(word.title, QStringLiteral("w1"));
        QCOMPARE(ReadSetting(Key(SettingKey::Word), QString()), QStringLiteral("before"));
        QCOMPARE(GetCurrentWid(), QStringLiteral("77"));
    }

    void soundOnlyNeverChosenWithoutSoundStore_data()
    {
        QTest::addColumn<bool>("soundStore");
        QTest::addColumn<bool>("notSoundOnly");
        QTest::addColumn<QString>("display");
        QTest::addColumn<QStringList>("expected");
        QTest::newRow("no store, automatic") << false << false << "A" << QStringList{"EV:w1", "EV:w2"};
        QTest::newRow("no store, fixed S") << false << false << "S" << QStringList{};
        QTest::newRow("store, NotSoundOnly") << true << true << "A" << QStringList{"EV:w1", "EV:w2"};
        QTest::newRow("store") << true << false << "A" << QStringList{"EV:w1", "EV:w2", "S:w1", "S:w2"};
    }
    void soundOnlyNeverChosenWithoutSoundStore()
    {
        QFETCH(bool, soundStore);
        QFETCH(bool, notSoundOnly);
        QFETCH(QString, display);
        QFETCH(QStringList, expected);
        if (soundStore)
            W->MakeSoundStore();
        SetBool(SettingKey::NotSoundOnly, notSoundOnly);
        SetBool(SettingKey::AutoVE, false);
        SetBool(SettingKey::AutoS, true);
        const QList<qint32> ids = W->AddWords(3);
        WriteSetting(Key(SettingKey::WordPerDay), QStringLiteral("1"));
        W->Schedule->BuildTodaySchedule(sbStartOfDay);
        W->Schedule->AddWordToToday(ids.at(1)); // a word that joins later follows the rule too
        WriteSetting(Key(SettingKey::Display), display);
        QCOMPARE(W->TakeAll(), expected);
        // Learn again keeps the rule.
        W->Schedule->BuildTodaySchedule(sbLearnAgain);
        QCOMPARE(W->TakeAll(), expected);
    }

    void reviewPicksOnlyTodaysWordsAndWritesNothing()
    {
        const QList<qint32> ids = W->AddWords(8);
        W->Lesson->AddScheduleRow(ids.at(0), kYesterday);
        W->Lesson->AddScheduleRow(ids.at(1), kYesterday);
        W->Lesson->AddScheduleRow(ids.at(2), kToday);
        W->Lesson->AddScheduleRow(ids.at(3), kToday);
        W->Lesson->AddScheduleRow(ids.at(4), kToday, QStringLiteral("2024-03-14 09:00:00"));
        SetStep(QStringLiteral("2"));
        SetBool(SettingKey::RandomVorla, true);
        const QString snapshot = QStringLiteral("SELECT wid, date, learned, EV, VE, E, V, S FROM wods ORDER BY rowid");
        const QStringList before = Rows(W->Db(), snapshot) + Rows(W->Db(), QStringLiteral("SELECT id, view FROM nodes"));
        const QString mode = ReadSetting(Key(SettingKey::Mode), QStringLiteral("unset"));

        QSet<QString> seen;
        for (int i = 0; i < 40; ++i) {
            TWordRecord word;
            W->Schedule->NextWord(word);
            seen << QString::number(word.id);
        }
        QCOMPARE(seen, (QSet<QString>{QString::number(ids.at(2)), QString::number(ids.at(3))}));
        QCOMPARE(Rows(W->Db(), snapshot) + Rows(W->Db(), QStringLiteral("SELECT id, view FROM nodes")), before);
        QCOMPARE(ReadSetting(Key(SettingKey::Mode), QStringLiteral("unset")), mode);
        QCOMPARE(W->Session.ReviewHistory.size(), 40);
        QCOMPARE(W->Session.ReviewHistoryPos, 39);
        QVERIFY(W->Session.LearnHistory.isEmpty());
    }

    void reviewOnlyLovedTakesLovedWordsOfAnyDay()
    {
        const QList<qint32> ids = W->AddWords(4);
        W->Db().ExecuteBound(QStringLiteral("UPDATE nodes SET loved_on = '2024-01-01 08:00:00' WHERE id IN (?, ?)"),
                             {ids.at(0), ids.at(3)});
        W->Db().ExecuteBound(QStringLiteral("UPDATE nodes SET learned_on = '2024-01-02 08:00:00' WHERE id = ?"), {ids.at(3)});
        W->Lesson->AddScheduleRow(ids.at(1), kToday);
        SetStep(QStringLiteral("2"));
        SetBool(SettingKey::OnlyLoved, true);
        for (int i = 0; i < 5; ++i) {
            TWordRecord word;
            W->Schedule->NextWord(word);
            QCOMPARE(word.id, ids.at(0));
        }
    }

    void reviewModeIsRandomAmongFour()
    {
        QStringList modes;
        for (int i = 0; i < 4; ++i) {
            modes << W->Schedule->ChooseReviewMode();
            QCOMPARE(ReadSetting(Key(SettingKey::Mode), Key(SettingDefault::Mode)), modes.last());
        }
        QCOMPARE(modes, (QStringList{"EV", "VE", "E", "V"}));
        QCOMPARE(W->Random.Ranges, (QList<int>{4, 4, 4, 4}));
        QCOMPARE(W->Modes.Modes, modes);

        WriteSetting(Key(SettingKey::Display), QStringLiteral("S"));
        QCOMPARE(W->Schedule->ChooseReviewMode(), QStringLiteral("S"));
        QCOMPARE(W->Random.Ranges.size(), 4);
    }

    void noWordInAnEmptyDay()
    {
        W->AddWords(2);
        TWordRecord word;
        word.id = 5;
        W->Schedule->NextWord(word);
        QCOMPARE(word.id, -1);
        SetStep(QStringLiteral("2"));
        word.id = 5;
        W->Schedule->NextWord(word);
        QCOMPARE(word.id, -1);
        QVERIFY(W->Session.LearnHistory.isEmpty());
        QVERIFY(W->Session.ReviewHistory.isEmpty());
    }

    // --- Histories ------------------------------------------------------------------------------

    void historiesStepAcrossRemovedWords_data()
    {
        QTest::addColumn<QString>("step");
        QTest::newRow("learning") << "1";
        QTest::newRow("reviewing") << "2";
    }
    void historiesStepAcrossRemovedWords()
    {
        QFETCH(QString, step);
        const QList<qint32> ids = W->AddWords(5);
        SetStep(step);
        QStringList &history = step == u"1" ? W->Session.LearnHistory : W->Session.ReviewHistory;
        qint32 &pos = step == u"1" ? W->Session.LearnHistoryPos : W->Session.ReviewHistoryPos;
        history = Ids(ids); // a b c d e
        pos = 4;            // e on the card
        const auto [a, b, c, d, e] = std::tuple{ids.at(0), ids.at(1), ids.at(2), ids.at(3), ids.at(4)};

        QCOMPARE(W->Schedule->HistoryForward(), 0);
        QCOMPARE(W->Schedule->HistoryBack(), d);
        QCOMPARE(W->Schedule->HistoryBack(), c);
        QCOMPARE(pos, 2);

        W->Schedule->SetLearned(b); // before the cursor: the cursor stays on c
        QCOMPARE(history, Ids({a, c, d, e}));
        QCOMPARE(pos, 1);
        QCOMPARE(W->Schedule->HistoryForward(), d);
        QCOMPARE(W->Schedule->HistoryBack(), c);

        W->Schedule->SetLearned(e); // after the cursor: the cursor does not move
        QCOMPARE(history, Ids({a, c, d}));
        QCOMPARE(pos, 1);
        QCOMPARE(W->Schedule->HistoryForward(), d);
        QCOMPARE(W->Schedule->HistoryForward(), 0);
        QCOMPARE(W->Schedule->HistoryBack(), c);
        QCOMPARE(W->Schedule->HistoryBack(), a);
        QCOMPARE(W->Schedule->HistoryBack(), 0);
        QCOMPARE(pos, 0);

        W->Schedule->SetLearned(a); // the word on the card: forward gives the one after it
        QCOMPARE(pos, -1);
        QCOMPARE(W->Schedule->HistoryBack(), 0);
        QCOMPARE(W->Schedule->HistoryForward(), c);
    }

    void removingAWordTakesEveryOccurrenceFromBothHistories()
    {
        W->Session.LearnHistory = QStringList{"4", "9", "4", "7"};
        W->Session.LearnHistoryPos = 3;
        W->Session.ReviewHistory = QStringList{"4", "8"};
        W->Session.ReviewHistoryPos = 1;
        W->Schedule->RemoveFromHistories(4);
        QCOMPARE(W->Session.LearnHistory, (QStringList{"9", "7"}));
        QCOMPARE(W->Session.LearnHistoryPos, 1);
        QCOMPARE(W->Session.ReviewHistory, QStringList{"8"});
        QCOMPARE(W->Session.ReviewHistoryPos, 0);
    }

    void historyEntryThatIsNoNumberGivesZero()
    {
        W->Session.LearnHistory = QStringList{"x", "5"};
        W->Session.LearnHistoryPos = 1;
        QCOMPARE(W->Schedule->HistoryBack(), 0);
        QCOMPARE(W->Session.LearnHistoryPos, 1);
    }

    void historiesFollowTheWordsTaken()
    {
        const QList<qint32> ids = W->AddWords(3);
        W->Schedule->BuildTodaySchedule(sbStartOfDay);
        W->TakeAll(3);
        QCOMPARE(W->Session.LearnHistory, Ids(ids));
        QCOMPARE(W->Session.LearnHistoryPos, 2);
        QCOMPARE(W->Schedule->HistoryBack(), ids.at(1));
    }

    // --- Learned and loved -----------------------------------------------------------------------

    void learnedRoundTrip()
    {
        const QList<qint32> ids = W->AddWords(3);
        const qint32 id = ids.at(1);
        W->Lesson->AddScheduleRow(id, kYesterday);
        W->Lesson->AddScheduleRow(id, kToday);
        W->Session.SetLastScore(-5);

        W->Schedule->SetLearned(id);
        const QString stamp = QStringLiteral("2024-03-14 10:00:00");
        QCOMPARE(W->Session.LastScore(), qint8(3));
        QCOMPARE(Rows(W->Db(), QStringLiteral("SELECT learned FROM wods WHERE wid = ?"), {id}), (QStringList{stamp, stamp}));
        QCOMPARE(Value(W->Db(), QStringLiteral("SELECT learned_on, learned_point FROM nodes WHERE id = ?"), {id}),
                 stamp + QStringLiteral("|3"));
        QCOMPARE(ReadSetting(Key(SettingKey::Learned), QString()), QStringLiteral("1"));

        W->Clock.AdvanceSecs(60);
        W->Session.SetLastScore(-3);
        W->Schedule->ClearLearned(id);
        QCOMPARE(Rows(W->Db(), QStringLiteral("SELECT learned FROM wods WHERE wid = ?"), {id}), (QStringList{"-", "-"}));
        QCOMPARE(Value(W->Db(), QStringLiteral("SELECT learned_on, learned_point FROM nodes WHERE id = ?"), {id}),
                 QStringLiteral("-|0"));
        QCOMPARE(ReadSetting(Key(SettingKey::Learned), QString()), QStringLiteral("0"));

        const QString n = QString::number(id);
        QCOMPARE(Journal(W->Db()), (QStringList{n + "|learned_on|" + stamp, n + "|learned_point|3",
                                                n + "|learned_on|", n + "|learned_point|-3"}));
    }

    void lovedRoundTrip()
    {
        const QList<qint32> ids = W->AddWords(3);
        const qint32 id = ids.at(2);
        W->Schedule->SetLoved(id);
        const QString stamp = QStringLiteral("2024-03-14 10:00:00");
        QCOMPARE(Value(W->Db(), QStringLiteral("SELECT loved_on FROM nodes WHERE id = ?"), {id}), stamp);
        QCOMPARE(DayList(W->Db(), kToday), Ids({id})); // joins today's list at once
        QCOMPARE(ReadSetting(Key(SettingKey::Loved), QString()), QStringLiteral("1"));
        QCOMPARE(W->Schedule->StoreLovedCount(), QStringLiteral("1"));

        W->Schedule->ClearLoved(id);
        QCOMPARE(Value(W->Db(), QStringLiteral("SELECT loved_on FROM nodes WHERE id = ?"), {id}), QStringLiteral("-"));
        QCOMPARE(ReadSetting(Key(SettingKey::Loved), QString()), QStringLiteral("0"));
        const QString n = QString::number(id);
        QCOMPARE(Journal(W->Db()), (QStringList{n + "|loved_on|" + stamp, n + "|loved_on|"}));
    }

    void journalOnlyForSampleOrRemoteLessons()
    {
        const QList<qint32> ids = W->AddWords(1);
        W->Session.CurrentLesson.remote = 0;
        W->Schedule->SetLearned(ids.at(0));
        W->Schedule->SetLoved(ids.at(0));
        QVERIFY(Journal(W->Db()).isEmpty());
        QVERIFY(!Value(W->Db(), QStringLiteral("SELECT learned_on FROM nodes")).startsWith(u'-'));
    }

    void failedLearnedUpdateIsKeptInTheSettings()
    {
        const QList<qint32> ids = W->AddWords(2);
        W->Db().Execute(QStringLiteral("CREATE TRIGGER refuse BEFORE UPDATE OF learned_on ON nodes "
                                       "BEGIN SELECT RAISE(ABORT, 'refused'); END"));
        WriteSetting(Key(SettingKey::Learned), QStringLiteral("untouched"));
        W->Schedule->SetLearned(ids.at(0));
        W->Clock.AdvanceSecs(5);
        W->Schedule->SetLearned(ids.at(1));
        QCOMPARE(ReadSetting(Key(SettingKey::QueryLearned), QString()),
                 QStringLiteral(";%1|2024-03-14 10:00:00;%2|2024-03-14 10:00:05").arg(ids.at(0)).arg(ids.at(1)));
        QVERIFY(Journal(W->Db()).isEmpty());
        QCOMPARE(ReadSetting(Key(SettingKey::Learned), QString()), QStringLiteral("untouched"));
    }

    // A refused word update: the mark or the result is not saved and nothing of its
    // write stays (no journal row claims a change that did not happen, the day rows of
    // a not-learned mark stay learned, no count is stored again); the user is told.
    void refusedUpdates_data()
    {
        QTest::addColumn<QString>("column"); // the nodes column whose update is refused
        QTest::addColumn<QString>("operation");
        QTest::newRow("set loved") << "loved_on" << "SetLoved";
        QTest::newRow("clear loved") << "loved_on" << "ClearLoved";
        QTest::newRow("clear learned") << "learned_on" << "ClearLearned";
        QTest::newRow("result") << "heard_ok" << "SetPracticeResult";
    }
    void refusedUpdates()
    {
        QFETCH(QString, column);
        QFETCH(QString, operation);
        const QList<qint32> ids = W->AddWords(3);
        const qint32 id = ids.at(1);
        W->Db().Execute(QStringLiteral("UPDATE nodes SET loved_on = '2024-03-01 08:00:00', "
                                       "learned_on = '2024-03-02 08:00:00'"));
        W->Lesson->AddScheduleRow(id, kYesterday, QStringLiteral("2024-03-02 08:00:00"));
        W->Db().Execute(QStringLiteral("CREATE TRIGGER refuse BEFORE UPDATE OF %1 ON nodes "
                                       "BEGIN SELECT RAISE(ABORT, 'refused'); END")
                            .arg(column));
        WriteSetting(Key(SettingKey::Learned), QStringLiteral("untouched"));
        WriteSetting(Key(SettingKey::Loved), QStringLiteral("untouched"));
        W->Session.SetLastScore(-3);

        bool saved = false;
        if (operation == u"SetLoved")
            saved = W->Schedule->SetLoved(id);
        else if (operation == u"ClearLoved")
            saved = W->Schedule->ClearLoved(id);
        else if (operation == u"ClearLearned")
            saved = W->Schedule->ClearLearned(id);
        else
            W->Schedule->SetPracticeResult(id, ptHeard, -1);

        QVERIFY(!saved);
        QVERIFY(Journal(W->Db()).isEmpty());
        QCOMPARE(ReadSetting(Key(SettingKey::Learned), QString()), QStringLiteral("untouched"));
        QCOMPARE(ReadSetting(Key(SettingKey::Loved), QString()), QStringLiteral("untouched"));
        QVERIFY(!DayList(W->Db(), kToday).contains(QString::number(id)));
        // The word and its day rows are as they were.
        QCOMPARE(Value(W->Db(), QStringLiteral("SELECT loved_on, learned_on, heard_ok FROM nodes WHERE id = ?"), {id}),
                 QStringLiteral("2024-03-01 08:00:00|2024-03-02 08:00:00|0"));
        QCOMPARE(Value(W->Db(), QStringLiteral("SELECT learned FROM wods WHERE wid = ?"), {id}),
                 QStringLiteral("2024-03-02 08:00:00"));
        QCOMPARE(W->Notices.Shown.size(), 1);
        QCOMPARE(W->Notices.Shown.first().Kind, TNoticeKind::Error);
    }

    // A lesson that cannot be read gives no word, and every day-state check reads done.
    void unreadableLessonGivesNoWordAndDone_data()
    {
        QTest::addColumn<QString>("display");
        QTest::addColumn<QString>("step");
        QTest::newRow("learning, automatic") << "A" << "1";
        QTest::newRow("learning, fixed") << "VE" << "1";
        QTest::newRow("reviewing") << "A" << "2";
    }
    void unreadableLessonGivesNoWordAndDone()
    {
        QFETCH(QString, display);
        QFETCH(QString, step);
        W->AddWords(3);
        W->Schedule->BuildTodaySchedule(sbStartOfDay);
        W->Db().Disconnect();
        W->Db().SetDatabaseName(W->Lesson->Path() + QStringLiteral(".missing"));
        WriteSetting(Key(SettingKey::Display), display);
        SetStep(step);
        ClearPractiseDone();

        TWordRecord word;
        W->Schedule->NextWord(word);
        QCOMPARE(word.id, -1);
        QVERIFY(W->Session.LearnHistory.isEmpty());
        QVERIFY(W->Session.ReviewHistory.isEmpty());
        QVERIFY(W->Schedule->IsLearnStepComplete());
        QVERIFY(W->Schedule->IsTodayAllLearned());
        QVERIFY(W->Schedule->GetPractiseDone());
        QVERIFY(W->Schedule->GetHearingDone());
        QVERIFY(W->Schedule->GetSeeingDone());
        QVERIFY(W->Schedule->GetTestingDone());
        QCOMPARE(W->Schedule->CountPracticeLeft(ptTested), 0);
        W->Schedule->NextPracticeWord(ptTested, word);
        QCOMPARE(word.id, -1);
    }

    void lastScoreIsClampedNotWrapped_data()
    {
        QTest::addColumn<int>("score");
        QTest::addColumn<int>("stored");
        QTest::newRow("in range") << -10 << -10;
        QTest::newRow("above a byte") << 200 << 127;
        QTest::newRow("below a byte") << -300 << -128;
    }
    void lastScoreIsClampedNotWrapped()
    {
        QFETCH(int, score);
        QFETCH(int, stored);
        const QList<qint32> ids = W->AddWords(1);
        W->Session.SetLastScore(score);
        QCOMPARE(int(W->Session.LastScore()), stored);
        W->Schedule->SetPracticeResult(ids.at(0), ptTested, -1);
        QCOMPARE(Value(W->Db(), QStringLiteral("SELECT tested_point FROM nodes")), QString::number(stored));
    }

    // --- Exercise results -------------------------------------------------------------------------

    void practiceResults_data()
    {
        QTest::addColumn<int>("type");
        QTest::addColumn<QString>("kind");
        QTest::newRow("1 practised") << 1 << "practised";
        QTest::newRow("2 tested") << 2 << "tested";
        QTest::newRow("3 heard") << 3 << "heard";
        QTest::newRow("4 saw") << 4 << "saw";
        QTest::newRow("5 spelled") << 5 << "spelled";
    }
    void practiceResults()
    {
        QFETCH(int, type);
        QFETCH(QString, kind);
        const QList<qint32> ids = W->AddWords(2);
        const QString columns = QStringLiteral("SELECT %1_on, %1_ok, %1_point FROM nodes WHERE id = ?").arg(kind);
        W->Session.SetLastScore(2);
        W->Schedule->SetPracticeResult(ids.at(0), type, 1);
        W->Session.SetLastScore(-5);
        W->Schedule->SetPracticeResult(ids.at(1), type, -1);
        QCOMPARE(Value(W->Db(), columns, {ids.at(0)}), QStringLiteral("-|1|2")); // the stamp is not written here
        QCOMPARE(Value(W->Db(), columns, {ids.at(1)}), QStringLiteral("-|-1|-5"));
        const QString a = QString::number(ids.at(0));
        const QString b = QString::number(ids.at(1));
        QCOMPARE(Journal(W->Db()), (QStringList{a + "|" + kind + "_ok|1", a + "|" + kind + "_point|2",
                                                b + "|" + kind + "_ok|-1", b + "|" + kind + "_point|-5"}));
    }

    void practiceTypeOutsideTheTableDoesNothing_data()
    {
        QTest::addColumn<int>("type");
        QTest::newRow("0") << 0;
        QTest::newRow("6") << 6;
        QTest::newRow("255") << 255;
    }
    void practiceTypeOutsideTheTableDoesNothing()
    {
        QFETCH(int, type);
        const QList<qint32> ids = W->AddWords(1);
        W->Schedule->BuildTodaySchedule(sbStartOfDay);
        const QStringList before = Rows(W->Db(), QStringLiteral("SELECT * FROM nodes"));
        W->Schedule->SetPracticeResult(ids.at(0), type, 1);
        TWordRecord word;
        W->Schedule->NextPracticeWord(type, word);
        QCOMPARE(word.id, -1);
        QCOMPARE(W->Schedule->CountPracticeLeft(type), 0);
        W->Schedule->ResetPracticeResults(type);
        QCOMPARE(Rows(W->Db(), QStringLiteral("SELECT * FROM nodes")), before);
        QVERIFY(Journal(W->Db()).isEmpty());
        QVERIFY(W->Boxes.Shown.isEmpty());
    }

    void nextPracticeWord_data()
    {
        QTest::addColumn<int>("type");
        QTest::addColumn<QString>("kind");
        QTest::newRow("2 tested") << 2 << "tested";
        QTest::newRow("3 heard") << 3 << "heard";
        QTest::newRow("4 saw") << 4 << "saw";
        QTest::newRow("5 spelled") << 5 << "spelled";
    }
    void nextPracticeWord()
    {
        QFETCH(int, type);
        QFETCH(QString, kind);
        const QList<qint32> ids = W->AddWords(5);
        W->Lesson->AddScheduleRow(ids.at(0), kToday);
        W->Lesson->AddScheduleRow(ids.at(1), kToday);
        W->Lesson->AddScheduleRow(ids.at(2), kToday, QStringLiteral("2024-03-14 09:00:00")); // learned
        W->Lesson->AddScheduleRow(ids.at(3), kToday);
        W->Lesson->AddScheduleRow(ids.at(4), kYesterday);
        W->Db().ExecuteBound(QStringLiteral("UPDATE nodes SET %1_on = '2024-03-14 08:00:00', %1_ok = 1 WHERE id = ?").arg(kind),
                             {ids.at(3)}); // done already
        W->Session.SetLastScore(3);
        QCOMPARE(W->Schedule->CountPracticeLeft(type), 2);

        QSet<qint32> handed;
        for (int i = 0; i < 2; ++i) {
            TWordRecord word;
            W->Schedule->NextPracticeWord(type, word);
            QVERIFY(word.id == ids.at(0) || word.id == ids.at(1));
            QCOMPARE(Value(W->Db(), QStringLiteral("SELECT %1_on FROM nodes WHERE id = ?").arg(kind), {word.id}),
                     QStringLiteral("2024-03-14 10:00:00"));
            W->Schedule->SetPracticeResult(word.id, type, 1);
            handed << word.id;
            QCOMPARE(W->Schedule->CountPracticeLeft(type), 1 - i);
        }
        QCOMPARE(handed.size(), 2);
        TWordRecord none;
        W->Schedule->NextPracticeWord(type, none);
        QCOMPARE(none.id, -1);

        // A reset makes today's unlearned words not yet done again.
        W->Schedule->ResetPracticeResults(type);
        QCOMPARE(Rows(W->Db(), QStringLiteral("SELECT id, %1_on, %1_ok, %1_point FROM nodes ORDER BY id").arg(kind)),
                 (QStringList{QString::number(ids.at(0)) + "|-|0|0", QString::number(ids.at(1)) + "|-|0|0",
                              QString::number(ids.at(2)) + "|-|0|0", QString::number(ids.at(3)) + "|-|0|0",
                              QString::number(ids.at(4)) + "|-|0|0"}));
        QCOMPARE(W->Schedule->CountPracticeLeft(type), 3);
        QVERIFY(W->Boxes.Shown.isEmpty());
    }

    void automaticTestTakesTheFirstWordShownInEV()
    {
        const QList<qint32> ids = W->AddWords(4);
        W->Schedule->BuildTodaySchedule(sbStartOfDay);
        W->Db().ExecuteBound(QStringLiteral("UPDATE wods SET EV = 1 WHERE wid IN (?, ?)"), {ids.at(2), ids.at(3)});
        W->Session.QuizInLearning = true;
        TWordRecord word;
        W->Schedule->NextPracticeWord(ptTested, word);
        QCOMPARE(word.id, ids.at(2));
        W->Schedule->SetPracticeResult(word.id, ptTested, -1);
        W->Schedule->NextPracticeWord(ptTested, word);
        QCOMPARE(word.id, ids.at(3));
        W->Schedule->SetPracticeResult(word.id, ptTested, 1);
        W->Schedule->NextPracticeWord(ptTested, word);
        QCOMPARE(word.id, -1);
    }

    void resetWithEverythingLearnedShowsTheBox()
    {
        const QList<qint32> ids = W->AddWords(2);
        W->Lesson->AddScheduleRow(ids.at(0), kToday, QStringLiteral("2024-03-14 09:00:00"));
        W->Schedule->ResetPracticeResults(ptHeard);
        QCOMPARE(W->Boxes.Shown.size(), 1);
        QCOMPARE(W->Boxes.Shown.first().Kind, TBoxKind::Information);
        QCOMPARE(W->Boxes.Shown.first().Text, ScheduleTexts::AllRememberedBox());
    }

    void loadPractiseIds()
    {
        const QList<qint32> ids = W->AddWords(4);
        W->Schedule->BuildTodaySchedule(sbStartOfDay);
        W->Schedule->SetLearned(ids.at(0));
        W->Db().ExecuteBound(QStringLiteral("UPDATE nodes SET practised_on = '2024-03-14 09:00:00', practised_ok = 1 "
                                            "WHERE id = ?"),
                             {ids.at(1)});
        W->Db().ExecuteBound(QStringLiteral("UPDATE nodes SET practised_on = '2024-03-14 09:00:00', practised_ok = 0 "
                                            "WHERE id = ?"),
                             {ids.at(2)});
        const QStringList loaded = W->Schedule->LoadPractiseIds();
        QCOMPARE(QSet<QString>(loaded.cbegin(), loaded.cend()),
                 (QSet<QString>{QString::number(ids.at(2)), QString::number(ids.at(3))}));
    }

    // --- Day-state flags ---------------------------------------------------------------------------

    void exerciseDoneFlags_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("flag");
        QTest::newRow("practise") << "practised" << "PractiseDone";
        QTest::newRow("hearing") << "heard" << "HearingDone";
        QTest::newRow("seeing") << "saw" << "SeeingDone";
        QTest::newRow("testing") << "tested" << "TestingDone";
    }
    void exerciseDoneFlags()
    {
        QFETCH(QString, kind);
        QFETCH(QString, flag);
        const auto done = [this, &flag] {
            if (flag == u"PractiseDone")
                return W->Schedule->GetPractiseDone();
            if (flag == u"HearingDone")
                return W->Schedule->GetHearingDone();
            if (flag == u"SeeingDone")
                return W->Schedule->GetSeeingDone();
            return W->Schedule->GetTestingDone();
        };
        const QList<qint32> ids = W->AddWords(2);
        W->Schedule->BuildTodaySchedule(sbStartOfDay);
        QVERIFY(!done()); // results start at 0: not done
        W->Db().ExecuteBound(QStringLiteral("UPDATE nodes SET %1_ok = -1 WHERE id = ?").arg(kind), {ids.at(0)});
        QVERIFY(!done());
        W->Schedule->SetLearned(ids.at(1)); // a learned word no longer counts
        QVERIFY(done());
        W->Db().Execute(QStringLiteral("UPDATE nodes SET %1_ok = 0").arg(kind));
        WriteBoolSetting(flag, true);
        QVERIFY(done()); // the flag alone is enough
    }

    void learnDoneIsClearedWhileWordsAreLeft()
    {
        W->AddWords(2);
        W->Schedule->BuildTodaySchedule(sbStartOfDay);
        QVERIFY(!W->Schedule->GetLearnDone());
        SetLearnDone();
        QVERIFY(!W->Schedule->GetLearnDone());
        QVERIFY(!ReadBoolSetting(Key(SettingKey::LearnDone), true));
        W->TakeAll();
        SetLearnDone();
        QVERIFY(W->Schedule->GetLearnDone());
    }

    void todayAllLearned()
    {
        const QList<qint32> ids = W->AddWords(2);
        W->Schedule->BuildTodaySchedule(sbStartOfDay);
        QVERIFY(!W->Schedule->IsTodayAllLearned());
        W->Schedule->SetLearned(ids.at(0));
        QVERIFY(!W->Schedule->IsTodayAllLearned());
        W->Schedule->SetLearned(ids.at(1));
        QVERIFY(W->Schedule->IsTodayAllLearned());
    }

    // --- Across midnight ---------------------------------------------------------------------------

    void sessionGoesOnPastMidnight_data()
    {
        QTest::addColumn<QString>("step");
        QTest::newRow("learning") << "1";
        QTest::newRow("reviewing") << "2";
    }
    void sessionGoesOnPastMidnight()
    {
        QFETCH(QString, step);
        const QList<qint32> ids = W->AddWords(10);
        WriteSetting(Key(SettingKey::WordPerDay), QStringLiteral("3"));
        W->Clock.Set(kDay, QTime(23, 59, 50));
        W->Schedule->BuildTodaySchedule(sbStartOfDay);
        W->Schedule->SetLearned(ids.at(0));
        SetStep(step);
        TWordRecord word;
        W->Schedule->NextWord(word);
        QVERIFY(word.id == ids.at(1) || word.id == ids.at(2));
        SetPractiseDone();
        const QStringList yesterday = Rows(W->Db(), QStringLiteral("SELECT * FROM wods WHERE date = ?"), {kToday});

        W->Clock.AdvanceSecs(20); // 00:00:10 of the next day
        QVERIFY(!W->Schedule->IsTodayAllLearned());
        // The new day's list was prepared: the unlearned words first, then the next new one.
        QCOMPARE(DayList(W->Db(), kTomorrow), Ids({ids.at(1), ids.at(2), ids.at(3)}));
        QVERIFY(!GetPractiseDone());
        QCOMPARE(W->Session.ScheduleDate, kTomorrow);
        for (int i = 0; i < 6; ++i) {
            W->Schedule->NextWord(word);
            QVERIFY(word.id == ids.at(1) || word.id == ids.at(2) || word.id == ids.at(3));
        }
        // The past day is left as it was at midnight.
        QCOMPARE(Rows(W->Db(), QStringLiteral("SELECT * FROM wods WHERE date = ?"), {kToday}), yesterday);
        if (step == u"1")
            QCOMPARE(Value(W->Db(), QStringLiteral("SELECT COUNT(*) FROM wods WHERE date = ? AND EV = 1"), {kTomorrow}),
                     QStringLiteral("3"));
    }

    void firstWordAfterMidnightComesFromTheNewDay()
    {
        const QList<qint32> ids = W->AddWords(4);
        WriteSetting(Key(SettingKey::WordPerDay), QStringLiteral("2"));
        W->Schedule->BuildTodaySchedule(sbStartOfDay);
        W->TakeAll(); // EV and VE of both: nothing left today
        W->Clock.Set(kDay.addDays(1), QTime(0, 0, 1));
        TWordRecord word;
        W->Schedule->NextWord(word);
        QCOMPARE(word.id, ids.at(0));
        QCOMPARE(Value(W->Db(), QStringLiteral("SELECT EV FROM wods WHERE wid = ? AND date = ?"), {ids.at(0), kTomorrow}),
                 QStringLiteral("1"));
    }

    // --- Damaged lesson ------------------------------------------------------------------------------

    void damagedLessonIsRenamedAside_data()
    {
        QTest::addColumn<QString>("damage");
        QTest::newRow("missing table") << "table";
        QTest::newRow("damaged pages") << "pages";
        QTest::newRow("damaged header") << "header";
    }
    void damagedLessonIsRenamedAside()
    {
        QFETCH(QString, damage);
        const QString trial = GetExeFolder() + QStringLiteral("dat/trial.dat");
        QDir().mkpath(QFileInfo(trial).absolutePath());
        QVERIFY(QFile::copy(QStringLiteral(VORLA_BUILD_DIR "/app/dat/trial.dat"), trial));
        const QString lesson = W->Lesson->Path();
        QCOMPARE(lesson, DataFolder() + QStringLiteral("-5.dat"));
        W->AddWords(600, QStringLiteral("a long title to fill several pages of the lesson "));
        // An older damaged copy is never replaced.
        QFile older(lesson + QStringLiteral(".bad"));
        QVERIFY(older.open(QIODevice::WriteOnly));
        older.write("older");
        older.close();

        if (damage == u"table") {
            W->Db().Execute(QStringLiteral("DROP TABLE nodes"));
        } else {
            W->Db().Disconnect();
            QFile file(lesson);
            QVERIFY(file.open(QIODevice::ReadWrite));
            const qint64 at = damage == u"header" ? 0 : file.size() / 2;
            file.seek(at);
            file.write(QByteArray(damage == u"header" ? 4096 : int(file.size() / 3), '\x5a'));
            file.close();
            W->Db().Connect();
        }

        QVERIFY(!W->Schedule->BuildTodaySchedule(sbStartOfDay));

        QVERIFY(!QFile::exists(lesson));
        QVERIFY(QFile::exists(lesson + QStringLiteral(".bad2")));
        QCOMPARE(QFileInfo(lesson + QStringLiteral(".bad")).size(), 5);
        QCOMPARE(GetLesson(), QStringLiteral("trial"));
        QCOMPARE(W->Session.CurrentLesson.remote, quint8(0));
        QCOMPARE(W->Db().DatabaseName(), trial);
        QVERIFY(W->Db().Connected());
        QVERIFY(W->Db().QueryValue(QStringLiteral("SELECT COUNT(*) FROM nodes")).toInt() > 50);
        QCOMPARE(W->Boxes.Shown.size(), 1);
        QCOMPARE(W->Boxes.Shown.first().Kind, TBoxKind::Error);
        QVERIFY(W->Boxes.Shown.first().Text.contains(lesson + QStringLiteral(".bad2")));
        QVERIFY(W->Notices.Shown.isEmpty()); // not the end of the lesson
        QVERIFY(!GetPaused());
    }

    // Damage that shows only while learning (a page the day's list never read): the
    // operation that meets it runs the recovery, whether its error was thrown or the
    // store swallowed it, and the learning goes on in the sample lesson.
    void damageFoundWhileLearning_data()
    {
        QTest::addColumn<QString>("operation");
        QTest::newRow("next word (error swallowed by a query)") << "next";
        QTest::newRow("learned mark (error thrown by a write)") << "learned";
        QTest::newRow("loved mark") << "loved";
        QTest::newRow("exercise result") << "result";
    }
    void damageFoundWhileLearning()
    {
        QFETCH(QString, operation);
        const QString trial = GetExeFolder() + QStringLiteral("dat/trial.dat");
        QDir().mkpath(QFileInfo(trial).absolutePath());
        QVERIFY(QFile::copy(QStringLiteral(VORLA_BUILD_DIR "/app/dat/trial.dat"), trial));
        W->Session.CurrentLesson.id = -5;
        W->Session.CurrentLesson.lesson_name = QStringLiteral("Bài của tôi");
        const QList<qint32> ids = W->AddWords(600, QStringLiteral("a long title to fill several pages of the lesson "));
        WriteSetting(Key(SettingKey::WordPerDay), QStringLiteral("5"));
        SetStep(QStringLiteral("1"));
        QVERIFY(W->Schedule->BuildTodaySchedule(sbStartOfDay));
        const QString lesson = W->Lesson->Path();
        // Every page but the first few: the tables' roots, and so the words, are gone.
        W->Db().Disconnect();
        QFile file(lesson);
        QVERIFY(file.open(QIODevice::ReadWrite));
        const QByteArray before = file.readAll();
        file.seek(4096);
        file.write(QByteArray(int(file.size() - 4096), '\x5a'));
        file.close();
        const QByteArray damaged = [&] { QFile f(lesson); return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray(); }();
        QVERIFY(damaged != before);

        TWordRecord word;
        QVERIFY_THROWS_NO_EXCEPTION([&] {
            if (operation == u"next")
                W->Schedule->NextWord(word);
            else if (operation == u"learned")
                W->Schedule->SetLearned(ids.at(0));
            else if (operation == u"loved")
                W->Schedule->SetLoved(ids.at(0));
            else
                W->Schedule->SetPracticeResult(ids.at(0), ptTested, 1);
        }());

        QVERIFY(!QFile::exists(lesson));
        QFile aside(lesson + QStringLiteral(".bad"));
        QVERIFY(aside.open(QIODevice::ReadOnly));
        QCOMPARE(aside.readAll(), damaged); // kept as it was found
        QCOMPARE(GetLesson(), QStringLiteral("trial"));
        QCOMPARE(W->Db().DatabaseName(), trial);
        QCOMPARE(W->Sound.DatabaseName(), GetCurrentSoundDbPath());
        QCOMPARE(W->Boxes.Shown.size(), 1);
        QCOMPARE(W->Boxes.Shown.first().Kind, TBoxKind::Error);
        QVERIFY(W->Boxes.Shown.first().Text.contains(QStringLiteral("Bài học: Bài của tôi")));
        // The sample lesson has today's list, and the next word comes from it.
        QCOMPARE(W->Db().QueryValue(QStringLiteral("SELECT COUNT(*) FROM wods WHERE date = ?"), {kToday}),
                 QStringLiteral("5"));
        W->Schedule->NextWord(word);
        QVERIFY(word.id > 0);
        QCOMPARE(W->Boxes.Shown.size(), 1);
    }

    // Progress writes that fail for a full disk, a read-only file or an I/O error: the
    // program goes on, the user is told why once (and again only after a while), and
    // once writes go through again the progress is saved.
    void failedWritesOfProgress_data()
    {
        QTest::addColumn<int>("code");
        QTest::addColumn<QString>("reason");
        QTest::newRow("disk full") << SQLITE_FULL << "ổ đĩa đã đầy";
        QTest::newRow("read-only") << SQLITE_READONLY << "thư mục dữ liệu chỉ cho phép đọc";
        QTest::newRow("I/O error") << 0 << "lỗi ghi đĩa";
    }
    void failedWritesOfProgress()
    {
        QFETCH(int, code);
        QFETCH(QString, reason);
        const QList<qint32> ids = W->AddWords(6);
        WriteSetting(Key(SettingKey::WordPerDay), QStringLiteral("6"));
        SetStep(QStringLiteral("1"));
        WriteSetting(Key(SettingKey::Display), QStringLiteral("EV"));
        QVERIFY(W->Schedule->BuildTodaySchedule(sbStartOfDay));
        const QString learnedOn = QStringLiteral("SELECT learned_on FROM nodes WHERE id = ?");

        FaultVfs::Arm(1, true, code);
        TWordRecord word;
        QVERIFY_THROWS_NO_EXCEPTION(W->Schedule->NextWord(word)); // the view is not counted
        QVERIFY_THROWS_NO_EXCEPTION(W->Schedule->SetLearned(ids.at(0)));
        QVERIFY_THROWS_NO_EXCEPTION(W->Schedule->SetLoved(ids.at(1)));
        QVERIFY_THROWS_NO_EXCEPTION(W->Schedule->SetPracticeResult(ids.at(2), ptTested, 1));
        QVERIFY_THROWS_NO_EXCEPTION(W->Schedule->ClearLearned(ids.at(3)));
        QVERIFY(FaultVfs::Fired());
        QCOMPARE(W->Notices.Shown.size(), 1);
        QCOMPARE(W->Notices.Shown.first().Kind, TNoticeKind::Error);
        QVERIFY2(W->Notices.Shown.first().Text.startsWith(QStringLiteral("Không thể lưu kết quả học: ") + reason),
                 qPrintable(W->Notices.Shown.first().Text));
        QVERIFY(W->Boxes.Shown.isEmpty());

        // Still failing a little before the repeat time: nothing new; at it: told again.
        W->Clock.AdvanceSecs(TSaveFailureNotice::RepeatSeconds - 1);
        W->Schedule->SetLearned(ids.at(0));
        QCOMPARE(W->Notices.Shown.size(), 1);
        W->Clock.AdvanceSecs(1);
        W->Schedule->SetLearned(ids.at(0));
        QCOMPARE(W->Notices.Shown.size(), 2);

        FaultVfs::Disarm();
        QCOMPARE(W->Db().QueryValue(learnedOn, {ids.at(0)}), QString()); // nothing was half written
        W->Schedule->SetLearned(ids.at(0));
        QVERIFY(!W->Db().QueryValue(learnedOn, {ids.at(0)}).isEmpty());
        W->Schedule->NextWord(word);
        QVERIFY(word.id > 0);
        QCOMPARE(W->Notices.Shown.size(), 2);
    }

    // A write of progress whose n-th statement fails: the disk fills up after the first
    // statements (the engine then rolls the whole transaction back), a write error, a
    // file that cannot be written. The program goes on, the user is told once, nothing of
    // the write stays in the file, a mark reports itself not saved and a learned mark is
    // kept in the settings. Once the disk has room again the same write goes through.
    void failedStatementKeepsNothing_data()
    {
        QTest::addColumn<QString>("operation");
        QTest::addColumn<int>("statement");
        QTest::addColumn<int>("code");
        const struct
        {
            const char *Name;
            int Code;
        } faults[] = {{"disk full", SQLITE_FULL}, {"I/O error", 0}, {"read-only", SQLITE_READONLY}};
        // The statements of each write, in order:
        // learned set and cleared: day rows, word, journal, journal; loved: word, journal;
        // exercise result: word, journal, journal; view: day row's flag, word's count;
        // today's list: rows, sound-only flags; learn again: mode flags, sound-only flags;
        // a word that joins today: its row, its sound-only flag; stamp and reset: one.
        const struct
        {
            const char *Operation;
            int Statement;
        } writes[] = {{"set learned", 2},     {"set learned", 3},     {"set learned", 4}, {"clear learned", 2},
                      {"clear learned", 3},   {"set loved", 2},       {"clear loved", 2}, {"exercise result", 2},
                      {"exercise result", 3}, {"view", 2},            {"today's list", 2}, {"learn again", 2},
                      {"joins today", 2},     {"practice stamp", 1},  {"reset", 1}};
        for (const auto &write : writes)
            for (const auto &fault : faults)
                QTest::addRow("%s, statement %d, %s", write.Operation, write.Statement, fault.Name)
                    << QString::fromLatin1(write.Operation) << write.Statement << fault.Code;
    }
    void failedStatementKeepsNothing()
    {
        QFETCH(QString, operation);
        QFETCH(int, statement);
        QFETCH(int, code);
        const QList<qint32> ids = W->AddWords(6);
        WriteSetting(Key(SettingKey::WordPerDay), QStringLiteral("3"));
        SetStep(QStringLiteral("1"));
        WriteSetting(Key(SettingKey::Display), QStringLiteral("EV"));
        const qint32 id = ids.at(0);
        if (operation != u"today's list")
            QVERIFY(W->Schedule->BuildTodaySchedule(sbStartOfDay));
        // The state the write changes.
        if (operation == u"clear learned")
            QVERIFY(W->Schedule->SetLearned(id));
        if (operation == u"clear loved")
            QVERIFY(W->Schedule->SetLoved(id));
        if (operation == u"reset")
            W->Schedule->SetPracticeResult(id, ptTested, 1);
        if (operation == u"learn again") {
            const QStringList shown = W->TakeAll();
            QCOMPARE(shown.size(), 3);
        }
        const auto fileRows = [this] {
            return Rows(W->Db(), QStringLiteral("SELECT * FROM nodes ORDER BY id"))
                   + Rows(W->Db(), QStringLiteral("SELECT * FROM wods ORDER BY rowid"))
                   + Rows(W->Db(), QStringLiteral("SELECT * FROM sync ORDER BY rowid"));
        };
        const QString queryLearned = Key(SettingKey::QueryLearned);
        const QString keptBefore = ReadSetting(queryLearned, QString());
        const QStringList before = fileRows();
        W->Notices.Shown.clear();

        // The write; a mark tells whether it was saved.
        const auto write = [&]() -> bool {
            TWordRecord word;
            if (operation == u"set learned")
                return W->Schedule->SetLearned(id);
            if (operation == u"clear learned")
                return W->Schedule->ClearLearned(id);
            if (operation == u"set loved")
                return W->Schedule->SetLoved(id);
            if (operation == u"clear loved")
                return W->Schedule->ClearLoved(id);
            if (operation == u"exercise result")
                W->Schedule->SetPracticeResult(id, ptTested, -1);
            else if (operation == u"view")
                W->Schedule->NextWord(word);
            else if (operation == u"today's list")
                W->Schedule->BuildTodaySchedule(sbStartOfDay);
            else if (operation == u"learn again")
                W->Schedule->BuildTodaySchedule(sbLearnAgain);
            else if (operation == u"joins today")
                W->Schedule->AddWordToToday(ids.at(5));
            else if (operation == u"practice stamp")
                W->Schedule->StampHandedOut(id, ptTested);
            else if (operation == u"reset")
                W->Schedule->ResetPracticeResults(ptTested);
            return operation != u"view" || word.id > 0; // the card shows its word all the same
        };
        const bool isMark = operation.endsWith(u"learned") || operation.endsWith(u"loved");
        {
            const TFaultAtStatement fault(W->Db(), statement, true, code);
            bool saved = true;
            QVERIFY_THROWS_NO_EXCEPTION(saved = write());
            QVERIFY(FaultVfs::Fired());
            QCOMPARE(saved, !isMark);
        }
        FaultVfs::Disarm();
        QCOMPARE(fileRows(), before);
        QCOMPARE(W->Notices.Shown.size(), 1);
        QCOMPARE(W->Notices.Shown.first().Kind, TNoticeKind::Error);
        QVERIFY2(W->Notices.Shown.first().Text.startsWith(QStringLiteral("Không thể lưu kết quả học: ")),
                 qPrintable(W->Notices.Shown.first().Text));
        QVERIFY(W->Boxes.Shown.isEmpty());
        QCOMPARE(ReadSetting(queryLearned, QString()),
                 operation == u"set learned"
                     ? keptBefore + u';' + QString::number(id) + QStringLiteral("|2024-03-14 10:00:00")
                     : keptBefore);

        QVERIFY(write());
        QVERIFY(fileRows() != before);
        QCOMPARE(W->Notices.Shown.size(), 1);
    }

    void unreadableLessonIsNotTheEndOfTheLesson()
    {
        W->AddWords(3);
        W->Db().Disconnect();
        W->Db().SetDatabaseName(W->Lesson->Path() + QStringLiteral(".missing"));
        QVERIFY(!W->Schedule->BuildTodaySchedule(sbStartOfDay));
        QVERIFY(W->Notices.Shown.isEmpty());
        QVERIFY(W->Boxes.Shown.isEmpty());
        QVERIFY(!GetPaused());
        QVERIFY(QFile::exists(W->Lesson->Path()));
    }
};

QTEST_GUILESS_MAIN(TestWordSchedule)
#include "tst_wordschedule.moc"
