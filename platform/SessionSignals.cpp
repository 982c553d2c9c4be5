#include "platform/SessionSignals.h"

#include "platform/PlatformLog.h"

#include <QList>
#include <QPointer>
#include <QSocketNotifier>

#include <atomic>
#include <cerrno>
#include <cstring>
#include <sys/socket.h>
#include <unistd.h>

namespace {

// Shared with the signal handler, so plain lock-free atomics only.
std::atomic<int> SignalWriteFd{-1};
std::atomic<bool> InstanceAlive{false};
static_assert(std::atomic<int>::is_always_lock_free);

extern "C" void OnSessionSignal(int number)
{
    const int savedErrno = errno;
    const int fd = SignalWriteFd.load();
    if (fd >= 0) {
        const unsigned char byte = static_cast<unsigned char>(number);
        // Nothing else may be done here; when the socket is full, signals
        // already wait to be read and the program is ending anyway.
        const ssize_t written = ::write(fd, &byte, 1);
        (void)written;
    }
    errno = savedErrno;
}

QString SystemError()
{
    return QString::fromLocal8Bit(std::strerror(errno));
}

} // namespace

TSessionSignals::TSessionSignals(QObject *parent) : QObject(parent)
{
    bool expected = false;
    if (!InstanceAlive.compare_exchange_strong(expected, true)) {
        qCWarning(lcPlatform) << "Session signals are already handled; this second handler stays inactive";
        return;
    }
    FActive = Install();
    if (!FActive)
        InstanceAlive = false;
}

TSessionSignals::~TSessionSignals()
{
    if (!FActive)
        return;
    Uninstall(Signals.size());
    InstanceAlive = false;
}

bool TSessionSignals::Install()
{
    int fds[2];
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0, fds) != 0) {
        qCWarning(lcPlatform) << "Cannot make the socket pair for session signals:" << SystemError();
        return false;
    }
    FRead.Reset(fds[0]);
    FWrite.Reset(fds[1]);
    FNotifier = std::make_unique<QSocketNotifier>(FRead.Get(), QSocketNotifier::Read);
    connect(FNotifier.get(), &QSocketNotifier::activated, this, &TSessionSignals::ReadSignals);
    SignalWriteFd = FWrite.Get();

    struct sigaction action{};
    action.sa_handler = OnSessionSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (std::size_t i = 0; i < Signals.size(); ++i) {
        if (::sigaction(Signals[i], &action, &FPrevious[i]) != 0) {
            qCWarning(lcPlatform) << "Cannot handle signal" << Signals[i] << ":" << SystemError();
            Uninstall(i);
            return false;
        }
    }
    return true;
}

// Puts back the handlers of the first `installed` signals, then closes the
// socket pair once no handler of ours can write to it any more.
void TSessionSignals::Uninstall(std::size_t installed)
{
    for (std::size_t i = installed; i-- > 0;)
        if (::sigaction(Signals[i], &FPrevious[i], nullptr) != 0)
            qCWarning(lcPlatform) << "Cannot restore the handler of signal" << Signals[i] << ":" << SystemError();
    SignalWriteFd = -1;
    FNotifier.reset();
    FWrite.Reset();
    FRead.Reset();
}

void TSessionSignals::ReadSignals()
{
    QList<int> arrived;
    unsigned char bytes[64];
    for (;;) {
        const ssize_t count = ::read(FRead.Get(), bytes, sizeof bytes);
        if (count > 0) {
            arrived.append(QList<int>(bytes, bytes + count));
            continue;
        }
        if (count < 0 && errno == EINTR)
            continue;
        if (count == 0 || (errno != EAGAIN && errno != EWOULDBLOCK)) {
            // The pair is broken: stop watching it rather than spin.
            qCWarning(lcPlatform) << "Session signal socket failed:" << (count == 0 ? QStringLiteral("closed") : SystemError());
            FNotifier->setEnabled(false);
        }
        break;
    }
    // A listener may end this object; nothing of it is touched after that.
    const QPointer<TSessionSignals> alive(this);
    for (const int number : std::as_const(arrived)) {
        if (!alive)
            return;
        emit SessionEnding(number);
    }
}
