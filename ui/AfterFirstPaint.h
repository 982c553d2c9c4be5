#pragma once

#include <QObject>
#include <QPointer>

#include <functional>
#include <memory>

class QWidget;
class TTimer;

// Runs a call once, from the event loop, after a window has been drawn for the
// first time, so that work which would hold back the first window (loading
// libraries) waits until the window is on the screen. A window that is not
// shown (tray mode) has the call at the loop's first turn; a shown window that
// gets no drawing (covered whole on a desktop without a compositor) has it
// after LatestMs at the latest.
class TAfterFirstPaint final : public QObject
{
public:
    static constexpr int LatestMs = 1000;

    TAfterFirstPaint(QWidget &window, std::function<void()> call);
    ~TAfterFirstPaint() override;

    bool Done() const { return FDone; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void RunSoon();
    void Run();

    QPointer<QWidget> FWindow;
    std::function<void()> FCall;
    std::unique_ptr<TTimer> FLatest;
    bool FDone = false;
};
