#pragma once

#include <QWidget>

class FlashPage;
class UiPort;
struct WorkResult;
class QAction;
class QLabel;
class QListWidget;
class QMenu;
class QPushButton;

// The "Erase FLASH" tab: the sector list, the FLASH type and SRAM size labels
// and the erase, check, reset and type buttons, with the list's popup menu.
// A thin view over FlashPage: the buttons run its actions, and the lines, the
// selected line and the labels are shown from it.
class FlashSheet : public QWidget {
    Q_OBJECT

  public:
    // The page's actions report to ui (the main window's port).
    FlashSheet(FlashPage& page, UiPort& ui, QWidget* parent = nullptr);

    // Lines (replaced in place, so the selection stays), selection and labels
    // from the page. Cheap enough to run between the steps of a long check.
    void render();
    // The six buttons and the popup items, which need the device.
    void setDeviceEnabled(bool enabled);

    QMenu* popup() const { return PopEraseFlash; }

  signals:
    // An erase ran: what was listed of the device may be gone.
    void flashErased();

  private:
    QWidget* buildButtons();
    void run(WorkResult (FlashPage::*action)(UiPort&));
    void ShowPopup(const QPoint& position);

    FlashPage& page_;
    UiPort& ui_;
    QListWidget* LstFLASHErase = nullptr;
    QLabel* LblType = nullptr;
    QLabel* LblSRAMType = nullptr;
    QPushButton* BtnEraseSector = nullptr;
    QPushButton* BtnEraseAll = nullptr;
    QPushButton* BtnCheckEmptySector = nullptr;
    QPushButton* BtnCheckEmptyAll = nullptr;
    QPushButton* BtnReadType = nullptr;
    QPushButton* BtnResetFLASH = nullptr;
    QMenu* PopEraseFlash = nullptr;
    bool rendering_ = false;
};
