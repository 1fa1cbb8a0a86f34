/*
 * Turns memory, I/O and JTAG pin operations into MPSSE byte streams and hands them to the
 * transport. The Append functions build frames in the transport's current command group; the word
 * and block functions clear the buffer, append, send, and for reads then collect two bytes per
 * word. With fast transfers the code remembers the low pin value last set and the group it belongs
 * to, so that repeated settings can be left out. blockStatus_ links the block functions: a read
 * that timed out holds back later SRAM block writes until the status is reset.
 */
#include "device/DeviceProtocol.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <vector>

#include "device/MpsseOpcodes.h"

using namespace mpsse;

namespace {

// Low pin values of the strobe sequences.
constexpr std::uint8_t kStrobeSequence[] = {0x08, 0x00, 0x01, 0x00, 0x08};
// The same clock pulse inside a low strobe as above, with bit 4 set in every value so that /X_EN
// stays high throughout.
constexpr std::uint8_t kIoStrobeSequence[] = {0x18, 0x10, 0x11, 0x10, 0x18};
constexpr std::uint8_t kFrameStart = 0x08;   // /X_STROBE high, /X_EN low
constexpr std::uint8_t kIoStart = 0x18;      // /X_STROBE and /X_EN high
constexpr std::uint8_t kJtagLowPins = 0x20;  // /X_PE high

// A read frame as the plain transfers send it; the address goes into bytes
// 6 to 8.
constexpr std::uint8_t kReadFrame[DeviceProtocol::kReadFrameBytes] = {kSetLowByte,
                                                                      0x08,
                                                                      Transport::kLowDirection,
                                                                      kClockBytesOut,
                                                                      0x02,
                                                                      0x00,
                                                                      0,
                                                                      0,
                                                                      0,
                                                                      kSetLowByte,
                                                                      0x08,
                                                                      Transport::kLowDirection,
                                                                      kSetLowByte,
                                                                      0x00,
                                                                      Transport::kLowDirection,
                                                                      kSetLowByte,
                                                                      0x01,
                                                                      Transport::kLowDirection,
                                                                      kSetLowByte,
                                                                      0x00,
                                                                      Transport::kLowDirection,
                                                                      kSetLowByte,
                                                                      0x08,
                                                                      Transport::kLowDirection,
                                                                      kClockBytesIn,
                                                                      0x01,
                                                                      0x00};
// Three bytes of pin set and three of clock header come first; this holds for both frame
// templates.
constexpr int kReadFrameAddress = 6;
// The same without the pin set that restates the frame start before the
// strobe; the fast transfers also leave out the first one when the pins are
// already there. Address in bytes 6 to 8 as well.
constexpr std::uint8_t kLeanReadFrame[] = {kSetLowByte,
                                           0x08,
                                           Transport::kLowDirection,
                                           kClockBytesOut,
                                           0x02,
                                           0x00,
                                           0,
                                           0,
                                           0,
                                           kSetLowByte,
                                           0x00,
                                           Transport::kLowDirection,
                                           kSetLowByte,
                                           0x01,
                                           Transport::kLowDirection,
                                           kSetLowByte,
                                           0x00,
                                           Transport::kLowDirection,
                                           kSetLowByte,
                                           0x08,
                                           Transport::kLowDirection,
                                           kClockBytesIn,
                                           0x01,
                                           0x00};
// Opcode, value and direction: what a lean frame drops when its first pin set is not needed.
constexpr int kPinSetBytes = 3;

// Bit 2 serves both frames: it is frame bit 2 in a read's first byte and frame bit 18 in a write's
// third byte.
constexpr std::uint8_t SramBit(MemoryType memory) {
    return memory == MemoryType::Sram ? 0x04 : 0x00;
}

std::uint8_t Byte(std::uint32_t value) {
    return static_cast<std::uint8_t>(value & 0xFF);
}

// The read frame's three bytes: two zero bits, memory select, read, and the
// 20-bit address.
void PutReadFrameBits(std::uint8_t* at, MemoryType memory, std::uint32_t address) {
    // An SRAM read at 12345h gives 5Ch, 34h, 12h: 08h for read, 04h for SRAM and the lowest
    // address digit in the upper half, then the other 16 address bits. Address bits above 19 fall
    // away.
    at[0] = static_cast<std::uint8_t>(0x08 | SramBit(memory) | ((address & 0xF) << 4));
    at[1] = Byte(address >> 4);
    at[2] = Byte(address >> 12);
}

}  // namespace

DeviceProtocol::DeviceProtocol(Transport& transport) : transport_(transport) {}

void DeviceProtocol::SetBlocksize(int words) {
    // The lower limit matters as much as the upper one: with a chunk of 0 words the block loops
    // would never advance.
    blocksize_ = std::clamp(words, 1, kMaxBlocksize);
}

// At the default divisor of 16 a bit takes 34 / 12, about 2.83 microseconds, and a 40-bit frame
// about 0.113 ms.
double DeviceProtocol::ShiftMs(std::uint64_t bits) const {
    // One bit takes 2 x (divisor + 1) periods of the 12 MHz master clock.
    return static_cast<double>(bits) * 2.0 * (commSpeed_ + 1.0) / 12e3;
}

int DeviceProtocol::WordsPerExchange(int bitsPerWord) const {
    // Half the time-out leaves room for the USB's own delays.
    const double budgetMs = transport_.USBTimeOut() / 2.0;
    // With a time-out of 100 ms and the default divisor, 40-bit words give 50 / 0.1133, so 441
    // words. The clamp's minimum of 1 keeps callers moving forward even when a single word exceeds
    // the budget.
    const double words = budgetMs / ShiftMs(static_cast<std::uint64_t>(bitsPerWord));
    return static_cast<int>(std::clamp(words, 1.0, static_cast<double>(kMaxBlocksize)));
}

// --- Frames -----------------------------------------------------------------

void DeviceProtocol::AppendPinGroup(std::uint8_t opcode, std::uint8_t value,
                                    std::uint8_t direction) {
    const std::uint8_t group[] = {opcode, value, direction};
    transport_.AppendCommandBytes(group);
    // High pin sets do not touch the remembered value. A low set with another direction releases
    // some pins, so the value is forgotten and the next low pin set is sent in full.
    if (opcode == kSetLowByte) {
        lowPinsGroup_ = transport_.CommandGroup();
        lowPins_ = direction == Transport::kLowDirection ? std::optional(value) : std::nullopt;
    }
}

bool DeviceProtocol::LowPinsAlready(std::uint8_t value) const {
    // The group comparison makes a value remembered from an earlier group worthless without any
    // explicit reset. A forgotten value equals nothing, so it also leads to a full pin set.
    return fastTransfers_ && lowPinsGroup_ == transport_.CommandGroup() && lowPins_ == value;
}

void DeviceProtocol::AppendLowPins(std::uint8_t value) {
    if (!LowPinsAlready(value)) AppendPinGroup(kSetLowByte, value, Transport::kLowDirection);
}

void DeviceProtocol::AppendClockCommand(std::uint8_t opcode, int bytes) {
    // MPSSE takes the length minus one, low byte first: 2 bytes become 01h 00h, 257 become 00h
    // 01h. A length of 0 would wrap to FFh FFh, which announces 65536 bytes, so callers must pass
    // at least 1.
    const std::uint8_t header[] = {opcode, static_cast<std::uint8_t>((bytes - 1) & 0xFF),
                                   static_cast<std::uint8_t>((bytes - 1) >> 8)};
    transport_.AppendCommandBytes(header);
}

void DeviceProtocol::AppendStrobe() {
    // After a frame's bits the pins are already at 08h, so fast transfers drop the first of the
    // five settings and send 12 bytes instead of 15.
    for (auto value : kStrobeSequence) AppendLowPins(value);
}

int DeviceProtocol::IdleBytes(double us) const {
    const double bitUs = 1000.0 * ShiftMs(1);
    // Rounded up so that the wait is not shorter than asked: at divisor 16 a byte lasts about 22.7
    // microseconds, so 50 microseconds take 3 bytes. Zero or negative times give 0.
    return std::max(0, static_cast<int>(std::ceil(us / (8 * bitUs))));
}

void DeviceProtocol::AppendIdleBits(double us) {
    const int bytes = IdleBytes(us);
    // A clock command cannot express zero bytes, so none may be appended here.
    if (bytes <= 0) return;
    AppendClockCommand(kClockBytesOut, bytes);
    for (int k = 0; k < bytes; ++k) transport_.AppendCommandByte(0);
}

void DeviceProtocol::AppendIoStrobe() {
    for (auto value : kIoStrobeSequence) {
        // Goes around AppendLowPins on purpose of the full sequence: all five settings are sent,
        // with fast transfers too.
        AppendPinGroup(kSetLowByte, value, Transport::kLowDirection);
    }
}

void DeviceProtocol::AppendReadFrame(MemoryType memory, std::uint32_t address) {
    if (!fastTransfers_) {
        std::uint8_t frame[sizeof kReadFrame];
        std::copy(std::begin(kReadFrame), std::end(kReadFrame), frame);
        PutReadFrameBits(frame + kReadFrameAddress, memory, address);
        transport_.AppendCommandBytes(frame);
        // The template's pin sets bypass AppendPinGroup, so the remembered state is updated by
        // hand. The last pin set in the frame is 08h, and the clocking in that follows does not
        // change it.
        lowPinsGroup_ = transport_.CommandGroup();
        lowPins_ = kFrameStart;
        return;
    }
    std::uint8_t frame[sizeof kLeanReadFrame];
    std::copy(std::begin(kLeanReadFrame), std::end(kLeanReadFrame), frame);
    PutReadFrameBits(frame + kReadFrameAddress, memory, address);
    // The first read frame in a fresh group takes 24 bytes, and those directly after it 21,
    // because each leaves the pins at the frame start.
    const std::size_t skip = LowPinsAlready(kFrameStart) ? kPinSetBytes : 0;
    transport_.AppendCommandBytes(std::span(frame).subspan(skip));
    lowPinsGroup_ = transport_.CommandGroup();
    lowPins_ = kFrameStart;
}

void DeviceProtocol::AppendWriteFrame(MemoryType memory, std::uint32_t address,
                                      std::uint16_t data) {
    AppendWriteFrameBits(memory, address, data);
    AppendStrobe();
}

void DeviceProtocol::AppendWriteFrameBits(MemoryType memory, std::uint32_t address,
                                          std::uint16_t data, int idleBytes) {
    AppendLowPins(kFrameStart);
    // Idle bytes and frame share one clock command, so its length covers both. The idle bytes must
    // come first: the frame's 40 bits have to be the last ones shifted in before the strobe.
    AppendClockCommand(kClockBytesOut, 5 + idleBytes);
    for (int k = 0; k < idleBytes; ++k) transport_.AppendCommandByte(0);
    // Data ABCDh to SRAM address 12345h gives 34h, AFh, 56h, 34h, 12h. The third byte joins the
    // top two data bits (2), the SRAM bit (4) and the lowest address digit (50h); its bit 3 stays
    // 0, which marks a write.
    const std::uint8_t frame[] = {
        Byte(static_cast<std::uint32_t>(data) << 2),
        Byte(static_cast<std::uint32_t>(data) >> 6),
        static_cast<std::uint8_t>((data >> 14) | SramBit(memory) | ((address & 0xF) << 4)),
        Byte(address >> 4),
        Byte(address >> 12),
    };
    transport_.AppendCommandBytes(frame);
}

// --- Words ------------------------------------------------------------------

std::uint16_t DeviceProtocol::ReadWord(MemoryType memory, std::uint32_t address) {
    // A time-out and a stored 0 look alike here; callers that must tell them apart need
    // ReadWordChecked.
    return ReadWordChecked(memory, address).value_or(0);
}

std::optional<std::uint16_t> DeviceProtocol::ReadWordChecked(MemoryType memory,
                                                             std::uint32_t address) {
    transport_.ClearCommandBuffer();
    AppendReadFrame(memory, address);
    SendForReply();
    if (!transport_.ReadResponse(2)) return std::nullopt;
    const std::uint8_t* r = transport_.ResponseBuffer();
    return static_cast<std::uint16_t>(r[0] | (r[1] << 8));
}

void DeviceProtocol::WriteWord(MemoryType memory, std::uint32_t address, std::uint16_t data) {
    transport_.ClearCommandBuffer();
    AppendWriteFrame(memory, address, data);
    transport_.SendCommandBuffer();
}

// --- Blocks -----------------------------------------------------------------

void DeviceProtocol::SendForReply() {
    if (fastTransfers_) {
        transport_.SendImmediate();
    } else {
        transport_.SendCommandBuffer();
    }
}

void DeviceProtocol::StoreResponseWords(int first, int count) {
    const std::uint8_t* r = transport_.ResponseBuffer();
    for (int k = 0; k < count; ++k) {
        // There is no range check here: ReadBlock calls this only once all 2 x count bytes have
        // come, and its clamp keeps first + count within the buffer.
        blockBuffer_[static_cast<std::size_t>(first + k)] =
            static_cast<std::uint16_t>(r[2 * k] | (r[2 * k + 1] << 8));
    }
}

void DeviceProtocol::ReadBlock(MemoryType memory, std::uint32_t start, int count) {
    // Each block read starts afresh, so an earlier time-out does not stop it, and a successful
    // read lets WriteSramBlock send again.
    blockStatus_ = kBlockOk;
    count = std::clamp(count, 0, kBlockWords);
    int done = 0;
    while (done < count && blockStatus_ == kBlockOk) {
        // With 256 words per chunk, 600 words go as 256, 256 and 88.
        const int n = std::min(blocksize_, count - done);
        transport_.ClearCommandBuffer();
        for (int k = 0; k < n; ++k) {
            AppendReadFrame(memory, start + static_cast<std::uint32_t>(done + k));
        }
        SendForReply();
        if (transport_.ReadResponse(2 * n)) {
            StoreResponseWords(done, n);
        } else {
            // Ends the loop, so one silent chunk costs one time-out instead of one for every
            // remaining chunk.
            blockStatus_ = kBlockReadTimedOut;
        }
        done += n;
    }
}

int DeviceProtocol::ReadRuns(MemoryType memory, std::span<const WordRun> runs,
                             std::uint16_t* words) {
    // The runs are flattened into single addresses so that one exchange can span several of them:
    // runs of 3 and 2 words can travel together as 5 frames.
    std::vector<std::uint32_t> addresses;
    for (const WordRun& run : runs) {
        for (int k = 0; k < run.count; ++k) {
            addresses.push_back(run.start + static_cast<std::uint32_t>(k));
        }
    }
    const int total = static_cast<int>(addresses.size());
    const int perExchange = WordsPerExchange(kReadFrameBits);
    int done = 0;
    while (done < total) {
        const int n = std::min(perExchange, total - done);
        transport_.ClearCommandBuffer();
        for (int k = 0; k < n; ++k) {
            AppendReadFrame(memory, addresses[static_cast<std::size_t>(done + k)]);
        }
        // Flushed at once whatever the fast transfer setting, unlike SendForReply.
        transport_.SendImmediate();
        const bool whole = transport_.ReadResponse(2 * n);
        // Only whole words are kept: 7 bytes of an expected 10 give 3 words, and the odd byte is
        // dropped. The minimum keeps the copy within this exchange's share of the caller's array.
        const int arrived = whole ? n : std::min(n, transport_.ResponseLength() / 2);
        const std::uint8_t* r = transport_.ResponseBuffer();
        for (int k = 0; k < arrived; ++k) {
            words[done + k] = static_cast<std::uint16_t>(r[2 * k] | (r[2 * k + 1] << 8));
        }
        done += arrived;
        if (!whole) break;
    }
    return done;
}

void DeviceProtocol::WriteSramBlock(std::uint32_t start, int count) {
    count = std::clamp(count, 0, kBlockWords);
    int done = 0;
    // The status is not reset here and nothing in the loop changes it. After a failed read the
    // buffer may still hold older words, and this test keeps them from being written to the
    // device.
    while (done < count && blockStatus_ == kBlockOk) {
        const int n = std::min(blocksize_, count - done);
        transport_.ClearCommandBuffer();
        for (int k = 0; k < n; ++k) {
            const std::size_t j = static_cast<std::size_t>(done + k);
            AppendWriteFrame(MemoryType::Sram, start + static_cast<std::uint32_t>(j),
                             blockBuffer_[j]);
        }
        transport_.SendCommandBuffer();
        done += n;
    }
}

// --- Access bracket ---------------------------------------------------------

void DeviceProtocol::BeginDeviceAccess() {
    transport_.ClearLowPinBits(kPinEnable);
    transport_.SetHighPinBits(kPinCpldPower);
}

void DeviceProtocol::EndDeviceAccess() {
    transport_.SetLowPinBits(kPinEnable);
    // The power bit is set here as well, not cleared: ending the access releases /X_EN but leaves
    // the CPLD powered.
    transport_.SetHighPinBits(kPinCpldPower);
}

// --- I/O exchange -----------------------------------------------------------

std::uint16_t DeviceProtocol::ReadIoWord() {
    transport_.ClearCommandBuffer();
    AppendPinGroup(kSetLowByte, kIoStart, Transport::kLowDirection);
    // The word is clocked in before the strobe, the reverse of a memory read, where the strobe
    // comes first and the data after it.
    AppendClockCommand(kClockBytesIn, 2);
    AppendIoStrobe();
    SendForReply();
    if (!transport_.ReadResponse(2)) return 0;
    const std::uint8_t* r = transport_.ResponseBuffer();
    return static_cast<std::uint16_t>(r[0] | (r[1] << 8));
}

void DeviceProtocol::WriteIoByte(std::uint8_t b) {
    transport_.ClearCommandBuffer();
    AppendPinGroup(kSetLowByte, kIoStart, Transport::kLowDirection);
    AppendClockCommand(kClockBytesOut, 2);  // the byte twice
    transport_.AppendCommandByte(b);
    transport_.AppendCommandByte(b);
    AppendIoStrobe();
    transport_.SendCommandBuffer();
}

bool DeviceProtocol::ReadDavPin() {
    // True means that the pin reads high; the level is not inverted for the active-low name.
    return (transport_.ReadLowPins() & kPinDav) != 0;
}

bool DeviceProtocol::ReadBsyPin() {
    return (transport_.ReadLowPins() & kPinBusy) != 0;
}

// --- JTAG pin set-ups -------------------------------------------------------

void DeviceProtocol::EnterJtagMode(bool withClock) {
    if (withClock) transport_.SetClockDivisor(jtagSpeed_);
    transport_.ClearCommandBuffer();
    // Without the clock, the pin mask doubles as the direction mask: 20h drives bit 5 alone, and
    // the other low pins become inputs.
    AppendPinGroup(kSetLowByte, kJtagLowPins, withClock ? Transport::kLowDirection : kJtagLowPins);
    AppendPinGroup(kSetHighByte, kPinCpldPower, Transport::kHighDirection);
    transport_.SendCommandBuffer();
}

void DeviceProtocol::LeaveJtagMode() {
    // Must follow EnterJtagMode(true) before memory is used again: ShiftMs and IdleBytes calculate
    // from commSpeed_, so their times would be wrong while the JTAG divisor is still set.
    transport_.SetClockDivisor(commSpeed_);
    transport_.ClearCommandBuffer();
    AppendPinGroup(kSetLowByte, kIdleLowPins, Transport::kLowDirection);
    AppendPinGroup(kSetHighByte, kPinCpldPower, Transport::kHighDirection);
    transport_.SendCommandBuffer();
}
