#pragma once

#include "learning/MainWindowState.h"
#include "screens/panel/LearningLoop.h"
#include "screens/panel/MainWindowPorts.h"

#include <exception>

// The main window's life: start-up (its whole learning-side state, re-run on
// the live window at every lesson switch), the first showing, the close
// button's priorities and the orderly shut-down.
class TMainWindowLife
{
public:
    TMainWindowLife(TMainWindowState &state, TMainWindowPorts &ports, TLearningLoop &loop);

    // InitializeMainWindow. An exception ends start-up: the error box, the
    // settings recovery, and false (the caller ends the process).
    // (The single-instance test runs before this, at the program's entry,
    // before anything is written.)
    bool FormCreate();
    // The audio start, once the first window has been drawn (loading the sound
    // libraries would otherwise hold it back): a failure says so and the
    // program goes on without sound.
    void StartAudio();
    // Opens the databases, loads the current lesson, prepares today's schedule
    // and starts the learning or reviewing step. Repeatable on a live window.
    void InitializeMainWindow();
    // The first showing: the first-run splash or the consolidation list of the
    // day, and where the step window goes.
    void FormShow();

    // The close button and the Esc key: closes the topmost activity, or quits.
    void ImageCloseHoverClick();
    // The exercise row's stop button ("Dừng Luyện & Kiểm"): the close button's
    // step for a running practice or test; it never quits the program.
    void StopExerciseClick();
    void QuitApplication();
    // Settings backup and orderly shut-down. Never throws.
    void FormClose();

    // After a conversion error (a damaged settings value): "Vorla.ini" comes back
    // from the backup of the last orderly close and the user is asked to restart.
    // After any other error the settings changes still in memory are written.
    // Runs once for one exception, however many hooks pass it here. Never throws.
    static void RecoverSettingsAfterError(const std::exception &error);
    // The fatal-error text of a failed start.
    static QString StartupErrorText(const QString &message);

private:
    void OpenMainDatabase();
    // A settings file that cannot be read as settings is put aside and the
    // good backup (or the defaults) takes its place, with a notice saying so.
    void RepairSettingsFile();
    void LoadCurrentLesson();
    // True when the lesson's file is missing and the sample lesson took its place.
    bool OpenLessonDatabase();

    TMainWindowState &FState;
    TMainWindowPorts &FPorts;
    TLearningLoop &FLoop;
};
