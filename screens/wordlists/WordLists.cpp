#include "screens/wordlists/WordLists.h"

#include "learning/TextMatch.h"
#include "learning/WordSchedule.h"
#include "screens/panel/LearningLoop.h"
#include "storage/LessonStore.h"
#include "storage/Savepoint.h"
#include "storage/Settings.h"
#include "storage/TitleLookup.h"
#include "storage/WordListStore.h"

namespace WordListTexts {
QString NoWords() { return QStringLiteral("Không có từ nào!"); }
QString NoLearnedWords() { return QStringLiteral("Bạn chưa nhớ từ nào!"); }
} // namespace WordListTexts

namespace {

// Closes the word store when the load ends, an error included.
class TDisconnectAtEnd
{
public:
    explicit TDisconnectAtEnd(TLessonStore &db) : FDb(db) {}
    ~TDisconnectAtEnd() { FDb.Disconnect(); }
    TDisconnectAtEnd(const TDisconnectAtEnd &) = delete;
    TDisconnectAtEnd &operator=(const TDisconnectAtEnd &) = delete;

private:
    TLessonStore &FDb;
};

bool IsConsolidationKind(int kind) { return kind >= wlLearnedMidWeek && kind <= wlLearnedMonth; }

} // namespace

TWordLists::TWordLists(TMainWindowState &state, TMainWindowPorts &ports, TLearningLoop &loop,
                       TWordListWindows &windows, std::function<QString()> clipboardText)
    : FState(state), FPorts(ports), FLoop(loop), FWindows(windows), FClipboardText(std::move(clipboardText))
{
}

QString TWordLists::LessonDisplayName(const TLessonInfo &lesson)
{
    return lesson.lesson_name.isEmpty() ? QStringLiteral("100 từ căn bản") : lesson.lesson_name;
}

QString TWordLists::Title(int kind, bool consolidating)
{
    switch (kind) {
    case wlShownToday: return QStringLiteral("Từ phản xạ hôm nay");
    case wlLearnedToday: return QStringLiteral("Từ đã nhớ hôm nay");
    case wlNotLearnedToday: return QStringLiteral("Từ chưa nhớ hôm nay");
    case wlShownEver: return QStringLiteral("Từ phản xạ từ trước đến nay");
    case wlLearned: return QStringLiteral("Từ bạn đã nhớ");
    case wlNotLearned: return QStringLiteral("Từ bạn chưa nhớ");
    case wlWholeLesson: return QStringLiteral("Từ có trong bài học");
    // The banner shows the text as it is: one "&".
    case wlPastedText: return QStringLiteral("Vorla sẽ phản xạ từ bạn copy & paste vào...");
    case wlToLearnToday: return QStringLiteral("Từ sẽ Học hôm nay");
    case wlToReviewToday: return QStringLiteral("Từ sẽ Ôn hôm nay");
    case wlLoved: return QStringLiteral("Từ bạn thích");
    case wlLearnedMidWeek:
        return consolidating ? QStringLiteral("Củng cố tự động giữa tuần những từ bạn đã nhớ")
                             : QStringLiteral("Từ bạn đã nhớ giữa tuần");
    case wlLearnedWeek:
        return consolidating ? QStringLiteral("Củng cố tự động những từ bạn đã nhớ trong tuần")
                             : QStringLiteral("Từ bạn đã nhớ trong tuần");
    case wlLearnedMonth:
        return consolidating ? QStringLiteral("Củng cố tự động những từ bạn đã nhớ trong tháng")
                             : QStringLiteral("Từ bạn đã nhớ trong tháng");
    case wlScheduledWeek: return QStringLiteral("Từ phản xạ trong tuần");
    case wlScheduledMonth: return QStringLiteral("Từ phản xạ trong tháng");
    case wlNotLearnedWeek: return QStringLiteral("Từ chưa nhớ trong tuần");
    case wlNotLearnedMonth: return QStringLiteral("Từ chưa nhớ trong tháng");
    default: return {};
    }
}

QStringList TWordLists::QueryList(TWordListStore &store, int kind, bool hideLearned)
{
    switch (kind) {
    case wlShownToday:
    case wlToLearnToday:
    case wlToReviewToday: return store.ListScheduledToday(hideLearned);
    case wlLearnedToday: return store.ListLearnedToday();
    case wlNotLearnedToday: return store.ListNotLearnedToday(hideLearned);
    case wlShownEver: return store.ListViewed(hideLearned);
    case wlLearned: return store.ListLearned();
    case wlNotLearned: return store.ListNotLearned();
    case wlWholeLesson: return store.ListAllWords(hideLearned);
    case wlLoved: return store.ListLoved(hideLearned);
    case wlLearnedMidWeek:
    case wlLearnedWeek: return store.ListLearned7Days();
    case wlLearnedMonth: return store.ListLearned28Days();
    case wlScheduledWeek: return store.ListScheduled7Days(hideLearned);
    case wlScheduledMonth: return store.ListScheduled28Days(hideLearned);
    case wlNotLearnedWeek: return store.ListNotLearned7Days();
    case wlNotLearnedMonth: return store.ListNotLearned28Days();
    default: return {};
    }
}

void TWordLists::LoadWordList(int kind)
{
    const QString empty = kind == wlLearned ? WordListTexts::NoLearnedWords() : WordListTexts::NoWords();
    TLessonStore &db = *FState.LessonDatabase;
    {
        db.Connect();
        TDisconnectAtEnd disconnect(db);
        if (kind == wlPastedText) {
            FPorts.Panel.ShowListCaption(Title(kind));
            FState.Session.CurrentListIds = CollectWordsFromText(FClipboardText ? FClipboardText() : QString());
        } else {
            if (!IsConsolidationKind(kind) || !FState.Consolidating)
                FPorts.Panel.ShowListCaption(Title(kind));
            TWordListStore store(db);
            const bool hideLearned = ReadBoolSetting(QString::fromLatin1(SettingKey::WordListHideLearned),
                                                     TextToBool(QString::fromLatin1(SettingDefault::WordListHideLearned)));
            FState.Session.CurrentListIds = QueryList(store, kind, hideLearned);
            if (IsConsolidationKind(kind) && FState.Consolidating && !FState.Session.CurrentListIds.isEmpty())
                FPorts.Panel.ShowListCaption(Title(kind, true));
        }
    }
    if (FState.Session.CurrentListIds.isEmpty() && !FState.Consolidating)
        FPorts.Notices.ShowError(empty);
}

void TWordLists::OpenWordList(int kind)
{
    if (FWindows.IsWordWallOpen())
        FWindows.CloseWordWall();
    FLoop.ApplySpeed(false);
    FLoop.ArrangeMainPanel();
    FWindows.EnsureWordWall();
    FWindows.EnsureWordTable();
    if (FWindows.IsWordTableOpen())
        FWindows.CloseWordTable();
    LoadWordList(kind);
    if (!FState.Session.CurrentListIds.isEmpty()) {
        FLoop.CloseControlBar();
        FPorts.Exercises.StopPractise();
        FPorts.Exercises.StopTesting();
        FWindows.SetWordWallKind(kind);
        FWindows.ShowWordTable(kind);
    } else {
        FWindows.CloseWordWall();
        FWindows.CloseWordTable();
    }
}

void TWordLists::OpenConsolidationList(int kind)
{
    if (FWindows.IsWordWallOpen())
        FWindows.CloseWordWall();
    FLoop.ApplySpeed(false);
    FWindows.EnsureWordWall();
    if (FState.Consolidating)
        LoadWordList(kind);
    if (!FState.Session.CurrentListIds.isEmpty()) {
        FLoop.CloseControlBar();
        FPorts.Exercises.StopPractise();
        FPorts.Exercises.StopTesting();
        FWindows.ShowHelpTopic(12);
        FWindows.ShowWordWall(kind);
    } else {
        if (!FState.Consolidating)
            FPorts.Notices.ShowError(WordListTexts::NoWords());
        FWindows.CloseWordWall();
    }
}

void TWordLists::CloseWordList()
{
    if (FWindows.IsWordWallOpen())
        FWindows.CloseWordWall();
}

void TWordLists::OpenLovedWords()
{
    OpenWordList(wlLoved);
    FWindows.ShowHelpTopic(13);
}

void TWordLists::OpenTodayWords()
{
    OpenWordList(IsLearningStep() ? wlToLearnToday : wlToReviewToday);
}

TextMatch::TMatchResult TWordLists::MatchTextInLesson(TLessonStore &lesson, const QString &text,
                                                      const std::function<void(qint32)> &onFound)
{
    TWordListStore store(lesson);
    const QStringList titles = store.ListTitlesByLength();
    // One savepoint over the look-ups and the words added to today's list: one read
    // transaction for every token, one write of the file, not one per word.
    TSavepoint savepoint(lesson, "pasted_text");
    TTitleLookup titleLookup(lesson);
    TextMatch::TMatchResult match = TextMatch::MatchText(
        text, titles, [&titleLookup](const QString &token) { return titleLookup.FindIdByTitleOrStem(token); },
        onFound);
    // A word that could not join today's list was told of as it failed; when the engine
    // rolled the transaction back, none of them joined, and the match stands all the same.
    if (!savepoint.RolledBack())
        savepoint.Release();
    return match;
}

QStringList TWordLists::CollectWordsFromText(const QString &text)
{
    const TextMatch::TMatchResult match = MatchTextInLesson(*FState.LessonDatabase, text, [this](qint32 id) {
        if (FState.Schedule)
            FState.Schedule->AddWordToToday(id);
    });
    if (match.Percent)
        FWindows.SetMatch(*match.Percent, *match.Html);
    return match.Ids;
}
