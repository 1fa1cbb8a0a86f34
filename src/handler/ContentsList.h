#pragma once

#include <array>
#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "model/MemoryMap.h"

// One row of the device contents list: five fixed-width texts, so sorting the
// texts orders the numeric columns numerically.
struct ContentsRow {
    // Column 0 is the row's caption, the others its sub-items.
    enum Column { Xrom = 0, Name = 1, Revision = 2, Functions = 3, Location = 4 };
    static constexpr int kColumns = 5;
    // The column header captions, in column order.
    static constexpr std::array<const char*, kColumns> kCaptions = {"XROM", "ROM Name", "RomRev",
                                                                    "#Fncs", "Rom #"};

    // The page the row lists; the Location cell shows it.
    RomLocation location{MemoryType::Sram, 0};
    std::array<std::string, kColumns> cells;
    bool selected = false;

    // A row for the page at `location`, its Location cell filled.
    static ContentsRow At(RomLocation location);

    const std::string& Text(int column) const { return cells[static_cast<std::size_t>(column)]; }
};

// The rows of the contents list as the window shows them, with their
// selection and the column sort state. Rows are added in scan order; sorting
// reorders them and each row keeps its selection.
class ContentsList {
  public:
    // The sort state's "no column".
    static constexpr int kNoColumn = 100;

    const std::vector<ContentsRow>& Rows() const { return rows_; }
    std::size_t Count() const { return rows_.size(); }
    const ContentsRow& Row(std::size_t index) const { return rows_[index]; }

    void Clear() {
        rows_.clear();
        unknownPages_.clear();
        stale_ = false;
    }
    void AddRow(ContentsRow row);
    // Pages the listing passed over whose head is neither free nor an HP-41
    // ROM's (random contents): no row, but not free either. Scan order.
    void AddUnknownPage(RomLocation location) { unknownPages_.push_back(location); }
    const std::vector<RomLocation>& UnknownPages() const { return unknownPages_; }
    // The device changed under the list (an erase, a wipe): its rows are
    // dropped and the list says it needs a new listing until the next one.
    void MarkStale() {
        rows_.clear();
        unknownPages_.clear();
        stale_ = true;
    }
    bool Stale() const { return stale_; }
    static constexpr const char* kStaleText = "Contents changed: press ListTarv";

    // A click on a column header: sorts on that column, ascending unless the
    // previous click sorted the same column ascending.
    void SortClicked(int column);
    // Sorts on `column` in the order asked, leaving the state a header click
    // giving that order would leave.
    void SortBy(int column, bool descending);
    // Negative when row1 goes before row2 under the current sort state.
    int Compare(const ContentsRow& row1, const ContentsRow& row2) const;
    int SortColumn() const { return sortColumn_; }
    int PreviousSortColumn() const { return previousSortColumn_; }

    // The row of the page at `location`; empty when it is not listed.
    std::optional<std::size_t> FindRow(RomLocation location) const;

    // Selection.
    void SetSelected(std::size_t index, bool selected);
    // `index` becomes the only selected row; empty clears the selection.
    void SelectOnly(std::optional<std::size_t> index);
    std::vector<std::size_t> SelectedRows() const;

  private:
    std::vector<ContentsRow> rows_;
    std::vector<RomLocation> unknownPages_;
    int sortColumn_ = kNoColumn;
    int previousSortColumn_ = kNoColumn;
    bool stale_ = false;
};
