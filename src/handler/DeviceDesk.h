#pragma once

#include <functional>
#include <string>

#include "device/ConnectionManager.h"
#include "device/DeviceLink.h"
#include "handler/ContentsListing.h"
#include "handler/FlashPage.h"
#include "handler/FreeRomSearch.h"
#include "handler/JtagWorkflows.h"
#include "handler/SramWipe.h"
#include "handler/TransferWorkflows.h"
#include "port/SilentUi.h"
#include "work/DeviceBusy.h"
#include "work/WorkResult.h"

class Clock;
class FtDriver;
struct Settings;

// Everything the windows and the command line share: the one device link and
// its lock, the connection state and the device workflows. The application
// creates one; every window and command holds a reference to it; tests create
// a fresh one each. Windows keep their own state apart (MainWindowModel).
//
// The driver, clock and settings belong to the caller and outlive this.
// Not copyable or movable: the parts refer to each other.
class DeviceDesk {
    // Where the link reports while no work holds it; made before the link,
    // which keeps a reference to it.
    SilentUi idleUi_;

  public:
    DeviceDesk(FtDriver& driver, Clock& clock, Settings& settings);
    DeviceDesk(const DeviceDesk&) = delete;
    DeviceDesk& operator=(const DeviceDesk&) = delete;

    // The start-up and "Connect" path: discovery, set-up, identification;
    // the firmware text comes from ReadFirmwareId when it is set. Refused
    // while other device work runs.
    WorkResult Connect(UiPort& ui, ConnectionManager::Identification& found);
    // Releases the pins and closes the device.
    WorkResult Disconnect(UiPort& ui);
    // Hands the communication settings to the link.
    void ApplySettings();
    // After a change of CommSpeed: an open device is closed, opened and set
    // up again, under the lock.
    WorkResult Reopen(UiPort& ui);
    // Asks the device whether it still answers, as its own piece of device
    // work: Done when it does, Failed when not (the link then shows it lost),
    // Refused while other device work runs.
    WorkResult CheckConnection(UiPort& ui);

    // Reads the CPLD's firmware text after a connect (the JTAG workflows'
    // firmware read unless replaced). Empty: unknown.
    std::function<std::string(UiPort&)> ReadFirmwareId;

    Settings& settings;
    DeviceLink link;
    DeviceBusy busy;
    FreeRomSearch search;
    TransferWorkflows transfers;
    ContentsListing listing;
    SramWipe wipe;
    FlashPage flashPage;
    JtagWorkflows jtag;
};
