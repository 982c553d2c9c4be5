#pragma once

#include "platform/UniqueFd.h"

#include <QObject>

#include <array>
#include <csignal>
#include <memory>

class QSocketNotifier;

// Turns the signals that end a desktop session or a terminal run (SIGTERM at
// log-out or shutdown, SIGHUP when the terminal goes, SIGINT for Ctrl+C) into
// the Qt signal SessionEnding, so the program can save and quit in order
// instead of being killed. While an instance lives, those signals no longer
// end the process by themselves: whoever listens must quit.
//
// The signal handler only writes the signal's number into a socket pair;
// SessionEnding is emitted from the event loop of the thread the object was
// made in (create it on the GUI thread). One instance at a time: a second one
// stays inactive. The destructor puts the previous handlers back.
class TSessionSignals : public QObject
{
    Q_OBJECT

public:
    explicit TSessionSignals(QObject *parent = nullptr);
    ~TSessionSignals() override;

    // True when this instance's handlers are installed.
    bool IsActive() const { return FActive; }

signals:
    void SessionEnding(int signalNumber);

private:
    static constexpr std::array<int, 3> Signals = {SIGTERM, SIGHUP, SIGINT};

    bool Install();
    void Uninstall(std::size_t installed);
    void ReadSignals();

    TUniqueFd FRead;
    TUniqueFd FWrite;
    std::unique_ptr<QSocketNotifier> FNotifier;
    std::array<struct sigaction, Signals.size()> FPrevious{};
    bool FActive = false;
};
