#pragma once

#include <functional>
#include <string>

// What a run does besides playing: the debug boxes of the JTAG window.
struct XsvfRunOptions {
    bool simulate = false;  // "Simulate only, no programming": the device is never touched
    bool writeLog = false;  // "Create Log File": JTAGSimFile.txt beside the XSVF file
    // Where the log goes instead (the command line writes it in the current
    // folder). Empty: beside the XSVF file.
    std::string logFolder;
    // "Enable Trace Mode" and "Enable Step Mode", asked whenever they matter,
    // since the boxes may change while a run waits. Empty: off.
    std::function<bool()> trace;
    std::function<bool()> step;
    // The SRAM size probe of the connection, run before a real play enters
    // JTAG mode. Empty: none.
    std::function<void()> probeSramSize;
};
