/*
 * Picks the result for a scan that got no page head by testing the lost link first, then a stop
 * request, so neither raises the warning.
 */
#include "handler/ScanSilence.h"

#include "device/DeviceLink.h"
#include "model/TextHelpers.h"
#include "port/UiPort.h"

WorkResult ScanSilence(DeviceLink& link, UiPort& ui, std::uint32_t address) {
    if (link.transport.LinkLost()) return WorkResult::Failed("Tarvel connection lost");
    if (ui.stopRequested()) return WorkResult::Stopped();
    const std::string text = "The Tarvel did not answer";
    ui.warning(text, "No reply for the page head at $" + Hex5(address) + "; the scan ended there.");
    return WorkResult::Failed(text);
}
