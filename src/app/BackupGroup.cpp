/*
 * Lays out three buttons, six check boxes and two warnings in one grid, and passes button clicks
 * on as the group's own signals. The signals carry no settings, so whoever handles them asks
 * options() and verifyAfter() for the state of the boxes at that moment. Nothing here touches the
 * device or stores the choices elsewhere.
 */
#include "BackupGroup.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>

#include "Widgets.h"

BackupGroup::BackupGroup(QWidget* parent) : QGroupBox("Backup", parent) {
    setObjectName("GrpBackup");
    BtnBackup = MakeButton(this, "BtnBackup", "Backup", "Create backup of Tarvel");
    BtnRestore = MakeButton(this, "BtnRestore", "Restore", "Restore backup to Tarvel");
    BtnBakVerify =
        MakeButton(this, "BtnBakVerify", "Verify", "Verify Backup file against Tarvel contents");
    ChkBakValid = MakeCheck(this, "ChkBakValid", "Backup only valid ROMs",
                            "Only save valid ROMs (this excludes empty FLASH for example)");
    ChkIncSramROM =
        MakeCheck(this, "ChkIncSramROM", "Include SRAM ROMs", "Include SRAM ROMs in backup");
    ChkIncFlashROM =
        MakeCheck(this, "ChkIncFlashROM", "Include FLASH ROMs", "Include FLASH ROMs in backup");
    ChkIncFlashSR =
        MakeCheck(this, "ChkIncFlashSR", "Include FLASH SRs", "Include FLASH SRs in backup");
    ChkIncSramSR =
        MakeCheck(this, "ChkIncSramSR", "Include SRAM SRs", "Include SRAM SRs in backup");
    ChkBakVerify = MakeCheck(this, "ChkBakVerify", "Verify after Backup/Restore",
                             "Verify Backup file against Tarv contents");

    auto* grid = new QGridLayout(this);
    grid->addWidget(BtnBackup, 0, 0);
    grid->addWidget(BtnRestore, 0, 1);
    grid->addWidget(BtnBakVerify, 0, 2);
    // Row 0 holds the buttons. The counter runs on through both loops, putting the check boxes in
    // rows 1 to 6 and the warnings in rows 7 and 8, each across all three columns.
    int row = 1;
    for (QCheckBox* box :
         {ChkBakValid, ChkIncSramROM, ChkIncFlashROM, ChkIncFlashSR, ChkIncSramSR, ChkBakVerify}) {
        // All boxes start ticked, so options() on a new group has its five flags true. The first
        // box narrows the backup to valid ROMs, while the four "Include" boxes widen it.
        box->setChecked(true);
        grid->addWidget(box, row++, 0, 1, 3);
    }
    for (const char* note :
         {"Restore overwrites current contents!", "Erase FLASH before restoring to FLASH!"}) {
        auto* label = new QLabel(QString::fromLatin1(note), this);
        // Small enough for the panel's width, bold so the warning stands out.
        QFont small = label->font();
        // Scales the label's own font rather than setting a fixed size, so 10 points become 7.5
        // and a larger desktop font stays in proportion.
        small.setPointSizeF(small.pointSizeF() * 0.75);
        small.setBold(true);
        label->setFont(small);
        grid->addWidget(label, row++, 0, 1, 3);
    }
    // Connects signal to signal, so no slot is needed in between.
    connect(BtnBackup, &QPushButton::clicked, this, &BackupGroup::backupClicked);
    connect(BtnRestore, &QPushButton::clicked, this, &BackupGroup::restoreClicked);
    connect(BtnBakVerify, &QPushButton::clicked, this, &BackupGroup::verifyClicked);
}

// Takes a fresh copy of the ticks, so later clicks do not change a value already returned.
// ChkBakVerify is left out because verifyAfter() reports it.
BackupOptions BackupGroup::options() const {
    BackupOptions options;
    options.onlyValid = ChkBakValid->isChecked();
    options.sramRoms = ChkIncSramROM->isChecked();
    options.flashRoms = ChkIncFlashROM->isChecked();
    options.flashSrs = ChkIncFlashSR->isChecked();
    options.sramSrs = ChkIncSramSR->isChecked();
    return options;
}

bool BackupGroup::verifyAfter() const {
    return ChkBakVerify->isChecked();
}

// Only the buttons follow the device state; the check boxes can still be set while it is
// unavailable.
void BackupGroup::setDeviceEnabled(bool enabled) {
    for (QPushButton* button : {BtnBackup, BtnRestore, BtnBakVerify}) button->setEnabled(enabled);
}
