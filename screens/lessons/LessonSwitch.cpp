#include "screens/lessons/LessonSwitch.h"

#include "base/IntegerText.h"
#include "base/Log.h"
#include "base/MessageBoxes.h"
#include "storage/Files.h"
#include "storage/Folders.h"
#include "storage/Settings.h"

#include <QFile>
#include <QFileInfo>

namespace {

// Clears the flag when the scope ends, also on an exception.
struct TFlagScope
{
    bool &Flag;
    explicit TFlagScope(bool &flag) : Flag(flag) { Flag = true; }
    ~TFlagScope() { Flag = false; }
};

} // namespace

TLessonSwitch::TLessonSwitch(TMainWindowState &state, TMainWindowPorts &ports, TLearningLoop &loop,
                             TMainWindowLife &life, TWordLists &lists, TLessonViews &views)
    : FState(state), FPorts(ports), FLoop(loop), FLife(life), FLists(lists), FViews(views)
{
}

QString TLessonSwitch::CurrentLessonRefusal()
{
    return QStringLiteral("Bạn không thể xóa bài đang học.\n\rHướng dẫn: Bạn phải chọn bài học khác trước.");
}

void TLessonSwitch::SelectLesson(qint32 id)
{
    SetLesson(id);
    SwitchLesson(id, FState.Session.CurrentLesson.uid);
    // A lesson whose file was missing left the sample lesson current: its row keeps its
    // place and count.
    if (FState.Session.CurrentLesson.id == id && id != 0) {
        TLessonStore &lesson = *FState.LessonDatabase;
        const bool wasOpen = lesson.Connected();
        try {
            const qint32 words = TryTextToInt(lesson.CountWords()).value_or(0);
            FState.MainDatabase->MoveLessonToTop(id, words);
        } catch (const std::exception &e) {
            qCWarning(lcVorla) << "the selected lesson was not moved to the top:" << e.what();
        }
        if (!wasOpen)
            lesson.Disconnect();
    }
    if (FPorts.Holds.IsHeldBy(TLoopHold::LessonManager))
        FViews.RefillLessonList();
}

void TLessonSwitch::SwitchLesson(qint32 id, qint32 uid)
{
    SetLesson(id);
    SetUid(uid);
    const TFlagScope switching(FSwitchingLesson);
    FLife.InitializeMainWindow();
    FLoop.Timer().SetEnabled(true);
    // The step left the word store open or closed; the queries below keep it so.
    TLessonStore &lesson = *FState.LessonDatabase;
    const bool lessonOpen = lesson.Connected();

    SetTotalWords(lesson.CountWords());
    UpdateLessonProgress();
    if (FPorts.Holds.IsHeldBy(TLoopHold::WordTable)) {
        FLists.LoadWordList(FViews.WordTableKind());
        FViews.ReloadWordTable();
    }
    // When the lesson's file was missing the start-up fell back to the sample lesson and
    // said so: that warning stays instead of naming a lesson that is not current.
    if (FState.Session.CurrentLesson.id == id) {
        QString name;
        try {
            name = FState.MainDatabase->GetLessonName(QString::number(id));
        } catch (const std::exception &e) {
            qCWarning(lcVorla) << "lesson name not read:" << e.what();
        }
        FPorts.Notices.ShowInfo(QStringLiteral("Bài học: ") + name);
    }
    FState.Schedule->StoreLearnedCount();
    FState.Schedule->StoreLovedCount();
    if (!lessonOpen)
        FState.LessonDatabase->Disconnect();
    FPorts.Panel.UpdateCounters();
    FLoop.ArrangeMainPanel();
    if (FLoop.HasUserStarted())
        FViews.PressStepStart();
    if (FPorts.Holds.IsHeldBy(TLoopHold::WordWall))
        FLists.OpenWordList(FViews.WordWallKind());
    if (FPorts.Holds.IsHeldBy(TLoopHold::Statistics))
        FViews.RefreshStatistics();
}

void TLessonSwitch::UpdateLessonProgress()
{
    try {
        TLessonStore &lesson = *FState.LessonDatabase;
        const bool wasOpen = lesson.Connected();
        const QString points = lesson.GetTotalPoints();
        const bool done = !lesson.HasUnlearnedWord();
        if (!wasOpen)
            lesson.Disconnect();
        FState.MainDatabase->SetLessonProgress(FState.Session.CurrentLesson.id, done, points);
    } catch (const std::exception &e) {
        qCWarning(lcVorla) << "lesson progress not recorded:" << e.what();
    }
}

bool TLessonSwitch::DeleteLesson(const QString &id)
{
    const QString current = GetLesson();
    if (current != u"trial" && !IsIntegerText(current))
        return false;
    const QString fileId = LessonFileId(id);
    if (fileId.isEmpty() || fileId == u"trial")
        return false;
    if (fileId == LessonFileId(current)) {
        ShowPlainBox(CurrentLessonRefusal());
        return false;
    }
    try {
        FState.MainDatabase->MarkLessonDeleted(fileId);
    } catch (const std::exception &e) {
        // Without the mark nothing is deleted: the lesson stays whole.
        qCWarning(lcVorla) << "lesson" << fileId << "not marked deleted:" << e.what();
        return false;
    }
    try {
        if (RemoveFileIfPresent(GetLessonDbPathFor(fileId)))
            FState.MainDatabase->DeleteLessonRow(fileId);
    } catch (const std::exception &e) {
        qCWarning(lcVorla) << "the row of the deleted lesson" << fileId << "stays for the purge at close:" << e.what();
    }
    RemoveFileIfPresent(GetLessonSoundDbPath(fileId, QStringLiteral("us")));
    RemoveFileIfPresent(GetLessonSoundDbPath(fileId, QStringLiteral("uk")));
    return true;
}
