/*
 * Exchanges I/O words and bytes with the device, polling the DAV and BSY pins for the handshake.
 * Each workflow holds one DeviceSession for its whole run, and waitWhile and keepGoing let a stop
 * request or a lost link end the loops. Progress goes out through the callbacks in view, each of
 * which may be left unset.
 */
#include "diag/IoHandler.h"

#include "device/DeviceLink.h"
#include "model/TextHelpers.h"
#include "port/UiPort.h"
#include "work/DeviceSession.h"

namespace {

constexpr const char* kConnectionLost = "Tarvel connection lost";

}  // namespace

IoHandler::IoHandler(DeviceLink& link, DeviceBusy& busy) : link_(link), busy_(busy) {}

bool IoHandler::keepGoing(UiPort& ui) const {
    return running_ && !ui.stopRequested() && !link_.transport.LinkLost();
}

void IoHandler::showPins() {
    const bool dav = link_.protocol.ReadDavPin();
    const bool bsy = link_.protocol.ReadBsyPin();
    if (view.pins) view.pins(dav, bsy);
}

// Polls DAV or BSY until it differs from level and returns true then. False means keepGoing ended
// the wait, so the caller must not go on to transfer data.
bool IoHandler::waitWhile(UiPort& ui, bool dav, bool level) {
    while (keepGoing(ui)) {
        const bool pin = dav ? link_.protocol.ReadDavPin() : link_.protocol.ReadBsyPin();
        if (pin != level) return true;
        showPins();
        link_.transport.clock().sleepMs(kWaitPassMs);
        // Lets a stop request come in between polls; keepGoing sees it at the top of the next
        // pass.
        ui.processPendingEvents();
    }
    return false;
}

WorkResult IoHandler::Read(UiPort& ui) {
    const DeviceSession session(busy_, link_.transport, ui);
    if (!session) return WorkResult::Refused();
    if (view.dataRead) view.dataRead("WAIT");
    waitWhile(ui, true, false);
    if (link_.transport.LinkLost()) return WorkResult::Failed(kConnectionLost);
    const std::uint16_t word = link_.protocol.ReadIoWord();
    if (view.dataRead) view.dataRead(Hex4(word));
    showPins();
    return WorkResult::Done();
}

// Flagged words carry a character in their low byte and collect in line until a 0 or carriage
// return: 'O', 'K', '\r' hands "OK" to addAlpha. Other words are shown as hex and leave a
// half-built line untouched.
void IoHandler::receive(std::uint16_t word, std::string& line) {
    if ((word & kCharacterFlag) == 0) {
        if (view.addData) view.addData(Hex4(word));
        return;
    }
    const char c = static_cast<char>(word & 0xFF);
    if (c != 0 && c != '\r') {
        line += c;
        return;
    }
    if (view.addAlpha) view.addAlpha(line);
    line.clear();
}

WorkResult IoHandler::ContRead(UiPort& ui) {
    const DeviceSession session(busy_, link_.transport, ui);
    if (!session) return WorkResult::Refused();
    busy_.SetStopHandler([this] { Stop(); });
    // Must be set before the loop, since keepGoing is false without it.
    running_ = true;
    if (view.clearMemos) view.clearMemos();
    showPins();
    std::string line;
    while (keepGoing(ui)) {
        if (!waitWhile(ui, true, false)) break;
        receive(link_.protocol.ReadIoWord(), line);
    }
    running_ = false;
    if (link_.transport.LinkLost()) return WorkResult::Failed(kConnectionLost);
    return WorkResult::Stopped("Stopped");
}

WorkResult IoHandler::Write(UiPort& ui, const std::string& text) {
    const DeviceSession session(busy_, link_.transport, ui);
    if (!session) return WorkResult::Refused();
    busy_.SetStopHandler([this] { Stop(); });
    std::string rest = text;
    running_ = true;
    bool stopped = false;
    while (!rest.empty()) {
        bool ok = false;
        // Parsing works on a copy, so rest moves on only after the byte is written and hexText
        // shows what is still unsent.
        std::string next = rest;
        const std::uint8_t b = ParseHexByte(next, ok);
        if (!ok) break;
        if (!waitWhile(ui, false, true)) {
            stopped = true;
            break;
        }
        link_.protocol.WriteIoByte(b);
        rest = next;
        if (view.hexText) view.hexText(rest);
    }
    // Tested before showPins, so no pins are read over a lost link, and the loss outranks a stop
    // in the result.
    if (link_.transport.LinkLost()) return WorkResult::Failed(kConnectionLost);
    showPins();
    return stopped ? WorkResult::Stopped("Stopped") : WorkResult::Done();
}
