/*
 * Runs the USB link to the device: it wraps the driver calls, sends the MPSSE commands gathered in
 * commands_, waits for replies and changes pins by reading and rewriting them. Failures reported
 * to ReportFtStatus either show an error or mark the link lost. While linkLost_ is set, the
 * wrappers that use the open handle return without calling the driver, until OpenBy succeeds.
 * Replies pass from WaitForQueue through ReadUsbBuffer into receive_, and ReadResponse collects
 * them in response_.
 */
#include "device/Transport.h"

#include <algorithm>
#include <cstring>

#include "device/FtStatusText.h"
#include "device/MpsseOpcodes.h"

using namespace mpsse;

namespace {

// Statuses by which the driver says that an open device has gone.
bool MeansDeviceGone(FtStatus status) {
    // Other failures, such as FT_FAILED_TO_WRITE_DEVICE, leave the link up and are only shown.
    return status == FT_INVALID_HANDLE || status == FT_DEVICE_NOT_FOUND ||
           status == FT_DEVICE_NOT_OPENED || status == FT_IO_ERROR;
}

}  // namespace

Transport::Transport(FtDriver& driver, Clock& clock, UiPort& ui)
    : driver_(driver),
      clock_(clock),
      ui_(&ui),
      // Each read fills what is looked at; a megabyte not cleared first
      // keeps a new connection cheap.
      receive_(std::make_unique_for_overwrite<std::uint8_t[]>(kReceiveBufferSize)) {
    driver_.SetWaitHook([this] { ServiceUiWhileWaiting(); });
}

Transport::~Transport() {
    // The hook captured this, and the driver is only referenced and may live longer, so it must
    // not keep calling into a destroyed object.
    driver_.SetWaitHook({});
}

UiPort& Transport::BindUi(UiPort& ui) {
    UiPort& previous = *ui_;
    ui_ = &ui;
    // Lets the new port show an error that the old one has already shown. The returned port can be
    // bound again when the new one is done.
    shownError_.clear();
    return previous;
}

// --- Driver wrappers --------------------------------------------------------

FtStatus Transport::GetFTDeviceCount() {
    const FtStatus status = driver_.ListDevices(listCount_);
    ReportFtStatus("GetFTDeviceCount", status);
    return status;
}

// Shared body of the two listing calls. listedText_ changes only on success, so after a failure it
// still holds the earlier text.
FtStatus Transport::ListByIndex(std::uint32_t index, std::uint32_t flags, const char* label) {
    const FtStatus status = driver_.ListDevices(index, nameBuffer_, FT_LIST_BY_INDEX | flags);
    if (status == FT_OK) {
        nameBuffer_[kNameBufferSize - 1] = 0;
        listedText_ = nameBuffer_;
    }
    ReportFtStatus(label, status);
    return status;
}

FtStatus Transport::GetFTDeviceSerialNo(std::uint32_t index) {
    return ListByIndex(index, FT_OPEN_BY_SERIAL_NUMBER, "GetFTDeviceSerialNo");
}

FtStatus Transport::GetFTDeviceDescription(std::uint32_t index) {
    return ListByIndex(index, FT_OPEN_BY_DESCRIPTION, "GetFTDeviceDescription");
}

FtStatus Transport::Open_USB_Device_By_Device_Description(const std::string& description) {
    return OpenBy(description, FT_OPEN_BY_DESCRIPTION, "Open_USB_Device_By_Device_Description");
}

FtStatus Transport::Open_USB_Device_By_Serial_Number(const std::string& serialNumber) {
    return OpenBy(serialNumber, FT_OPEN_BY_SERIAL_NUMBER, "Open_USB_Device_By_Serial_Number");
}

FtStatus Transport::OpenBy(const std::string& text, std::uint32_t flags, const char* label) {
    // One byte is kept for the terminator, as OpenEx takes a 0-terminated text; a longer name is
    // cut.
    const std::size_t n = std::min<std::size_t>(text.size(), kNameBufferSize - 1);
    std::memcpy(nameBuffer_, text.data(), n);
    nameBuffer_[n] = 0;
    // The handle of a device that went away is still held by the driver.
    if (linkLost_) driver_.Close(handle_);
    const FtStatus status = driver_.OpenEx(nameBuffer_, flags, handle_);
    // Only a successful open ends the lost state and lets the other wrappers reach the driver
    // again.
    if (status == FT_OK) linkLost_ = false;
    ReportFtStatus(label, status);
    return status;
}

FtStatus Transport::GetDeviceInfoList(std::vector<FtDeviceInfo>& devices) {
    const FtStatus status = driver_.GetDeviceInfoList(devices);
    ReportFtStatus("GetDeviceInfoList", status);
    return status;
}

FtStatus Transport::CloseUsbDevice() {
    // The loss has already been reported by MarkLinkLost, so this returns without another message;
    // the handle is closed by the next OpenBy. The wrappers below make the same check.
    if (linkLost_) return FT_DEVICE_NOT_FOUND;
    const FtStatus status = driver_.Close(handle_);
    ReportFtStatus("FT_Close", status);
    return status;
}

FtStatus Transport::ResetUsbDevice() {
    if (linkLost_) return FT_DEVICE_NOT_FOUND;
    const FtStatus status = driver_.ResetDevice(handle_);
    ReportFtStatus("FT_ResetDevice", status);
    return status;
}

FtStatus Transport::SetUsbBaudRate(std::uint32_t baud) {
    // Stored before the link check, so the rate is remembered even when it cannot be set now.
    baudRate_ = baud;
    if (linkLost_) return FT_DEVICE_NOT_FOUND;
    const FtStatus status = driver_.SetBaudRate(handle_, baudRate_);
    ReportFtStatus("FT_SetBaudRate", status);
    return status;
}

FtStatus Transport::SetUsbParameters(std::uint32_t inSize, std::uint32_t outSize) {
    if (linkLost_) return FT_DEVICE_NOT_FOUND;
    const FtStatus status = driver_.SetUSBParameters(handle_, inSize, outSize);
    ReportFtStatus("FT_SetUSBParameters ", status);
    return status;
}

FtStatus Transport::SetUsbLatencyTimer(std::uint8_t ms) {
    if (linkLost_) return FT_DEVICE_NOT_FOUND;
    // The status goes to the caller without ReportFtStatus, so a failure here neither shows a box
    // nor marks the link lost. SetUsbBitMode does the same.
    return driver_.SetLatencyTimer(handle_, ms);
}

FtStatus Transport::SetUsbBitMode(std::uint8_t mask, std::uint8_t mode) {
    if (linkLost_) return FT_DEVICE_NOT_FOUND;
    return driver_.SetBitMode(handle_, mask, mode);
}

FtStatus Transport::GetUsbQueueStatus() {
    // Cleared first and again on failure, so a count above 0 means that this very call found bytes
    // waiting; the waits and PurgeInput decide by it.
    rxQueueCount_ = 0;
    if (linkLost_) return FT_DEVICE_NOT_FOUND;
    const FtStatus status = driver_.GetQueueStatus(handle_, rxQueueCount_);
    if (status != FT_OK) rxQueueCount_ = 0;
    ReportFtStatus("FT_GetQueueStatus", status);
    return status;
}

// Returns how many bytes the driver took, 0 when the link is lost. Both the request and the
// reported count are bounded, so the result lies in 0..n after clamping.
int Transport::WriteUsbBuffer(int n) {
    n = std::clamp(n, 0, CommandBuffer::kCapacity);
    if (linkLost_) return 0;
    std::uint32_t written = 0;
    const FtStatus status =
        driver_.Write(handle_, commands_.data(), static_cast<std::uint32_t>(n), written);
    ReportFtStatus("FT_Write", status);
    return static_cast<int>(std::min<std::uint32_t>(written, static_cast<std::uint32_t>(n)));
}

// Each read starts at the front of receive_, so its bytes must be used or copied before the next
// one.
int Transport::ReadUsbBuffer(std::uint32_t n) {
    n = std::min<std::uint32_t>(n, kReceiveBufferSize);
    if (linkLost_) return 0;
    std::uint32_t got = 0;
    const FtStatus status = driver_.Read(handle_, receive_.get(), n, got);
    ReportFtStatus("FT_Read", status);
    return static_cast<int>(std::min(got, n));
}

void Transport::ReportFtStatus(const std::string& label, FtStatus status) {
    if (status == FT_OK) return;
    // Checked before showFtErrors_, so a lost device is announced even with error boxes turned
    // off. Without an open link the same status, such as FT_DEVICE_NOT_FOUND from OpenEx, is an
    // ordinary error.
    if (usbOpen_ && MeansDeviceGone(status)) {
        MarkLinkLost(label, status);
        return;
    }
    if (!showFtErrors_) return;
    // A driver that keeps failing the same way is one fault: its box is
    // shown once for the work that runs into it.
    const std::string text = label + FtStatusText(status);
    if (text == shownError_) return;
    // Only the latest text is kept: the errors A, B, A show three boxes, A, A only one.
    shownError_ = text;
    ui_->error(text);
}

void Transport::MarkLinkLost(const std::string& label, FtStatus status) {
    if (linkLost_) return;
    // The flags change before the box and the callback, so a transport call made from either
    // already finds the link lost and does not report it a second time.
    linkLost_ = true;
    usbOpen_ = false;
    shownError_ = "Tarvel connection lost: " + label + FtStatusText(status);
    ui_->error(shownError_, "Check the USB cable, then choose Connect in the Tarvel menu.");
    if (OnLinkLost) OnLinkLost();
}

// Runs the UI at most once per kServiceIntervalMs, however often the wait hook and WaitForQueue
// call it. The time is stored before events are processed, so a wait started by an event handler
// does not immediately enter here again.
void Transport::ServiceUiWhileWaiting() {
    const Clock::TimePoint now = clock_.now();
    if (now - lastService_ < std::chrono::milliseconds(kServiceIntervalMs)) return;
    lastService_ = now;
    ui_->processPendingEvents();
}

// Pauses for a tenth of the time waited so far, at least 1 ms and at most kLongestPauseMs, but not
// past the deadline: after 50 ms that is 5 ms if the cap allows it. With spinFirst the pause is 0
// until kSpinMs have gone by, so a quick reply is noticed sooner.
void Transport::PauseInWait(Clock::TimePoint started, Clock::TimePoint deadline, bool spinFirst) {
    using std::chrono::duration_cast;
    using std::chrono::milliseconds;
    const Clock::TimePoint now = clock_.now();
    const long waited = static_cast<long>(duration_cast<milliseconds>(now - started).count());
    const long left = static_cast<long>(duration_cast<milliseconds>(deadline - now).count());
    long pause = 0;
    if (!spinFirst || waited >= kSpinMs) {
        pause = std::min(std::clamp(waited / 10, 1L, long{kLongestPauseMs}), std::max(left, 0L));
    }
    clock_.sleepMs(static_cast<int>(pause));
}

// --- Command buffer ---------------------------------------------------------

int Transport::SendCommandBuffer() {
    // After an overflow nothing is sent, rather than a command list that may be incomplete.
    if (commands_.overflowed()) return 0;
    return WriteUsbBuffer(commands_.length());
}

// Appends to what is already in the buffer. The command makes the chip pass its reply on at once
// instead of holding it until a packet fills or the latency timer runs out.
int Transport::SendImmediate() {
    AppendCommandByte(kSendImmediate);
    return SendCommandBuffer();
}

void Transport::DisableLoopback() {
    ClearCommandBuffer();
    AppendCommandByte(kLoopbackOff);
    SendCommandBuffer();
}

void Transport::SetClockDivisor(std::uint16_t divisor) {
    ClearCommandBuffer();
    AppendCommandByte(kClockDivisor);
    // The low byte goes first: divisor 0x0102 is sent as 86 02 01.
    AppendCommandByte(static_cast<std::uint8_t>(divisor & 0xFF));
    AppendCommandByte(static_cast<std::uint8_t>(divisor >> 8));
    SendCommandBuffer();
}

void Transport::EnableMpsse() {
    // The direction mask is the one SetLowPins uses, so the pins keep the same directions after
    // the mode change.
    if (usbOpen_) SetUsbBitMode(kLowDirection, FT_BITMODE_MPSSE);
}

// --- Receiving --------------------------------------------------------------

void Transport::PurgeInput() {
    // Takes one look at the queue and does not wait, so bytes that arrive later stay in it.
    GetUsbQueueStatus();
    if (rxQueueCount_ > 0) ReadUsbBuffer(rxQueueCount_);
}

void Transport::ResetAndPurge() {
    ResetUsbDevice();
    PurgeInput();
}

Clock::TimePoint Transport::DeadlineAfter(int ms) const {
    return clock_.now() + std::chrono::milliseconds(ms);
}

// Returns once bytes are waiting, the driver fails, the deadline passes or the user stops. The
// queue is polled before the deadline is checked, so bytes already there are found even when no
// time is left, and expired can then be set along with them.
FtStatus Transport::WaitForQueue(Clock::TimePoint deadline, bool& expired) {
    const Clock::TimePoint started = clock_.now();
    for (;;) {
        const FtStatus status = GetUsbQueueStatus();
        if (rxQueueCount_ == 0) {
            using std::chrono::duration_cast;
            const auto left = duration_cast<std::chrono::milliseconds>(deadline - clock_.now());
            // Waits in slices of 1 ms to kLongestPauseMs, so that the UI is served and a stop is
            // noticed during a long wait.
            const int slice = static_cast<int>(
                std::clamp<long>(static_cast<long>(left.count()), 1, long{kLongestPauseMs}));
            // Without a link, or with a backend that cannot wait, the pause here keeps the loop
            // from polling flat out.
            if (linkLost_ || !driver_.WaitForReceive(handle_, slice)) {
                PauseInWait(started, deadline);
            }
            ServiceUiWhileWaiting();
        }
        // A stop ends the wait as a time-out would; the caller sees no reply.
        expired = DeadlinePassed(deadline) || (rxQueueCount_ == 0 && ui_->stopRequested());
        if (rxQueueCount_ > 0 || status != FT_OK || expired) return status;
    }
}

// Collects a reply that may come in pieces. The deadline starts anew for each piece, so
// usbTimeOutMs_ limits the silence between pieces and not the whole reply. After a false return
// responseLength_ tells how much did arrive.
bool Transport::ReadResponse(int count) {
    responseLength_ = 0;
    if (count > kResponseBufferSize) return false;
    bool expired = false;
    FtStatus status = FT_OK;
    do {
        status = WaitForQueue(DeadlineAfter(usbTimeOutMs_), expired);
        if (rxQueueCount_ > 0) {
            const int got = ReadUsbBuffer(rxQueueCount_);
            // A queue that reports bytes but delivers none would spin forever.
            if (got == 0) return false;
            // The queue is read whole, so more than count bytes may be kept; what exceeds the
            // response buffer is dropped.
            const int kept = std::min(got, kResponseBufferSize - responseLength_);
            std::memcpy(response_ + responseLength_, receive_.get(),
                        static_cast<std::size_t>(kept));
            responseLength_ += kept;
        }
    } while (responseLength_ < count && status == FT_OK && !expired);
    return status == FT_OK && !expired;
}

// --- Pin bytes --------------------------------------------------------------

void Transport::SendGroup(std::uint8_t opcode, std::uint8_t value, std::uint8_t direction) {
    ClearCommandBuffer();
    AppendCommandByte(opcode);
    AppendCommandByte(value);
    AppendCommandByte(direction);
    SendCommandBuffer();
}

void Transport::SetLowPins(std::uint8_t value) {
    SendGroup(kSetLowByte, value, kLowDirection);
}

void Transport::SetHighPins(std::uint8_t value) {
    SendGroup(kSetHighByte, value, kHighDirection);
}

std::uint8_t Transport::ReadPins(std::uint8_t opcode) {
    // The answer is a bare byte with nothing to mark it, so older bytes must go first or
    // receive_[0] would be one of them.
    PurgeInput();
    ClearCommandBuffer();
    AppendCommandByte(opcode);
    SendImmediate();
    bool expired = false;
    WaitForQueue(DeadlineAfter(usbTimeOutMs_), expired);
    // 0 is returned both for no reply and for pins that all read low.
    if (rxQueueCount_ == 0) return 0;
    return ReadUsbBuffer(rxQueueCount_) > 0 ? receive_[0] : 0;
}

std::uint8_t Transport::ReadLowPins() {
    return ReadPins(kReadLowByte);
}

std::uint8_t Transport::ReadHighPins() {
    return ReadPins(kReadHighByte);
}

// The set command writes all eight pins, so the current state is read first to keep the others:
// 0x09 with mask 0x02 is written as 0x0B. Each such change costs a full exchange with the device.
void Transport::SetLowPinBits(std::uint8_t mask) {
    SetLowPins(ReadLowPins() | mask);
}

void Transport::ClearLowPinBits(std::uint8_t mask) {
    // ~mask is an int with its upper bits set, and the cast brings the result back to a byte: 0x0B
    // with mask 0x02 gives 0x09.
    SetLowPins(static_cast<std::uint8_t>(ReadLowPins() & ~mask));
}

void Transport::ToggleLowPinBits(std::uint8_t mask) {
    SetLowPins(ReadLowPins() ^ mask);
}

void Transport::SetHighPinBits(std::uint8_t mask) {
    SetHighPins(ReadHighPins() | mask);
}

void Transport::ToggleHighPinBits(std::uint8_t mask) {
    // Pins outside the mask are written back as read: 0x05 with mask 0x04 gives 0x01, and a second
    // call restores 0x05.
    SetHighPins(ReadHighPins() ^ mask);
}
