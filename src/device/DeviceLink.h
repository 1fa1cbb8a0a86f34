#pragma once

#include "device/ConnectionManager.h"
#include "device/DeviceConnection.h"
#include "device/DeviceProtocol.h"
#include "device/FlashOperations.h"
#include "device/Transport.h"

// The whole device link as the application creates it once: transport,
// protocol, FLASH operations, connection state and manager, wired together.
// Not copyable or movable: the parts refer to each other.
struct DeviceLink {
    DeviceLink(FtDriver& driver, Clock& clock, UiPort& ui)
        : transport(driver, clock, ui),
          protocol(transport, flash),
          flash(protocol),
          manager(transport, protocol, flash, connection) {}
    DeviceLink(const DeviceLink&) = delete;
    DeviceLink& operator=(const DeviceLink&) = delete;

    Transport transport;
    DeviceProtocol protocol;
    FlashOperations flash;
    DeviceConnection connection;
    ConnectionManager manager;
};
