#pragma once

#include <QDialog>

class IniFile;
struct Settings;
class TFrmROMHandler;
class QButtonGroup;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

// The preferences window: every setting of the INI file, edited and applied.
// It is shown without blocking the main window and hidden, not destroyed,
// when closed; it keeps its place in the INI file from creation to
// destruction.
class TFrmPreferences : public QDialog {
    Q_OBJECT

  public:
    TFrmPreferences(IniFile& ini, Settings& settings, TFrmROMHandler& mainWindow,
                    QWidget* parent = nullptr);
    ~TFrmPreferences() override;

    static constexpr QSize kDesignSize{580, 309};

    void BtnApplyClick();
    void BtnOKClick();
    void BtnCancelClick();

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
    TFrmROMHandler& mainWindow_;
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
    QPushButton* BtnOK = nullptr;
    QPushButton* BtnCancel = nullptr;
    QPushButton* BtnApply = nullptr;
};
