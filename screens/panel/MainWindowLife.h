#pragma once

#include "learning/MainWindowState.h"
#include "screens/panel/LearningLoop.h"
#include "screens/panel/MainWindowPorts.h"
#include "storage/CatalogueRelist.h"

#include <QStringList>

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
    // An error of the database layer that escaped an event handler (any engine error,
    // the layer's state errors, its file and stream errors): damage of the current lesson
    // runs the damaged-data recovery, damage of another file is told once per file, and
    // every other such error (disk full, read-only, I/O, busy, out of memory, a
    // transaction the engine rolled back ...) is told through the save-failure notice.
    // True when it was such an error (the program goes on); false for any other error,
    // which goes on to the fatal hooks.
    bool HandleStoreFault(const std::exception &error);
    // The fatal-error text of a failed start.
    static QString StartupErrorText(const QString &message);
    // The box of a damaged main database: where it was kept (empty: it could not be
    // set aside), whether a fresh catalogue was made from the template, and the lessons
    // listed in it again.
    static QString DamagedCatalogueText(const QString &asideName, bool freshCatalogue,
                                        const TRelistedLessons &relisted = {});
    // The warning of a lesson whose file is missing, naming the damaged copy kept aside
    // when there is one.
    static QString MissingLessonText(const QString &lessonName, const QString &keptCopy);

private:
    void OpenMainDatabase();
    // The main database does not read as a catalogue: it is set aside (never written
    // over) and a fresh one is made from the template, which lists the lesson files of
    // the data folder again, with a box saying so. The user's settings stay as they are
    // (see LoadCurrentLesson).
    void ReplaceDamagedCatalogue(const QString &damage);
    // A settings file that cannot be read as settings is put aside and the
    // good backup (or the defaults) takes its place, with a notice saying so.
    void RepairSettingsFile();
    // A Lesson setting naming a lesson the catalogue lacks while its file exists keeps
    // that lesson current and the setting unchanged (a replaced or unreadable catalogue
    // never costs the user the lesson choice).
    void LoadCurrentLesson();
    // The catalogue's word count of the current lesson follows its file (an import
    // that was stopped part-way left it behind).
    void UpdateLessonWordCount();
    // True when the lesson's file is missing and the sample lesson took its place.
    bool OpenLessonDatabase();
    // The counters of the panel (settings TotalWords, Learned, Loved) follow the lesson in
    // force; the store is open.
    void StoreLessonCounters();

    TMainWindowState &FState;
    TMainWindowPorts &FPorts;
    TLearningLoop &FLoop;
    QStringList FDamagedFilesTold; // damaged files other than the lesson, told once each
};
