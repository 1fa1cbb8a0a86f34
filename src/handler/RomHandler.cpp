#include "handler/RomHandler.h"

#include <filesystem>

#include "handler/LeadingDigits.h"
#include "model/TextHelpers.h"

namespace {

// Highest settings register set number.
constexpr int kMaxSrSet = SrSetCount - 1;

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

constexpr PageRule kPageRules[] = {
    {HandlerPage::Rom, "ROM", &RomHandler::RomFileName, "ROM #", HandlerMode::ROM, Fields::Rom},
    {HandlerPage::Sr, "SR", &RomHandler::SrFileName, "SR #", HandlerMode::SR, Fields::Sr},
    {HandlerPage::Flash, "FLASH", nullptr, "ROM #", HandlerMode::FLASH, Fields::Rom},
    {HandlerPage::Mod, "MODFile", &RomHandler::ModFileName, "ROM #", HandlerMode::MOD, Fields::Rom},
};

std::string FileNamePart(const std::string& name) {
    return std::filesystem::path(name).filename().string();
}

bool IsNegative(const std::string& text) {
    const auto first = text.find_first_not_of(' ');
    return first != std::string::npos && text[first] == '-';
}

}  // namespace

RomHandler::RomHandler(UiPort& ui) : ui_(ui) {}

void RomHandler::InitState() {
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

    ui_.statusText("OK");
    ui_.progress(0, 100);
    ResetSrSet(Sr);
}

void RomHandler::EdtROMNumChange(const std::string& text) {
    if (IsNegative(text)) return;  // Top.numberText still holds the last number
    Top.numberText = text;
    int n = LeadingDigits(text);
    if (Mode == HandlerMode::SR) {
        if (n > kMaxSrSet) {
            n = kMaxSrSet;
            Top.numberText = DecStr(n);
        }
        SrSetNumber = n;
        Top.addressText = AddressText(SrSetAddress(n));
    } else {
        if (n > MaxFlashRom) {
            n = MaxFlashRom;
            Top.numberText = DecStr(n);
        }
        SelectedRomNumber = n;
        Top.addressText = AddressText(RomAddress(n));
    }
}

void RomHandler::PageControlChange(HandlerPage page) {
    for (const PageRule& rule : kPageRules) {
        if (rule.page != page) continue;
        ActivePage = page;
        ui_.statusText(rule.status);
        FileNamePanel = rule.fileName ? FileNamePart(this->*rule.fileName) : std::string();
        Top.label = rule.label;
        Mode = rule.mode;
        if (rule.fields == Fields::Sr) {
            showSrFields();
        } else {
            showRomFields();
        }
        return;
    }
}

void RomHandler::RadioSRAMClick() {
    SelectedMemory = MemoryType::Sram;
    MemTypePanel = MemoryTypeName(SelectedMemory);
    if (LeadingDigits(Top.numberText) > MaxSramRom) setNumberText(DecStr(MaxSramRom));
    Top.upDownMaximum = MaxSramRom;
    MaxRom = MaxSramRom;
}

void RomHandler::RadioFLASHClick() {
    SelectedMemory = MemoryType::Flash;
    MemTypePanel = MemoryTypeName(SelectedMemory);
    Top.upDownMaximum = MaxFlashRom;
    MaxRom = MaxFlashRom;
}

void RomHandler::SelectMemory(MemoryType memory) {
    if (memory == MemoryType::Sram) {
        RadioSRAMClick();
    } else {
        RadioFLASHClick();
    }
}

void RomHandler::setNumberText(const std::string& text) {
    EdtROMNumChange(text);
}

void RomHandler::showRomFields() {
    Top.upDownMaximum = MaxRom;
    setNumberText(DecStr(SelectedRomNumber));
    Top.addressText = AddressText(RomAddress(SelectedRomNumber));
}

void RomHandler::showSrFields() {
    Top.upDownMaximum = kMaxSrSet;
    setNumberText(DecStr(SrSetNumber));
    Top.addressText = AddressText(SrSetAddress(SrSetNumber));
}
