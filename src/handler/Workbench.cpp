/*
 * Builds the parts of the program around one device link, one busy lock and one settings object,
 * and connects them through callbacks. Connect, Disconnect and Reopen each hold a DeviceSession
 * while they use the connection manager, so they are refused while other device work runs.
 */
#include "handler/Workbench.h"

#include "handler/ContentsTreeLink.h"
#include "handler/DeviceSession.h"
#include "handler/LinkSettings.h"

// Members are built in the order the class declares them, not in the order of this list, so link,
// busy and handler must be declared before the parts that use them while being built.
Workbench::Workbench(FtDriver& driver, Clock& clock, Settings& settings)
    : settings(settings),
      link(driver, clock, idleUi_),
      handler(idleUi_),
      autoFind(link, busy, handler),
      transfers(link, busy, settings),
      topBar(transfers, handler),
      listing(link, busy, contents),
      listPopup(link, busy, contents, handler, autoFind),
      flashPage(link, busy),
      jtag(link, busy) {
    // The callbacks capture this, so the object must stay at its address. This one runs inside the
    // upload's session, which is still held.
    transfers.AfterRomUpload = [this](UiPort& ui) { autoFind.AutoFindStep(ui); };
    AttachContentsList(handler.Tree, contents);
    listing.RefreshSrTree = [this] { handler.Tree.RefreshSrTree(); };
    listPopup.BtnDownloadClick = [this](UiPort& ui) { return topBar.BtnDownloadClick(ui); };
    ReadFirmwareId = [this](UiPort& ui) { return jtag.ReadFirmwareId(ui); };
    ApplySettings();
}

WorkResult Workbench::Connect(UiPort& ui, ConnectionManager::Identification& found) {
    const DeviceSession session(busy, link.transport, ui);
    if (!session) return WorkResult::Refused();
    std::function<std::string()> firmware;
    // Stays empty when there is no reader, as a wrapper around an empty function would throw when
    // called. It refers to ui, so it is good only during this call.
    if (ReadFirmwareId) firmware = [this, &ui] { return ReadFirmwareId(ui); };
    // Filled before the checks, so the caller can read the findings even when the result is
    // Failed.
    found = link.manager.ConnectAndIdentify(firmware);
    if (!found.connected) return WorkResult::Failed("No Tarvel found");
    if (link.transport.LinkLost()) return WorkResult::Failed("Tarvel connection lost");
    // A device that stopped answering while it was identified (or carries a
    // FLASH chip nobody knows) is open but not known: work on it would go by
    // a guessed sector map and SRAM size.
    std::string unknown;
    if (link.connection.FlashType == DeviceConnection::kFlashUnknown) {
        unknown = found.flashType.label;
    }
    if (link.connection.SramSize == DeviceConnection::kSramUnknown) {
        // With both unknown the two labels are joined by "; ", with one it stands alone.
        unknown += (unknown.empty() ? "" : "; ") + found.sramLabel;
    }
    if (!unknown.empty()) {
        const std::string text = "The Tarvel was not identified";
        ui.warning(text, unknown);
        return WorkResult::Failed(text);
    }
    return WorkResult::Done();
}

WorkResult Workbench::Disconnect(UiPort& ui) {
    const DeviceSession session(busy, link.transport, ui);
    if (!session) return WorkResult::Refused();
    link.manager.DisconnectAndUpdate();
    return WorkResult::Done();
}

void Workbench::ApplySettings() {
    // Also runs from the constructor, so it must work on a link that was never connected.
    ApplySettingsToLink(settings, link);
}

WorkResult Workbench::Reopen(UiPort& ui) {
    const DeviceSession session(busy, link.transport, ui);
    if (!session) return WorkResult::Refused();
    link.manager.ReopenAfterSettingsChange();
    return WorkResult::Done();
}
