#include "sim/SimulatedTarvel.h"

// Placeholder board until the model lands.
class SimBoard {};

SimulatedTarvel::SimulatedTarvel(Clock& clock, SimConfig config)
    : clock_(clock), config_(std::move(config)) {}
SimulatedTarvel::~SimulatedTarvel() = default;

std::uint16_t SimulatedTarvel::sram(std::uint32_t) const {
    return 0;
}
void SimulatedTarvel::setSram(std::uint32_t, std::uint16_t) {}
std::uint16_t SimulatedTarvel::flash(std::uint32_t) const {
    return 0xFFFF;
}
void SimulatedTarvel::setFlash(std::uint32_t, std::uint16_t) {}
void SimulatedTarvel::pushIoWord(std::uint16_t) {}
const std::vector<std::uint8_t>& SimulatedTarvel::ioBytesReceived() const {
    return written_;
}
void SimulatedTarvel::setIoBusy(bool) {}
std::uint8_t SimulatedTarvel::lowPins() const {
    return 0;
}
std::uint8_t SimulatedTarvel::lowDirection() const {
    return 0;
}
std::uint8_t SimulatedTarvel::highPins() const {
    return 0;
}
std::uint8_t SimulatedTarvel::highDirection() const {
    return 0;
}
std::uint16_t SimulatedTarvel::clockDivisor() const {
    return 0;
}
bool SimulatedTarvel::mpsseEnabled() const {
    return false;
}
bool SimulatedTarvel::flashBusy() const {
    return false;
}
double SimulatedTarvel::modeledSeconds() const {
    return 0;
}
void SimulatedTarvel::resetModeledTime() {}
bool SimulatedTarvel::save(std::string*) {
    return true;
}

FtStatus SimulatedTarvel::ListDevices(std::uint32_t& count) {
    return count = 0, FT_OK;
}
FtStatus SimulatedTarvel::ListDevices(std::uint32_t, char*, std::uint32_t) {
    return FT_DEVICE_NOT_FOUND;
}
FtStatus SimulatedTarvel::OpenEx(const char*, std::uint32_t, FtHandle&) {
    return FT_DEVICE_NOT_FOUND;
}
FtStatus SimulatedTarvel::Close(FtHandle) {
    return FT_INVALID_HANDLE;
}
FtStatus SimulatedTarvel::ResetDevice(FtHandle) {
    return FT_INVALID_HANDLE;
}
FtStatus SimulatedTarvel::SetBaudRate(FtHandle, std::uint32_t) {
    return FT_INVALID_HANDLE;
}
FtStatus SimulatedTarvel::SetUSBParameters(FtHandle, std::uint32_t, std::uint32_t) {
    return FT_INVALID_HANDLE;
}
FtStatus SimulatedTarvel::SetLatencyTimer(FtHandle, std::uint8_t) {
    return FT_INVALID_HANDLE;
}
FtStatus SimulatedTarvel::SetBitMode(FtHandle, std::uint8_t, std::uint8_t) {
    return FT_INVALID_HANDLE;
}
FtStatus SimulatedTarvel::GetQueueStatus(FtHandle, std::uint32_t& rx) {
    return rx = 0, FT_INVALID_HANDLE;
}
FtStatus SimulatedTarvel::Read(FtHandle, void*, std::uint32_t, std::uint32_t& got) {
    return got = 0, FT_INVALID_HANDLE;
}
FtStatus SimulatedTarvel::Write(FtHandle, const void*, std::uint32_t, std::uint32_t& done) {
    return done = 0, FT_INVALID_HANDLE;
}
