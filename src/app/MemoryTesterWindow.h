#pragma once

#include <memory>

#include "DeviceToolWindow.h"
#include "diag/MemoryTester.h"
#include "diag/ShippingConfig.h"

class IniFile;
class QButtonGroup;
class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class UiPort;
class DeviceDesk;
struct DataPathEnvironment;

// The memory tester window: full and quick pattern tests of SRAM and FLASH,
// STOP, and the shipping configuration with its folder of files. Results go
// to Memo1 through the window's own UI port.
class MemoryTesterWindow : public DeviceToolWindow {
    Q_OBJECT

  public:
    MemoryTesterWindow(IniFile& ini, DeviceDesk& desk, const DataPathEnvironment& data,
                       UiPort* dialogs = nullptr, QWidget* parent = nullptr);

    void BtnSRAMClick();
    void BtnFLASHClick();
    void BtnTestAllClick();
    void BTNQuickSRAMClick();
    void BtnQuickFLASHClick();
    void BtnQuickALLClick();
    void BtnSTOPClick();
    void BtnProductionClick();
    void BtnShippingFolderClick();

    QPushButton* BtnSRAM = nullptr;
    QPushButton* BtnFLASH = nullptr;
    QPushButton* BtnTestAll = nullptr;
    QPushButton* BTNQuickSRAM = nullptr;
    QPushButton* BtnQuickFLASH = nullptr;
    QPushButton* BtnQuickALL = nullptr;
    QPushButton* BtnSTOP = nullptr;
    QPushButton* BtnProduction = nullptr;
    QPushButton* BtnShippingFolder = nullptr;
    QLineEdit* EdtShippingFolder = nullptr;
    QGroupBox* RadTest = nullptr;
    QButtonGroup* RadTestItems = nullptr;  // 0 Fill Only, 1 Test Only, 2 Fill and Test
    QGroupBox* RadType = nullptr;
    QCheckBox* ChkDoubleMem = nullptr;
    QCheckBox* ChkDetail = nullptr;
    QCheckBox* ChkSRAMOnly = nullptr;
    QPlainTextEdit* Memo1 = nullptr;

  private:
    // Clears Memo1 and the stop request, takes the options, runs work.
    template <class Work>
    void runTest(Work&& work);

    MemoryTester tester_;
    ShippingConfig shipping_;
    UiPort* dialogs_;
};
