/*
 * Runs MPSSE commands against the simulated board and collects the bytes the chip would send back.
 * feed appends a write to pending_, cuts whole commands off its front with CommandLength and hands
 * them to execute, which deals with pins, loopback, divisor and waits itself and passes shifts to
 * shiftData. Pin changes reach the board through setLow, shifted bits through clockOne or the
 * board's clockByte, in command order. low_ ties these together: it supplies the line levels
 * before a shift, and leaveLines updates it afterwards.
 */
#include "sim/MpsseEngine.h"

#include "sim/SimBoard.h"
#include "sim/UsbTimeModel.h"

namespace {

// Bits of a data-shifting opcode.
constexpr std::uint8_t kWriteFalling = 0x01;
constexpr std::uint8_t kBitMode = 0x02;
constexpr std::uint8_t kLsbFirst = 0x08;
constexpr std::uint8_t kWritesData = 0x10;
constexpr std::uint8_t kReadsData = 0x20;
constexpr std::uint8_t kWritesTms = 0x40;

constexpr std::uint8_t kBadCommand = 0xFA;
constexpr std::uint8_t kWaitHigh = 0x88;
constexpr std::uint8_t kWaitLow = 0x89;
constexpr std::uint8_t kTdiLine = 0x02;
constexpr std::uint8_t kTmsLine = 0x08;
constexpr std::uint8_t kGpiol1 = 0x20;       // /X_PE
constexpr std::uint8_t kBoardDriven = 0xC4;  // /X_DOUT, /X_DAV, /X_BSY

// A TMS command must have the bit-mode bit set and the data-write bit clear: 0x4B passes, 0x5B
// does not and is answered as a bad command. Other opcodes below 0x80 need at least one of the
// write and read bits.
bool isShift(std::uint8_t op) {
    if (op & 0x80) return false;
    if (op & kWritesTms) return (op & (kBitMode | kWritesData)) == kBitMode;
    return op & (kWritesData | kReadsData);
}

}  // namespace

MpsseEngine::MpsseEngine(SimBoard& board) : board_(board) {}

// The divisor survives a reset. With direction 0 the board is handed 0xFF, the level of eight
// pulled-up inputs.
void MpsseEngine::reset() {
    pending_.clear();
    low_ = {};
    high_ = {};
    loopback_ = false;
    stalled_ = false;
    board_.setLowLines(lowLevels());
}

// Outputs show their value, inputs read 1: value 0x08 with direction 0x0B gives 0x08 | 0xF4 =
// 0xFC.
std::uint8_t MpsseEngine::lowLevels() const {
    return static_cast<std::uint8_t>((low_.value & low_.direction) | ~low_.direction);
}

void MpsseEngine::setLow(PinByte pins) {
    low_ = pins;
    board_.setLowLines(lowLevels());
}

MpsseEngine::Flush MpsseEngine::feed(std::span<const std::uint8_t> bytes,
                                     std::vector<std::uint8_t>& reply, UsbTimeModel* time) {
    Flush flush;
    const std::size_t replyStart = reply.size();
    // Bytes left from earlier writes. They are subtracted below because the time model counts
    // within this write: with 2 bytes of a 3-byte command carried over, the command ends at offset
    // 1.
    const std::size_t carried = pending_.size();
    pending_.insert(pending_.end(), bytes.begin(), bytes.end());
    if (time != nullptr) time->beginWrite();
    std::size_t at = 0;
    while (!stalled_ && at < pending_.size()) {
        const std::size_t length = CommandLength(std::span(pending_).subspan(at));
        // An incomplete command stays in pending_ and is tried again from its opcode on the next
        // write.
        if (length == 0 || at + length > pending_.size()) break;
        const std::size_t endOffset = at + length > carried ? at + length - carried : 0;
        if (time != nullptr) {
            board_.elapse(time->startCommand(static_cast<std::uint32_t>(endOffset)));
        }
        const std::size_t replied = reply.size();
        // One bit lasts 2 * (divisor + 1) master periods, so 8 bits at divisor 16 take 272.
        // Command 0x86 changes divisor_ inside execute but returns 0 bits, so it does not matter
        // which factor is evaluated first.
        const std::uint64_t ticks =
            execute(&pending_[at], reply) * 2 * (std::uint64_t{divisor_} + 1);
        flush.masterTicks += ticks;
        if (time != nullptr) {
            board_.elapse(static_cast<double>(ticks) / UsbTimeModel::kMasterClockHz);
            time->endCommand(ticks, static_cast<std::uint32_t>(reply.size() - replied),
                             pending_[at] == 0x87);
        }
        // A later 0x87 in the same write replaces the count of an earlier one; reply bytes added
        // after the last are not counted.
        if (pending_[at] == 0x87) {
            flush.sendImmediate = true;
            flush.replyBytes = reply.size() - replyStart;
        }
        at += length;
        // A hung board takes nothing more of this write or any later one.
        if (board_.hung()) {
            at = pending_.size();
            break;
        }
    }
    // A wait that stalls has itself been consumed; what follows it stays until reset() clears it.
    pending_.erase(pending_.begin(), pending_.begin() + static_cast<std::ptrdiff_t>(at));
    board_.endBatch();
    return flush;
}

// The result may exceed bytes.size(), so the caller must compare the two before running the
// command. An unknown opcode has length 1, which lets interpretation resume at the next byte.
std::size_t MpsseEngine::CommandLength(std::span<const std::uint8_t> bytes) {
    if (bytes.empty()) return 0;
    const std::uint8_t op = bytes[0];
    switch (op) {
        case 0x80:
        case 0x82:
        case 0x86:
            return 3;
        case 0x81:
        case 0x83:
        case 0x84:
        case 0x85:
        case 0x87:
        case kWaitHigh:
        case kWaitLow:
            return 1;
        default:
            break;
    }
    if (!isShift(op)) return 1;
    if (op & kWritesTms) return 3;
    if (op & kBitMode) return (op & kWritesData) ? 3 : 2;
    if (!(op & kWritesData)) return 3;
    if (bytes.size() < 3) return 0;
    // The length field holds the count less one: 0x19 0x01 0x00 announces 2 data bytes, 5 bytes in
    // all.
    return 3 + bytes[1] + 256u * bytes[2] + 1;
}

MpsseEngine::Shape MpsseEngine::CommandShape(std::span<const std::uint8_t> bytes) {
    Shape shape;
    shape.length = CommandLength(bytes);
    if (shape.length == 0) return shape;
    const std::uint8_t op = bytes[0];
    if (!isShift(op)) {
        // Pin reads answer one byte; a bad command its two.
        const bool known = op == 0x80 || op == 0x82 || op == 0x84 || op == 0x85 || op == 0x86 ||
                           op == 0x87 || op == kWaitHigh || op == kWaitLow;
        shape.replyBytes = (op == 0x81 || op == 0x83) ? 1 : known ? 0 : 2;
        return shape;
    }
    const bool reads = op & kReadsData;
    if ((op & kWritesTms) || (op & kBitMode)) {
        shape.replyBytes = reads ? 1 : 0;
        return shape;
    }
    shape.byteShift = true;
    shape.writes = op & kWritesData;
    shape.count = bytes[1] + 256u * bytes[2] + 1;
    shape.replyBytes = reads ? shape.count : 0;
    return shape;
}

// Returns the number of bits clocked, 0 for anything but a shift. command must point at a whole
// command, since the operands are read without a length check.
std::uint64_t MpsseEngine::execute(const std::uint8_t* command, std::vector<std::uint8_t>& reply) {
    switch (command[0]) {
        case 0x80:
            setLow({command[1], command[2]});
            return 0;
        case 0x82:
            high_ = {command[1], command[2]};
            return 0;
        case 0x81:
            reply.push_back(
                static_cast<std::uint8_t>((lowLevels() & ~kBoardDriven) |
                                          (board_.outputLines() & ~low_.direction & kBoardDriven)));
            // Told only after the reply is built, so this read still sees the busy level that the
            // call may count down.
            board_.lowPinsSampled();
            return 0;
        case 0x83:
            reply.push_back(
                static_cast<std::uint8_t>((high_.value & high_.direction) | ~high_.direction));
            return 0;
        case 0x84:
            loopback_ = true;
            return 0;
        case 0x85:
            loopback_ = false;
            return 0;
        case 0x86:
            divisor_ = static_cast<std::uint16_t>(command[1] | command[2] << 8);
            return 0;
        case 0x87:
            return 0;
        case kWaitHigh:
        case kWaitLow:
            // Stalls when the level differs from the one awaited. With GPIOL1 as an input it reads
            // 1, so 0x88 goes on and 0x89 stalls.
            stalled_ = ((lowLevels() & kGpiol1) != 0) != (command[0] == kWaitHigh);
            return 0;
        default:
            break;
    }
    if (isShift(command[0])) return shiftData(command, reply);
    reply.push_back(kBadCommand);
    reply.push_back(command[0]);
    return 0;
}

// Loopback changes only the bit returned; the board is clocked all the same.
bool MpsseEngine::clockOne(bool din, bool tms, bool drives, bool samples, std::uint8_t op) {
    const SimBoard::Edges edges{(op & kWriteFalling) != 0};
    const bool dout = board_.clock(din, tms, drives, samples, edges);
    return loopback_ ? din : dout;
}

// TCK's bit is left alone, so the board sees no rising clock here and does not end a frame.
void MpsseEngine::leaveLines(bool tdi, bool tms) {
    const std::uint8_t others = low_.value & ~(kTdiLine | kTmsLine);
    setLow({static_cast<std::uint8_t>(others | (tdi ? kTdiLine : 0) | (tms ? kTmsLine : 0)),
            low_.direction});
}

std::uint64_t MpsseEngine::shiftData(const std::uint8_t* command,
                                     std::vector<std::uint8_t>& reply) {
    const std::uint8_t op = command[0];
    const bool lsbFirst = op & kLsbFirst;
    const bool writes = op & (kWritesData | kWritesTms);
    const bool reads = op & kReadsData;

    if (op & kWritesTms) {
        // Bits 0..n-1 go out on TMS while bit 7 is held on the data line; the
        // TMS line keeps the last level afterwards.
        const int count = (command[1] & 7) + 1;
        const std::uint8_t data = command[2];
        const bool tdi = data >> 7;
        // Sampled bits enter at bit 7 and move down, so 3 bits end up in bits 5..7, the first of
        // them in bit 5.
        std::uint8_t in = 0;
        bool tms = false;
        for (int i = 0; i < count; ++i) {
            tms = (data >> i) & 1;
            // With drives false, a TMS command outside JTAG mode adds no bits to the board's
            // memory or I/O frame.
            const bool dout = clockOne(tdi, tms, false, reads, op);
            in = static_cast<std::uint8_t>((in >> 1) | (dout << 7));
        }
        leaveLines(tdi, tms);
        if (reads) reply.push_back(in);
        return static_cast<std::uint64_t>(count);
    }

    const bool tms = low_.value & kTmsLine;
    // Starts from the present line level, which a shift without data then holds throughout.
    bool tdi = low_.value & kTdiLine;
    const bool bitMode = op & kBitMode;
    const int bytes = bitMode ? 1 : command[1] + 256 * command[2] + 1;
    const int bitsPerByte = bitMode ? (command[1] & 7) + 1 : 8;
    const std::uint8_t* out = command + (bitMode ? 2 : 3);
    // Whole bytes into the memory registers go eight bits at a time.
    if (!bitMode && lsbFirst && !loopback_ && board_.memoryShift()) {
        for (int b = 0; b < bytes; ++b) {
            const std::uint8_t in = board_.clockByte(writes ? out[b] : 0, writes, reads);
            if (reads) reply.push_back(in);
        }
        // LSB first, bit 7 of the last byte is the last bit out and stays on TDI. A shift that
        // only reads has not moved the line.
        if (writes) leaveLines(out[bytes - 1] >> 7, tms);
        return static_cast<std::uint64_t>(bytes) * 8;
    }
    for (int b = 0; b < bytes; ++b) {
        std::uint8_t in = 0;
        for (int i = 0; i < bitsPerByte; ++i) {
            if (writes) tdi = (out[b] >> (lsbFirst ? i : 7 - i)) & 1;
            const bool dout = clockOne(tdi, tms, writes, reads, op);
            if (lsbFirst) {
                in = static_cast<std::uint8_t>((in >> 1) | (dout << 7));
            } else {
                in = static_cast<std::uint8_t>((in << 1) | dout);
            }
        }
        if (reads) reply.push_back(in);
    }
    leaveLines(tdi, tms);
    return static_cast<std::uint64_t>(bytes) * static_cast<std::uint64_t>(bitsPerByte);
}
