#include "learning/WordSchedule.h"

#include "storage/DISQLite3Errors.h"
#include "storage/DISQLite3Statement.h"
#include "base/DateHelpers.h"
#include "storage/Folders.h"
#include "base/MessageBoxes.h"
#include "base/RandomSource.h"
#include "storage/Settings.h"
#include "storage/VorlaDatabase.h"
#include "base/Wait.h"

#include <QFile>
#include <QFileInfo>

#include <sqlite3.h>

#include <algorithm>
#include <utility>

namespace {

constexpr int kLongNoticeWaitMs = 10000;
// The automatic cycle looks at each of the five modes once per round; after this
// many retries it stops even when the completion check and the word queries
// disagree (an engine error in one of them), instead of spinning for ever.
constexpr int kMaxModeRetries = 25;

QString Auto()
{
    return QString::fromLatin1(DisplayAuto);
}

QString CurrentDisplay()
{
    return ValidDisplay(GetDisplay());
}

bool AutoModeOn(const QString &mode)
{
    if (mode == u"EV")
        return GetAutoEV();
    if (mode == u"VE")
        return GetAutoVE();
    if (mode == u"E")
        return GetAutoE();
    if (mode == u"V")
        return GetAutoV();
    if (mode == u"S")
        return GetAutoS();
    return false;
}

// A lesson file that cannot be read as a lesson: tables missing, pages damaged,
// or (keyed) a header that does not decrypt to a database.
bool IsDamagedLessonError(const ESQLite3 &error, bool keyed)
{
    const int primary = error.ErrorCode() & 0xFF;
    const QString text = error.Message();
    return text.contains(u"no such table") || text.contains(u"malformed") || primary == SQLITE_CORRUPT
           || (keyed && primary == SQLITE_NOTADB);
}

// How reading a day's new words ended: every row read, an engine error, or an error
// that shows the lesson file damaged.
enum class TReadEnd { Complete, Failed, Damaged };

// Appends column 0 (a word id) of every row of the query to ids. An error ends the
// reading; the ids read before it stay.
TReadEnd ReadIds(TVorlaDatabase &db, const QString &sql, const QVariantList &values, bool keyed,
                 QList<qint32> &ids)
{
    try {
        const std::unique_ptr<TDISQLite3Statement> statement = db.PrepareBound(sql, values);
        while (statement->Step() == SQLITE_ROW)
            ids << statement->ColumnInt(0);
    } catch (const ESQLite3 &error) {
        return IsDamagedLessonError(error, keyed) ? TReadEnd::Damaged : TReadEnd::Failed;
    } catch (const std::exception &) {
        return TReadEnd::Failed;
    }
    return TReadEnd::Complete;
}

// Moves a file out of the way under a name of its own ("<name>.bad", then
// "<name>.bad2", ...), never replacing an older one. The new name, or empty when
// nothing was moved.
QString RenameAside(const QString &path)
{
    if (path.isEmpty() || !QFileInfo::exists(path))
        return {};
    for (int n = 1; n < 1000; ++n) {
        const QString aside = path + QStringLiteral(".bad") + (n == 1 ? QString() : QString::number(n));
        if (QFileInfo::exists(aside) || QFileInfo(aside).isSymLink())
            continue;
        return QFile::rename(path, aside) ? aside : QString();
    }
    return {};
}

qint32 ToId(const QString &text, bool *ok = nullptr)
{
    return text.toInt(ok);
}

// Writes a boolean setting only when it reads otherwise: every setting write
// rewrites the settings file, while a read that already gives the value shows
// every reader the same as the write would.
void PutBool(const char *key, const char *defaultText, bool value)
{
    const QString name = QString::fromLatin1(key);
    if (ReadBoolSetting(name, TextToBool(QString::fromLatin1(defaultText))) != value)
        WriteBoolSetting(name, value);
}

// A savepoint that is rolled back unless released, so a failed write leaves
// nothing half done.
class TScheduleSavepoint
{
public:
    explicit TScheduleSavepoint(TVorlaDatabase &db) : FDb(db)
    {
        FDb.ExecuteBound(QStringLiteral("SAVEPOINT schedule"), {});
    }
    ~TScheduleSavepoint()
    {
        if (FReleased)
            return;
        try {
            FDb.Execute(QStringLiteral("ROLLBACK TO schedule; RELEASE schedule"));
        } catch (...) {
            // The error that brought us here is the one the caller sees.
        }
    }
    TScheduleSavepoint(const TScheduleSavepoint &) = delete;
    TScheduleSavepoint &operator=(const TScheduleSavepoint &) = delete;
    void Release()
    {
        FDb.ExecuteBound(QStringLiteral("RELEASE schedule"), {});
        FReleased = true;
    }

private:
    TVorlaDatabase &FDb;
    bool FReleased = false;
};

} // namespace

// --- Texts ------------------------------------------------------------------------------

QString ScheduleTexts::EndOfLesson()
{
    return QStringLiteral("Xin chúc mừng!\n\rBạn đã học đến những từ cuối cùng của bài học.\n\r"
                          "Bạn có thể tạo bài học từ Excel hoặc download bài học ở ")
           + QString::fromLatin1(MakerWebSite) + QStringLiteral(" để học tiếp.");
}

QString ScheduleTexts::AllRememberedNotice()
{
    return QStringLiteral("Wow, bạn đã nhớ tất cả các từ cho ngày hôm nay rồi.\n\r"
                          "Bạn hãy chọn \"Học nữa\" (gõ M) để học các từ khác!");
}

QString ScheduleTexts::AllRememberedBox()
{
    return QStringLiteral("Wow, bạn đã nhớ tất cả các từ cho ngày hôm nay rồi.\n\r"
                          "Bấm M để học nữa hoặc thư giãn và chúc bạn học tốt vào ngày mai nhé!\n\r");
}

QString ScheduleTexts::DamagedLesson(const QString &asideName)
{
    QString text = QStringLiteral("Dữ liệu của bài học bị hỏng!\r\n"
                                  "Vorla sẽ chuyển sang bài học \"100 từ căn bản\".");
    if (!asideName.isEmpty())
        text += QStringLiteral("\r\nFile bài học hỏng được giữ lại ở: ") + asideName;
    return text;
}

// --- Construction -------------------------------------------------------------------------

TWordSchedule::TWordSchedule(TLearningSession &session, TVorlaDatabase &lessonDatabase,
                             const TVorlaDatabase &soundDatabase, TNotices &notices,
                             TDisplayModeObserver &modeObserver)
    : FSession(session), FLesson(lessonDatabase), FSound(soundDatabase), FNotices(notices),
      FModeObserver(modeObserver)
{
}

// --- Today's list -------------------------------------------------------------------------

void TWordSchedule::EnsureToday()
{
    if (!FSession.ScheduleDate.isEmpty() && FSession.ScheduleDate != TodayStr())
        BuildTodaySchedule(sbStartOfDay);
}

bool TWordSchedule::BuildTodaySchedule(int kind)
{
    if (kind == sbLearnAgain)
        EnsureToday();
    const QString today = TodayStr();
    FSession.ScheduleDate = today;

    // The day-state flags, and the running exercise flags, start the day clear.
    for (const auto &[key, defaultText] :
         {std::pair{SettingKey::LearnDone, SettingDefault::LearnDone},
          std::pair{SettingKey::PractiseDone, SettingDefault::PractiseDone},
          std::pair{SettingKey::HearingDone, SettingDefault::HearingDone},
          std::pair{SettingKey::SeeingDone, SettingDefault::SeeingDone},
          std::pair{SettingKey::TestingDone, SettingDefault::TestingDone},
          std::pair{SettingKey::Testing, SettingDefault::Testing},
          std::pair{SettingKey::Practising, SettingDefault::Practising}})
        PutBool(key, defaultText, false);

    const QString display = CurrentDisplay();
    if (display == Auto())
        SetDisplayMode(QStringLiteral("EV"));

    switch (kind) {
    case sbLearnAgain: {
        const QString unlearned = FLesson.QueryValue(
            QStringLiteral("SELECT wid FROM wods WHERE (learned IS NULL) AND (date=?) LIMIT 1"), {today});
        if (!unlearned.isEmpty()) {
            // Today's unlearned words will be shown again in the relevant modes.
            const QString columns = display == Auto()
                                        ? QStringLiteral("EV = NULL, VE = NULL, E = NULL, V = NULL, S = NULL")
                                        : display + QStringLiteral(" = NULL");
            FLesson.ExecuteBound(QStringLiteral("UPDATE wods SET ") + columns
                                     + QStringLiteral(" WHERE (learned IS NULL) AND (date=?)"),
                                 {today});
        } else {
            ShowAllRememberedNotice();
        }
        SetSoundModeShown(today);
        return true;
    }
    case sbStartOfDay:
        if (!FLesson.QueryValue(QStringLiteral("SELECT wid FROM wods WHERE date=? LIMIT 1"), {today}).isEmpty())
            return true; // today's list exists
        if (!GetRunReview())
            SetStep(QStringLiteral("1"));
        return BuildStartOrMore(kind, today);
    case sbLearnMore:
        return BuildStartOrMore(kind, today);
    default:
        return false;
    }
}

bool TWordSchedule::BuildStartOrMore(int kind, const QString &today)
{
    // Loved words first (newest love first), then the others in lesson order or at
    // random; a learned word never enters, learn more skips the words of today.
    const int wordPerDay = GetWordPerDay().toInt();
    QString notToday;
    QVariantList todayValue;
    if (kind == sbLearnMore) {
        notToday = QStringLiteral(" AND (id NOT IN (SELECT wid FROM wods WHERE date=?))");
        todayValue << today;
    }

    const bool keyed = !FLesson.Password().isEmpty();
    QList<qint32> ids;
    TReadEnd end = TReadEnd::Complete;
    if (GetRandomTerms()) {
        // A random order needs every unlearned word: one query, sorted whole.
        end = ReadIds(FLesson,
                      QStringLiteral("SELECT id FROM nodes WHERE (learned_on IS NULL)") + notToday
                          + QStringLiteral(" ORDER BY loved_on DESC, RANDOM() LIMIT ?"),
                      todayValue + QVariantList{wordPerDay}, keyed, ids);
    } else {
        // The order of "ORDER BY loved_on DESC, ord" over the unlearned words (ties in id
        // order), read in two parts so that nothing sorts every unlearned word: NULL sorts
        // lowest, so the loved words come first, and they are few; the unary + keeps the
        // engine from finding them among all unlearned words through nodes_learned_on.
        end = ReadIds(FLesson,
                      QStringLiteral("SELECT id FROM nodes WHERE (+learned_on IS NULL) AND (loved_on IS NOT NULL)")
                          + notToday + QStringLiteral(" ORDER BY loved_on DESC, ord, id LIMIT ?"),
                      todayValue + QVariantList{wordPerDay}, keyed, ids);
        // Then the others, from the front of the index nodes_new_words where the lesson
        // has it (a lesson without it gives the same words, sorted).
        if (end == TReadEnd::Complete && ids.size() < wordPerDay)
            end = ReadIds(FLesson,
                          QStringLiteral("SELECT id FROM nodes WHERE (learned_on IS NULL) AND (loved_on IS NULL)")
                              + notToday + QStringLiteral(" ORDER BY ord, id LIMIT ?"),
                          todayValue + QVariantList{wordPerDay - ids.size()}, keyed, ids);
    }
    if (end == TReadEnd::Damaged) {
        RecoverDamagedLesson();
        return false;
    }
    const bool failed = end == TReadEnd::Failed;

    if (!ids.isEmpty()) {
        // One statement for all rows: the day's list enters whole or not at all.
        QString insert = QStringLiteral("INSERT INTO wods(wid, date) VALUES ");
        QVariantList row{today};
        for (qsizetype i = 0; i < ids.size(); ++i) {
            insert += (i == 0 ? QStringLiteral("(?") : QStringLiteral(", (?")) + QString::number(i + 2)
                      + QStringLiteral(", ?1)");
            row << ids.at(i);
        }
        TScheduleSavepoint savepoint(FLesson);
        FLesson.ExecuteBound(insert, row);
        SetSoundModeShown(today);
        savepoint.Release();
        return true;
    }
    if (failed)
        return false; // an unreadable lesson is not the end of the lesson

    // Every word of the lesson is learned or already in today's list.
    SetPaused();
    FNotices.ShowInfo(ScheduleTexts::EndOfLesson());
    StoreLearnedCount();
    StoreLovedCount();
    WaitWithMessages(kLongNoticeWaitMs);
    return true;
}

void TWordSchedule::RecoverDamagedLesson()
{
    const QString damaged = FLesson.DatabaseName();
    FLesson.Disconnect();
    // The damaged file is kept aside for whoever wants to rescue it.
    const QString aside = RenameAside(damaged);
    WriteSetting(QString::fromLatin1(SettingKey::Lesson), QStringLiteral("trial"));
    FSession.CurrentLesson = TLessonInfo(); // the built-in lesson's record
    const QString builtIn = GetCurrentLessonDbPath();
    if (!QFileInfo::exists(builtIn)) // the damaged one was the built-in lesson itself
        SeedProgramFolder(GetInstalledFolder(), GetExeFolder());
    FLesson.SetDatabaseName(builtIn);
    FLesson.Connect();
    ShowErrorBox(ScheduleTexts::DamagedLesson(aside));
}

void TWordSchedule::SetSoundModeShown(const QString &today)
{
    // Rows flagged before are left as they are: a word that joins rewrites only its own row.
    if (!QFileInfo::exists(FSound.DatabaseName()) || GetNotSoundOnly())
        FLesson.ExecuteBound(QStringLiteral("UPDATE wods SET S = 1 WHERE date = ? AND S IS NOT 1"), {today});
}

bool TWordSchedule::AddWordToToday(qint32 id)
{
    try {
        EnsureToday();
        const QString today = TodayStr();
        if (FLesson.QueryValue(QStringLiteral("SELECT wid FROM wods WHERE date=? AND wid=? LIMIT 1"), {today, id})
                .isEmpty()) {
            FLesson.ExecuteBound(QStringLiteral("INSERT INTO wods(wid, date) VALUES (?, ?)"), {id, today});
            // A word that joins later follows the day's sound-only rule too.
            SetSoundModeShown(today);
        }
    } catch (...) {
        // Joining today's list is a convenience: the caller's own change stands.
    }
    return true;
}

// --- The next word ------------------------------------------------------------------------

void TWordSchedule::SetDisplayMode(const QString &mode)
{
    const QString key = QString::fromLatin1(SettingKey::Mode);
    if (ReadSetting(key, QString::fromLatin1(SettingDefault::Mode)) != mode)
        WriteSetting(key, mode);
    FModeObserver.DisplayModeChanged(mode);
}

QString TWordSchedule::CurrentAutoMode() const
{
    // The setting Mode, read as its default "EV" when it is not a mode; "EV" with
    // AutoEV off moves on to the next enabled mode.
    QString mode = ModeColumn(ReadSetting(QString::fromLatin1(SettingKey::Mode),
                                          QString::fromLatin1(SettingDefault::Mode)));
    if (mode.isEmpty())
        mode = QStringLiteral("EV");
    if (mode == u"EV" && !GetAutoEV())
        NextEnabledMode(QStringLiteral("VE"), mode);
    return mode;
}

QString TWordSchedule::ValidMode(const QString &mode) const
{
    return ModeColumn(mode);
}

void TWordSchedule::NextWord(TNodeRec &word)
{
    EnsureToday();
    const QString today = TodayStr();
    const bool learning = IsLearningStep();
    const QString display = CurrentDisplay();
    QString mode;
    QString id;

    if (!learning) {
        id = QueryNextWordId(display, today);
    } else if (display != Auto()) {
        mode = display;
        SetDisplayMode(mode);
        id = QueryNextWordId(mode, today);
    } else {
        mode = CurrentAutoMode();
        // The card reads the mode back from the setting: a stored Mode that is no
        // mode, or a disabled "EV", is replaced by the mode actually used.
        if (mode != ReadSetting(QString::fromLatin1(SettingKey::Mode), QString::fromLatin1(SettingDefault::Mode)))
            SetDisplayMode(mode);
        id = QueryNextWordId(mode, today);
        // The first four retries never give up; from the fifth on, the cycle gives
        // up once nothing of today is left in any enabled mode.
        for (int i = 1; id.isEmpty(); ++i) {
            mode = i > kMaxModeRetries ? QString() : NextMode(mode, i > 4);
            if (mode.isEmpty()) {
                word.id = -1;
                return;
            }
            SetDisplayMode(mode);
            id = QueryNextWordId(mode, today);
        }
    }
    if (id.isEmpty()) {
        word.id = -1;
        return;
    }

    FLesson.ReadNode(id.toLongLong(), word);
    if (learning) {
        RecordView(mode, id, today);
        FSession.LearnHistory.append(id);
        FSession.LearnHistoryPos = qint32(FSession.LearnHistory.size() - 1);
    } else {
        FSession.ReviewHistory.append(id);
        FSession.ReviewHistoryPos = qint32(FSession.ReviewHistory.size() - 1);
    }
    // The word presented before this one: the caller takes the new word afterwards.
    SetWord(FSession.CurrentWord.title);
    SetCurrentWid(QString::number(FSession.CurrentWord.id));
}

void TWordSchedule::RecordView(const QString &mode, const QString &id, const QString &today)
{
    const QString column = ValidMode(mode);
    const qint64 wid = id.toLongLong();
    // Both writes in one transaction: one commit instead of two. Errors are ignored:
    // a view that was not counted never stops the loop.
    try {
        TScheduleSavepoint savepoint(FLesson);
        try {
            if (!column.isEmpty())
                FLesson.ExecuteBound(QStringLiteral("UPDATE wods SET ") + column
                                         + QStringLiteral(" = 1 WHERE wid = ? AND date = ?"),
                                     {wid, today});
        } catch (...) {
        }
        try {
            FLesson.ExecuteBound(QStringLiteral("UPDATE nodes SET view = view + 1 WHERE id = ?"), {wid});
        } catch (...) {
        }
        savepoint.Release();
    } catch (...) {
    }
}

QString TWordSchedule::QueryNextWordId(const QString &mode, const QString &today)
{
    if (IsLearningStep()) {
        const QString column = ValidMode(mode);
        if (column.isEmpty())
            return {};
        return FLesson.QueryValue(QStringLiteral("SELECT wid FROM wods WHERE learned IS NULL AND date = ? AND ")
                                      + column + QStringLiteral(" IS NULL")
                                      + (GetRandomVorla() ? QStringLiteral(" ORDER BY RANDOM()") : QString())
                                      + QStringLiteral(" LIMIT 1"),
                                  {today});
    }
    if (GetOnlyLoved()) // every loved, unlearned word of the lesson, whatever its day
        return FLesson.QueryValue(QStringLiteral("SELECT id FROM nodes WHERE loved_on IS NOT NULL AND "
                                                 "learned_on IS NULL ORDER BY RANDOM() LIMIT 1"));
    return FLesson.QueryValue(
        QStringLiteral("SELECT wid FROM wods WHERE learned IS NULL AND date = ? ORDER BY RANDOM() LIMIT 1"),
        {today});
}

QString TWordSchedule::NextMode(const QString &mode, bool giveUp)
{
    const QString current = ModeColumn(mode);
    const QStringList &cycle = DisplayModeCycle();
    // The mode after this one (a text that is no mode starts the cycle at "EV").
    const QString next = current.isEmpty() ? cycle.first() : cycle.at((cycle.indexOf(current) + 1) % cycle.size());
    QString result = next;
    NextEnabledMode(next, result);
    if (giveUp && IsLearnStepComplete())
        return {};
    return result;
}

bool TWordSchedule::IsLearnStepComplete()
{
    const QString display = CurrentDisplay();
    QStringList conditions;
    if (display != Auto()) {
        conditions << display + QStringLiteral(" IS NULL");
    } else {
        for (const QString &mode : DisplayModeCycle())
            if (AutoModeOn(mode))
                conditions << QStringLiteral("(") + mode + QStringLiteral(" IS NULL)");
        if (conditions.isEmpty())
            return true; // no automatic mode: nothing can be shown
    }
    return FLesson
        .QueryValue(QStringLiteral("SELECT wid FROM wods WHERE (") + conditions.join(QStringLiteral(" OR "))
                        + QStringLiteral(") AND (date = ?) AND (learned IS NULL) LIMIT 1"),
                    {TodayStr()})
        .isEmpty();
}

QString TWordSchedule::ChooseReviewMode()
{
    const QString display = CurrentDisplay();
    if (display != Auto())
        return display;
    static const char *const reviewModes[] = {"EV", "VE", "E", "V"}; // never sound only
    const int pick = std::clamp(RandomSource().Random(4), 0, 3);
    const QString mode = QString::fromLatin1(reviewModes[pick]);
    SetDisplayMode(mode);
    return mode;
}

// --- Day-state flags ------------------------------------------------------------------------

bool TWordSchedule::GetLearnDone()
{
    EnsureToday();
    if (!ReadBoolSetting(QString::fromLatin1(SettingKey::LearnDone), TextToBool(QString::fromLatin1(SettingDefault::LearnDone))))
        return false;
    if (!IsLearnStepComplete()) {
        ClearLearnDone();
        return false;
    }
    return true;
}

bool TWordSchedule::PracticeDone(bool flag, const QString &resultColumn)
{
    if (flag)
        return true;
    // A word counts as not done only while its result is 0 (a reset puts 0 there).
    return FLesson
        .QueryValue(QStringLiteral("SELECT id FROM nodes WHERE (") + resultColumn
                        + QStringLiteral(" = 0) AND (id IN (SELECT wid FROM wods WHERE learned IS NULL AND "
                                         "date = ?)) LIMIT 1"),
                    {TodayStr()})
        .isEmpty();
}

bool TWordSchedule::GetPractiseDone()
{
    EnsureToday();
    return PracticeDone(::GetPractiseDone(), PracticeColumns(ptPractised).Result);
}

bool TWordSchedule::GetHearingDone()
{
    EnsureToday();
    return PracticeDone(::GetHearingDone(), PracticeColumns(ptHeard).Result);
}

bool TWordSchedule::GetSeeingDone()
{
    EnsureToday();
    return PracticeDone(::GetSeeingDone(), PracticeColumns(ptSaw).Result);
}

bool TWordSchedule::GetTestingDone()
{
    EnsureToday();
    return PracticeDone(::GetTestingDone(), PracticeColumns(ptTested).Result);
}

bool TWordSchedule::IsTodayAllLearned()
{
    EnsureToday();
    return FLesson
        .QueryValue(QStringLiteral("SELECT wid FROM wods WHERE learned IS NULL AND date = ? LIMIT 1"), {TodayStr()})
        .isEmpty();
}

// --- Learned and loved ------------------------------------------------------------------------

void TWordSchedule::Journal(qint32 id, const QString &field, const QString &value)
{
    FLesson.AddSyncRow(TSyncRec{id, field, value}, FSession.CurrentLesson.remote != 0);
}

void TWordSchedule::SetLearned(qint32 id)
{
    FSession.SetLastScore(3);
    const QString stamp = NowStr();
    FLesson.ExecuteBound(QStringLiteral("UPDATE wods SET learned = ? WHERE wid = ?"), {stamp, id});
    RemoveFromHistories(id);
    try {
        FLesson.ExecuteBound(QStringLiteral("UPDATE nodes SET learned_on = ?, learned_point = ? WHERE id = ?"),
                             {stamp, int(FSession.LastScore()), id});
    } catch (...) {
        // Kept in the settings so that the mark is not lost without a trace.
        const QString key = QString::fromLatin1(SettingKey::QueryLearned);
        WriteSetting(key, ReadSetting(key, QString::fromLatin1(SettingDefault::QueryLearned)) + u';'
                              + QString::number(id) + u'|' + stamp);
        return;
    }
    Journal(id, QStringLiteral("learned_on"), stamp);
    Journal(id, QStringLiteral("learned_point"), QString::number(FSession.LastScore()));
    StoreLearnedCount();
}

void TWordSchedule::ClearLearned(qint32 id)
{
    FLesson.ExecuteBound(QStringLiteral("UPDATE wods SET learned = NULL WHERE wid = ?"), {id});
    try {
        FLesson.ExecuteBound(QStringLiteral("UPDATE nodes SET learned_on = NULL, learned_point = 0 WHERE id = ?"),
                             {id});
    } catch (...) {
    }
    Journal(id, QStringLiteral("learned_on"), QString());
    Journal(id, QStringLiteral("learned_point"), QString::number(FSession.LastScore()));
    StoreLearnedCount();
}

void TWordSchedule::SetLoved(qint32 id)
{
    const QString stamp = NowStr();
    try {
        FLesson.ExecuteBound(QStringLiteral("UPDATE nodes SET loved_on = ? WHERE id = ?"), {stamp, id});
    } catch (...) {
        return;
    }
    Journal(id, QStringLiteral("loved_on"), stamp);
    AddWordToToday(id);
    StoreLovedCount();
}

void TWordSchedule::ClearLoved(qint32 id)
{
    try {
        FLesson.ExecuteBound(QStringLiteral("UPDATE nodes SET loved_on = NULL WHERE id = ?"), {id});
    } catch (...) {
        return;
    }
    Journal(id, QStringLiteral("loved_on"), QString());
    StoreLovedCount();
}

void TWordSchedule::StoreLearnedCount()
{
    QString count = FLesson.QueryValue(QStringLiteral("SELECT COUNT(id) FROM nodes WHERE learned_on IS NOT NULL"));
    if (count.isEmpty())
        count = QStringLiteral("0");
    WriteSetting(QString::fromLatin1(SettingKey::Learned), count);
}

QString TWordSchedule::StoreLovedCount()
{
    QString count = FLesson.QueryValue(QStringLiteral("SELECT COUNT(id) FROM nodes WHERE loved_on IS NOT NULL"));
    if (count.isEmpty())
        count = QStringLiteral("0");
    WriteSetting(QString::fromLatin1(SettingKey::Loved), count);
    return count;
}

// --- Exercise results ---------------------------------------------------------------------------

void TWordSchedule::SetPracticeResult(qint32 id, int type, int result)
{
    const TPracticeColumns columns = PracticeColumns(type);
    if (!columns.IsValid())
        return;
    const int points = FSession.LastScore();
    result = std::clamp(result, -128, 127); // a signed byte, clamped rather than wrapped
    try {
        FLesson.ExecuteBound(QStringLiteral("UPDATE nodes SET ") + columns.Result + QStringLiteral(" = ?, ")
                                 + columns.Points + QStringLiteral(" = ? WHERE id = ?"),
                             {result, points, id});
    } catch (...) {
    }
    Journal(id, columns.Result, QString::number(result));
    Journal(id, columns.Points, QString::number(points));
}

void TWordSchedule::NextPracticeWord(int type, TNodeRec &word)
{
    const TPracticeColumns columns = PracticeColumns(type);
    if (!columns.IsValid()) {
        word.id = -1;
        return;
    }
    EnsureToday();
    const QString sql = QStringLiteral("SELECT wid FROM wods, nodes WHERE nodes.id = wods.wid AND wods.learned IS NULL "
                                       "AND wods.date = ? AND ((nodes.")
                        + columns.Stamp + QStringLiteral(" IS NULL) OR (nodes.") + columns.Result
                        + QStringLiteral(" = 0))")
                        + (FSession.QuizInLearning ? QStringLiteral(" AND (wods.EV = 1) LIMIT 1")
                                                   : QStringLiteral(" ORDER BY RANDOM() LIMIT 1"));
    const QString id = FLesson.QueryValue(sql, {TodayStr()});
    if (id.isEmpty()) {
        word.id = -1;
        return;
    }
    FLesson.ExecuteBound(QStringLiteral("UPDATE nodes SET ") + columns.Stamp + QStringLiteral(" = ? WHERE id = ?"),
                         {NowStr(), id.toLongLong()});
    FLesson.ReadNode(id.toLongLong(), word);
}

qint32 TWordSchedule::CountPracticeLeft(int type)
{
    const TPracticeColumns columns = PracticeColumns(type);
    if (!columns.IsValid())
        return 0;
    EnsureToday();
    const QString count = FLesson.QueryValue(
        QStringLiteral("SELECT COUNT(wid) FROM wods, nodes WHERE nodes.id = wods.wid AND (wods.learned IS NULL) "
                       "AND wods.date = ? AND ((nodes.")
            + columns.Stamp + QStringLiteral(" IS NULL) OR (nodes.") + columns.Result + QStringLiteral(" = 0))"),
        {TodayStr()});
    return count.toInt();
}

QStringList TWordSchedule::LoadPractiseIds()
{
    EnsureToday();
    QStringList ids;
    const auto statement = FLesson.PrepareBound(
        QStringLiteral("SELECT wid FROM wods, nodes WHERE nodes.id = wods.wid AND wods.learned IS NULL AND "
                       "wods.date = ? AND ((nodes.practised_on IS NULL) OR (nodes.practised_ok = 0))"),
        {TodayStr()});
    while (statement->Step() == SQLITE_ROW)
        ids << statement->ColumnString(0);
    return ids;
}

void TWordSchedule::ResetPracticeResults(int type)
{
    const TPracticeColumns columns = PracticeColumns(type);
    if (!columns.IsValid())
        return;
    EnsureToday();
    const int before = FLesson.TotalChanges();
    FLesson.ExecuteBound(QStringLiteral("UPDATE nodes SET ") + columns.Stamp + QStringLiteral(" = NULL, ")
                             + columns.Result + QStringLiteral(" = 0, ") + columns.Points
                             + QStringLiteral(" = 0 WHERE id IN (SELECT wid FROM wods WHERE learned IS NULL AND "
                                              "date = ?)"),
                         {TodayStr()});
    if (FLesson.TotalChanges() == before) // no unlearned word in today's list
        ShowAllRememberedBox();
}

// --- Histories ------------------------------------------------------------------------------------

qint32 TWordSchedule::HistoryStep(int step)
{
    const bool learning = IsLearningStep();
    const QStringList &history = learning ? FSession.LearnHistory : FSession.ReviewHistory;
    qint32 &pos = learning ? FSession.LearnHistoryPos : FSession.ReviewHistoryPos;
    const qint64 index = qint64(pos) + step;
    if (index < 0 || index >= history.size())
        return 0;
    bool ok = false;
    const qint32 id = ToId(history.at(index), &ok);
    if (!ok)
        return 0;
    pos = qint32(index);
    return id;
}

qint32 TWordSchedule::HistoryBack()
{
    return HistoryStep(-1);
}

qint32 TWordSchedule::HistoryForward()
{
    return HistoryStep(1);
}

void TWordSchedule::RemoveFromHistories(qint32 id)
{
    const QString text = QString::number(id);
    const auto removeFrom = [&text](QStringList &history, qint32 &pos) {
        for (qsizetype i = history.indexOf(text); i >= 0; i = history.indexOf(text)) {
            history.removeAt(i);
            if (i <= pos)
                --pos;
        }
    };
    removeFrom(FSession.LearnHistory, FSession.LearnHistoryPos);
    removeFrom(FSession.ReviewHistory, FSession.ReviewHistoryPos);
}

// --- Notices -----------------------------------------------------------------------------------------

void TWordSchedule::ShowAllRememberedNotice()
{
    if (FSession.CountAllRemembered() < 2) {
        FNotices.ShowInfo(ScheduleTexts::AllRememberedNotice());
        WaitWithMessages(kLongNoticeWaitMs);
    }
}

void TWordSchedule::ShowAllRememberedBox()
{
    ShowInfoBox(ScheduleTexts::AllRememberedBox());
}
