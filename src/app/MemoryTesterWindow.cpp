/*
 * Builds the memory tester window and turns its clicks into calls on tester_ and shipping_. A test
 * or the shipping configuration starts in runTest, which empties the report, drops an old stop
 * request and copies the option widgets into tester_.options before the work begins. The work
 * reports through ui(), the same port on which STOP places its request, so one port links the
 * buttons, the running test and Memo1. The shipping folder lives in a read-only field, is filled
 * from the INI file and is written back when another one is chosen.
 */
#include "MemoryTesterWindow.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QFileDialog>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "QtText.h"
#include "WidgetStyle.h"
#include "Widgets.h"
#include "diag/ShippingFolder.h"
#include "handler/DeviceDesk.h"
#include "prefs/IniFile.h"
#include "prefs/WindowPositions.h"

namespace {

QLabel* warningNote(QWidget* parent, const char* text) {
    auto* label = new QLabel(QString::fromLatin1(text), parent);
    SetSignalColour(label, Signal::Warning);
    return label;
}

}  // namespace

// Members are built in the order the header declares them, and shipping_ takes tester_, so tester_
// must stay declared before it. The widgets come first in the body, because reportTo, the
// connections and setDeviceControls all use pointers that are null until then.
MemoryTesterWindow::MemoryTesterWindow(IniFile& ini, DeviceDesk& desk,
                                       const DataPathEnvironment& data, UiPort* dialogs,
                                       QWidget* parent)
    : DeviceToolWindow(ini, AppWindow::Tester, desk.busy, dialogs, Qt::MSWindowsFixedSizeDialogHint,
                       parent),
      tester_(desk.link, desk.busy),
      shipping_(desk.link, desk.busy, tester_),
      dialogs_(dialogs) {
    setObjectName("Frm_Tester");
    setWindowTitle("Tarvel Tester");

    BtnSRAM = MakeButton(this, "BtnSRAM", "Test SRAM", "Test SRAM Memory");
    BtnFLASH = MakeButton(this, "BtnFLASH", "Test FLASH", "Test FLASH Memory");
    BtnTestAll = MakeButton(this, "BtnTestAll", "Test ALL", "Test SRAM and FLASH");
    BTNQuickSRAM = MakeButton(this, "BTNQuickSRAM", "Quick SRAM", "Test SRAM Page $0 and $1");
    BtnQuickFLASH =
        MakeButton(this, "BtnQuickFLASH", "Quick FLASH", "Erase and Test FLASH Page $0 and $1");
    BtnQuickALL =
        MakeButton(this, "BtnQuickALL", "Quick ALL", "Test SRAM and FLASH Page $0 and $1");
    BtnSTOP = MakeButton(this, "BtnSTOP", "STOP", "Interrupt test");
    BtnProduction = MakeButton(this, "BtnProduction", "Shipping Config",
                               "Shipping configuration and test for Tarvel");
    BtnShippingFolder = MakeButton(this, "BtnShippingFolder", "Folder...",
                                   "Choose the folder of the shipping configuration's files");
    EdtShippingFolder = new QLineEdit(this);
    EdtShippingFolder->setObjectName("EdtShippingFolder");
    EdtShippingFolder->setReadOnly(true);
    // The field is read-only, so its text changes only here and in BtnShippingFolderClick.
    // BtnProductionClick reads the path back from it, which makes the field the window's working
    // copy of the setting.
    EdtShippingFolder->setText(FileNameToQt(ReadShippingFolder(ini, data)));

    RadTest = new QGroupBox("Memory Test", this);
    RadTest->setObjectName("RadTest");
    RadTestItems = new QButtonGroup(RadTest);
    auto* testColumn = new QVBoxLayout(RadTest);
    int item = 0;
    for (const char* caption : {"Fill Only", "Test Only", "Fill and Test"}) {
        auto* radio = new QRadioButton(QString::fromLatin1(caption), RadTest);
        // The ids 0, 1 and 2 follow the order of the captions, and runTest casts the checked id
        // straight to TestMode. Reordering the captions would therefore select another mode.
        // Without an explicit id QButtonGroup would hand out negative ones.
        RadTestItems->addButton(radio, item++);
        testColumn->addWidget(radio);
    }
    RadTestItems->button(static_cast<int>(TestMode::FillAndTest))->setChecked(true);

    RadType = new QGroupBox("Test (only Random implemented)", this);
    RadType->setObjectName("RadType");
    auto* typeGrid = new QGridLayout(RadType);
    int index = 0;
    for (const char* caption :
         {"Fill $0000", "Fill $FFFF", "Fill $5555", "Fill $AAAA", "Random", "All Tests"}) {
        auto* radio = new QRadioButton(QString::fromLatin1(caption), RadType);
        radio->setChecked(index == 4);
        // Fills the grid column by column, three rows high. Random has index 4 and lands in row 1,
        // column 1; All Tests has index 5 and lands in row 2, column 1.
        typeGrid->addWidget(radio, index % 3, index / 3);
        ++index;
    }
    // The group is for show: it cannot be clicked, and runTest takes nothing from it.
    RadType->setEnabled(false);

    ChkDoubleMem = MakeCheck(this, "ChkDoubleMem", "2* SRAM Test", "Check for 2* SRAM testing");
    ChkDetail = MakeCheck(this, "ChkDetail", "Detailed Results", "Check for listing of all faults");
    ChkSRAMOnly = MakeCheck(this, "ChkSRAMOnly", "SRAM only", nullptr);

    Memo1 = new QPlainTextEdit(this);
    Memo1->setObjectName("Memo1");
    Memo1->setAccessibleName("Test report");
    Memo1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    Memo1->setMinimumSize(520, 260);

    auto* buttons = new QGridLayout;
    buttons->addWidget(BtnSRAM, 0, 0);
    buttons->addWidget(BtnFLASH, 1, 0);
    buttons->addWidget(BtnTestAll, 2, 0);
    buttons->addWidget(BTNQuickSRAM, 0, 1);
    buttons->addWidget(BtnQuickFLASH, 1, 1);
    buttons->addWidget(BtnQuickALL, 2, 1);
    buttons->addWidget(BtnSTOP, 3, 0);
    buttons->addWidget(BtnProduction, 3, 1);

    auto* checks = new QVBoxLayout;
    checks->addWidget(ChkDoubleMem);
    checks->addWidget(ChkDetail);
    checks->addWidget(ChkSRAMOnly);
    checks->addStretch();

    auto* top = new QHBoxLayout;
    top->addLayout(buttons);
    top->addWidget(RadTest);
    top->addWidget(RadType);
    top->addLayout(checks);

    auto* folder = new QHBoxLayout;
    auto* folderLabel = new QLabel("Shipping folder", this);
    folderLabel->setBuddy(EdtShippingFolder);
    folder->addWidget(folderLabel);
    folder->addWidget(EdtShippingFolder, 1);
    folder->addWidget(BtnShippingFolder);

    auto* column = new QVBoxLayout(this);
    column->addLayout(top);
    column->addLayout(folder);
    column->addWidget(warningNote(this, "Sit back, relax and enjoy the test"));
    column->addWidget(warningNote(this, "ALL MEMORY WILL BE ERASED WITH FILL TESTS!"));
    column->addWidget(Memo1, 1);
    // Ties the window to its layout's size hint, so the user cannot resize it and Memo1 scrolls
    // when a report outgrows it.
    layout()->setSizeConstraint(QLayout::SetFixedSize);

    reportTo(nullptr, nullptr, Memo1);
    // tester_ is handed ui() only with each test call, so this callback is its way to drop a stop
    // request on the same port.
    tester_.ClearStop = [this] { ui().clearStop(); };

    connect(BtnSRAM, &QPushButton::clicked, this, &MemoryTesterWindow::BtnSRAMClick);
    connect(BtnFLASH, &QPushButton::clicked, this, &MemoryTesterWindow::BtnFLASHClick);
    connect(BtnTestAll, &QPushButton::clicked, this, &MemoryTesterWindow::BtnTestAllClick);
    connect(BTNQuickSRAM, &QPushButton::clicked, this, &MemoryTesterWindow::BTNQuickSRAMClick);
    connect(BtnQuickFLASH, &QPushButton::clicked, this, &MemoryTesterWindow::BtnQuickFLASHClick);
    connect(BtnQuickALL, &QPushButton::clicked, this, &MemoryTesterWindow::BtnQuickALLClick);
    connect(BtnSTOP, &QPushButton::clicked, this, &MemoryTesterWindow::BtnSTOPClick);
    connect(BtnProduction, &QPushButton::clicked, this, &MemoryTesterWindow::BtnProductionClick);
    connect(BtnShippingFolder, &QPushButton::clicked, this,
            &MemoryTesterWindow::BtnShippingFolderClick);
    // STOP stays usable: it ends this window's own test.
    setDeviceControls(
        {BtnSRAM, BtnFLASH, BtnTestAll, BTNQuickSRAM, BtnQuickFLASH, BtnQuickALL, BtnProduction});
    restorePlace();
}

template <class Work>
void MemoryTesterWindow::runTest(Work&& work) {
    // The options are read once per run. A box changed afterwards takes effect with the next run.
    Memo1->clear();
    // STOP stays enabled while no test runs, and a press then still leaves a request on the port.
    // Without this call it would carry over into the new run.
    ui().clearStop();
    tester_.options.mode = static_cast<TestMode>(RadTestItems->checkedId());
    tester_.options.doubleSram = ChkDoubleMem->isChecked();
    tester_.options.detail = ChkDetail->isChecked();
    work();
}

void MemoryTesterWindow::BtnSRAMClick() {
    // The last argument selects the quick test, so false asks for the full one; the Quick buttons
    // differ only in passing true.
    runTest([this] { tester_.Test(ui(), MemoryType::Sram, false); });
}

void MemoryTesterWindow::BtnFLASHClick() {
    runTest([this] { tester_.Test(ui(), MemoryType::Flash, false); });
}

void MemoryTesterWindow::BtnTestAllClick() {
    runTest([this] { tester_.TestBoth(ui(), false); });
}

void MemoryTesterWindow::BTNQuickSRAMClick() {
    runTest([this] { tester_.Test(ui(), MemoryType::Sram, true); });
}

void MemoryTesterWindow::BtnQuickFLASHClick() {
    runTest([this] { tester_.Test(ui(), MemoryType::Flash, true); });
}

void MemoryTesterWindow::BtnQuickALLClick() {
    runTest([this] { tester_.TestBoth(ui(), true); });
}

void MemoryTesterWindow::BtnSTOPClick() {
    // Only places the request. Nothing is ended here; the running work has to notice it on the
    // port.
    ui().requestStop();
}

void MemoryTesterWindow::BtnProductionClick() {
    runTest([this] {
        // Going through runTest gives tester_, which shipping_ was built with, the current options
        // first. ChkSRAMOnly counts for this button alone and is passed as an argument.
        shipping_.Run(ui(), FileNameFromQt(EdtShippingFolder->text()), ChkSRAMOnly->isChecked());
    });
}

void MemoryTesterWindow::BtnShippingFolderClick() {
    QString chosen;
    if (dialogs_ != nullptr) {
        // Tests answer the folder chooser like a file dialog.
        const auto answer = dialogs_->openFile({"Shipping folder", {}, {}, {}, {}});
        if (answer) chosen = FileNameToQt(*answer);
    } else {
        chosen =
            QFileDialog::getExistingDirectory(this, "Shipping folder", EdtShippingFolder->text());
    }
    // A cancelled chooser leaves chosen empty on either path, and then both the field and the INI
    // file keep the old folder.
    if (chosen.isEmpty()) return;
    EdtShippingFolder->setText(chosen);
    WriteShippingFolder(ini(), FileNameFromQt(chosen));
    ini().Save();
}
