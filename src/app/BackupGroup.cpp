#include "BackupGroup.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>

namespace {

QPushButton* makeButton(QWidget* parent, const char* name, const char* caption, const char* hint) {
    auto* button = new QPushButton(QString::fromLatin1(caption), parent);
    button->setObjectName(QString::fromLatin1(name));
    button->setToolTip(QString::fromLatin1(hint));
    return button;
}

QCheckBox* makeCheck(QWidget* parent, const char* name, const char* caption, const char* hint) {
    auto* box = new QCheckBox(QString::fromLatin1(caption), parent);
    box->setObjectName(QString::fromLatin1(name));
    box->setToolTip(QString::fromLatin1(hint));
    box->setChecked(true);
    return box;
}

}  // namespace

BackupGroup::BackupGroup(QWidget* parent) : QGroupBox("Backup", parent) {
    setObjectName("GrpBackup");
    BtnBackup = makeButton(this, "BtnBackup", "Backup", "Create backup of Tarvel");
    BtnRestore = makeButton(this, "BtnRestore", "Restore", "Restore backup to Tarvel");
    BtnBakVerify =
        makeButton(this, "BtnBakVerify", "Verify", "Verify Backup file against Tarvel contents");
    ChkBakValid = makeCheck(this, "ChkBakValid", "Backup only valid ROMs",
                            "Only save valid ROMs (this excludes empty FLASH for example)");
    ChkIncSramROM =
        makeCheck(this, "ChkIncSramROM", "Include SRAM ROMs", "Include SRAM ROMs in backup");
    ChkIncFlashROM =
        makeCheck(this, "ChkIncFlashROM", "Include FLASH ROMs", "Include FLASH ROMs in backup");
    ChkIncFlashSR =
        makeCheck(this, "ChkIncFlashSR", "Include FLASH SRs", "Include FLASH SRs in backup");
    ChkIncSramSR =
        makeCheck(this, "ChkIncSramSR", "Include SRAM SRs", "Include SRAM SRs in backup");
    ChkBakVerify = makeCheck(this, "ChkBakVerify", "Verify after Backup/Restore",
                             "Verify Backup file against Tarv contents");

    auto* grid = new QGridLayout(this);
    grid->addWidget(BtnBackup, 0, 0);
    grid->addWidget(BtnRestore, 0, 1);
    grid->addWidget(BtnBakVerify, 0, 2);
    int row = 1;
    for (QCheckBox* box :
         {ChkBakValid, ChkIncSramROM, ChkIncFlashROM, ChkIncFlashSR, ChkIncSramSR, ChkBakVerify}) {
        grid->addWidget(box, row++, 0, 1, 3);
    }
    for (const char* note :
         {"Restore overwrites current contents!", "Erase FLASH before restoring to FLASH!"}) {
        auto* label = new QLabel(QString::fromLatin1(note), this);
        // Small enough for the panel's width, bold so the warning stands out.
        QFont small = label->font();
        small.setPointSizeF(small.pointSizeF() * 0.75);
        small.setBold(true);
        label->setFont(small);
        grid->addWidget(label, row++, 0, 1, 3);
    }
    connect(BtnBackup, &QPushButton::clicked, this, &BackupGroup::backupClicked);
    connect(BtnRestore, &QPushButton::clicked, this, &BackupGroup::restoreClicked);
    connect(BtnBakVerify, &QPushButton::clicked, this, &BackupGroup::verifyClicked);
}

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

void BackupGroup::setDeviceEnabled(bool enabled) {
    for (QPushButton* button : {BtnBackup, BtnRestore, BtnBakVerify}) button->setEnabled(enabled);
}
