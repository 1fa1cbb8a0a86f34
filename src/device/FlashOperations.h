#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "device/DeviceProtocol.h"
#include "device/FlashType.h"

// The FLASH chip's command sequences: command cycles are single bus writes
// (DeviceProtocol::WriteWord to FLASH), the chip runs programming and erasing
// on its own and shows its state on /X_BSY (0 busy, 1 ready). Every step is
// polled under its own time-out; a time-out sets FlashStatus to 1 and resets
// the chip to reading array data.
//
// Callers bracket these with BeginDeviceAccess / EndDeviceAccess.
class FlashOperations {
  public:
    // FlashStatus values.
    static constexpr std::uint16_t kFlashOk = 0;
    static constexpr std::uint16_t kFlashTimedOut = 1;

    // Time-outs in milliseconds.
    static constexpr int kDefaultFlashTimeout = 1000;      // per programmed word
    static constexpr int kDefaultSectorTimeout = 5000;     // per sector erase
    static constexpr int kDefaultEraseAllTimeout = 60000;  // per chip erase

    explicit FlashOperations(DeviceProtocol& protocol);

    std::uint16_t FlashStatus() const { return flashStatus_; }
    void ClearFlashStatus() { flashStatus_ = kFlashOk; }

    int FLASHTimeout() const { return flashTimeoutMs_; }
    void SetFLASHTimeout(int ms) { flashTimeoutMs_ = ms; }
    int SectorTimeout() const { return sectorTimeoutMs_; }
    void SetSectorTimeout(int ms) { sectorTimeoutMs_ = ms; }
    int EraseAllTimeout() const { return eraseAllTimeoutMs_; }
    void SetEraseAllTimeout(int ms) { eraseAllTimeoutMs_ = ms; }

    // Cycle 0/F0: back to reading array data.
    void ResetFlash();
    // Auto-select cycles, then the device ID at word 1, then ResetFlash. 0 when
    // the read times out.
    std::uint16_t ReadFlashId();

    // Reads the device ID inside its own access bracket and sets flashType
    // (a DeviceConnection::FlashType) from it.
    FlashTypeReport ReadFlashType(std::uint8_t& flashType);

    // Unlock-bypass bracket around a run of ProgramFlashWord.
    void EnterUnlockBypass();
    void ExitUnlockBypass();
    // Programs one word inside the unlock-bypass bracket: both cycles in one
    // USB write, then /X_BSY polled under FLASHTimeout. Does not clear
    // FlashStatus.
    void ProgramFlashWord(std::uint32_t address, std::uint16_t data);
    // BlockBuffer[0..count-1] to start on, word by word, stopping at the first
    // time-out; the bypass is left in any case. With fast transfers the words
    // go in pipelined groups (see ProgramGroup) and the result is the same:
    // the same words programmed, the same FlashStatus.
    void ProgramBlock(std::uint32_t start, int count);

    // Most words one pipelined group carries.
    static constexpr int kMaxGroupWords = 1024;
    // A word's typical and longest programming times on the board's FLASH
    // chips (their data sheets' "Erase and programming performance").
    static constexpr double kTypicalWordProgramUs = 11;
    static constexpr double kLongestWordProgramUs = 360;
    // The longest pace of the pipelined groups (see paceUs_): a quarter over
    // the longest word, so that word is over by the sample whatever the
    // rounding of the idle bits.
    static constexpr double kSlowestPaceUs = 1.25 * kLongestWordProgramUs;

    // Erases the sector holding the word address (the sector's start address
    // in practice), polled under SectorTimeout. Result in FlashStatus.
    void EraseFlashSector(std::uint32_t address);
    // Erases the whole chip, polled under EraseAllTimeout. Result in
    // FlashStatus.
    void EraseFlashChip();

    // Shows a non-zero FlashStatus once in an error box, operation followed by
    // " - Time Out..." (or " - other error  ..."), and clears it.
    void ReportFlashError(const std::string& operation);

    // Checks that the 4096 words of ROM page `page` read FFFFh, chunk by
    // chunk, stopping at the first chunk that holds another value. Returns the
    // address of the first such word, or nothing when the page is erased.
    // showProgress drives the progress bar, one step per chunk. A chunk that
    // timed out is judged on what the block buffer then holds.
    std::optional<std::uint32_t> EmptyCheckPage(MemoryType memory, int page, bool showProgress);
    // The same for the FLASH settings register area FFF00h..FFFFFh.
    std::optional<std::uint32_t> EmptyCheckSR();

  private:
    // Programs words[0..count-1] from address on as one command group, from
    // reading array data back to it: the unlock-bypass cycles; per word its
    // two command cycles, the first one's bits after idle bits that make up
    // the pace (below), with the low pin byte read after those bits are
    // shifted in and before they are latched, so the sample shows whether
    // /X_BSY was high before the word's first cycle; one more read after the
    // last word, after idle bits that let such a word finish (which spares a
    // poll); the bypass exit cycles; 0x87. Returns how many words are known to
    // be programmed: those whose sample showed ready and whose next sample
    // arrived. exited: the exit cycles went out after a last sample that
    // showed ready, so the chip took them.
    int ProgramGroup(std::uint32_t address, const std::uint16_t* words, int count, bool& exited);
    void AppendCycle(std::uint32_t address, std::uint16_t data);
    // Idle bytes for the time between a word's latch and the next word's
    // sample that the first cycle's shifting (frameUs) leaves short of
    // paceUs_.
    int PaceBytes(double frameUs) const;
    // Most words one group carries at the pace: its reply well within the
    // USB time-out, its bytes within the command buffer.
    int WordsPerGroup() const;
    // Gets the chip back to reading array data after a group that may have
    // lost command cycles (a lost first cycle makes the chip read the data
    // cycle as a command): waits for ready, sends a cycle that programs
    // nothing even when taken as data (FFFFh), waits again, leaves the bypass
    // and resets. False when a wait timed out.
    bool RecoverFromLostCycle(std::uint32_t address);
    void ProgramBlockPipelined(std::uint32_t start, int count);

    // How the busy poll paces itself (Transport::PauseInWait): programming
    // yields at first and lets the windows repaint as every wait does;
    // erases sleep from the first pass and let the windows repaint on every
    // pass.
    enum class Pace { Spin, ServiceUi };
    void WaitUntilReady(int timeoutMs, Pace pace);
    // Reset, the five erase set-up cycles, then address/command, then the poll.
    void Erase(std::uint32_t address, std::uint16_t command, int timeoutMs);
    void Cycle(std::uint32_t address, std::uint16_t data);

    DeviceProtocol& protocol_;
    Transport& transport_;
    std::uint16_t flashStatus_ = kFlashOk;
    int flashTimeoutMs_ = kDefaultFlashTimeout;
    int sectorTimeoutMs_ = kDefaultSectorTimeout;
    int eraseAllTimeoutMs_ = kDefaultEraseAllTimeout;
    // How long the pipelined groups give a word before sampling /X_BSY for
    // the next one: the typical time, doubled each time a sample finds the
    // chip still busy, up to kSlowestPaceUs. A chip's words take about as long
    // all its life, so what was learned holds for the link's life.
    double paceUs_ = kTypicalWordProgramUs;
};
