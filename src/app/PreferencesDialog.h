#pragma once

#include <QDialog>

class IniFile;
struct Settings;
class QButtonGroup;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

// The preferences window: every setting of the INI file, edited and applied.
// It is shown without blocking the main window and hidden, not destroyed,
// when closed; it keeps its place in the INI file from creation to
// destruction. Apply tells the main window what changed through its signals,
// in the order the settings are applied.
class PreferencesDialog : public QDialog {
    Q_OBJECT

  public:
    PreferencesDialog(IniFile& ini, Settings& settings, QWidget* parent = nullptr);
    ~PreferencesDialog() override;

    static constexpr QSize kDesignSize{580, 309};

    void BtnApplyClick();
    void BtnOKClick();
    void BtnCancelClick();

  signals:
    // The "Auto" box's new state.
    void autoFindApplied(bool checked);
    // The default memory: SRAM when true.
    void memoryApplied(bool sram);
    // The free-page search when "Auto" is on.
    void freeRomSearchRequested();
    // The clock divisor may have changed: re-open the device.
    void reopenRequested();
    // The settings the device link uses changed.
    void linkSettingsChanged();
    // The settings file could not be written; the message names it.
    void saveFailed(const QString& message);

  protected:
    void showEvent(QShowEvent* event) override;

  private:
    void buildControls();
    // The settings from the INI file, as the file holds them now.
    void ReadIni();
    void SaveIni();
    void FormShow();
    void EdtCommSpeedChange();
    void EdtJTAGSpeedChange();

    IniFile& ini_;
    Settings& settings_;
    // The two divisors as typed; -1 when the entry was refused.
    int rawCommSpeed_ = -1;
    int rawJTAGSpeed_ = -1;

    QCheckBox* ChkComments = nullptr;
    QCheckBox* ChkAutoLabel = nullptr;
    QCheckBox* ChkMainFrame = nullptr;
    QCheckBox* ChkXROM = nullptr;
    QCheckBox* ChkSkipNOPS = nullptr;
    QButtonGroup* GrpMnem = nullptr;
    QLineEdit* EdtCommSpeed = nullptr;
    QLabel* LblMPSSE = nullptr;
    QComboBox* CmbBlockSize = nullptr;
    QLineEdit* EdtJTAGSpeed = nullptr;
    QLabel* LblJTAG = nullptr;
    QLineEdit* EdtUSBTO = nullptr;
    QLineEdit* EdtFLASHTO = nullptr;
    QLineEdit* EdtSecTO = nullptr;
    QLineEdit* EdtALLTO = nullptr;
    QCheckBox* ChkAutoVerify = nullptr;
    QCheckBox* ChkConfDown = nullptr;
    QCheckBox* ChkAutoFind = nullptr;
    QCheckBox* ChkSRAMDefault = nullptr;
    QCheckBox* ChkFastTransfers = nullptr;
    QCheckBox* ChkTrafficLog = nullptr;
    QLineEdit* EdtTarvelSerial = nullptr;
    QPushButton* BtnOK = nullptr;
    QPushButton* BtnCancel = nullptr;
    QPushButton* BtnApply = nullptr;
};
