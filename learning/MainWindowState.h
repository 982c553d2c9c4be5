#pragma once

#include "learning/LearningSession.h"
#include "learning/WordSchedule.h"
#include "storage/LessonStore.h"
#include "storage/MainDatabase.h"

#include <memory>

// What the main window owns for the life of the process: the learning session
// and the three database objects with the schedule over them. Start-up makes
// new database objects at every run (a lesson switch runs it again); nothing
// else creates or frees them.
struct TMainWindowState
{
    TLearningSession Session;
    std::unique_ptr<TMainDatabase> MainDatabase;
    std::unique_ptr<TLessonStore> LessonDatabase;
    std::unique_ptr<TLessonStore> SoundDatabase;
    std::unique_ptr<TWordSchedule> Schedule;

    // An automatic consolidation list is opening while the window first shows.
    bool Consolidating = false;
    // The main window has been shown once.
    bool MainFormShown = false;
};
