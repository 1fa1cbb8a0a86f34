/*
 * Ties the window's parts together: the upload hook steps the automatic search, and the popup
 * downloads through the top bar.
 */
#include "handler/MainWindowModel.h"

#include "handler/ContentsTreeLink.h"
#include "handler/DeviceDesk.h"

MainWindowModel::MainWindowModel(DeviceDesk& desk)
    : desk_(desk),
      handler(idleUi_),
      autoFind(desk.search, desk.busy, desk.link.connection, handler),
      topBar(desk.transfers, handler),
      listPopup(desk.busy, desk.wipe, contents, handler, autoFind) {
    desk_.transfers.AfterRomUpload = [this](UiPort& ui) { autoFind.StepInside(ui); };
    AttachContentsList(handler.Tree, contents);
    listPopup.Download = [this](UiPort& ui) { return topBar.Download(ui); };
}

MainWindowModel::~MainWindowModel() {
    // The desk outlives this model, and a hook left behind would call through a dangling pointer.
    desk_.transfers.AfterRomUpload = nullptr;
}

WorkResult MainWindowModel::ListContents(UiPort& ui) {
    const WorkResult result = desk_.listing.ListContents(ui, contents);
    // Stopped and failed listings refresh the tree too.
    if (result.outcome != WorkResult::Outcome::Refused) handler.Tree.RefreshSrTree();
    return result;
}
