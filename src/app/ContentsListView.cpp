#include "ContentsListView.h"

#include <QFontDatabase>
#include <QHeaderView>

#include <algorithm>

#include "QtText.h"
#include "handler/ContentsList.h"

namespace {

struct Column {
    const char* caption;
    int width;               // as designed, in pixels; 0: as wide as its texts
    const char* widestCell;  // the widest text a cell of the column holds
};

constexpr Column kColumns[ContentsRow::kColumns] = {
    {"XROM", 40, "000"}, {"ROM Name", 170, ""},   {"RomRev", 55, "WWWW"},
    {"#Fncs", 0, "000"}, {"Rom #", 60, "FL-000"},
};

// Room beside a header caption or a cell's text.
constexpr int kTextMargin = 16;

}  // namespace

ContentsListView::ContentsListView(ContentsList& list, QWidget* parent)
    : QTreeWidget(parent), list_(list) {
    setObjectName("LstContents");
    setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    setToolTip("Use the \"ListTarv\" button to refresh");
    setRootIsDecorated(false);
    setUniformRowHeights(true);
    setEditTriggers(NoEditTriggers);
    setSelectionMode(ExtendedSelection);
    setSelectionBehavior(SelectRows);
    setAllColumnsShowFocus(true);
    setSortingEnabled(false);  // the model sorts

    setColumnCount(ContentsRow::kColumns);
    QStringList captions;
    for (const Column& column : kColumns) captions << QString::fromLatin1(column.caption);
    setHeaderLabels(captions);
    // The design widths, widened where this font needs more room for the
    // caption or the column's fixed-width texts.
    const QFontMetrics text(font());
    for (int i = 0; i < ContentsRow::kColumns; ++i) {
        const Column& column = kColumns[i];
        const int needed = std::max(text.horizontalAdvance(column.caption),
                                    text.horizontalAdvance(column.widestCell)) +
                           kTextMargin;
        setColumnWidth(i, std::max(column.width, needed));
    }
    header()->setSectionsClickable(true);
    // The sorted column shows its arrow; the last column takes the width
    // the others leave.
    header()->setSortIndicatorShown(false);
    header()->setStretchLastSection(true);

    connect(header(), &QHeaderView::sectionClicked, this,
            &ContentsListView::LstContentsColumnClick);
    connect(this, &QTreeWidget::itemSelectionChanged, this, &ContentsListView::SelectionChange);
}

void ContentsListView::render() {
    rendering_ = true;
    delete staleItem_;
    staleItem_ = nullptr;
    const std::size_t count = list_.Count();
    while (static_cast<std::size_t>(topLevelItemCount()) > count) {
        delete takeTopLevelItem(topLevelItemCount() - 1);
    }
    while (static_cast<std::size_t>(topLevelItemCount()) < count) new QTreeWidgetItem(this);

    QTreeWidgetItem* firstSelected = nullptr;
    for (std::size_t i = 0; i < count; ++i) {
        const ContentsRow& row = list_.Row(i);
        QTreeWidgetItem* item = topLevelItem(static_cast<int>(i));
        for (int c = 0; c < ContentsRow::kColumns; ++c) {
            const QString text = ToQt(row.Text(c));
            if (item->text(c) != text) item->setText(c, text);
        }
        if (item->isSelected() != row.selected) item->setSelected(row.selected);
        if (row.selected && firstSelected == nullptr) firstSelected = item;
    }
    if (firstSelected != nullptr) scrollToItem(firstSelected);
    if (list_.Stale()) {
        // One line across the columns that cannot be selected.
        staleItem_ = new QTreeWidgetItem(this, {QString::fromLatin1(ContentsList::kStaleText)});
        staleItem_->setFlags(Qt::NoItemFlags);
        staleItem_->setFirstColumnSpanned(true);
    }
    showSortIndicator();
    rendering_ = false;
}

void ContentsListView::showSortIndicator() {
    const int column = list_.SortColumn();
    const bool sorted = column >= 0 && column < ContentsRow::kColumns;
    header()->setSortIndicatorShown(sorted);
    if (!sorted) return;
    // A column sorted twice in a row is in descending order.
    const bool ascending = list_.PreviousSortColumn() == column;
    header()->setSortIndicator(column, ascending ? Qt::AscendingOrder : Qt::DescendingOrder);
}

void ContentsListView::LstContentsColumnClick(int column) {
    list_.SortClicked(column);
    render();
    emit sorted();
}

void ContentsListView::SelectionChange() {
    if (rendering_) return;
    for (int i = 0; i < topLevelItemCount(); ++i) {
        if (static_cast<std::size_t>(i) >= list_.Count()) break;
        list_.SetSelected(static_cast<std::size_t>(i), topLevelItem(i)->isSelected());
    }
}
