#pragma once

#include <array>
#include <string>

#include "mod/ModFile.h"
#include "mod/ModPage.h"
#include "mod/ModValueLists.h"
#include "model/RomImage.h"

// What the MOD tab shows, as plain values the window renders and the person
// edits. Texts are Windows-1252. List fields hold the selected entry of their
// list (NoEntry for none); a list's hint is EntryText of its entry.

// Group "MOD File Characteristics".
struct ModHeaderView {
    std::string format;  // LblMODFormat
    std::string title;   // EdtTitle ... EdtComments
    std::string version;
    std::string partNumber;
    std::string author;
    std::string copyright;
    std::string license;
    std::string comments;
    int category = NoEntry;     // CmbCategory, CategoryEntries
    int hardware = NoEntry;     // CmbHardware, HardwareEntries
    int memModules = NoEntry;   // CmbMEM, MemModuleEntries
    int xMemModules = NoEntry;  // CmbXMEM, XMemModuleEntries
    bool original = false;      // ChkOriginal
    bool autoUpdate = false;    // ChkUpdate
    std::string numPages;       // LblNumPages
    std::string customHeader;   // EdtCustomHdr, "A5.01.41...."
    std::string customText;     // LblCustomH
};

// Group "Module Characteristics".
struct ModPageView {
    std::string caption;        // the group's caption
    std::string name;           // EdtROMName
    std::string idRev;          // EdtROMRev
    int pageCode = NoEntry;     // CmbROMPage, PageCodeEntries
    int pageGroup = NoEntry;    // CmbROMPgGroup, PageGroupEntries
    int bank = NoEntry;         // CmbROMBk, BankEntries
    int bankGroup = NoEntry;    // CmbROMBkGroup, BankGroupEntries
    bool ram = false;           // ChkROMRAM
    bool writeProtect = false;  // ChkROMWP
    bool fat = true;            // ChkROMFAT
    std::string customHeader;   // EdtROMCustomHdr
    std::string customText;     // LblCustom
    // "IMAGE CONTENTS:" labels.
    std::string xrom;          // LblXROM
    std::string functions;     // LBLFCNS
    std::string revision;      // LBLREV
    std::string romName;       // LBLNAME
    std::string checksum;      // LBLCHK, word 0xFFF
    std::string calcChecksum;  // LbLCALCCHK
};

// One row of LstMOD: "Pos", Name, ID/Rev, XROM. `pageNumber` is the record the
// row stands for, the number its "Pos" cell shows.
struct ModListRow {
    static constexpr int kColumns = 4;
    std::array<std::string, kColumns> cells;
    int pageNumber = 0;
    bool selected = false;
};

inline constexpr const char* ModPageCaption = "Module Characteristics";
// How far a drop-down list of the two groups moves left and grows while it has
// the focus, in pixels, so that its long entries can be read.
inline constexpr int ModListFocusWidening = 150;

// The 32 bytes as Hex2 followed by "." each (96 characters).
std::string CustomHeaderText(const ModCustomHeader& bytes);
// 32 bytes of one or two hex digits from the front of the text, any
// separators skipped; a byte not found is 0.
ModCustomHeader ParseCustomHeaderText(std::string text);

// LblNumPages: NumPages, or for a backup header with NumPages 255 the custom
// count followed by "*".
std::string NumPagesText(const ModFile& header);
// LblCustomH: "Tarvel Backup, 007 pages" or "Unknown Custom Header".
std::string HeaderCustomText(const ModFile& header);
// LblCustom: what the page's custom header says about where it came from.
std::string PageCustomText(const ModCustomHeader& bytes);
// LBLNAME of a page with a FAT: the name of its first function.
std::string RomNameText(const RomImage& words);
// "Module Characteristics - Page 3 of 7".
std::string PageCaptionText(int page, int pageCount);

ModHeaderView MakeModHeaderView(const ModFile& header);
// The page view of a record whose words are `words`; the caption names
// `page` of `pageCount`.
ModPageView MakeModPageView(const ModPage& record, const RomImage& words, int page, int pageCount);
// Lists without selection, RAM and write protect off, FAT on, the texts and
// image labels "n/a", the plain caption; customText stays.
void ClearModPageView(ModPageView& view);
ModListRow MakeModListRow(int pageNumber, const ModPage& record);

// The view's values into the header: texts cut to their field width, list
// bytes from the selected entries (a list without selection keeps the stored
// byte), flags as 0 or 1, custom bytes parsed from the hex text.
void TakeModHeaderEdits(const ModHeaderView& view, ModFile& header);
// The same for a page record.
void TakeModPageEdits(const ModPageView& view, ModPage& record);
