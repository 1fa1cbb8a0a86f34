#pragma once

#include <QObject>

#include <functional>

class QSocketNotifier;

// Turns SIGINT and SIGTERM into a call of `close` from the event loop, so an
// interrupted run (Ctrl+C in the terminal that started it, SIGTERM at logout)
// still writes the INI file and whatever the program saves after its event
// loop. `close` must not wait on a dialog. The signal handler only writes a
// byte to a pipe. One instance per process.
class SignalCloser : public QObject {
    Q_OBJECT

  public:
    explicit SignalCloser(std::function<void()> close);
    ~SignalCloser() override;

  private:
    static void handle(int signal);

    std::function<void()> close_;
    QSocketNotifier* notifier_ = nullptr;
};
