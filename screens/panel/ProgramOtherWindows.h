#pragma once

#include "screens/panel/PanelPorts.h"

#include <functional>
#include <utility>

// What the loop and the main window have the other windows do, handed on to
// the windows that do it: the word wall (its closing, its stop label and its
// speed panel), the consolidation lists, the lesson's progress, the
// first-run splash and the word table's sound pictures. A call without a target does nothing.
class TProgramOtherWindows final : public TOtherWindows
{
public:
    struct TTargets
    {
        std::function<void(int)> OpenConsolidationList;
        std::function<void()> CloseWordList;
        std::function<void()> UpdateLessonProgress;
        std::function<void(bool)> SetWordListStopHeld;
        std::function<void(const TSpeedInput &, const QString &, int)> ShowWordWallSpeed;
        std::function<void()> ShowWelcome;
        std::function<void()> SoundStoreReopened;
    };

    TProgramOtherWindows() = default;
    explicit TProgramOtherWindows(TTargets targets) : FTargets(std::move(targets)) {}

    void SetWordListStopHeld(bool held) override { Call(FTargets.SetWordListStopHeld, held); }
    void ShowWordWallSpeed(const TSpeedInput &speeds, const QString &summary, int intervalMs) override
    {
        Call(FTargets.ShowWordWallSpeed, speeds, summary, intervalMs);
    }
    void CloseWordList() override { Call(FTargets.CloseWordList); }
    void OpenConsolidationList(int kind) override { Call(FTargets.OpenConsolidationList, kind); }
    void ShowWelcome() override { Call(FTargets.ShowWelcome); }
    void UpdateLessonProgress() override { Call(FTargets.UpdateLessonProgress); }
    void SoundStoreReopened() override { Call(FTargets.SoundStoreReopened); }

private:
    template <class TCall, class... TArgs>
    static void Call(const TCall &call, const TArgs &...args)
    {
        if (call)
            call(args...);
    }

    const TTargets FTargets;
};
