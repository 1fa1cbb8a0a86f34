/*
 * Turns handle-based driver calls into libftdi calls on one context per open channel. Listing
 * builds a temporary channel list on a fresh context and copies out what must outlast it, while
 * opening keeps its context and stores it in a map under a new handle. Calls on a handle look it
 * up there first, then pass the library's result through the status mapping. Received bytes travel
 * from the library into a shared poll buffer, then into the device's own queue, and from there to
 * the caller.
 */
#include "ftdi/LibFtdiDriver.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <string>

#include <libusb.h>

#include "ftdi/LibFtdiChannelList.h"
#include "ftdi/LibFtdiStatus.h"
#include "ftdi/SystemLibFtdiApi.h"

namespace {

// Bytes one poll may take from the library; it stops earlier when the chip
// has nothing more to send.
constexpr int kPollBytes = 65536;

// Masks the two text choices out of the flags, so that a request naming both or neither can be
// told from a valid one.
constexpr std::uint32_t kListTextFlags = FT_OPEN_BY_SERIAL_NUMBER | FT_OPEN_BY_DESCRIPTION;

// Zero passes, because SetUSBParameters takes it as "keep the size". 65536 passes as 1024 blocks
// of 64; 100 fails with a remainder of 36, and 65600 fails although it is a multiple of 64.
bool ValidTransferSize(std::uint32_t size) {
    return size % 64 == 0 && size <= 65536;
}

// Cuts text that is too long to kFtListBufferSize - 1 bytes, so the closing zero still fits. The
// caller's buffer must hold kFtListBufferSize bytes for the longest text.
void CopyListText(const std::string& text, char* buffer) {
    const std::size_t length = std::min<std::size_t>(text.size(), kFtListBufferSize - 1);
    std::memcpy(buffer, text.data(), length);
    buffer[length] = 0;
}

constexpr std::uint16_t kFtdiVendorId = 0x0403;

// Why a bare open failed, in words.
std::string OpenProblem(int result) {
    // An empty text means the open succeeded; GetDeviceInfoList passes it on as "no problem".
    switch (result) {
        case LIBUSB_SUCCESS:
            return {};
        case LIBUSB_ERROR_ACCESS:
            return "no permission";
        case LIBUSB_ERROR_NO_DEVICE:
            return "unplugged";
        case LIBUSB_ERROR_BUSY:
            return "in use";
        default:
            return "USB error " + std::to_string(result);
    }
}

}  // namespace

// ownApi_ is declared before api_ and open_, so it exists when the reference is bound and is
// destroyed after the contexts whose deleters call it.
LibFtdiDriver::LibFtdiDriver()
    : ownApi_(std::make_unique<SystemLibFtdiApi>()), api_(*ownApi_), pollBuffer_(kPollBytes) {}

LibFtdiDriver::LibFtdiDriver(LibFtdiApi& api) : api_(api), pollBuffer_(kPollBytes) {}

LibFtdiDriver::~LibFtdiDriver() {
    // Only closes the devices; the contexts are freed afterwards, when the map destroys its
    // entries.
    for (auto& [handle, device] : open_) api_.UsbClose(device.ftdi.get());
}

// The result is null when the library gives no context, so callers test it before use. A null
// context is never passed to Free.
LibFtdiDriver::Context LibFtdiDriver::NewContext() {
    return Context(api_.New(), ContextDeleter{&api_});
}

// The pointer stays valid while other devices are opened or closed, since map entries do not move;
// closing this handle ends it.
LibFtdiDriver::OpenDevice* LibFtdiDriver::Find(FtHandle handle) {
    const auto it = open_.find(handle);
    return it == open_.end() ? nullptr : &it->second;
}

// Keeps only texts and their statuses, because the device pointers die with the local list.
// Clearing first means a failed reading leaves no entries from an earlier one.
FtStatus LibFtdiDriver::Refresh() {
    listed_.clear();
    // A context of its own: reading strings closes the context's device.
    const Context ftdi = NewContext();
    if (!ftdi) return FT_INSUFFICIENT_RESOURCES;
    const LibFtdiChannelList list(api_, ftdi.get());
    for (const ListedChannel& channel : list.channels()) {
        listed_.push_back(
            {channel.description, channel.descriptionStatus, channel.serial, channel.serialStatus});
    }
    return list.status();
}

FtStatus LibFtdiDriver::ListDevices(std::uint32_t& count) {
    const FtStatus status = Refresh();
    // Set on failure too, so the caller never reads an old count.
    count = static_cast<std::uint32_t>(listed_.size());
    return status;
}

FtStatus LibFtdiDriver::ListDevices(std::uint32_t index, char* buffer, std::uint32_t flags) {
    const std::uint32_t textFlag = flags & kListTextFlags;
    if (buffer == nullptr || (flags & FT_LIST_BY_INDEX) == 0 ||
        (textFlag != FT_OPEN_BY_SERIAL_NUMBER && textFlag != FT_OPEN_BY_DESCRIPTION)) {
        return FT_INVALID_PARAMETER;
    }
    // Failures from here on leave an empty string in the buffer.
    buffer[0] = 0;
    // A stored reading is used as it is, even if devices have come or gone since. With nothing
    // stored, each call reads again.
    if (listed_.empty()) {
        const FtStatus status = Refresh();
        if (status != FT_OK) return status;
    }
    if (index >= listed_.size()) return FT_DEVICE_NOT_FOUND;
    const ListedText& entry = listed_[index];
    const bool byDescription = textFlag == FT_OPEN_BY_DESCRIPTION;
    // Each string has its own status, so an unreadable serial number does not keep the description
    // from being returned.
    const FtStatus status = byDescription ? entry.descriptionStatus : entry.serialStatus;
    if (status == FT_OK) CopyListText(byDescription ? entry.description : entry.serial, buffer);
    return status;
}

FtStatus LibFtdiDriver::GetDeviceInfoList(std::vector<FtDeviceInfo>& devices) {
    devices.clear();
    const Context ftdi = NewContext();
    if (!ftdi) return FT_INSUFFICIENT_RESOURCES;
    const LibFtdiChannelList list(api_, ftdi.get());
    std::map<libusb_device*, std::string> problems;  // one probe per chip
    for (const ListedChannel& channel : list.channels()) {
        // Channels of one chip share the device pointer, so a dual-channel chip is opened once for
        // two entries. The test is for the key, not the text, because a chip that opens stores an
        // empty text.
        if (!problems.contains(channel.device)) {
            problems[channel.device] = OpenProblem(api_.OpenProbe(channel.device));
        }
        FtDeviceInfo info;
        info.vendorId = kFtdiVendorId;
        // An unreadable product id is negative and becomes 0 here; a plain cast would turn -1 into
        // 65535.
        info.productId = static_cast<std::uint16_t>(std::max(channel.productId, 0));
        info.bus = api_.BusNumber(channel.device);
        info.address = api_.DeviceAddress(channel.device);
        // True only when both strings were read, yet either one that was read is still filled in
        // below.
        info.stringsRead = channel.descriptionStatus == FT_OK && channel.serialStatus == FT_OK;
        if (channel.descriptionStatus == FT_OK) info.description = channel.description;
        if (channel.serialStatus == FT_OK) info.serialNumber = channel.serial;
        info.openProblem = problems[channel.device];
        devices.push_back(std::move(info));
    }
    return list.status();
}

FtStatus LibFtdiDriver::OpenEx(const char* arg, std::uint32_t flags, FtHandle& handle) {
    if (arg == nullptr || (flags != FT_OPEN_BY_DESCRIPTION && flags != FT_OPEN_BY_SERIAL_NUMBER)) {
        return FT_INVALID_PARAMETER;
    }
    Context ftdi = NewContext();
    if (!ftdi) return FT_INSUFFICIENT_RESOURCES;
    {
        // The block keeps the list alive until the open is done, since match->device is valid no
        // longer than the list. The same context can then be opened because reading the strings
        // left it closed.
        const LibFtdiChannelList list(api_, ftdi.get());
        if (list.status() != FT_OK) return list.status();
        const bool byDescription = flags == FT_OPEN_BY_DESCRIPTION;
        // The status is compared first, so an entry whose string could not be read never matches,
        // whatever text it holds.
        const auto match = std::ranges::find_if(list.channels(), [&](const ListedChannel& c) {
            return (byDescription ? c.descriptionStatus : c.serialStatus) == FT_OK &&
                   (byDescription ? c.description : c.serial) == arg;
        });
        if (match == list.channels().end()) return FT_DEVICE_NOT_FOUND;
        // The channel must be chosen before the open: libftdi refuses to change the interface of
        // an open device.
        if (api_.SetInterface(ftdi.get(), match->channel) < 0) return FT_DEVICE_NOT_OPENED;
        const FtStatus status =
            FtStatusFromLibFtdi(LibFtdiCall::Open, api_.UsbOpenDev(ftdi.get(), match->device));
        if (status != FT_OK) return status;
    }
    // Handles count up from 1, so the handle of a closed device is not handed to the next one
    // opened.
    handle = nextHandle_++;
    open_.emplace(handle, OpenDevice{std::move(ftdi), {}});
    return FT_OK;
}

FtStatus LibFtdiDriver::Close(FtHandle handle) {
    const auto it = open_.find(handle);
    if (it == open_.end()) return FT_INVALID_HANDLE;
    // The result is saved before erase frees the context. The handle is gone afterwards even if
    // the close failed.
    const int result = api_.UsbClose(it->second.ftdi.get());
    open_.erase(it);
    return FtStatusFromLibFtdi(LibFtdiCall::Close, result);
}

FtStatus LibFtdiDriver::ResetDevice(FtHandle handle) {
    OpenDevice* device = Find(handle);
    if (!device) return FT_INVALID_HANDLE;
    // Dropped before the chip is reset, so older bytes are gone even when the reset fails.
    device->received.clear();
    return FtStatusFromLibFtdi(LibFtdiCall::Reset, api_.UsbReset(device->ftdi.get()));
}

FtStatus LibFtdiDriver::SetBaudRate(FtHandle handle, std::uint32_t baud) {
    OpenDevice* device = Find(handle);
    if (!device) return FT_INVALID_HANDLE;
    // The library takes an int; a rate above 2147483647 would not fit it.
    if (baud > static_cast<std::uint32_t>(std::numeric_limits<int>::max())) {
        return FT_INVALID_BAUD_RATE;
    }
    return FtStatusFromLibFtdi(LibFtdiCall::SetBaudrate,
                               api_.SetBaudrate(device->ftdi.get(), static_cast<int>(baud)));
}

FtStatus LibFtdiDriver::SetUSBParameters(FtHandle handle, std::uint32_t inSize,
                                         std::uint32_t outSize) {
    OpenDevice* device = Find(handle);
    if (!device) return FT_INVALID_HANDLE;
    // Both sizes are checked before either is applied, so a bad outSize leaves the read size
    // alone. A library failure on the second call does not undo the first.
    if (!ValidTransferSize(inSize) || !ValidTransferSize(outSize)) return FT_INVALID_PARAMETER;
    if (inSize != 0) {
        const int result = api_.ReadDataSetChunksize(device->ftdi.get(), inSize);
        if (result < 0) return FtStatusFromLibFtdi(LibFtdiCall::SetChunksize, result);
    }
    if (outSize != 0) {
        const int result = api_.WriteDataSetChunksize(device->ftdi.get(), outSize);
        if (result < 0) return FtStatusFromLibFtdi(LibFtdiCall::SetChunksize, result);
    }
    return FT_OK;
}

FtStatus LibFtdiDriver::SetLatencyTimer(FtHandle handle, std::uint8_t ms) {
    OpenDevice* device = Find(handle);
    if (!device) return FT_INVALID_HANDLE;
    return FtStatusFromLibFtdi(LibFtdiCall::SetLatencyTimer,
                               api_.SetLatencyTimer(device->ftdi.get(), ms));
}

FtStatus LibFtdiDriver::SetBitMode(FtHandle handle, std::uint8_t mask, std::uint8_t mode) {
    OpenDevice* device = Find(handle);
    if (!device) return FT_INVALID_HANDLE;
    return FtStatusFromLibFtdi(LibFtdiCall::SetBitmode,
                               api_.SetBitmode(device->ftdi.get(), mask, mode));
}

FtStatus LibFtdiDriver::Poll(OpenDevice& device, int waitMs) {
    // A single library read; the buffer is shared by all devices, so its bytes are moved to the
    // device's queue at once. A failure leaves the queue as it was.
    const int got = api_.ReadData(device.ftdi.get(), pollBuffer_.data(), kPollBytes, waitMs);
    if (got < 0) return FtStatusFromLibFtdi(LibFtdiCall::ReadData, got);
    device.received.insert(device.received.end(), pollBuffer_.begin(), pollBuffer_.begin() + got);
    return FT_OK;
}

FtStatus LibFtdiDriver::GetQueueStatus(FtHandle handle, std::uint32_t& rxBytes) {
    OpenDevice* device = Find(handle);
    if (!device) return FT_INVALID_HANDLE;
    const FtStatus status = Poll(*device, 0);
    // Bytes queued earlier are counted even when the poll failed, so the count is usable beside an
    // error status.
    rxBytes = static_cast<std::uint32_t>(device->received.size());
    return status;
}

// True says only that the handle is open, not that bytes came. Bytes already queued end the call
// without waiting.
bool LibFtdiDriver::WaitForReceive(FtHandle handle, int ms) {
    OpenDevice* device = Find(handle);
    if (!device) return false;
    // A failed read shows at the next GetQueueStatus.
    if (device->received.empty()) Poll(*device, ms);
    return true;
}

FtStatus LibFtdiDriver::Read(FtHandle handle, void* buffer, std::uint32_t count,
                             std::uint32_t& bytesRead) {
    bytesRead = 0;
    OpenDevice* device = Find(handle);
    if (!device) return FT_INVALID_HANDLE;
    if (buffer == nullptr && count > 0) return FT_INVALID_PARAMETER;
    // Fewer bytes than asked for is still FT_OK: with 3 queued, 10 wanted and 4 more from the
    // poll, bytesRead is 7. If the poll fails, the 3 stay queued and bytesRead stays 0.
    if (device->received.size() < count) {
        const FtStatus status = Poll(*device, 0);
        if (status != FT_OK) return status;
    }
    const auto taken = std::min<std::size_t>(count, device->received.size());
    const auto end = device->received.begin() + static_cast<std::ptrdiff_t>(taken);
    std::copy(device->received.begin(), end, static_cast<std::uint8_t*>(buffer));
    device->received.erase(device->received.begin(), end);
    bytesRead = static_cast<std::uint32_t>(taken);
    return FT_OK;
}

FtStatus LibFtdiDriver::Write(FtHandle handle, const void* buffer, std::uint32_t count,
                              std::uint32_t& bytesWritten) {
    bytesWritten = 0;
    OpenDevice* device = Find(handle);
    if (!device) return FT_INVALID_HANDLE;
    if (buffer == nullptr && count > 0) return FT_INVALID_PARAMETER;
    const auto* bytes = static_cast<const unsigned char*>(buffer);
    // The library may take part of the bytes: of 100 it may take 60, and the next round offers the
    // other 40. A count of 0 never reaches the library.
    while (bytesWritten < count) {
        // WriteData takes an int length, so a count above 2147483647 is split over several calls.
        const auto part = static_cast<int>(
            std::min<std::uint32_t>(count - bytesWritten, std::numeric_limits<int>::max()));
        const int done = api_.WriteData(device->ftdi.get(), bytes + bytesWritten, part, waitHook_);
        // bytesWritten keeps what earlier rounds handed over.
        if (done < 0) return FtStatusFromLibFtdi(LibFtdiCall::WriteData, done);
        // Nothing taken: the chip accepts no more for now; report what went.
        if (done == 0) break;
        bytesWritten += static_cast<std::uint32_t>(done);
    }
    return FT_OK;
}
