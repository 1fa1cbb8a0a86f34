#include "mod/ModEditor.h"

#include <algorithm>
#include <filesystem>

#include <sys/stat.h>
#include <unistd.h>

#include "mod/ModRecordIo.h"
#include "model/FileIo.h"

namespace {

// A file without write permission counts as read-only, and so does one whose
// attributes cannot be read (it does not exist).
bool IsReadOnlyFile(const std::string& name) {
    struct stat info {};
    if (::stat(name.c_str(), &info) != 0) return true;
    if ((info.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0) return true;
    return ::access(name.c_str(), W_OK) != 0;
}

std::string BackupName(const std::string& name) {
    return std::filesystem::path(name).replace_extension(".bak").string();
}

// True when the copy's name reaches the file itself (a file named *.bak, or a
// link): replacing it would swap the file under the open handle.
bool IsSameFile(const std::string& name, const std::string& other) {
    std::error_code error;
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
    CloseModFile();
    if (IsReadOnlyFile(name)) {
        ui_.warning("File is read-only, cannot open", name);
        return 0;
    }
    std::string error;
    file_ = opener(name, PosixModFile::Mode::ReadWrite, error);
    if (!file_) {
        ReportError(error);
        return 0;
    }
    ModFileName = name;

    // The copy holds the file as it was when last opened.
    std::uint64_t size = 0;
    std::string bytes;
    error = file_->size(size);
    if (error.empty()) error = file_->read(0, static_cast<std::size_t>(size), bytes);
    const std::string backup = BackupName(name);
    if (error.empty() && !IsSameFile(name, backup)) error = ReplaceFileContent(backup, bytes);
    if (!error.empty()) {
        ReportError(error);
        CloseModFile();
        return 0;
    }

    Header = NewModHeader();
    Page = NewModPage();
    if (!IsModFileSize(size) || bytes.size() < ModHeaderBytes ||
        DecodeModHeader(bytes).Format != ModFormatTag) {
        ui_.warning("Wrong File Format", name);
        CloseModFile();
        return 0;
    }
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
    return true;
}

void ModEditor::CloseModFile() {
    file_.reset();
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

void ModEditor::BtnApplyEditClick() {
    TakeModHeaderEdits();
    ShowModHeader();
    TakeModPageEdits();
    ShowModPage();
}

void ModEditor::BtnCancelEditClick() {
    ShowModHeader();
    ShowModPage();
}

bool ModEditor::SaveModEdits() {
    BtnApplyEditClick();
    if (!RequireOpenFile()) return false;
    std::vector<ModRecordWrite> writes;
    if (Header.NumPages != 0 && CurrentPageNumber >= 1) {
        writes.push_back({PageOffset(CurrentPageNumber), EncodeModPage(Page)});
    }
    writes.push_back({0, EncodeModHeader(Header)});
    return WriteRecords(writes);
}

bool ModEditor::WriteRecords(const std::vector<ModRecordWrite>& writes) {
    const std::string error = WriteModRecords(*file_, writes);
    if (!error.empty()) ReportError(error);
    return error.empty();
}

bool ModEditor::ReplaceContent(const std::string& content) {
    const std::string error = file_->replaceContent(content);
    if (error.empty()) return true;
    ReportError(error);
    if (!file_->isOpen()) CloseModFile();
    return false;
}

void ModEditor::LstMODDblClick() {
    const std::vector<int> pages = List.SelectedPages();
    if (!pages.empty() && List.Count() > 1) LoadModPage(pages.front());
}

void ModEditor::BtnNewMODClick() {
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

void ModEditor::BtnCloseMODClick() {
    SaveModEdits();
    CloseModFile();
}
