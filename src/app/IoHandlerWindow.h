#pragma once

#include <memory>

#include "DeviceToolWindow.h"
#include "diag/IoHandler.h"

class IniFile;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class UiPort;
class DeviceDesk;

// The experimental I/O handler window: words read from the calculator as hex
// (MemData) or text lines (MemAlpha), bytes typed in EdtHex sent to it.
class IoHandlerWindow : public DeviceToolWindow {
    Q_OBJECT

  public:
    IoHandlerWindow(IniFile& ini, DeviceDesk& desk, UiPort* dialogs = nullptr,
                    QWidget* parent = nullptr);
    ~IoHandlerWindow() override;

    void BtnReadClick();
    void BtnContReadClick();
    void BtnStopClick();
    void BtnWriteClick();

    QLabel* Lbl_XDAV = nullptr;
    QLabel* Lbl_XBSY = nullptr;
    QLabel* LblDataRead = nullptr;
    QPushButton* BtnRead = nullptr;
    QPushButton* BtnContRead = nullptr;
    QPushButton* BtnStop = nullptr;
    QPushButton* BtnWrite = nullptr;
    QLineEdit* EdtHex = nullptr;
    QPlainTextEdit* MemData = nullptr;
    QPlainTextEdit* MemAlpha = nullptr;

  protected:
    // Closing or hiding the window ends a running receive or send.
    void hideEvent(QHideEvent* event) override;

  private:
    IoHandler io_;
};
