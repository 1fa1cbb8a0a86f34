/*
 * Builds the window for raw traffic with the calculator and ties its widgets to an IoHandler. A
 * click on Read, Cont Read or Write clears the port's stop request and then calls io_, which
 * answers through the callbacks stored in io_.view: they set the pin labels, fill the memos and
 * rewrite the hex field. Stopping goes two ways, to io_ and to the window's port, and is also
 * triggered by hiding the window and by the program's end.
 */
#include "IoHandlerWindow.h"

#include <QApplication>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHideEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "QtText.h"
#include "WidgetStyle.h"
#include "Widgets.h"
#include "handler/DeviceDesk.h"
#include "prefs/IniFile.h"
#include "prefs/WindowPositions.h"

namespace {

QPlainTextEdit* makeMemo(QWidget* parent, const char* name) {
    auto* memo = new QPlainTextEdit(parent);
    memo->setObjectName(QString::fromLatin1(name));
    // A scroll bar that is always there keeps the text width constant while lines are appended.
    memo->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    // Lines aligned right, as the words arrive.
    QTextOption option = memo->document()->defaultTextOption();
    option.setAlignment(Qt::AlignRight);
    memo->document()->setDefaultTextOption(option);
    return memo;
}

QString Level(bool high) {
    return high ? "Hi" : "Lo";
}

}  // namespace

// The same desk.busy is handed to the base class and to io_.
IoHandlerWindow::IoHandlerWindow(IniFile& ini, DeviceDesk& desk, UiPort* dialogs, QWidget* parent)
    : DeviceToolWindow(ini, AppWindow::IOHandler, desk.busy, dialogs, {}, parent),
      io_(desk.link, desk.busy) {
    setObjectName("Frm_IOHandler");
    setWindowTitle("Tarvel I/O Handler");

    auto* experimental = new QLabel("! EXPERIMENTAL !", this);
    experimental->setFont(BoldFont(experimental->font()));
    Lbl_XDAV = new QLabel("Hi/Lo", this);
    Lbl_XDAV->setObjectName("Lbl_XDAV");
    Lbl_XBSY = new QLabel("Hi/Lo", this);
    Lbl_XBSY->setObjectName("Lbl_XBSY");
    LblDataRead = new QLabel("Data", this);
    LblDataRead->setObjectName("LblDataRead");
    BtnRead = MakeButton(this, "BtnRead", "Read");
    BtnContRead = MakeButton(this, "BtnContRead", "Cont Read");
    BtnStop = MakeButton(this, "BtnStop", "Stop Read");
    BtnWrite = MakeButton(this, "BtnWrite", "Write");
    // Starts empty: what it holds is sent by Write.
    EdtHex = new QLineEdit(this);
    EdtHex->setObjectName("EdtHex");
    EdtHex->setPlaceholderText("hex bytes, e.g. 12 3 4A");
    EdtHex->setAccessibleName("Hex bytes to write");
    MemData = makeMemo(this, "MemData");
    MemData->setAccessibleName("Words received");
    MemAlpha = makeMemo(this, "MemAlpha");
    MemAlpha->setAccessibleName("Characters received");

    auto* pins = new QGridLayout;
    pins->addWidget(new QLabel("X_DAV", this), 0, 0);
    pins->addWidget(Lbl_XDAV, 0, 1);
    pins->addWidget(new QLabel("X_BSY", this), 1, 0);
    pins->addWidget(Lbl_XBSY, 1, 1);
    pins->addWidget(LblDataRead, 2, 0, 1, 2);
    auto* buttons = new QVBoxLayout;
    buttons->addWidget(experimental);
    buttons->addLayout(pins);
    for (QPushButton* button : {BtnRead, BtnContRead, BtnStop, BtnWrite}) {
        buttons->addWidget(button);
    }
    buttons->addWidget(EdtHex);
    buttons->addStretch();
    // The stretch factors share the width beside the buttons about 1 to 2: 600 pixels give MemData
    // some 200 and MemAlpha some 400.
    auto* row = new QHBoxLayout(this);
    row->addLayout(buttons);
    row->addWidget(MemData, 1);
    row->addWidget(MemAlpha, 2);

    // These callbacks use the child widgets through this. As a member, io_ is destroyed before the
    // QWidget base deletes its children, so the pointers stay valid for as long as io_ exists.
    io_.view.pins = [this](bool dav, bool bsy) {
        Lbl_XDAV->setText(Level(dav));
        Lbl_XBSY->setText(Level(bsy));
    };
    io_.view.dataRead = [this](const std::string& text) { LblDataRead->setText(ToQt(text)); };
    io_.view.clearMemos = [this] {
        MemData->clear();
        MemAlpha->clear();
    };
    io_.view.addData = [this](const std::string& line) { MemData->appendPlainText(ToQt(line)); };
    io_.view.addAlpha = [this](const std::string& line) { MemAlpha->appendPlainText(ToQt(line)); };
    io_.view.hexText = [this](const std::string& text) { EdtHex->setText(ToQt(text)); };

    // A loop still waiting on the device must end for the program to end.
    connect(qApp, &QCoreApplication::aboutToQuit, this, &IoHandlerWindow::BtnStopClick);
    connect(BtnRead, &QPushButton::clicked, this, &IoHandlerWindow::BtnReadClick);
    connect(BtnContRead, &QPushButton::clicked, this, &IoHandlerWindow::BtnContReadClick);
    connect(BtnStop, &QPushButton::clicked, this, &IoHandlerWindow::BtnStopClick);
    connect(BtnWrite, &QPushButton::clicked, this, &IoHandlerWindow::BtnWriteClick);
    // Stop stays usable: it ends this window's own receive loop.
    setDeviceControls({BtnRead, BtnContRead, BtnWrite});
    restorePlace();
}

IoHandlerWindow::~IoHandlerWindow() {
    stopListening();
    io_.Stop();
}

// A stop request stays on the port after BtnStopClick or after the window was hidden, so it must
// be cleared before new work starts.
void IoHandlerWindow::BtnReadClick() {
    ui().clearStop();
    io_.Read(ui());
}

void IoHandlerWindow::BtnContReadClick() {
    ui().clearStop();
    io_.ContRead(ui());
}

// The window system can also send a hide event when the window is minimised, and that stops a
// receive as well.
void IoHandlerWindow::hideEvent(QHideEvent* event) {
    BtnStopClick();
    QWidget::hideEvent(event);
}

// With nothing running, the request simply stays set on the port until the next Read, Cont Read or
// Write clears it.
void IoHandlerWindow::BtnStopClick() {
    io_.Stop();
    ui().requestStop();
}

// The hex is not parsed here: io_ gets the text as typed, and may put other text in the field
// through the hexText callback.
void IoHandlerWindow::BtnWriteClick() {
    ui().clearStop();
    io_.Write(ui(), FromQt(EdtHex->text()));
}
