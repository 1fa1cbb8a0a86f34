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
          protocol(transport),
          flash(protocol),
          manager(transport, protocol, flash, connection) {
        // A device that went away is no longer connected; the windows show it
        // when they next render the connection state.
        transport.OnLinkLost = [this] { connection.Connected = false; };
    }
    DeviceLink(const DeviceLink&) = delete;
    DeviceLink& operator=(const DeviceLink&) = delete;

    // Writes BlockBuffer[0..count-1] (count at most 4096) from start on: SRAM
    // in batched chunks (nothing while the last block read failed), FLASH
    // programmed word by word. Clears FlashStatus first.
    void WriteBlock(MemoryType memory, std::uint32_t start, int count) {
        flash.ClearFlashStatus();
        if (memory == MemoryType::Sram) {
            protocol.WriteSramBlock(start, count);
        } else {
            flash.ProgramBlock(start, count);
        }
    }

    Transport transport;
    DeviceProtocol protocol;
    FlashOperations flash;
    DeviceConnection connection;
    ConnectionManager manager;
};
