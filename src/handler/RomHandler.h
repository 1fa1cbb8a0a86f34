#pragma once

#include <functional>
#include <string>

#include "handler/HandlerMode.h"
#include "handler/SrTree.h"
#include "model/MemoryMap.h"
#include "model/RomImage.h"
#include "model/SrSet.h"
#include "port/UiPort.h"

// The main window's state and the rules that keep its top bar, its file and
// memory panels and its handler mode in step. The window renders what this
// object holds after every call; status texts and report lines go through the
// UiPort as every workflow's do.
class RomHandler {
  public:
    // What the top bar shows: the label beside the number, the number field,
    // the read-only address field and the up-down control's maximum.
    struct TopBar {
        std::string label = "ROM #";
        std::string numberText = "0";
        std::string addressText = "0";
        int upDownMaximum = MaxFlashRom;
    };

    static constexpr const char* kNoOpenFile = "no open file";

    // Messages, dialogs and reports go to ui until another port is bound.
    explicit RomHandler(UiPort& ui);

    // The main window binds its own port when it is created.
    void BindUi(UiPort& ui) { ui_ = &ui; }

    // The start-up part of the window's initialisation: ROM mode, numbers and
    // file names reset, the ROM tab active, the memory panel and the up-down
    // maximum for the selected memory, status "OK", progress cleared and the
    // settings register tree built afresh, which resets the set.
    void InitState();

    // The number field's text changed (typed, stepped or set by the program).
    // The text is read as its leading decimal digits and limited to 3 in SR
    // mode and 254 otherwise; a limited number is written back to the field.
    // A negative number is refused: the field returns to its last number.
    void RomNumberTextChanged(const std::string& text);

    // The user selected a tab: re-targets the top bar, the file panel, the
    // status panel and the handler mode.
    void ShowPage(HandlerPage page);

    void ChooseSram();
    void ChooseFlash();
    // The memory radio button's click behaviour for `memory`.
    void SelectMemory(MemoryType memory);

    // Open: the open dialog with every file kind, then OpenFileByExtension;
    // the file panel shows the file's name or "Error opening file".
    void OpenChosenFile();
    // Save: the save dialog for the handler's file kind (in FLASH and MOD
    // mode as it was last set up), then SaveHandlerFile; the file panel shows
    // the file's name or "Error saving file".
    void SaveToChosenFile();

    // Opens a file into the handler its extension (any case) names: .rom and
    // .hex into CurrentRom, .sr into the set, .mod and .mdo through OpenModFile.
    // A result below 1 means nothing was opened.
    int OpenFileByExtension(const std::string& name);
    // Saves the current handler's object: the set as .sr in SR mode, the ROM
    // image in ROM mode when the name ends in ".rom" (lower case). A result
    // below 1 means nothing was saved.
    int SaveHandlerFile(const std::string& name);

    // Opens a MOD file in the MOD editor and returns its result; until an
    // editor is attached a MOD file cannot be opened.
    std::function<int(const std::string&)> OpenModFile;

    // Main window state.
    HandlerMode Mode = HandlerMode::ROM;
    MemoryType SelectedMemory = MemoryType::Sram;
    int SelectedRomNumber = 0;
    int SrSetNumber = 0;
    int MaxRom = MaxFlashRom;
    std::string RomFileName = kNoOpenFile;
    std::string SrFileName = kNoOpenFile;
    std::string ModFileName = kNoOpenFile;
    RomImage CurrentRom{};
    RomImage UpperRom{};
    SrSet Sr;
    // The settings register editor over Sr: refreshed from the set when a
    // file fills it, stored back into it before the set is saved.
    SrTree Tree{Sr};

    // What the window shows.
    HandlerPage ActivePage = HandlerPage::Rom;
    TopBar Top;
    std::string FileNamePanel;  // PnlFilename
    std::string MemTypePanel;   // PnlMemType

  private:
    int openRomFile(const std::string& name);
    int openSrFile(const std::string& name);
    int importHexFile(const std::string& name);
    // Shows a file's read or write failure; true when there was one.
    bool reportFailure(const std::string& message);
    void writeRomReport();
    // Sets the number field as the program does: its change rule runs.
    void setNumberText(const std::string& text);
    // The top bar shows the ROM number or the settings register set number.
    void showRomFields();
    void showSrFields();

    UiPort* ui_;
    UiPort::FileDialog saveDialog_;
};
