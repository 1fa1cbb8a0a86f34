/*
 * Keeps a window's device controls in step with the shared device lock: a change of the lock or a
 * new set of controls runs updateDeviceControls(), which enables or greys them and then calls
 * lockChanged().
 */
#include "DeviceToolWindow.h"

DeviceToolWindow::DeviceToolWindow(IniFile& ini, AppWindow name, DeviceBusy& busy, UiPort* dialogs,
                                   Qt::WindowFlags flags, QWidget* parent)
    : ToolWindow(ini, name, flags, parent),
      busy_(busy),
      ui_(std::make_unique<QtUiPort>(this, nullptr, nullptr, nullptr, dialogs)) {
    listener_ = busy_.Listen([this](bool) { updateDeviceControls(); });
}

DeviceToolWindow::~DeviceToolWindow() = default;

void DeviceToolWindow::reportTo(QLabel* status, QProgressBar* gauge, QPlainTextEdit* report) {
    ui_->showIn(status, gauge, report);
}

void DeviceToolWindow::setDeviceControls(std::vector<QWidget*> controls) {
    deviceControls_ = std::move(controls);
    updateDeviceControls();
}

bool DeviceToolWindow::lockedOut() const {
    return busy_.IsBusy() && !keepsLock();
}

void DeviceToolWindow::updateDeviceControls() {
    const bool usable = !lockedOut();
    for (QWidget* control : deviceControls_) control->setEnabled(usable);
    // Comes last, so an override can still change what the loop just set.
    lockChanged();
}
