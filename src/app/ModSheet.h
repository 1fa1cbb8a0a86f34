#pragma once

#include <QStringList>
#include <QWidget>

#include <array>
#include <string>
#include <vector>

#include "mod/ModEditor.h"
#include "mod/ModPageExtraction.h"
#include "mod/ModPageOperations.h"

class DevicePageReader;
class QAction;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;
class QTreeWidget;
class RomHandler;
class UiPort;

// The "MOD File Handler" tab: the page list of the open MOD file, the header
// group "MOD File Characteristics", the page group "Module Characteristics"
// and the buttons and popup menu of the editor and its page operations.
//
// A thin view: the editor, its page operations and extractions are the core's
// and own the state; this sheet hands them what the person typed, runs them
// and renders their views. Images go into and out of the ROM and SR handlers
// held by `handler`.
class ModSheet : public QWidget {
    Q_OBJECT

  public:
    ModSheet(UiPort& ui, RomHandler& handler, QWidget* parent = nullptr);

    ModEditor& editor() { return editor_; }

    // Opens a MOD file from the File menu's Open; the editor's result.
    int OpenMODFile(const std::string& name);
    // The tab became active: header and page shown afresh from memory.
    void Activated();
    // "Append to MOD file" of the device contents list, for the locations
    // ("FL-017") of the selected contents rows; the caller holds the device.
    void AppendDevicePages(const std::vector<RomLocation>& locations, DevicePageReader& device);
    // "Save Edits": the page's edits applied and the open file written.
    void SaveEdits();
    // "New MODFile" of the File menu.
    void BtnNewMODClick();

    // The views and the list from the editor.
    void render();
    // "MOD Upload options": 0, 1 or 2.
    int uploadOption() const;
    // The upload controls, which need the device.
    void setDeviceEnabled(bool enabled);

  signals:
    // The open MOD file's name changed (opened, created or closed).
    void modFileChanged();
    // CurrentRom, UpperRom or the settings register set took a page.
    void romHandlerChanged();
    // "Upload" and "Upload to Tarvel": the main window's upload command.
    void uploadClicked();
    // Pages were saved as these .rom files (full names).
    void romFilesSaved(const QStringList& files);

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    QWidget* buildList();
    QGroupBox* buildHeaderGroup();
    QGroupBox* buildPageGroup();
    QWidget* buildButtons();
    QGroupBox* buildUploadOptions();
    void buildPopup();
    QComboBox* makeList(const char* name, ModValueList entries);

    // What the person typed goes into the editor's views; the editor runs;
    // the result is shown.
    template <class Action>
    void run(Action&& action);
    void takeViews();
    void renderList();
    // The editing controls locked, and the reason shown, for a file that is
    // only read.
    void renderReadOnly();
    void LstMODSelectionChange();
    // "Save>ROM" and its popup item: the selected pages into .rom files.
    void SaveToRomFiles();
    void RomToMod(bool overwrite);
    void ExtractSR(int set);

    UiPort& ui_;
    RomHandler& handler_;
    ModEditor editor_;
    ModPageOperations operations_;
    ModPageExtraction extraction_;
    bool rendering_ = false;
    std::string shownFileName_;

    QLabel* PnlMODFile = nullptr;
    QLabel* LblReadOnly = nullptr;  // why the open file is only read
    QTreeWidget* LstMOD = nullptr;
    QMenu* PopMOD = nullptr;

    // "MOD File Characteristics"
    QGroupBox* GrpMODFile = nullptr;
    QLabel* LblMODFormat = nullptr;
    QLineEdit* EdtTitle = nullptr;
    QLineEdit* EdtVersion = nullptr;
    QLineEdit* EdtPartNum = nullptr;
    QLineEdit* EdtAuthor = nullptr;
    QLineEdit* EdtCopyright = nullptr;
    QLineEdit* EdtLicense = nullptr;
    QLineEdit* EdtComments = nullptr;
    QComboBox* CmbCategory = nullptr;
    QComboBox* CmbHardware = nullptr;
    QComboBox* CmbMEM = nullptr;
    QComboBox* CmbXMEM = nullptr;
    QCheckBox* ChkOriginal = nullptr;
    QCheckBox* ChkUpdate = nullptr;
    QLabel* LblNumPages = nullptr;
    QLineEdit* EdtCustomHdr = nullptr;
    QLabel* LblCustomH = nullptr;

    // "Module Characteristics"
    QGroupBox* GrpModule = nullptr;
    QLineEdit* EdtROMName = nullptr;
    QLineEdit* EdtROMRev = nullptr;
    QComboBox* CmbROMPage = nullptr;
    QComboBox* CmbROMPgGroup = nullptr;
    QComboBox* CmbROMBk = nullptr;
    QComboBox* CmbROMBkGroup = nullptr;
    QCheckBox* ChkROMRAM = nullptr;
    QCheckBox* ChkROMWP = nullptr;
    QCheckBox* ChkROMFAT = nullptr;
    QLineEdit* EdtROMCustomHdr = nullptr;
    QLabel* LblCustom = nullptr;
    QLabel* LblXROM = nullptr;
    QLabel* LBLFCNS = nullptr;
    QLabel* LBLREV = nullptr;
    QLabel* LBLNAME = nullptr;
    QLabel* LBLCHK = nullptr;
    QLabel* LbLCALCCHK = nullptr;

    QCheckBox* ChkOvrMOD = nullptr;
    QGroupBox* RadMODUpload = nullptr;
    QPushButton* BtnUploadMOD = nullptr;
    QAction* MODUpload = nullptr;
    // The drop-down lists and their place while one of them is widened.
    std::vector<QComboBox*> lists_;
    // What changes the file: locked while it is only read.
    std::vector<QWidget*> changeControls_;
    std::vector<QAction*> changeItems_;
    QRect widenedFrom_;
};
