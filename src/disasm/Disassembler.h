#pragma once

#include <string>
#include <vector>

#include "disasm/DisasmOptions.h"
#include "model/RomImage.h"

class UiPort;
struct LabelFiles;

// The disassembler's buttons. Each returns the lines it lists (Windows-1252
// texts); the caller puts them into the Lister or the ROM tab's text area.
// `upper` is the second page of an 8K ROM, as "Move to 2nd 4K" left it
// (null: never moved, 4096 zero words); it is used only in 8K mode.

// "DisAssemble": the MCODE listing of the current ROM (or the 8K pair) at
// the options' base page. Shows "DISASSEMBLING" while it runs and "DONE" at
// the end, lets the windows repaint every 512 words and ends early, with the
// lines so far, when the person asks it to stop.
std::vector<std::string> DisassembleRom(const RomImage& lower, const RomImage* upper,
                                        const DisasmOptions& options, const LabelFiles& labels,
                                        UiPort& ui);

// "List FAT": an empty line, a heading and one line per FAT entry
// ("  XROM,FN  ADDR  NAME") of the page, and of the upper page in 8K mode.
// Nothing without "ROM has FAT". Automatic labels are on for the listing
// whatever the options say.
std::vector<std::string> ListFat(const RomImage& lower, const RomImage* upper,
                                 const DisasmOptions& options, UiPort& ui);

// "ROM Header": an empty line, the file-name line and the ROM information
// report; in 8K mode the same again for the upper page.
std::vector<std::string> RomHeaderLines(const std::string& fileName, const RomImage& lower,
                                        const RomImage* upper, bool eightK);

// "Move to 2nd 4K": the current ROM becomes the upper page; returns the
// confirmation lines for the ROM tab.
std::vector<std::string> MoveToSecond4K(const RomImage& current, RomImage& upper);
