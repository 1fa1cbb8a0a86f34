#pragma once

#include <array>
#include <memory>

#include "DeviceToolWindow.h"
#include "diag/BitBang.h"

class IniFile;
class QLabel;
class QLineEdit;
class QPushButton;
class QStatusBar;
class QTimer;
class UiPort;
class DeviceDesk;

// The pin test window: the controller's pins shown and toggled, one byte read
// or written, and the continuous modes on TmrIO (100 ms). The model (BitBang)
// holds the device lock while a mode runs.
class BitBangWindow : public DeviceToolWindow {
    Q_OBJECT

  public:
    BitBangWindow(IniFile& ini, DeviceDesk& desk, UiPort* dialogs = nullptr,
                  QWidget* parent = nullptr);
    ~BitBangWindow() override;

    void BtnInitTarvClick();
    void BtnRefreshClick();
    void BtnContInClick();
    void BtnContOutClick();
    void BtnContCountClick();
    void BtnContReadClick();
    void BtnTestWriteClick();
    void TmrIOTimer();
    void BtnWriteBClick();
    void BtnReadBClick();
    void BtnJTAGEnabledClick();

    QPushButton* BtnInitTarv = nullptr;
    QLabel* PnlStatusTarv = nullptr;
    QStatusBar* StatusBar = nullptr;
    QPushButton* BtnX_CLK = nullptr;
    QPushButton* BtnX_DIN = nullptr;
    QPushButton* BtnX_STROBE = nullptr;
    QPushButton* BtnX_EN = nullptr;
    QPushButton* BtnX_PE = nullptr;
    QPushButton* Btn_CPLD = nullptr;
    // PnlX_CLK .. PnlX_BSY: low pin bits 0..7.
    std::array<QLabel*, 8> LowPanels{};
    // PnlX_SPARE0 .. PnlX_SPARE3: high pin bits 0..3.
    std::array<QLabel*, 4> HighPanels{};
    QPushButton* BtnRefresh = nullptr;
    QPushButton* BtnContIn = nullptr;
    QPushButton* BtnContOut = nullptr;
    QPushButton* BtnReadB = nullptr;
    QLineEdit* EdtOutput = nullptr;
    QPushButton* BtnWriteB = nullptr;
    QPushButton* BtnJTAGEnabled = nullptr;
    QPushButton* BtnTestWrite = nullptr;
    QPushButton* BtnContCount = nullptr;
    QPushButton* BtnContRead = nullptr;
    QLabel* PnlStatusHEXPortB = nullptr;
    QLabel* PnlStatusBINPortB = nullptr;
    QLabel* PnlAccessCount = nullptr;
    QTimer* TmrIO = nullptr;

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    // Closing or hiding the window ends every continuous mode at once.
    void hideEvent(QHideEvent* event) override;

    bool keepsLock() const override;

  private:
    void flipMode(BitBang::Mode mode);
    void showPins();
    void showPortByte();
    void showModes();

    BitBang bitBang_;
};
