#pragma once

#include "screens/panel/MainWindowPorts.h"
#include "screens/panel/PanelControls.h"

class TLearningLoop;

// What the panel's controls show beyond the speed and display blocks.
class TPanelControlsView
{
public:
    virtual ~TPanelControlsView() = default;
    // The sound-only banner above the panel.
    virtual void ShowSoundOnlyBanner(bool shown) = 0;
    // The toggles' images: speaker, repetition, random order.
    virtual void ShowSpeakerState(bool soundOn) = 0;
    virtual void ShowRepeatState(bool repeat) = 0;
    virtual void ShowRandomState(bool random) = 0;
    // The display window's delay edit of the mode ("EV" or "VE"), when it is up.
    virtual void ShowDelayInDisplayWindow(const QString &mode, int seconds) = 0;
};

// The main panel's speed, delay and display controls and its toggles: what a
// click writes to the settings and what follows. The speed block itself is
// shown by the loop (UpdateSpeedLabels, ApplySpeed) through the panel port.
class TPanelControls
{
public:
    TPanelControls(TLearningLoop &loop, TMainWindowPorts &ports, TPanelControlsView &view);

    // A speed number clicked: the number as the label shows it.
    void AdjustSpeedLabel(TSpeedLabel label, TMouseButton button, const QString &shown);
    // The speed images and their caption: "N" <-> "F" for the context.
    void ToggleSpeedMode();
    // The delay label clicked, as it shows.
    void AdjustDelay(TMouseButton button, const QString &shown);
    // The display block for the mode ("A": the mode of the moment); the hint as
    // a notice with notice set.
    void UpdateDelayIndicator(const QString &mode, bool notice);
    // Run by the loop's tick: the display block, and while playing in "S" the
    // sound-only banner (with the sound off, its notice).
    void UpdateDisplayModeIndicator();

    // Called whenever the panel's display block was shown (the loop's tick shows
    // it): the sound-only banner follows.
    void DisplayBlockShown();

    // The display window. A choice of display code: false, with the error
    // notice, for "S" without the current sound store's file; else Display is
    // written and the indicators follow.
    bool ChooseDisplay(const QString &code, bool soundStorePresent);
    // A delay of the window ("EV" the meaning delay, "VE" the word delay) as
    // stored, for its edit: above 60 it reads 0 with the range error.
    int LoadDelay(const QString &mode);
    // A delay edit's new text: stored when it is a number from 0 to 60; else the
    // range error and false (the edit then shows LoadDelay again).
    bool StoreDelayText(const QString &mode, const QString &text);
    // An up-down of the window clicked: its value stored, the indicator with a notice.
    void StoreDelay(const QString &mode, int seconds);
    // The font sizes of the step in force, held to 8..99.
    static void StoreFontSizes(int wordSize, int meaningSize);
    // The auto-type window: the flag at index (AutoModes order) flipped, with its
    // notice; false when refused.
    bool ToggleAutoMode(int index);
    static QList<bool> AutoModeFlags();
    // The auto-type window shown: outside the learning step, its warning.
    void AutoWindowShown();

    void SpeakerClick();    // ImageSpeaker: automatic pronunciation off
    void SpeakerOffClick(); // ImageSpeakerOff: on, then a 30 s wait with messages
    void UpdateSpeakerIcons(bool notice);
    // The S key: automatic pronunciation on or off, with its notice.
    void ToggleSoundOn();
    void RepeatClick();
    void RandomClick();
    void LovedOnlyClick(bool on);
    void ShowPhoneticClick(bool on);

    // The accent of the lesson's sound stores (start-up and preferences).
    static void ChooseAccent(bool usPresent, bool ukPresent);

    // The notice after turning pronunciation on.
    static QString SoundOnExplanation();

private:
    TSpeedContext Context() const;
    void UpdateSoundOnlyBanner();
    void ShowNotice(TNoticeKind kind, const QString &text);

    TLearningLoop &FLoop;
    TMainWindowPorts &FPorts;
    TPanelControlsView &FView;
    bool FShowingIndicator = false;
};
