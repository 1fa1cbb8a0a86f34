#pragma once

#include <cstdint>
#include <string>

#include "jtag/CpldFirmwareText.h"

class DeviceProtocol;
class UiPort;
struct JtagContext;

// The JTAG window's two reads and the firmware version read after a connect.
// Each runs inside the device access bracket and in JTAG mode (pins driven,
// JTAGSpeed divisor) and leaves both again. The reads do not stop on
// mismatches: the retry and error counts are shown for the person to judge.
namespace cpld {

// The CPLD's JTAG identification: bits 16..27 must be 0x495, bits 15 and 0
// must be 1 (the expected ID is 0495B093h).
inline constexpr std::uint8_t kIdCodeInstruction = 0x01;
inline constexpr int kInstructionBits = 5;

struct IdCodeRead {
    std::uint32_t id = 0;  // as captured (a stale capture when the device did not answer)
    int errors = 0;        // mismatching bytes of the check
    int retries = 0;
    bool stopped = false;  // the person stopped the read; nothing was reported
    bool answered = true;  // false: the capture is stale
    bool ok() const { return !stopped && answered && errors == 0; }
};

struct FirmwareRead {
    IdCodeRead idCode;
    cpldtext::Text text{};
    int errors = 0;  // of the two row reads
    int retries = 0;
    bool stopped = false;
    bool answered = true;  // false: a row's reply did not arrive; text is not the firmware's
    bool ok() const { return !stopped && idCode.ok() && answered && errors == 0; }
};

// "IDCODE      : $0495B093   Retries: 0   Errors : 0"
std::string IdCodeLine(const IdCodeRead& read);
// "Read Results: Retries: 0   Errors : 0"
std::string ReadResultsLine(const FirmwareRead& read);
// "Firmware ID : " and the 54 bytes in double quotes, unprintable ones as '.'.
std::string FirmwareIdLine(const FirmwareRead& read);

// "Device ID": reads the ID and appends its line to the report. A stop
// request ends the read before the report; the device is left in order.
IdCodeRead ReadDeviceId(DeviceProtocol& protocol, JtagContext& context, UiPort& ui);

// "FW Version": reads the ID and the firmware text and appends an empty line,
// the IDCODE line, the read results and the firmware ID. A stop request skips
// the remaining reads and the report, but the closing sequence that takes the
// CPLD out of its programming mode always runs.
FirmwareRead ReadFirmwareVersion(DeviceProtocol& protocol, JtagContext& context, UiPort& ui);

// The same read without a report and without stopping, for the connection's
// FirmwareId: the printable characters of the text. Adds every retry and
// error of the read (ID check included) to errorSum.
std::string ReadFWID(DeviceProtocol& protocol, JtagContext& context, UiPort& ui, int& errorSum);

}  // namespace cpld
