#include "handler/Workbench.h"

#include "handler/ContentsTreeLink.h"
#include "handler/DeviceSession.h"
#include "handler/LinkSettings.h"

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
    if (ReadFirmwareId) firmware = [this, &ui] { return ReadFirmwareId(ui); };
    found = link.manager.ConnectAndIdentify(firmware);
    if (!found.connected) return WorkResult::Failed("No Tarvel found");
    return WorkResult::Done();
}

WorkResult Workbench::Disconnect(UiPort& ui) {
    const DeviceSession session(busy, link.transport, ui);
    if (!session) return WorkResult::Refused();
    link.manager.DisconnectAndUpdate();
    return WorkResult::Done();
}

void Workbench::ApplySettings() {
    ApplySettingsToLink(settings, link);
}

WorkResult Workbench::Reopen(UiPort& ui) {
    const DeviceSession session(busy, link.transport, ui);
    if (!session) return WorkResult::Refused();
    link.manager.ReopenAfterSettingsChange();
    return WorkResult::Done();
}
