/*
 * Loads an XSVF file whole into memory after checking its path, extension and size, then plays it
 * to the device or as a simulation. PlayXsvf prepares the device, hands the loaded bytes to an
 * XsvfRun and turns that run's flags into status text, a warning and a JtagOutcome. The run
 * advances this object's read position and shift length by reference, while the error count lives
 * in the JtagContext. A play without an open file fails at once.
 */
#include "jtag/XsvfPlayer.h"

#include <algorithm>
#include <filesystem>

#include "device/DeviceProtocol.h"
#include "jtag/JtagContext.h"
#include "jtag/XsvfRun.h"
#include "model/FileIo.h"
#include "port/UiPort.h"

namespace {

constexpr const char* kExtension = ".XSVF";

// Changes only a to z, whatever the locale; the unsigned char parameter keeps bytes above 127 from
// turning negative.
std::string UpperCase(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) {
        return static_cast<char>(c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c);
    });
    return text;
}

}  // namespace

// --- The file ---------------------------------------------------------------

void XsvfPlayer::CloseXsvf() {
    // sdrSize_ is not reset here, so the length set by one file still holds for the next.
    fileOpen_ = false;
    fileName_.clear();
    bytes_.clear();
    bytesRead_ = 0;
}

int XsvfPlayer::OpenXsvf(const std::string& fileName, UiPort& ui) {
    CloseXsvf();
    const std::filesystem::path path(fileName);
    std::error_code error;
    // With the error_code overload a path that cannot be examined gives false instead of an
    // exception and ends in the same warning.
    if (!std::filesystem::exists(path, error)) {
        ui.warning("File Nonexistent", fileName);
        return 0;
    }
    if (UpperCase(path.extension().string()) != kExtension) {
        ui.warning("Wrong Extension", fileName);
        return 0;
    }
    std::string bytes;
    // Asking for one byte above the limit tells a file of exactly 67108864 bytes, which passes,
    // from a longer one, which is refused.
    std::string message = ReadFileBytes(path, kMaxFileBytes + 1, bytes);
    if (message.empty() && bytes.size() > kMaxFileBytes) {
        message = "The file " + fileName + " is too large for an XSVF file.";
    }
    if (!message.empty()) {
        ui.error(message);
        return 0;
    }
    // The members are set only once the checks have passed, so a refused file leaves the player
    // closed.
    bytes_ = std::move(bytes);
    fileName_ = fileName;
    fileOpen_ = true;
    ui.statusText("");
    ui.progress(0, 100);
    return 1;
}

std::optional<std::string> XsvfPlayer::OpenChosenFile(UiPort& ui) {
    CloseXsvf();
    UiPort::FileDialog dialog;
    dialog.title = "Open";
    dialog.filter = "XSVF file|*.xsvf";
    dialog.defaultExt = "xsvf";
    const std::optional<std::string> name = ui.openFile(dialog);
    if (!name) return std::nullopt;
    if (OpenXsvf(*name, ui) < 1) return "Error opening file";
    return std::filesystem::path(*name).filename().string();
}

// --- Playing ----------------------------------------------------------------

JtagOutcome XsvfPlayer::ProgramOpenFile(DeviceProtocol& protocol, JtagContext& context, UiPort& ui,
                                        const XsvfRunOptions& options) {
    if (!ui.confirmDestructive("DO YOU REALLY WANT TO CHANGE FIRMWARE?", fileName_)) {
        return {JtagOutcome::Status::Cancelled, ""};
    }
    return PlayXsvf(protocol, context, ui, options);
}

JtagOutcome XsvfPlayer::PlayXsvf(DeviceProtocol& protocol, JtagContext& context, UiPort& ui,
                                 const XsvfRunOptions& options) {
    if (!fileOpen_) {
        ui.warning("NO FILE OPEN");
        return {JtagOutcome::Status::Failed, "NO FILE OPEN"};
    }
    bytesRead_ = 0;
    ui.progress(0, 100);
    // The context outlives the run, so a count left by an earlier play would otherwise show up as
    // errors of this one.
    context.ErrorCount = 0;
    ui.statusText("BUSY");
    ui.processPendingEvents();

    XsvfRun run(bytes_, bytesRead_, sdrSize_, protocol, context, ui, options);
    run.Log("Start of JTAG Logging");
    if (!options.simulate && options.probeSramSize) options.probeSramSize();
    ui.statusText("BUSY");
    if (options.trace && options.trace()) ui.clearReport();
    if (!options.simulate) protocol.EnterJtagMode(true);
    run.Play();
    // Play returns normally after a failed command too, so JTAG mode is left on that path as well.
    if (!options.simulate) protocol.LeaveJtagMode();

    JtagOutcome outcome;
    if (run.failed()) {
        // A driver error or a lost link was named in its own box already.
        if (options.simulate || !protocol.transport().ErrorShown()) {
            ui.warning("CRITICAL JTAG ERROR", run.reason());
        }
        outcome = {JtagOutcome::Status::Failed, run.reason()};
    } else if (run.stopped()) {
        ui.statusText("STOPPED");
        outcome = {JtagOutcome::Status::Stopped, "STOPPED"};
    } else {
        ui.statusText("DONE");
        outcome = {JtagOutcome::Status::Done, "DONE"};
    }
    ui.progress(0, 100);
    // Reached after failed and stopped runs too; a log that cannot be written brings up an error
    // box but leaves the outcome as it was.
    if (options.writeLog) {
        const std::filesystem::path folder = options.logFolder.empty()
                                                 ? std::filesystem::path(fileName_).parent_path()
                                                 : std::filesystem::path(options.logFolder);
        const auto logPath = folder / kLogFileName;
        const std::string message = ReplaceFileContent(logPath, run.logText());
        if (!message.empty()) ui.error(message);
    }
    return outcome;
}
