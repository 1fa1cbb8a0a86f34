/*
 * Shows the SrTree's nodes as a two-level tree of pages and banks, and passes selection, clicks,
 * expansion and menu choices back to it. The items are built once and then updated in place by
 * render(). Since those updates emit the same signals as the person's actions, rendering_ tells
 * the handlers to ignore them.
 */
#include "SrTreeView.h"

#include <QFontDatabase>
#include <QHeaderView>
#include <QMenu>

#include "QtText.h"
#include "handler/SrTree.h"

namespace {

// The data role under which each item keeps its index in the tree's node list.
constexpr int kNodeRole = Qt::UserRole;

}  // namespace

SrTreeView::SrTreeView(SrTree& tree, QWidget* parent) : QTreeWidget(parent), tree_(tree) {
    setObjectName("TreeViewSR");
    setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    setColumnCount(1);
    header()->hide();
    setEditTriggers(NoEditTriggers);
    setSelectionMode(SingleSelection);
    // Long captions scroll sideways instead of being cut off.
    header()->setSectionResizeMode(QHeaderView::ResizeToContents);
    header()->setStretchLastSection(false);

    PopSR = new QMenu(this);
    PopSR->setObjectName("PopSR");
    for (std::size_t i = 0; i < SrTree::kPopSRItems.size(); ++i) {
        QAction* item = PopSR->addAction(QString::fromLatin1(SrTree::kPopSRItems[i].caption));
        // The index is captured by value, so each action keeps the number of its own menu entry.
        connect(item, &QAction::triggered, this, [this, i] {
            tree_.RunMenuItem(i);
            emit changed();
        });
    }
    setContextMenuPolicy(Qt::CustomContextMenu);

    connect(this, &QTreeWidget::currentItemChanged, this,
            [this](QTreeWidgetItem* current) { TreeViewSRChange(current); });
    connect(this, &QTreeWidget::itemClicked, this,
            [this](QTreeWidgetItem* item) { TreeViewClick(item); });
    connect(this, &QTreeWidget::itemExpanded, this,
            [this](QTreeWidgetItem* item) { ExpandedChange(item, true); });
    connect(this, &QTreeWidget::itemCollapsed, this,
            [this](QTreeWidgetItem* item) { ExpandedChange(item, false); });
    connect(this, &QWidget::customContextMenuRequested, this, &SrTreeView::ShowPopup);
}

int SrTreeView::nodeOf(const QTreeWidgetItem* item) {
    return item == nullptr ? -1 : item->data(0, kNodeRole).toInt();
}

// Each page is followed directly by its banks, so the remainder 0 is the page itself and gives
// bank -1. If a page took 5 nodes, node 7 would be child 1 of top-level item 1.
QTreeWidgetItem* SrTreeView::itemOfNode(int node) const {
    if (node < 0 || node >= SrTree::kNodeCount) return nullptr;
    const int page = node / SrTree::kNodesPerPage;
    const int bank = node % SrTree::kNodesPerPage - 1;
    QTreeWidgetItem* pageItem = topLevelItem(page);
    if (pageItem == nullptr || bank < 0) return pageItem;
    return pageItem->child(bank);
}

void SrTreeView::buildItems() {
    clear();
    const auto& nodes = tree_.Nodes();
    QTreeWidgetItem* page = nullptr;
    for (std::size_t i = 0; i < nodes.size(); ++i) {
        auto* item = nodes[i].kind == SrTree::NodeKind::Page ? new QTreeWidgetItem(this)
                                                             : new QTreeWidgetItem(page);
        // A page has to come before its banks in the list, because the banks that follow are
        // attached to the page seen last.
        if (nodes[i].kind == SrTree::NodeKind::Page) page = item;
        item->setData(0, kNodeRole, static_cast<int>(i));
    }
}

void SrTreeView::render() {
    // Without this flag, clear(), setExpanded() and setCurrentItem() would reach the handlers
    // below, which write to the tree and can emit changed() in the middle of a render.
    rendering_ = true;
    const auto& nodes = tree_.Nodes();
    // A node list of any other size, an empty one included, is shown as an empty view, because
    // itemOfNode() relies on the full layout.
    if (nodes.size() != static_cast<std::size_t>(SrTree::kNodeCount)) {
        clear();
    } else {
        if (topLevelItemCount() == 0) buildItems();
        for (std::size_t i = 0; i < nodes.size(); ++i) {
            QTreeWidgetItem* item = itemOfNode(static_cast<int>(i));
            const QString caption = ToQt(nodes[i].caption);
            if (item->text(0) != caption) item->setText(0, caption);
            if (item->childCount() > 0 && item->isExpanded() != nodes[i].expanded) {
                item->setExpanded(nodes[i].expanded);
            }
        }
    }
    const std::optional<int> selected = tree_.Selected();
    QTreeWidgetItem* item = selected ? itemOfNode(*selected) : nullptr;
    // A null item clears the current row when the tree has no selection.
    if (currentItem() != item) setCurrentItem(item);
    rendering_ = false;
}

void SrTreeView::TreeViewSRChange(QTreeWidgetItem* current) {
    if (rendering_) return;
    const int node = nodeOf(current);
    tree_.Select(node < 0 ? std::nullopt : std::optional<int>(node));
    emit changed();
}

void SrTreeView::TreeViewClick(QTreeWidgetItem* item) {
    // The press has normally moved the selection before the click arrives. A click on the row that
    // was already current causes no currentItemChanged, so this handler is what reports it.
    if (rendering_ || nodeOf(item) != tree_.Selected().value_or(-1)) return;
    tree_.UpdateTreeView();
    emit changed();
}

void SrTreeView::ExpandedChange(QTreeWidgetItem* item, bool expanded) {
    if (rendering_) return;
    const int node = nodeOf(item);
    // Nothing is emitted, as Qt has already opened or closed the row; only the tree has to be
    // told.
    tree_.SetExpanded(node, node, expanded);
}

void SrTreeView::ShowPopup(const QPoint& position) {
    // Making the row under the pointer current selects it in the tree through TreeViewSRChange()
    // before the menu opens. Over empty space the selection stays as it was.
    if (QTreeWidgetItem* item = itemAt(position)) setCurrentItem(item);
    PopSR->popup(viewport()->mapToGlobal(position));
}
