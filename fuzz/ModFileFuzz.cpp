// A MOD file of any content opened in the MOD editor, browsed, extracted from
// and changed, all in memory. Byte 0 chooses the steps, byte 1 a page number,
// byte 2 the rows selected; the file follows.

#include <cstdlib>
#include <memory>
#include <string>

#include "MemoryModFile.h"
#include "mod/ModEditor.h"
#include "mod/ModPageExtraction.h"
#include "mod/ModPageOperations.h"
#include "mod/ModViews.h"
#include "port/SilentUi.h"

namespace {

enum Step : std::uint8_t {
    LoadPage = 0x01,
    Select = 0x02,
    Sort = 0x04,
    Extract = 0x08,
    // Bits 4-6: the change made, one of the Change values.
};
enum Change { None, Save, Delete, Insert, AppendRom, OverwriteRom };

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 3) return 0;
    const std::uint8_t steps = data[0];
    const int pageNumber = data[1];
    const std::uint8_t selection = data[2];
    std::string content(reinterpret_cast<const char*>(data) + 3, size - 3);

    // The header and record decoders and the custom header text parser alone.
    if (content.size() >= ModHeaderBytes) HeaderCustomText(DecodeModHeader(content));
    if (content.size() >= ModPageBytes) PageCustomText(DecodeModPage(content).CustomHeader);
    ParseCustomHeaderText(content.substr(0, 128));

    SilentUi ui;
    ModEditor editor(ui);
    MemoryModFile* file = nullptr;
    editor.opener = [&](const std::string&, PosixModFile::Mode, std::string&) {
        auto opened = std::make_unique<MemoryModFile>(std::move(content));
        file = opened.get();
        return std::unique_ptr<ModFileAccess>(std::move(opened));
    };
    if (!editor.CreateModFile("memory.mod")) std::abort();
    editor.ReReadModFile();

    if (steps & LoadPage) editor.LoadModPage(pageNumber);
    if (steps & Sort) editor.SortClicked(pageNumber % 5);
    if (steps & Select) {
        for (std::size_t row = 0; row < editor.List.Count() && row < 8; ++row) {
            editor.List.SetSelected(row, (selection >> row) & 1);
        }
        editor.ShowSelectedPage();
    }
    RomImage currentRom{};
    RomImage upperRom{};
    if (steps & Extract) {
        ModPageExtraction extraction(editor, ui);
        extraction.ExtractToRomHandler(currentRom, upperRom);
        SrSet sr;
        extraction.ExtractSR(pageNumber % 4, sr);
    }

    ModPageOperations operations(editor, ui);
    switch ((steps >> 4) & 7) {
        case Save:
            editor.SaveModEdits();
            break;
        case Delete:
            operations.DeleteModPages();
            break;
        case Insert:
            operations.InsertModPage();
            break;
        case AppendRom:
            operations.RomToMod(currentRom, false);
            break;
        case OverwriteRom:
            operations.RomToMod(currentRom, true);
            break;
        default:
            break;
    }
    if (editor.IsOpen()) {
        editor.ReReadModFile();
        if (file == nullptr || editor.File() != file) std::abort();
    }
    return 0;
}
