#pragma once

#include <cstdint>
#include <string>

#include "device/Clock.h"
#include "jtag/JtagPort.h"
#include "jtag/XsvfRunOptions.h"

class DeviceProtocol;
class UiPort;
struct JtagContext;

// One play of an XSVF file: reads the commands from the file's bytes,
// executes them (nothing reaches the device when simulating), writes the trace
// lines to the report and collects the log text. Lives for one run.
class XsvfRun {
  public:
    // bytes: the whole file; bytesRead and sdrSize are the player's, advanced
    // as the run reads (both outlive the run).
    XsvfRun(const std::string& bytes, std::size_t& bytesRead, std::uint32_t& sdrSize,
            DeviceProtocol& protocol, JtagContext& context, UiPort& ui,
            const XsvfRunOptions& options);

    // Executes commands until the file ends, a command fails, or a stop is
    // requested during a simulation.
    void Play();

    bool failed() const { return failed_; }
    bool stopped() const { return stopped_; }
    const std::string& reason() const { return reason_; }
    // Appends text to the log (when logging), with a line end unless told not to.
    void Log(const std::string& text, bool lineEnd = true);
    const std::string& logText() const { return log_; }

  private:
    void Execute(std::uint8_t code);
    // The next n bytes of the file, or nullptr (and the run failed) when the
    // file ends before them.
    const std::uint8_t* Take(std::size_t n, std::uint8_t code);
    std::uint32_t Number(const std::uint8_t* bytes) const;
    bool TraceOn() const;
    void Trace(const std::string& line);
    void TraceAndLog(const std::string& line);
    // Ends the run as failed; the reason is the warning's detail and, unless
    // the command's own lines already tell it, a trace and log line.
    void Fail(const std::string& reason, bool withLine = true);
    void PublishProgress();
    std::uint8_t ShiftEndState(std::uint8_t endState) const;

    void Complete();
    void TdoMask();
    void Sir();
    void RunTest();
    void Repeat();
    void SdrSize();
    void SdrTdo();
    void State();
    void EndState(bool dr);
    void Wait();

    const std::string& bytes_;
    std::size_t& bytesRead_;
    std::uint32_t& sdrSize_;
    DeviceProtocol& protocol_;
    JtagContext& context_;
    UiPort& ui_;
    const XsvfRunOptions& options_;
    JtagPort port_;
    bool failed_ = false;
    bool stopped_ = false;
    std::string reason_;
    std::string log_;
    int shownProgress_ = 0;
    int shownErrors_ = 0;
    Clock::TimePoint lastEvents_;
};
