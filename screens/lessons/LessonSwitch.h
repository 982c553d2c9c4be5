#pragma once

#include "content/LessonSelector.h"
#include "learning/MainWindowState.h"
#include "screens/panel/LearningLoop.h"
#include "screens/panel/MainWindowLife.h"
#include "screens/panel/MainWindowPorts.h"
#include "screens/wordlists/WordLists.h"

#include <QString>

// The windows a lesson switch refreshes beyond the main window's own start-up.
// The windows in ui/ implement it; tests record the calls.
class TLessonViews
{
public:
    virtual ~TLessonViews() = default;
    // The word table's list kind, and its rows read again from CurrentListIds.
    virtual int WordTableKind() const = 0;
    virtual void ReloadWordTable() = 0;
    // The word wall's list kind.
    virtual int WordWallKind() const = 0;
    virtual void RefreshStatistics() = 0;
    // The lesson manager's list filled again from the catalogue.
    virtual void RefillLessonList() = 0;
    // Presses the step window's start when it is visible.
    virtual void PressStepStart() = 0;
};

// Which lesson is current, and the lessons that go: making a lesson current
// (its start-up run again on the live window), recording its progress in the
// catalogue, and deleting a lesson that is not the current one.
class TLessonSwitch final : public TLessonSelector
{
public:
    TLessonSwitch(TMainWindowState &state, TMainWindowPorts &ports, TLearningLoop &loop, TMainWindowLife &life,
                  TWordLists &lists, TLessonViews &views);

    // Makes the lesson current and puts it first in the lesson list with its word count.
    void SelectLesson(qint32 id) override;
    // Runs the main window's start-up again on the lesson, then refreshes the counters
    // and the open lists and windows.
    void SwitchLesson(qint32 id, qint32 uid);
    // is_done and point of the current lesson's row; errors are logged and ignored.
    void UpdateLessonProgress();
    // Deletes a lesson that is not the current one: its row is marked "-DELETED", its
    // file deleted and then its row (a file that cannot be deleted leaves the mark for
    // the purge at close), and both its sound stores. False when refused.
    bool DeleteLesson(const QString &id);

    // True while SwitchLesson runs the start-up again.
    bool SwitchingLesson() const { return FSwitchingLesson; }

    static QString CurrentLessonRefusal(); // the box of a refused deletion

private:
    TMainWindowState &FState;
    TMainWindowPorts &FPorts;
    TLearningLoop &FLoop;
    TMainWindowLife &FLife;
    TWordLists &FLists;
    TLessonViews &FViews;
    bool FSwitchingLesson = false;
};
