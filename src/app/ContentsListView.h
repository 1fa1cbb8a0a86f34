#pragma once

#include <QTreeWidget>

class ContentsList;

// The device contents list "LstContents" in report style: five columns, whole
// rows, several rows selectable. Rows, their order and their selection come
// from the ContentsList; the person's selection goes back into it, and a click
// on a column header sorts the model through LstContentsColumnClick.
class ContentsListView : public QTreeWidget {
    Q_OBJECT

  public:
    ContentsListView(ContentsList& list, QWidget* parent = nullptr);

    // Rows in the model's present order, with its selection; the first
    // selected row is scrolled into view.
    void render();

  signals:
    // The model's order changed through a header click.
    void sorted();

  private:
    void LstContentsColumnClick(int column);
    void SelectionChange();
    // The header arrow on the column the rows are sorted by, none unsorted.
    void showSortIndicator();

    ContentsList& list_;
    // The "press ListTarv" line while the list is stale, else null.
    QTreeWidgetItem* staleItem_ = nullptr;
    bool rendering_ = false;
};
