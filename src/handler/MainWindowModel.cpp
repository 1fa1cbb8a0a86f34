#include "handler/MainWindowModel.h"

#include "handler/ContentsTreeLink.h"
#include "handler/Workbench.h"

MainWindowModel::MainWindowModel(Workbench& bench)
    : bench_(bench),
      handler(idleUi_),
      autoFind(bench.search, bench.busy, bench.link.connection, handler),
      topBar(bench.transfers, handler),
      listPopup(bench.busy, bench.wipe, contents, handler, autoFind) {
    bench_.transfers.AfterRomUpload = [this](UiPort& ui) { autoFind.StepInside(ui); };
    AttachContentsList(handler.Tree, contents);
    listPopup.Download = [this](UiPort& ui) { return topBar.Download(ui); };
}

MainWindowModel::~MainWindowModel() {
    bench_.transfers.AfterRomUpload = nullptr;
}

WorkResult MainWindowModel::ListContents(UiPort& ui) {
    const WorkResult result = bench_.listing.ListContents(ui, contents);
    if (result.outcome != WorkResult::Outcome::Refused) handler.Tree.RefreshSrTree();
    return result;
}
