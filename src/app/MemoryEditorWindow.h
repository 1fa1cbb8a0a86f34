#pragma once

#include <memory>

#include "DeviceToolWindow.h"
#include "diag/MemEditor.h"

class IniFile;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QTableWidget;
class UiPort;
class DeviceDesk;

// The memory editor window: 256 words of SRAM or FLASH as a 16 x 16 hex grid,
// the address field, navigation by 16, 256 and 4K words, and Write. The model
// (MemEditor) does the device work through its own UI port.
class MemoryEditorWindow : public DeviceToolWindow {
    Q_OBJECT

  public:
    // dialogs, when given, answers message boxes in place of Qt's own (tests).
    MemoryEditorWindow(IniFile& ini, DeviceDesk& desk, UiPort* dialogs = nullptr,
                       QWidget* parent = nullptr);

    void BtnReadClick();
    void BtnWriteClick();
    void Navigate(MemEditMove move);

    QLineEdit* EdtAddr = nullptr;
    QTableWidget* GrdAddr = nullptr;
    QTableWidget* GrdEdit = nullptr;
    QRadioButton* RadSram = nullptr;   // Grp_FLSR item 0
    QRadioButton* RadFlash = nullptr;  // Grp_FLSR item 1
    QPushButton* BtnRead = nullptr;
    QPushButton* BtnWrite = nullptr;
    QPushButton* BtnUp = nullptr;
    QPushButton* BtnDn = nullptr;
    QPushButton* BtnUp16 = nullptr;
    QPushButton* BtnDn16 = nullptr;
    QPushButton* BtnUp4K = nullptr;
    QPushButton* BtnDn4K = nullptr;

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

    void lockChanged() override;

  private:
    void render();

    MemEditor editor_;
};
