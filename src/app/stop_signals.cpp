#include "app/stop_signals.h"

#if defined(__EMSCRIPTEN__)

namespace ac {

// A page gets no signals, and the single-threaded build could start no
// watchdog: the page's own unload ends the run.
StopSignals::StopSignals() = default;
StopSignals::~StopSignals() = default;
bool StopSignals::requested() const { return false; }

}  // namespace ac

#else

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <thread>

namespace ac {
namespace {

volatile std::sig_atomic_t gStopSignal = 0;
int gPipe[2] = {-1, -1};  // the handler wakes the watchdog through it
struct sigaction gOldInt {};
struct sigaction gOldTerm {};
std::thread gWatchdog;

// Async-signal-safe.
void Wake(int fd, char byte) {
    if (fd < 0) return;
    [[maybe_unused]] const ssize_t n = ::write(fd, &byte, 1);
}

void OnStopSignal(int signal) {
    // A second signal: the player means it.
    if (gStopSignal != 0) _exit(128 + signal);
    gStopSignal = signal;
    Wake(gPipe[1], 's');
}

// The next byte from the pipe within `timeoutMs` (-1: no limit), 0 for none.
char Next(int fd, int timeoutMs) {
    pollfd wait{fd, POLLIN, 0};
    for (;;) {
        const int ready = ::poll(&wait, 1, timeoutMs);
        if (ready < 0 && errno == EINTR) continue;
        if (ready <= 0) return 0;
        char byte = 0;
        if (::read(fd, &byte, 1) == 1) return byte;
        if (errno != EINTR) return 'q';
    }
}

// 's' for a signal, 'q' when the run ended by itself.
void Watch(int fd) {
    if (Next(fd, -1) != 's') return;
    if (Next(fd, StopSignals::kGraceMs) == 'q') return;
    static constexpr char kLine[] = "arrowclash: stopped by a signal before the game could finish saving\n";
    [[maybe_unused]] const ssize_t n = ::write(STDERR_FILENO, kLine, sizeof kLine - 1);
    _exit(128 + gStopSignal);
}

}  // namespace

StopSignals::StopSignals() {
    gStopSignal = 0;
    if (::pipe2(gPipe, O_CLOEXEC) != 0) gPipe[0] = gPipe[1] = -1;
    struct sigaction action {};
    action.sa_handler = OnStopSignal;
    sigemptyset(&action.sa_mask);
    ::sigaction(SIGINT, &action, &gOldInt);
    ::sigaction(SIGTERM, &action, &gOldTerm);
    if (gPipe[0] >= 0) gWatchdog = std::thread([fd = gPipe[0]] { Watch(fd); });
}

StopSignals::~StopSignals() {
    ::sigaction(SIGINT, &gOldInt, nullptr);
    ::sigaction(SIGTERM, &gOldTerm, nullptr);
    Wake(gPipe[1], 'q');
    if (gWatchdog.joinable()) gWatchdog.join();
    for (int& fd : gPipe) {
        if (fd >= 0) ::close(fd);
        fd = -1;
    }
}

bool StopSignals::requested() const { return gStopSignal != 0; }

}  // namespace ac

#endif
