#pragma once

#include <cstddef>
#include <optional>
#include <vector>

#include "mod/ModViews.h"

// The rows of LstMOD as the window shows them, with their selection and the
// sort state. Rows are added in file order; sorting changes only the display
// order, each row keeps its page number and selection.
class ModList {
  public:
    // The remembered column's "none".
    static constexpr int kNoColumn = 100;

    const std::vector<ModListRow>& Rows() const { return rows_; }
    std::size_t Count() const { return rows_.size(); }

    void Clear() { rows_.clear(); }
    void AddRow(ModListRow row) { rows_.push_back(std::move(row)); }

    // A click on column c: ascending unless c is the remembered column, then
    // descending; the remembered column becomes c, or none when it was c.
    // Texts compare by case-sensitive byte order.
    void SortClicked(int column);
    int SortColumn() const { return sortColumn_; }

    void SetSelected(std::size_t index, bool selected);
    // `index` becomes the only selected row.
    void SelectOnly(std::size_t index);
    void SelectAll();
    void UnselectAll();
    // Selected rows top to bottom in display order.
    std::vector<std::size_t> SelectedRows() const;
    // Their page numbers, top to bottom.
    std::vector<int> SelectedPages() const;
    // The row showing page n.
    std::optional<std::size_t> RowOfPage(int page) const;

  private:
    std::vector<ModListRow> rows_;
    int sortColumn_ = kNoColumn;
};
