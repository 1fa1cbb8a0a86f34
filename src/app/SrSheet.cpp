/*
 * Builds the settings register tab and keeps it in step with the SrTree model. An edit travels one
 * way: a widget's signal calls the tree, and render() then writes the resulting state back to the
 * panel, the tree view and the contents list. Widgets therefore hold no register state of their
 * own. The panel's width lives in panelWidth_, which a drag of the splitter updates and each
 * resize applies again. Construction runs from the outside in, since the panel needs the splitter
 * as its parent and the popup menu needs the list.
 */
#include "SrSheet.h"

#include <QAction>
#include <QCheckBox>
#include <QFontDatabase>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QSignalBlocker>
#include <QSplitter>
#include <QVBoxLayout>

#include <algorithm>

#include "ContentsListView.h"
#include "QtText.h"
#include "SrTreeView.h"
#include "UpDownEdit.h"
#include "WidgetStyle.h"
#include "Widgets.h"

namespace {

// One check box's object name, caption and tool tip. The position in the table is the box's
// CheckBoxId, so reordering the rows would connect the captions to the wrong bits.
struct BitBox {
    const char* name;
    const char* caption;
    const char* hint;
};

// Bit 9 down to bit 6, in SrTree::CheckBoxId order.
constexpr BitBox kBitBoxes[SrTree::kCheckBoxes] = {
    {"ChkEnable", "ENABLE", "This page is enabled when checked"},
    {"ChkFlash", "FLASH (else SRAM)", "This page is FLASH when checked, else it is SRAM"},
    {"ChkSRAM", "SRAM (else I/O)", "When Page is FLASH, choose here between SRAM (checked) or I/O"},
    {"ChkWProtect", SrTree::kWriteProtect, "Page is Write Protected if it is SRAM"},
};

// One entry of the list's popup menu. The pointer to a member lets a single loop connect each
// entry to its own signal of the sheet.
struct PopupItem {
    const char* name;
    const char* caption;
    const char* hint;
    void (SrSheet::*signal)();
};

constexpr PopupItem kListPopupItems[] = {
    {"PopRefresh", "Refresh List", "Re-read Tarv contents", &SrSheet::contentsClicked},
    {"PopDownload", "Download", "Download selected ROM", &SrSheet::downloadClicked},
    {"PopSaveAs", "Save As", "Save Selected ROM to disk", &SrSheet::saveAsClicked},
    {"PopSRAMWipe", "Wipe SRAM", "Clear (multiple) selected SRAM block ",
     &SrSheet::wipeSramClicked},
    {"PopAppendtoMODfile", "Append to MOD file", "Append (multiple) selected to MOD file",
     &SrSheet::appendToModClicked},
};

QLabel* makeBitsLabel(QWidget* parent, const char* name, const char* text) {
    auto* label = new QLabel(QString::fromLatin1(text), parent);
    label->setObjectName(QString::fromLatin1(name));
    QFont font = BoldFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    font.setPointSizeF(font.pointSizeF() * 1.5);
    label->setFont(font);
    return label;
}

}  // namespace

SrSheet::SrSheet(SrTree& tree, ContentsList& list, QWidget* parent)
    : QWidget(parent), tree_(tree), list_(list) {
    setObjectName("SRSheet");
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(2, 2, 2, 2);

    Splitter = new QSplitter(Qt::Horizontal, this);
    Splitter->setObjectName("SplitterSR");
    Splitter->setChildrenCollapsible(false);
    TreeViewSR = new SrTreeView(tree_, Splitter);
    TreeViewSR->setAccessibleName("Settings registers");
    // The tree has to go in before the panel: the stretch factors, the splitterMoved handler and
    // applyPanelWidth() all take index 0 for the tree and index 1 for the panel.
    Splitter->addWidget(TreeViewSR);
    Splitter->addWidget(buildPanel());
    // The tree takes what the window gains; the panel keeps its width.
    Splitter->setStretchFactor(0, 1);
    Splitter->setStretchFactor(1, 0);
    row->addWidget(Splitter);

    connect(TreeViewSR, &SrTreeView::changed, this, &SrSheet::render);
    // Records the width the person dragged to, so the next resize keeps it. If the splitter
    // reports no second size, the former width stays.
    connect(Splitter, &QSplitter::splitterMoved, this,
            [this] { panelWidth_ = Splitter->sizes().value(1, panelWidth_); });
}

QWidget* SrSheet::buildBitBoxes() {
    auto* group = new QGroupBox("bit 9-8-7-6", PnlRight);
    group->setObjectName("GrpBits");
    auto* column = new QVBoxLayout(group);
    column->setContentsMargins(6, 2, 6, 2);
    column->setSpacing(0);
    int width = 0;
    for (int i = 0; i < SrTree::kCheckBoxes; ++i) {
        QCheckBox* box =
            MakeCheck(group, kBitBoxes[i].name, kBitBoxes[i].caption, kBitBoxes[i].hint);
        // The boxes stay disabled until render() enables those the tree allows.
        box->setEnabled(false);
        checks_[static_cast<std::size_t>(i)] = box;
        column->addWidget(box, 0, Qt::AlignLeft);
        // The id is captured by value, since the loop variable is gone by the time a box is
        // clicked.
        const auto id = static_cast<SrTree::CheckBoxId>(i);
        // clicked() comes only from the person, never from setChecked().
        connect(box, &QCheckBox::clicked, this, [this, id](bool on) { RadioClick(id, on); });
        width = std::max(width, box->sizeHint().width());
    }
    // The group keeps room for the last box's longer caption.
    QCheckBox* last = checks_[SrTree::ChkWProtect];
    last->setText(QString::fromLatin1(SrTree::kSramIo));
    width = std::max(width, last->sizeHint().width());
    last->setText(QString::fromLatin1(SrTree::kWriteProtect));
    const QMargins margins = column->contentsMargins();
    group->setMinimumWidth(width + margins.left() + margins.right());
    return group;
}

QWidget* SrSheet::buildPanel() {
    PnlRight = new QWidget(Splitter);
    PnlRight->setObjectName("PnlRight");
    PnlRight->setMinimumWidth(kPanelMinimumWidth);
    auto* column = new QVBoxLayout(PnlRight);
    column->setContentsMargins(4, 0, 0, 0);
    column->setSpacing(4);

    auto* upper = new QHBoxLayout();
    upper->addWidget(buildBitBoxes());

    // The grid has four columns: rows 0, 1 and 3 hold two widgets of two columns each, and row 2
    // holds two pairs of label and field.
    auto* grid = new QGridLayout();
    grid->setHorizontalSpacing(4);
    grid->setVerticalSpacing(2);
    // Both label texts are only starting values, which render() replaces with the tree's.
    LblHex = makeBitsLabel(PnlRight, "LblHex", "$3FF");
    LblBin = makeBitsLabel(PnlRight, "LblBin", "1100110011");
    BtnDefault = MakeButton(PnlRight, "BtnDefault", "Default SR",
                            "Create empty Settings Register only for this SR");
    BtnNew =
        MakeButton(PnlRight, "BtnNew", "Default ALL", "Create empty Settings Registers for ALL!");
    grid->addWidget(LblHex, 0, 0, 1, 2);
    grid->addWidget(BtnDefault, 0, 2, 1, 2);
    grid->addWidget(LblBin, 1, 0, 1, 2);
    grid->addWidget(BtnNew, 1, 2, 1, 2);

    auto* numberLabel = new QLabel("ROM Number", PnlRight);
    UpDnROMNum = new UpDownEdit(PnlRight);
    UpDnROMNum->setObjectName("UpDnROMNum");
    UpDnROMNum->setMaximum(255);
    EdtROMNumber = UpDnROMNum->edit();
    EdtROMNumber->setObjectName("EdtROMNumber");
    UpDnROMNum->setToolTip("ROM Number");
    UpDnROMNum->setFixedWidth(EdtROMNumber->fontMetrics().horizontalAdvance("0000") + 28);
    auto* addressLabel = new QLabel("Address", PnlRight);
    EdtROMAddr = new QLineEdit(PnlRight);
    EdtROMAddr->setObjectName("EdtROMAddr");
    EdtROMAddr->setToolTip("ROM Address");
    // The address is output only: render() fills it from the tree and nothing in this sheet
    // enables it.
    EdtROMAddr->setEnabled(false);
    KeepTextReadableWhenDisabled(EdtROMAddr);
    EdtROMAddr->setFixedWidth(EdtROMAddr->fontMetrics().horizontalAdvance("$FFFFF") + 16);
    numberLabel->setBuddy(UpDnROMNum);
    addressLabel->setBuddy(EdtROMAddr);
    grid->addWidget(numberLabel, 2, 0);
    grid->addWidget(UpDnROMNum, 2, 1);
    grid->addWidget(addressLabel, 2, 2, Qt::AlignRight);
    grid->addWidget(EdtROMAddr, 2, 3);

    BtnExpand = MakeButton(PnlRight, "BtnExpand", SrTree::kExpandAll,
                           "Expand or Collapse the TreeView on the left");
    // Either caption fits without the button changing its width.
    BtnExpand->setMinimumWidth(
        BtnExpand->fontMetrics().horizontalAdvance(QString::fromLatin1(SrTree::kCollapseAll)) + 24);
    BtnContents = MakeButton(PnlRight, "BtnContents", "ListTarv", "List Tarv Contents");
    grid->addWidget(BtnExpand, 3, 0, 1, 2);
    grid->addWidget(BtnContents, 3, 2, 1, 2);
    upper->addLayout(grid, 1);
    column->addLayout(upper);

    auto* comment = new QHBoxLayout();
    auto* commentLabel = new QLabel("SR Comment", PnlRight);
    EdtComment = new QLineEdit(PnlRight);
    EdtComment->setObjectName("EdtComment");
    EdtComment->setToolTip("SR Comment (only used in file)");
    commentLabel->setBuddy(EdtComment);
    comment->addWidget(commentLabel);
    comment->addWidget(EdtComment, 1);
    column->addLayout(comment);

    LstContents = new ContentsListView(list_, PnlRight);
    LstContents->setAccessibleName("Tarvel contents");
    column->addWidget(LstContents, 1);
    buildListPopup();

    // Unlike clicked(), textChanged is also emitted when code changes the text. A write to this
    // field that emits it during render() would call the tree and enter render() a second time.
    connect(EdtROMNumber, &QLineEdit::textChanged, this, [this](const QString& text) {
        tree_.RomNumberTextChanged(FromQt(text));
        render();
    });
    connect(EdtComment, &QLineEdit::textChanged, this, [this](const QString& text) {
        tree_.CommentTextChanged(FromQt(text));
        render();
    });
    connect(BtnDefault, &QPushButton::clicked, this,
            [this] { edit(&SrTree::DefaultSelectedBank); });
    connect(BtnNew, &QPushButton::clicked, this, [this] { edit(&SrTree::DefaultAll); });
    connect(BtnExpand, &QPushButton::clicked, this, [this] { edit(&SrTree::ToggleExpandAll); });
    connect(BtnContents, &QPushButton::clicked, this, &SrSheet::contentsClicked);
    // The signal's item and column are dropped, so a receiver learns that a row was double clicked
    // but not which one.
    connect(LstContents, &QTreeWidget::itemDoubleClicked, this, &SrSheet::contentsDoubleClicked);
    return PnlRight;
}

void SrSheet::buildListPopup() {
    PopListTarv = new QMenu(LstContents);
    PopListTarv->setObjectName("PopListTarv");
    PopListTarv->setToolTipsVisible(true);
    for (const PopupItem& entry : kListPopupItems) {
        QAction* item = PopListTarv->addAction(QString::fromLatin1(entry.caption));
        item->setObjectName(QString::fromLatin1(entry.name));
        item->setToolTip(QString::fromLatin1(entry.hint));
        // A signal is connected straight to a signal here, and the action's checked argument is
        // dropped. The sheet does no work of its own for these entries.
        connect(item, &QAction::triggered, this, entry.signal);
    }
    // Without this policy the list would not emit customContextMenuRequested, and the menu would
    // not open.
    LstContents->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(LstContents, &QWidget::customContextMenuRequested, this, [this](const QPoint& at) {
        // A scroll area reports the position in its viewport's coordinates, so the viewport has to
        // do the mapping. popup() returns at once, and the chosen action arrives later as a
        // signal.
        PopListTarv->popup(LstContents->viewport()->mapToGlobal(at));
    });
}

// Runs one of the tree's parameterless edits, passed as a pointer to a member, and shows the
// outcome. Sharing this path means that no button can change the tree and leave the widgets stale.
void SrSheet::edit(void (SrTree::*handler)()) {
    (tree_.*handler)();
    render();
}

// Qt has already flipped the box when this runs. render() then sets all the boxes from the tree,
// so the tree has the last word on this box and on the others that depend on it.
void SrSheet::RadioClick(SrTree::CheckBoxId box, bool checked) {
    tree_.CheckBoxToggled(box, checked);
    render();
}

void SrSheet::render() {
    const SrTree::Panel& panel = tree_.panel();
    LblHex->setText(ToQt(panel.hexLabel));
    LblBin->setText(ToQt(panel.binaryLabel));
    for (std::size_t i = 0; i < checks_.size(); ++i) {
        checks_[i]->setChecked(panel.checks[i].checked);
        checks_[i]->setEnabled(panel.checks[i].enabled);
    }
    checks_[SrTree::ChkWProtect]->setText(ToQt(panel.writeProtectCaption));
    // The limit is set before the text, so a new number arrives with its own range already in
    // force.
    UpDnROMNum->setMaximum(panel.romNumberMaximum);
    SetFieldText(EdtROMNumber, panel.romNumberText);
    UpDnROMNum->setEnabled(panel.romNumberEnabled);
    EdtROMAddr->setText(ToQt(panel.romAddressText));
    SetFieldText(EdtComment, panel.commentText);
    EdtComment->setEnabled(panel.commentEnabled);
    // "Expand All" on Alt+X, "Collapse All" on Alt+C.
    const QString expand = ToQt(panel.expandCaption);
    BtnExpand->setText(WithAccelerator(expand, expand.startsWith('E') ? 'x' : 'c'));
    TreeViewSR->render();
    LstContents->render();
}

// render() does not touch these enabled states, so they last until the next call here.
void SrSheet::setDeviceEnabled(bool enabled) {
    BtnContents->setEnabled(enabled);
    for (QAction* item : PopListTarv->actions()) item->setEnabled(enabled);
}

void SrSheet::setPanelWidth(int width) {
    // A width below the minimum is raised, so a stored 300 becomes 382.
    panelWidth_ = std::max(width, kPanelMinimumWidth);
    applyPanelWidth();
}

void SrSheet::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    // Qt's own sharing of the new space is overridden with the kept width, so the tree absorbs the
    // difference.
    applyPanelWidth();
}

void SrSheet::applyPanelWidth() {
    // With a splitter 1005 pixels wide and a handle of 5, the total is 1000, and a panel of 400
    // leaves 600 for the tree.
    const int total = Splitter->width() - Splitter->handleWidth();
    // This also covers a window too narrow for both, where the tree's share would be zero or
    // negative. panelWidth_ is left alone, so the wanted width returns once there is room.
    if (total <= panelWidth_) return;  // not laid out yet
    Splitter->setSizes({total - panelWidth_, panelWidth_});
}
