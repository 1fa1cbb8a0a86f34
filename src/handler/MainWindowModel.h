#pragma once

#include "handler/AutoFind.h"
#include "handler/ContentsList.h"
#include "handler/ListPopup.h"
#include "handler/RomHandler.h"
#include "handler/TopBarTransfers.h"
#include "port/SilentUi.h"
#include "work/WorkResult.h"

class UiPort;
class DeviceDesk;

// The main window's own state, apart from the device work it starts: the top
// bar and the file panel (RomHandler), the device contents list and its
// popup, the "Auto" box and the top bar's transfers. The window creates one
// over the desk, which must outlive it; tests create one each.
// Not copyable or movable: the parts refer to each other.
class MainWindowModel {
  public:
    explicit MainWindowModel(DeviceDesk& desk);
    ~MainWindowModel();
    MainWindowModel(const MainWindowModel&) = delete;
    MainWindowModel& operator=(const MainWindowModel&) = delete;

    // "ListTarv": the device's contents into the list, then the register tree
    // names the listed ROMs.
    WorkResult ListContents(UiPort& ui);

  private:
    // Where the handler reports until the window binds its own port.
    SilentUi idleUi_;
    DeviceDesk& desk_;

  public:
    RomHandler handler;
    ContentsList contents;
    AutoFind autoFind;
    TopBarTransfers topBar;
    ListPopup listPopup;
};
