#pragma once

#include <QGroupBox>

#include "mod/DeviceBackup.h"

class QCheckBox;
class QPushButton;

// The ROM tab's "Backup" group: Backup, Restore and Verify with the check
// boxes that choose what they touch. The device work is only signalled: the
// main window runs it.
class BackupGroup : public QGroupBox {
    Q_OBJECT

  public:
    explicit BackupGroup(QWidget* parent = nullptr);

    BackupOptions options() const;
    // "Verify after Backup/Restore".
    bool verifyAfter() const;
    void setDeviceEnabled(bool enabled);

  signals:
    void backupClicked();
    void restoreClicked();
    void verifyClicked();

  private:
    QPushButton* BtnBackup = nullptr;
    QPushButton* BtnRestore = nullptr;
    QPushButton* BtnBakVerify = nullptr;
    QCheckBox* ChkBakValid = nullptr;
    QCheckBox* ChkIncSramROM = nullptr;
    QCheckBox* ChkIncFlashROM = nullptr;
    QCheckBox* ChkIncFlashSR = nullptr;
    QCheckBox* ChkIncSramSR = nullptr;
    QCheckBox* ChkBakVerify = nullptr;
};
