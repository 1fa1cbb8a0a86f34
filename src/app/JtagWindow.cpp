/*
 * Builds the firmware window and passes its clicks to the desk's JTAG workflows. Opening,
 * programming and the two ID reads go through runWork, which marks the window as running, does the
 * work before it returns and refreshes the controls around it. The workflows report to the
 * window's port, which is tied to PnlError, ProgressJTAG and MemoJTAG. Which controls are usable
 * follows from running_, stoppable_, the device lock and, for the debug group, the Enable Debug
 * switch. The JTAG mode switch works outside runWork, since the mode lasts beyond the click.
 */
#include "JtagWindow.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeySequence>
#include <QLabel>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QShortcut>
#include <QVBoxLayout>

#include "ElidedLabel.h"
#include "QtText.h"
#include "WidgetStyle.h"
#include "Widgets.h"
#include "handler/DeviceDesk.h"
#include "prefs/IniFile.h"
#include "prefs/WindowPositions.h"
#include "work/WorkResult.h"

namespace {

// Shown in the memo one entry per line, in this order. The text is converted with fromLatin1, so
// it must stay within Latin-1.
constexpr const char* kInstructions[] = {
    "Firmware Programming is a critical operation, please do only when required",
    "Do not use any of the debugging features, when in doubt please ask",
    "USE OF THE DEBUG FUNCTIONS IS AT YOUR OWN RISK",
    "",
    "When programming new firmware, have your HP41 connected and powered",
    "Do not use your HP41 during firmware programming",
    "Do not disconnect the USB cable and only use trusted firmware files",
    "",
    "Instructions for use:",
    "*  Check the Device ID, this must be $0495B093",
    "*  Check the current Firmware Version (Device ID is shown as well)",
    "*  If no errors occur, firmware may be upgraded",
    "*  Click OPEN to choose the firmware file, must have the *.XSVF  extension",
    "*  Click PROGRAM to do the actual programming",
    "*  During Firmware programming, the contents of the first block of SRAM ",
    "   may be corrupted. It is advised to make a backup before firmware ",
    "   programming.",
    "*  After firmware programming, Connect and Disconnect the Tarvel from ",
    "   your PC and check the firmware version. ",
    "*  Verify the operation of the Tarvel/HP41",
    "*  make certain that you understand the features and changes in the new firmware",
};

struct WarningLabel {
    const char* name;
    const char* caption;
};

// Entry i is stored through slot i of the labels array in buildWarnings, so the two must keep the
// same order and length: a fifth entry here needs a fifth slot there.
constexpr WarningLabel kWarnings[] = {
    {"Label1", "FIRMWARE PROGRAMMING IS A CRITICAL OPERATION. PLEASE DO ONLY WHEN REQUIRED"},
    {"Label2", "DO NOT USE ANY OF THE DEBUGGING FEATURES. WHEN IN DOUBT PLEASE ASK"},
    {"Label3", "HAVE YOUR HP41 CONNECTED AND POWERED. DO NOT USE YOUR HP41 DURING PROGRAMMING"},
    {"Label4", "DO NOT DISCONNECT THE USB CABLE AND ONLY USE TRUSTED FIRMWARE FILES "},
};

}  // namespace

// The order matters: the build functions fill the widget pointers, which are null before, and
// reportTo, connectEvents and updateControls all use them.
JtagWindow::JtagWindow(IniFile& ini, DeviceDesk& desk, UiPort* dialogs, QWidget* parent)
    : DeviceToolWindow(ini, AppWindow::JTAG, desk.busy, dialogs, {}, parent), desk_(desk) {
    setObjectName("Frm_JTAG");
    setWindowTitle("JTAG Mode");

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(6, 6, 6, 0);
    column->addWidget(buildWarnings());
    auto* row = new QHBoxLayout;
    row->addWidget(buildButtons());
    row->addWidget(buildDebugGroup(), 1);
    column->addLayout(row);

    MemoJTAG = new QPlainTextEdit(this);
    MemoJTAG->setObjectName("MemoJTAG");
    MemoJTAG->setAccessibleName("Instructions and JTAG report");
    QFont fixed("Courier New");
    fixed.setStyleHint(QFont::Monospace);
    fixed.setFixedPitch(true);
    MemoJTAG->setFont(fixed);
    MemoJTAG->setLineWrapMode(QPlainTextEdit::NoWrap);
    QStringList lines;
    for (const char* line : kInstructions) lines << QString::fromLatin1(line);
    MemoJTAG->setPlainText(lines.join('\n'));
    column->addWidget(MemoJTAG, 1);
    column->addWidget(buildBottomPanel());

    reportTo(PnlError, ProgressJTAG, MemoJTAG);
    ui().rememberFolders(ini);
    resize(620, 640);
    restorePlace();
    connectEvents();
    updateControls();
}

JtagWindow::~JtagWindow() {
    stopListening();
    // The JTAG mode's session reports to this window's port: it ends first.
    desk_.jtag.EndJtagModeWhenIdle();
    // The player belongs to the desk, not to this window, so a firmware file left open would stay
    // open after the window is gone.
    desk_.jtag.player.CloseXsvf();
}

bool JtagWindow::keepsLock() const {
    return desk_.jtag.JtagEnabled();
}

QWidget* JtagWindow::buildWarnings() {
    auto* box = new QWidget(this);
    auto* column = new QVBoxLayout(box);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(2);
    Label5 = new QLabel("WARNING!", box);
    Label5->setObjectName("Label5");
    QFont big = BoldFont(Label5->font());
    // The heading is scaled from the widget's own font, so a 10 point font gives 15 points.
    big.setPointSizeF(big.pointSizeF() * 1.5);
    Label5->setFont(big);
    SetSignalColour(Label5, Signal::Warning);
    column->addWidget(Label5, 0, Qt::AlignHCenter);
    // Pointers to the members, so that the loop can fill Label1 to Label4 by index.
    QLabel** labels[] = {&Label1, &Label2, &Label3, &Label4};
    for (std::size_t i = 0; i < std::size(kWarnings); ++i) {
        auto* label = new QLabel(QString::fromLatin1(kWarnings[i].caption), box);
        label->setObjectName(QString::fromLatin1(kWarnings[i].name));
        label->setFont(BoldFont(label->font()));
        column->addWidget(label);
        *labels[i] = label;
    }
    return box;
}

QWidget* JtagWindow::buildButtons() {
    auto* box = new QWidget(this);
    auto* column = new QVBoxLayout(box);
    column->setContentsMargins(0, 0, 0, 0);
    BtnOpen = MakeButton(box, "BtnOpen", "Open", "Open Firmware file (*.XSVF)");
    BtnProgram = MakeButton(box, "BtnProgram", "Program", "Program Open Firmware file");
    BtnDevID = MakeButton(box, "BtnDevID", "Device ID", "Read CPLD Device ID");
    BtnFWID = MakeButton(box, "BtnFWID", "FW Version", "Read current Firmware Version");
    BtnDbgEnable = MakeButton(box, "BtnDbgEnable", "Enable Debug");
    for (QPushButton* button : {BtnOpen, BtnProgram, BtnDevID, BtnFWID, BtnDbgEnable}) {
        column->addWidget(button);
    }
    column->addStretch(1);
    return box;
}

QWidget* JtagWindow::buildDebugGroup() {
    GrpDebug = new QGroupBox("Debug Functions - use of these functions at your own risk!", this);
    GrpDebug->setObjectName("GrpDebug");
    auto* grid = new QGridLayout(GrpDebug);
    BtnEnable = MakeButton(GrpDebug, "BtnEnable", "Enable JTAG");
    BtnNext = MakeButton(GrpDebug, "BtnNext", "Next");
    ChkSimulate = MakeCheck(GrpDebug, "ChkSimulate", "Simulate only, no programming");
    ChkLog = MakeCheck(GrpDebug, "ChkLog", "Create Log File");
    ChkUSBProg = MakeCheck(GrpDebug, "ChkUSBProg", "USB Programming (else parallel cable)");
    ChkUSBProg->setChecked(true);
    ChkDebug = MakeCheck(GrpDebug, "ChkDebug", "Enable Step Mode");
    ChkTrace = MakeCheck(GrpDebug, "ChkTrace", "Enable Trace Mode");
    grid->addWidget(BtnEnable, 0, 0);
    grid->addWidget(ChkSimulate, 0, 1);
    grid->addWidget(BtnNext, 1, 0);
    grid->addWidget(ChkLog, 1, 1);
    grid->addWidget(ChkUSBProg, 2, 1);
    grid->addWidget(ChkDebug, 3, 1);
    grid->addWidget(ChkTrace, 4, 1);
    grid->setColumnStretch(1, 1);
    // Must come after all the debug controls are made, because it goes through each of their
    // pointers.
    setDebugControlsEnabled(false);
    return GrpDebug;
}

QWidget* JtagWindow::buildBottomPanel() {
    auto* bottom = new QWidget(this);
    auto* row = new QHBoxLayout(bottom);
    row->setContentsMargins(0, 2, 0, 4);
    PnlStatus = MakePanel(bottom, "PnlStatus", 180, PanelWeight::Bold);
    ProgressJTAG = new QProgressBar(bottom);
    ProgressJTAG->setObjectName("ProgressJTAG");
    ProgressJTAG->setRange(0, 100);
    ProgressJTAG->setValue(0);
    ProgressJTAG->setTextVisible(false);
    PnlError = MakePanel(bottom, "PnlError", 120, PanelWeight::Bold);
    BtnStop = MakeButton(bottom, "BtnStop", "Stop",
                         "Stop a simulation or an ID read after its current step (Esc); "
                         "programming cannot be stopped");
    row->addWidget(PnlStatus);
    row->addWidget(ProgressJTAG, 1);
    row->addWidget(PnlError);
    row->addWidget(BtnStop);
    return bottom;
}

void JtagWindow::connectEvents() {
    connect(BtnOpen, &QPushButton::clicked, this, &JtagWindow::BtnOpenClick);
    connect(BtnProgram, &QPushButton::clicked, this, &JtagWindow::BtnProgramClick);
    connect(BtnDevID, &QPushButton::clicked, this, &JtagWindow::BtnDevIDClick);
    connect(BtnFWID, &QPushButton::clicked, this, &JtagWindow::BtnFWIDClick);
    connect(BtnDbgEnable, &QPushButton::clicked, this, &JtagWindow::BtnDbgEnableClick);
    connect(BtnEnable, &QPushButton::clicked, this, &JtagWindow::BtnEnableClick);
    connect(BtnStop, &QPushButton::clicked, this, &JtagWindow::StopClick);
    // The shortcut works wherever the focus is in this window, and it does not depend on BtnStop
    // being enabled.
    auto* escape = new QShortcut(QKeySequence(Qt::Key_Escape), this);
    connect(escape, &QShortcut::activated, this, &JtagWindow::StopClick);
}

// Work is called directly on the caller's stack, so lambdas may capture locals by reference. A
// click that arrives while work is running, for instance when events are handled between steps, is
// dropped by the first test. The flags are set before updateControls because it reads them: for a
// device ID read both are true, which disables Open and the device controls and enables Stop.
template <class Work>
void JtagWindow::runWork(bool stoppable, Work&& work) {
    if (running_) return;
    ui().clearStop();
    running_ = true;
    stoppable_ = stoppable;
    updateControls();
    work();
    running_ = false;
    stoppable_ = false;
    updateControls();
}

void JtagWindow::updateControls() {
    // Open waits only for this window's own work, so a file can be chosen while another window
    // holds the device.
    BtnOpen->setEnabled(!running_);
    // Device controls also wait for work another window started.
    const bool othersBusy = lockedOut();
    for (QWidget* control :
         std::initializer_list<QWidget*>{BtnProgram, BtnDevID, BtnFWID, BtnDbgEnable, GrpDebug}) {
        control->setEnabled(!running_ && !othersBusy);
    }
    BtnStop->setEnabled(running_ && stoppable_);
}

// Going through runWork keeps the other buttons locked while the file dialog is open; passing
// false keeps Stop disabled, as there is nothing to stop.
void JtagWindow::BtnOpenClick() {
    runWork(false, [this] {
        // The file open before is closed even when the dialog is cancelled,
        // so the panel no longer names it then.
        const std::optional<std::string> panel = desk_.jtag.OpenChosenFile(ui());
        PnlStatus->setText(panel ? FileNameToQt(*panel) : QString());
    });
}

// Simulate and writeLog are fixed at the click, while trace and step are callbacks that read their
// check boxes each time the run asks. With ChkSimulate ticked, the run is stoppable and Program
// gets false for its last argument; unticked, Stop stays disabled and Program gets true.
void JtagWindow::BtnProgramClick() {
    XsvfRunOptions options;
    options.simulate = ChkSimulate->isChecked();
    options.writeLog = ChkLog->isChecked();
    options.trace = [this] { return ChkTrace->isChecked(); };
    options.step = [this] { return ChkDebug->isChecked(); };
    // A simulation leaves the firmware as it is: only a real run asks first.
    runWork(options.simulate, [&] { desk_.jtag.Program(ui(), options, !options.simulate); });
}

void JtagWindow::BtnDevIDClick() {
    runWork(true, [this] {
        // Only the Stopped outcome is handled here; for the others this window adds no status text
        // of its own.
        if (desk_.jtag.DeviceId(ui()).outcome == WorkResult::Outcome::Stopped) {
            ui().statusText("STOPPED");
        }
    });
}

// Takes the same path as BtnDevIDClick, stoppable and with the same handling of a stop.
void JtagWindow::BtnFWIDClick() {
    runWork(true, [this] {
        if (desk_.jtag.FirmwareVersion(ui()).outcome == WorkResult::Outcome::Stopped) {
            ui().statusText("STOPPED");
        }
    });
}

// Works on the controls one by one, while updateControls switches the whole group box. In Qt a
// child is usable only when it and its parent are both enabled, so re-enabling GrpDebug after a
// run does not unlock controls that are disabled here.
void JtagWindow::setDebugControlsEnabled(bool enabled) {
    for (QWidget* control : std::initializer_list<QWidget*>{
             BtnNext, BtnEnable, ChkSimulate, ChkTrace, ChkDebug, ChkLog, ChkUSBProg}) {
        control->setEnabled(enabled);
    }
}

void JtagWindow::BtnDbgEnableClick() {
    if (!debugEnabled_) {
        setDebugControlsEnabled(true);
        BtnDbgEnable->setText("Disable Debug");
        debugEnabled_ = true;
        return;
    }
    // A JTAG mode left on would hold the device, with its switch locked away.
    if (desk_.jtag.JtagEnabled()) BtnEnableClick();
    setDebugControlsEnabled(false);
    BtnDbgEnable->setText("Enable Debug");
    debugEnabled_ = false;
    // BtnProgramClick reads these boxes even while they are disabled, so a tick left behind would
    // still shape the next run, with no way to change it until debugging is enabled again.
    for (QCheckBox* check : {ChkSimulate, ChkTrace, ChkDebug, ChkLog}) check->setChecked(false);
    ChkUSBProg->setChecked(true);
}

// The caption is taken from JtagEnabled after the call instead of being flipped, so it shows the
// real state even when the mode did not change.
void JtagWindow::BtnEnableClick() {
    desk_.jtag.ToggleJtag(ui(), ChkUSBProg->isChecked());
    BtnEnable->setText(desk_.jtag.JtagEnabled() ? "Disable JTAG" : "Enable JTAG");
    // The lock changed before the mode was known to hold it.
    updateControls();
    // Paints at once instead of waiting for the event loop.
    repaint();
}

// Esc arrives here even when the Stop button is disabled, so the flags are tested again. Without
// the test, Esc during a real programming run would put a stop request on the port.
void JtagWindow::StopClick() {
    if (running_ && stoppable_) ui().requestStop();
}

// Programming is tested first, so a refused close leaves the run untouched and the window on
// screen. In the other case StopClick only places a request: the work ends at a later step,
// possibly after the window has gone from the screen.
void JtagWindow::closeEvent(QCloseEvent* event) {
    if (desk_.jtag.Programming()) {
        event->ignore();
        ui().warning(JtagWorkflows::kProgrammingRunning, JtagWorkflows::kProgrammingRunningDetail);
        return;
    }
    StopClick();
    event->accept();
}
