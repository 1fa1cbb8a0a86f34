/*
 * Plays the USB driver for a simulated board. Calls on a handle pass through enter(), which
 * applies injected faults and checks the handle. Write feeds its bytes to the MPSSE engine, which
 * drives the board and collects a reply; the reply goes into a queue that Read and GetQueueStatus
 * look at by the clock's time. The memories can come from an image file at construction and go
 * back to it in save(), where change counters tell whether there is anything to write.
 */
#include "sim/SimulatedTarvel.h"

#include <algorithm>
#include <cstring>
#include <stdexcept>

#include "sim/SimBoard.h"
#include "sim/SimImageFile.h"

namespace {

// Handles count up from here, so a handle from an earlier open is never valid again.
constexpr FtHandle kFirstHandle = 0x7A5000;

}  // namespace

// buildBoard() runs while the members are still being initialised. It reads config_ and faults_
// and sets loadError_, lock_, inUse_, onDisk_ and savedChanges_, so these must stay declared
// before board_; declared later, their own initialisers would wipe its results. engine_ needs the
// finished board and so comes after it.
SimulatedTarvel::SimulatedTarvel(Clock& clock, SimConfig config)
    : clock_(clock), config_(std::move(config)), board_(buildBoard()), engine_(*board_) {}

// An image that failed to load is left alone, since saving would replace it with the fresh
// memories. A failed save goes unreported here; call save() first to learn the reason.
SimulatedTarvel::~SimulatedTarvel() {
    if (!config_.imagePath.empty() && loadError_.empty()) save();
}

std::unique_ptr<SimBoard> SimulatedTarvel::buildBoard() {
    SimImage image;
    bool loaded = false;
    if (!config_.imagePath.empty()) {
        const SimImageTake taken = TakeSimImage(config_.imagePath, lock_, image, loadError_);
        inUse_ = taken == SimImageTake::InUse;
        loaded = taken == SimImageTake::Loaded;
    }
    // The board is built from config_, so the image's chip and SRAM size must be in place before
    // that for its cells to fit.
    if (loaded) {
        config_.flash = image.flash;
        config_.doubleSram = image.doubleSram;
    }
    auto board = std::make_unique<SimBoard>(clock_, config_, faults_);
    if (loaded) {
        board->sram().cells().assign(image.sram);
        board->flash().cells().assign(image.flashCells);
        board->jtag().rows().assign(image.cpldRows);
        onDisk_ = true;
        // Taken after the assigns, because loading raises the counters too. The sum is spelled out
        // on the local board since cellChanges() goes through board_, which is not set yet.
        savedChanges_ = board->sram().cells().changes() + board->flash().cells().changes() +
                        board->jtag().rows().changes();
    }
    return board;
}

std::uint64_t SimulatedTarvel::cellChanges() const {
    return board_->sram().cells().changes() + board_->flash().cells().changes() +
           board_->jtag().rows().changes();
}

bool SimulatedTarvel::save(std::string* error) {
    std::string reason;
    if (config_.imagePath.empty()) {
        reason = "no image file configured";
    } else if (inUse_) {
        reason = loadError_;
    } else {
        // Equal counters spare encoding the image at all. Writing a cell with the value it already
        // had still raises them, which is why the encoded bytes are compared with the file next.
        if (onDisk_ && cellChanges() == savedChanges_) return true;
        const std::string bytes =
            encodeSimImage(config_.flash, config_.doubleSram, board_->sram().cells(),
                           board_->flash().cells(), board_->jtag().rows());
        // Cells written back as they were leave the file alone.
        const bool saved = (onDisk_ && simImageFileHolds(config_.imagePath, bytes)) ||
                           saveSimImage(config_.imagePath, bytes, lock_.writeCalls(), reason);
        lock_.settle(config_.imagePath);
        if (saved) {
            onDisk_ = true;
            // Also updated when the file already held these bytes, so the next save() can stop at
            // the counters.
            savedChanges_ = cellChanges();
            return true;
        }
    }
    if (error) *error = reason;
    return false;
}

// Two foldings apply: the mask cuts to 20 bits, then the SRAM drops bit 19 if it is single.
// Address 180005h becomes 80005h, which is word 5 on a single SRAM and word 80005h on a double
// one.
std::uint16_t SimulatedTarvel::sram(std::uint32_t address) const {
    return board_->sram().read(address & 0xFFFFF);
}

void SimulatedTarvel::setSram(std::uint32_t address, std::uint16_t value) {
    board_->sram().write(address & 0xFFFFF, value);
}

std::uint16_t SimulatedTarvel::flash(std::uint32_t address) const {
    return board_->flash().cells().get(address & 0xFFFFF);
}

// Sets the cell directly, with no program or erase command. It counts as a change, so the next
// save() sees it.
void SimulatedTarvel::setFlash(std::uint32_t address, std::uint16_t value) {
    board_->flash().cells().set(address & 0xFFFFF, value);
}

void SimulatedTarvel::pushIoWord(std::uint16_t word) {
    board_->pushIoWord(word);
}

const std::vector<std::uint8_t>& SimulatedTarvel::ioBytesReceived() const {
    return board_->ioBytesReceived();
}

void SimulatedTarvel::setIoBusy(bool busy) {
    board_->setIoBusy(busy);
}

void SimulatedTarvel::setIoBusyAfterByte(int pinReads) {
    board_->setIoBusyAfterByte(pinReads);
}

std::uint8_t SimulatedTarvel::lowPins() const {
    return engine_.low().value;
}
std::uint8_t SimulatedTarvel::lowDirection() const {
    return engine_.low().direction;
}
std::uint8_t SimulatedTarvel::highPins() const {
    return engine_.high().value;
}
std::uint8_t SimulatedTarvel::highDirection() const {
    return engine_.high().direction;
}
std::uint16_t SimulatedTarvel::clockDivisor() const {
    return engine_.divisor();
}
long SimulatedTarvel::memoryFrames() const {
    return board_->memoryFrames();
}
bool SimulatedTarvel::flashBusy() const {
    return board_->flash().busy();
}
std::uint8_t SimulatedTarvel::jtagState() const {
    return board_->jtag().state();
}
std::uint8_t SimulatedTarvel::jtagInstruction() const {
    return board_->jtag().instruction();
}

// A failure stays in force for as long as its entry is in failCall. Both ListDevices overloads and
// GetDeviceInfoList share the key "ListDevices".
FtStatus SimulatedTarvel::injected(const char* call) const {
    const auto it = faults_.failCall.find(call);
    return it == faults_.failCall.end() ? FT_OK : it->second;
}

FtStatus SimulatedTarvel::enter(const char* call, FtHandle handle) {
    if (const FtStatus status = injected(call)) return status;
    if (unplugged()) return FT_IO_ERROR;
    if (!isOpen() || handle != handle_) return FT_INVALID_HANDLE;
    // Stale bytes are delivered once, by the first call that passes the checks above. OpenEx does
    // not come through here, so bytes set before opening survive its clearing of the queue.
    if (!faults_.staleReply.empty()) {
        queue_.push(faults_.staleReply, clock_.now(), 0, {});
        faults_.staleReply.clear();
    }
    return FT_OK;
}

// Negative turns the fault off, and 0 means unplugged from the start. With 3, the third Write
// still succeeds because enter() checks before it is counted; the call after it fails.
bool SimulatedTarvel::unplugged() const {
    return faults_.unplugAfterWrites >= 0 && writeCount_ >= faults_.unplugAfterWrites;
}

// Write counts itself before asking, hence the strict comparison: with silentAfterWrites at 3,
// writes 1 to 3 are carried out and the fourth is swallowed.
bool SimulatedTarvel::hung() const {
    return (faults_.silentAfterWrites >= 0 && writeCount_ > faults_.silentAfterWrites) ||
           board_->hung();
}

// Needs an open device, as openIndex_ is used as an index. With failAfterWrites at 3, writes 1 and
// 2 are answered and the third is not; values below 1 turn the fault off.
bool SimulatedTarvel::answers() const {
    return !faults_.silent && config_.attached[static_cast<std::size_t>(openIndex_)].isTarvel &&
           (faults_.failAfterWrites < 1 || writeCount_ < faults_.failAfterWrites);
}

void SimulatedTarvel::enterBitMode(bool mpsse) {
    mpsse_ = mpsse;
    engine_.reset();
}

// The chip keeps running totals, so just the growth since the last charge is added: going from 100
// to 130 programmed words charges 30. The charged totals outlive resetModeledTime(), so work from
// before a reset is not charged again.
void SimulatedTarvel::chargeFlashWork() {
    const SimFlashChip& chip = board_->flash();
    timeModel_.addFlashWork(chip.wordsProgrammed() - chargedWords_,
                            chip.sectorsErased() - chargedSectors_,
                            chip.chipErases() - chargedChips_);
    chargedWords_ = chip.wordsProgrammed();
    chargedSectors_ = chip.sectorsErased();
    chargedChips_ = chip.chipErases();
}

FtStatus SimulatedTarvel::ListDevices(std::uint32_t& count) {
    if (const FtStatus status = injected("ListDevices")) return status;
    // An unplugged device is no error here; the call succeeds with a count of 0.
    count = unplugged() ? 0 : static_cast<std::uint32_t>(config_.attached.size());
    return FT_OK;
}

FtStatus SimulatedTarvel::ListDevices(std::uint32_t index, char* buffer, std::uint32_t flags) {
    if (const FtStatus status = injected("ListDevices")) return status;
    if (!buffer) return FT_INVALID_PARAMETER;
    if (unplugged() || index >= config_.attached.size()) return FT_DEVICE_NOT_FOUND;
    const SimUsbDevice& device = config_.attached[index];
    const std::string* text = nullptr;
    if (flags == (FT_LIST_BY_INDEX | FT_OPEN_BY_SERIAL_NUMBER)) text = &device.serialNumber;
    if (flags == (FT_LIST_BY_INDEX | FT_OPEN_BY_DESCRIPTION)) text = &device.description;
    if (!text) return FT_INVALID_PARAMETER;
    // Longer texts are cut to leave room for the terminator, so at most kFtListBufferSize bytes
    // are written to the buffer.
    const std::size_t length = std::min<std::size_t>(text->size(), kFtListBufferSize - 1);
    std::memcpy(buffer, text->data(), length);
    buffer[length] = '\0';
    return FT_OK;
}

FtStatus SimulatedTarvel::GetDeviceInfoList(std::vector<FtDeviceInfo>& devices) {
    // Cleared before any check, so a failing call leaves an empty list and not the previous one.
    devices.clear();
    if (const FtStatus status = injected("ListDevices")) return status;
    if (unplugged()) return FT_OK;
    for (std::size_t i = 0; i < config_.attached.size(); ++i) {
        const SimUsbDevice& device = config_.attached[i];
        FtDeviceInfo info;
        info.vendorId = 0x0403;
        info.productId = 0x6010;
        info.bus = 1;
        info.address = static_cast<int>(i) + 2;
        info.description = device.description;
        info.serialNumber = device.serialNumber;
        if (static_cast<int>(i) == openIndex_) info.openProblem = "in use";
        devices.push_back(std::move(info));
    }
    return FT_OK;
}

FtStatus SimulatedTarvel::OpenEx(const char* arg, std::uint32_t flags, FtHandle& handle) {
    if (const FtStatus status = injected("OpenEx")) return status;
    if (unplugged()) return FT_DEVICE_NOT_FOUND;
    if (!arg || (flags != FT_OPEN_BY_DESCRIPTION && flags != FT_OPEN_BY_SERIAL_NUMBER)) {
        return FT_INVALID_PARAMETER;
    }
    // The first entry that matches wins when several share a description or serial number.
    const auto match = std::find_if(
        config_.attached.begin(), config_.attached.end(), [&](const SimUsbDevice& device) {
            return (flags == FT_OPEN_BY_DESCRIPTION ? device.description : device.serialNumber) ==
                   arg;
        });
    if (match == config_.attached.end()) return FT_DEVICE_NOT_FOUND;
    // One handle serves the whole simulator, so an open entry blocks opening any other. The test
    // follows the search, so an unknown name reports not found even then.
    if (isOpen()) return FT_DEVICE_NOT_OPENED;  // already in use
    openIndex_ = static_cast<int>(match - config_.attached.begin());
    // lastHandle_ is not reset by Close: the first open gives 0x7A5001, the next 0x7A5002, and an
    // old handle fails in enter().
    handle_ = handle = kFirstHandle + ++lastHandle_;
    // Each open starts afresh, with the default latency, an empty queue and the MPSSE off,
    // whatever the last session left.
    latencyMs_ = 16;
    queue_.clear();
    enterBitMode(false);
    return FT_OK;
}

FtStatus SimulatedTarvel::Close(FtHandle handle) {
    // The handle of a removed device is released all the same; only the call fails.
    const bool gone = unplugged() && isOpen() && handle == handle_;
    // An injected failure on a device still plugged in returns here and leaves the handle open, so
    // Close can be tried again.
    if (const FtStatus status = enter("Close", handle); status != FT_OK && !gone) return status;
    openIndex_ = -1;
    handle_ = 0;
    queue_.clear();
    enterBitMode(false);
    return gone ? FT_IO_ERROR : FT_OK;
}

FtStatus SimulatedTarvel::ResetDevice(FtHandle handle) {
    // Leaves the MPSSE; bytes already in the receive queue stay there.
    if (const FtStatus status = enter("ResetDevice", handle)) return status;
    enterBitMode(false);
    return FT_OK;
}

FtStatus SimulatedTarvel::SetBaudRate(FtHandle handle, std::uint32_t baud) {
    if (const FtStatus status = enter("SetBaudRate", handle)) return status;
    return baud == 0 ? FT_INVALID_BAUD_RATE : FT_OK;
}

FtStatus SimulatedTarvel::SetUSBParameters(FtHandle handle, std::uint32_t inSize,
                                           std::uint32_t outSize) {
    if (const FtStatus status = enter("SetUSBParameters", handle)) return status;
    // Transfer sizes are multiples of 64 from 64 to 65536; 0 keeps the default.
    const auto valid = [](std::uint32_t size) {
        return size == 0 || (size % 64 == 0 && size <= 65536);
    };
    // Both sizes are checked but not stored: 0 and 4096 pass, 100 and 65600 fail.
    return valid(inSize) && valid(outSize) ? FT_OK : FT_INVALID_PARAMETER;
}

FtStatus SimulatedTarvel::SetLatencyTimer(FtHandle handle, std::uint8_t ms) {
    if (const FtStatus status = enter("SetLatencyTimer", handle)) return status;
    if (ms < 1) return FT_INVALID_PARAMETER;
    // Used by the time model to date a last, partly filled reply packet; it does not delay the
    // simulated reply itself.
    latencyMs_ = ms;
    return FT_OK;
}

FtStatus SimulatedTarvel::SetBitMode(FtHandle handle, std::uint8_t, std::uint8_t mode) {
    // The mask is ignored in the MPSSE mode: 0x80 and 0x82 set the directions.
    if (const FtStatus status = enter("SetBitMode", handle)) return status;
    // Any other mode value switches the MPSSE off. The engine is reset either way, even when the
    // MPSSE was already on.
    enterBitMode(mode == FT_BITMODE_MPSSE);
    return FT_OK;
}

FtStatus SimulatedTarvel::GetQueueStatus(FtHandle handle, std::uint32_t& rxBytes) {
    if (const FtStatus status = enter("GetQueueStatus", handle)) return status;
    rxBytes = queue_.available(clock_.now());
    return FT_OK;
}

FtStatus SimulatedTarvel::Read(FtHandle handle, void* buffer, std::uint32_t count,
                               std::uint32_t& bytesRead) {
    // Zeroed before the checks, so a failed call never leaves an old count with the caller.
    bytesRead = 0;
    if (const FtStatus status = enter("Read", handle)) return status;
    if (!buffer && count > 0) return FT_INVALID_PARAMETER;
    bytesRead = queue_.take(static_cast<std::uint8_t*>(buffer), count, clock_.now());
    return FT_OK;
}

FtStatus SimulatedTarvel::Write(FtHandle handle, const void* buffer, std::uint32_t count,
                                std::uint32_t& bytesWritten) {
    bytesWritten = 0;
    if (const FtStatus status = enter("Write", handle)) return status;
    if (!buffer && count > 0) return FT_INVALID_PARAMETER;
    const auto* bytes = static_cast<const std::uint8_t*>(buffer);
    // Counted before hung() and answers() look at it, as their limits include the current write.
    // Calls refused above are not counted.
    ++writeCount_;
    logWrite(bytes, count);
    // The full count is reported even if the bytes are swallowed below, so a caller notices a dead
    // board by the absent reply and not by this call.
    bytesWritten = count;
    // Outside the MPSSE the bytes go to the serial line, where nothing listens;
    // a device without a Tarvel behind it never gets them either, nor does a
    // hung board.
    if (!mpsse_ || !config_.attached[static_cast<std::size_t>(openIndex_)].isTarvel || hung()) {
        timeModel_.addPlainWrite(count);
        return FT_OK;
    }
    reply_.clear();
    engine_.feed({bytes, count}, reply_, &timeModel_);
    // The commands have already run, so memory and pins did change; the fault loses the answer
    // alone.
    if (!answers()) reply_.clear();
    timeModel_.endWrite(count, latencyMs_);
    // Comes after endWrite so that the FLASH work is added once the write's own time is settled.
    chargeFlashWork();
    queue_.push(reply_, clock_.now() + std::chrono::milliseconds(faults_.replyDelayMs),
                faults_.replyChunkBytes, std::chrono::milliseconds(faults_.replyChunkDelayMs));
    return FT_OK;
}

void SimulatedTarvel::startWriteLog(std::size_t limitBytes) {
    written_.clear();
    writeLogLimit_ = limitBytes;
    writeLogOn_ = true;
}

const std::vector<std::uint8_t>& SimulatedTarvel::writtenBytes() const {
    // writtenBytes() returns a reference to the live log, which grows with later writes and is
    // emptied by startWriteLog().
    if (!writeLogOn_) throw std::logic_error("the simulator's write log was not started");
    return written_;
}

void SimulatedTarvel::logWrite(const std::uint8_t* bytes, std::uint32_t count) {
    if (!writeLogOn_) return;
    // With a limit of 10 and 8 bytes kept, room is 2 and a 5-byte write adds its first 2. The
    // inner min keeps the unsigned subtraction from wrapping.
    const std::size_t room = writeLogLimit_ - std::min(writeLogLimit_, written_.size());
    written_.insert(written_.end(), bytes, bytes + std::min<std::size_t>(room, count));
}
