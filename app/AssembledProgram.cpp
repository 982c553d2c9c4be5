#include "app/AssembledProgram.h"

#include "base/MessageBoxes.h"
#include "base/ProcessExit.h"
#include "platform/Desktop.h"
#include "platform/UrlDownload.h"
#include "storage/Settings.h"
#include "ui/ErrorSnapshot.h"
#include "ui/WindowLooks.h"

#include <QAction>
#include <QApplication>
#include <QMenu>

TAssembledProgram::TAssembledProgram(TExceptionHooks &hooks, const TRecorderProbe &recorder)
    : FWindows({[this](int kind) { FWordLists.OpenConsolidationList(kind); }, [this] { FWordLists.CloseWordList(); },
                [this] { FLessons.UpdateLessonProgress(); },
                [this](bool held) { FWordWall.Logic().SetStopHeld(held); },
                [this](const TSpeedInput &speeds, const QString &summary, int intervalMs) {
                    FWordWall.Logic().ShowSpeed(speeds, summary, intervalMs);
                },
                [this] { FStart.ShowWelcome(); }, [this] { FWordTable.SoundStoreReopened(); }}),
      FNotices([this] { return FPanel.NoticeAnchors(); }),
      FSettingsSaveNotice(FNotices),
      FHelp(FState, FNotices, [this] { return FPanel.height(); }),
      FPanel(TMainPanelLinks{FState, FNotices, FStepForms, FHolds, FLoop, FLife, FPanelControls,
                             FExerciseControl, FWordLists, FStatisticsWindow, FWordEditorWindow}),
      FCard(FState, FPorts, &FLoop),
      FControlBar(FCard, FState, FPorts, FLoop, FPanel, FWordEditorWindow, FWordWall),
      FSound(FState, FAudio, UrlDownloaderSeam().Get()),
      FExchange(FState, FNotices),
      FLoop(FState, FPorts),
      FLife(FState, FPorts, FLoop),
      FPanelControls(FLoop, FPorts, FPanel),
      FWordWall(TWordWallLinksUi{FState, FPorts, FLoop, FHolds, FControlBar, FPanelControls, FPanel,
                                 TWordWallLinks{[this] { FStatisticsRefresh.Refresh(); },
                                                [this] { HideHelp(); },
                                                [this] { FKeys.Commands().ImageRecordClick(); },
                                                [this] { FLife.ImageCloseHoverClick(); }}}),
      FPractiseCards(FState, FPorts, FHelp.Logic(), FStatisticsRefresh, FExerciseControl, &FPanel),
      FExerciseWindows(FState, FPorts, FLoop, FExerciseControl, FPractiseCards, FPanel, FPanel),
      FStepForms(FState, FExerciseWindows, FLoop, FExerciseControl, FHolds, FPanel),
      FExerciseControl(FState, FPorts, FLoop, FExerciseWindows, FPractiseCards),
      FPorts{FPanel,           FCard,    FControlBar, FSound,   FStepForms,   FExerciseControl,
             FWindows,         FExchange, FNotices,   FPanel,   FHolds,       recorder},
      FEditedTable(FWordTable),
      FWordEditorWindow(FState, FPorts, FLoop, FHolds, FEditedTable),
      FWordTable(TWordTableLinks{FState, FPorts, FLoop, FWordLists, FWordEditorWindow,
                                 [this] { FPanel.ReloadDisplayWindow(); },
                                 [this] { return FPreferences.IsPreferencesVisible(); }}),
      FWordListWindows(FWordTable, FWordWall.Logic(), FHelp.Logic()),
      FLessonViews(FWordTable, FWordWall.Logic(), FStatisticsRefresh, FStepForms),
      FWordLists(FState, FPorts, FLoop, FWordListWindows, [] { return GetClipboardText(); }),
      FLessons(FState, FPorts, FLoop, FLife, FWordLists, FLessonViews),
      FLessonBackup(FState, FNotices),
      FLessonArchives(FState, FNotices, FLessons),
      FWordTableWindow(FWordTable, FHolds),
      FStatisticsWindow(FState, FHolds,
                        TStatisticsLinks{[this](int kind) { FWordLists.OpenWordList(kind); },
                                         [this] { OpenLessonManager(); },
                                         [this](int topic) { ShowHelpTopic(topic); }, [this] { HideHelp(); }}),
      FLessonDownloads(FState.Session),
      FLessonManager(TLessonManagerLinks{FState, FNotices, FLessons, FLessonBackup, FLessonArchives, FSound,
                                         FLessonDownloads, [this] { FStatisticsWindow.CloseWindow(); }},
                     FHolds),
      FPreferences({FState, FPorts, FHolds, FPanel, hooks,
                    [this](int topic) { ShowHelpTopic(topic); },
                    [this] { return FHolds.IsHeldBy(TLoopHold::WordWall); },
                    [this] {
                        // Back above the colour backdrop that the new colour brings.
                        SetStaysOnTop(&FWordWall, true);
                        FWordWall.raise();
                    }}),
      FStart(FState, FNotices, FHolds,
             TStartScreenHost{[this] { return FPanel.geometry(); },
                              [this](QPoint place) {
                                  FPanel.move(place);
                                  if (FStepForms.IsStepWindowVisible())
                                      FPanel.ShowStepWindow();
                              },
                              [this] { FPanel.PlaceControlPanel(); }, [this] { FStepForms.ClickStart(); },
                              [this](auto done) { FExchange.CheckForUpdate(std::move(done)); }}),
      FKeys({FState, FNotices, recorder, FHolds, FLoop, FLife, FExerciseControl, FPanelControls, FWordLists, FPanel,
             FCard, FControlBar, FWordWall, FStepForms, FExerciseWindows, FStatisticsWindow, FPreferences,
             FWordEditorWindow, [this] { OpenLessonManager(); },
             [this](int topic) { ShowHelpTopic(topic); }, [this] { HideHelp(); },
             [this] { ShowStartScreen(); }}),
      // The main window's hook: reached only while no word card exists.
      FPanelHook(hooks.Add([this](const std::exception &error) {
          ShowErrorBox(QStringLiteral("Vorla phát hiện lỗi: ") + QString::fromUtf8(error.what()));
          TMainWindowLife::RecoverSettingsAfterError(error);
          SaveActiveFormSnapshot(&FPanel);
          Halt(1);
          return true;
      })),
      // The word card's hook comes later and runs first: it recovers the
      // settings and ends the process at once.
      FCardHook(hooks.Add(&WordCardExceptionHook)),
      FStoreFaultHook(hooks.Add([this](const std::exception &error) { return FLife.HandleStoreFault(error); }))
{
    // The exercises and the lesson switch count the statistics again while they show.
    FStatisticsRefresh.SetTarget([this] { FStatisticsWindow.Logic().RefreshIfVisible(); });
    // A fetched word sound plays when it comes only while its word is still on
    // show: on the card, in an exercise, or in a window that shows the word.
    FSound.WordOnShow = [this](qint32 id) {
        return FState.Session.CurrentWord.id == id
               && (FCard.IsVisible() || GetPractising() || GetTesting()
                   || FHolds.IsHeldByAnyOf({TLoopHold::WordTable, TLoopHold::WordEditor, TLoopHold::WordWall}));
    };
    FSound.Notices = &FNotices;
    FLessonViews.SetLessonListRefill([this] { FLessonManager.Manager().DisplayList(); });
    FPanel.SetPreferencesWindows(FPreferences);
    FPanel.SetHelpTopics(FHelp.Logic());
}

TAssembledProgram::~TAssembledProgram() = default;
