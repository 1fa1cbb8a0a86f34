/*
 * Keeps the top bar, file panel and handler mode in step while tabs change, numbers are typed and
 * files are opened or saved. ShowPage looks up a rule and ends in showRomFields or showSrFields,
 * and both go through RomNumberTextChanged, which stores the number according to Mode. Mode must
 * therefore be set before the fields are shown. Opening picks a reader by file extension, saving
 * goes by Mode, and a returned count below 1 makes the file panel show an error.
 */
#include "handler/RomHandler.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <vector>

#include "model/ClonixHex.h"
#include "model/RomAnalysis.h"
#include "model/RomFile.h"
#include "model/SrFile.h"
#include "model/TextHelpers.h"
#include "prefs/IntegerText.h"

namespace {

// Highest settings register set number.
constexpr int kMaxSrSet = SrSetCount - 1;

// Which number the top bar takes up after a tab change: the ROM page or the register set.
enum class Fields { Rom, Sr };

// What selecting a tab does to the status panel, the file panel, the label
// beside the number, the handler mode and the top bar.
struct PageRule {
    HandlerPage page;
    const char* status;
    std::string RomHandler::*fileName;  // nullptr: the file panel is emptied
    const char* label;
    HandlerMode mode;
    Fields fields;
};

// ShowPage uses the first row whose page matches; a page without a row would change nothing.
constexpr PageRule kPageRules[] = {
    {HandlerPage::Rom, "ROM", &RomHandler::RomFileName, "ROM #", HandlerMode::ROM, Fields::Rom},
    {HandlerPage::Sr, "SR", &RomHandler::SrFileName, "SR #", HandlerMode::SR, Fields::Sr},
    {HandlerPage::Flash, "FLASH", nullptr, "ROM #", HandlerMode::FLASH, Fields::Rom},
    {HandlerPage::Mod, "MODFile", &RomHandler::ModFileName, "ROM #", HandlerMode::MOD, Fields::Rom},
};

constexpr const char* kOpenFilter =
    "ROM / SR / MOD file format|*.rom;*.sr;*.mod;*.hex|Settings Register format|*.sr|"
    "ROM format|*.rom|MOD format|*.mod|HEX format (Clonix)|*.hex";
// The save dialog as designed, before Save set it up for a handler.
constexpr const char* kDesignSaveFilter =
    "ROM file format|*.rom|MOD file format|*.mod|Settings Register format|*.sr";
constexpr const char* kWrongHexFile = "Wrong HEX file";

enum class FileKind { None, Rom, Sr, Mod, Hex };

struct Extension {
    const char* upperCase;
    FileKind kind;
};

// Compared with an upper-cased extension, so entries must be in capitals and include the dot.
constexpr Extension kExtensions[] = {
    {".ROM", FileKind::Rom}, {".SR", FileKind::Sr},   {".MOD", FileKind::Mod},
    {".MDO", FileKind::Mod}, {".HEX", FileKind::Hex},
};

FileKind KindOf(const std::string& name) {
    std::string extension = std::filesystem::path(name).extension().string();
    std::transform(extension.begin(), extension.end(), extension.begin(),
                   [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
    for (const Extension& e : kExtensions) {
        if (extension == e.upperCase) return e.kind;
    }
    return FileKind::None;
}

std::string FileNamePart(const std::string& name) {
    return std::filesystem::path(name).filename().string();
}

// Leading spaces are skipped, so " -5" is negative, while "5-" and blank text are not.
bool IsNegative(const std::string& text) {
    const auto first = text.find_first_not_of(' ');
    return first != std::string::npos && text[first] == '-';
}

}  // namespace

RomHandler::RomHandler(UiPort& ui) : ui_(&ui) {
    saveDialog_.title = "Save As";
    saveDialog_.filter = kDesignSaveFilter;
}

void RomHandler::InitState() {
    // Has to come before the number is set: in SR mode the text would go to SrSetNumber and leave
    // SelectedRomNumber alone.
    Mode = HandlerMode::ROM;
    setNumberText("0");
    setNumberText(DecStr(SelectedRomNumber));
    Top.addressText = AddressText(0);
    SrSetNumber = 0;

    RomFileName = SrFileName = ModFileName = kNoOpenFile;
    FileNamePanel = kNoOpenFile;

    ActivePage = HandlerPage::Rom;
    Top.label = "ROM #";

    MemTypePanel = MemoryTypeName(SelectedMemory);
    Top.upDownMaximum = MaxRom;

    ui_->statusText("OK");
    ui_->progress(0, 100);
    Tree.BuildSrTree();
}

void RomHandler::RomNumberTextChanged(const std::string& text) {
    if (IsNegative(text)) return;  // Top.numberText still holds the last number
    Top.numberText = text;
    int n = LeadingDigitsValue(text);
    if (Mode == HandlerMode::SR) {
        if (n > kMaxSrSet) {
            n = kMaxSrSet;
            Top.numberText = DecStr(n);
        }
        SrSetNumber = n;
        Top.addressText = AddressText(SrSetAddress(n));
    } else {
        // The text stays as typed unless it is over the limit: 300 becomes 254 in the field, in
        // SelectedRomNumber and in the address. The limit here is the FLASH one for either memory;
        // ChooseSram lowers larger numbers itself.
        if (n > MaxFlashRom) {
            n = MaxFlashRom;
            Top.numberText = DecStr(n);
        }
        SelectedRomNumber = n;
        Top.addressText = AddressText(RomAddress(n));
    }
}

void RomHandler::ShowPage(HandlerPage page) {
    for (const PageRule& rule : kPageRules) {
        if (rule.page != page) continue;
        ActivePage = page;
        ui_->statusText(rule.status);
        FileNamePanel = rule.fileName ? FileNamePart(this->*rule.fileName) : std::string();
        Top.label = rule.label;
        // Must precede the calls below, because RomNumberTextChanged reads Mode to decide which of
        // the two numbers it stores.
        Mode = rule.mode;
        if (rule.fields == Fields::Sr) {
            showSrFields();
        } else {
            showRomFields();
        }
        return;
    }
}

void RomHandler::ChooseSram() {
    SelectedMemory = MemoryType::Sram;
    MemTypePanel = MemoryTypeName(SelectedMemory);
    // A field showing 100 drops to 63, and outside SR mode SelectedRomNumber drops with it.
    if (LeadingDigitsValue(Top.numberText) > MaxSramRom) setNumberText(DecStr(MaxSramRom));
    Top.upDownMaximum = MaxSramRom;
    MaxRom = MaxSramRom;
}

void RomHandler::ChooseFlash() {
    SelectedMemory = MemoryType::Flash;
    MemTypePanel = MemoryTypeName(SelectedMemory);
    // No number has to be lowered here, since the FLASH limit is above the SRAM one.
    Top.upDownMaximum = MaxFlashRom;
    MaxRom = MaxFlashRom;
}

void RomHandler::SelectMemory(MemoryType memory) {
    if (memory == MemoryType::Sram) {
        ChooseSram();
    } else {
        ChooseFlash();
    }
}

void RomHandler::setNumberText(const std::string& text) {
    RomNumberTextChanged(text);
}

void RomHandler::showRomFields() {
    Top.upDownMaximum = MaxRom;
    // Sending the stored number back through the text handler also clamps it, so a
    // SelectedRomNumber assigned directly and above 254 is corrected before the address is worked
    // out.
    setNumberText(DecStr(SelectedRomNumber));
    Top.addressText = AddressText(RomAddress(SelectedRomNumber));
}

void RomHandler::showSrFields() {
    Top.upDownMaximum = kMaxSrSet;
    // Reaches SrSetNumber because ShowPage and openSrFile have already set Mode to SR.
    setNumberText(DecStr(SrSetNumber));
    Top.addressText = AddressText(SrSetAddress(SrSetNumber));
}

void RomHandler::OpenChosenFile() {
    UiPort::FileDialog dialog;
    dialog.title = "Open";
    dialog.filter = kOpenFilter;
    dialog.defaultExt = "rom";
    dialog.fileName = ModFileName;
    const auto name = ui_->openFile(dialog);
    // A cancelled dialog leaves the panel as it was.
    if (!name) return;
    FileNamePanel = OpenFileByExtension(*name) < 1 ? "Error opening file" : FileNamePart(*name);
}

void RomHandler::SaveToChosenFile() {
    // In FLASH and MOD mode the dialog keeps the setup of the last SR or ROM save, or the design
    // filter if there was none.
    if (Mode == HandlerMode::SR) {
        saveDialog_.filter = "SR File|*.sr";
        saveDialog_.defaultExt = "sr";
        saveDialog_.fileName = SrFileName;
    } else if (Mode == HandlerMode::ROM) {
        saveDialog_.filter = "ROM File|*.rom";
        saveDialog_.defaultExt = "rom";
        saveDialog_.fileName = RomFileName;
    }
    const auto name = ui_->saveFile(saveDialog_);
    if (!name) return;
    FileNamePanel = SaveHandlerFile(*name) < 1 ? "Error saving file" : FileNamePart(*name);
}

int RomHandler::OpenFileByExtension(const std::string& name) {
    std::error_code ignored;
    // This overload reports through the error code instead of throwing, and a path that cannot be
    // examined counts as nonexistent.
    if (!std::filesystem::exists(name, ignored)) {
        ui_->warning("File Nonexistent");
        return 0;
    }
    switch (KindOf(name)) {
        case FileKind::Rom:
            return openRomFile(name);
        case FileKind::Sr:
            return openSrFile(name);
        case FileKind::Mod:
            // While OpenModFile is not set, a MOD file gives 0, which OpenChosenFile shows as an
            // error.
            return OpenModFile ? OpenModFile(name) : 0;
        case FileKind::Hex:
            return importHexFile(name);
        case FileKind::None:
            break;
    }
    ui_->warning("Wrong Extension");
    return 0;
}

int RomHandler::openRomFile(const std::string& name) {
    const FileResult read = ReadRomFile(name, CurrentRom);
    // After a failed read the tab, the mode and the file name stay as they were.
    if (reportFailure(read.message)) return 0;
    ActivePage = HandlerPage::Rom;
    Mode = HandlerMode::ROM;
    Top.label = "ROM #";
    showRomFields();
    RomFileName = name;
    ui_->reportLine("");
    ui_->reportLine("ROM Filename    : " + name);
    writeRomReport();
    return read.count;
}

int RomHandler::openSrFile(const std::string& name) {
    const FileResult read = ReadSrFile(name, Sr);
    if (reportFailure(read.message)) return 0;
    ActivePage = HandlerPage::Sr;
    Mode = HandlerMode::SR;
    Top.label = "SR #";
    showSrFields();
    SrFileName = name;
    Tree.RefreshSrTree();
    // With the extra 1, a count of 0 still passes OpenChosenFile's test for values below 1.
    return read.count + 1;
}

int RomHandler::importHexFile(const std::string& name) {
    const FileResult read = ImportClonixHex(name, CurrentRom);
    // This one message is shown as a warning; others go through reportFailure as errors.
    if (read.message == kWrongHexFile) {
        ui_->warning(kWrongHexFile);
        return 0;
    }
    if (reportFailure(read.message)) return 0;
    // Unlike openRomFile, an import leaves the tab, Mode and RomFileName alone.
    writeRomReport();
    return 1;
}

int RomHandler::SaveHandlerFile(const std::string& name) {
    FileResult written;
    if (Mode == HandlerMode::SR) {
        Tree.StoreSrTree();
        // Both "set" and "set.txt" become "set.sr", whatever ending was chosen.
        const std::filesystem::path target = std::filesystem::path(name).replace_extension(".sr");
        written = WriteSrFile(target, Sr.SrValues, Sr.SrComments);
    } else if (Mode == HandlerMode::ROM && std::filesystem::path(name).extension() == ".rom") {
        written = WriteRomFile(name, CurrentRom);
    }
    if (reportFailure(written.message)) return 0;
    return written.count;
}

// An empty message stands for success; true tells the caller to give up, with the error already
// shown.
bool RomHandler::reportFailure(const std::string& message) {
    if (message.empty()) return false;
    ui_->error(message);
    return true;
}

void RomHandler::writeRomReport() {
    std::vector<std::string> lines;
    RomInfoReport(CurrentRom, lines);
    for (const std::string& line : lines) ui_->reportLine(line);
}
