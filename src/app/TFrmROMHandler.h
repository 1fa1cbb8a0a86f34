#pragma once

#include <QMainWindow>

#include <memory>

#include "handler/DeviceBusy.h"
#include "model/MemoryMap.h"

class Clock;
class ContentsList;
class ContentsListing;
struct DeviceLink;
class FlashPage;
class FlashSheet;
class FreeRomSearch;
class FtDriver;
class IniFile;
class ListPopup;
class QtUiPort;
class RomHandler;
struct Settings;
class SrSheet;
class TAboutBox;
class TFrmPreferences;
class TransferWorkflows;
class UiPort;
class UpDownEdit;
class QAction;
class QCheckBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;
class QRadioButton;
class QTabWidget;

// The main window: top bar, the four handler tabs, the file/memory/status
// panels with the progress bar, and the connection status bar. It holds the
// controls and forwards their events; the handler state and its rules live in
// RomHandler, the device in the DeviceLink it creates over the given driver.
class TFrmROMHandler : public QMainWindow {
    Q_OBJECT

  public:
    // dialogs, when given, answers message boxes and file dialogs in place of
    // Qt's own (tests).
    TFrmROMHandler(IniFile& ini, Settings& settings, FtDriver& driver, Clock& clock,
                   UiPort* dialogs = nullptr, QWidget* parent = nullptr);
    ~TFrmROMHandler() override;

    // Client size as designed and the smallest size the window accepts.
    static constexpr QSize kDesignSize{739, 633};
    static constexpr QSize kMinimumSize{747, 603};

    void setAboutBox(TAboutBox* about) { about_ = about; }
    void setPreferences(TFrmPreferences* preferences) { preferences_ = preferences; }

    DeviceLink& device() { return *link_; }
    RomHandler& handler() { return *handler_; }
    ContentsList& contents() { return *contents_; }
    FlashPage& flashPage() { return *flashPage_; }
    UiPort& ui();

    // Used by the preferences window's Apply.
    // The "Auto" box takes this state; its click behaviour runs on a change.
    void SetAutoFind(bool checked);
    // The memory radio buttons' behaviour, with the free-page search when the
    // memory changed.
    void SelectMemory(MemoryType memory);
    // The free-page search when "Auto" is on (and the device connected).
    void FindFreeRomWhenAuto();
    void ApplySettingsToDevice();
    // Closes and re-opens an open device so a new clock divisor takes effect.
    void ReopenDevice();

    // Menu and button handlers.
    void BtnOpenClick();
    void BtnSaveClick();
    void ExitClick();
    void BtnUploadClick();
    void BtnDownloadClick();
    void BtnVerifyClick();
    void ChkAutoClick();
    void ConnectClick();
    void DisconnectClick();
    void AboutClick();
    void PreferencesClick();

  protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

  private:
    QWidget* buildTopBar();
    QWidget* buildPages(QWidget* romSheet);
    QWidget* buildRomSheet();
    QWidget* buildBottomPanels();
    void buildStatusBar();
    void buildMenus();
    void connectEvents();

    void InitForm();
    void ReadMainIni();
    void SaveMainIni();
    void ConnectAndIdentify();
    void UpdateConnectionStatus();
    // Device controls enabled while connected and no device workflow runs;
    // whatever would change a running workflow's target (files, top bar,
    // tabs, preferences) disabled while one runs.
    void UpdateControlStates();
    void EdtROMNumChange();
    void PageControlChange(int index);
    void RadioSRAMClick();
    void RadioFLASHClick();
    // The free-page search a memory change or applied preferences start
    // while "Auto" is on and the device is connected.
    void AutoFindAfterChange();
    // The settings register tab's device actions.
    void BtnContentsClick();
    void ContentsDoubleClick();
    void RunListPopup(void (ListPopup::*item)());
    // Shows the handler's state in the top bar, the tabs and the panels.
    void render();

    IniFile& ini_;
    Settings& settings_;
    std::unique_ptr<QtUiPort> ui_;
    std::unique_ptr<DeviceLink> link_;
    std::unique_ptr<RomHandler> handler_;
    DeviceBusy busy_;
    std::unique_ptr<FreeRomSearch> autoFind_;
    std::unique_ptr<TransferWorkflows> transfers_;
    std::unique_ptr<ContentsList> contents_;
    std::unique_ptr<ContentsListing> listing_;
    std::unique_ptr<ListPopup> listPopup_;
    std::unique_ptr<FlashPage> flashPage_;
    TAboutBox* about_ = nullptr;
    TFrmPreferences* preferences_ = nullptr;
    bool initialised_ = false;

    // Top bar
    QPushButton* BtnOpen = nullptr;
    QPushButton* BtnSave = nullptr;
    QPushButton* BtnDownload = nullptr;
    QPushButton* BtnUpload = nullptr;
    QPushButton* BtnVerify = nullptr;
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
    SrSheet* SRSheet = nullptr;
    FlashSheet* FLASHSheet = nullptr;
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
    QAction* MainDownload = nullptr;
    QAction* MainUpload = nullptr;
    QAction* MainVerify = nullptr;
    QAction* Connect = nullptr;
    QAction* Disconnect = nullptr;
    QAction* MainPreferences = nullptr;
    QAction* MainAbout = nullptr;
};
