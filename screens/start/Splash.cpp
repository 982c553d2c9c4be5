#include "screens/start/Splash.h"

TSplash::TSplash(TSplashView &view, std::function<void()> openStartScreen)
    : FView(view), FOpenStartScreen(std::move(openStartScreen)), FTimerHello(CreateTimer())
{
    FTimerHello->SetInterval(ShowMs);
    FTimerHello->OnTimer = [this] { TimerHelloTimer(); };
    FFade.OnOpacity = [this](qreal opacity) { FView.SetSplashOpacity(opacity); };
}

void TSplash::Show()
{
    FFadingOut = false;
    FFade.OnDone = {};
    FTimerHello->SetEnabled(true);
    FFade.Start(0.0, 1.0, FadeInMs);
    FView.ShowSplash();
}

void TSplash::TimerHelloTimer()
{
    FTimerHello->SetEnabled(false);
    FFadingOut = true;
    FFade.OnDone = [this] { FadedOut(); };
    FFade.Start(1.0, 0.0, FadeOutMs);
}

void TSplash::FadedOut()
{
    FFadingOut = false;
    FView.CloseSplash();
    if (FOpenStartScreen)
        FOpenStartScreen();
}

QString SplashGreeting()
{
    return QStringLiteral("Xin chào, tôi là Vorla ^^\nTôi được tạo ra để giúp bạn học thú vị và hiệu quả! ");
}
