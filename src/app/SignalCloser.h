#pragma once

#include <QObject>

class QSocketNotifier;
class QWidget;

// Turns SIGINT and SIGTERM into closing `window`, so an interrupted run (Ctrl+C
// in the terminal that started it) still writes the INI file and whatever the
// program saves after its event loop. The signal handler only writes a byte
// to a pipe; the window is closed from the event loop. One instance per
// process.
class SignalCloser : public QObject {
    Q_OBJECT

  public:
    explicit SignalCloser(QWidget& window);
    ~SignalCloser() override;

  private:
    static void handle(int signal);

    QWidget& window_;
    QSocketNotifier* notifier_ = nullptr;
};
