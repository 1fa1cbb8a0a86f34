#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "jtag/JtagOutcome.h"
#include "jtag/XsvfRunOptions.h"

class DeviceProtocol;
class UiPort;
struct JtagContext;

// Plays XSVF files (a stream of one-byte commands with their arguments) to
// the CPLD through JtagPort. The file is read whole when opened and kept until
// the next open or CloseXsvf. The XSDRSIZE length persists between runs, as
// the context's run parameters do.
//
// Executed: XCOMPLETE (traced only; reading goes on), XTDOMASK, XSIR,
// XRUNTEST, XREPEAT, XSDRSIZE, XSDRTDO, XSTATE, XENDIR, XENDDR, XWAIT. Every
// other code stops the run as failed, and so do a command cut off by the end
// of the file, a state above 15, an illegal XENDIR/XENDDR parameter, an
// XSDRSIZE beyond the vector buffers, and outside simulation a shift of 0
// bits or an XSDRTDO compare that still fails after RepeatCount retries.
//
// The window's error panel is the port's status text ("BUSY", "Errors: n",
// "DONE"), the trace goes to its report lines.
class XsvfPlayer {
  public:
    static constexpr const char* kLogFileName = "JTAGSimFile.txt";
    static constexpr std::size_t kMaxFileBytes = 64u << 20;

    // 1 when the file was opened; 0 after a warning ("File Nonexistent",
    // "Wrong Extension" unless it ends in .xsvf in any case) or an error box
    // naming the file. Closes the file opened before either way.
    int OpenXsvf(const std::string& fileName, UiPort& ui);
    void CloseXsvf();
    bool FileOpen() const { return fileOpen_; }
    const std::string& FileName() const { return fileName_; }
    std::size_t FileSize() const { return bytes_.size(); }

    // The window's Open button: closes the open file and offers the open
    // dialog ("XSVF file|*.xsvf"). The text for the file panel: the name
    // without its folder, or "Error opening file"; empty when cancelled.
    std::optional<std::string> OpenChosenFile(UiPort& ui);
    // The window's Program button: asks "DO YOU REALLY WANT TO CHANGE
    // FIRMWARE?" (No is the default) and plays on Yes; No is Cancelled.
    JtagOutcome ProgramOpenFile(DeviceProtocol& protocol, JtagContext& context, UiPort& ui,
                                const XsvfRunOptions& options);

    // Plays the open file from its start. A real play cannot be stopped; a
    // simulation ends at a stop request ("STOPPED"). A failed run leaves JTAG
    // mode and shows the warning "CRITICAL JTAG ERROR" with the reason as
    // its detail. The log, when asked for, is written when the run ends.
    JtagOutcome PlayXsvf(DeviceProtocol& protocol, JtagContext& context, UiPort& ui,
                         const XsvfRunOptions& options);

    // Bytes consumed by the last run, and the XSDRSIZE length in force.
    std::size_t BytesRead() const { return bytesRead_; }
    std::uint32_t SdrSize() const { return sdrSize_; }

  private:
    bool fileOpen_ = false;
    std::string fileName_;
    std::string bytes_;
    // A run advances these as it reads the file.
    std::size_t bytesRead_ = 0;
    std::uint32_t sdrSize_ = 0;
};
