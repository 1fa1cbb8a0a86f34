/*
 * Shows a dialog for editing the program's stored preferences and writes the accepted values back.
 * Each show event reloads the ini into settings_ and fills the widgets from it; Apply copies the
 * widgets into settings_, saves the ini and tells listeners through signals. While the person
 * types, the two speed fields also keep a parsed raw value, and Apply uses that instead of the
 * text. OK is Apply followed by closing, while Cancel reloads settings_ from the ini. Only the
 * window's place is handled outside that cycle: restored on construction, stored on destruction.
 */
#include "PreferencesDialog.h"

#include <cstdio>
#include <utility>

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "QtText.h"
#include "StoredPlace.h"
#include "WidgetStyle.h"
#include "Widgets.h"
#include "port/UiPort.h"
#include "prefs/IniFile.h"
#include "prefs/PreferenceEntries.h"
#include "prefs/Settings.h"
#include "prefs/WindowPositions.h"

namespace {

// The position in this array is the radio button's id and also the value kept in
// settings_.Mnemonics. Reordering the entries would change the meaning of values already saved,
// and the loop in buildControls counts on exactly four.
constexpr const char* kMnemonicItems[] = {
    "Jacobs/De Arras (JDA)",
    "HP",
    "ZenCode",
    "SKD41 (JDA only, experimental)",
};

// Shared by both speed fields. The number works as a divisor, so a larger entry means a slower
// link.
constexpr const char* kSpeedHint = "0=high speed (6 MHz); 65535=slowest";

// A field for a number of up to seven digits.
QLineEdit* makeNumberEdit(QWidget* parent, const char* name, const char* hint) {
    QLineEdit* edit = MakeEdit(parent, name, hint);
    // Seven zeros are measured in the field's own font, so the width follows the font in use. This
    // bounds only the visible width; a limit on the typed length has to be set separately, as the
    // speed fields do.
    edit->setFixedWidth(edit->fontMetrics().horizontalAdvance("0000000") + 12);
    return edit;
}

}  // namespace

// Builds the controls but loads no values; that waits for the show event. RestorePlace comes after
// resize, because the other way round the design size would replace a restored one.
PreferencesDialog::PreferencesDialog(IniFile& ini, Settings& settings, QWidget* parent)
    : QDialog(parent), ini_(ini), settings_(settings) {
    setObjectName("FrmPreferences");
    setWindowTitle("Preferences");
    // CustomizeWindowHint switches off the default title bar set, so each wanted element has to be
    // listed. Maximize is left out by not being named.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                   Qt::WindowCloseButtonHint);
    buildControls();
    resize(kDesignSize);

    RestorePlace(*this, ini_, AppWindow::Pref);
}

// Stores the window's place before Save, so that it is part of what gets written. A failure goes
// to stderr here, unlike in SaveIni, which emits a signal, and one flagged as repeated is not
// printed again.
PreferencesDialog::~PreferencesDialog() {
    StorePlace(*this, ini_, AppWindow::Pref);
    // At termination no window is left to show a box.
    const IniSaveResult saved = ini_.Save();
    if (!saved.ok && !saved.repeated) std::fprintf(stderr, "%s\n", saved.message.c_str());
}

// Creates the widgets and layouts, and connects the handlers last, so nothing set during building
// reaches them. The order of creation matters, because Qt takes the default tab order from it.
void PreferencesDialog::buildControls() {
    auto* disassembler = new QGroupBox("Disassembler Settings", this);
    disassembler->setObjectName("GrpDisassembler");
    auto* left = new QVBoxLayout(disassembler);
    ChkComments = MakeCheck(disassembler, "ChkComments", "Auto Comments",
                            "Enable automatic Disassembler comment generation");
    ChkAutoLabel = MakeCheck(disassembler, "ChkAutoLabel", "Auto Label Generation",
                             "Enable automatic label generation");
    ChkMainFrame = MakeCheck(disassembler, "ChkMainFrame", "Use MainFrame Label File",
                             "Use MainFrame label file");
    ChkXROM = MakeCheck(disassembler, "ChkXROM", "Use XROM File", "use XROM file");
    ChkSkipNOPS =
        MakeCheck(disassembler, "ChkSkipNOPS", "Skip multiple NOPs", "Skip multiple NOPS");
    for (QCheckBox* check : {ChkComments, ChkAutoLabel, ChkMainFrame, ChkXROM, ChkSkipNOPS})
        left->addWidget(check);

    auto* mnemonics = new QGroupBox("Mnemonics Type", disassembler);
    mnemonics->setObjectName("GrpMnem");
    mnemonics->setToolTip("Select preferred mnemonics type");
    auto* mnemonicColumn = new QVBoxLayout(mnemonics);
    GrpMnem = new QButtonGroup(mnemonics);
    for (int i = 0; i < 4; ++i) {
        auto* item = new QRadioButton(QString::fromLatin1(kMnemonicItems[i]), mnemonics);
        item->setObjectName(QString("GrpMnemItem%1").arg(i));
        GrpMnem->addButton(item, i);
        mnemonicColumn->addWidget(item);
    }
    // Gives the exclusive group a selection from the start, so one stays checked even if FormShow
    // finds no button for the stored value.
    GrpMnem->button(0)->setChecked(true);
    left->addWidget(mnemonics);
    left->addStretch(1);

    auto* communication = new QGroupBox("Tarvel Communication", this);
    communication->setObjectName("GrpCommunication");
    auto* grid = new QGridLayout(communication);
    // The next free grid row, shared by addRow, which captures it by reference, and by the check
    // box rows, which advance it by hand. The seven captioned fields take rows 0 to 6, the check
    // boxes 7 to 9 and the serial number row 10.
    int row = 0;
    // Each caption takes its field's Alt+letter.
    auto addRow = [&](const char* caption, char key, QWidget* field, QLabel* after) {
        auto* label = new QLabel(WithAccelerator(QString::fromLatin1(caption), key), communication);
        // A label cannot take focus itself; without a buddy its Alt+letter would do nothing.
        label->setBuddy(field);
        grid->addWidget(label, row, 0);
        grid->addWidget(field, row, 1);
        grid->addWidget(after, row, 2);
        ++row;
    };
    auto unit = [communication](const char* text) {
        return new QLabel(QString::fromLatin1(text), communication);
    };

    EdtCommSpeed = makeNumberEdit(communication, "EdtCommSpeed", kSpeedHint);
    // Limits the characters, not the value: 65535 just fits, but so does 99999.
    EdtCommSpeed->setMaxLength(5);
    LblMPSSE = unit("0000 bps");
    LblMPSSE->setObjectName("LblMPSSE");
    addRow("Comm Speed", 's', EdtCommSpeed, LblMPSSE);

    CmbBlockSize = new QComboBox(communication);
    CmbBlockSize->setObjectName("CmbBlockSize");
    CmbBlockSize->setToolTip("Communication Block Size (must be power of 2)");
    // Items are added in index order without sorting, because FormShow and BtnApplyClick translate
    // between block size and list position by that index.
    for (int item = 0; item < static_cast<int>(kBlocksizeChoices.size()); ++item)
        CmbBlockSize->addItem(ToQt(BlocksizeItemText(item)));
    addRow("Comm Block Size", 'b', CmbBlockSize, unit(""));

    EdtJTAGSpeed = makeNumberEdit(communication, "EdtJTAGSpeed", kSpeedHint);
    EdtJTAGSpeed->setMaxLength(5);
    LblJTAG = unit("0000 bps");
    LblJTAG->setObjectName("LblJTAG");
    addRow("JTAG Speed", 'j', EdtJTAGSpeed, LblJTAG);

    EdtUSBTO =
        makeNumberEdit(communication, "EdtUSBTO", "USB Communication Time Out (default 1 sec)");
    addRow("USB Timeout", 'u', EdtUSBTO, unit("(milliseconds)"));
    EdtFLASHTO =
        makeNumberEdit(communication, "EdtFLASHTO", "FLASH Byte Program Time Out (default 1 sec)");
    addRow("Flash Prog Timeout", 'f', EdtFLASHTO, unit("(milliseconds)"));
    EdtSecTO =
        makeNumberEdit(communication, "EdtSecTO", "FLASH Sector Erase Time Out (default 5 sec)");
    addRow("Sector Erase Timeout", 't', EdtSecTO, unit("(milliseconds)"));
    EdtALLTO =
        makeNumberEdit(communication, "EdtALLTO", "FLASH Erase ALL Time Out (default 5 sec)");
    addRow("Erase All Timeout", 'l', EdtALLTO, unit("(milliseconds)"));

    ChkAutoVerify = MakeCheck(communication, "ChkAutoVerify", "Auto Verify",
                              "Enable Automatic Verify after dowload");
    ChkConfDown =
        MakeCheck(communication, "ChkConfDown", "Confirm Download", "Enable Confirm on Download");
    ChkAutoFind = MakeCheck(communication, "ChkAutoFind", "Auto Find free ROM",
                            "Enable Automatic Find of free ROM space");
    ChkSRAMDefault = MakeCheck(communication, "ChkSRAMDefault", "SRAM default Memory Type",
                               "when checked, SRAM is defautl memory type, else FLASH");
    grid->addWidget(ChkAutoVerify, row, 0);
    grid->addWidget(ChkAutoFind, row, 1, 1, 2);
    ++row;
    grid->addWidget(ChkConfDown, row, 0);
    grid->addWidget(ChkSRAMDefault, row, 1, 1, 2);
    ++row;
    ChkFastTransfers = MakeCheck(communication, "ChkFastTransfers", "Fast transfers",
                                 "Program FLASH in pipelined groups and read page heads ahead");
    grid->addWidget(ChkFastTransfers, row, 0);
    ChkTrafficLog = MakeCheck(communication, "ChkTrafficLog", "Traffic log",
                              "Write every USB driver call with its bytes to tarvel-traffic.log "
                              "beside the settings file, for a problem report");
    grid->addWidget(ChkTrafficLog, row, 1, 1, 2);
    ++row;
    EdtTarvelSerial = new QLineEdit(communication);
    EdtTarvelSerial->setObjectName("EdtTarvelSerial");
    EdtTarvelSerial->setToolTip(
        "With several Tarvels attached, the serial number of the one to use (the message "
        "that found them lists them); empty when only one is attached");
    addRow("Chosen Tarvel S/N", 'h', EdtTarvelSerial, unit(""));
    grid->setColumnStretch(2, 1);
    // The check boxes read across, row by row.
    setTabOrder(ChkAutoVerify, ChkAutoFind);
    // The boxes were created as verify, confirm, find, SRAM, but the grid shows verify and find
    // above confirm and SRAM. Each call starts with the widget that ended the one before, which
    // keeps the chain unbroken; a new box has to be linked in at its place.
    setTabOrder(ChkAutoFind, ChkConfDown);
    setTabOrder(ChkConfDown, ChkSRAMDefault);
    setTabOrder(ChkSRAMDefault, ChkFastTransfers);
    setTabOrder(ChkFastTransfers, ChkTrafficLog);
    setTabOrder(ChkTrafficLog, EdtTarvelSerial);

    BtnOK = MakeButton(this, "BtnOK", "OK", "Apply changes and close Preferences Dialog");
    BtnCancel = MakeButton(this, "BtnCancel", "Cancel", "Cancel without saving changes");
    BtnApply = MakeButton(this, "BtnApply", "Apply", "Apply Changes");
    BtnOK->setDefault(true);
    // These letters must differ from each other and from the caption letters s, b, j, u, f, t, l
    // and h. Qt treats a letter used twice as ambiguous and moves the focus instead of clicking.
    const std::pair<QAbstractButton*, char> accelerators[] = {
        {ChkComments, 'm'},    {ChkAutoLabel, 'g'},     {ChkMainFrame, 'n'},  {ChkXROM, 'x'},
        {ChkSkipNOPS, 'k'},    {ChkAutoVerify, 'v'},    {ChkConfDown, 'd'},   {ChkAutoFind, 'r'},
        {ChkSRAMDefault, 'y'}, {ChkFastTransfers, 'e'}, {ChkTrafficLog, 'i'}, {BtnOK, 'o'},
        {BtnCancel, 'c'},      {BtnApply, 'a'},
    };
    for (const auto& [button, key] : accelerators)
        button->setText(WithAccelerator(button->text(), key));
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    for (QPushButton* button : {BtnOK, BtnCancel, BtnApply}) buttons->addWidget(button);

    auto* groups = new QHBoxLayout;
    groups->addWidget(disassembler);
    groups->addWidget(communication, 1);
    auto* column = new QVBoxLayout(this);
    column->addLayout(groups, 1);
    column->addLayout(buttons);

    // textChanged also fires for setText, which textEdited would not, so values loaded by FormShow
    // pass through the same handlers as typed ones.
    connect(EdtCommSpeed, &QLineEdit::textChanged, this, &PreferencesDialog::EdtCommSpeedChange);
    connect(EdtJTAGSpeed, &QLineEdit::textChanged, this, &PreferencesDialog::EdtJTAGSpeedChange);
    connect(BtnOK, &QPushButton::clicked, this, &PreferencesDialog::BtnOKClick);
    connect(BtnCancel, &QPushButton::clicked, this, &PreferencesDialog::BtnCancelClick);
    connect(BtnApply, &QPushButton::clicked, this, &PreferencesDialog::BtnApplyClick);
}

// Fills the fields before the base class handles the event, so the dialog starts from the stored
// values each time it is opened.
void PreferencesDialog::showEvent(QShowEvent* event) {
    FormShow();
    QDialog::showEvent(event);
}

// Replaces settings_ as a whole, so a value held only in memory is lost. Reload has to come first,
// because LoadSettings reads from ini_.
void PreferencesDialog::ReadIni() {
    ini_.Reload();
    settings_ = LoadSettings(ini_);
}

// Puts settings_ into ini_ and then writes the file. A failure is only signalled: settings_ keeps
// the new values and the caller carries on.
void PreferencesDialog::SaveIni() {
    SaveSettings(settings_, ini_);
    const IniSaveResult saved = ini_.Save();
    if (!saved.ok) emit saveFailed(ToQt(saved.message));
}

void PreferencesDialog::FormShow() {
    ReadIni();
    ChkComments->setChecked(settings_.Comments);
    ChkAutoLabel->setChecked(settings_.AutoLabel);
    ChkMainFrame->setChecked(settings_.MainFrame);
    ChkXROM->setChecked(settings_.XROM);
    ChkSkipNOPS->setChecked(settings_.SkipNOPs);
    // The group has ids 0 to 3. For any other stored number, such as 7, button() returns null and
    // the current selection stays.
    if (QAbstractButton* item = GrpMnem->button(settings_.Mnemonics)) item->setChecked(true);

    // setText runs the change handlers only when the text differs, so the
    // raw values and the rate labels are refreshed here as well.
    EdtCommSpeed->setText(QString::number(settings_.CommSpeed));
    EdtCommSpeedChange();
    EdtJTAGSpeed->setText(QString::number(settings_.JTAGSpeed));
    EdtJTAGSpeedChange();

    ChkAutoVerify->setChecked(settings_.AutoVerify);
    ChkConfDown->setChecked(settings_.ConfirmDownload);
    ChkAutoFind->setChecked(settings_.AutoFindROM);
    ChkSRAMDefault->setChecked(settings_.MemoryTypeSRAM);
    ChkFastTransfers->setChecked(settings_.FastTransfers);
    ChkTrafficLog->setChecked(settings_.TrafficLog);
    EdtTarvelSerial->setText(ToQt(settings_.TarvelSerial));

    CmbBlockSize->setCurrentIndex(BlocksizeItemIndex(settings_.Blocksize));

    EdtUSBTO->setText(QString::number(settings_.USBTimeOut));
    EdtFLASHTO->setText(QString::number(settings_.FLASHTimeout));
    EdtSecTO->setText(QString::number(settings_.SectorTimeout));
    EdtALLTO->setText(QString::number(settings_.EraseAllTimeout));
}

// Takes the raw value and the rate label from one reading of the text, so the two agree. settings_
// is left alone, so a half-typed number has no effect until Apply.
void PreferencesDialog::EdtCommSpeedChange() {
    const SpeedEntry entry = ReadSpeedEntry(FromQt(EdtCommSpeed->text()));
    rawCommSpeed_ = entry.raw;
    LblMPSSE->setText(ToQt(entry.label));
}

void PreferencesDialog::EdtJTAGSpeedChange() {
    const SpeedEntry entry = ReadSpeedEntry(FromQt(EdtJTAGSpeed->text()));
    rawJTAGSpeed_ = entry.raw;
    LblJTAG->setText(ToQt(entry.label));
}

// Copies the widgets into settings_ in steps and emits signals in between. A directly connected
// slot runs inside the emit and sees only the fields copied so far, so moving a line across an
// emit changes what receivers find.
void PreferencesDialog::BtnApplyClick() {
    settings_.Comments = ChkComments->isChecked();
    settings_.AutoLabel = ChkAutoLabel->isChecked();
    settings_.MainFrame = ChkMainFrame->isChecked();
    settings_.XROM = ChkXROM->isChecked();
    settings_.SkipNOPs = ChkSkipNOPS->isChecked();
    // checkedId() is -1 when nothing is checked; max turns that into 0, the first mnemonics type.
    settings_.Mnemonics = std::max(GrpMnem->checkedId(), 0);

    settings_.AutoVerify = ChkAutoVerify->isChecked();
    settings_.ConfirmDownload = ChkConfDown->isChecked();

    settings_.AutoFindROM = ChkAutoFind->isChecked();
    emit autoFindApplied(settings_.AutoFindROM);
    settings_.MemoryTypeSRAM = ChkSRAMDefault->isChecked();
    emit memoryApplied(settings_.MemoryTypeSRAM);
    // Comes after both the auto-find flag and the memory type are stored and announced, so a
    // search started here can use the new choices.
    emit freeRomSearchRequested();

    settings_.CommSpeed = DivisorOrDefault(rawCommSpeed_, kDefaultCommSpeed);
    // At this point CommSpeed is new, while the JTAG speed, timeouts and block size still hold
    // their earlier values. linkSettingsChanged follows once all of them are stored.
    emit reopenRequested();
    settings_.JTAGSpeed = DivisorOrDefault(rawJTAGSpeed_, kDefaultJTAGSpeed);

    // A default-constructed Settings supplies the fallback handed over with each timeout, so the
    // defaults are kept in one place.
    const Settings defaults;
    settings_.USBTimeOut = TimeoutFromEdit(FromQt(EdtUSBTO->text()), defaults.USBTimeOut);
    settings_.FLASHTimeout = TimeoutFromEdit(FromQt(EdtFLASHTO->text()), defaults.FLASHTimeout);
    settings_.SectorTimeout = TimeoutFromEdit(FromQt(EdtSecTO->text()), defaults.SectorTimeout);
    settings_.EraseAllTimeout = TimeoutFromEdit(FromQt(EdtALLTO->text()), defaults.EraseAllTimeout);
    settings_.Blocksize = BlocksizeFromItem(CmbBlockSize->currentIndex());
    settings_.FastTransfers = ChkFastTransfers->isChecked();
    settings_.TrafficLog = ChkTrafficLog->isChecked();
    // Trimming drops spaces pasted around the number, and a field of only spaces becomes empty,
    // which stands for no chosen device.
    settings_.TarvelSerial = FromQt(EdtTarvelSerial->text().trimmed());

    SaveIni();
    // Emitted after the save attempt whether or not it succeeded, since settings_ has changed
    // either way.
    emit linkSettingsChanged();
}

// The dialog closes even if saving failed; the failure is reported through saveFailed.
void PreferencesDialog::BtnOKClick() {
    BtnApplyClick();
    close();
}

// Discards edits by reloading from the ini, so values already saved by Apply stay. settings_ has
// been replaced, hence the signal to those who use the link settings.
void PreferencesDialog::BtnCancelClick() {
    ReadIni();
    emit linkSettingsChanged();
    close();
}
