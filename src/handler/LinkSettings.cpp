/*
 * Passes each communication setting on to the transport, protocol, FLASH or manager part of the
 * link, without checking or reporting anything.
 */
#include "handler/LinkSettings.h"

#include "device/DeviceLink.h"
#include "prefs/Settings.h"

void ApplySettingsToLink(const Settings& settings, DeviceLink& link) {
    link.transport.SetUSBTimeOut(settings.USBTimeOut);
    link.protocol.SetBlocksize(settings.Blocksize);
    link.protocol.SetFastTransfers(settings.FastTransfers);
    // The cast keeps the low 16 bits, so both speed settings must lie within 0 to 65535.
    link.protocol.SetCommSpeed(static_cast<std::uint16_t>(settings.CommSpeed));
    link.protocol.SetJTAGSpeed(static_cast<std::uint16_t>(settings.JTAGSpeed));
    link.flash.SetFLASHTimeout(settings.FLASHTimeout);
    link.flash.SetSectorTimeout(settings.SectorTimeout);
    link.flash.SetEraseAllTimeout(settings.EraseAllTimeout);
    link.manager.SetChoice(settings.TarvelSerial);
}
