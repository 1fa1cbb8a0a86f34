/*
 * Keeps the listed rows with their selection and sorts them by column text. SortClicked sets the
 * column, Compare takes the direction from the two sort columns, and SortBy prepares that state
 * and then acts as a click.
 */
#include "handler/ContentsList.h"

#include <algorithm>
#include <utility>

ContentsRow ContentsRow::At(RomLocation location) {
    ContentsRow row;
    row.location = location;
    row.cells[Location] = RomLocationTag(location.memory, location.number);
    return row;
}

void ContentsList::AddRow(ContentsRow row) {
    rows_.push_back(std::move(row));
}

void ContentsList::SortBy(int column, bool descending) {
    if (column < 0 || column >= ContentsRow::kColumns) return;
    // Compare sorts descending when both columns match. For column 2 descending, the previous
    // column is set to 2 here, and SortClicked then resets it to kNoColumn.
    previousSortColumn_ = descending ? column : kNoColumn;
    SortClicked(column);
}

void ContentsList::SortClicked(int column) {
    if (column < 0 || column >= ContentsRow::kColumns) return;
    sortColumn_ = column;
    // A stable sort keeps rows with equal texts in their former order, so an earlier sort on
    // another column still orders them.
    std::stable_sort(
        rows_.begin(), rows_.end(),
        [this](const ContentsRow& a, const ContentsRow& b) { return Compare(a, b) < 0; });
    // Must follow the sort, because Compare reads the old value. Repeated clicks on column 1 take
    // it from 100 to 1 (ascending), to 100 (descending), then to 1 again.
    previousSortColumn_ = previousSortColumn_ == column ? kNoColumn : column;
}

int ContentsList::Compare(const ContentsRow& row1, const ContentsRow& row2) const {
    if (sortColumn_ < 0 || sortColumn_ >= ContentsRow::kColumns) return 0;
    // Byte-wise, case-sensitive, as the character codes order.
    const std::string& a = row1.Text(sortColumn_);
    const std::string& b = row2.Text(sortColumn_);
    return previousSortColumn_ == sortColumn_ ? b.compare(a) : a.compare(b);
}

std::optional<std::size_t> ContentsList::FindRow(RomLocation location) const {
    for (std::size_t i = 0; i < rows_.size(); ++i) {
        if (rows_[i].location == location) return i;
    }
    return std::nullopt;
}

void ContentsList::SetSelected(std::size_t index, bool selected) {
    if (index < rows_.size()) rows_[index].selected = selected;
}

void ContentsList::SelectOnly(std::optional<std::size_t> index) {
    // An index past the end selects nothing and so clears the selection too.
    for (std::size_t i = 0; i < rows_.size(); ++i) rows_[i].selected = index && *index == i;
}

std::vector<std::size_t> ContentsList::SelectedRows() const {
    std::vector<std::size_t> selected;
    for (std::size_t i = 0; i < rows_.size(); ++i) {
        if (rows_[i].selected) selected.push_back(i);
    }
    return selected;
}
