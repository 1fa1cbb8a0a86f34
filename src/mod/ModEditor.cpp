/*
 * Keeps one MOD file open and holds its header, one current page and the page list in memory, next
 * to the views that show them. Opening or creating first closes the previous file and resets that
 * state. Edits travel from the views into Header and Page, and from there as encoded records to
 * the file. Both ways of changing an open file, WriteRecords and ReplaceContent, pass through
 * prepareChange, which refuses read-only files and makes the backup copy before the first change.
 */
#include "mod/ModEditor.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>

#include <sys/stat.h>
#include <unistd.h>

#include "mod/ModRecordIo.h"
#include "model/FileIo.h"

namespace {

// Why the file cannot be changed, empty when it can. A file without write
// permission counts as read-only (even for the superuser), and so does one on
// a read-only medium or whose attributes cannot be read.
std::string WriteRefusal(const std::string& name) {
    struct stat info {};
    if (::stat(name.c_str(), &info) != 0) return std::strerror(errno);
    if ((info.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0 || ::access(name.c_str(), W_OK) != 0) {
        return "the file is read-only";
    }
    return {};
}

std::string BackupName(const std::string& name) {
    // "game.mod" gives "game.bak", and a name without an extension just gains ".bak".
    return std::filesystem::path(name).replace_extension(".bak").string();
}

// True when the copy's name reaches the file itself (a file named *.bak, or a
// link): replacing it would swap the file under the open handle.
bool IsSameFile(const std::string& name, const std::string& other) {
    std::error_code error;
    // A copy that does not exist yet makes this false, so the first backup is written.
    return std::filesystem::equivalent(name, other, error) && !error;
}

}  // namespace

ModEditor::ModEditor(UiPort& ui)
    : opener([](const std::string& name, PosixModFile::Mode mode, std::string& error) {
          return std::unique_ptr<ModFileAccess>(PosixModFile::Open(name, mode, error));
      }),
      ui_(ui) {
    ShowModHeader();
    ShowModPage();
}

void ModEditor::ReportError(const std::string& message) {
    ui_.error(message);
}

bool ModEditor::RequireOpenFile() {
    if (file_) return true;
    ui_.warning(kNoModFileOpen);
    return false;
}

void ModEditor::resetToNew() {
    Header = NewModHeader();
    Page = NewModPage();
    CurrentPageNumber = 0;
    ShowModHeader();
    ShowModPage();
    List.Clear();
}

int ModEditor::OpenMODFile(const std::string& name) {
    // The previous file is closed before the new one is tried: a failed open leaves the editor
    // empty, and edits not saved by then are gone.
    CloseModFile();
    const std::string refusal = WriteRefusal(name);
    std::string error;
    file_ =
        opener(name, refusal.empty() ? PosixModFile::Mode::ReadWrite : PosixModFile::Mode::ReadOnly,
               error);
    if (!file_) {
        ReportError(error);
        return 0;
    }
    ModFileName = name;

    std::uint64_t size = 0;
    std::string bytes;
    error = file_->size(size);
    if (error.empty()) error = file_->read(0, ModHeaderBytes, bytes);
    if (!error.empty()) {
        ReportError(error);
        CloseModFile();
        return 0;
    }
    Header = NewModHeader();
    Page = NewModPage();
    // The order matters: the header is decoded only once the bytes are known to hold a whole one.
    if (!IsModFileSize(size) || bytes.size() < ModHeaderBytes ||
        DecodeModHeader(bytes).Format != ModFormatTag) {
        ui_.warning("Wrong File Format", name);
        CloseModFile();
        return 0;
    }
    // Set only after the file was accepted, since CloseModFile clears both. The file still opens
    // when it is read-only; the reason is kept for prepareChange to show at the first attempted
    // change.
    ReadOnlyReason = refusal;
    copyPending_ = true;
    ReReadModFile();
    ShowModHeader();
    if (Header.NumPages == 0) {
        ClearModPageView();
    } else if (CurrentPageNumber == 1) {
        // Right after opening the caption counts the header's NumPages.
        PageView.caption = PageCaptionText(1, Header.NumPages);
    }
    return 1;
}

bool ModEditor::prepareChange() {
    if (!ReadOnlyReason.empty()) {
        ui_.warning("File is read-only, cannot save changes", ModFileName + ": " + ReadOnlyReason);
        return false;
    }
    if (!copyPending_) return true;
    // The copy holds the file as it was before this opening's first change.
    std::uint64_t size = 0;
    std::string bytes;
    std::string error = file_->size(size);
    if (error.empty()) error = file_->read(0, static_cast<std::size_t>(size), bytes);
    const std::string backup = BackupName(ModFileName);
    if (error.empty() && !IsSameFile(ModFileName, backup)) {
        error = ReplaceFileContent(backup, bytes);
    }
    if (!error.empty()) {
        ReportError(error);
        return false;
    }
    // Cleared only once the copy step succeeded: a failed copy blocks the change and is tried
    // again at the next one. Later changes in the same opening leave the copy alone, so it keeps
    // the content from before all of them.
    copyPending_ = false;
    return true;
}

bool ModEditor::CreateModFile(const std::string& name) {
    CloseModFile();
    std::string error;
    file_ = opener(name, PosixModFile::Mode::Create, error);
    if (!file_) {
        ReportError(error);
        return false;
    }
    ModFileName = name;
    Header = NewModHeader();
    Page = NewModPage();
    CurrentPageNumber = 0;
    copyPending_ = false;  // a new file has no earlier content to keep
    return true;
}

// ModFileName is left as it was, which lets NewModFileAsked propose the last name after closing.
void ModEditor::CloseModFile() {
    file_.reset();
    ReadOnlyReason.clear();
    copyPending_ = false;
    resetToNew();
}

bool ModEditor::ReReadModFile() {
    if (!RequireOpenFile()) return false;
    ModFile header;
    std::string error = ReadModHeader(*file_, header);
    if (!error.empty()) {
        ReportError(error);
        return false;
    }
    Header = header;
    ShowModHeader();

    const int count = PageCount(Header);
    List.Clear();
    // Never more than the file holds, whatever the header claims.
    std::uint64_t size = 0;
    error = file_->size(size);
    // With a header claiming 10 pages and a file holding 7, seven records are read and listed, and
    // the shortfall is then reported as an error. The rows read so far stay in the list although
    // the method returns false.
    const auto wanted =
        static_cast<std::size_t>(std::min<std::uint64_t>(count, RecordsInFile(size)));
    std::string bytes;
    if (error.empty()) error = file_->read(PageOffset(1), ModPageBytes * wanted, bytes);
    const std::size_t present = bytes.size() / ModPageBytes;
    for (std::size_t i = 0; i < present; ++i) {
        const ModPage record = DecodeModPage(std::string_view(bytes).substr(i * ModPageBytes));
        List.AddRow(MakeModListRow(static_cast<int>(i + 1), record));
        if (i == 0) Page = record;
    }
    if (error.empty() && present < static_cast<std::size_t>(count)) {
        error = MissingPages(*file_, count, present);
    }

    if (Header.NumPages != 0 && present > 0) {
        CurrentPageNumber = 1;
        ShowModPage();
    } else {
        ClearModPageView();
    }
    if (!error.empty()) ReportError(error);
    return error.empty();
}

bool ModEditor::LoadModPage(int n) {
    if (!RequireOpenFile()) return false;
    // Read into a local record first, so a failed read leaves the current page and its number
    // untouched.
    ModPage record;
    const std::string error = ReadModPage(*file_, n, record);
    if (!error.empty()) {
        ReportError(error);
        return false;
    }
    Page = record;
    CurrentPageNumber = n;
    ModPageWords = UnpackImage(Page.Image);
    ShowModPage();
    return true;
}

void ModEditor::ShowModHeader() {
    HeaderView = MakeModHeaderView(Header);
}

void ModEditor::ShowModPage() {
    // With no pages the view is blanked and Page itself stays as it is; TakeModPageEdits has the
    // matching test, so the blank view never flows back into Page.
    if (Header.NumPages == 0) {
        ClearModPageView();
        return;
    }
    ModPageWords = UnpackImage(Page.Image);
    PageView = MakeModPageView(Page, ModPageWords, CurrentPageNumber, PageCount(Header));
}

void ModEditor::ClearModPageView() {
    ::ClearModPageView(PageView);
}

void ModEditor::TakeModHeaderEdits() {
    ::TakeModHeaderEdits(HeaderView, Header);
}

void ModEditor::TakeModPageEdits() {
    if (Header.NumPages != 0) ::TakeModPageEdits(PageView, Page);
}

// Each view is rebuilt from its record after the edits were taken, so it shows what the record now
// holds, not what was typed.
void ModEditor::ApplyEdits() {
    TakeModHeaderEdits();
    ShowModHeader();
    TakeModPageEdits();
    ShowModPage();
}

// Rebuilding the views from Header and Page drops edits not yet taken; those ApplyEdits already
// took remain.
void ModEditor::CancelEdits() {
    ShowModHeader();
    ShowModPage();
}

// Edits are taken before the check for an open file, so they reach Header and Page even when
// nothing can be saved. The page record is queued ahead of the header, and page numbers count from
// 1, so 0 means there is no page to write.
bool ModEditor::SaveModEdits() {
    ApplyEdits();
    if (!RequireOpenFile()) return false;
    std::vector<ModRecordWrite> writes;
    if (Header.NumPages != 0 && CurrentPageNumber >= 1) {
        writes.push_back({PageOffset(CurrentPageNumber), EncodeModPage(Page)});
    }
    writes.push_back({0, EncodeModHeader(Header)});
    return WriteRecords(writes);
}

bool ModEditor::WriteRecords(const std::vector<ModRecordWrite>& writes) {
    // A record that already holds these bytes is left alone, so saving
    // unchanged edits (closing the file does) never touches the file.
    std::vector<ModRecordWrite> changes;
    for (const ModRecordWrite& write : writes) {
        std::string held;
        // A record that cannot be read back counts as changed, so it is written and not silently
        // skipped.
        if (!file_->read(write.offset, write.bytes.size(), held).empty() || held != write.bytes) {
            changes.push_back(write);
        }
    }
    // Comes before prepareChange, so saving without changes succeeds on a read-only file and makes
    // no backup copy.
    if (changes.empty()) return true;
    if (!prepareChange()) return false;
    const std::string error = WriteModRecords(*file_, changes);
    if (!error.empty()) ReportError(error);
    return error.empty();
}

bool ModEditor::ReplaceContent(const std::string& content) {
    if (!prepareChange()) return false;
    const std::string error = file_->replaceContent(content);
    if (error.empty()) return true;
    ReportError(error);
    // A failed replacement may leave the handle closed; the editor then drops the file, as later
    // reads would have nothing to work on.
    if (!file_->isOpen()) CloseModFile();
    return false;
}

void ModEditor::ShowSelectedPage() {
    const std::vector<int> pages = List.SelectedPages();
    // With several rows selected the first one is shown. A list of a single row loads nothing
    // here.
    if (!pages.empty() && List.Count() > 1) LoadModPage(pages.front());
}

void ModEditor::NewModFileAsked() {
    // Closing comes before the dialog, so cancelling it leaves the editor without an open file.
    CloseModFile();
    UiPort::FileDialog dialog;
    dialog.filter = "MOD File|*.mod";
    dialog.fileName = ModFileName;
    dialog.defaultExt = "mod";
    const std::optional<std::string> name = ui_.saveFile(dialog);
    if (!name) return;
    CreateModFile(*name);
    ShowModHeader();
    ShowModPage();
    List.Clear();
}

void ModEditor::CloseModFileAsked() {
    // Must come before closing, which resets Header and Page and with them the edits.
    SaveModEdits();
    CloseModFile();
}
