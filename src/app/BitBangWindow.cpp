/*
 * Connects the buttons, panels and one timer of the pin test window to the BitBang model, which
 * does the device work and keeps the pin, byte and mode state. A click calls the model, and the
 * show methods then copy its state to the widgets, so the window keeps no second copy of that
 * state. In a continuous mode TmrIO calls the model's Tick and refreshes the display. Whatever may
 * change a mode must be followed by showModes, which sets the button captions, starts or stops the
 * timer and updates the device controls.
 */
#include "BitBangWindow.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHideEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStatusBar>
#include <QTimer>
#include <QVBoxLayout>

#include "QtText.h"
#include "WidgetStyle.h"
#include "Widgets.h"
#include "handler/DeviceDesk.h"
#include "model/TextHelpers.h"
#include "prefs/IniFile.h"
#include "prefs/WindowPositions.h"

namespace {

// A pin's or the port's state.
QLabel* makePanel(QWidget* parent, const QString& name, const char* text, int width = 28) {
    QLabel* panel = MakePanel(parent, name, width, PanelWeight::Normal);
    panel->setText(QString::fromLatin1(text));
    return panel;
}

// The index is the bit number in LowPins(). The names, the labels below and the button list in the
// constructor must keep the same order, as one loop reads all three.
constexpr std::array<const char*, 8> kLowPanelNames{"PnlX_CLK",    "PnlX_DIN", "PnlX_DOUT",
                                                    "PnlX_STROBE", "PnlX_EN",  "PnlX_PE",
                                                    "PnlX_DAV",    "PnlX_BSY"};
constexpr std::array<const char*, 8> kLowPinLabels{"/X_CLK", "X_DIN", "/X_DOUT", "/X_STROBE",
                                                   "/X_EN",  "/X_PE", "/X_DAV",  "/X_BSY"};
constexpr std::array<const char*, 4> kHighPinLabels{"/X_SPARE0", "/X_SPARE1", "/X_SPARE2",
                                                    "PWR CPLD"};

}  // namespace

// The base class and the model are given the same busy object, so both look at one device lock.
BitBangWindow::BitBangWindow(IniFile& ini, DeviceDesk& desk, UiPort* dialogs, QWidget* parent)
    : DeviceToolWindow(ini, AppWindow::BitBang, desk.busy, dialogs,
                       Qt::MSWindowsFixedSizeDialogHint, parent),
      bitBang_(desk.link, desk.busy) {
    setObjectName("BitBang");
    setWindowTitle("BitBang");

    auto* statusGroup = new QGroupBox("Tarvel Status", this);
    statusGroup->setObjectName("Pnl_TarvStatus");
    BtnInitTarv =
        MakeButton(statusGroup, "BtnInitTarv", "Init Tarvel", "Initialize Tarvel USB Interface");
    PnlStatusTarv = makePanel(statusGroup, "PnlStatusTarv", "STATUS", 90);
    PnlStatusTarv->setToolTip("Click for detailed error messages");
    auto* statusRow = new QHBoxLayout(statusGroup);
    statusRow->addWidget(BtnInitTarv);
    statusRow->addWidget(PnlStatusTarv);

    auto* ioGroup = new QGroupBox("I/O Control", this);
    auto* ioGrid = new QGridLayout(ioGroup);
    ioGrid->addWidget(new QLabel("Toggle Output", ioGroup), 0, 0);
    ioGrid->addWidget(new QLabel("State", ioGroup), 0, 2);
    BtnX_CLK = MakeButton(ioGroup, "BtnX_CLK", "/X_CLK");
    BtnX_DIN = MakeButton(ioGroup, "BtnX_DIN", "X_DIN");
    BtnX_STROBE = MakeButton(ioGroup, "BtnX_STROBE", "/X_STROBE");
    BtnX_EN = MakeButton(ioGroup, "BtnX_EN", "/X_EN");
    BtnX_PE = MakeButton(ioGroup, "BtnX_PE", "/X_PE");
    Btn_CPLD = MakeButton(ioGroup, "Btn_CPLD", "PWR CPLD");
    // Indexed by bit. A null entry marks a pin without a toggle button, bits 2, 6 and 7 here,
    // which gets a plain label instead.
    const std::array<QPushButton*, 8> lowButtons{BtnX_CLK, BtnX_DIN, nullptr, BtnX_STROBE,
                                                 BtnX_EN,  BtnX_PE,  nullptr, nullptr};
    for (int bit = 0; bit < 8; ++bit) {
        const auto i = static_cast<std::size_t>(bit);
        if (lowButtons[i] != nullptr) {
            ioGrid->addWidget(lowButtons[i], bit + 1, 0);
        } else {
            ioGrid->addWidget(new QLabel(kLowPinLabels[i], ioGroup), bit + 1, 0);
        }
        LowPanels[i] = makePanel(ioGroup, kLowPanelNames[i], "0");
        ioGrid->addWidget(LowPanels[i], bit + 1, 2);
    }
    // Continues the grid below the low pins: bit 0 goes to row 9 and bit 3 to row 12. Only bit 3
    // has a button, as it can be toggled; the others are just shown.
    for (int bit = 0; bit < 4; ++bit) {
        const auto i = static_cast<std::size_t>(bit);
        if (bit == 3) {
            ioGrid->addWidget(Btn_CPLD, bit + 9, 0);
        } else {
            ioGrid->addWidget(new QLabel(kHighPinLabels[i], ioGroup), bit + 9, 0);
        }
        // The panel for bit 3 is therefore named PnlX_SPARE3, although its button reads PWR CPLD.
        HighPanels[i] = makePanel(ioGroup, QString("PnlX_SPARE%1").arg(bit), "0");
        ioGrid->addWidget(HighPanels[i], bit + 9, 2);
    }
    BtnRefresh = MakeButton(ioGroup, "BtnRefresh", "REFRESH", "Read input status");
    BtnContIn = MakeButton(ioGroup, "BtnContIn", "CONT", "Read input status");
    BtnContOut = MakeButton(ioGroup, "BtnContOut", "CONT Toggle", "Toggle All Ports Continuous");
    ioGrid->addWidget(BtnRefresh, 13, 0);
    ioGrid->addWidget(BtnContIn, 13, 2);
    ioGrid->addWidget(BtnContOut, 14, 0, 1, 3);

    auto* portGroup = new QGroupBox("Port Control", this);
    BtnReadB = MakeButton(portGroup, "BtnReadB", "Read 1 Byte", "Read Data");
    EdtOutput = new QLineEdit(portGroup);
    EdtOutput->setObjectName("EdtOutput");
    EdtOutput->setMaxLength(16);
    EdtOutput->setAccessibleName("Byte to write");
    // Key releases in the field reach eventFilter of this window, which is how Enter writes the
    // byte.
    EdtOutput->installEventFilter(this);
    // textEdited is sent for user edits only, so the setText inside the handler does not call it
    // again.
    connect(EdtOutput, &QLineEdit::textEdited, EdtOutput,
            [this](const QString& text) { EdtOutput->setText(text.toUpper()); });
    BtnWriteB = MakeButton(portGroup, "BtnWriteB", "Write Byte", "Write 1 Byte");
    BtnJTAGEnabled = MakeButton(portGroup, "BtnJTAGEnabled", "JTAG Enable");
    BtnTestWrite = MakeButton(portGroup, "BtnTestWrite", "Test Write", "Test Write Sequence");
    BtnContCount = MakeButton(portGroup, "BtnContCount", "Cont Count", "Continuous Output Count");
    BtnContRead = MakeButton(portGroup, "BtnContRead", "Cont Read",
                             "Continuous Read Port one Byte at a time");
    PnlStatusHEXPortB = makePanel(portGroup, "PnlStatusHEXPortB", "0", 40);
    PnlStatusBINPortB = makePanel(portGroup, "PnlStatusBINPortB", "00000000", 80);
    PnlAccessCount = makePanel(portGroup, "PnlAccessCount", "0", 60);
    auto* portGrid = new QGridLayout(portGroup);
    portGrid->addWidget(BtnReadB, 0, 0);
    portGrid->addWidget(EdtOutput, 1, 0);
    portGrid->addWidget(BtnWriteB, 1, 1);
    portGrid->addWidget(new QLabel("hex", portGroup), 2, 0);
    portGrid->addWidget(PnlStatusHEXPortB, 2, 1);
    portGrid->addWidget(new QLabel("bin", portGroup), 3, 0);
    portGrid->addWidget(PnlStatusBINPortB, 3, 1);
    portGrid->addWidget(BtnJTAGEnabled, 4, 0);
    portGrid->addWidget(BtnTestWrite, 4, 1);
    portGrid->addWidget(BtnContCount, 5, 0);
    portGrid->addWidget(BtnContRead, 5, 1);
    portGrid->addWidget(PnlAccessCount, 6, 1);

    auto* warning1 = new QLabel("BitBang is for test and debug only", this);
    auto* warning2 = new QLabel("Use is at your own risk!", this);
    for (QLabel* label : {warning1, warning2}) label->setFont(BoldFont(label->font()));

    StatusBar = new QStatusBar(this);
    StatusBar->setObjectName("StatusBar");
    StatusBar->setSizeGripEnabled(false);

    auto* right = new QVBoxLayout;
    right->addWidget(statusGroup);
    right->addWidget(portGroup);
    right->addWidget(warning1);
    right->addWidget(warning2);
    right->addStretch();
    auto* row = new QHBoxLayout;
    row->addWidget(ioGroup);
    row->addLayout(right);
    auto* column = new QVBoxLayout(this);
    column->addLayout(row);
    column->addWidget(StatusBar);
    // The window follows its layout's size hint and cannot be resized, which is also why the
    // status bar has no size grip.
    layout()->setSizeConstraint(QLayout::SetFixedSize);

    TmrIO = new QTimer(this);
    TmrIO->setObjectName("TmrIO");
    // Sets only the interval. The timer is started in showModes, once a continuous mode is on.
    TmrIO->setInterval(BitBang::kTimerIntervalMs);

    connect(BtnInitTarv, &QPushButton::clicked, this, &BitBangWindow::BtnInitTarvClick);
    connect(BtnRefresh, &QPushButton::clicked, this, &BitBangWindow::BtnRefreshClick);
    connect(BtnContIn, &QPushButton::clicked, this, &BitBangWindow::BtnContInClick);
    connect(BtnContOut, &QPushButton::clicked, this, &BitBangWindow::BtnContOutClick);
    connect(BtnContCount, &QPushButton::clicked, this, &BitBangWindow::BtnContCountClick);
    connect(BtnContRead, &QPushButton::clicked, this, &BitBangWindow::BtnContReadClick);
    connect(BtnTestWrite, &QPushButton::clicked, this, &BitBangWindow::BtnTestWriteClick);
    connect(BtnWriteB, &QPushButton::clicked, this, &BitBangWindow::BtnWriteBClick);
    connect(BtnReadB, &QPushButton::clicked, this, &BitBangWindow::BtnReadBClick);
    connect(BtnJTAGEnabled, &QPushButton::clicked, this, &BitBangWindow::BtnJTAGEnabledClick);
    connect(TmrIO, &QTimer::timeout, this, &BitBangWindow::TmrIOTimer);
    const std::pair<QPushButton*, BitBang::Pin> toggles[] = {
        {BtnX_CLK, BitBang::Pin::XClk},       {BtnX_DIN, BitBang::Pin::XDin},
        {BtnX_STROBE, BitBang::Pin::XStrobe}, {BtnX_EN, BitBang::Pin::XEn},
        {BtnX_PE, BitBang::Pin::XPe},         {Btn_CPLD, BitBang::Pin::CpldPower}};
    for (const auto& [button, pin] : toggles) {
        // The pin is captured by value because the table is local and is gone by the time a click
        // arrives. The pins are shown again from the model's state, so the panels do not assume
        // that the toggle worked.
        connect(button, &QPushButton::clicked, this, [this, pin] {
            bitBang_.Toggle(ui(), pin);
            showPins();
        });
    }
    StatusBar->showMessage(ToQt(bitBang_.StatusBarText()));
    // Lists each button that works with the device. The output field is not among them, so a byte
    // can be typed at any time.
    setDeviceControls({BtnInitTarv, BtnX_CLK, BtnX_DIN, BtnX_STROBE, BtnX_EN, BtnX_PE, Btn_CPLD,
                       BtnRefresh, BtnContIn, BtnContOut, BtnReadB, BtnWriteB, BtnJTAGEnabled,
                       BtnTestWrite, BtnContCount, BtnContRead});
    restorePlace();
}

BitBangWindow::~BitBangWindow() {
    // A mode still on gives the lock back as the model goes.
    stopListening();
}

// True while the model wants the timer, that is while a continuous mode runs and the lock is held
// on this window's behalf.
bool BitBangWindow::keepsLock() const {
    return bitBang_.TimerEnabled();
}

bool BitBangWindow::eventFilter(QObject* watched, QEvent* event) {
    // Enter released in the output field writes the byte and selects the text.
    if (watched == EdtOutput && event->type() == QEvent::KeyRelease) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        // Key_Return is the main key and Key_Enter the one on the keypad. The event is still
        // passed on below, so the field handles it as usual.
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            BtnWriteBClick();
            EdtOutput->selectAll();
        }
    }
    return QWidget::eventFilter(watched, event);
}

// The outcome is read back from the model: UsbEnabled() chooses the text and colour of the status
// panel, and the status bar takes the model's own text. The modes and pins are shown again too, so
// the window agrees with the model whether or not the start succeeded.
void BitBangWindow::BtnInitTarvClick() {
    bitBang_.InitTarvel(ui());
    showModes();
    const bool enabled = bitBang_.UsbEnabled();
    PnlStatusTarv->setText(enabled ? "ENABLED" : "DISABLED");
    SetSignalColour(PnlStatusTarv, enabled ? Signal::Good : Signal::Warning);
    StatusBar->showMessage(ToQt(bitBang_.StatusBarText()));
    showPins();
}

void BitBangWindow::BtnRefreshClick() {
    bitBang_.Refresh(ui());
    showPins();
}

// Shared by the four continuous buttons. The caption comes from the model afterwards, so if the
// model does not take up the mode, the button keeps its old text and the timer is not started for
// it.
void BitBangWindow::flipMode(BitBang::Mode mode) {
    bitBang_.FlipMode(ui(), mode);
    showModes();
}

void BitBangWindow::BtnContInClick() {
    flipMode(BitBang::Mode::ContIn);
}

void BitBangWindow::BtnContOutClick() {
    flipMode(BitBang::Mode::ContToggle);
}

void BitBangWindow::BtnContCountClick() {
    flipMode(BitBang::Mode::ContCount);
}

void BitBangWindow::BtnContReadClick() {
    flipMode(BitBang::Mode::ContRead);
}

void BitBangWindow::BtnTestWriteClick() {
    bitBang_.TestWrite(ui());
}

void BitBangWindow::hideEvent(QHideEvent* event) {
    // The modes must end before showModes runs, because it stops the timer only when the model no
    // longer wants it. Without this the ticks would go on behind a hidden window.
    bitBang_.StopModes();
    showModes();
    QWidget::hideEvent(event);
}

void BitBangWindow::TmrIOTimer() {
    // Not holding the device any more: the modes were ended from outside.
    if (!bitBang_.Tick()) {
        showModes();
        return;
    }
    showPins();
    showPortByte();
    PnlAccessCount->setText(QString::number(bitBang_.TickCount()));
    showModes();  // a lost device ends every mode
}

void BitBangWindow::BtnWriteBClick() {
    // The typed text goes to the model as it is, and the panels change only when the write is
    // done. After a failure they still show the earlier byte.
    if (bitBang_.WriteByte(ui(), FromQt(EdtOutput->text())).done()) showPortByte();
}

void BitBangWindow::BtnReadBClick() {
    if (bitBang_.ReadByte(ui()).done()) showPortByte();
}

void BitBangWindow::BtnJTAGEnabledClick() {
    bitBang_.JtagEnable(ui());
}

// Bit n of the model's value goes to panel n. If LowPins() is 0x05, the panels for bits 0 and 2,
// PnlX_CLK and PnlX_DOUT, read "1" and the other six "0". The raw bit is shown, also for pins
// whose label starts with a slash.
void BitBangWindow::showPins() {
    for (std::size_t bit = 0; bit < LowPanels.size(); ++bit) {
        LowPanels[bit]->setText((bitBang_.LowPins() >> bit) & 1 ? "1" : "0");
    }
    for (std::size_t bit = 0; bit < HighPanels.size(); ++bit) {
        HighPanels[bit]->setText((bitBang_.HighPins() >> bit) & 1 ? "1" : "0");
    }
}

void BitBangWindow::showPortByte() {
    PnlStatusHEXPortB->setText(ToQt(Hex2(bitBang_.PortByte())));
    PnlStatusBINPortB->setText(ToQt(Bin8(bitBang_.PortByte())));
}

// Safe to call repeatedly, since it derives everything from the model's present state.
void BitBangWindow::showModes() {
    const std::pair<QPushButton*, BitBang::Mode> buttons[] = {
        {BtnContIn, BitBang::Mode::ContIn},
        {BtnContOut, BitBang::Mode::ContToggle},
        {BtnContCount, BitBang::Mode::ContCount},
        {BtnContRead, BitBang::Mode::ContRead}};
    for (const auto& [button, mode] : buttons) {
        button->setText(ToQt(BitBang::ModeCaption(mode, bitBang_.ModeOn(mode))));
    }
    // Every tick ends up here, and calling start() on a running timer would begin its interval
    // anew. The isActive() check leaves the running rhythm alone.
    if (bitBang_.TimerEnabled() && !TmrIO->isActive()) TmrIO->start();
    if (!bitBang_.TimerEnabled()) TmrIO->stop();
    // The lock changed before the mode was known to hold it.
    updateDeviceControls();
}
