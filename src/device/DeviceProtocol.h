#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>

#include "device/Transport.h"
#include "model/MemoryMap.h"

// The device's own memory protocol inside the MPSSE stream: serial command
// frames shifted in over X_DIN with /X_CLK, latched by a /X_STROBE pulse, and
// for a read the addressed cell clocked back on /X_DOUT. On top of that: single
// words, block transfers batched into one USB write per chunk, the access
// bracket, the two-pin I/O exchange and the JTAG pin set-ups.
//
// Low pin byte: bit 0 /X_CLK, 1 X_DIN, 2 /X_DOUT (in), 3 /X_STROBE, 4 /X_EN,
// 5 /X_PE, 6 /X_DAV (in), 7 /X_BSY (in). High pin byte: bit 3 PWR CPLD.
//
// Frames go least significant bit first.
//   Read frame, 24 bits:  0-1 zero, 2 SRAM select, 3 read (1), 4-23 address.
//   Write frame, 40 bits: 0-1 zero, 2-17 data, 18 SRAM select, 19 write (0),
//                         20-39 address.
// Addresses are taken modulo 2^20; all 16 data bits are sent.
// A run of consecutive word addresses.
struct WordRun {
    std::uint32_t start = 0;
    int count = 0;
};

class DeviceProtocol {
  public:
    static constexpr int kBlockWords = 4096;
    static constexpr int kMaxBlocksize = 1024;  // 2 response bytes per word fit 2048
    static constexpr int kDefaultBlocksize = 256;
    static constexpr std::uint16_t kDefaultCommSpeed = 16;
    static constexpr std::uint16_t kDefaultJtagSpeed = 20;
    static constexpr int kReadFrameBytes = 27;
    static constexpr int kWriteFrameBytes = 26;
    // Shift clock bits per frame: a read shifts 24 out and 16 in.
    static constexpr int kReadFrameBits = 40;
    static constexpr int kWriteFrameBits = 40;

    // BlockStatus values.
    static constexpr std::uint16_t kBlockOk = 0;
    static constexpr std::uint16_t kBlockReadTimedOut = 2;

    // Low pin bits.
    static constexpr std::uint8_t kPinEnable = 0x10;  // /X_EN
    static constexpr std::uint8_t kPinDav = 0x40;     // /X_DAV
    static constexpr std::uint8_t kPinBusy = 0x80;    // /X_BSY
    // High pin bits.
    static constexpr std::uint8_t kPinCpldPower = 0x08;
    // Low pins after device set-up and after leaving JTAG mode: X_DIN,
    // /X_STROBE and /X_EN high.
    static constexpr std::uint8_t kIdleLowPins = 0x1A;

    explicit DeviceProtocol(Transport& transport);

    Transport& transport() { return transport_; }

    // --- Settings ----------------------------------------------------------
    // Words per block chunk, limited to 1..1024 so a chunk fits the command
    // and response buffers.
    int Blocksize() const { return blocksize_; }
    void SetBlocksize(int words);
    // Shift clock divisors for memory access and for JTAG.
    std::uint16_t CommSpeed() const { return commSpeed_; }
    void SetCommSpeed(std::uint16_t divisor) { commSpeed_ = divisor; }
    std::uint16_t JTAGSpeed() const { return jtagSpeed_; }
    void SetJTAGSpeed(std::uint16_t divisor) { jtagSpeed_ = divisor; }
    // Fast transfers: replies the PC waits for are flushed with 0x87 instead
    // of waiting for the controller's latency timer, FLASH words are
    // programmed in pipelined groups, scans read ahead (ReadRuns), and frames
    // leave out every low pin set that restates what the group's previous
    // one set (the frame start after a strobe, the strobe's first setting).
    // Off: every byte stream is the plain one.
    bool FastTransfers() const { return fastTransfers_; }
    void SetFastTransfers(bool on) { fastTransfers_ = on; }
    // Time in milliseconds the shift clock takes for `bits` bits at CommSpeed.
    double ShiftMs(std::uint64_t bits) const;
    // How many words of `bitsPerWord` shifted bits one exchange may carry so
    // that its reply comes well within the USB time-out: at least 1, at most
    // kMaxBlocksize.
    int WordsPerExchange(int bitsPerWord) const;

    // --- Frames (appended to the current command group, not sent) ---------
    // The builders know the low pins only from what they appended to the
    // current group themselves; nothing else may set them in between.
    // 27 bytes (fast: 21, or 24 when the group's pins are not known to be at
    // the frame start); the device answers with the word, low byte first.
    void AppendReadFrame(MemoryType memory, std::uint32_t address);
    // 26 bytes (fast: 20 or 23); no answer.
    void AppendWriteFrame(MemoryType memory, std::uint32_t address, std::uint16_t data);
    // The write frame's first 11 bytes (fast: 8 when the pins are at the
    // frame start): its 40 bits shifted in, not yet latched; AppendStrobe
    // latches them. idleBytes zero bytes go first in the same shift, a wait
    // that costs one byte per 8 bits (see AppendIdleBits).
    void AppendWriteFrameBits(MemoryType memory, std::uint32_t address, std::uint16_t data,
                              int idleBytes = 0);
    // /X_STROBE low, one /X_CLK pulse, /X_STROBE high.
    void AppendStrobe();
    // Zero bits shifted with the strobe high for at least `us` microseconds
    // at CommSpeed (nothing when none is needed): a wait inside a command
    // group. The frame register takes them, but every frame shifts all its
    // own bits before its strobe, so they are never latched.
    void AppendIdleBits(double us);
    // The zero bytes AppendIdleBits shifts for us.
    int IdleBytes(double us) const;
    // The same with /X_EN held high.
    void AppendIoStrobe();

    // --- Words -------------------------------------------------------------
    // 0 when the device does not answer in time.
    std::uint16_t ReadWord(MemoryType memory, std::uint32_t address);
    // The same exchange; nothing when the device does not answer in time.
    std::optional<std::uint16_t> ReadWordChecked(MemoryType memory, std::uint32_t address);
    // One bus write; for FLASH a command cycle of the chip.
    void WriteWord(MemoryType memory, std::uint32_t address, std::uint16_t data);

    // --- Blocks ------------------------------------------------------------
    std::array<std::uint16_t, kBlockWords>& BlockBuffer() { return blockBuffer_; }
    const std::array<std::uint16_t, kBlockWords>& BlockBuffer() const { return blockBuffer_; }
    // 0, or kBlockReadTimedOut after a block read whose response did not come.
    std::uint16_t BlockStatus() const { return blockStatus_; }
    // A new connection starts with no failed read behind it.
    void ClearBlockStatus() { blockStatus_ = kBlockOk; }
    // Reads count words (at most 4096) from start into BlockBuffer[0..]. On a
    // time-out the rest of the block is skipped and those words keep their
    // previous contents.
    void ReadBlock(MemoryType memory, std::uint32_t start, int count);
    // Writes BlockBuffer[0..count-1] (count at most 4096) to SRAM from start
    // on, in batched chunks; nothing is sent while the last block read failed.
    // (FLASH is programmed word by word: DeviceLink::WriteBlock.)
    void WriteSramBlock(std::uint32_t start, int count);
    // Reads the runs one after another into words[0..] (as many words as the
    // runs hold), as few exchanges as WordsPerExchange allows, each flushed
    // with 0x87. Stops at the first exchange whose reply did not come whole;
    // the words of it that did arrive are kept. Returns the words that
    // arrived. Leaves BlockBuffer and BlockStatus alone.
    int ReadRuns(MemoryType memory, std::span<const WordRun> runs, std::uint16_t* words);

    // --- Access bracket ----------------------------------------------------
    // /X_EN low (the PC holds the memory), CPLD power on.
    void BeginDeviceAccess();
    // /X_EN high, CPLD power on.
    void EndDeviceAccess();
    // How many DeviceAccess guards are open; only the outermost brackets.
    int AccessDepth() const { return accessDepth_; }

    // --- I/O exchange ------------------------------------------------------
    // Clocks a word in, then strobes; 0 when nothing answers.
    std::uint16_t ReadIoWord();
    // Clocks the byte out twice (16 bits), then strobes.
    void WriteIoByte(std::uint8_t b);
    bool ReadDavPin();
    bool ReadBsyPin();

    // --- JTAG pin set-ups --------------------------------------------------
    // withClock: JTAG clock divisor and all memory outputs driven with /X_PE
    // high; otherwise only /X_PE driven, the other low pins released.
    void EnterJtagMode(bool withClock);
    // Memory clock divisor and idle memory pins.
    void LeaveJtagMode();

  private:
    void AppendPinGroup(std::uint8_t opcode, std::uint8_t value, std::uint8_t direction);
    // Whether the fast transfers may leave out a low pin set to value: the
    // current group's last one set exactly that.
    bool LowPinsAlready(std::uint8_t value) const;
    // A low pin set with the memory directions, left out when it restates.
    void AppendLowPins(std::uint8_t value);
    // An MPSSE clock-data command header for `bytes` bytes (1..65536).
    void AppendClockCommand(std::uint8_t opcode, int bytes);
    void StoreResponseWords(int first, int count);
    // Sends a group whose reply the PC waits for: with fast transfers a 0x87
    // flushes it at once.
    void SendForReply();

    friend class DeviceAccess;

    Transport& transport_;
    int accessDepth_ = 0;
    int blocksize_ = kDefaultBlocksize;
    std::uint16_t commSpeed_ = kDefaultCommSpeed;
    std::uint16_t jtagSpeed_ = kDefaultJtagSpeed;
    std::array<std::uint16_t, kBlockWords> blockBuffer_{};
    std::uint16_t blockStatus_ = kBlockOk;
    bool fastTransfers_ = false;
    // The low pins the current group's last pin set left (nothing when it
    // released some), and that group.
    std::optional<std::uint8_t> lowPins_;
    std::uint64_t lowPinsGroup_ = 0;
};
