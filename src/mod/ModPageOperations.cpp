/*
 * Changes which pages a MOD file holds: it deletes, inserts, overwrites and appends page records.
 * Deleting and inserting read the header and all records from the file, rebuild the content in
 * memory and replace the file in one step. Overwriting and appending put an image into the
 * editor's page and write single records through WriteRecords. After a change the file is read
 * again, so the list and views show what it now contains. ReplaceContent can leave the file
 * closed, so IsOpen is checked before that reading.
 */
#include "mod/ModPageOperations.h"

#include <algorithm>
#include <optional>

#include "mod/ModRecordIo.h"
#include "model/MemoryMap.h"

namespace {

constexpr const char* kTooManyImages = "Too many images";

}  // namespace

bool ModPageOperations::mayAddPage() {
    if (!editor_.RequireOpenFile()) return false;
    if (editor_.Header.NumPages == MaxNumPages) {
        ui_.warning(kTooManyImages);
        return false;
    }
    if (editor_.Header.Category == BackupCategory) {
        ui_.warning("Adding pages to backup not allowed");
        return false;
    }
    return true;
}

void ModPageOperations::DeleteModPages() {
    if (!editor_.RequireOpenFile()) return;
    // These are page numbers in the file, not row positions, so a sorted list still deletes the
    // right records.
    const std::vector<int> selected = editor_.List.SelectedPages();
    if (selected.empty()) return;
    if (!ui_.confirmDestructive("Delete pages from MOD file", editor_.ModFileName)) return;
    ui_.statusText("Deleting pages ...");
    ui_.processPendingEvents();

    ModFileAccess& file = *editor_.File();
    ModFile header;
    std::string records;
    // The header comes from the file and not from the editor, so edits not yet saved are not
    // written along with the deletion.
    std::string error = ReadModHeader(file, header);
    const int count = PageCount(header);
    if (error.empty()) error = ReadModPageBytes(file, count, records);
    if (!error.empty()) {
        editor_.ReportError(error);
        return;
    }

    std::string kept;
    int dropped = 0;
    for (int i = 1; i <= count; ++i) {
        if (std::find(selected.begin(), selected.end(), i) != selected.end()) {
            ++dropped;
            continue;
        }
        // Record i starts at (i - 1) * 5188 in the buffer, which has no header. Deleting pages 2
        // and 4 of 5 keeps records 1, 3 and 5 in that order and sets the count to 3.
        kept.append(records, static_cast<std::size_t>(i - 1) * ModPageBytes, ModPageBytes);
    }
    SetPageCount(header, count - dropped);

    editor_.List.Clear();
    const bool replaced = editor_.ReplaceContent(EncodeModHeader(header) + kept);
    // This also runs when the replacement failed but the file is still open, and so refills the
    // list cleared above.
    if (editor_.IsOpen()) editor_.ReReadModFile();
    if (replaced) ui_.statusText("Done");
}

void ModPageOperations::InsertModPage() {
    if (!mayAddPage()) return;
    const std::vector<int> selected = editor_.List.SelectedPages();
    if (selected.size() != 1) return;

    ModFileAccess& file = *editor_.File();
    ModFile header;
    std::string records;
    std::string error = ReadModHeader(file, header);
    // NumPages is enough here, because mayAddPage refuses the backup category, the only one that
    // can carry a custom count.
    const int count = header.NumPages;
    if (error.empty()) error = ReadModPageBytes(file, count, records);
    if (!error.empty()) {
        editor_.ReportError(error);
        return;
    }
    header.NumPages = static_cast<std::uint8_t>(count + 1);
    // The blank page goes before the selected row's record.
    const std::size_t before =
        static_cast<std::size_t>(std::clamp(selected.front() - 1, 0, count)) * ModPageBytes;
    // With page 3 selected the offset is 2 * 5188 = 10376: the blank record becomes page 3 and the
    // old page 3 becomes page 4. The clamp above keeps the offset inside the buffer, since insert
    // throws beyond its end.
    records.insert(before, EncodeModPage(NewModPage()));

    editor_.ReplaceContent(EncodeModHeader(header) + records);
    if (editor_.IsOpen()) editor_.ReReadModFile();
}

// Takes the name and revision from the view that ShowModPage refreshes, cut to their field widths.
// Page.Image must be set before the call.
void ModPageOperations::nameFromImage() {
    editor_.ShowModPage();
    editor_.Page.Name = editor_.PageView.romName.substr(0, ModPageNameWidth);
    editor_.Page.IdRev = editor_.PageView.revision.substr(0, ModPageIdRevWidth);
}

// Adds the editor's page with the given image at the end of the file and raises the count. The
// caller makes sure that a file is open and sets the custom bytes beforehand, because the whole
// page is encoded here.
bool ModPageOperations::appendPage(const RomImage& words) {
    ModFileAccess& file = *editor_.File();
    std::uint64_t size = 0;
    const std::string error = file.size(size);
    if (!error.empty()) {
        editor_.ReportError(error);
        return false;
    }
    const ModFile before = editor_.Header;
    editor_.Page.Image = PackImage(words);
    SetPageCount(editor_.Header, PageCount(editor_.Header) + 1);
    nameFromImage();
    // The record first: a header that counts it never points past the end.
    if (editor_.WriteRecords({{std::max(size, ModHeaderBytes), EncodeModPage(editor_.Page)},
                              {0, EncodeModHeader(editor_.Header)}})) {
        return true;
    }
    // The count was raised before writing, so the old header is put back in memory and shown
    // again.
    editor_.Header = before;
    editor_.ShowModHeader();
    return false;
}

bool ModPageOperations::RomToMod(const RomImage& currentRom, bool overwrite) {
    if (!mayAddPage()) return false;
    bool written = false;
    if (overwrite) {
        const std::vector<int> selected = editor_.List.SelectedPages();
        // Overwriting needs exactly one target row. The header is not written, as the number of
        // pages stays the same.
        if (selected.size() != 1) return false;
        editor_.Page.Image = PackImage(currentRom);
        nameFromImage();
        written =
            editor_.WriteRecords({{PageOffset(selected.front()), EncodeModPage(editor_.Page)}});
    } else {
        written = appendPage(currentRom);
    }
    if (written) editor_.ReReadModFile();
    return written;
}

// Reads the given device pages one by one and appends each before reading the next, so pages added
// before a failure or a stop remain in the file. It does not go through mayAddPage, so backup
// files are accepted too. An empty list leaves the device alone and still ends as done.
WorkResult ModPageOperations::AppendDevicePagesToMod(const std::vector<RomLocation>& locations,
                                                     DevicePageReader& device) {
    if (!editor_.RequireOpenFile()) return WorkResult::Refused();
    WorkResult result = WorkResult::Done("DONE");
    const int total = static_cast<int>(locations.size());
    if (total > 0) {
        if (!device.BeginDeviceAccess()) return WorkResult::Refused();
        ui_.statusText("ADDING TO MOD FILE");
        ui_.processPendingEvents();
        ui_.progress(0, total);
        for (int i = 0; i < total; ++i) {
            if (editor_.Header.NumPages == MaxNumPages) {
                ui_.warning(kTooManyImages);
                result = WorkResult::Failed(kTooManyImages);
                // Once device access has begun, the loop is left by break and not by return, so
                // that EndDeviceAccess below still runs.
                break;
            }
            ui_.progress(i + 1, total);
            const RomLocation& location = locations[static_cast<std::size_t>(i)];
            RomImage words{};
            const std::string error = device.ReadRomPage(location.memory, location.number, words);
            if (!error.empty()) {
                editor_.ReportError(error);
                result = WorkResult::Failed(error);
                break;
            }
            ModCustomHeader& custom = editor_.Page.CustomHeader;
            // These bytes record where the page came from: page 3 of SRAM gives 0xA5, 5, 3. They
            // must be set before appendPage encodes the page.
            custom[0] = CustomMarker;
            custom[1] = location.memory == MemoryType::Sram ? SramRomPage : FlashRomPage;
            custom[2] = static_cast<std::uint8_t>(location.number);
            if (!appendPage(words)) {
                result = WorkResult::Failed("The page was not added to the MOD file");
                break;
            }
            ui_.processPendingEvents();
            // A stop asked for during the last page is ignored, since all pages have been added by
            // then and the result is still done.
            if (ui_.stopRequested() && i + 1 < total) {
                result = WorkResult::Stopped();
                break;
            }
        }
        device.EndDeviceAccess();
    }
    ui_.statusText("DONE");
    if (editor_.IsOpen()) editor_.ReReadModFile();
    ui_.progress(0, 100);
    ui_.processPendingEvents();
    return result;
}
