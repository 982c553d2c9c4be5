#pragma once

#include "screens/panel/LoopHolds.h"
#include "screens/start/Splash.h"
#include "screens/start/StartScreen.h"

#include <QWidget>
#include <memory>

class QLabel;

// The first-run splash: a yellow panel with the greeting, centred in the work
// area; it fades in and out on its timeline and then opens the start screen.
class TSplashWindow final : public QWidget, private TSplashView
{
public:
    explicit TSplashWindow(std::function<void()> openStartScreen);
    ~TSplashWindow() override;

    TSplash &Logic() { return FLogic; }
    QLabel *Greeting() const { return LabelHello; }

private:
    // TSplashView
    void ShowSplash() override;
    void SetSplashOpacity(qreal opacity) override { setWindowOpacity(opacity); }
    void CloseSplash() override { hide(); }

    TSplash FLogic;
    QLabel *LabelHello = nullptr;
};

// The start screen: our own picture with the START button (and its hover
// picture), the version link and the web-site link at the lower left. A click
// anywhere on the picture is START. It holds the learning loop while it is up.
class TStartWindow final : public QWidget, private TStartScreenView
{
public:
    TStartWindow(TMainWindowState &state, TNotices &notices, TLoopHolds &holds, TStartScreenHost host);
    ~TStartWindow() override;

    TStartScreen &Logic() { return FLogic; }
    QLabel *StartPicture() const { return ImageStart; }
    QLabel *StartHoverPicture() const { return ImageStart_Hover; }
    QLabel *VersionLink() const { return LabelVersion; }
    QLabel *WebsiteLink() const { return LabelWebsite; }

protected:
    void paintEvent(QPaintEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // TStartScreenView
    QSize StartWindowSize() const override { return size(); }
    void MoveStartWindow(QPoint topLeft) override { move(topLeft); }
    void ShowVersion(const QString &version) override;
    void CloseStartWindow() override { close(); }

    QLabel *MakeLink(const QString &name, const QString &hint);
    void PaintLink(QLabel *link, bool underMouse);

    TStartScreen FLogic;
    QLabel *ImageStart = nullptr;
    QLabel *ImageStart_Hover = nullptr;
    QLabel *LabelVersion = nullptr;
    QLabel *LabelWebsite = nullptr;
};

// The splash and the start screen of the program: the splash is made anew for
// each first run, the start screen on first use and shown again by About.
class TStartWindows
{
public:
    TStartWindows(TMainWindowState &state, TNotices &notices, TLoopHolds &holds, TStartScreenHost host);
    ~TStartWindows();

    // The first-run splash (it opens the start screen when it is done).
    void ShowWelcome();
    // The start screen, made when missing, shown (again).
    void ShowStartScreen();

    // nullptr before their first use.
    TSplashWindow *Splash() const { return FSplash.get(); }
    TStartWindow *StartScreen() const { return FStart.get(); }

private:
    TMainWindowState &FState;
    TNotices &FNotices;
    TLoopHolds &FHolds;
    TStartScreenHost FHost;
    std::unique_ptr<TSplashWindow> FSplash;
    std::unique_ptr<TStartWindow> FStart;
};
