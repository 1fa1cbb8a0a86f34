/*
 * Builds the main window and ties its controls to the shared device desk and the handler model.
 * Slots change the model, device work among them through runDeviceWork(), and render() copies the
 * model back into the widgets. Start-up goes in stages: the constructor makes the first tab, the
 * first show reads the settings, and the first paint queues StartDevice(), which fills the other
 * tabs and connects. Code that needs those tabs calls buildHiddenParts() first or tests for null.
 * Closing while work runs asks it to stop, and the lock listener closes the window once the lock
 * is free.
 */
#include "MainWindow.h"

#include "device/DeviceChoice.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QDockWidget>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileInfo>
#include <QFontDatabase>
#include <QFontMetrics>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeySequence>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QScrollArea>
#include <QShortcut>
#include <QStatusBar>
#include <QTabBar>
#include <QTabWidget>
#include <QTimer>
#include <QUrl>
#include <QVBoxLayout>

#include <algorithm>
#include <cstdio>
#include <filesystem>

#include "AboutBox.h"
#include "BackupGroup.h"
#include "BitBangWindow.h"
#include "DeviceMapView.h"
#include "ElidedLabel.h"
#include "FlashSheet.h"
#include "IoHandlerWindow.h"
#include "JtagWindow.h"
#include "ListerWindow.h"
#include "ManagerWindows.h"
#include "MemoryEditorWindow.h"
#include "MemoryTesterWindow.h"
#include "ModSheet.h"
#include "PreferencesDialog.h"
#include "QtText.h"
#include "QtUiPort.h"
#include "SrSheet.h"
#include "StoredPlace.h"
#include "UpDownEdit.h"
#include "WidgetStyle.h"
#include "Widgets.h"
#include "WindowPlacement.h"
#include "device/ConnectionStatus.h"
#include "device/FlashSectorMap.h"
#include "disasm/Disassembler.h"
#include "disasm/LabelFiles.h"
#include "handler/ContentsTreeLink.h"
#include "handler/DeviceDesk.h"
#include "handler/LinkPageReader.h"
#include "mod/ModUpload.h"
#include "model/TextHelpers.h"
#include "prefs/DataPath.h"
#include "prefs/IniFile.h"
#include "prefs/Settings.h"
#include "prefs/WindowPositions.h"

namespace {

// A button of the top bar.
QPushButton* makeBarButton(QWidget* parent, const char* name, const char* caption,
                           const char* hint) {
    QPushButton* button = MakeButton(parent, name, caption, hint);
    // The font is set before the width is measured, since the bold caption is wider than the plain
    // one.
    button->setFont(BoldFont(button->font()));
    // The bold caption with room on both sides, however narrow the bar gets.
    button->setMinimumWidth(QFontMetrics(button->font()).horizontalAdvance(button->text()) + 20);
    return button;
}

// Alt+letter of every button, none repeated among the buttons one tab shows
// beside the menu bar (F T L R H), the top bar (P S W U V) and Stop (O).
// "Expand All" / "Collapse All" change their caption and set their own. On
// the MOD tab the letters run out: "Save Edits", "Cancel Edit" and "Reread
// File" have none left.
struct Accelerator {
    // The object name of the button, which applyAccelerators() searches for; it has to match the
    // name given when the button is made.
    const char* button;
    char key;
};
constexpr Accelerator kAccelerators[] = {
    {"BtnOpen", 'p'},          {"BtnSave", 's'},
    {"BtnDownload", 'w'},      {"BtnUpload", 'u'},
    {"BtnVerify", 'v'},        {"BtnStop", 'o'},
    {"BtnListFAT", 'a'},       {"BtnROMHeader", 'm'},
    {"BtnDisAsm", 'i'},        {"BtnMove8K", 'n'},
    {"BtnBackup", 'b'},        {"BtnRestore", 'e'},
    {"BtnBakVerify", 'y'},     {"BtnClearMemo", 'c'},
    {"BtnDefault", 'a'},       {"BtnNew", 'd'},
    {"BtnContents", 'i'},      {"BtnEraseSector", 'c'},
    {"BtnEraseAll", 'a'},      {"BtnCheckEmptySector", 'k'},
    {"BtnCheckEmptyAll", 'm'}, {"BtnReadType", 'd'},
    {"BtnResetFLASH", 'e'},    {"BtnUploadMOD", 'd'},
    {"Button2", 'a'},          {"BtnROM2MOD", 'm'},
    {"BtnDelMOD", 'e'},        {"BtnInsMOD", 'i'},
    {"BtnNewMOD", 'n'},        {"BtnCloseMOD", 'c'},
    {"BtnApplyEdit", 'y'},
};

constexpr const char* kNoTarvelFound = "No Tarvel found";
constexpr const char* kConnecting = "CONNECTING\x85";  // the ellipsis in CP1252

// How a Tarvel is chosen and tried again in the window.
const ChoiceWords kWindowChoice{
    "Choose one under Preferences (Tarvel S/N), then choose Tarvel > Connect",
    "choose Tarvel > Connect"};

// The status panel's short word for a discovery that opened nothing.
const char* NotConnectedText(Discovery::Outcome outcome) {
    // The outcomes with a remedy of their own get their own words; the rest fall to the default
    // text. The longer advice comes from DiscoveryMessage() in ConnectAndIdentify().
    switch (outcome) {
        case Discovery::Outcome::NoAccess:
            return "Tarvel not accessible";
        case Discovery::Outcome::Several:
            return "Several Tarvels found";
        case Discovery::Outcome::ChoiceMissing:
            return "Chosen Tarvel not found";
        case Discovery::Outcome::OpenFailed:
            return "Tarvel in use";
        default:
            return kNoTarvelFound;
    }
}

// The platform's Save As keys; Ctrl+Shift+S where the platform names none.
QKeySequence SaveAsKeys() {
    const QList<QKeySequence> keys = QKeySequence::keyBindings(QKeySequence::SaveAs);
    return keys.isEmpty() ? QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_S) : keys.first();
}

// How long the start-up note on an unusable settings file stays on the status
// bar (it covers the panels meanwhile).
constexpr int kSettingsProblemShownMs = 15000;
// How long the status bar names the files a save wrote.
constexpr int kSavedShownMs = 15000;

}  // namespace

MainWindow::MainWindow(IniFile& ini, DeviceDesk& desk, UiPort* dialogs, QWidget* parent)
    : QMainWindow(parent), ini_(ini), desk_(desk), model_(desk), settings_(desk.settings) {
    setObjectName("FrmROMHandler");
    setWindowTitle("Tarvel Manager");
    // System menu and minimise only: the window is not maximised.
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                   Qt::WindowCloseButtonHint);

    // The widgets the UiPort writes to come first; the tabs that show the
    // handler's state come after the port they report to.
    // Widgets join the keyboard order as they are made: the top bar, the tab
    // bar, the tabs' controls, and Stop last, as they stand on the screen.
    QWidget* topBar = buildTopBar();
    PageControl = new QTabWidget(this);
    QWidget* bottom = buildBottomPanels();
    QWidget* romSheet = buildRomSheet();
    buildStatusBar();
    buildMenus();

    // The port takes the status panel, the gauge and the text field as they are now, so
    // buildBottomPanels() and buildRomSheet() have to run before this.
    ui_ = std::make_unique<QtUiPort>(this, PnlStatus, GaugeProgress, MemoROM, dialogs);
    ui_->rememberFolders(ini_);
    model_.handler.BindUi(*ui_);

    auto* central = new QWidget(this);
    auto* column = new QVBoxLayout(central);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(topBar);
    column->addWidget(buildPages(romSheet), 1);
    column->addWidget(bottom);
    addStopButton(bottom);
    setCentralWidget(central);
    // The captions are changed by searching the window's children by name, so this has to follow
    // the building of the buttons.
    applyAccelerators();
    setAcceptDrops(true);

    setMinimumSize(kMinimumSize);
    resize(kDesignSize);

    // Runs when the device lock is taken and when it is given back. The waiting close is queued
    // and not called directly, so that the code which released the lock returns before the window
    // starts to go.
    lockListener_ = desk_.busy.Listen([this](bool busy) {
        UpdateControlStates();
        // Work of any window may have lost the device: the status bar agrees
        // with the Tarvel menu once it ends.
        if (!busy) ShowConnectionTexts();
        // A close that waited for the work to stop goes ahead now.
        if (!busy && closePending_) QTimer::singleShot(0, this, [this] { close(); });
    });
    // The list's download shows the page it will read before it asks.
    model_.listPopup.TargetChosen = [this] { render(); };
    connectEvents();
}

MainWindow::~MainWindow() {
    // The widgets go first: their last signals may still reach the handler
    // objects. The desk outlives this window and must not call it.
    lockListener_.cancel();
    model_.listPopup.TargetChosen = nullptr;
    model_.handler.OpenModFile = nullptr;
    model_.topBar.ModUpload = nullptr;
    // takeCentralWidget() hands the widget over to the caller, so it is deleted here while the
    // members are still alive. Left to the base class destructor, the controls would go after the
    // model and the port their signals use.
    delete takeCentralWidget();
}

UiPort& MainWindow::ui() {
    return *ui_;
}

QWidget* MainWindow::buildTopBar() {
    auto* bar = new QWidget(this);
    bar->setObjectName("PnlTop");
    bar->setFixedHeight(33);
    auto* row = new QHBoxLayout(bar);
    row->setContentsMargins(4, 2, 4, 2);
    row->setSpacing(4);

    BtnOpen = makeBarButton(bar, "BtnOpen", "Open", "Open ROM/SR/MOD File");
    BtnSave = makeBarButton(bar, "BtnSave", "Save", "Save single ROM/MOD/SR File");
    BtnDownload = makeBarButton(bar, "BtnDownload", "Download", "Download from Tarv");
    BtnUpload = makeBarButton(bar, "BtnUpload", "Upload", "Upload to Tarv");
    BtnVerify = makeBarButton(bar, "BtnVerify", "Verify", "Verify ROM/SR");
    for (QPushButton* button : {BtnOpen, BtnSave, BtnDownload, BtnUpload, BtnVerify})
        row->addWidget(button);
    row->addSpacing(6);

    StaticText1 = new QLabel("ROM #", bar);
    StaticText1->setObjectName("StaticText1");
    // Wide enough for "ROM #" and "SR #" alike, so the bar does not shift.
    StaticText1->setMinimumWidth(StaticText1->fontMetrics().horizontalAdvance("ROM #") + 4);
    UpDnNumber = new UpDownEdit(bar);
    UpDnNumber->setObjectName("UpDnNumber");
    // The number field is a part of the up/down control. The window keeps a pointer to it because
    // text changes are read from it, while range and enabling go through UpDnNumber.
    EdtROMNum = UpDnNumber->edit();
    EdtROMNum->setObjectName("EdtROMNum");
    EdtROMNum->setText("0");
    UpDnNumber->setToolTip("Enter ROM Number");
    // Room for three digits beside the arrows.
    UpDnNumber->setFixedWidth(EdtROMNum->fontMetrics().horizontalAdvance("0000") + 28);
    StaticText1->setBuddy(UpDnNumber);
    row->addWidget(StaticText1);
    row->addWidget(UpDnNumber);

    StaticText4 = new QLabel("address", bar);
    StaticText4->setObjectName("StaticText4");
    EdtROMAddress = new QLineEdit("0", bar);
    EdtROMAddress->setObjectName("EdtROMAddress");
    // Stays disabled: render() fills the field from the model, and PlaceModPages() reads its text
    // back as the upload address.
    EdtROMAddress->setEnabled(false);
    KeepTextReadableWhenDisabled(EdtROMAddress);
    EdtROMAddress->setToolTip("ROM Address in Tarv");
    EdtROMAddress->setFixedWidth(EdtROMAddress->fontMetrics().horizontalAdvance("$FFFFF") + 16);
    StaticText4->setBuddy(EdtROMAddress);
    row->addSpacing(8);
    row->addWidget(StaticText4);
    row->addWidget(EdtROMAddress);

    ChkAuto = new QCheckBox("Auto", bar);
    ChkAuto->setObjectName("ChkAuto");
    ChkAuto->setToolTip("Automatically finds the first available ROM position");
    row->addSpacing(8);
    row->addWidget(ChkAuto);

    // SRAM above FLASH, in a column of their own.
    auto* memory = new QWidget(bar);
    auto* memoryColumn = new QVBoxLayout(memory);
    memoryColumn->setContentsMargins(0, 0, 0, 0);
    memoryColumn->setSpacing(0);
    RadioSRAM = new QRadioButton("SRAM", memory);
    RadioSRAM->setObjectName("RadioSRAM");
    RadioFLASH = new QRadioButton("FLASH", memory);
    RadioFLASH->setObjectName("RadioFLASH");
    for (QRadioButton* radio : {RadioSRAM, RadioFLASH}) {
        radio->setToolTip("Select SRAM or FLASH");
        QFont small = radio->font();
        small.setPointSizeF(small.pointSizeF() * 0.85);
        radio->setFont(small);
        memoryColumn->addWidget(radio);
    }
    row->addSpacing(8);
    row->addWidget(memory);
    row->addStretch(1);
    return bar;
}

// Makes the four tabs at once but only the first with its contents; the others are empty holders.
// Their order has to match the values of HandlerPage, because render() and PageControlChange()
// cast between the page and the tab index.
QWidget* MainWindow::buildPages(QWidget* romSheet) {
    PageControl->setObjectName("PageControl");
    ROMSheet = romSheet;
    PageControl->addTab(ROMSheet, "ROM Handler");
    // The other tabs' pages are filled by buildHiddenParts.
    for (const char* title : {"Settings Registers", "Erase FLASH", "MOD File Handler"}) {
        auto* holder = new QWidget(PageControl);
        auto* column = new QVBoxLayout(holder);
        column->setContentsMargins(0, 0, 0, 0);
        PageControl->addTab(holder, title);
    }
    return PageControl;
}

// Fills the three empty tabs, builds the device map and installs the hooks that need the MOD
// sheet. Later calls return at once, so callers such as BtnOpenClick() and PageControlChange() may
// call it freely. SRSheet is made first and stands for all three sheets in the null tests
// elsewhere, so nothing between here and the making of MODSheet may call render() or
// UpdateControlStates().
void MainWindow::buildHiddenParts() {
    if (SRSheet != nullptr) return;
    // Finds the holder by its tab index and moves the sheet into that holder's layout, which also
    // makes the holder the sheet's owner.
    const auto fill = [this](HandlerPage page, QWidget* sheet) {
        QWidget* holder = PageControl->widget(static_cast<int>(page));
        sheet->setParent(holder);
        holder->layout()->addWidget(sheet);
    };
    SRSheet = new SrSheet(model_.handler.Tree, model_.contents);
    fill(HandlerPage::Sr, SRSheet);
    FLASHSheet = new FlashSheet(desk_.flashPage, *ui_);
    fill(HandlerPage::Flash, FLASHSheet);
    MODSheet = new ModSheet(*ui_, model_.handler);
    fill(HandlerPage::Mod, MODSheet);
    // These two hooks use MODSheet without a test, so they are set only now that it exists. The
    // destructor clears them again.
    model_.handler.OpenModFile = [this](const std::string& name) { return OpenModFile(name); };
    model_.topBar.ModUpload = [this](UiPort& ui) { return PlaceModPages(ui); };
    // A long check rewrites the sector lines step by step; they are shown as
    // they change.
    ui_->BeforePendingEvents = [this] { FLASHSheet->render(); };
    // The stored width can be applied only once the sheet exists; SaveMainIni() writes it back
    // under the same condition.
    SRSheet->setPanelWidth(ReadRomHandlerSplitter(ini_));
    buildDeviceMap();
    connectSheetEvents();
    // The sheets joined the keyboard order last; Stop stays the last stop,
    // after them, as it stands on the screen.
    QWidget::setTabOrder(previousInFocusChain(), BtnStop);
    // The new sheets have not been drawn from the model yet, and their controls have to follow the
    // present connection and lock.
    render();
}

QWidget* MainWindow::buildRomSheet() {
    auto* sheet = new QWidget(this);
    sheet->setObjectName("ROMSheet");
    auto* row = new QHBoxLayout(sheet);
    row->setContentsMargins(2, 2, 2, 2);

    MemoROM = new QPlainTextEdit(sheet);
    MemoROM->setObjectName("MemoROM");
    MemoROM->setAccessibleName("ROM Handler text");
    MemoROM->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    MemoROM->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    // Lines keep their columns and are scrolled sideways instead of being wrapped.
    MemoROM->setLineWrapMode(QPlainTextEdit::NoWrap);
    row->addWidget(MemoROM, 1);

    PnlUtil = new QWidget(sheet);
    PnlUtil->setObjectName("PnlUtil");
    PnlUtil->setFixedWidth(247);
    PnlUtil->setMinimumHeight(448);
    auto* utilColumn = new QVBoxLayout(PnlUtil);
    utilColumn->setContentsMargins(4, 4, 4, 4);
    utilColumn->addWidget(buildDisasmGroup(PnlUtil));
    GrpBackup = new BackupGroup(PnlUtil);
    utilColumn->addWidget(GrpBackup);
    utilColumn->addStretch(1);
    BtnClearMemo =
        MakeButton(PnlUtil, "BtnClearMemo", "Clear Text", "Clears the Text window on the left");
    utilColumn->addWidget(BtnClearMemo);
    row->addWidget(PnlUtil);
    return sheet;
}

QWidget* MainWindow::buildDisasmGroup(QWidget* parent) {
    auto* group = new QGroupBox("Disassembler", parent);
    group->setObjectName("GrpDisassembler");
    auto* grid = new QGridLayout(group);
    BtnListFAT = MakeButton(group, "BtnListFAT", "List FAT", "List FAT of current ROM");
    BtnROMHeader =
        MakeButton(group, "BtnROMHeader", "ROM Header", "List ROM Header of current ROM");
    BtnDisAsm = MakeButton(group, "BtnDisAsm", "DisAssemble", "DisAssemble Current ROM");
    BtnMove8K =
        MakeButton(group, "BtnMove8K", "Move to 2nd 4K", "Move current ROM to 2nd 4K block");
    ChkHasFAT = MakeCheck(group, "ChkHasFAT", "ROM has FAT");
    ChkHasFAT->setChecked(true);
    ChkDis8K = MakeCheck(group, "ChkDis8K", "Disasm 8K ROM");
    CmbBasePg = new QComboBox(group);
    CmbBasePg->setObjectName("CmbBasePg");
    // The sixteen entries run from "0" to "F", so an entry's index is the page itself: index 10
    // reads "A". disasmOptions() relies on this and takes currentIndex() as the base page.
    for (int page = 0; page < 16; ++page) CmbBasePg->addItem(QString::number(page, 16).toUpper());
    CmbBasePg->setCurrentIndex(0xA);
    auto* baseLabel = new QLabel("Disassembler Base", group);
    baseLabel->setBuddy(CmbBasePg);

    // The panel is narrow: buttons in pairs, each check box and the base
    // page on a row of its own, so no caption is cut.
    grid->addWidget(BtnListFAT, 0, 0);
    grid->addWidget(BtnROMHeader, 0, 1);
    grid->addWidget(BtnDisAsm, 1, 0);
    grid->addWidget(BtnMove8K, 1, 1);
    grid->addWidget(ChkHasFAT, 2, 0, 1, 2);
    grid->addWidget(ChkDis8K, 3, 0, 1, 2);
    auto* baseRow = new QHBoxLayout;
    baseRow->addWidget(baseLabel);
    baseRow->addWidget(CmbBasePg);
    baseRow->addStretch(1);
    grid->addLayout(baseRow, 4, 0, 1, 2);
    return group;
}

QWidget* MainWindow::buildBottomPanels() {
    auto* bottom = new QWidget(this);
    bottom->setObjectName("PnlBottom");
    bottom->setFixedHeight(44);
    auto* row = new QHBoxLayout(bottom);
    row->setContentsMargins(2, 4, 2, 4);
    row->setSpacing(2);

    PnlFilename =
        MakePanel(bottom, "PnlFilename", 170, PanelWeight::Bold, "Display the current open file");
    PnlMemType = MakePanel(bottom, "PnlMemType", 118, PanelWeight::Bold,
                           "Shows selected memory type for up/download");
    PnlStatus = MakePanel(bottom, "PnlStatus", 185, PanelWeight::Bold);
    GaugeProgress = new QProgressBar(bottom);
    GaugeProgress->setObjectName("GaugeProgress");
    GaugeProgress->setRange(0, 100);
    GaugeProgress->setValue(0);
    GaugeProgress->setTextVisible(false);
    // The panels keep their fixed widths but fill the height; the gauge gets the rest of the row
    // through its stretch factor.
    for (QWidget* w : std::initializer_list<QWidget*>{PnlFilename, PnlMemType, PnlStatus}) {
        w->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Expanding);
        row->addWidget(w);
    }
    row->addWidget(GaugeProgress, 1);
    return bottom;
}

void MainWindow::addStopButton(QWidget* bottom) {
    BtnStop = MakeButton(bottom, "BtnStop", "Stop",
                         "Stop the running Tarvel operation after its current step (Esc)");
    // Nothing runs yet. UpdateControlStates() later enables Stop exactly while the lock is held,
    // the opposite of most other controls.
    BtnStop->setEnabled(false);
    bottom->layout()->addWidget(BtnStop);
}

void MainWindow::buildStatusBar() {
    QStatusBar* bar = statusBar();
    bar->setObjectName("StatusBar");
    bar->setToolTip(QString::fromLatin1(kStatusBarHint));
    bar->setSizeGripEnabled(false);
    for (int i = 0; i < kStatusPanelCount; ++i) {
        auto* panel = new ElidedLabel(bar);
        // The design text is a placeholder until InitForm() and ShowConnectionTexts() write the
        // state of the connection.
        panel->setText(QString::fromLatin1(kStatusPanels[i].designText));
        panel->setObjectName(QString("StatusPanel%1").arg(i));
        panel->setAlignment(Qt::AlignCenter);
        // Each panel gets its text's width first and a share of the room
        // to spare; a narrow window shortens the longest texts instead of
        // letting panels run into each other.
        panel->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
        bar->addWidget(panel);
        StatusPanels[i] = panel;
    }
}

void MainWindow::buildMenus() {
    QMenuBar* bar = menuBar();
    bar->setObjectName("MainMenu");

    // Captions with their Alt+letter, unique within each menu.
    auto addMenu = [bar](const char* caption, char key) {
        return bar->addMenu(WithAccelerator(QString::fromLatin1(caption), key));
    };
    // Adds one item with its Alt+letter, object name and shortcut. An item without a shortcut gets
    // an empty key sequence, which means none.
    auto addItem = [](QMenu* menu, const char* name, const char* caption, char key,
                      const QKeySequence& shortcut = {}) {
        QAction* action = menu->addAction(WithAccelerator(QString::fromLatin1(caption), key));
        action->setObjectName(QString::fromLatin1(name));
        action->setShortcut(shortcut);
        return action;
    };

    QMenu* file = addMenu("File", 'f');
    MainOpen = addItem(file, "MainOpen", "Open", 'o', QKeySequence::Open);
    MainSaveAs = addItem(file, "MainSaveAs", "Save As", 'a', SaveAsKeys());
    file->addSeparator();
    NewMODFile = addItem(file, "NewMODFile", "New MODFile", 'n');
    file->addSeparator();
    MainExit = addItem(file, "MainExit", "Exit", 'x', QKeySequence(Qt::CTRL | Qt::Key_Q));

    QMenu* device = addMenu("Tarvel", 't');
    MainDownload = addItem(device, "MainDownload", "Download", 'd');
    MainUpload = addItem(device, "MainUpload", "Upload", 'u');
    MainVerify = addItem(device, "MainVerify", "Verify", 'v');
    device->addSeparator();
    Connect = addItem(device, "Connect", "Connect", 'c');
    Disconnect = addItem(device, "Disconnect", "Disconnect", 'i');

    QMenu* tools = addMenu("Tools", 'l');
    // Qt menus do not show the tool tips of their items unless told to, and the hints of the tools
    // below would stay unseen.
    tools->setToolTipsVisible(true);
    auto addTool = [&](const char* name, const char* caption, char key, const char* hint) {
        QAction* action = addItem(tools, name, caption, key);
        if (hint != nullptr) action->setToolTip(QString::fromLatin1(hint));
        return action;
    };
    MainMemEdit = addTool("MainMemEdit", "Memory Editor", 'm', nullptr);
    MainCPLDUpgrade = addTool("MainCPLDUpgrade", "CPLD Upgrade", 'c', "Handle with care!");
    MainCPLDUpgrade->setStatusTip("Handle with care!");
    MainTester = addTool("MainTester", "Tarv Test", 't', "FOR TEST AND DEBUG ONLY!");
    MainBitBang = addTool("MainBitBang", "BitBang", 'b', "FOR TEST AND DEBUG ONLY!");
    MainIOHandler = addTool("MainIOHandler", "IO Handler", 'i', "EXPERIMENTAL!");
    tools->addSeparator();
    MainDeviceMap = addTool("MainDeviceMap", "Device Map", 'd', nullptr);
    // The tick follows the dock window's visibility and the other way round; buildDeviceMap()
    // connects the two.
    MainDeviceMap->setCheckable(true);

    QMenu* preferences = addMenu("Preferences", 'r');
    MainPreferences = addItem(preferences, "MainPreferences", "Preferences", 'p',
                              QKeySequence(Qt::CTRL | Qt::Key_Comma));

    QMenu* help = addMenu("Help", 'h');
    MainAbout = addItem(help, "MainAbout", "About", 'a', QKeySequence(Qt::Key_F1));

    // Ctrl+S is the top bar's Save, which writes the handler's file where it
    // came from or asks for a name.
    MainSave = new QAction(this);
    MainSave->setObjectName("MainSave");
    MainSave->setShortcut(QKeySequence::Save);
    // The action is in no menu. Its shortcut works only because the action is added to a widget,
    // here the window itself; being a child of the window is not enough.
    addAction(MainSave);

    // F5 lists the device contents from any tab, as "ListTarv" does.
    ListTarv = new QAction(this);
    ListTarv->setObjectName("ListTarv");
    ListTarv->setShortcut(QKeySequence(Qt::Key_F5));
    addAction(ListTarv);
}

void MainWindow::applyAccelerators() {
    for (const Accelerator& accelerator : kAccelerators) {
        if (auto* button = findChild<QAbstractButton*>(QString::fromLatin1(accelerator.button))) {
            button->setText(WithAccelerator(button->text(), QChar(accelerator.key)));
        }
    }
}

// Connects the controls that exist from the start; connectSheetEvents() does the same for the
// later tabs. The radio buttons and the Auto box are connected by clicked() and not by toggled(),
// so that setChecked() in render() starts no device work. The tab and number signals do fire on
// changes made in code, which is why render() blocks them.
void MainWindow::connectEvents() {
    connect(EdtROMNum, &QLineEdit::textChanged, this, &MainWindow::EdtROMNumChange);
    // Also fires when code changes the tab; ListTarvKey() counts on this to bring the register
    // page to the front.
    connect(PageControl, &QTabWidget::currentChanged, this, &MainWindow::PageControlChange);
    connect(RadioSRAM, &QRadioButton::clicked, this, &MainWindow::RadioSRAMClick);
    connect(RadioFLASH, &QRadioButton::clicked, this, &MainWindow::RadioFLASHClick);
    connect(BtnOpen, &QPushButton::clicked, this, &MainWindow::BtnOpenClick);
    connect(BtnSave, &QPushButton::clicked, this, &MainWindow::BtnSaveClick);
    connect(BtnDownload, &QPushButton::clicked, this, &MainWindow::BtnDownloadClick);
    connect(BtnUpload, &QPushButton::clicked, this, &MainWindow::BtnUploadClick);
    connect(BtnVerify, &QPushButton::clicked, this, &MainWindow::BtnVerifyClick);
    connect(MainDownload, &QAction::triggered, this, &MainWindow::BtnDownloadClick);
    connect(MainUpload, &QAction::triggered, this, &MainWindow::BtnUploadClick);
    connect(MainVerify, &QAction::triggered, this, &MainWindow::BtnVerifyClick);
    connect(ChkAuto, &QCheckBox::clicked, this, &MainWindow::ChkAutoClick);
    connect(BtnClearMemo, &QPushButton::clicked, MemoROM, &QPlainTextEdit::clear);
    // Menu items and buttons for the same job share a slot, so both take the same path and the
    // same checks.
    connect(MainOpen, &QAction::triggered, this, &MainWindow::BtnOpenClick);
    connect(MainSaveAs, &QAction::triggered, this, &MainWindow::BtnSaveClick);
    connect(MainExit, &QAction::triggered, this, &MainWindow::ExitClick);
    connect(Connect, &QAction::triggered, this, &MainWindow::ConnectClick);
    connect(Disconnect, &QAction::triggered, this, &MainWindow::DisconnectClick);
    connect(MainCPLDUpgrade, &QAction::triggered, this, &MainWindow::CpldUpgradeClick);
    connect(MainPreferences, &QAction::triggered, this, &MainWindow::PreferencesClick);
    connect(MainAbout, &QAction::triggered, this, &MainWindow::AboutClick);
    connect(MainSave, &QAction::triggered, this, &MainWindow::BtnSaveClick);
    connect(ListTarv, &QAction::triggered, this, &MainWindow::ListTarvKey);
    connect(BtnStop, &QPushButton::clicked, this, &MainWindow::StopClick);
    connect(BtnDisAsm, &QPushButton::clicked, this, &MainWindow::BtnDisAsmClick);
    connect(BtnListFAT, &QPushButton::clicked, this, &MainWindow::BtnListFATClick);
    connect(BtnROMHeader, &QPushButton::clicked, this, &MainWindow::BtnROMHeaderClick);
    connect(BtnMove8K, &QPushButton::clicked, this, &MainWindow::BtnMove8KClick);
    // Escape is a shortcut of the window and is active even while idle; StopClick() then returns
    // without doing anything.
    auto* escape = new QShortcut(QKeySequence(Qt::Key_Escape), this);
    connect(escape, &QShortcut::activated, this, &MainWindow::StopClick);
    connect(GrpBackup, &BackupGroup::backupClicked, this, [this] {
        // The choice is read before the work starts and copied into the job, so a change of the
        // box while the backup runs has no effect on it.
        const bool verifyAfter = GrpBackup->verifyAfter();
        RunBackup([verifyAfter](DeviceBackup& backup, const BackupOptions& options) {
            backup.BackupToChosenFile(options, verifyAfter);
        });
    });
    connect(GrpBackup, &BackupGroup::restoreClicked, this, [this] {
        RunBackup([](DeviceBackup& backup, const BackupOptions& options) {
            backup.RestoreChosenFile(options);
        });
    });
    connect(GrpBackup, &BackupGroup::verifyClicked, this, [this] {
        RunBackup([](DeviceBackup& backup, const BackupOptions& options) {
            backup.VerifyChosenFile(options);
        });
    });
}

void MainWindow::connectSheetEvents() {
    // An erase makes the contents list out of date, so it is marked as stale and the register tab
    // that shows it is drawn again.
    connect(FLASHSheet, &FlashSheet::flashErased, this, [this] {
        model_.contents.MarkStale();
        SRSheet->render();
    });
    connect(SRSheet, &SrSheet::contentsClicked, this, &MainWindow::BtnContentsClick);
    connect(SRSheet, &SrSheet::contentsDoubleClicked, this, &MainWindow::ContentsDoubleClick);
    connect(SRSheet, &SrSheet::downloadClicked, this,
            [this] { RunListPopup(&ListPopup::DownloadSelected); });
    connect(SRSheet, &SrSheet::saveAsClicked, this,
            [this] { RunListPopup(&ListPopup::SaveSelected); });
    connect(SRSheet, &SrSheet::wipeSramClicked, this,
            [this] { RunListPopup(&ListPopup::WipeSelected); });
    connect(SRSheet, &SrSheet::appendToModClicked, this, &MainWindow::PopAppendtoMODfileClick);
    // The slot belongs to the MOD sheet, so this menu item can be connected only after
    // buildHiddenParts() has made it.
    connect(NewMODFile, &QAction::triggered, MODSheet, &ModSheet::BtnNewMODClick);
    connect(MODSheet, &ModSheet::modFileChanged, this, &MainWindow::ModFileChanged);
    connect(MODSheet, &ModSheet::romHandlerChanged, this, &MainWindow::render);
    connect(MODSheet, &ModSheet::uploadClicked, this, &MainWindow::BtnUploadClick);
    connect(MODSheet, &ModSheet::romFilesSaved, this, &MainWindow::ShowFilesSaved);
}

void MainWindow::showEvent(QShowEvent* event) {
    QMainWindow::showEvent(event);
    if (!initialised_) {
        // Set before InitForm(), so that a show event raised during it or a later one, after the
        // window was hidden or minimised, does not reset the state again.
        initialised_ = true;
        InitForm();
    }
}

void MainWindow::paintEvent(QPaintEvent* event) {
    QMainWindow::paintEvent(event);
    // Connecting and the free-page search take the link's time: the window
    // is drawn first, and the device work runs once this paint is done.
    if (initialised_ && !deviceStartQueued_) {
        // A window is painted many times, but the start must be queued once.
        deviceStartQueued_ = true;
        QTimer::singleShot(0, this, &MainWindow::StartDevice);
    }
}

// Has three ways out: a CPLD being programmed refuses the close, other running work is asked to
// stop and closes the window later, and an idle window saves its settings and ends the program.
void MainWindow::closeEvent(QCloseEvent* event) {
    if (desk_.jtag.Programming()) {
        event->ignore();
        ui_->warning(JtagWorkflows::kProgrammingRunning, JtagWorkflows::kProgrammingRunningDetail);
        return;
    }
    // A debug JTAG mode left on would hold the device lock for ever.
    desk_.jtag.EndJtagModeWhenIdle();
    if (desk_.busy.IsBusy()) {
        // Quitting in the middle of an erase or a programming run would leave
        // the device half written: the work stops at its next step first.
        event->ignore();
        // The question comes once. With a close already pending, another attempt just repeats the
        // request to stop.
        if (!closePending_ &&
            !ui_->confirmDestructive("Tarvel operation running. Stop it and exit?",
                                     "The operation ends after its current step; what it "
                                     "wrote so far stays written.")) {
            return;
        }
        // The window closes once the lock is given back (see OnChange): a
        // loop gives it back at its next step, work without a loop of its own
        // (another window's continuous mode) at once.
        closePending_ = true;
        // The stop goes to two places: the port of this window, and the desk's lock, which reaches
        // work that another window started.
        ui_->requestStop();
        desk_.busy.RequestStop();
        return;
    }
    // A second close event can arrive while the program quits; the settings are written for the
    // first one.
    if (!saved_) {
        saved_ = true;
        SaveMainIni();
    }
    event->accept();
    // Closing the main window ends the program, whatever else is open.
    QCoreApplication::quit();
}

// Closes as closeEvent() does but without its question and its programming warning. When work is
// running it leaves a pending close for the lock listener and returns, so the window may still be
// open after the call.
void MainWindow::CloseWithoutQuestions() {
    desk_.jtag.EndJtagModeWhenIdle();
    if (desk_.busy.IsBusy()) {
        closePending_ = true;
        // A CPLD is never left half programmed: the close waits for its end
        // (closeEvent would say so in a box).
        if (!desk_.jtag.Programming()) ui_->requestStop();
        // Sent even while the CPLD is being programmed, when the port's own stop is left out.
        desk_.busy.RequestStop();
        return;
    }
    close();
}

void MainWindow::StopClick() {
    // A Stop or Escape with nothing running is dropped, so it leaves no request standing for work
    // that starts later.
    if (!desk_.busy.IsBusy()) return;
    ui_->requestStop();
    desk_.busy.RequestStop();
}

// Wraps the device work of the slots: clears an old stop request, runs the work to its end, then
// shows the connection state and the model again. The work runs before this returns, so lambdas
// may capture the caller's locals by reference.
template <class Work>
void MainWindow::runDeviceWork(Work&& work) {
    // A slot can be reached while other work holds the lock. Clearing the request then would
    // cancel a stop that the person has just asked for.
    if (!desk_.busy.IsBusy()) ui_->clearStop();
    // The work may delete the control that had the focus; the guarded pointer then becomes null
    // and the focus is left alone.
    const QPointer<QWidget> focused = QApplication::focusWidget();
    work();
    if (!desk_.busy.IsBusy()) ShowConnectionTexts();
    render();
    // The controls disabled while the work ran pushed the focus on to the
    // next field; it goes back to the control the person used.
    if (focused && focused->isEnabled() && focused->isVisible() &&
        QApplication::focusWidget() != focused) {
        focused->setFocus();
    }
}

// Brings the window to its state before any device is looked for: settings and place first, then a
// model and panels that say disconnected. The search for the device is left to StartDevice(),
// after the first paint.
void MainWindow::InitForm() {
    ReadMainIni();
    // Follows ReadMainIni(), so it can tell of a settings file that could not be read.
    ReportSettingsProblem();

    StatusPanels[0]->setText("Tarvel DISCONNECTED");
    desk_.link.transport.SetShowFtErrors(true);
    desk_.link.connection.Connected = false;
    model_.handler.InitState();
    MemoROM->clear();
    ChkAuto->setChecked(settings_.AutoFindROM);
    ChkAuto->setEnabled(false);
    // This is what the first paint shows while the connection is being made.
    ui_->statusText(kConnecting);
    render();
}

void MainWindow::StartDevice() {
    if (!isVisible()) return;  // closed before it came to this
    // The sheets come before the connection, so that the flash page and the device controls can
    // show what ConnectAndIdentify() finds.
    buildHiddenParts();
    deviceStarted_ = true;
    ConnectAndIdentify();
    ui_->statusText(desk_.link.connection.Connected
                        ? "OK"
                        : NotConnectedText(desk_.link.manager.LastDiscovery().outcome));
    ChkAuto->setChecked(settings_.AutoFindROM);
    ChkAuto->setEnabled(desk_.link.connection.Connected);
    // The model is set from the box here, since the search below calls FindFreeROM() directly
    // instead of going through ChkAutoClick(). Without a device there is nothing to search, and
    // the tick is kept for later.
    model_.autoFind.Checked = ChkAuto->isChecked();
    if (model_.autoFind.Checked && desk_.link.connection.Connected) {
        runDeviceWork([this] { model_.autoFind.FindFreeROM(*ui_, model_.handler.SelectedMemory); });
    }
    render();
}

void MainWindow::ReadMainIni() {
    settings_ = LoadSettings(ini_);
    // The settings have to be loaded before the desk applies them, and both come before the memory
    // type is selected.
    ApplySettingsToDevice();
    SelectMemory(settings_.MemoryTypeSRAM ? MemoryType::Sram : MemoryType::Flash);

    const WindowPosition position = ReadWindowPosition(ini_, AppWindow::ROMHandler);
    // Both values at -1 mean that no place was stored. A single -1 is taken as a real coordinate,
    // a window one pixel beyond the screen's origin.
    if (position.left == -1 && position.top == -1) {
        // No stored place: centred on the screen, as large as the design
        // needs where the screen has the room.
        QSize size = kFirstStartSize;
        QRect screenArea(QPoint(0, 0), size);
        if (const QScreen* display = screen()) screenArea = display->availableGeometry();
        // The screen limits the size first and the minimum is applied last, so the minimum wins on
        // a very small screen. A wanted height of 700 with 600 rows free becomes 600, unless the
        // minimum is larger.
        size = size.boundedTo(screenArea.size()).expandedTo(kMinimumSize);
        resize(size);
        move(screenArea.center() - QPoint(size.width() / 2, size.height() / 2));
    } else {
        // The stored place may lie on a screen that is smaller now or gone, so it is fitted first.
        // The frame is then checked on its own, as setGeometry() places the area without the title
        // bar.
        setGeometry(FitToScreen(QRect(position.left, position.top, position.width, position.height),
                                kMinimumSize));
        KeepFrameOnScreen(*this);
    }
}

void MainWindow::SaveMainIni() {
    StorePlace(*this, ini_, AppWindow::ROMHandler);
    // A window closed before its tabs were made leaves the width as it was.
    if (SRSheet != nullptr) WriteRomHandlerSplitter(ini_, SRSheet->panelWidth());
    ini_.WriteBool(kSectionUserInterface, "AutoFindROM", ChkAuto->isChecked());
    ini_.WriteBool(kSectionUserInterface, "MemoryTypeSRAM", RadioSRAM->isChecked());
    // The window is going away: no box that could wait on a close at logout.
    const IniSaveResult saved = ini_.Save();
    // A failure goes to the error stream, and one marked as repeated is not printed again.
    if (!saved.ok && !saved.repeated) std::fprintf(stderr, "%s\n", saved.message.c_str());
}

// Tells at start-up that the settings file could not be read or will not be written. A read
// problem takes the place of a save problem, so one message is shown; with neither, nothing
// appears.
void MainWindow::ReportSettingsProblem() {
    std::string text = ini_.CheckSave().message;
    if (!ini_.ReadProblem().empty()) {
        text = ini_.ReadProblem() + "; the default settings are used and the file is kept";
    } else if (!text.empty()) {
        text += "; settings changes will not be saved";
    }
    if (text.empty()) return;
    std::fprintf(stderr, "%s\n", text.c_str());
    statusBar()->showMessage(FileNameToQt(text), kSettingsProblemShownMs);  // names a file
}

// Connects and passes what was identified to the flash page. On failure the short reason goes to
// the status panel and a box follows only if DiscoveryMessage() has advice to give. Either way the
// status bar and the controls are brought up to date.
void MainWindow::ConnectAndIdentify() {
    // This does not go through runDeviceWork(), so it clears an old stop request itself.
    ui_->clearStop();
    ConnectionManager::Identification found;
    desk_.Connect(*ui_, found);
    if (found.connected) {
        desk_.flashPage.ShowFlashType(found.flashType);
        desk_.flashPage.SramLabel = found.sramLabel;
    } else {
        // The connection panel says disconnected already; this says why, and
        // a box tells what to do when the person can do something.
        const Discovery& discovery = desk_.link.manager.LastDiscovery();
        ui_->statusText(NotConnectedText(discovery.outcome));
        const std::string problem = DiscoveryMessage(discovery, kWindowChoice);
        if (!problem.empty()) ui_->warning(problem);
    }
    UpdateConnectionStatus();
    // The tabs may not have been made yet.
    if (FLASHSheet != nullptr) FLASHSheet->render();
}

// Shows the connection state as the link has it recorded, one text for each panel.
void MainWindow::ShowConnectionTexts() {
    const auto texts = ConnectionStatusTexts(desk_.link.connection);
    for (int i = 0; i < kStatusPanelCount; ++i) StatusPanels[i]->setText(ToQt(texts[i]));
}

// Used after connecting and disconnecting. The Auto box and the model both go back to the setting,
// together, because render() copies the model's value over the box.
void MainWindow::UpdateConnectionStatus() {
    ShowConnectionTexts();
    ChkAuto->setChecked(settings_.AutoFindROM);
    model_.autoFind.Checked = settings_.AutoFindROM;
    UpdateControlStates();
}

// Derives the enabling of the controls from the connection, the device lock and the handler's
// mode. With a device connected and work running, the transfers are grey and Stop is active; once
// the work ends it is the other way round. It runs from the lock listener and from render(), so it
// must not start work itself.
void MainWindow::UpdateControlStates() {
    const bool connected = desk_.link.connection.Connected;
    const bool idle = !desk_.busy.IsBusy();
    const bool device = connected && idle;
    Connect->setEnabled(!connected && idle);
    Disconnect->setEnabled(connected && idle);
    for (QPushButton* button : {BtnUpload, BtnDownload, BtnVerify}) button->setEnabled(device);
    for (QAction* item : {MainDownload, MainUpload, MainVerify}) item->setEnabled(device);
    ChkAuto->setEnabled(device);
    GrpBackup->setDeviceEnabled(device);
    // SRSheet is the first of the three sheets to be made, so this one test covers the other two
    // as well.
    if (SRSheet != nullptr) {
        SRSheet->setDeviceEnabled(device);
        MODSheet->setDeviceEnabled(device);
        FLASHSheet->setDeviceEnabled(device);
    }

    // The tab bar is greyed and not the whole tab control: the page cannot be changed during work,
    // but the controls on the page shown keep their own states.
    for (QWidget* control :
         std::initializer_list<QWidget*>{BtnOpen, RadioSRAM, RadioFLASH, PageControl->tabBar()}) {
        control->setEnabled(idle);
    }
    for (QAction* item : {MainOpen, NewMODFile, MainPreferences}) item->setEnabled(idle);
    // Save writes the handler's file: none on the FLASH page, the open MOD
    // file's edits on the MOD page (unless the file is only read).
    const HandlerMode mode = model_.handler.Mode;
    // A MOD page saves only with its sheet made, a file open and the file writable. The null test
    // has to come first, as the mode can be asked before the tabs are filled.
    const bool saveable = mode == HandlerMode::ROM || mode == HandlerMode::SR ||
                          (mode == HandlerMode::MOD && MODSheet != nullptr &&
                           MODSheet->editor().IsOpen() && !MODSheet->editor().IsReadOnly());
    for (QAction* item : {MainSave, MainSaveAs}) item->setEnabled(idle && saveable);
    BtnSave->setEnabled(idle && saveable);
    // Null while there is no such dialog; connectPreferences() sets the same state when it is
    // made.
    if (PreferencesDialog* preferences = windows_ ? windows_->madePreferences() : nullptr) {
        preferences->setEnabled(idle);
    }
    // The field also stays grey while idle if the automatic search has taken over the number.
    UpDnNumber->setEnabled(idle && model_.autoFind.NumberFieldEnabled);
    BtnStop->setEnabled(!idle);
}

void MainWindow::ConnectClick() {
    ConnectAndIdentify();
}

void MainWindow::DisconnectClick() {
    // The desk gives up the device first, so that the texts and controls are then taken from the
    // new state.
    desk_.Disconnect(*ui_);
    UpdateConnectionStatus();
}

void MainWindow::EdtROMNumChange() {
    // The typed text goes to the model, and render() shows what the model made of it, the address
    // included.
    model_.handler.RomNumberTextChanged(FromQt(EdtROMNum->text()));
    render();
}

// Runs for clicks on a tab and for setCurrentIndex() outside render(). The model has to learn the
// page before render(), which sets the tab from ActivePage and would otherwise put the old tab
// back.
void MainWindow::PageControlChange(int index) {
    buildHiddenParts();
    const auto page = static_cast<HandlerPage>(index);
    model_.handler.ShowPage(page);
    render();
    // The sheet is told after render(), when its tab already shows the model's state.
    if (page == HandlerPage::Mod) MODSheet->Activated();
    // The list shows the map of the chip that is connected now.
    if (page == HandlerPage::Flash) {
        runDeviceWork([this] { desk_.flashPage.PageActivated(*ui_); });
    }
}

void MainWindow::RadioSRAMClick() {
    model_.handler.ChooseSram();
    AutoFindAfterChange();
}

void MainWindow::RadioFLASHClick() {
    model_.handler.ChooseFlash();
    AutoFindAfterChange();
}

// Chooses the memory from code: the stored setting, the preferences and the map. A choice that
// changes nothing only draws again and does not repeat the free-page search.
void MainWindow::SelectMemory(MemoryType memory) {
    // Compared before the call below, which overwrites the old choice.
    const bool changed = model_.handler.SelectedMemory != memory;
    model_.handler.SelectMemory(memory);
    if (changed) {
        AutoFindAfterChange();
    } else {
        render();
    }
}

void MainWindow::AutoFindAfterChange() {
    // With Auto ticked, the free page found before was in the other memory, so the search runs as
    // if the box had just been clicked.
    if (ChkAuto->isChecked()) ChkAutoClick();
    render();
}

void MainWindow::ChkAutoClick() {
    // The model comes first: runDeviceWork() ends in render(), which sets the box from the model
    // and would take the tick back otherwise.
    model_.autoFind.Checked = ChkAuto->isChecked();
    runDeviceWork([this] { model_.autoFind.Toggled(*ui_); });
}

void MainWindow::SetAutoFind(bool checked) {
    // The preferences may apply the value it already has; that must not start another search on
    // the device.
    if (ChkAuto->isChecked() == checked) return;
    ChkAuto->setChecked(checked);
    // setChecked() does not emit clicked(), so the slot is called by hand.
    ChkAutoClick();
}

void MainWindow::FindFreeRomWhenAuto() {
    if (ChkAuto->isChecked()) ChkAutoClick();
}

void MainWindow::BtnUploadClick() {
    runDeviceWork([this] { model_.topBar.Upload(*ui_); });
}

void MainWindow::BtnDownloadClick() {
    runDeviceWork([this] { model_.topBar.Download(*ui_); });
}

void MainWindow::BtnVerifyClick() {
    runDeviceWork([this] { model_.topBar.Verify(*ui_); });
}

void MainWindow::BtnContentsClick() {
    runDeviceWork([this] { model_.ListContents(*ui_); });
}

void MainWindow::ListTarvKey() {
    // A shortcut is not greyed with the buttons, so it has to test the connection and the lock
    // itself.
    if (!desk_.link.connection.Connected || desk_.busy.IsBusy()) return;
    // The list is on the register tab: it comes to the front first, as a
    // click on its tab would bring it, so the listing is seen.
    buildHiddenParts();
    // If another tab was in front, this emits currentChanged and PageControlChange() switches the
    // model too. With the register tab already in front nothing is emitted.
    PageControl->setCurrentIndex(static_cast<int>(HandlerPage::Sr));
    BtnContentsClick();
}

void MainWindow::ContentsDoubleClick() {
    // The double click asks the device whether it still answers.
    runDeviceWork([this] {
        // The connection check is passed as a function, so AssignRowToBank() decides when the
        // device is asked, and gets true only if the check was done.
        AssignRowToBank(model_.contents, model_.handler.Tree,
                        [this] { return desk_.CheckConnection(*ui_).done(); });
    });
}

// The list's menu items differ only in the ListPopup method they call, so they pass it as a
// pointer to member and share the lock, stop and drawing steps.
void MainWindow::RunListPopup(WorkResult (ListPopup::*item)(UiPort&)) {
    runDeviceWork([this, item] { (model_.listPopup.*item)(*ui_); });
}

int MainWindow::OpenModFile(const std::string& name) {
    const int result = MODSheet->OpenMODFile(name);
    // A file the editor got as far as opening makes the MOD tab the handler,
    // whatever its contents turned out to be.
    if (MODSheet->editor().ModFileName == name) {
        model_.handler.ShowPage(HandlerPage::Mod);
        // A result above 0 means the file was taken. With 0 or less the MOD tab still comes to the
        // front, but no file name is kept as the handler's.
        model_.handler.RomFileName = result > 0 ? name : std::string();
    }
    return result;
}

void MainWindow::ShowFilesSaved(const QStringList& files) {
    // The panel names the file; the status bar says where it went.
    PnlStatus->setText(files.size() == 1 ? "Saved " + QFileInfo(files.first()).fileName()
                                         : QString("Saved %1 ROM files").arg(files.size()));
    statusBar()->showMessage("Saved " + files.join(", "), kSavedShownMs);
}

void MainWindow::ModFileChanged() {
    RomHandler& h = model_.handler;
    h.ModFileName = MODSheet->editor().ModFileName;
    // With another page in charge, the panel names that page's file, and a change in the MOD
    // editor must not replace it.
    if (h.Mode == HandlerMode::MOD) {
        h.FileNamePanel = std::filesystem::path(h.ModFileName).filename().string();
    }
    render();
}

// Appends the pages selected in the contents list to the open MOD file, reading them from the
// device.
void MainWindow::PopAppendtoMODfileClick() {
    // The places are copied before the work starts, so the job does not depend on the list's rows
    // or selection staying the same while it runs.
    std::vector<RomLocation> locations;
    for (std::size_t row : model_.contents.SelectedRows()) {
        locations.push_back(model_.contents.Row(row).location);
    }
    runDeviceWork([this, &locations] {
        if (!MODSheet->editor().RequireOpenFile() || desk_.busy.IsBusy()) return;
        // Turned off in the model only; the render() at the end of runDeviceWork() unticks the
        // box.
        if (!locations.empty()) model_.autoFind.Checked = false;
        LinkPageReader reader(desk_.link, desk_.busy, *ui_);
        MODSheet->AppendDevicePages(locations, reader);
    });
}

// Runs one of the three backup jobs with a DeviceBackup made for this call, which works on the MOD
// editor and the link. The job is held by reference, which is sound because it finishes before
// this returns.
void MainWindow::RunBackup(const std::function<void(DeviceBackup&, const BackupOptions&)>& button) {
    runDeviceWork([this, &button] {
        DeviceBackup backup(MODSheet->editor(), desk_.link, desk_.busy, *ui_);
        button(backup, GrpBackup->options());
        // An empty name means the job has no file to show, and the panel keeps its text.
        if (!backup.FileNamePanel.empty()) model_.handler.FileNamePanel = backup.FileNamePanel;
    });
    MODSheet->render();
}

// Uploads the pages selected in the MOD list, taking memory, address and the Auto choice from the
// top bar. It is called through the ModUpload hook inside work that is already running, so it does
// not use runDeviceWork() itself.
WorkResult MainWindow::PlaceModPages(UiPort& ui) {
    ModUploadOptions options;
    options.option = MODSheet->uploadOption();
    options.autoPlace = ChkAuto->isChecked();
    options.memory = RadioFLASH->isChecked() ? MemoryType::Flash : MemoryType::Sram;
    std::string address = FromQt(EdtROMAddress->text());
    const int parsed = ParseHexToken(address);
    // A negative result stands for text that is no hex number; it becomes address 0 instead of a
    // huge unsigned value.
    options.address = static_cast<std::uint32_t>(parsed < 0 ? 0 : parsed);
    ModUpload placement(MODSheet->editor(), desk_.link, ui);
    const WorkResult result =
        placement.UploadModPages(MODSheet->editor().List.SelectedPages(), options);
    // The upload can change what the editor holds about the pages, so its sheet is drawn again
    // whatever the result.
    MODSheet->render();
    return result;
}

void MainWindow::ApplySettingsToDevice() {
    desk_.ApplySettings();
}

void MainWindow::ReopenDevice() {
    // Applied before the reopening, so that the new connection is made with the changed settings.
    desk_.ApplySettings();
    runDeviceWork([this] { desk_.Reopen(*ui_); });
}

void MainWindow::BtnOpenClick() {
    buildHiddenParts();  // a MOD file opens in its tab
    model_.handler.OpenChosenFile();
    render();
}

// Serves the Save button, Ctrl+S and Save As, and goes by the handler's mode: a MOD page saves its
// edits if a file is open, the FLASH page has nothing to save, and the ROM and SR pages write the
// handler's file.
void MainWindow::BtnSaveClick() {
    if (model_.handler.Mode == HandlerMode::MOD) {
        if (MODSheet->editor().IsOpen()) MODSheet->SaveEdits();
        return;
    }
    if (model_.handler.Mode == HandlerMode::FLASH) return;
    model_.handler.SaveToChosenFile();
    render();
}

bool MainWindow::OpenDroppedFile(const std::string& name) {
    buildHiddenParts();  // the command line's files come before the first paint
    RomHandler& h = model_.handler;
    // A result of 1 or more means the file was opened.
    const bool opened = h.OpenFileByExtension(name) >= 1;
    // The failure text has to begin with "Error ", because WindowTitle() knows by this that the
    // panel names no file.
    h.FileNamePanel =
        opened ? std::filesystem::path(name).filename().string() : "Error opening file";
    render();
    return opened;
}

// Makes the map in a hidden, floating dock window and connects its menu to the actions of the
// contents list and the top bar. It is called once, from buildHiddenParts().
void MainWindow::buildDeviceMap() {
    DockDeviceMap = new QDockWidget("Device Map", this);
    DockDeviceMap->setObjectName("DockDeviceMap");
    MapView = new DeviceMapView;
    MapView->setObjectName("DeviceMap");
    auto* scroll = new QScrollArea;
    scroll->setWidget(MapView);
    scroll->setWidgetResizable(true);
    DockDeviceMap->setWidget(scroll);
    // Floating beside the window: the window keeps its own size and layout.
    addDockWidget(Qt::BottomDockWidgetArea, DockDeviceMap);
    DockDeviceMap->setFloating(true);
    DockDeviceMap->resize(MapView->sizeHint() + QSize(24, 24));
    DockDeviceMap->hide();
    // The menu tick and the visibility drive each other. This does not go round in circles, as
    // setting a value that is already set emits nothing.
    connect(MainDeviceMap, &QAction::toggled, DockDeviceMap, &QDockWidget::setVisible);
    connect(DockDeviceMap, &QDockWidget::visibilityChanged, this, [this](bool visible) {
        MainDeviceMap->setChecked(visible);
        // render() leaves the map out while it is hidden, so it has to be brought up to date on
        // showing.
        if (visible) render();
    });

    // The contents list's actions, on the page of the cell the menu is for.
    const auto addPageAction = [this](const char* name, const char* caption, auto run) {
        auto* action = new QAction(QString::fromLatin1(caption), MapView);
        action->setObjectName(QString::fromLatin1(name));
        connect(action, &QAction::triggered, this, run);
        return action;
    };
    MapView->setPageActions({
        addPageAction("MapDownload", "Download",
                      [this] {
                          // Works through the contents list: with no row for the page
                          // SelectMapRow() says so and nothing is downloaded.
                          if (SelectMapRow()) RunListPopup(&ListPopup::DownloadSelected);
                      }),
        addPageAction("MapVerify", "Verify",
                      [this] {
                          // Verify works on the target of the top bar, so the page is chosen there
                          // and needs no row in the contents list.
                          MapPageSelected(MapView->menuLocation());
                          BtnVerifyClick();
                      }),
        addPageAction("MapAppendToMod", "Append to MOD file",
                      [this] {
                          if (SelectMapRow()) PopAppendtoMODfileClick();
                      }),
        addPageAction("MapWipeSram", "Wipe SRAM page",
                      [this] {
                          // The wipe is for SRAM pages; on a FLASH cell the action ends here.
                          if (MapView->menuLocation().memory != MemoryType::Sram) return;
                          if (SelectMapRow()) RunListPopup(&ListPopup::WipeSelected);
                      }),
    });
    connect(MapView, &DeviceMapView::pageSelected, this, &MainWindow::MapPageSelected);
    connect(MapView, &DeviceMapView::registerSetsSelected, this, &MainWindow::SelectMemory);
    connect(MapView, &DeviceMapView::disassembleRequested, this, &MainWindow::MapDisassemble);
    connect(MapView, &DeviceMapView::fileDropped, this, &MainWindow::MapFileDropped);
    connect(MapView, &DeviceMapView::eraseSectorRequested, this, &MainWindow::MapEraseSector);
}

void MainWindow::MapPageSelected(RomLocation location) {
    if (desk_.busy.IsBusy()) return;
    // Choosing on the map moves the target only; no register changes.
    model_.listPopup.ChooseTarget(*ui_, location, ListPopup::Assign::Nothing);
    render();
}

void MainWindow::MapDisassemble(RomLocation location) {
    MapPageSelected(location);
    // The disassembly waits for a download that was done. After one that failed or was stopped, it
    // would list whatever ROM the handler held before.
    bool downloaded = false;
    runDeviceWork([this, &downloaded] { downloaded = model_.topBar.Download(*ui_).done(); });
    if (downloaded) BtnDisAsmClick();
}

void MainWindow::MapFileDropped(RomLocation location, const QString& path) {
    // The file is opened before the page is chosen, so that opening it cannot move the target away
    // from the cell it was dropped on. If it does not open, nothing is uploaded.
    if (desk_.busy.IsBusy() || !OpenDroppedFile(FileNameFromQt(path))) return;
    MapPageSelected(location);
    BtnUploadClick();
}

void MainWindow::MapEraseSector(int sector) {
    const std::span<const FlashSector> map = desk_.flashPage.Sectors();
    // The number comes from the map as drawn, while the sectors are those of the chip known now,
    // so it is checked against the list. The negative test comes first because the cast would turn
    // -1 into a huge index.
    if (sector < 0 || static_cast<std::size_t>(sector) >= map.size()) return;
    const auto index = static_cast<std::size_t>(sector);
    // Starts as refused, so that the list is marked as stale only if the erase reports something
    // else.
    WorkResult result = WorkResult::Refused();
    runDeviceWork([&] {
        // The range is given by its first and its last address, both inside the sector.
        result = desk_.flashPage.EraseSector(*ui_, {map[index].start, map[index].last()},
                                             FlashSectorLine(map, index));
    });
    // An erase that failed or was stopped may have changed the chip as well, so the contents are
    // stale after anything but a refusal.
    if (result.outcome != WorkResult::Outcome::Refused) {
        model_.contents.MarkStale();
        render();
    }
}

// Makes the cell of the map's menu the one selected row of the contents list, since the list's
// actions work on selected rows. False, with a note in the status panel, when the list has no row
// for that page.
bool MainWindow::SelectMapRow() {
    const RomLocation location = MapView->menuLocation();
    const std::optional<std::size_t> row = model_.contents.FindRow(location);
    if (!row) {
        ui_->statusText("No ROM listed at " + RomLocationTag(location.memory, location.number));
        return false;
    }
    model_.contents.SelectOnly(row);
    render();
    return true;
}

// Accepts a single local file with a known extension. The suffix is the part after the last dot in
// lower case, so "A.B.MOD" counts as "mod"; two files at once or a web address are turned down.
bool MainWindow::CanOpenDropped(const QMimeData* data) {
    if (data == nullptr || !data->hasUrls() || data->urls().size() != 1) return false;
    const QUrl url = data->urls().first();
    if (!url.isLocalFile()) return false;
    const QString suffix = QFileInfo(url.toLocalFile()).suffix().toLower();
    return suffix == "rom" || suffix == "sr" || suffix == "hex" || suffix == "mod" ||
           suffix == "mdo";
}

void MainWindow::dragEnterEvent(QDragEnterEvent* event) {
    if (!desk_.busy.IsBusy() && CanOpenDropped(event->mimeData())) event->acceptProposedAction();
}

void MainWindow::dropEvent(QDropEvent* event) {
    // Tested again and not taken from dragEnterEvent(), as device work can begin while the file is
    // still being dragged.
    if (desk_.busy.IsBusy() || !CanOpenDropped(event->mimeData())) return;
    event->acceptProposedAction();
    OpenDroppedFile(FileNameFromQt(event->mimeData()->urls().first().toLocalFile()));
}

void MainWindow::ExitClick() {
    close();
}

// Gives the window access to the other windows and connects the tools that open them. Until then,
// or with null, the slots that need them return early and these menu items are not connected.
void MainWindow::setWindows(ManagerWindows* windows) {
    windows_ = windows;
    if (windows_ == nullptr) return;
    // show() alone would leave a window that is already open behind the others.
    const auto showWindow = [](QWidget& window) {
        window.show();
        window.raise();
        window.activateWindow();
    };
    connect(MainMemEdit, &QAction::triggered, this,
            [this, showWindow] { showWindow(windows_->memoryEditor()); });
    connect(MainTester, &QAction::triggered, this,
            [this, showWindow] { showWindow(windows_->tester()); });
    connect(MainBitBang, &QAction::triggered, this,
            [this, showWindow] { showWindow(windows_->bitBang()); });
    connect(MainIOHandler, &QAction::triggered, this,
            [this, showWindow] { showWindow(windows_->ioHandler()); });
    // The preferences dialog is connected when it is made, so this window need not create it to
    // listen to it.
    connect(windows_, &ManagerWindows::preferencesMade, this, &MainWindow::connectPreferences);
}

// Routes what the dialog applies into the same methods the controls here use, so a changed setting
// starts the free-page search under the same conditions as a click.
void MainWindow::connectPreferences(PreferencesDialog* preferences) {
    connect(preferences, &PreferencesDialog::autoFindApplied, this, &MainWindow::SetAutoFind);
    connect(preferences, &PreferencesDialog::memoryApplied, this,
            [this](bool sram) { SelectMemory(sram ? MemoryType::Sram : MemoryType::Flash); });
    connect(preferences, &PreferencesDialog::freeRomSearchRequested, this,
            &MainWindow::FindFreeRomWhenAuto);
    connect(preferences, &PreferencesDialog::reopenRequested, this, &MainWindow::ReopenDevice);
    connect(preferences, &PreferencesDialog::linkSettingsChanged, this,
            &MainWindow::ApplySettingsToDevice);
    connect(preferences, &PreferencesDialog::saveFailed, this,
            [this](const QString& message) { ui_->error(FromQt(message)); });
    // Greyed like the other settings while device work runs.
    preferences->setEnabled(!desk_.busy.IsBusy());
}

namespace {

void ReportLines(UiPort& ui, const std::vector<std::string>& lines) {
    for (const std::string& line : lines) ui.reportLine(line);
}

}  // namespace

DisasmOptions MainWindow::disasmOptions() const {
    // The stored settings are the base, and the three choices on the ROM page then replace their
    // values.
    DisasmOptions options = DisasmOptionsFromSettings(settings_);
    options.basePage = CmbBasePg->currentIndex();
    options.eightK = ChkDis8K->isChecked();
    options.hasFat = ChkHasFAT->isChecked();
    return options;
}

// Works on the ROM pages already held by the handler and asks nothing of the device, so it does
// not go through runDeviceWork() and clears an old stop request itself.
void MainWindow::BtnDisAsmClick() {
    ui_->clearStop();
    const LabelFiles labels = LoadLabelFiles(
        CurrentDataPathEnvironment(FileNameFromQt(QCoreApplication::applicationFilePath())), *ui_);
    const RomHandler& h = model_.handler;
    const std::vector<std::string> lines =
        DisassembleRom(h.CurrentRom, &h.UpperRom, disasmOptions(), labels, *ui_);
    if (windows_ != nullptr) windows_->lister().ShowListing(lines);
}

void MainWindow::BtnListFATClick() {
    const RomHandler& h = model_.handler;
    ReportLines(*ui_, ListFat(h.CurrentRom, &h.UpperRom, disasmOptions(), *ui_));
}

void MainWindow::BtnROMHeaderClick() {
    const RomHandler& h = model_.handler;
    ReportLines(*ui_,
                RomHeaderLines(h.RomFileName, h.CurrentRom, &h.UpperRom, ChkDis8K->isChecked()));
}

void MainWindow::BtnMove8KClick() {
    RomHandler& h = model_.handler;
    // Both pages are passed to be changed in place; the lines returned only report what was done.
    ReportLines(*ui_, MoveToSecond4K(h.CurrentRom, h.UpperRom));
}

void MainWindow::AboutClick() {
    if (windows_ == nullptr) return;
    AboutBox& about = windows_->about();
    about.setWindowTitle("About " + QCoreApplication::applicationName());
    about.exec();
}

void MainWindow::CpldUpgradeClick() {
    if (windows_ == nullptr) return;
    JtagWindow& jtag = windows_->jtag();
    jtag.show();
    jtag.raise();
    jtag.activateWindow();
}

void MainWindow::PreferencesClick() {
    if (windows_ == nullptr) return;
    PreferencesDialog& preferences = windows_->preferences();
    preferences.show();
    preferences.raise();
    preferences.activateWindow();
}

// Copies the whole model into the widgets and must not change the model in turn: what would call a
// slot is blocked or skipped. It may run at any stage, before the later tabs exist as well, and
// can be called again without harm.
void MainWindow::render() {
    const RomHandler& h = model_.handler;
    {
        // Setting the tab would emit currentChanged, and PageControlChange() would call render()
        // again and take this for a choice by the person.
        const QSignalBlocker blockTabs(PageControl);
        PageControl->setCurrentIndex(static_cast<int>(h.ActivePage));
    }
    StaticText1->setText(ToQt(h.Top.label));
    UpDnNumber->setMaximum(h.Top.upDownMaximum);
    const QString number = ToQt(h.Top.numberText);
    // Writing the same text again would move the caret to its end. Someone who types 1 into "23"
    // to get "213" would find the caret behind the 3. The blocker keeps EdtROMNumChange() from
    // running for the model's own text.
    if (EdtROMNum->text() != number) {
        const QSignalBlocker blockNumber(EdtROMNum);
        EdtROMNum->setText(number);
    }
    EdtROMAddress->setText(ToQt(h.Top.addressText));
    PnlFilename->setText(ToQt(h.FileNamePanel));
    PnlMemType->setText(ToQt(h.MemTypePanel));
    RadioSRAM->setChecked(h.SelectedMemory == MemoryType::Sram);
    RadioFLASH->setChecked(h.SelectedMemory == MemoryType::Flash);
    ChkAuto->setChecked(model_.autoFind.Checked);
    if (SRSheet != nullptr) {
        SRSheet->render();
        FLASHSheet->render();
    }
    // The map is built anew from the contents list and the flash type, which is left out while
    // nobody can see it.
    if (DockDeviceMap != nullptr && DockDeviceMap->isVisible()) {
        MapView->setMap(DeviceMap(model_.contents, desk_.link.connection.FlashType));
    }
    // Comes after the model's values are shown, as enabling depends on the mode and on the
    // automatic search.
    UpdateControlStates();
    setWindowTitle(WindowTitle());
}

QString MainWindow::WindowTitle() const {
    // The file panel names what the handler holds (an imported HEX file and a
    // download too); its placeholder and error texts name no file.
    const std::string& panel = model_.handler.FileNamePanel;
    if (panel.empty() || panel == RomHandler::kNoOpenFile || panel.starts_with("Error ")) {
        return "Tarvel Manager";
    }
    // A panel that reads "DEMO.ROM" puts that name in front of the program's name.
    return ToQt(panel) + " - Tarvel Manager";
}
