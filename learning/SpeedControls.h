#pragma once

#include "learning/MainWindowPorts.h"
#include "learning/PanelControls.h"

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

    void SpeakerClick();    // ImageSpeaker: automatic pronunciation off
    void SpeakerOffClick(); // ImageSpeakerOff: on, then a 30 s wait with messages
    void UpdateSpeakerIcons(bool notice);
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

    TLearningLoop &FLoop;
    TMainWindowPorts &FPorts;
    TPanelControlsView &FView;
};
