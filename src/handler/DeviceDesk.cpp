/*
 * Joins one link and one busy lock to the device workflows and adds the connection-level actions.
 * Each action that talks to the device opens a DeviceSession on that lock first and returns
 * Refused without one, before it uses the link. ApplySettings opens no session and only passes the
 * settings on.
 */
#include "handler/DeviceDesk.h"

#include "handler/LinkSettings.h"
#include "work/DeviceSession.h"

DeviceDesk::DeviceDesk(FtDriver& driver, Clock& clock, Settings& settings)
    : settings(settings),
      link(driver, clock, idleUi_),
      search(link, busy),
      transfers(link, busy, settings),
      listing(link, busy),
      wipe(link, busy),
      flashPage(link, busy),
      jtag(link, busy) {
    // The lambda captures this, so it is valid only while the desk stays at its address.
    ReadFirmwareId = [this](UiPort& ui) { return jtag.ReadFirmwareId(ui); };
    ApplySettings();
}

WorkResult DeviceDesk::Connect(UiPort& ui, ConnectionManager::Identification& found) {
    const DeviceSession session(busy, link.transport, ui);
    if (!session) return WorkResult::Refused();
    std::function<std::string()> firmware;
    if (ReadFirmwareId) firmware = [this, &ui] { return ReadFirmwareId(ui); };
    found = link.manager.ConnectAndIdentify(firmware);
    if (!found.connected) return WorkResult::Failed("No Tarvel found");
    // Tested ahead of the unknown types, so a link that dropped midway is reported as lost and not
    // as an unidentified device.
    if (link.transport.LinkLost()) return WorkResult::Failed("Tarvel connection lost");
    // A device that stopped answering while it was identified (or carries a
    // FLASH chip nobody knows) is open but not known: work on it would go by
    // a guessed sector map and SRAM size.
    std::string unknown;
    if (link.connection.FlashType == DeviceConnection::kFlashUnknown) {
        unknown = found.flashType.label;
    }
    if (link.connection.SramSize == DeviceConnection::kSramUnknown) {
        // With both unknown the text is the FLASH label, "; " and the SRAM label; with only the
        // SRAM size unknown the separator is left out.
        unknown += (unknown.empty() ? "" : "; ") + found.sramLabel;
    }
    if (!unknown.empty()) {
        const std::string text = "The Tarvel was not identified";
        ui.warning(text, unknown);
        return WorkResult::Failed(text);
    }
    return WorkResult::Done();
}

WorkResult DeviceDesk::Disconnect(UiPort& ui) {
    const DeviceSession session(busy, link.transport, ui);
    if (!session) return WorkResult::Refused();
    link.manager.DisconnectAndUpdate();
    return WorkResult::Done();
}

void DeviceDesk::ApplySettings() {
    ApplySettingsToLink(settings, link);
}

WorkResult DeviceDesk::CheckConnection(UiPort& ui) {
    const DeviceSession session(busy, link.transport, ui);
    if (!session) return WorkResult::Refused();
    return link.manager.CheckConnection() ? WorkResult::Done()
                                          : WorkResult::Failed("The Tarvel does not answer");
}

WorkResult DeviceDesk::Reopen(UiPort& ui) {
    const DeviceSession session(busy, link.transport, ui);
    if (!session) return WorkResult::Refused();
    link.manager.ReopenAfterSettingsChange();
    return WorkResult::Done();
}
