#pragma once

#include "DeviceToolWindow.h"

class IniFile;
class UiPort;
class DeviceDesk;
struct WorkResult;
class QCheckBox;
class QGroupBox;
class QLabel;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;

// The "JTAG Mode" window: programs the CPLD from an XSVF file and reads the
// CPLD's device ID and firmware version, with debugging aids (simulation, log
// file, step and trace mode, a JTAG mode switch) locked until "Enable Debug".
// It exists for the whole run, hidden until the Tools menu shows it, and keeps
// its place in the INI file from creation to destruction. Its device work
// reports to its own UI port; the work and its state live in the desk's
// JTAG workflows.
class JtagWindow : public DeviceToolWindow {
    Q_OBJECT

  public:
    // dialogs, when given, answers message boxes and file dialogs in place of
    // Qt's own (tests).
    JtagWindow(IniFile& ini, DeviceDesk& desk, UiPort* dialogs = nullptr,
               QWidget* parent = nullptr);
    ~JtagWindow() override;

    void BtnOpenClick();
    void BtnProgramClick();
    void BtnDevIDClick();
    void BtnFWIDClick();
    void BtnDbgEnableClick();
    void BtnEnableClick();
    // Stop button and Esc: a simulation or an ID read ends at its next step;
    // a real programming run cannot be stopped.
    void StopClick();

    QLabel* Label1 = nullptr;
    QLabel* Label2 = nullptr;
    QLabel* Label3 = nullptr;
    QLabel* Label4 = nullptr;
    QLabel* Label5 = nullptr;
    QPlainTextEdit* MemoJTAG = nullptr;
    QPushButton* BtnOpen = nullptr;
    QPushButton* BtnProgram = nullptr;
    QPushButton* BtnDevID = nullptr;
    QPushButton* BtnFWID = nullptr;
    QPushButton* BtnDbgEnable = nullptr;
    QGroupBox* GrpDebug = nullptr;
    QPushButton* BtnEnable = nullptr;
    QCheckBox* ChkSimulate = nullptr;
    QCheckBox* ChkLog = nullptr;
    QCheckBox* ChkUSBProg = nullptr;
    QCheckBox* ChkDebug = nullptr;
    QCheckBox* ChkTrace = nullptr;
    QPushButton* BtnNext = nullptr;
    QLabel* PnlStatus = nullptr;
    QProgressBar* ProgressJTAG = nullptr;
    QLabel* PnlError = nullptr;
    QPushButton* BtnStop = nullptr;

  protected:
    // Closing is refused while the CPLD is being programmed; otherwise a
    // running read or simulation is asked to stop and the window hides.
    void closeEvent(QCloseEvent* event) override;
    // The lock this window's JTAG mode holds is its own.
    bool keepsLock() const override;
    void lockChanged() override { updateControls(); }

  private:
    QWidget* buildWarnings();
    QWidget* buildButtons();
    QWidget* buildDebugGroup();
    QWidget* buildBottomPanel();
    void connectEvents();

    // Runs the window's work with its controls locked; stoppable work
    // enables the Stop button meanwhile.
    template <class Work>
    void runWork(bool stoppable, Work&& work);
    void setDebugControlsEnabled(bool enabled);
    void updateControls();

    DeviceDesk& desk_;
    bool debugEnabled_ = false;
    bool running_ = false;
    bool stoppable_ = false;
};
