/*
 * Shows one MOD file for editing: the list of its pages, the fields of its header and of one page,
 * and the buttons and context menu that act on them. The widgets hold no model of their own;
 * editor_ does, and operations_ and extraction_ are built on it. Apart from upload, the push
 * buttons and menu items lead to run, which copies the widgets into editor_'s views, performs the
 * action and renders the views back. An action must therefore go through run, or it would miss
 * what was just typed and its result would not appear.
 */
#include "ModSheet.h"

#include <QAction>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QFontDatabase>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <filesystem>

#include "QtText.h"
#include "WidgetStyle.h"
#include "Widgets.h"
#include "handler/RomHandler.h"

namespace {

struct ListColumn {
    const char* caption;
    int width;  // 0: as wide as the font needs
};

// The order is that of the cells in ModListRow: renderList writes cell c into column c, and a
// click on header c passes the same number to SortClicked.
constexpr ListColumn kListColumns[ModListRow::kColumns] = {
    {"Pos", 33}, {"Name", 100}, {"ID/Rev", 60}, {"XROM", 0}};

// A field of the MOD file's header: no longer than the header keeps.
QLineEdit* makeField(QWidget* parent, const char* name, int maxLength, const char* hint = nullptr) {
    QLineEdit* field = MakeEdit(parent, name, hint);
    // QLineEdit applies the limit to text set by code as well as to typed text, so takeViews never
    // reads more than maxLength characters from the field. They are counted before the conversion
    // to std::string.
    field->setMaxLength(maxLength);
    return field;
}

void setText(QLabel* label, const std::string& text) {
    label->setText(ToQt(text));
}

void setChecked(QCheckBox* box, bool checked) {
    // With the signals blocked, a listener on the box hears only the user's changes, not the sheet
    // putting the stored state back.
    const QSignalBlocker block(box);
    box->setChecked(checked);
}

// A list shows its entry (none for NoEntry) and the entry's text as its hint.
void setEntry(QComboBox* list, ModValueList entries, int entry) {
    // Blocking the signals also silences the tooltip update that makeList connects, so the tooltip
    // has to be set by hand below. Without that line it would keep describing the entry shown
    // before.
    const QSignalBlocker block(list);
    list->setCurrentIndex(entry);
    list->setToolTip(ToQt(EntryText(entries, entry)));
}

std::string typed(const QLineEdit* field) {
    return FromQt(field->text());
}

}  // namespace

// The order of the steps matters. buildList creates LstMOD, which buildPopup needs as the menu's
// parent and for its right-click signal. render comes last, as it writes to the widgets of every
// group and to the lists of controls that buildButtons and buildPopup fill.
ModSheet::ModSheet(UiPort& ui, RomHandler& handler, QWidget* parent)
    : QWidget(parent),
      ui_(ui),
      handler_(handler),
      editor_(ui),
      operations_(editor_, ui),
      extraction_(editor_, ui) {
    setObjectName("MODSheet");
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(2, 2, 2, 2);
    auto* row = new QHBoxLayout;
    row->addWidget(buildList(), 1);
    // The two groups keep their natural height; a small window scrolls them.
    auto* groups = new QWidget;
    auto* groupColumn = new QVBoxLayout(groups);
    groupColumn->setContentsMargins(0, 0, 0, 0);
    groupColumn->addWidget(buildHeaderGroup());
    groupColumn->addWidget(buildPageGroup());
    groupColumn->addStretch(1);
    auto* scroll = new QScrollArea(this);
    scroll->setObjectName("ScrMODGroups");
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setWidget(groups);
    // The horizontal bar is switched off, so columns that do not fit could not be reached. The
    // minimum covers the groups' own width plus the vertical bar, which takes its room from the
    // same area when it appears. It is measured after both groups are filled.
    scroll->setMinimumWidth(groups->sizeHint().width() +
                            scroll->verticalScrollBar()->sizeHint().width());
    row->addWidget(scroll, 2);
    column->addLayout(row, 1);
    column->addWidget(buildButtons());
    buildPopup();
    render();
}

QWidget* ModSheet::buildList() {
    auto* panel = new QWidget(this);
    auto* column = new QVBoxLayout(panel);
    column->setContentsMargins(0, 0, 0, 0);
    PnlMODFile = MakeLabel(panel, "PnlMODFile", "The open MOD file");
    PnlMODFile->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    PnlMODFile->setAlignment(Qt::AlignCenter);
    PnlMODFile->setFont(BoldFont(PnlMODFile->font()));
    column->addWidget(PnlMODFile);
    LblReadOnly = MakeLabel(panel, "LblReadOnly");
    LblReadOnly->setWordWrap(true);
    LblReadOnly->hide();
    column->addWidget(LblReadOnly);

    LstMOD = new QTreeWidget(panel);
    LstMOD->setObjectName("LstMOD");
    LstMOD->setAccessibleName("MOD file pages");
    LstMOD->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    LstMOD->setToolTip("Right-click for function menu");
    LstMOD->setRootIsDecorated(false);
    LstMOD->setUniformRowHeights(true);
    LstMOD->setEditTriggers(QAbstractItemView::NoEditTriggers);
    LstMOD->setSelectionMode(QAbstractItemView::ExtendedSelection);
    LstMOD->setSelectionBehavior(QAbstractItemView::SelectRows);
    LstMOD->setAllColumnsShowFocus(true);
    LstMOD->setSortingEnabled(false);  // the editor's list sorts
    QStringList captions;
    for (const ListColumn& c : kListColumns) captions << QString::fromLatin1(c.caption);
    LstMOD->setHeaderLabels(captions);
    const QFontMetrics text(LstMOD->font());
    for (int i = 0; i < ModListRow::kColumns; ++i) {
        const int needed =
            text.horizontalAdvance(QString::fromLatin1(kListColumns[i].caption)) + 16;
        // The fixed width is a minimum. If the font makes the caption Pos 21 pixels wide, the
        // column needs 21 + 16 = 37 and gets that instead of 33. XROM has width 0 and so starts
        // from its caption, then stretches as the last section.
        LstMOD->setColumnWidth(i, std::max(kListColumns[i].width, needed));
    }
    LstMOD->header()->setSectionsClickable(true);
    LstMOD->header()->setStretchLastSection(true);
    LstMOD->setMinimumWidth(200);
    column->addWidget(LstMOD, 1);
    column->addWidget(buildUploadOptions());
    BtnUploadMOD =
        MakeButton(panel, "BtnUploadMOD", "Upload", "Upload to Tarvel using Upload Options");
    BtnUploadMOD->setFont(BoldFont(BtnUploadMOD->font()));
    column->addWidget(BtnUploadMOD);
    connect(BtnUploadMOD, &QPushButton::clicked, this, &ModSheet::uploadClicked);

    // Sorting happens in the editor's list and render then refills the rows. The widget must not
    // sort by itself, because row i of the tree has to stay row i of editor_.List for the
    // selection to reach the right page.
    connect(LstMOD->header(), &QHeaderView::sectionClicked, this,
            [this](int c) { run([this, c] { editor_.SortClicked(c); }); });
    connect(LstMOD, &QTreeWidget::itemSelectionChanged, this, &ModSheet::LstMODSelectionChange);
    // A click on the only selected row changes no selection, so itemSelectionChanged stays silent.
    // This connection still brings that page's data into the fields.
    connect(LstMOD, &QTreeWidget::itemClicked, this,
            [this] { run([this] { editor_.ShowSelectedPage(); }); });
    return panel;
}

// Makes a drop-down whose item index equals the index in entries, which is why the views can store
// plain indexes. The list is also entered in lists_ so that renderReadOnly can disable it, and
// gets this sheet as event filter for the widening on focus.
QComboBox* ModSheet::makeList(const char* name, ModValueList entries) {
    auto* list = new QComboBox(this);
    list->setObjectName(QString::fromLatin1(name));
    for (const char* entry : entries) list->addItem(ToQt(entry));
    // The closed list is sized for about twelve characters instead of its longest entry, which
    // keeps the form narrow. The tooltip and the widening in eventFilter make up for the text cut
    // off.
    list->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    list->setMinimumContentsLength(12);
    // The long entries stay readable in the open list.
    list->view()->setMinimumWidth(list->view()->sizeHintForColumn(0) + 24);
    list->installEventFilter(this);
    // Connected after the items are added, since the first addItem moves the index from -1 to 0
    // and would already fire it. It serves changes by the user; setEntry blocks it and sets the
    // tooltip itself.
    connect(list, &QComboBox::currentIndexChanged, list,
            [list, entries](int entry) { list->setToolTip(ToQt(EntryText(entries, entry))); });
    lists_.push_back(list);
    return list;
}

QGroupBox* ModSheet::buildHeaderGroup() {
    GrpMODFile = new QGroupBox("MOD File Characteristics", this);
    GrpMODFile->setObjectName("GrpMODFile");
    auto* form = new QGridLayout(GrpMODFile);
    form->setVerticalSpacing(1);

    LblMODFormat = MakeLabel(GrpMODFile, "LblMODFormat", "MOD File Format, fixed");
    LblMODFormat->setText("MOD1 (fixed)");
    EdtTitle = makeField(GrpMODFile, "EdtTitle", 50);
    EdtVersion = makeField(GrpMODFile, "EdtVersion", 10);
    EdtPartNum = makeField(GrpMODFile, "EdtPartNum", 20);
    EdtAuthor = makeField(GrpMODFile, "EdtAuthor", 50);
    EdtCopyright = makeField(GrpMODFile, "EdtCopyright", 100);
    EdtLicense = makeField(GrpMODFile, "EdtLicense", 200);
    EdtComments = makeField(GrpMODFile, "EdtComments", 255);
    CmbCategory = makeList("CmbCategory", CategoryEntries);
    CmbHardware = makeList("CmbHardware", HardwareEntries);
    CmbMEM = makeList("CmbMEM", MemModuleEntries);
    CmbXMEM = makeList("CmbXMEM", XMemModuleEntries);
    ChkOriginal = MakeCheck(GrpMODFile, "ChkOriginal", "Original");
    ChkUpdate = MakeCheck(GrpMODFile, "ChkUpdate", "AutoUpdate");
    LblNumPages = MakeLabel(GrpMODFile, "LblNumPages");
    EdtCustomHdr = makeField(GrpMODFile, "EdtCustomHdr", 96, "Info for special attributes (hex)");
    LblCustomH =
        MakeLabel(GrpMODFile, "LblCustomH", "Custom Header Interpretation for Tarvel backup");

    // A caption names the field it stands before.
    auto label = [this](const char* text, QWidget* field = nullptr) {
        auto* caption = new QLabel(QString::fromLatin1(text), GrpMODFile);
        caption->setBuddy(field);
        return caption;
    };
    int r = 0;
    form->addWidget(label("Format"), r, 0);
    form->addWidget(LblMODFormat, r, 1);
    form->addWidget(label("Pages:"), r, 2);
    form->addWidget(LblNumPages, r++, 3);
    const std::pair<const char*, QLineEdit*> texts[] = {
        {"Title", EdtTitle},      {"Version", EdtVersion},     {"Part #", EdtPartNum},
        {"Author", EdtAuthor},    {"Copyright", EdtCopyright}, {"License", EdtLicense},
        {"Comments", EdtComments}};
    // r always names the next free row, so a field that shares a row goes to r - 1. Title takes
    // row 1 across three columns, Version takes row 2 and moves r to 3, and Part # then goes to
    // row 2, columns 2 and 3. The partner must directly follow the field it shares with in texts.
    for (int i = 0; i < 7; i += 1) {
        // Version and part number share a row, and so do author and copyright.
        if (texts[i].second == EdtPartNum || texts[i].second == EdtCopyright) {
            form->addWidget(label(texts[i].first, texts[i].second), r - 1, 2);
            form->addWidget(texts[i].second, r - 1, 3);
            continue;
        }
        form->addWidget(label(texts[i].first, texts[i].second), r, 0);
        const bool shared = texts[i].second == EdtVersion || texts[i].second == EdtAuthor;
        form->addWidget(texts[i].second, r++, 1, 1, shared ? 1 : 3);
    }
    // makeList creates the lists as children of the sheet. Adding them to this layout makes the
    // group their parent, as Qt does for any widget placed in a layout.
    form->addWidget(label("Category", CmbCategory), r, 0);
    form->addWidget(CmbCategory, r, 1);
    form->addWidget(label("Hardware", CmbHardware), r, 2);
    form->addWidget(CmbHardware, r++, 3);
    form->addWidget(label("MEM", CmbMEM), r, 0);
    form->addWidget(CmbMEM, r, 1);
    form->addWidget(label("XMEM", CmbXMEM), r, 2);
    form->addWidget(CmbXMEM, r++, 3);
    form->addWidget(ChkOriginal, r, 1);
    form->addWidget(ChkUpdate, r++, 3);
    form->addWidget(label("Custom", EdtCustomHdr), r, 0);
    form->addWidget(EdtCustomHdr, r++, 1, 1, 3);
    form->addWidget(LblCustomH, r++, 1, 1, 3);
    return GrpMODFile;
}

// Builds the group for a single page. The upper part can be edited and is read back by takeViews;
// the labels under IMAGE CONTENTS are only written by render.
QGroupBox* ModSheet::buildPageGroup() {
    GrpModule = new QGroupBox(ModPageCaption, this);
    GrpModule->setObjectName("GrpModule");
    auto* form = new QGridLayout(GrpModule);
    form->setVerticalSpacing(1);
    EdtROMName = makeField(GrpModule, "EdtROMName", 20);
    EdtROMRev = makeField(GrpModule, "EdtROMRev", 9);
    CmbROMPage = makeList("CmbROMPage", PageCodeEntries);
    CmbROMPgGroup = makeList("CmbROMPgGroup", PageGroupEntries);
    CmbROMBk = makeList("CmbROMBk", BankEntries);
    CmbROMBkGroup = makeList("CmbROMBkGroup", BankGroupEntries);
    ChkROMRAM = MakeCheck(GrpModule, "ChkROMRAM", "RAM");
    ChkROMWP = MakeCheck(GrpModule, "ChkROMWP", "WriteProtect");
    ChkROMFAT = MakeCheck(GrpModule, "ChkROMFAT", "Image has FAT");
    EdtROMCustomHdr = makeField(GrpModule, "EdtROMCustomHdr", 96);
    LblCustom = MakeLabel(GrpModule, "LblCustom");
    LblXROM = MakeLabel(GrpModule, "LblXROM");
    LBLFCNS = MakeLabel(GrpModule, "LBLFCNS");
    LBLREV = MakeLabel(GrpModule, "LBLREV");
    LBLNAME = MakeLabel(GrpModule, "LBLNAME");
    LBLCHK = MakeLabel(GrpModule, "LBLCHK");
    LbLCALCCHK = MakeLabel(GrpModule, "LbLCALCCHK");

    auto label = [this](const char* text, QWidget* field = nullptr) {
        auto* caption = new QLabel(QString::fromLatin1(text), GrpModule);
        caption->setBuddy(field);
        return caption;
    };
    int r = 0;
    form->addWidget(label("Name", EdtROMName), r, 0);
    form->addWidget(EdtROMName, r, 1);
    form->addWidget(label("Rev", EdtROMRev), r, 2);
    form->addWidget(EdtROMRev, r++, 3);
    form->addWidget(label("Page", CmbROMPage), r, 0);
    form->addWidget(CmbROMPage, r, 1);
    form->addWidget(label("Page group", CmbROMPgGroup), r, 2);
    form->addWidget(CmbROMPgGroup, r++, 3);
    form->addWidget(label("Bank", CmbROMBk), r, 0);
    form->addWidget(CmbROMBk, r, 1);
    form->addWidget(label("Bank group", CmbROMBkGroup), r, 2);
    form->addWidget(CmbROMBkGroup, r++, 3);
    auto* checks = new QHBoxLayout;
    for (QCheckBox* box : {ChkROMRAM, ChkROMWP, ChkROMFAT}) checks->addWidget(box);
    form->addLayout(checks, r++, 1, 1, 3);
    form->addWidget(label("Custom", EdtROMCustomHdr), r, 0);
    form->addWidget(EdtROMCustomHdr, r++, 1, 1, 3);
    form->addWidget(LblCustom, r++, 1, 1, 3);
    auto* contents = label("IMAGE CONTENTS:");
    contents->setFont(BoldFont(contents->font()));
    form->addWidget(contents, r++, 0, 1, 4);
    const std::pair<const char*, QLabel*> image[] = {{"XROM:", LblXROM},
                                                     {"Functions:", LBLFCNS},
                                                     {"ID/Rev:", LBLREV},
                                                     {"ROM name:", LBLNAME},
                                                     {"Checksum:\n(from image)", LBLCHK},
                                                     {"Checksum:\n(calculated)", LbLCALCCHK}};
    // Two pairs of caption and value go in each row. For i = 3, ROM name, the row is r + 1 and the
    // columns are 2 and 3; for i = 4 it is r + 2 with columns 0 and 1. A seventh pair would need
    // the loop bound raised too.
    for (int i = 0; i < 6; ++i) {
        form->addWidget(label(image[i].first), r + i / 2, (i % 2) * 2);
        form->addWidget(image[i].second, r + i / 2, (i % 2) * 2 + 1);
    }
    return GrpModule;
}

QWidget* ModSheet::buildButtons() {
    auto* panel = new QWidget(this);
    auto* grid = new QGridLayout(panel);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setSpacing(2);
    struct Button {
        const char* name;
        const char* caption;
        const char* hint;
        void (ModSheet::*handler)();
    };
    QPushButton* save =
        MakeButton(panel, "BtnSaveEdit", "Save Edits", "Apply edits and save to disk");
    QPushButton* apply =
        MakeButton(panel, "BtnApplyEdit", "Apply Edit", "Apply all edits for this page");
    QPushButton* cancel =
        MakeButton(panel, "BtnCancelEdit", "Cancel Edit", "Cancel all edits for this Page");
    QPushButton* reread = MakeButton(panel, "BtnReRead", "Reread File", "Re-reads the MODfile");
    QPushButton* create = MakeButton(panel, "BtnNewMOD", "New MODfl", "Create a new MODfile");
    QPushButton* close = MakeButton(panel, "BtnCloseMOD", "Close MODf",
                                    "Save and Close the current open MOD file, without saving");
    QPushButton* del =
        MakeButton(panel, "BtnDelMOD", "DEL MOD", "Delete selected Page from MOD file");
    QPushButton* ins =
        MakeButton(panel, "BtnInsMOD", "INS MOD", "Insert new Page before selected page");
    QPushButton* rom2mod = MakeButton(panel, "BtnROM2MOD", "ROM>MOD", "Add Current ROM to MODFile");
    QPushButton* extract =
        MakeButton(panel, "Button2", "Save>ROM", "Saves selected pages to .ROM file");
    ChkOvrMOD = MakeCheck(panel, "ChkOvrMOD", "Overwrite Selected");
    ChkOvrMOD->setToolTip("Overwrites Selected page, else appends to MOD file");

    int c = 0;
    for (QPushButton* button : {save, apply, cancel, reread, create, close})
        grid->addWidget(button, 0, c++);
    c = 0;
    for (QPushButton* button : {del, ins, rom2mod, extract}) grid->addWidget(button, 1, c++);
    // c has counted past the four buttons, so the box starts in column 4 and spans columns 4 and
    // 5, below the fifth and sixth buttons of the upper row.
    grid->addWidget(ChkOvrMOD, 1, c, 1, 2);

    // These controls alter the MOD file or choose how it is altered, and renderReadOnly disables
    // them for a read-only file. Cancel, reread, new, close and extract are left out and stay
    // usable. A new button that changes the file belongs in this list.
    changeControls_ = {save, apply, del, ins, rom2mod, ChkOvrMOD};
    connect(save, &QPushButton::clicked, this, &ModSheet::SaveEdits);
    connect(apply, &QPushButton::clicked, this, [this] { run([this] { editor_.ApplyEdits(); }); });
    connect(cancel, &QPushButton::clicked, this,
            [this] { run([this] { editor_.CancelEdits(); }); });
    connect(reread, &QPushButton::clicked, this,
            [this] { run([this] { editor_.ReReadAsked(); }); });
    connect(create, &QPushButton::clicked, this, &ModSheet::BtnNewMODClick);
    connect(close, &QPushButton::clicked, this,
            [this] { run([this] { editor_.CloseModFileAsked(); }); });
    connect(del, &QPushButton::clicked, this,
            [this] { run([this] { operations_.DeleteModPages(); }); });
    connect(ins, &QPushButton::clicked, this,
            [this] { run([this] { operations_.InsertModPage(); }); });
    // The box is read at the moment of the click and passed on as a value, because RomToMod
    // unticks it afterwards.
    connect(rom2mod, &QPushButton::clicked, this, [this] { RomToMod(ChkOvrMOD->isChecked()); });
    connect(extract, &QPushButton::clicked, this, &ModSheet::SaveToRomFiles);
    return panel;
}

QGroupBox* ModSheet::buildUploadOptions() {
    RadMODUpload = new QGroupBox("MOD Upload options", this);
    RadMODUpload->setObjectName("RadMODUpload");
    RadMODUpload->setToolTip("Set options for upload of MOD files, see documentation");
    auto* column = new QVBoxLayout(RadMODUpload);
    column->setSpacing(0);
    column->setContentsMargins(4, 2, 4, 2);
    // The group is a child of RadMODUpload, which is how uploadOption finds it again without a
    // member of its own.
    auto* group = new QButtonGroup(RadMODUpload);
    const char* items[] = {"Manual/Auto from button bar", "Auto from MOD contents",
                           "Auto from MOD backup"};
    for (int i = 0; i < 3; ++i) {
        auto* item = new QRadioButton(QString::fromLatin1(items[i]), RadMODUpload);
        item->setObjectName(QString("RadMODUpload%1").arg(i));
        group->addButton(item, i);
        column->addWidget(item);
    }
    group->button(0)->setChecked(true);
    return RadMODUpload;
}

// Returns 0, 1 or 2 in the order of the captions. Item 0 is checked at the start and the group is
// exclusive, so there is always a checked item. A second QButtonGroup inside RadMODUpload would
// make the search ambiguous.
int ModSheet::uploadOption() const {
    const auto* group = RadMODUpload->findChild<QButtonGroup*>();
    return group->checkedId();
}

// Switches the two ways to start an upload together. render leaves both alone, so the state set
// here survives it, and a read-only file can still be uploaded.
void ModSheet::setDeviceEnabled(bool enabled) {
    BtnUploadMOD->setEnabled(enabled);
    MODUpload->setEnabled(enabled);
}

// Builds the context menu of the page list. Three local helpers keep the wiring uniform: add makes
// an item, onRun sends its action through run, and extract does the same and then announces that
// the ROM handler changed.
void ModSheet::buildPopup() {
    PopMOD = new QMenu(LstMOD);
    PopMOD->setObjectName("PopMOD");
    PopMOD->setToolTipsVisible(true);
    auto add = [](QMenu* menu, const char* name, const char* caption, const char* hint = nullptr) {
        QAction* item = menu->addAction(QString::fromLatin1(caption));
        item->setObjectName(QString::fromLatin1(name));
        if (hint != nullptr) item->setToolTip(QString::fromLatin1(hint));
        return item;
    };
    auto onRun = [this](QAction* item, auto action) {
        // The action is captured by copy, since the helpers and their arguments are gone by the
        // time the item is triggered.
        connect(item, &QAction::triggered, this, [this, action] { run(action); });
    };
    MODUpload = add(PopMOD, "MODUpload", "Upload to Tarvel",
                    "Upload selected to Tarvel, using Upload Options");
    connect(MODUpload, &QAction::triggered, this, &ModSheet::uploadClicked);
    onRun(add(PopMOD, "ReReadMODfile", "Re-read MODfile"), [this] { editor_.ReReadAsked(); });
    onRun(add(PopMOD, "MODSelectALL", "Select ALL"), [this] { editor_.SelectAll(); });
    onRun(add(PopMOD, "MODUnselectALL", "Unselect ALL"), [this] { editor_.UnselectAll(); });
    PopMOD->addSeparator();
    QAction* deletePages = add(PopMOD, "DeleteSelectedPages", "Delete Selected Pages");
    onRun(deletePages, [this] { operations_.DeleteModPages(); });
    QAction* insertPage = add(PopMOD, "InsertBeforeSelected", "Insert Before Selected");
    onRun(insertPage, [this] { operations_.InsertModPage(); });
    QAction* append = add(PopMOD, "ROM2MODAppnd", "ROM->MOD, append");
    connect(append, &QAction::triggered, this, [this] { RomToMod(false); });
    QAction* overwrite = add(PopMOD, "ROM2MODOvr", "ROM->MOD, overwrite selected");
    connect(overwrite, &QAction::triggered, this, [this] { RomToMod(true); });
    // The menu's counterpart of changeControls_: renderReadOnly disables these items, so the menu
    // offers no way around the disabled buttons.
    changeItems_ = {deletePages, insertPage, append, overwrite};
    PopMOD->addSeparator();
    auto extract = [this](QAction* item, auto action) {
        // The signal follows run, so listeners look at the handler only after the extraction is
        // finished. It is sent whether or not the action extracted anything.
        connect(item, &QAction::triggered, this, [this, action] {
            run(action);
            emit romHandlerChanged();
        });
    };
    connect(add(PopMOD, "Extract2ROMfile", "Extract selected to .ROM file"), &QAction::triggered,
            this, &ModSheet::SaveToRomFiles);
    extract(add(PopMOD, "ExtractSRFile", "Extract to SR file"),
            [this] { extraction_.ExtractToSrFile(handler_.Sr.SrComments); });
    QMenu* toRom = PopMOD->addMenu("Extract to ROM Handler");
    toRom->setObjectName("ExtracttoROMHandler");
    toRom->setToolTipsVisible(true);
    toRom->menuAction()->setToolTip("Copy selected ROM image to ROM Handler");
    extract(add(toRom, "Extract4K", "1st 4K", "Extract page to ROM Handler, 1st 4K page"),
            [this] { extraction_.ExtractToRomHandler(handler_.CurrentRom, handler_.UpperRom); });
    extract(add(toRom, "Extract8K", "2nd 4K", "Extract page to ROM Handler, 2nd 4K page"),
            [this] { extraction_.ExtractToRomHandler8K(handler_.UpperRom); });
    QMenu* toSr = PopMOD->addMenu("Extract to SR Handler");
    toSr->setObjectName("ExtracttoSRHandler");
    toSr->setToolTipsVisible(true);
    for (int set = 0; set < 4; ++set) {
        const std::string name = "Extract_SR" + std::to_string(set);
        const std::string caption = "SR" + std::to_string(set);
        QAction* item = add(toSr, name.c_str(), caption.c_str(), "Extract SR set to SR Handler");
        // set is captured by value, so each item keeps its own number from 0 to 3 after the loop
        // has ended.
        connect(item, &QAction::triggered, this, [this, set] { ExtractSR(set); });
    }
    LstMOD->setContextMenuPolicy(Qt::CustomContextMenu);
    // For a scrolling view the position arrives in viewport coordinates. Mapping it from LstMOD
    // itself would shift the menu by the height of the header.
    connect(LstMOD, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& at) { PopMOD->popup(LstMOD->viewport()->mapToGlobal(at)); });
}

template <class Action>
void ModSheet::run(Action&& action) {
    // Must come before the action: render overwrites the fields from the views, so text not taken
    // over here would be lost even when the action has nothing to do with it.
    takeViews();
    action();
    render();
}

void ModSheet::SaveEdits() {
    run([this] { editor_.SaveEdits(); });
}

int ModSheet::OpenMODFile(const std::string& name) {
    int result = 0;
    // The lambda captures by reference, which works because run calls it before returning. result
    // then carries the editor's return value out unchanged.
    run([&] { result = editor_.OpenMODFile(name); });
    return result;
}

// Refreshes both groups from the editor when the sheet is activated. The Show calls run between
// takeViews and render, so what they put into the views is what appears.
void ModSheet::Activated() {
    run([this] {
        editor_.ShowModHeader();
        editor_.ShowModPage();
    });
}

void ModSheet::AppendDevicePages(const std::vector<RomLocation>& locations,
                                 DevicePageReader& device) {
    // Pages read from the device are appended by operations_; going through run makes the new rows
    // show up in the list at once.
    run([&] { operations_.AppendDevicePagesToMod(locations, device); });
}

void ModSheet::BtnNewMODClick() {
    run([this] { editor_.NewModFileAsked(); });
}

// Saves the selected pages as ROM files. CurrentRom is handed to the extraction, so
// romHandlerChanged is sent even if no file was written, while romFilesSaved is sent only with at
// least one name.
void ModSheet::SaveToRomFiles() {
    std::vector<std::string> written;
    run([&] { written = extraction_.ExtractToRomFile(handler_.CurrentRom); });
    emit romHandlerChanged();
    if (written.empty()) return;
    QStringList files;
    for (const std::string& file : written) files << FileNameToQt(file);
    emit romFilesSaved(files);
}

// Serves the button and both menu items. The box is unticked after each call, including an append
// from the menu, so overwriting has to be chosen anew every time.
void ModSheet::RomToMod(bool overwrite) {
    run([&] { operations_.RomToMod(handler_.CurrentRom, overwrite); });
    setChecked(ChkOvrMOD, false);
}

void ModSheet::ExtractSR(int set) {
    run([&] { extraction_.ExtractSR(set, handler_.Sr); });
    // The tree shows the contents of handler_.Sr, so it is refreshed after the extraction and
    // before listeners are told.
    handler_.Tree.RefreshSrTree();
    emit romHandlerChanged();
}

// Copies what the user can edit into the editor's two views. Derived values such as the page
// count, the custom header text and the checksums are not read back, since only the editor sets
// them. A list without a chosen entry gives -1, and this goes into the view as it is. A new
// editable field needs a line here as well as in render, or its edits vanish at the next run.
void ModSheet::takeViews() {
    ModHeaderView& h = editor_.HeaderView;
    h.title = typed(EdtTitle);
    h.version = typed(EdtVersion);
    h.partNumber = typed(EdtPartNum);
    h.author = typed(EdtAuthor);
    h.copyright = typed(EdtCopyright);
    h.license = typed(EdtLicense);
    h.comments = typed(EdtComments);
    h.category = CmbCategory->currentIndex();
    h.hardware = CmbHardware->currentIndex();
    h.memModules = CmbMEM->currentIndex();
    h.xMemModules = CmbXMEM->currentIndex();
    h.original = ChkOriginal->isChecked();
    h.autoUpdate = ChkUpdate->isChecked();
    h.customHeader = typed(EdtCustomHdr);

    ModPageView& p = editor_.PageView;
    p.name = typed(EdtROMName);
    p.idRev = typed(EdtROMRev);
    p.pageCode = CmbROMPage->currentIndex();
    p.pageGroup = CmbROMPgGroup->currentIndex();
    p.bank = CmbROMBk->currentIndex();
    p.bankGroup = CmbROMBkGroup->currentIndex();
    p.ram = ChkROMRAM->isChecked();
    p.writeProtect = ChkROMWP->isChecked();
    p.fat = ChkROMFAT->isChecked();
    p.customHeader = typed(EdtROMCustomHdr);
}

// Writes both views, the list and the read-only state to the widgets; it is the counterpart of
// takeViews. rendering_ is set for the duration so that LstMODSelectionChange does not take the
// sheet's own updates for the user's and start another run from inside this one.
void ModSheet::render() {
    rendering_ = true;
    const ModHeaderView& h = editor_.HeaderView;
    setText(LblMODFormat, h.format);
    SetFieldText(EdtTitle, h.title);
    SetFieldText(EdtVersion, h.version);
    SetFieldText(EdtPartNum, h.partNumber);
    SetFieldText(EdtAuthor, h.author);
    SetFieldText(EdtCopyright, h.copyright);
    SetFieldText(EdtLicense, h.license);
    SetFieldText(EdtComments, h.comments);
    setEntry(CmbCategory, CategoryEntries, h.category);
    setEntry(CmbHardware, HardwareEntries, h.hardware);
    setEntry(CmbMEM, MemModuleEntries, h.memModules);
    setEntry(CmbXMEM, XMemModuleEntries, h.xMemModules);
    setChecked(ChkOriginal, h.original);
    setChecked(ChkUpdate, h.autoUpdate);
    setText(LblNumPages, h.numPages);
    SetFieldText(EdtCustomHdr, h.customHeader);
    setText(LblCustomH, h.customText);

    const ModPageView& p = editor_.PageView;
    GrpModule->setTitle(ToQt(p.caption));
    SetFieldText(EdtROMName, p.name);
    SetFieldText(EdtROMRev, p.idRev);
    setEntry(CmbROMPage, PageCodeEntries, p.pageCode);
    setEntry(CmbROMPgGroup, PageGroupEntries, p.pageGroup);
    setEntry(CmbROMBk, BankEntries, p.bank);
    setEntry(CmbROMBkGroup, BankGroupEntries, p.bankGroup);
    setChecked(ChkROMRAM, p.ram);
    setChecked(ChkROMWP, p.writeProtect);
    setChecked(ChkROMFAT, p.fat);
    SetFieldText(EdtROMCustomHdr, p.customHeader);
    setText(LblCustom, p.customText);
    setText(LblXROM, p.xrom);
    setText(LBLFCNS, p.functions);
    setText(LBLREV, p.revision);
    setText(LBLNAME, p.romName);
    setText(LBLCHK, p.checksum);
    setText(LbLCALCCHK, p.calcChecksum);

    renderList();
    renderReadOnly();
    const std::string& name = editor_.ModFileName;
    // Shows only the last part of the path, so a file in any folder appears as its bare name; with
    // no file name the panel is empty.
    PnlMODFile->setText(FileNameToQt(std::filesystem::path(name).filename().string()));
    rendering_ = false;
    // Compares the whole path, so a file of the same name in another folder counts as a change.
    // shownFileName_ is updated and rendering_ cleared before the signal, so a listener that
    // causes another render does not set the signal off again.
    if (name != shownFileName_) {
        shownFileName_ = name;
        emit modFileChanged();
    }
}

void ModSheet::renderReadOnly() {
    // A file that cannot be written is shown, not edited: its fields can be
    // read and copied, and nothing that would change it can be clicked.
    const bool readOnly = editor_.IsReadOnly();
    LblReadOnly->setVisible(readOnly);
    LblReadOnly->setText(readOnly ? "Read-only: " + ToQt(editor_.ReadOnlyReason) +
                                        "; changes cannot be saved"
                                  : QString());
    // Line edits become read-only instead of disabled, which keeps their text selectable. Each
    // render sets the state in both directions, so opening a writable file after a read-only one
    // gives the controls back.
    for (QGroupBox* group : {GrpMODFile, GrpModule}) {
        for (QLineEdit* field : group->findChildren<QLineEdit*>()) field->setReadOnly(readOnly);
        for (QCheckBox* box : group->findChildren<QCheckBox*>()) box->setEnabled(!readOnly);
    }
    for (QComboBox* list : lists_) list->setEnabled(!readOnly);
    for (QWidget* control : changeControls_) control->setEnabled(!readOnly);
    for (QAction* item : changeItems_) item->setEnabled(!readOnly);
}

// Fits the tree to the editor's rows without rebuilding it. Surplus items are removed from the
// end, missing ones are added, and then each cell is compared and set. Going from five rows to
// three deletes two items and reuses the rest, so the scroll position is not thrown away by a
// clear.
void ModSheet::renderList() {
    const QSignalBlocker block(LstMOD);
    const std::vector<ModListRow>& rows = editor_.List.Rows();
    while (static_cast<std::size_t>(LstMOD->topLevelItemCount()) > rows.size()) {
        // takeTopLevelItem hands ownership to the caller, so the item has to be deleted here.
        delete LstMOD->takeTopLevelItem(LstMOD->topLevelItemCount() - 1);
    }
    while (static_cast<std::size_t>(LstMOD->topLevelItemCount()) < rows.size()) {
        // The constructor appends the item to LstMOD, which then owns it.
        new QTreeWidgetItem(LstMOD);
    }
    for (std::size_t i = 0; i < rows.size(); ++i) {
        QTreeWidgetItem* item = LstMOD->topLevelItem(static_cast<int>(i));
        for (int c = 0; c < ModListRow::kColumns; ++c) {
            const QString text = ToQt(rows[i].cells[static_cast<std::size_t>(c)]);
            if (item->text(c) != text) item->setText(c, text);
        }
        // The selection in the editor's list is the one that counts. The blocked signals keep this
        // from coming back as a selection change while only some rows are done.
        item->setSelected(rows[i].selected);
    }
}

void ModSheet::LstMODSelectionChange() {
    if (rendering_) return;
    const std::size_t count = editor_.List.Count();
    // Copies the whole selection into the editor's list before run, because render at the end of
    // run writes that list's flags back to the tree and would undo the user's click. The second
    // bound keeps the index inside the list if the tree has more rows.
    for (int i = 0; i < LstMOD->topLevelItemCount() && static_cast<std::size_t>(i) < count; ++i) {
        editor_.List.SetSelected(static_cast<std::size_t>(i),
                                 LstMOD->topLevelItem(i)->isSelected());
    }
    run([this] { editor_.ShowSelectedPage(); });
}

bool ModSheet::eventFilter(QObject* watched, QEvent* event) {
    auto* list = qobject_cast<QComboBox*>(watched);
    if (list != nullptr &&
        (event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut)) {
        // While a list has the focus it grows to the left so its long entries
        // can be read; it gets its place back when the focus leaves.
        if (event->type() == QEvent::FocusIn) {
            // One saved rectangle is enough for all lists: only one widget has the focus, and Qt
            // sends FocusOut to the old one before FocusIn to the next.
            widenedFrom_ = list->geometry();
            list->raise();
            // Only the left edge moves, so the right edge stays in line with the form. The list is
            // raised first because it now covers its neighbour on the left.
            list->setGeometry(widenedFrom_.adjusted(-ModListFocusWidening, 0, 0, 0));
        } else if (widenedFrom_.isValid()) {
            list->setGeometry(widenedFrom_);
            // An invalid rectangle means that nothing is widened, so a FocusOut without a saved
            // place leaves the geometry alone.
            widenedFrom_ = QRect();
        }
    }
    // The base filter returns false, so the list still handles its own focus event after the
    // geometry has been changed.
    return QWidget::eventFilter(watched, event);
}
