#include "learning/WordSchedule.h"

#include "learning/SaveFailureNotice.h"

#include "base/DateHelpers.h"
#include "base/Log.h"
#include "base/MessageBoxes.h"
#include "base/RandomSource.h"
#include "base/Wait.h"
#include "storage/Files.h"
#include "storage/Folders.h"
#include "storage/LessonStore.h"
#include "storage/Savepoint.h"
#include "storage/Settings.h"

#include <QFile>
#include <QFileInfo>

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

QString ScheduleTexts::DamagedLesson(const QString &asideName, const QString &lessonName)
{
    QString text = QStringLiteral("Dữ liệu của bài học bị hỏng!\r\n");
    if (!lessonName.isEmpty())
        text += QStringLiteral("Bài học: ") + lessonName + QStringLiteral("\r\n");
    text += QStringLiteral("Vorla sẽ chuyển sang bài học \"100 từ căn bản\".");
    if (!asideName.isEmpty())
        text += QStringLiteral("\r\nFile bài học hỏng được giữ lại ở: ") + asideName;
    return text;
}

// --- Construction -------------------------------------------------------------------------

TWordSchedule::TWordSchedule(TLearningSession &session, TLessonStore &lessonDatabase,
                             TLessonStore &soundDatabase, TNotices &notices,
                             TDisplayModeObserver &modeObserver)
    : FSession(session), FLesson(lessonDatabase), FStore(lessonDatabase), FSound(soundDatabase),
      FNotices(notices), FModeObserver(modeObserver)
{
}

// --- Damage and failed writes --------------------------------------------------------------

void TWordSchedule::NoteCaught(const char *what, bool rethrowOthers)
{
    TDatabaseFault fault = TDatabaseFault::None;
    try {
        throw;
    } catch (const std::exception &error) {
        fault = DatabaseFaultOf(error);
    } catch (...) {
    }
    if (fault == TDatabaseFault::None && rethrowOthers)
        throw;
    LogCaughtException(what);
    if (fault == TDatabaseFault::Damaged)
        FDamageFound = true;
    else if (IsWriteFault(fault))
        TSaveFailureNotice(FSession, FNotices).Report(fault);
}

template <class TWrite>
bool TWordSchedule::Guarded(const char *what, TWrite &&write)
{
    bool done = false;
    try {
        done = write();
    } catch (...) {
        NoteCaught(what, true);
    }
    return !RecoverIfDamaged() && done;
}

bool TWordSchedule::RecoverIfDamaged()
{
    if (!FDamageFound && !FLesson.DamageSeen())
        return false;
    RecoverDamagedLesson();
    return true;
}

void TWordSchedule::RecoverDamagedLesson()
{
    FDamageFound = false;
    FLesson.ClearDamageSeen();
    if (FRecovering)
        return;
    FRecovering = true;
    const QString lessonName = FSession.CurrentLesson.id == 0 ? QStringLiteral("100 từ căn bản")
                                                                : FSession.CurrentLesson.lesson_name;
    const QString damaged = FLesson.DatabaseName();
    FLesson.Disconnect();
    // The damaged file is kept aside for whoever wants to rescue it.
    const QString aside = SetFileAside(damaged);
    WriteSetting(QString::fromLatin1(SettingKey::Lesson), QStringLiteral("trial"));
    FSession.CurrentLesson = TLessonInfo(); // the built-in lesson's record
    const QString builtIn = GetCurrentLessonDbPath();
    if (!QFileInfo::exists(builtIn)) // the damaged one was the built-in lesson itself
        SeedProgramFolder(GetInstalledFolder(), GetExeFolder());
    FLesson.SetDatabaseName(builtIn);
    FLesson.Connect();
    // The sounds are the sample lesson's too.
    FSound.Disconnect();
    FSound.SetDatabaseName(GetCurrentSoundDbPath());
    // Today's list of the sample lesson stands before the box's wait lets the loop run.
    FSession.ScheduleDate.clear();
    BuildTodaySchedule(sbStartOfDay);
    // The counters are the sample lesson's from now on, also in the settings a restart reads.
    SetTotalWords(FLesson.CountWords());
    StoreLearnedCount();
    StoreLovedCount();
    FDamageFound = false;
    FLesson.ClearDamageSeen();
    if (FLessonReplaced)
        FLessonReplaced();
    ShowErrorBox(ScheduleTexts::DamagedLesson(aside, lessonName));
    FRecovering = false;
}

// --- Today's list -------------------------------------------------------------------------

void TWordSchedule::EnsureToday()
{
    if (!FSession.ScheduleDate.isEmpty() && FSession.ScheduleDate != TodayStr())
        BuildTodaySchedule(sbStartOfDay);
}

bool TWordSchedule::BuildTodaySchedule(int kind)
{
    return Guarded("today's list not prepared", [this, kind] { return BuildTodayScheduleIn(kind); });
}

bool TWordSchedule::BuildTodayScheduleIn(int kind)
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
        const bool unlearned = FStore.HasUnlearnedWord(today);
        {
            // The flags of today's rows change whole or not at all (and before the notice's
            // wait lets other handlers run).
            TSavepoint savepoint(FLesson, "learn_again");
            // Today's unlearned words will be shown again in the relevant modes.
            if (unlearned)
                FStore.ClearModeFlagsOfUnlearned(display == Auto() ? DisplayModeCycle() : QStringList{display}, today);
            SetSoundModeShown(today);
            savepoint.Release();
        }
        if (!unlearned)
            ShowAllRememberedNotice();
        return true;
    }
    case sbStartOfDay:
        if (FStore.IsDayScheduled(today))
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
    const QString skipDay = kind == sbLearnMore ? today : QString();

    QList<qint32> ids;
    TScheduleReadEnd end = TScheduleReadEnd::Complete;
    if (GetRandomTerms()) {
        end = FStore.ReadNewWordsAtRandom(wordPerDay, skipDay, ids);
    } else {
        // The order of "ORDER BY loved_on DESC, ord" over the unlearned words (ties in id
        // order), read in two parts so that nothing sorts every unlearned word: the loved
        // words, then the others.
        end = FStore.ReadLovedNewWords(wordPerDay, skipDay, ids);
        if (end == TScheduleReadEnd::Complete && ids.size() < wordPerDay)
            end = FStore.ReadUnlovedNewWords(wordPerDay - int(ids.size()), skipDay, ids);
    }
    if (end == TScheduleReadEnd::Damaged) {
        FDamageFound = true; // recovered once this build has ended
        return false;
    }
    const bool failed = end == TScheduleReadEnd::Failed;

    if (!ids.isEmpty()) {
        // The day's list enters whole or not at all, with its sound-only flags.
        FStore.AddDayRows(today, ids, SoundModeNeverShown());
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

bool TWordSchedule::SoundModeNeverShown() const
{
    return !QFileInfo::exists(FSound.DatabaseName()) || GetNotSoundOnly();
}

void TWordSchedule::SetSoundModeShown(const QString &today)
{
    if (SoundModeNeverShown())
        FStore.MarkSoundModeShown(today);
}

bool TWordSchedule::AddWordToToday(qint32 id)
{
    try {
        EnsureToday();
        const QString today = TodayStr();
        if (!FStore.IsWordOnDay(id, today)) {
            TSavepoint savepoint(FLesson, "add_to_today");
            FStore.InsertDayRows(today, {id});
            // A word that joins later follows the day's sound-only rule too.
            SetSoundModeShown(today);
            savepoint.Release();
        }
    } catch (...) {
        // Joining today's list is a convenience: the caller's own change stands.
        NoteCaught("word not added to today's list", false);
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

void TWordSchedule::NextWord(TWordRecord &word)
{
    // A lesson found damaged on the way is replaced by the sample lesson, whose
    // word comes instead.
    for (int attempt = 0; attempt < 2; ++attempt) {
        try {
            PickNextWord(word);
        } catch (...) {
            word.id = -1;
            NoteCaught("next word not read", true);
        }
        if (!RecoverIfDamaged())
            return;
        word.id = -1;
    }
}

void TWordSchedule::PickNextWord(TWordRecord &word)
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
    // Errors are logged and go no further: a view that was not counted never stops the loop.
    const TDatabaseFault fault = FStore.RecordView(ValidMode(mode), id.toLongLong(), today);
    if (fault == TDatabaseFault::Damaged)
        FDamageFound = true;
    else if (IsWriteFault(fault))
        TSaveFailureNotice(FSession, FNotices).Report(fault);
}

QString TWordSchedule::QueryNextWordId(const QString &mode, const QString &today)
{
    if (IsLearningStep()) {
        const QString column = ValidMode(mode);
        if (column.isEmpty())
            return {};
        return FStore.NextUnshownWordId(column, today, GetRandomVorla());
    }
    if (GetOnlyLoved()) // every loved, unlearned word of the lesson, whatever its day
        return FStore.RandomLovedUnlearnedWordId();
    return FStore.RandomUnlearnedWordId(today);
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
    QStringList modes;
    if (display != Auto()) {
        modes << display;
    } else {
        for (const QString &mode : DisplayModeCycle())
            if (IsAutoModeOn(mode))
                modes << mode;
        if (modes.isEmpty())
            return true; // no automatic mode: nothing can be shown
    }
    return !FStore.HasUnlearnedWordUnshownIn(modes, TodayStr());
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

bool TWordSchedule::PracticeDone(bool flag, int type)
{
    return flag || !FStore.HasUnlearnedWordNotDone(PracticeColumns(type), TodayStr());
}

bool TWordSchedule::GetPractiseDone()
{
    EnsureToday();
    return PracticeDone(::GetPractiseDone(), ptPractised);
}

bool TWordSchedule::GetHearingDone()
{
    EnsureToday();
    return PracticeDone(::GetHearingDone(), ptHeard);
}

bool TWordSchedule::GetSeeingDone()
{
    EnsureToday();
    return PracticeDone(::GetSeeingDone(), ptSaw);
}

bool TWordSchedule::GetTestingDone()
{
    EnsureToday();
    return PracticeDone(::GetTestingDone(), ptTested);
}

bool TWordSchedule::IsTodayAllLearned()
{
    EnsureToday();
    return !FStore.HasUnlearnedWord(TodayStr());
}

// --- Learned and loved ------------------------------------------------------------------------

void TWordSchedule::Journal(qint32 id, const QString &field, const QString &value)
{
    FLesson.AddSyncRow(TSyncRec{id, field, value}, FSession.CurrentLesson.remote != 0);
}

bool TWordSchedule::SetLearned(qint32 id)
{
    return Guarded("learned mark not saved", [this, id] { return SetLearnedIn(id); });
}

bool TWordSchedule::SetLearnedIn(qint32 id)
{
    FSession.SetLastScore(3);
    const QString stamp = NowStr();
    const int points = FSession.LastScore();
    try {
        // The day rows, the word and its journal rows: one write, kept whole or not at all.
        TSavepoint savepoint(FLesson, "set_learned");
        FStore.SetDayRowsLearned(id, stamp);
        FStore.SetWordLearned(id, stamp, points);
        Journal(id, QStringLiteral("learned_on"), stamp);
        Journal(id, QStringLiteral("learned_point"), QString::number(points));
        savepoint.Release();
    } catch (...) {
        // Kept in the settings so that the mark is not lost without a trace.
        const QString key = QString::fromLatin1(SettingKey::QueryLearned);
        WriteSetting(key, ReadSetting(key, QString::fromLatin1(SettingDefault::QueryLearned)) + u';'
                              + QString::number(id) + u'|' + stamp);
        NoteCaught("learned mark kept in the settings", true);
        return false;
    }
    RemoveFromHistories(id);
    StoreLearnedCount();
    return true;
}

bool TWordSchedule::ClearLearned(qint32 id)
{
    return Guarded("learned mark not cleared", [this, id] {
        {
            // The day rows, the word and its journal rows: one write, kept whole or not at all.
            TSavepoint savepoint(FLesson, "clear_learned");
            FStore.ClearDayRowsLearned(id);
            FStore.ClearWordLearned(id);
            Journal(id, QStringLiteral("learned_on"), QString());
            Journal(id, QStringLiteral("learned_point"), QString::number(FSession.LastScore()));
            savepoint.Release();
        }
        StoreLearnedCount();
        return true;
    });
}

bool TWordSchedule::SetLoved(qint32 id)
{
    return Guarded("loved mark not saved", [this, id] {
        const QString stamp = NowStr();
        {
            // The mark and its journal row: kept whole or not at all.
            TSavepoint savepoint(FLesson, "set_loved");
            FStore.SetWordLoved(id, stamp);
            Journal(id, QStringLiteral("loved_on"), stamp);
            savepoint.Release();
        }
        AddWordToToday(id);
        StoreLovedCount();
        return true;
    });
}

qint64 TWordSchedule::AddLovedWordForToday(const TWordRecord &word)
{
    EnsureToday();
    const QString stamp = NowStr();
    const QString today = TodayStr();
    qint64 id = 0;
    {
        TSavepoint savepoint(FLesson, "add_loved_word");
        id = FLesson.InsertNode(word);
        FStore.SetWordLoved(qint32(id), stamp);
        Journal(qint32(id), QStringLiteral("loved_on"), stamp);
        FStore.InsertDayRows(today, {qint32(id)});
        // A word that joins later follows the day's sound-only rule too.
        SetSoundModeShown(today);
        savepoint.Release();
    }
    StoreLovedCount();
    return id;
}

bool TWordSchedule::ClearLoved(qint32 id)
{
    return Guarded("loved mark not cleared", [this, id] {
        {
            // The mark and its journal row: kept whole or not at all.
            TSavepoint savepoint(FLesson, "clear_loved");
            FStore.ClearWordLoved(id);
            Journal(id, QStringLiteral("loved_on"), QString());
            savepoint.Release();
        }
        StoreLovedCount();
        return true;
    });
}

void TWordSchedule::StoreLearnedCount()
{
    WriteSetting(QString::fromLatin1(SettingKey::Learned), FLesson.CountLearned());
}

QString TWordSchedule::StoreLovedCount()
{
    const QString count = FLesson.CountLoved();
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
    Guarded("exercise result not saved", [&] {
        // The result and its journal rows: one write, kept whole or not at all.
        TSavepoint savepoint(FLesson, "practice_result");
        FStore.SetPracticeResult(id, columns, result, points);
        Journal(id, columns.Result, QString::number(result));
        Journal(id, columns.Points, QString::number(points));
        savepoint.Release();
        return true;
    });
}

void TWordSchedule::NextPracticeWord(int type, TWordRecord &word)
{
    const TPracticeColumns columns = PracticeColumns(type);
    if (!columns.IsValid()) {
        word.id = -1;
        return;
    }
    EnsureToday();
    const QString id = FStore.NextPracticeWordId(columns, TodayStr(), FSession.QuizInLearning);
    if (id.isEmpty() || RecoverIfDamaged()) {
        word.id = -1;
        return;
    }
    // A stamp that could not be written leaves the word to be handed out again.
    const QString lessonFile = FLesson.DatabaseName();
    Guarded("practice word not stamped", [&] {
        FStore.StampPracticeHandedOut(id.toLongLong(), columns, NowStr());
        return true;
    });
    if (FLesson.DatabaseName() != lessonFile) { // found damaged: the sample lesson is current now
        word.id = -1;
        return;
    }
    FLesson.ReadNode(id.toLongLong(), word);
}

void TWordSchedule::StampHandedOut(qint32 id, int type)
{
    const TPracticeColumns columns = PracticeColumns(type);
    if (columns.IsValid())
        Guarded("practice word not stamped", [&] {
            FStore.StampPracticeHandedOut(id, columns, NowStr());
            return true;
        });
}

qint32 TWordSchedule::CountPracticeLeft(int type)
{
    const TPracticeColumns columns = PracticeColumns(type);
    if (!columns.IsValid())
        return 0;
    EnsureToday();
    return FStore.CountPracticeLeft(columns, TodayStr());
}

QStringList TWordSchedule::LoadPractiseIds()
{
    EnsureToday();
    return FStore.PracticeWordIdsLeft(PracticeColumns(ptPractised), TodayStr());
}

void TWordSchedule::ResetPracticeResults(int type)
{
    const TPracticeColumns columns = PracticeColumns(type);
    if (!columns.IsValid())
        return;
    EnsureToday();
    int changed = -1;
    if (!Guarded("exercise results not reset", [&] {
            changed = FStore.ResetPracticeResults(columns, TodayStr());
            return true;
        }))
        return;
    if (changed == 0) // no unlearned word in today's list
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
