#pragma once

#include <QMainWindow>
#include <QStringList>

#include <functional>
#include <memory>

#include "disasm/DisasmOptions.h"
#include "handler/MainWindowModel.h"
#include "mod/DeviceBackup.h"
#include "model/MemoryMap.h"
#include "work/DeviceBusy.h"

class BackupGroup;
class FlashSheet;
class IniFile;
class ListPopup;
class ModSheet;
class QtUiPort;
class SrSheet;
struct Settings;
class ManagerWindows;
class PreferencesDialog;
class UiPort;
class UpDownEdit;
class DeviceDesk;
struct WorkResult;
class DeviceMapView;
class QAction;
class QCheckBox;
class QDockWidget;
class QComboBox;
class QLabel;
class QLineEdit;
class QMimeData;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;
class QRadioButton;
class QTabWidget;

// The main window: top bar, the four handler tabs, the file/memory/status
// panels with the progress bar and its Stop button, and the connection status
// bar. It holds the controls and forwards their events to the desk it
// shares with every other window: the handler state and its rules, the device
// and the workflows live there. Device work it starts reports to this
// window's UI port.
class MainWindow : public QMainWindow {
    Q_OBJECT

  public:
    // dialogs, when given, answers message boxes and file dialogs in place of
    // Qt's own (tests).
    MainWindow(IniFile& ini, DeviceDesk& desk, UiPort* dialogs = nullptr,
               QWidget* parent = nullptr);
    ~MainWindow() override;

    // Client size as designed and the smallest size the window accepts.
    static constexpr QSize kDesignSize{739, 633};
    static constexpr QSize kMinimumSize{747, 603};
    // A first start (no stored place) opens centred at this size, where the
    // register tree's longest caption shows whole; a smaller screen's
    // available area bounds it.
    static constexpr QSize kFirstStartSize{1100, 700};

    // The windows the menus, the disassembler and the preferences' Apply
    // reach (not owned here); each is made when first needed.
    void setWindows(ManagerWindows* windows);

    DeviceDesk& desk() { return desk_; }
    MainWindowModel& model() { return model_; }
    UiPort& ui();
    // The Stop button and Esc: the running device work ends at its next step.
    void StopClick();
    // A close that must not wait on a dialog (SIGTERM at logout): running
    // work is asked to stop (a CPLD programming run is let finish) and the
    // window closes when it has ended.
    void CloseWithoutQuestions();

    // Run by the preferences window's Apply.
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
    // The ROM tab's group "Disassembler".
    void BtnDisAsmClick();
    void BtnListFATClick();
    void BtnROMHeaderClick();
    void BtnMove8KClick();
    void CpldUpgradeClick();

    // Opens a file as File > Open does, by its extension (a dropped file);
    // false when it did not open.
    bool OpenDroppedFile(const std::string& name);

    // The connection and the automatic free-page search wait for the first
    // paint; this tells whether they ran.
    bool DeviceStarted() const { return deviceStarted_; }

  protected:
    void showEvent(QShowEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    // One .rom, .sr, .hex or .mod file (.mdo too) dropped on the window opens.
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;

  private:
    // The device part of the start: connect, then the automatic search.
    void StartDevice();
    QWidget* buildTopBar();
    QWidget* buildPages(QWidget* romSheet);
    QWidget* buildRomSheet();
    QWidget* buildDisasmGroup(QWidget* parent);
    // The preferences' disassembler settings with the group's base page,
    // 8K mode and "ROM has FAT".
    DisasmOptions disasmOptions() const;
    QWidget* buildBottomPanels();
    void addStopButton(QWidget* bottom);
    void buildStatusBar();
    void buildMenus();
    void applyAccelerators();
    static bool CanOpenDropped(const QMimeData* data);
    // "Tarvel Manager", after the name in the file panel when it shows one.
    QString WindowTitle() const;
    void connectEvents();

    void InitForm();
    void ReadMainIni();
    // A settings file that cannot be read or written, said once at start-up
    // on the status bar and standard error; the defaults stand in for it.
    void ReportSettingsProblem();
    void SaveMainIni();
    void ConnectAndIdentify();
    void UpdateConnectionStatus();
    // The status bar's connection facts only (after work that may have lost
    // the device).
    void ShowConnectionTexts();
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
    // F5: the contents listing, on the register tab, which it brings to the
    // front (nothing while unconnected or busy).
    void ListTarvKey();
    void ContentsDoubleClick();
    void RunListPopup(WorkResult (ListPopup::*item)(UiPort&));
    // The MOD tab's side of File > Open and of the contents list's "Append to
    // MOD file".
    int OpenModFile(const std::string& name);
    void PopAppendtoMODfileClick();
    void ModFileChanged();
    // The MOD tab saved pages as .rom files: where they went, on the status
    // panel and the status bar.
    void ShowFilesSaved(const QStringList& files);
    // The "Backup" group's buttons and the MOD tab's upload placement.
    void RunBackup(const std::function<void(DeviceBackup&, const BackupOptions&)>& button);
    WorkResult PlaceModPages(UiPort& ui);
    // The device map: a dock (hidden until Tools > Device Map) over the last
    // listing. A page chosen there becomes the top bar's target; its menu
    // runs the contents list's actions on that page's row, with their
    // questions; a file dropped on a page is opened and uploaded there.
    void buildDeviceMap();
    // What the first paint does not show, made once right after it (or
    // before, when something needs it): the tabs behind the ROM tab and the
    // device map dock. Until then those pointers are null.
    void buildHiddenParts();
    void connectSheetEvents();
    void MapPageSelected(RomLocation location);
    void MapDisassemble(RomLocation location);
    void MapFileDropped(RomLocation location, const QString& path);
    void MapEraseSector(int sector);
    // The contents list's row of the map's menu page selected alone; false,
    // with a status text, when the page is not listed.
    bool SelectMapRow();
    // Runs device work started here: the stop request cleared first, the
    // window rendered afterwards.
    template <class Work>
    void runDeviceWork(Work&& work);
    // Shows the handler's state in the top bar, the tabs and the panels.
    void render();
    // Connects the preferences window's Apply to this window.
    void connectPreferences(PreferencesDialog* preferences);

    IniFile& ini_;
    DeviceDesk& desk_;
    MainWindowModel model_;
    Settings& settings_;
    std::unique_ptr<QtUiPort> ui_;
    ManagerWindows* windows_ = nullptr;
    bool initialised_ = false;
    bool deviceStartQueued_ = false;
    bool deviceStarted_ = false;
    // Set while a close waits for running device work to stop.
    bool closePending_ = false;
    // Greys the device controls while work of any window runs.
    DeviceBusy::Subscription lockListener_;
    // The settings were saved by this close already.
    bool saved_ = false;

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
    ModSheet* MODSheet = nullptr;
    QPlainTextEdit* MemoROM = nullptr;
    QWidget* PnlUtil = nullptr;
    QPushButton* BtnClearMemo = nullptr;
    QPushButton* BtnListFAT = nullptr;
    QPushButton* BtnROMHeader = nullptr;
    QPushButton* BtnDisAsm = nullptr;
    QPushButton* BtnMove8K = nullptr;
    QCheckBox* ChkHasFAT = nullptr;
    QCheckBox* ChkDis8K = nullptr;
    QComboBox* CmbBasePg = nullptr;
    BackupGroup* GrpBackup = nullptr;

    // Bottom panels and status bar
    QLabel* PnlFilename = nullptr;
    QLabel* PnlMemType = nullptr;
    QLabel* PnlStatus = nullptr;
    QProgressBar* GaugeProgress = nullptr;
    QPushButton* BtnStop = nullptr;
    QLabel* StatusPanels[5] = {};

    // Menu items
    QAction* MainOpen = nullptr;
    QAction* MainSave = nullptr;  // Ctrl+S
    QAction* MainSaveAs = nullptr;
    QAction* NewMODFile = nullptr;
    QAction* MainExit = nullptr;
    QAction* MainDownload = nullptr;
    QAction* MainUpload = nullptr;
    QAction* MainVerify = nullptr;
    QAction* Connect = nullptr;
    QAction* Disconnect = nullptr;
    QAction* MainCPLDUpgrade = nullptr;
    QAction* MainMemEdit = nullptr;
    QAction* MainTester = nullptr;
    QAction* MainBitBang = nullptr;
    QAction* MainIOHandler = nullptr;
    QAction* MainPreferences = nullptr;
    QAction* MainAbout = nullptr;
    QAction* ListTarv = nullptr;  // F5
    QAction* MainDeviceMap = nullptr;

    QDockWidget* DockDeviceMap = nullptr;
    DeviceMapView* MapView = nullptr;
};
