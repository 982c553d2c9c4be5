#pragma once

#include "screens/hotkeys/KeyTable.h"
#include "screens/hotkeys/ProgramCommands.h"

#include <functional>

// What the hot keys' commands run; each may be left empty (nothing runs).
struct TKeyActionLinks
{
    // The windows as they are now: Esc reads them again before each step.
    std::function<TKeyWindowState()> Windows;
    // The loop's ready step; false refuses the command.
    std::function<bool()> BeginUserAction;

    // Esc's steps.
    std::function<void()> ToggleDisplayWindow;
    std::function<void()> CloseControlBarWindow; // the bar's own close (bar and card)
    std::function<void()> MainClose;             // the main close handler (it closes the word wall)
    std::function<void()> StopPractise;
    std::function<void()> StopTesting;
    std::function<void()> ArrangeMainPanel;
    std::function<void()> CloseControlBar;       // the loop's: the sound stopped, bar and card closed

    std::function<void()> OpenPastedText;
    std::function<void()> RestartWordWall;
    std::function<void()> ToggleSound; // SoundOn flipped, the speaker images with their notice
    std::function<void()> ShowPreviousWord;
    std::function<void()> ShowNextWord;
    std::function<void()> ReplayCurrentWord;
    std::function<void()> RememberCardWord; // the card's double click
    std::function<void(char key)> AnswerKey;
    std::function<void()> ToggleWallLearned;
    std::function<void()> StartLearnMode;
    std::function<void()> StartReviewMode;
    std::function<void()> StartPlaying;
    std::function<void()> StartPractise;
    std::function<void()> StartTest;
    std::function<void()> LearnMore; // the step-completion window's " Học nữa"
    std::function<void()> ToggleSpeedMode;
    std::function<void()> ToggleLoved;
    std::function<void()> TogglePronunciationLoop;
    std::function<void()> PlayInOtherAccent;
};

// Runs what a hot key asked for.
class TKeyActions
{
public:
    TKeyActions(TKeyActionLinks links, TProgramCommands &commands) : F(std::move(links)), FCommands(commands) {}

    void Run(const TKeyAction &action);
    // Esc: every step that applies, each tested when its turn comes.
    void Escape();

private:
    void RunEscapeStep(TEscapeStep step);
    TKeyWindowState Windows() const { return F.Windows ? F.Windows() : TKeyWindowState(); }

    TKeyActionLinks F;
    TProgramCommands &FCommands;
};
