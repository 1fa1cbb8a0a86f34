#pragma once

#include <memory>
#include <vector>

#include "QtUiPort.h"
#include "ToolWindow.h"
#include "work/DeviceBusy.h"

class QLabel;
class QPlainTextEdit;
class QProgressBar;
class UiPort;

// A tool window that works on the device. It has its own UI port: boxes and
// file dialogs over this window (answered by `dialogs` when given: tests),
// status, progress and report where reportTo says. It follows the one device
// lock: its device controls are greyed while other work holds the lock and
// usable again when the lock is given back, however that work ended.
class DeviceToolWindow : public ToolWindow {
    Q_OBJECT

  public:
    ~DeviceToolWindow() override;

    QtUiPort& ui() { return *ui_; }

  protected:
    DeviceToolWindow(IniFile& ini, AppWindow name, DeviceBusy& busy, UiPort* dialogs,
                     Qt::WindowFlags flags, QWidget* parent);

    void reportTo(QLabel* status, QProgressBar* gauge, QPlainTextEdit* report);
    // The controls greyed while the device is locked out; the set as it is
    // now is applied at once.
    void setDeviceControls(std::vector<QWidget*> controls);
    // Whether work other than a mode this window keeps holds the lock.
    bool lockedOut() const;
    // A mode this window keeps between events (the lock held from one click
    // to another) leaves its controls usable, so the mode can be ended.
    virtual bool keepsLock() const { return false; }
    // Told after every change of the lock, once the device controls are set;
    // for the controls whose state follows more than the lock.
    virtual void lockChanged() {}
    // Sets the device controls as the lock and the window's modes say now;
    // for a mode that started after it took the lock.
    void updateDeviceControls();
    // A window whose members may give the lock back as they go calls this
    // first in its destructor, so nothing is told to a window half gone.
    void stopListening() { listener_.cancel(); }

  private:
    DeviceBusy& busy_;
    std::unique_ptr<QtUiPort> ui_;
    std::vector<QWidget*> deviceControls_;
    DeviceBusy::Subscription listener_;
};
