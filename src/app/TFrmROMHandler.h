#pragma once

#include <QMainWindow>

class QAction;
class QCheckBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;
class QRadioButton;
class QStatusBar;
class QTabWidget;
class QWidget;
class UpDownEdit;

// The main window: top bar, the four handler tabs, the file/memory/status
// panels with the progress bar, and the connection status bar. It holds the
// controls and forwards their events; the state and the rules live in the
// core's RomHandler.
class TFrmROMHandler : public QMainWindow {
    Q_OBJECT

  public:
    explicit TFrmROMHandler(QWidget* parent = nullptr);

    // Client size as designed and the smallest size the window accepts.
    static constexpr QSize kDesignSize{739, 633};
    static constexpr QSize kMinimumSize{747, 603};

  private:
    QWidget* buildTopBar();
    QWidget* buildPages();
    QWidget* buildRomSheet();
    QWidget* buildBottomPanels();
    void buildStatusBar();
    void buildMenus();

    // Top bar
    QPushButton* BtnOpen = nullptr;
    QPushButton* BtnSave = nullptr;
    QLabel* StaticText1 = nullptr;
    UpDownEdit* UpDnNumber = nullptr;
    QLineEdit* EdtROMNum = nullptr;  // the edit part of UpDnNumber
    QLabel* StaticText4 = nullptr;
    QLineEdit* EdtROMAddress = nullptr;
    QCheckBox* ChkAuto = nullptr;
    QRadioButton* RadioSRAM = nullptr;
    QRadioButton* RadioFLASH = nullptr;

    // Tabs
    QTabWidget* PageControl = nullptr;
    QWidget* ROMSheet = nullptr;
    QWidget* SRSheet = nullptr;
    QWidget* FLASHSheet = nullptr;
    QWidget* MODSheet = nullptr;
    QPlainTextEdit* MemoROM = nullptr;
    QWidget* PnlUtil = nullptr;
    QPushButton* BtnClearMemo = nullptr;

    // Bottom panels and status bar
    QLabel* PnlFilename = nullptr;
    QLabel* PnlMemType = nullptr;
    QLabel* PnlStatus = nullptr;
    QProgressBar* GaugeProgress = nullptr;
    QLabel* StatusPanels[5] = {};

    // Menu items
    QAction* MainOpen = nullptr;
    QAction* MainSaveAs = nullptr;
    QAction* MainExit = nullptr;
    QAction* Connect = nullptr;
    QAction* Disconnect = nullptr;
    QAction* MainPreferences = nullptr;
    QAction* MainAbout = nullptr;
};
