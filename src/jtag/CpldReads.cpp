#include "jtag/CpldReads.h"

#include <algorithm>

#include "device/DeviceProtocol.h"
#include "jtag/JtagContext.h"
#include "jtag/JtagPort.h"
#include "model/TextHelpers.h"
#include "port/UiPort.h"

namespace cpld {

namespace {

// The ID check, bytes in file order (byte 0 = bits 31..24).
constexpr std::uint8_t kIdMask[] = {0x0F, 0xFF, 0x80, 0x01};
constexpr std::uint8_t kIdExpected[] = {0xF4, 0x95, 0xFF, 0xFF};
constexpr int kIdBits = 32;

// Instructions of the CPLD's programming mode, as its row read needs them.
constexpr std::uint8_t kBypass = 0x1F;
constexpr std::uint8_t kEnterProgramming = 0x09;
constexpr std::uint8_t kRowAccess = 0x0C;
constexpr std::uint8_t kProgrammingInit = 0x0D;
constexpr std::uint8_t kLeaveProgramming = 0x10;
constexpr int kRowAddressBits = 9;
constexpr int kRowBits = 507;
constexpr int kRepeatAfterReads = 32;

void ShiftInstruction(JtagPort& port, std::uint8_t instruction, std::uint8_t endState) {
    port.context().TdiBuffer[0] = instruction;
    port.ShiftIr(kInstructionBits, endState);
}

// Sets the first `length` bytes of TdiBuffer to bytes followed by FFh, and
// clears mask and expected data over them: nothing is compared.
void LoadVector(JtagContext& c, std::initializer_list<std::uint8_t> bytes, int length) {
    std::fill_n(c.TdiBuffer.begin(), length, 0xFF);
    std::copy(bytes.begin(), bytes.end(), c.TdiBuffer.begin());
    std::fill_n(c.TdoMask.begin(), length, 0);
    std::fill_n(c.TdoExpected.begin(), length, 0);
}

// Enters JTAG mode, resets the TAP and checks the ID. Firmware reads clear
// RunTestTime; the plain ID read keeps what the last XSVF run left.
IdCodeRead ReadIdCode(DeviceProtocol& protocol, JtagPort& port, bool firmwareRead) {
    JtagContext& c = port.context();
    protocol.BeginDeviceAccess();
    protocol.EnterJtagMode(true);
    c.TapState = tap::kUnknown;
    port.GotoState(tap::kReset);
    c.RepeatCount = 0;
    port.GotoState(tap::kIdle);
    ShiftInstruction(port, kIdCodeInstruction, tap::kIdle);
    if (firmwareRead) c.RunTestTime = 0;
    std::fill_n(c.TdiBuffer.begin(), 4, 0);
    std::copy(std::begin(kIdMask), std::end(kIdMask), c.TdoMask.begin());
    std::copy(std::begin(kIdExpected), std::end(kIdExpected), c.TdoExpected.begin());
    const JtagPort::CompareResult compare = port.ShiftDrAndCompare(kIdBits, tap::kIdle);
    IdCodeRead read;
    read.errors = compare.errors;
    read.retries = compare.retries;
    read.answered = compare.answered;
    for (int i = 0; i < 4; ++i) read.id = read.id << 8 | c.TdoCaptured[i];
    read.stopped = port.stopped();
    return read;
}

// Reads the selected row's 507 bits, counting its retries and errors.
cpldtext::Row ReadRow(JtagPort& port, FirmwareRead& read) {
    JtagContext& c = port.context();
    LoadVector(c, {0x7F}, cpldtext::kRowBytes);
    const JtagPort::CompareResult compare = port.ShiftDrAndCompare(kRowBits, tap::kIdle);
    read.retries += compare.retries;
    read.errors += compare.errors;
    read.answered = read.answered && compare.answered;
    cpldtext::Row row{};
    std::copy_n(c.TdoCaptured.begin(), row.size(), row.begin());
    return row;
}

// Shifts a row address in, low byte first.
void SelectRow(JtagPort& port, std::uint16_t row, std::uint8_t endState) {
    LoadVector(port.context(),
               {static_cast<std::uint8_t>(row & 0xFF), static_cast<std::uint8_t>(row >> 8)}, 2);
    port.ShiftDrAndCompare(kRowAddressBits, endState);
}

// Reads the two text rows (the ID has been read and the TAP is in
// RUNTEST/IDLE). A stop request ends it between the rows.
void ReadTextRows(JtagPort& port, FirmwareRead& read) {
    ShiftInstruction(port, kBypass, tap::kIdle);
    ShiftInstruction(port, kEnterProgramming, tap::kIdle);
    ShiftInstruction(port, kRowAccess, tap::kIrPause);
    SelectRow(port, cpldtext::kFirstRow, tap::kDrPause);
    port.WaitInState(tap::kDrPause, tap::kDrPause, 20);
    port.WaitInState(tap::kIdle, tap::kIdle, 1);
    if (port.PollStop()) return;
    cpldtext::ExtractFirstRow(ReadRow(port, read), read.text);
    port.WaitInState(tap::kIdle, tap::kIdle, 1);
    if (port.PollStop()) return;
    SelectRow(port, cpldtext::kSecondRow, tap::kIdle);
    cpldtext::ExtractSecondRow(ReadRow(port, read), read.text);
}

// Takes the CPLD out of its programming mode and JTAG mode; never stopped,
// since a CPLD left in programming mode does not run its logic.
void CloseFirmwareRead(DeviceProtocol& protocol, JtagPort& port) {
    port.setStoppable(false);
    port.WaitInState(tap::kIdle, tap::kIdle, 100);
    ShiftInstruction(port, kProgrammingInit, tap::kIdle);
    port.WaitInState(tap::kIdle, tap::kIdle, 200);
    ShiftInstruction(port, kLeaveProgramming, tap::kIdle);
    port.WaitInState(tap::kIdle, tap::kIdle, 100);
    ShiftInstruction(port, kBypass, tap::kIdle);
    port.context().RepeatCount = kRepeatAfterReads;
    port.GotoState(tap::kReset);
    port.GotoState(tap::kIdle);
    protocol.LeaveJtagMode();
    protocol.EndDeviceAccess();
}

FirmwareRead ReadFirmware(DeviceProtocol& protocol, JtagContext& context, UiPort& ui,
                          bool stoppable) {
    JtagPort port(protocol.transport(), context, ui, stoppable);
    FirmwareRead read;
    read.idCode = ReadIdCode(protocol, port, true);
    if (!port.PollStop()) ReadTextRows(port, read);
    read.stopped = port.stopped();
    read.idCode.stopped = read.stopped;
    CloseFirmwareRead(protocol, port);
    return read;
}

}  // namespace

std::string IdCodeLine(const IdCodeRead& read) {
    return "IDCODE      : $" + Hex2(read.id >> 24) + Hex2(read.id >> 16) + Hex2(read.id >> 8) +
           Hex2(read.id) + "   Retries: " + DecStr(read.retries) +
           "   Errors : " + DecStr(read.errors);
}

std::string ReadResultsLine(const FirmwareRead& read) {
    return "Read Results: Retries: " + DecStr(read.retries) + "   Errors : " + DecStr(read.errors);
}

std::string FirmwareIdLine(const FirmwareRead& read) {
    if (!read.answered) return "Firmware ID : no answer from the CPLD";
    return "Firmware ID : \"" + cpldtext::Shown(read.text) + "\"";
}

IdCodeRead ReadDeviceId(DeviceProtocol& protocol, JtagContext& context, UiPort& ui) {
    JtagPort port(protocol.transport(), context, ui, true);
    const IdCodeRead read = ReadIdCode(protocol, port, false);
    port.GotoState(tap::kReset);
    if (!read.stopped) ui.reportLine(IdCodeLine(read));
    protocol.LeaveJtagMode();
    protocol.EndDeviceAccess();
    return read;
}

FirmwareRead ReadFirmwareVersion(DeviceProtocol& protocol, JtagContext& context, UiPort& ui) {
    const FirmwareRead read = ReadFirmware(protocol, context, ui, true);
    if (read.stopped) return read;
    ui.reportLine("");
    ui.reportLine(IdCodeLine(read.idCode));
    ui.reportLine(ReadResultsLine(read));
    ui.reportLine(FirmwareIdLine(read));
    return read;
}

std::string ReadFWID(DeviceProtocol& protocol, JtagContext& context, UiPort& ui, int& errorSum) {
    const FirmwareRead read = ReadFirmware(protocol, context, ui, false);
    errorSum += read.idCode.retries + read.idCode.errors + read.retries + read.errors;
    // No text rather than whatever an earlier capture left.
    if (!read.answered) return {};
    return cpldtext::Printable(read.text);
}

}  // namespace cpld
