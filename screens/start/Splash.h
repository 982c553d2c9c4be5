#pragma once

#include "base/Timer.h"
#include "screens/start/OpacityFade.h"

#include <QString>
#include <functional>
#include <memory>

// The first-run splash's window as its timeline sees it.
class TSplashView
{
public:
    virtual ~TSplashView() = default;
    virtual void ShowSplash() = 0;
    virtual void SetSplashOpacity(qreal opacity) = 0;
    virtual void CloseSplash() = 0;
};

// The first-run greeting: it fades in over 1 s; 2 s after it showed it fades
// out over 3 s, and then the start screen opens (5 s after the show). Every
// step runs on the timer seam: nothing blocks the program meanwhile.
class TSplash
{
public:
    static constexpr int FadeInMs = 1000;
    static constexpr int ShowMs = 2000;
    static constexpr int FadeOutMs = 3000;

    TSplash(TSplashView &view, std::function<void()> openStartScreen);

    void Show();
    void TimerHelloTimer();

    TTimer &HelloTimer() { return *FTimerHello; }
    bool FadingOut() const { return FFadingOut; }

private:
    void FadedOut();

    TSplashView &FView;
    std::function<void()> FOpenStartScreen;
    std::unique_ptr<TTimer> FTimerHello;
    TOpacityFade FFade;
    bool FFadingOut = false;
};

// The greeting of the splash.
QString SplashGreeting();
