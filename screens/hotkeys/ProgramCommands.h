#pragma once

#include "base/Notices.h"
#include "learning/MainWindowState.h"
#include "screens/hotkeys/ContextHelp.h"
#include "screens/panel/PanelPorts.h"

#include <functional>

// What the commands reach beyond themselves; the windows behind them are
// made elsewhere.
struct TProgramCommandLinks
{
    TMainWindowState &State;
    TNotices &Notices;
    const TRecorderProbe &Recorder;
    // The help bubble of a topic, and hiding it.
    std::function<void(int topic)> ShowHelpTopic;
    std::function<void()> HideHelpTopic;
    // What the help page of the moment is chosen from.
    std::function<THelpContext()> HelpContext;
    // The statistics window shown or closed (it raises and hides its own topic).
    std::function<void()> ToggleStatistics;
    // The preferences window (hidden with its colour windows, or shown with its topic).
    std::function<bool()> IsPreferencesVisible;
    std::function<void()> TogglePreferences;
    // The word editor: edit mode on the word VimoNID names, or add mode.
    std::function<void(bool editMode)> OpenWordEditor;
    std::function<void()> ShowStartScreen;
};

// The commands of the main window that the hot keys, the tray menu and the
// panel's images share: the help page of the moment, the recorder, the
// dictionary look-up and the window toggles.
class TProgramCommands
{
public:
    static constexpr int RecorderHelpTopic = 15;

    explicit TProgramCommands(TProgramCommandLinks links) : F(std::move(links)) {}

    // F1: the help page of the moment in the browser.
    void OpenContextHelpPage();
    // The recorder program beside ours: started unless it runs already (a
    // warning then); a missing program is only logged. True when it started.
    bool StartRecorder();
    // The panel's record image and F2: the recorder, and its help topic when
    // it started (the topic speaks of a recording under way).
    void ImageRecordClick();
    // Ctrl+F: the current word handed to the dictionary program beside ours.
    void LookUpInDictionary();
    void ImageStatClick();
    // The settings image and the menu's "Cấu hình".
    void ImageConfigHoverClick();
    // "Thêm từ...": the word editor in add mode.
    void AddWord();
    // E: the current word in the word editor; nothing without a current word.
    void EditCurrentWord();
    // "Giới thiệu": the start screen.
    void About1Click();

    // The help bubble, for every command here.
    void ShowHelpTopic(int topic);
    void HideHelpTopic();

private:
    TProgramCommandLinks F;
};

// The warning when the dictionary program is missing.
QString MissingDictionaryText();
