#include "screens/hotkeys/KeyTable.h"

#include <QtCore/qnamespace.h>

namespace {

TKeyAction Command(TKeyCommand command, bool ready = false)
{
    TKeyAction action;
    action.Command = command;
    action.Ready = ready;
    return action;
}

TKeyAction Ready(TKeyCommand command)
{
    return Command(command, true);
}

TKeyAction ForwardAnswerKeys(const QSet<int> &held)
{
    TKeyAction action = Command(TKeyCommand::ForwardAnswerKeys);
    for (int key = Qt::Key_1; key <= Qt::Key_4; ++key)
        if (held.contains(key))
            action.AnswerKeys.append(char('1' + (key - Qt::Key_1)));
    return action;
}

bool TestTakesKeys(const TKeyWindowState &w)
{
    return w.Testing && w.TestQuizOpen;
}

} // namespace

bool EscapeStepApplies(TEscapeStep step, const TKeyWindowState &w)
{
    switch (step) {
    case TEscapeStep::ToggleStatistics:
        return w.StatisticsVisible;
    case TEscapeStep::ToggleDisplayWindow:
        return w.DisplayWindowVisible;
    case TEscapeStep::TogglePreferences:
        return w.PreferencesVisible;
    case TEscapeStep::CloseWallCard:
        return w.WordWallOpen && w.CardVisible && w.ControlBarExists;
    case TEscapeStep::CloseWordWall:
        return w.WordWallOpen && !(w.CardVisible && w.ControlBarExists);
    case TEscapeStep::StopExercise:
        return !w.WordWallOpen && (w.Practising || w.Testing);
    case TEscapeStep::CloseControlBar:
        return w.CardVisible;
    }
    return false;
}

QList<TEscapeStep> EscapeSteps(const TKeyWindowState &windows)
{
    QList<TEscapeStep> steps;
    for (const TEscapeStep step : EscapeStepOrder)
        if (EscapeStepApplies(step, windows))
            steps.append(step);
    return steps;
}

TKeyAction DispatchKey(const TKeyPress &press, const TKeyWindowState &w)
{
    if (w.WordTableVisible || w.WordEditorVisible)
        return {};
    // A key held down repeats its press: only an arrow held alone steps on with it, over
    // a card (a repeat never reaches the rows of other keys held with it).
    if (press.AutoRepeat) {
        const bool alone = press.Held.isEmpty() || (press.Held.size() == 1 && press.Held.contains(press.Key));
        if (!alone || !w.CardVisible || (press.Key != Qt::Key_Left && press.Key != Qt::Key_Right))
            return {};
        return Command(press.Key == Qt::Key_Left ? TKeyCommand::PreviousWord : TKeyCommand::NextWord);
    }
    QSet<int> held = press.Held;
    held.insert(press.Key);
    const auto isHeld = [&held](int key) { return held.contains(key); };

    if (isHeld(Qt::Key_Escape)) {
        TKeyAction action = Command(TKeyCommand::Escape);
        action.Consume = EscapeStepApplies(TEscapeStep::StopExercise, w);
        return action;
    }
    if (press.Control || isHeld(Qt::Key_Control)) {
        if (press.Key == Qt::Key_V)
            return Command(TKeyCommand::OpenPastedText);
        if (press.Key == Qt::Key_F)
            return Command(TKeyCommand::LookUpInDictionary);
        return {};
    }
    if (isHeld(Qt::Key_F5)) {
        if (!w.WordWallOpen)
            return {};
        // The word wall's own F5 would start the pass a second time.
        TKeyAction action = Command(TKeyCommand::RestartWordWall);
        action.Consume = true;
        return action;
    }
    if (isHeld(Qt::Key_F1))
        return Command(TKeyCommand::ContextHelp);
    if (isHeld(Qt::Key_F2))
        return Ready(TKeyCommand::Record);
    if (isHeld(Qt::Key_S))
        return Ready(TKeyCommand::ToggleSound);
    // Without a card the arrows let the table go on.
    if (isHeld(Qt::Key_Left) && w.CardVisible)
        return Command(TKeyCommand::PreviousWord);
    if (isHeld(Qt::Key_Right) && w.CardVisible)
        return Command(TKeyCommand::NextWord);
    if (isHeld(Qt::Key_Space))
        return Command(TKeyCommand::ReplayWord);
    if (isHeld(Qt::Key_N)) {
        if (w.CardVisible)
            return Command(TKeyCommand::RememberCardWord);
        if (TestTakesKeys(w))
            return ForwardAnswerKeys(held);
        if (w.WordWallOpen)
            return Command(TKeyCommand::ToggleWallLearned);
        return {};
    }
    if (isHeld(Qt::Key_L))
        return Ready(TKeyCommand::StartLearning);
    if (isHeld(Qt::Key_R))
        return Ready(TKeyCommand::StartReviewing);
    if (isHeld(Qt::Key_J))
        return Ready(TKeyCommand::StartPractise);
    if (isHeld(Qt::Key_K))
        return Ready(TKeyCommand::StartTest);
    if (isHeld(Qt::Key_M))
        return Ready(TKeyCommand::LearnMore);
    if (isHeld(Qt::Key_F))
        return Ready(TKeyCommand::ToggleSpeedMode);
    if (isHeld(Qt::Key_E))
        return Command(w.TypingQuizVisible ? TKeyCommand::None : TKeyCommand::EditCurrentWord);
    // V does nothing, and so keeps B, P, U and the answer keys from acting.
    if (isHeld(Qt::Key_V))
        return {};
    if (isHeld(Qt::Key_B))
        return Ready(w.ControlBarExists && (w.CardVisible || w.WordWallOpen) ? TKeyCommand::ToggleLoved
                                                                              : TKeyCommand::None);
    if (isHeld(Qt::Key_P))
        return Ready(TKeyCommand::TogglePronunciationLoop);
    if (isHeld(Qt::Key_U))
        return Ready(w.ControlBarExists && w.CardVisible ? TKeyCommand::PlayInOtherAccent : TKeyCommand::None);
    if (TestTakesKeys(w)) {
        TKeyAction answer = ForwardAnswerKeys(held);
        if (!answer.AnswerKeys.isEmpty())
            return answer;
    }
    return {};
}
