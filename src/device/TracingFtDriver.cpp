/*
 * Forwards each call to the inner driver first and describes it afterwards, so a log line shows
 * the counts, handles and bytes the call left behind. The line is built in a lambda passed to
 * logged, which runs it only while a log is attached; an unlogged call costs no formatting. Entry
 * joins the call, the status name and the result, and the caller gets the inner driver's status
 * unchanged.
 */
#include "device/TracingFtDriver.h"

#include <array>
#include <cstdio>
#include <string>

#include "device/TrafficLog.h"

namespace {

// Indexed by status value, so the order must follow the FtStatus enumeration; 18 entries are
// FT_OTHER_ERROR + 1.
constexpr std::array<const char*, 18> kStatusNames = {
    "FT_OK",
    "FT_INVALID_HANDLE",
    "FT_DEVICE_NOT_FOUND",
    "FT_DEVICE_NOT_OPENED",
    "FT_IO_ERROR",
    "FT_INSUFFICIENT_RESOURCES",
    "FT_INVALID_PARAMETER",
    "FT_INVALID_BAUD_RATE",
    "FT_DEVICE_NOT_OPENED_FOR_ERASE",
    "FT_DEVICE_NOT_OPENED_FOR_WRITE",
    "FT_FAILED_TO_WRITE_DEVICE",
    "FT_EEPROM_READ_FAILED",
    "FT_EEPROM_WRITE_FAILED",
    "FT_EEPROM_ERASE_FAILED",
    "FT_EEPROM_NOT_PRESENT",
    "FT_EEPROM_NOT_PROGRAMMED",
    "FT_INVALID_ARGS",
    "FT_OTHER_ERROR",
};

// A status past the table keeps its number: 18 is logged as "status 18".
std::string StatusName(FtStatus status) {
    return status < kStatusNames.size() ? kStatusNames[status] : "status " + std::to_string(status);
}

// Each byte becomes a space and two digits, hence the 3 * count reserved: 0x19 0x0F gives " 19
// 0F". The leading space lets callers append the result directly to a word or a colon, and a count
// of 0 gives an empty text.
std::string Hex(const void* data, std::uint32_t count) {
    static constexpr char kDigits[] = "0123456789ABCDEF";
    const auto* bytes = static_cast<const std::uint8_t*>(data);
    std::string text;
    text.reserve(3 * count);
    for (std::uint32_t i = 0; i < count; ++i) {
        text += ' ';
        text += kDigits[bytes[i] >> 4];
        text += kDigits[bytes[i] & 0x0F];
    }
    return text;
}

// Null needs its own branch because a std::string must not be built from a null pointer.
std::string Quoted(const char* text) {
    return text == nullptr ? "null" : "\"" + std::string(text) + "\"";
}

// Looks only at the two bits that choose the kind of text, so 0x40000002 (FT_LIST_BY_INDEX with
// FT_OPEN_BY_DESCRIPTION) reads "description". With both bits or neither, the whole value is
// logged in decimal.
std::string ListFlags(std::uint32_t flags) {
    const std::uint32_t kind = flags & (FT_OPEN_BY_SERIAL_NUMBER | FT_OPEN_BY_DESCRIPTION);
    if (kind == FT_OPEN_BY_SERIAL_NUMBER) return "serial number";
    if (kind == FT_OPEN_BY_DESCRIPTION) return "description";
    return "flags " + std::to_string(flags);
}

// The space before the result is added only when there is one, so a plain call ends at its status,
// as in "Close -> FT_OK".
std::string Entry(const std::string& call, FtStatus status, const std::string& result = {}) {
    return call + " -> " + StatusName(status) + (result.empty() ? "" : " " + result);
}

}  // namespace

FtStatus TracingFtDriver::ListDevices(std::uint32_t& count) {
    const FtStatus status = inner_.ListDevices(count);
    return logged(status, [&] {
        return Entry("ListDevices(count)", status, "count " + std::to_string(count));
    });
}

FtStatus TracingFtDriver::ListDevices(std::uint32_t index, char* buffer, std::uint32_t flags) {
    const FtStatus status = inner_.ListDevices(index, buffer, flags);
    return logged(status, [&] {
        // The buffer is quoted only after FT_OK: Quoted reads up to a 0 byte, which a failed call
        // need not have written.
        return Entry("ListDevices(" + std::to_string(index) + ", " + ListFlags(flags) + ")", status,
                     status == FT_OK ? Quoted(buffer) : "");
    });
}

FtStatus TracingFtDriver::GetDeviceInfoList(std::vector<FtDeviceInfo>& devices) {
    const FtStatus status = inner_.GetDeviceInfoList(devices);
    return logged(status, [&] {
        std::string result = std::to_string(devices.size()) + " devices";
        for (const FtDeviceInfo& d : devices) {
            char ids[16];
            // Two 16-bit ids in hex take 4 + 1 + 4 characters and a 0 byte, which fits the 16
            // bytes.
            std::snprintf(ids, sizeof ids, "%04X:%04X", d.vendorId, d.productId);
            result += "; " + std::string(ids) + " bus " + std::to_string(d.bus) + " address " +
                      std::to_string(d.address) + " " + Quoted(d.description.c_str()) + " " +
                      Quoted(d.serialNumber.c_str()) + (d.stringsRead ? "" : " strings unread") +
                      (d.openProblem.empty() ? "" : " cannot open: " + d.openProblem);
        }
        return Entry("GetDeviceInfoList", status, result);
    });
}

FtStatus TracingFtDriver::OpenEx(const char* arg, std::uint32_t flags, FtHandle& handle) {
    const FtStatus status = inner_.OpenEx(arg, flags, handle);
    return logged(status, [&] {
        // The handle is logged only when the open gave one; the calls that take it leave it out of
        // their lines.
        return Entry("OpenEx(" + Quoted(arg) + ", " + ListFlags(flags) + ")", status,
                     status == FT_OK ? "handle " + std::to_string(handle) : "");
    });
}

FtStatus TracingFtDriver::Close(FtHandle handle) {
    const FtStatus status = inner_.Close(handle);
    return logged(status, [&] { return Entry("Close", status); });
}

FtStatus TracingFtDriver::ResetDevice(FtHandle handle) {
    const FtStatus status = inner_.ResetDevice(handle);
    return logged(status, [&] { return Entry("ResetDevice", status); });
}

FtStatus TracingFtDriver::SetBaudRate(FtHandle handle, std::uint32_t baud) {
    const FtStatus status = inner_.SetBaudRate(handle, baud);
    return logged(status,
                  [&] { return Entry("SetBaudRate(" + std::to_string(baud) + ")", status); });
}

FtStatus TracingFtDriver::SetUSBParameters(FtHandle handle, std::uint32_t inSize,
                                           std::uint32_t outSize) {
    const FtStatus status = inner_.SetUSBParameters(handle, inSize, outSize);
    return logged(status, [&] {
        return Entry(
            "SetUSBParameters(" + std::to_string(inSize) + ", " + std::to_string(outSize) + ")",
            status);
    });
}

FtStatus TracingFtDriver::SetLatencyTimer(FtHandle handle, std::uint8_t ms) {
    // to_string takes the 8-bit value as an int, so 16 is logged as "16" and not as a character.
    const FtStatus status = inner_.SetLatencyTimer(handle, ms);
    return logged(status,
                  [&] { return Entry("SetLatencyTimer(" + std::to_string(ms) + ")", status); });
}

FtStatus TracingFtDriver::SetBitMode(FtHandle handle, std::uint8_t mask, std::uint8_t mode) {
    const FtStatus status = inner_.SetBitMode(handle, mask, mode);
    return logged(status, [&] {
        // Hex brings its own leading space: mask 0x0B and mode 0x02 read "SetBitMode(mask 0B, mode
        // 02)".
        return Entry("SetBitMode(mask" + Hex(&mask, 1) + ", mode" + Hex(&mode, 1) + ")", status);
    });
}

FtStatus TracingFtDriver::GetQueueStatus(FtHandle handle, std::uint32_t& rxBytes) {
    const FtStatus status = inner_.GetQueueStatus(handle, rxBytes);
    return logged(status, [&] {
        // Polls that find the same count give the same text, which lets TrafficLog count them
        // instead of writing each one.
        return Entry("GetQueueStatus", status, "waiting " + std::to_string(rxBytes));
    });
}

FtStatus TracingFtDriver::Read(FtHandle handle, void* buffer, std::uint32_t count,
                               std::uint32_t& bytesRead) {
    const FtStatus status = inner_.Read(handle, buffer, count, bytesRead);
    return logged(status, [&] {
        // Only the bytesRead bytes are dumped, as the rest of the buffer was not filled by this
        // call. Two bytes give "Read(2) -> FT_OK read 2: 19 28".
        return Entry("Read(" + std::to_string(count) + ")", status,
                     "read " + std::to_string(bytesRead) + ":" + Hex(buffer, bytesRead));
    });
}

FtStatus TracingFtDriver::Write(FtHandle handle, const void* buffer, std::uint32_t count,
                                std::uint32_t& bytesWritten) {
    const FtStatus status = inner_.Write(handle, buffer, count, bytesWritten);
    // Dumps what the driver accepted, not what was asked for, so a short write shows as "Write(8)"
    // with "wrote 3" and three bytes.
    return logged(status, [&] {
        return Entry("Write(" + std::to_string(count) + ")", status,
                     "wrote " + std::to_string(bytesWritten) + ":" + Hex(buffer, bytesWritten));
    });
}
