#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "device/Clock.h"
#include "device/FtDriver.h"
#include "sim/MpsseEngine.h"
#include "sim/SimConfig.h"
#include "sim/SimImageLock.h"
#include "sim/SimReplyQueue.h"
#include "sim/UsbTimeModel.h"

class SimBoard;

// A dual-channel USB controller with a Tarvel behind channel A, as seen through
// the driver calls. Everything written is interpreted as the controller's MPSSE
// command stream; pin changes and clocked bits drive the board model (shift
// registers, SRAM, FLASH chip, I/O channel), and whatever the controller would
// send back lands in the receive queue, timed on the injected Clock.
//
// All attached entries with isTarvel share this one board; opening a non-Tarvel
// entry succeeds, but nothing ever answers it.
class SimulatedTarvel : public FtDriver {
  public:
    explicit SimulatedTarvel(Clock& clock, SimConfig config = {});
    ~SimulatedTarvel() override;
    SimulatedTarvel(const SimulatedTarvel&) = delete;
    SimulatedTarvel& operator=(const SimulatedTarvel&) = delete;

    // The configuration in force: an image file loaded at construction
    // replaces the FLASH chip and SRAM size given.
    const SimConfig& config() const { return config_; }
    SimFaults& faults() { return faults_; }

    // Direct memory access for tests and the demo, bypassing USB. Addresses are
    // taken modulo 2^20; a single SRAM ignores bit 19 (80000h is word 0).
    std::uint16_t sram(std::uint32_t address) const;
    void setSram(std::uint32_t address, std::uint16_t value);
    std::uint16_t flash(std::uint32_t address) const;
    void setFlash(std::uint32_t address, std::uint16_t value);

    // The I/O channel: words the board offers to the PC (/X_DAV high while one
    // waits) and bytes the PC has sent it. /X_BSY reports ioBusy while the PC
    // does not hold the memory (/X_EN high).
    void pushIoWord(std::uint16_t word);
    const std::vector<std::uint8_t>& ioBytesReceived() const;
    void setIoBusy(bool busy);
    // After each byte received, /X_BSY reads high for this many pin reads.
    void setIoBusyAfterByte(int pinReads);

    // Controller state as last set through the command stream: the output
    // latches and directions of both pin bytes (1 = output).
    std::uint8_t lowPins() const;
    std::uint8_t lowDirection() const;
    std::uint8_t highPins() const;
    std::uint8_t highDirection() const;
    std::uint16_t clockDivisor() const;
    bool isOpen() const { return openIndex_ >= 0; }
    int openedDevice() const { return openIndex_; }  // index into attached, -1 when closed
    bool mpsseEnabled() const { return mpsse_; }
    std::uint8_t latencyTimer() const { return latencyMs_; }
    bool flashBusy() const;  // an embedded program or erase is running
    // The CPLD's JTAG controller: state (0 Test-Logic-Reset .. 15 Update-IR)
    // and current instruction.
    std::uint8_t jtagState() const;
    std::uint8_t jtagInstruction() const;

    // The write log, for tests: off until started, so a long session keeps
    // nothing. Starting it empties it; it keeps the first limitBytes bytes
    // written from then on. Asking for it before it was started throws, so
    // a test cannot pass on an empty log that never ran.
    static constexpr std::size_t kWriteLogLimit = 16u << 20;
    void startWriteLog(std::size_t limitBytes = kWriteLogLimit);
    const std::vector<std::uint8_t>& writtenBytes() const;
    int writeCount() const { return writeCount_; }  // Write calls since construction
    long memoryFrames() const;  // memory frames the board latched since construction

    // Estimated time the traffic so far would take on real hardware (see
    // UsbTimeModel). For benchmarks; has no effect on behaviour.
    double modeledSeconds() const { return timeModel_.seconds(); }
    void resetModeledTime() { timeModel_.reset(); }

    // Writes both memories and the CPLD's rows to config().imagePath
    // (temporary file, then rename) when they differ from what the file held
    // when it was loaded or last saved; a new image is always written. Destruction does the same
    // unless the image did not load. Never writes an image another program holds.
    bool save(std::string* error = nullptr);
    // Why the image file could not be loaded at construction; empty when it
    // loaded or was new (missing or empty). An image held by another program
    // is not loaded either: "The simulated Tarvel IMAGE is in use by another
    // program".
    const std::string& loadError() const { return loadError_; }
    // The image is held by another program (loadError() says so).
    bool imageInUse() const { return inUse_; }
    // No image was loaded or saved yet (the file was missing, empty or did
    // not load): the memories started fresh.
    bool newImage() const { return !onDisk_; }

    FtStatus ListDevices(std::uint32_t& count) override;
    FtStatus ListDevices(std::uint32_t index, char* buffer, std::uint32_t flags) override;
    // Every entry as an FT2232C (0403:6010) on bus 1 from address 2 on; the
    // open one is in use.
    FtStatus GetDeviceInfoList(std::vector<FtDeviceInfo>& devices) override;
    FtStatus OpenEx(const char* arg, std::uint32_t flags, FtHandle& handle) override;
    FtStatus Close(FtHandle handle) override;
    FtStatus ResetDevice(FtHandle handle) override;
    FtStatus SetBaudRate(FtHandle handle, std::uint32_t baud) override;
    FtStatus SetUSBParameters(FtHandle handle, std::uint32_t inSize,
                              std::uint32_t outSize) override;
    FtStatus SetLatencyTimer(FtHandle handle, std::uint8_t ms) override;
    FtStatus SetBitMode(FtHandle handle, std::uint8_t mask, std::uint8_t mode) override;
    FtStatus GetQueueStatus(FtHandle handle, std::uint32_t& rxBytes) override;
    FtStatus Read(FtHandle handle, void* buffer, std::uint32_t count,
                  std::uint32_t& bytesRead) override;
    FtStatus Write(FtHandle handle, const void* buffer, std::uint32_t count,
                   std::uint32_t& bytesWritten) override;

  private:
    // Common entry of every driver call on a handle: the injected failure for
    // this call, else FT_IO_ERROR once the device is unplugged, else
    // FT_INVALID_HANDLE when the handle is not the open one, else FT_OK. Stale bytes from the fault
    // set enter the queue here.
    FtStatus enter(const char* call, FtHandle handle);
    FtStatus injected(const char* call) const;
    bool unplugged() const;  // the unplug fault has struck
    bool hung() const;       // the silent fault has struck (checked after counting a Write)
    bool answers() const;
    void enterBitMode(bool mpsse);
    void chargeFlashWork();
    void logWrite(const std::uint8_t* bytes, std::uint32_t count);
    std::unique_ptr<SimBoard> buildBoard();
    // Changes of both memories' cells and the CPLD's rows so far.
    std::uint64_t cellChanges() const;

    Clock& clock_;
    SimConfig config_;
    SimFaults faults_;
    std::string loadError_;
    // The image file held for the simulator's life; whether it holds the
    // memories as they were at cellChanges() == savedChanges_.
    SimImageLock lock_;
    bool inUse_ = false;
    bool onDisk_ = false;
    std::uint64_t savedChanges_ = 0;
    std::unique_ptr<SimBoard> board_;
    MpsseEngine engine_;
    SimReplyQueue queue_;
    UsbTimeModel timeModel_;
    int openIndex_ = -1;
    FtHandle handle_ = 0;
    FtHandle lastHandle_ = 0;
    bool mpsse_ = false;
    std::uint8_t latencyMs_ = 16;
    std::vector<std::uint8_t> reply_;  // one write's, kept for its capacity
    std::vector<std::uint8_t> written_;
    bool writeLogOn_ = false;
    std::size_t writeLogLimit_ = 0;
    int writeCount_ = 0;
    std::uint64_t chargedWords_ = 0, chargedSectors_ = 0, chargedChips_ = 0;
};
