#pragma once

#include <QWidget>

#include <array>

#include "handler/SrTree.h"

class ContentsList;
class ContentsListView;
class QAction;
class QCheckBox;
class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;
class QSplitter;
class SrTreeView;
class UpDownEdit;

// The "Settings Registers" tab: the register tree on the left, and beside it,
// past a splitter, the panel with the four bit boxes, the ROM number, address
// and comment fields, the buttons and the device contents list.
//
// The register edits are the SrTree's; this sheet forwards the person's events
// to it and shows its state. The device actions of the tab (the listing, the
// list's popup items, a double click on a row) are only signalled: the main
// window runs them and renders afterwards.
class SrSheet : public QWidget {
    Q_OBJECT

  public:
    static constexpr int kPanelMinimumWidth = 382;

    SrSheet(SrTree& tree, ContentsList& list, QWidget* parent = nullptr);

    // Tree, panel and list from the models.
    void render();
    // "ListTarv" and the list's popup items, which need the device.
    void setDeviceEnabled(bool enabled);

    // Width of the right panel, kept in the INI file. Set before or after the
    // sheet is shown; the panel keeps it when the window is resized.
    int panelWidth() const { return panelWidth_; }
    void setPanelWidth(int width);

    QMenu* listPopup() const { return PopListTarv; }

  signals:
    void contentsClicked();        // "ListTarv", "Refresh List"
    void downloadClicked();        // "Download"
    void saveAsClicked();          // "Save As"
    void wipeSramClicked();        // "Wipe SRAM"
    void appendToModClicked();     // "Append to MOD file"
    void contentsDoubleClicked();  // a row of the list

  protected:
    void resizeEvent(QResizeEvent* event) override;

  private:
    QWidget* buildPanel();
    QWidget* buildBitBoxes();
    void buildListPopup();
    void applyPanelWidth();
    // A button's edit of the tree, then the new state shown.
    void edit(void (SrTree::*handler)());
    void RadioClick(SrTree::CheckBoxId box, bool checked);

    SrTree& tree_;
    ContentsList& list_;
    int panelWidth_ = kPanelMinimumWidth;

    SrTreeView* TreeViewSR = nullptr;
    QSplitter* Splitter = nullptr;
    QWidget* PnlRight = nullptr;
    std::array<QCheckBox*, SrTree::kCheckBoxes> checks_{};
    QLabel* LblHex = nullptr;
    QLabel* LblBin = nullptr;
    QPushButton* BtnDefault = nullptr;
    QPushButton* BtnNew = nullptr;
    UpDownEdit* UpDnROMNum = nullptr;
    QLineEdit* EdtROMNumber = nullptr;  // the edit part of UpDnROMNum
    QLineEdit* EdtROMAddr = nullptr;
    QLineEdit* EdtComment = nullptr;
    QPushButton* BtnExpand = nullptr;
    QPushButton* BtnContents = nullptr;
    ContentsListView* LstContents = nullptr;
    QMenu* PopListTarv = nullptr;
};
