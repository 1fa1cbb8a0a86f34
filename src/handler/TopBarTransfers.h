#pragma once

#include <cstdint>
#include <functional>

#include "work/WorkResult.h"

class RomHandler;
class TransferWorkflows;
class UiPort;

// The top bar's Upload, Download and Verify: they read what the main window
// shows (the handler mode picks the ROM image, the settings register set or
// the open MOD file; the memory buttons and the address field the target)
// and run the transfer workflows with it, then keep the window's state in
// step with what moved (file names, the ROM report, the register tree).
class TopBarTransfers {
  public:
    TopBarTransfers(TransferWorkflows& transfers, RomHandler& handler);

    // ROM and SR mode: the upload of the image or the set (the tree is stored
    // into the set first). MOD mode: ModUpload. FLASH mode writes nothing.
    WorkResult Upload(UiPort& ui);
    // ROM mode: the page into CurrentRom and its information report into the
    // text area; SR mode: the set (comments stay) and the tree refreshed.
    WorkResult Download(UiPort& ui);
    // VerifyRom in ROM mode, VerifySr in SR mode, nothing otherwise.
    WorkResult Verify(UiPort& ui);

    // Places the open MOD file's pages on the device, inside the upload's
    // session. Empty: MOD mode writes nothing and asks nothing.
    std::function<WorkResult(UiPort&)> ModUpload;

  private:
    // The address field's hexadecimal digits; 0 when it holds none.
    std::uint32_t targetAddress() const;

    TransferWorkflows& transfers_;
    RomHandler& handler_;
};
