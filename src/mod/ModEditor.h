#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "mod/ModFile.h"
#include "mod/ModFileAccess.h"
#include "mod/ModList.h"
#include "mod/ModPage.h"
#include "mod/ModRecordIo.h"
#include "mod/ModViews.h"
#include "mod/PosixModFile.h"
#include "model/RomImage.h"
#include "port/UiPort.h"

// The MOD tab's editor: one MOD file kept open for reading and writing, its
// header and one page record in memory, the list of its records and the two
// views. The window renders HeaderView, PageView and List after every call and
// writes what the person types into the two views before Apply and Save.
// Messages go to the UiPort; nothing here knows about widgets.
class ModEditor {
  public:
    static constexpr const char* kNoOpenFile = "no open file";
    static constexpr const char* kNoModFileOpen = "No MODFILE open";

    // How the editor opens files; tests put failing files in their place.
    using Opener = std::function<std::unique_ptr<ModFileAccess>(
        const std::string& name, PosixModFile::Mode mode, std::string& error)>;

    explicit ModEditor(UiPort& ui);

    // Opens a MOD file: the open file is closed first; a missing file or one
    // that is not a MOD1 file is refused; then the file is listed and its
    // header and first page shown. A file that cannot be written is opened
    // for reading only (ReadOnlyReason says why). Nothing is written here: a
    // ".bak" copy of the file is written beside it just before the first
    // change. 1 when the file is open afterwards, 0 otherwise. Switching to
    // the MOD tab is the window's part.
    int OpenMODFile(const std::string& name);
    // Creates or empties the file and opens it; the header and page in memory
    // become NewModHeader and NewModPage. Nothing is written yet.
    bool CreateModFile(const std::string& name);
    // Closes the file without saving and resets the header, page, views and list.
    void CloseModFile();
    // Reads the header, lists every record it counts and shows page 1. A file
    // that ends before the last counted record lists the records it holds and
    // then reports the missing one. False when something could not be read.
    bool ReReadModFile();
    // Reads page n into memory and shows it.
    bool LoadModPage(int n);
    void ShowModHeader();
    void ShowModPage();
    void ClearModPageView();
    void TakeModHeaderEdits();
    void TakeModPageEdits();
    // Applies the edits and writes the page record in memory, then the header.
    bool SaveModEdits();

    // Tab events.
    void ShowSelectedPage();  // click, double click and selection change
    void SortClicked(int column) { List.SortClicked(column); }
    void SelectAll() { List.SelectAll(); }
    void UnselectAll() { List.UnselectAll(); }
    void ApplyEdits();
    void CancelEdits();
    void SaveEdits() { SaveModEdits(); }
    void ReReadAsked() { ReReadModFile(); }
    // Closes the open file, asks for a new file's name and creates it.
    void NewModFileAsked();
    // Saves the edits (when a file is open) and closes the file in any case.
    void CloseModFileAsked();

    bool IsOpen() const { return file_ != nullptr; }
    // The open file, or null.
    ModFileAccess* File() { return file_.get(); }
    // "No MODFILE open" when no file is open; true when one is.
    bool RequireOpenFile();
    // Replaces the open file's whole content safely and reports a failure;
    // when the file could not be reached again afterwards it is closed.
    bool ReplaceContent(const std::string& content);
    // Writes the records that differ from the file through WriteModRecords
    // and reports a failure. Both refuse a read-only file with a message.
    bool WriteRecords(const std::vector<ModRecordWrite>& writes);
    bool IsReadOnly() const { return !ReadOnlyReason.empty(); }
    // Shows a file error.
    void ReportError(const std::string& message);

    Opener opener;

    // Editor state. Texts are Windows-1252; ModFileName is the file name as
    // the system gives it.
    std::string ModFileName = kNoOpenFile;
    // Why the open file is only read, empty when it may be changed.
    std::string ReadOnlyReason;
    ModFile Header = NewModHeader();
    ModPage Page = NewModPage();
    int CurrentPageNumber = 0;
    RomImage ModPageWords{};  // the words of Page, unpacked by ShowModPage

    // What the tab shows.
    ModList List;
    ModHeaderView HeaderView;
    ModPageView PageView;

  private:
    void resetToNew();
    // Before the first change of an opened file: refuses a read-only file and
    // writes the ".bak" copy of the file as it was opened.
    bool prepareChange();

    UiPort& ui_;
    std::unique_ptr<ModFileAccess> file_;
    bool copyPending_ = false;
};
