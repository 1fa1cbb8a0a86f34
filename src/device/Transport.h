#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "device/Clock.h"
#include "device/CommandBuffer.h"
#include "device/FtDriver.h"
#include "port/UiPort.h"

// The lowest layer of the device link: the open driver handle, one wrapper per
// driver call, the error box of a failing call, the outgoing MPSSE command
// buffer, the response path with its time-out, and the two general-purpose pin
// bytes of the controller channel. One instance per application.
//
// The wrappers pass a non-zero status to ReportFtStatus with the call's label
// and return it; nothing is retried.
//
// Messages go to the UI port bound at the time: the one given at construction,
// or the one of the workflow that holds the device (see BindUi).
//
// A failure that means the device is gone while it is open (invalid handle,
// device not found or not opened, I/O error) marks the link lost: one error
// box "Tarvel connection lost: ..." whatever ShowFtErrors says, UsbOpen
// cleared, OnLinkLost told, and every later device call fails at once with
// FT_DEVICE_NOT_FOUND and without a box until the next open.
class Transport {
  public:
    static constexpr int kNameBufferSize = 50;          // at most 49 characters + 0
    static constexpr int kReceiveBufferSize = 1 << 20;  // one driver read
    static constexpr int kResponseBufferSize = 2048;    // one gathered response
    static constexpr int kDefaultUsbTimeOutMs = 1000;

    // Fixed directions of the two pin bytes (1 = output).
    static constexpr std::uint8_t kLowDirection = 0x3B;
    static constexpr std::uint8_t kHighDirection = 0x08;

    // Waits on the device let the windows repaint at least this often.
    static constexpr int kServiceIntervalMs = 50;
    // A wait yields the processor in its first kSpinMs, where a working
    // device answers; after that it sleeps between polls, at most
    // kLongestPauseMs at a time.
    static constexpr int kSpinMs = 5;
    static constexpr int kLongestPauseMs = 10;

    // Hands the driver a wait hook that lets the windows repaint; takes it
    // back when destroyed.
    Transport(FtDriver& driver, Clock& clock, UiPort& ui);
    ~Transport();
    Transport(const Transport&) = delete;
    Transport& operator=(const Transport&) = delete;

    FtDriver& driver() { return driver_; }
    Clock& clock() { return clock_; }
    UiPort& ui() { return *ui_; }
    // Routes messages and waits to ui from now on; returns the port bound
    // before, which the caller binds again when its work ends.
    UiPort& BindUi(UiPort& ui);

    bool LinkLost() const { return linkLost_; }
    // Told once when the link is found lost.
    std::function<void()> OnLinkLost;

    // --- State -------------------------------------------------------------
    bool UsbOpen() const { return usbOpen_; }
    void SetUsbOpen(bool open) { usbOpen_ = open; }
    bool ShowFtErrors() const { return showFtErrors_; }
    void SetShowFtErrors(bool show) { showFtErrors_ = show; }
    // Response time-out in milliseconds; it bounds the silence between two
    // chunks of a response, not the whole response.
    int USBTimeOut() const { return usbTimeOutMs_; }
    void SetUSBTimeOut(int ms) { usbTimeOutMs_ = ms; }
    FtHandle Handle() const { return handle_; }
    std::uint32_t ListCount() const { return listCount_; }
    // The last serial number or description taken from the name buffer.
    const std::string& ListedText() const { return listedText_; }
    std::uint32_t RxQueueCount() const { return rxQueueCount_; }
    std::uint32_t BaudRate() const { return baudRate_; }

    // --- Driver wrappers ---------------------------------------------------
    FtStatus GetFTDeviceCount();
    FtStatus GetFTDeviceSerialNo(std::uint32_t index);
    FtStatus GetFTDeviceDescription(std::uint32_t index);
    // Opens by description; text beyond 49 characters is cut off.
    FtStatus Open_USB_Device_By_Device_Description(const std::string& description);
    // Opens by serial number, the way a chosen one of several is opened.
    FtStatus Open_USB_Device_By_Serial_Number(const std::string& serialNumber);
    // The driver's details of every attached device (ids, bus place, access).
    FtStatus GetDeviceInfoList(std::vector<FtDeviceInfo>& devices);
    FtStatus CloseUsbDevice();
    FtStatus ResetUsbDevice();
    // Stores the rate and passes it to the driver.
    FtStatus SetUsbBaudRate(std::uint32_t baud);
    FtStatus SetUsbParameters(std::uint32_t inSize, std::uint32_t outSize);
    FtStatus SetUsbLatencyTimer(std::uint8_t ms);
    FtStatus SetUsbBitMode(std::uint8_t mask, std::uint8_t mode);
    // Updates RxQueueCount (0 when the call fails).
    FtStatus GetUsbQueueStatus();
    // Writes the first n bytes of the command buffer; returns bytes written.
    int WriteUsbBuffer(int n);
    // Reads up to n bytes into the receive buffer; returns bytes read.
    int ReadUsbBuffer(std::uint32_t n);

    // Shows label + status text in an error box when ShowFtErrors is on and
    // status is not FT_OK, once while the same UI port is bound; a status
    // that means the device is gone marks the link lost instead.
    void ReportFtStatus(const std::string& label, FtStatus status);
    // A driver error or the lost link was shown to the bound port since it
    // was bound: the fault is named already.
    bool ErrorShown() const { return !shownError_.empty(); }
    // Lets the windows repaint when the last time is kServiceIntervalMs ago.
    void ServiceUiWhileWaiting();
    // One pause between two polls of a wait that began at started and ends at
    // deadline: a yield within the first kSpinMs (unless spinFirst is false),
    // after that a sleep of a tenth of the time waited so far, from 1 to
    // kLongestPauseMs and never past the deadline. A silent device then costs
    // little processor time, and an answer is seen at most a tenth of the
    // wait late.
    void PauseInWait(Clock::TimePoint started, Clock::TimePoint deadline, bool spinFirst = true);

    // --- Command buffer ----------------------------------------------------
    // Starts a new command group.
    void ClearCommandBuffer() {
        commands_.clear();
        ++commandGroup_;
    }
    bool AppendCommandByte(std::uint8_t b) { return commands_.append(b); }
    bool AppendCommandBytes(std::span<const std::uint8_t> bytes) { return commands_.append(bytes); }
    // Counts the groups started, so a builder can tell whether what it
    // appended last is still in the current group.
    std::uint64_t CommandGroup() const { return commandGroup_; }
    const CommandBuffer& Commands() const { return commands_; }
    // Sends the whole group; the length stays. An overflowed group is not
    // sent at all. Returns bytes written.
    int SendCommandBuffer();
    // Appends 0x87 (flush the controller's return buffer) and sends.
    int SendImmediate();
    void DisableLoopback();
    // Shift clock = 12 MHz / (2 * (divisor + 1)).
    void SetClockDivisor(std::uint16_t divisor);
    // MPSSE mode with the low-byte output mask, only while the device is open.
    void EnableMpsse();

    // --- Receiving ---------------------------------------------------------
    void PurgeInput();
    void ResetAndPurge();
    // Gathers at least count bytes into the response buffer. Every waiting
    // byte is taken, even beyond count, as far as the buffer holds them.
    // False on a time-out, a failed queue probe, a read that delivers
    // nothing, or a count larger than the response buffer.
    bool ReadResponse(int count);
    const std::uint8_t* ResponseBuffer() const { return response_; }
    int ResponseLength() const { return responseLength_; }
    const std::uint8_t* ReceiveBuffer() const { return receive_.get(); }

    Clock::TimePoint DeadlineAfter(int ms) const;
    // A deadline has passed when the time is strictly later than it.
    bool DeadlinePassed(Clock::TimePoint deadline) const { return clock_.now() > deadline; }

    // --- Pin bytes ---------------------------------------------------------
    void SetLowPins(std::uint8_t value);
    void SetHighPins(std::uint8_t value);
    // 0 when the controller does not answer within the time-out.
    std::uint8_t ReadLowPins();
    std::uint8_t ReadHighPins();
    void SetLowPinBits(std::uint8_t mask);
    void ClearLowPinBits(std::uint8_t mask);
    void ToggleLowPinBits(std::uint8_t mask);
    void SetHighPinBits(std::uint8_t mask);
    void ToggleHighPinBits(std::uint8_t mask);

  private:
    FtStatus ListByIndex(std::uint32_t index, std::uint32_t flags, const char* label);
    FtStatus OpenBy(const std::string& text, std::uint32_t flags, const char* label);
    // Polls the receive queue until bytes wait, the probe fails or the
    // deadline passes; between polls the driver waits for the next bytes
    // where it can, else PauseInWait. Returns the probe's status; expired
    // tells whether the deadline had passed at the last check.
    FtStatus WaitForQueue(Clock::TimePoint deadline, bool& expired);
    std::uint8_t ReadPins(std::uint8_t opcode);
    void SendGroup(std::uint8_t opcode, std::uint8_t value, std::uint8_t direction);
    void MarkLinkLost(const std::string& label, FtStatus status);

    FtDriver& driver_;
    Clock& clock_;
    UiPort* ui_;
    bool linkLost_ = false;
    Clock::TimePoint lastService_{};

    FtHandle handle_ = 0;
    bool usbOpen_ = false;
    bool showFtErrors_ = true;
    std::string shownError_;  // the last box shown to the bound port
    int usbTimeOutMs_ = kDefaultUsbTimeOutMs;
    std::uint32_t listCount_ = 0;
    char nameBuffer_[kFtListBufferSize] = {};
    std::string listedText_;
    std::uint32_t rxQueueCount_ = 0;
    std::uint32_t baudRate_ = 0;

    CommandBuffer commands_;
    std::uint64_t commandGroup_ = 0;
    std::unique_ptr<std::uint8_t[]> receive_;
    std::uint8_t response_[kResponseBufferSize] = {};
    int responseLength_ = 0;
};
