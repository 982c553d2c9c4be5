#pragma once

#include <QList>
#include <QSet>

#include <array>

// The program's hot keys: which command a key press asks for. A plain
// function of the keys held down, the press itself and what the program's
// windows show at that moment; it runs nothing.
//
// The keys are read as they are held, not from the press (only the Ctrl
// combinations read the pressed key), so one press acts on the first key of
// the table that is held. A held key ends the table whether or not its command
// then runs, except the arrows, which let the table go on when no word card
// shows. Keys use Qt's codes (Qt::Key_Escape, Qt::Key_A ...).

// What the key table reads of the windows at the moment of a key.
struct TKeyWindowState
{
    // The word table and the word editor take every key for themselves.
    bool WordTableVisible = false;
    bool WordEditorVisible = false;
    bool StatisticsVisible = false;
    bool DisplayWindowVisible = false; // the display-mode window
    bool PreferencesVisible = false;
    bool WordWallOpen = false;
    bool CardVisible = false;
    bool ControlBarExists = true;
    bool Practising = false;
    bool Testing = false;
    bool TestQuizOpen = false;      // the quiz window is in the four-choice test
    bool TypingQuizVisible = false; // the quiz window shows its typing box
};

// One key press as the table sees it.
struct TKeyPress
{
    int Key = 0;            // the key of the press
    bool Control = false;   // Ctrl is down
    bool AutoRepeat = false;
    QSet<int> Held;         // every key held down (the pressed one counts as held)
};

enum class TKeyCommand
{
    None,
    Escape,             // the steps of EscapeSteps, in turn
    OpenPastedText,     // Ctrl+V: the words of the clipboard's text
    LookUpInDictionary, // Ctrl+F
    RestartWordWall,    // F5
    ContextHelp,        // F1
    Record,             // F2: the recorder, then its help topic
    ToggleSound,        // S
    PreviousWord,       // Left (the loop's command runs the ready step itself)
    NextWord,           // Right (likewise)
    ReplayWord,         // Space (likewise)
    RememberCardWord,   // N on the card
    ForwardAnswerKeys,  // the keys 1 to 4 held down go to the test
    ToggleWallLearned,  // N on the word wall
    StartLearning,      // L
    StartReviewing,     // R
    StartPractise,      // J
    StartTest,          // K
    LearnMore,          // M
    ToggleSpeedMode,    // F
    EditCurrentWord,    // E
    ToggleLoved,        // B
    TogglePronunciationLoop, // P
    PlayInOtherAccent,  // U
};

// What one press asks for.
struct TKeyAction
{
    TKeyCommand Command = TKeyCommand::None;
    // The ready step runs first (the loop's BeginUserAction) and a refusal
    // ends it; it runs even when the command itself is None.
    bool Ready = false;
    // ForwardAnswerKeys: the keys '1' to '4' held down, in that order.
    QList<char> AnswerKeys;
    // The key goes no further: an Esc that stops the practice or test would
    // otherwise reach the practice's typing box, and F5 the word wall's own
    // restart.
    bool Consume = false;

    bool operator==(const TKeyAction &) const = default;
};

TKeyAction DispatchKey(const TKeyPress &press, const TKeyWindowState &windows);

// The steps of Esc. Each is tested in this order against the windows as they
// are when its turn comes, and every one that applies runs.
enum class TEscapeStep
{
    ToggleStatistics,
    ToggleDisplayWindow,
    TogglePreferences,
    CloseWallCard,      // word wall open, card up: the control bar's close
    CloseWordWall,      // word wall open otherwise: the main close handler
    StopExercise,       // no word wall, a practice or test running
    CloseControlBar,    // the card up
};
inline constexpr std::array<TEscapeStep, 7> EscapeStepOrder{
    TEscapeStep::ToggleStatistics, TEscapeStep::ToggleDisplayWindow, TEscapeStep::TogglePreferences,
    TEscapeStep::CloseWallCard,    TEscapeStep::CloseWordWall,       TEscapeStep::StopExercise,
    TEscapeStep::CloseControlBar};

bool EscapeStepApplies(TEscapeStep step, const TKeyWindowState &windows);
// The steps that apply to one state, in order.
QList<TEscapeStep> EscapeSteps(const TKeyWindowState &windows);
