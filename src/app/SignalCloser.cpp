/*
 * Carries a termination signal into the event loop through a pipe: the handler writes a byte, the
 * notifier wakes on the read end, and its lambda calls close_.
 */
#include "SignalCloser.h"

#include <QSocketNotifier>

#include <utility>

#include <fcntl.h>
#include <unistd.h>
#include <csignal>

namespace {
int g_pipe[2] = {-1, -1};
}

SignalCloser::SignalCloser(std::function<void()> close) : close_(std::move(close)) {
    if (::pipe2(g_pipe, O_CLOEXEC | O_NONBLOCK) != 0) return;
    notifier_ = new QSocketNotifier(g_pipe[0], QSocketNotifier::Read, this);
    connect(notifier_, &QSocketNotifier::activated, this, [this] {
        char byte;
        // Empties the pipe, so signals that pile up lead to one call; the non-blocking read ends
        // the loop.
        while (::read(g_pipe[0], &byte, 1) == 1) {
        }
        close_();
    });
    struct sigaction action {};
    action.sa_handler = &SignalCloser::handle;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    sigaction(SIGINT, &action, nullptr);
    sigaction(SIGTERM, &action, nullptr);
}

SignalCloser::~SignalCloser() {
    // The default actions come back before the pipe is closed, so the handler is no longer
    // installed when its descriptor goes.
    std::signal(SIGINT, SIG_DFL);
    std::signal(SIGTERM, SIG_DFL);
    for (int& fd : g_pipe) {
        if (fd >= 0) ::close(fd);
        fd = -1;
    }
}

void SignalCloser::handle(int) {
    const char byte = 1;
    [[maybe_unused]] const ssize_t written = ::write(g_pipe[1], &byte, 1);
}
