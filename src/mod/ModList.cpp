/*
 * Sorts and selects the rows of the page list. The selection is stored in the rows themselves, so
 * it moves with them when SortClicked reorders the list. Row indexes are therefore good only until
 * the next sort, while page numbers keep naming the same record.
 */
#include "mod/ModList.h"

#include <algorithm>

void ModList::SortClicked(int column) {
    if (column < 0 || column >= ModListRow::kColumns) return;
    const bool descending = column == sortColumn_;
    const auto cell = static_cast<std::size_t>(column);
    std::stable_sort(rows_.begin(), rows_.end(), [&](const ModListRow& a, const ModListRow& b) {
        // Descending swaps the operands instead of negating the result, so equal cells still
        // compare as false, as the sort requires, and keep their order. Cells compare as text:
        // "10" comes before "9".
        return descending ? b.cells[cell] < a.cells[cell] : a.cells[cell] < b.cells[cell];
    });
    sortColumn_ = descending ? kNoColumn : column;
}

void ModList::SetSelected(std::size_t index, bool selected) {
    if (index < rows_.size()) rows_[index].selected = selected;
}

void ModList::SelectOnly(std::size_t index) {
    // An index past the end leaves no row selected.
    for (std::size_t i = 0; i < rows_.size(); ++i) rows_[i].selected = i == index;
}

void ModList::SelectAll() {
    for (ModListRow& row : rows_) row.selected = true;
}

void ModList::UnselectAll() {
    for (ModListRow& row : rows_) row.selected = false;
}

std::vector<std::size_t> ModList::SelectedRows() const {
    std::vector<std::size_t> selected;
    for (std::size_t i = 0; i < rows_.size(); ++i) {
        if (rows_[i].selected) selected.push_back(i);
    }
    return selected;
}

std::vector<int> ModList::SelectedPages() const {
    std::vector<int> pages;
    for (const ModListRow& row : rows_) {
        if (row.selected) pages.push_back(row.pageNumber);
    }
    return pages;
}

std::optional<std::size_t> ModList::RowOfPage(int page) const {
    for (std::size_t i = 0; i < rows_.size(); ++i) {
        if (rows_[i].pageNumber == page) return i;
    }
    return std::nullopt;
}
