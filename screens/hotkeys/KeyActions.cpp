#include "screens/hotkeys/KeyActions.h"

#include <optional>

namespace {

void Call(const std::function<void()> &call)
{
    if (call)
        call();
}

} // namespace

void TKeyActions::Run(const TKeyAction &action)
{
    if (action.Ready && F.BeginUserAction && !F.BeginUserAction())
        return;
    switch (action.Command) {
    case TKeyCommand::None:
        break;
    case TKeyCommand::Escape:
        Escape();
        break;
    case TKeyCommand::OpenPastedText:
        Call(F.OpenPastedText);
        break;
    case TKeyCommand::LookUpInDictionary:
        FCommands.LookUpInDictionary();
        break;
    case TKeyCommand::RestartWordWall:
        Call(F.RestartWordWall);
        break;
    case TKeyCommand::ContextHelp:
        FCommands.OpenContextHelpPage();
        break;
    case TKeyCommand::Record:
        FCommands.ImageRecordClick();
        break;
    case TKeyCommand::ToggleSound:
        Call(F.ToggleSound);
        break;
    case TKeyCommand::PreviousWord:
        Call(F.ShowPreviousWord);
        break;
    case TKeyCommand::NextWord:
        Call(F.ShowNextWord);
        break;
    case TKeyCommand::ReplayWord:
        Call(F.ReplayCurrentWord);
        break;
    case TKeyCommand::RememberCardWord:
        Call(F.RememberCardWord);
        break;
    case TKeyCommand::ForwardAnswerKeys:
        if (F.AnswerKey)
            for (const char key : action.AnswerKeys)
                F.AnswerKey(key);
        break;
    case TKeyCommand::ToggleWallLearned:
        Call(F.ToggleWallLearned);
        break;
    case TKeyCommand::StartLearning:
        Call(F.StartLearnMode);
        Call(F.StartPlaying);
        break;
    case TKeyCommand::StartReviewing:
        Call(F.StartReviewMode);
        Call(F.StartPlaying);
        break;
    case TKeyCommand::StartPractise:
        Call(F.StartPractise);
        break;
    case TKeyCommand::StartTest:
        Call(F.StartTest);
        break;
    case TKeyCommand::LearnMore:
        Call(F.LearnMore);
        break;
    case TKeyCommand::ToggleSpeedMode:
        Call(F.ToggleSpeedMode);
        break;
    case TKeyCommand::EditCurrentWord:
        FCommands.EditCurrentWord();
        break;
    case TKeyCommand::ToggleLoved:
        Call(F.ToggleLoved);
        break;
    case TKeyCommand::TogglePronunciationLoop:
        Call(F.TogglePronunciationLoop);
        break;
    case TKeyCommand::PlayInOtherAccent:
        Call(F.PlayInOtherAccent);
        break;
    }
}

void TKeyActions::Escape()
{
    // The word wall's two steps and the exercise's stop are one choice, made
    // on the windows as they are when the first of them comes.
    std::optional<TKeyWindowState> oneChoice;
    for (const TEscapeStep step : EscapeStepOrder) {
        const bool inChoice = step == TEscapeStep::CloseWallCard || step == TEscapeStep::CloseWordWall
                              || step == TEscapeStep::StopExercise;
        if (inChoice && !oneChoice)
            oneChoice = Windows();
        if (EscapeStepApplies(step, inChoice ? *oneChoice : Windows()))
            RunEscapeStep(step);
    }
}

void TKeyActions::RunEscapeStep(TEscapeStep step)
{
    switch (step) {
    case TEscapeStep::ToggleStatistics:
        FCommands.ImageStatClick();
        break;
    case TEscapeStep::ToggleDisplayWindow:
        Call(F.ToggleDisplayWindow);
        break;
    case TEscapeStep::TogglePreferences:
        FCommands.ImageConfigHoverClick();
        break;
    case TEscapeStep::CloseWallCard:
        Call(F.CloseControlBarWindow);
        break;
    case TEscapeStep::CloseWordWall:
        Call(F.MainClose);
        break;
    case TEscapeStep::StopExercise:
        Call(F.StopPractise);
        Call(F.StopTesting);
        Call(F.ArrangeMainPanel);
        break;
    case TEscapeStep::CloseControlBar:
        Call(F.CloseControlBar);
        break;
    }
}
