#pragma once

#include "disasm/MnemonicTable.h"

struct Settings;

// What one disassembler run is asked to do: the preferences' disassembler
// settings and the ROM tab's group "Disassembler". Callers fill it; the
// defaults are the preferences' defaults and base page A.
struct DisasmOptions {
    bool comments = true;    // Auto Comments
    bool autoLabel = true;   // Auto Label Generation
    bool mainFrame = false;  // call targets named from SYSTEMLABELS.TXT
    bool xromFile = true;    // user-code XROM names from XROM.TXT
    bool skipNops = true;    // runs of three or more NOPs on one line
    MnemonicSet mnemonics = MnemonicSet::Jda;
    int basePage = 0xA;   // 0..15, the page the ROM is listed at
    bool eightK = false;  // two consecutive pages, the lower even
    bool hasFat = true;   // header and FAT are tagged

    bool operator==(const DisasmOptions&) const = default;
};

// The settings' part of the options; basePage, eightK and hasFat keep their
// defaults. A mnemonic set outside 0..3 gives JDA.
DisasmOptions DisasmOptionsFromSettings(const Settings& settings);
