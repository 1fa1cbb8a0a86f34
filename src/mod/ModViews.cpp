/*
 * Translates MOD header and page records into the texts, list entries and check marks that the
 * editor shows, and takes the edited values back into the records. The Make functions build a
 * fresh view from a record, and for a page also from its unpacked words. The Take functions change
 * only the fields that can be edited, cut texts to their width, and leave a byte as it was when
 * its list has no selection. Nothing here touches the file or the window.
 */
#include "mod/ModViews.h"

#include "model/RomAnalysis.h"
#include "model/TextHelpers.h"

namespace {

constexpr const char* kNotApplicable = "n/a";
constexpr const char* kUnknownCustom = "Unknown Custom Header";

std::string Cut(const std::string& text, std::size_t width) {
    return text.substr(0, width);
}

void Take(int entry, std::uint8_t& value) {
    // A byte beyond its list is shown without a selection, and this keeps it through an edit:
    // category 200 gives NoEntry, which comes back as empty, and the record still holds 200.
    if (const auto taken = ValueOfEntry(entry)) value = *taken;
}

}  // namespace

std::string CustomHeaderText(const ModCustomHeader& bytes) {
    std::string text;
    // The dot follows the last byte too, so two bytes 1 and 2 give "01.02.".
    for (std::uint8_t b : bytes) text += Hex2(b) + ".";
    return text;
}

// Fills the bytes from first to last. The text is taken by value, so the parsing works on a local
// copy and the caller's view keeps its string.
ModCustomHeader ParseCustomHeaderText(std::string text) {
    ModCustomHeader bytes{};
    for (std::uint8_t& b : bytes) {
        bool ok = false;
        b = ParseHexByte(text, ok);
    }
    return bytes;
}

std::string NumPagesText(const ModFile& header) {
    // Once NumPages stands at its maximum in a backup, the custom count is shown instead, and the
    // star marks that it comes from there.
    if (HasBackupMarker(header) && header.NumPages == MaxNumPages) {
        return DecStr(CustomPageCount(header)) + "*";
    }
    return DecStr(header.NumPages);
}

std::string HeaderCustomText(const ModFile& header) {
    if (!HasBackupMarker(header)) return kUnknownCustom;
    return "Tarvel Backup, " + Dec3(CustomPageCount(header)) + " pages";
}

std::string PageCustomText(const ModCustomHeader& bytes) {
    // Without the marker the other bytes have no known meaning, so they are not interpreted.
    if (bytes[0] != CustomMarker) return kUnknownCustom;
    switch (bytes[1]) {
        case SramRomPage:
            return "SRAM  ROM Page " + Dec3(bytes[2]) + " backup";
        case FlashRomPage:
            // This ROM number stands for a page that was saved erased, so no page number is shown.
            if (bytes[2] == EmptyPageRomNumber) return "FLASH ROM Page  backup of ERASED Page";
            return "FLASH ROM Page " + Dec3(bytes[2]) + " backup";
        case SramSrPage:
            return "SRAM  SR backup";
        case FlashSrPage:
            return "FLASH SR backup";
        default:
            return kUnknownCustom;
    }
}

std::string RomNameText(const RomImage& words) {
    const RomName rom = FirstFunctionName(words);
    switch (rom.kind) {
        case RomNameKind::UserCodeOtherPage:
            return "outside Page (UC)";
        case RomNameKind::McodeOtherPage:
            return "outside Page (MC)";
        case RomNameKind::UserCode:
            if (!rom.name.valid) break;
            // The label is read again from the address in the first function table entry; rom.name
            // only tells whether there is a usable name. An invalid name leaves the switch and
            // ends as "No ROM Name".
            return "LBL \"" + UserCodeLabel(words, FatEntry(words, 0).address).text + "\" (UC)";
        case RomNameKind::Mcode:
            if (rom.name.valid) return rom.name.text;
            break;
    }
    return "No ROM Name";
}

std::string PageCaptionText(int page, int pageCount) {
    return std::string(ModPageCaption) + " - Page " + DecStr(page) + " of " + DecStr(pageCount);
}

ModHeaderView MakeModHeaderView(const ModFile& header) {
    ModHeaderView view;
    view.format = header.Format;
    view.title = header.Title;
    view.version = header.Version;
    view.partNumber = header.PartNumber;
    view.author = header.Author;
    view.copyright = header.Copyright;
    view.license = header.License;
    view.comments = header.Comments;
    view.category = EntryOfValue(CategoryEntries, header.Category);
    view.hardware = EntryOfValue(HardwareEntries, header.Hardware);
    view.memModules = EntryOfValue(MemModuleEntries, header.MemModules);
    view.xMemModules = EntryOfValue(XMemModuleEntries, header.XMemModules);
    // The two flags are read differently: any nonzero Original is shown as set, but AutoUpdate
    // only when it is exactly 1.
    view.original = header.Original != 0;
    view.autoUpdate = header.AutoUpdate == 1;
    view.numPages = NumPagesText(header);
    view.customHeader = CustomHeaderText(header.CustomHeader);
    view.customText = HeaderCustomText(header);
    return view;
}

ModPageView MakeModPageView(const ModPage& record, const RomImage& words, int page, int pageCount) {
    ModPageView view;
    view.caption = PageCaptionText(page, pageCount);
    view.name = record.Name;
    view.idRev = record.IdRev;
    view.pageCode = EntryOfPageCode(record.Page);
    view.pageGroup = EntryOfValue(PageGroupEntries, record.PageGroup);
    view.bank = EntryOfBank(record.Bank);
    view.bankGroup = EntryOfValue(BankGroupEntries, record.BankGroup);
    view.ram = record.Ram != 0;
    view.writeProtect = record.WriteProtect != 0;
    view.fat = record.Fat != 0;
    view.customHeader = CustomHeaderText(record.CustomHeader);
    view.customText = PageCustomText(record.CustomHeader);
    // The XROM number, function count and name are read from the page's function table, so they
    // are computed only when the record says it has one. The revision and checksums below do not
    // depend on it.
    if (view.fat) {
        view.xrom = Dec3(XromNumber(words));
        view.functions = Dec3(FunctionCount(words));
        view.romName = RomNameText(words);
    } else {
        view.xrom = view.functions = view.romName = kNotApplicable;
    }
    view.revision = RomRevision(words);
    view.checksum = Hex3(words[ChecksumWord]);
    view.calcChecksum = Hex3(RomChecksum(words));
    return view;
}

void ClearModPageView(ModPageView& view) {
    // The custom text has to be moved out before the view is reset, or it would be lost; it is the
    // one text that survives clearing.
    std::string kept = std::move(view.customText);
    view = ModPageView{};
    view.customText = std::move(kept);
    view.caption = ModPageCaption;
    for (std::string* text :
         {&view.name, &view.idRev, &view.customHeader, &view.xrom, &view.functions, &view.revision,
          &view.romName, &view.checksum, &view.calcChecksum}) {
        *text = kNotApplicable;
    }
}

ModListRow MakeModListRow(int pageNumber, const ModPage& record) {
    ModListRow row;
    // A row is built from the packed record alone, so listing a file does not need each page's
    // words unpacked.
    row.cells = {Dec3(pageNumber), record.Name, record.IdRev, Dec3(PackedWord0(record.Image))};
    row.pageNumber = pageNumber;
    return row;
}

// NumPages is not taken back: the view's page count is display only, and changes to it belong to
// the operations that add or remove pages.
void TakeModHeaderEdits(const ModHeaderView& view, ModFile& header) {
    header.Format = Cut(view.format, 5);
    header.Title = Cut(view.title, 50);
    header.Version = Cut(view.version, 10);
    header.PartNumber = Cut(view.partNumber, 20);
    header.Author = Cut(view.author, 50);
    header.Copyright = Cut(view.copyright, 100);
    header.License = Cut(view.license, 200);
    header.Comments = Cut(view.comments, 255);
    // These four bytes equal their entry index, so they share the helper that keeps the old value
    // without a selection.
    Take(view.category, header.Category);
    Take(view.hardware, header.Hardware);
    Take(view.memModules, header.MemModules);
    Take(view.xMemModules, header.XMemModules);
    header.Original = view.original ? 1 : 0;
    header.AutoUpdate = view.autoUpdate ? 1 : 0;
    header.CustomHeader = ParseCustomHeaderText(view.customHeader);
}

// Changes only the descriptive fields; the packed image stays as it is, so an edited name does not
// alter the ROM's words.
void TakeModPageEdits(const ModPageView& view, ModPage& record) {
    record.Name = Cut(view.name, ModPageNameWidth);
    record.IdRev = Cut(view.idRev, ModPageIdRevWidth);
    // Placement codes and banks do not equal their entry index, so each needs its own conversion
    // instead of Take. Bank 3 is shown as entry 2 and comes back as 3, while bank 0 shows no entry
    // and stays 0.
    if (const auto code = PageCodeOfEntry(view.pageCode)) record.Page = *code;
    Take(view.pageGroup, record.PageGroup);
    if (const auto bank = BankOfEntry(view.bank)) record.Bank = *bank;
    Take(view.bankGroup, record.BankGroup);
    record.Ram = view.ram ? 1 : 0;
    record.Fat = view.fat ? 1 : 0;
    record.WriteProtect = view.writeProtect ? 1 : 0;
    record.CustomHeader = ParseCustomHeaderText(view.customHeader);
}
