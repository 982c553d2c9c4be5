#pragma once

#include <QObject>

#include <functional>

class QWidget;

// Keeps a window (a modal box) in front of every other window of the program
// while it exists: whenever another of the program's windows appears (a start
// screen, a card, a notice), the window is brought to the front again once
// that one is up. Tooltips and pop-up menus are left alone.
class TKeptInFront final : public QObject
{
public:
    explicit TKeptInFront(QWidget &window);
    ~TKeptInFront() override;

    // Brings the window to the front (raise); a test replaces it to see when it happens.
    std::function<void(QWidget &)> Raise;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QWidget &FWindow;
};
