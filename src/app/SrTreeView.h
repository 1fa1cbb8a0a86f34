#pragma once

#include <QTreeWidget>

class QMenu;
class SrTree;

// The settings register tree as a tree view: 16 page items with their 4 bank
// items, captions and expanded state taken from the SrTree's nodes. Clicks and
// selection changes go to SrTree::Select; expanding or collapsing a page with
// its arrow goes to SrTree::SetExpanded, so the model always knows what the
// view shows. A right click selects the item under the mouse before the popup
// menu PopSR opens.
class SrTreeView : public QTreeWidget {
    Q_OBJECT

  public:
    SrTreeView(SrTree& tree, QWidget* parent = nullptr);

    // Captions, expanded state and selection from the model.
    void render();

    // The view item of a node of the flat order; null before the first render.
    QTreeWidgetItem* itemOfNode(int node) const;
    QMenu* popup() const { return PopSR; }

  signals:
    // The model changed through this view (selection, popup menu).
    void changed();

  private:
    void buildItems();
    static int nodeOf(const QTreeWidgetItem* item);
    void TreeViewSRChange(QTreeWidgetItem* current);
    void TreeViewClick(QTreeWidgetItem* item);
    void ShowPopup(const QPoint& position);
    void ExpandedChange(QTreeWidgetItem* item, bool expanded);

    SrTree& tree_;
    QMenu* PopSR = nullptr;
    // Set while render() changes the view, so its own signals are not taken
    // as the person's.
    bool rendering_ = false;
};
