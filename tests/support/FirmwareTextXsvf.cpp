/*
 * Builds the XSVF stream in memory with a small chaining encoder and returns its bytes. Each
 * encoder call appends to one buffer, so the order of the calls is the order in which a player
 * runs the commands. Size has to come before SdrTdo, because the bit count it stores sets the
 * length of the vectors that follow. Rows are put together as wide bit sets and become bytes only
 * when they are appended.
 */
#include "FirmwareTextXsvf.h"

#include "jtag/XsvfCommands.h"
#include "sim/SimCpldRows.h"
#include "sim/SimJtagTap.h"

namespace xsvffixture {

namespace {

constexpr int kInstructionBits = 5;
constexpr std::uint8_t kFreeRegister = 0x02;
// The simulated CPLD's instructions, as its port documents them.
constexpr std::uint8_t kIdCode = SimJtagTap::kIdCodeInstruction;
constexpr std::uint8_t kEnterProgramming = SimJtagTap::kEnterProgramming;
constexpr std::uint8_t kProgramRow = SimJtagTap::kProgramRowInstruction;
constexpr std::uint8_t kRowAccess = SimJtagTap::kRowInstruction;
constexpr std::uint8_t kInitProgramming = SimJtagTap::kInitProgramming;
constexpr std::uint8_t kLeaveProgramming = SimJtagTap::kLeaveProgramming;
constexpr std::uint8_t kResetState = 0;
constexpr std::uint8_t kIdleState = 1;
constexpr std::uint8_t kEndInIdle = 0;
constexpr std::uint8_t kEndInPause = 1;
constexpr std::uint32_t kProgramWaitUs = 1000;

// The row register's bits: data, with address in the address field.
CpldRow RowVector(const CpldRow& data, unsigned address) {
    // The shift binds tighter than the OR, so only the address moves up, its bit 0 landing at bit
    // kDataBits. With empty data the result is a bare address, which is how the read-back names
    // the next row.
    return SimCpldRows::DataOf(data) | CpldRow(address) << SimCpldRows::kDataBits;
}

// Shifts an all-ones row right until the low bits remain: Ones(16) sets bits 0 to 15. bits must
// not exceed kCpldRowBits, or the shift count turns negative.
CpldRow Ones(int bits) {
    return ~CpldRow() >> (kCpldRowBits - bits);
}

// Appends commands; vectors go out as XSVF has them, most significant byte
// first, bit 0 shifted first.
class Writer {
  public:
    Writer& Code(std::uint8_t code) {
        bytes_ += static_cast<char>(code);
        return *this;
    }
    Writer& Byte(std::uint8_t value) { return Code(value); }
    Writer& Number(std::uint32_t value) {
        // Most significant byte first, so 32 goes out as 00 00 00 20.
        for (int shift = 24; shift >= 0; shift -= 8)
            Byte(static_cast<std::uint8_t>(value >> shift));
        return *this;
    }
    // Bits first .. first + count - 1 of bits as a count-bit vector.
    Writer& Vector(const CpldRow& bits, int first, int count) {
        // Rounded up to whole bytes: 5 bits take one byte, 16 take two.
        const int n = (count + 7) / 8;
        for (int byte = n - 1; byte >= 0; --byte) {
            std::uint8_t value = 0;
            // The second condition leaves the unused high bits of the first byte sent at zero when
            // count is no multiple of 8.
            for (int bit = 0; bit < 8 && byte * 8 + bit < count; ++bit) {
                if (bits[static_cast<std::size_t>(first + byte * 8 + bit)]) {
                    value = static_cast<std::uint8_t>(value | 1u << bit);
                }
            }
            Byte(value);
        }
        return *this;
    }

    Writer& State(std::uint8_t state) { return Code(xsvf::kState).Byte(state); }
    Writer& EndDr(std::uint8_t end) { return Code(xsvf::kEndDr).Byte(end); }
    Writer& Sir(std::uint8_t instruction) {
        return Code(xsvf::kSir).Byte(kInstructionBits).Byte(instruction);
    }
    // XSDRSIZE and the XTDOMASK that goes with it.
    Writer& Size(int bits, const CpldRow& mask) {
        // Kept because the vectors of XSDRTDO carry no length of their own in the stream.
        sdrBits_ = bits;
        Code(xsvf::kSdrSize).Number(static_cast<std::uint32_t>(bits));
        return Code(xsvf::kTdoMask).Vector(mask, 0, bits);
    }
    // XSDRTDO of bits from .. from + XSDRSIZE - 1 of tdi and expected.
    Writer& SdrTdo(const CpldRow& tdi, const CpldRow& expected, int from = 0) {
        return Code(xsvf::kSdrTdo).Vector(tdi, from, sdrBits_).Vector(expected, from, sdrBits_);
    }

    const std::string& bytes() const { return bytes_; }

  private:
    std::string bytes_;
    int sdrBits_ = 0;
};

}  // namespace

std::string FirmwareTextXsvf(const std::string& text, std::uint32_t idCode) {
    const CpldRow row13A = firmwareRow(text, 0);
    const CpldRow row13B = firmwareRow(text, 1);
    // Serves both as TDI that shifts in zeros and as a mask that lets any TDO pass.
    const CpldRow none;
    Writer w;
    w.Code(xsvf::kRepeat).Byte(0).Code(xsvf::kRunTest).Number(0);
    w.Code(xsvf::kEndIr).Byte(kEndInIdle).EndDr(kEndInIdle);
    w.State(kResetState).State(kIdleState);

    w.Sir(kIdCode).Size(32, Ones(32)).SdrTdo(none, CpldRow(idCode));

    const CpldRow pattern(0xA55A);
    w.Sir(kFreeRegister).Size(16, none).EndDr(kEndInPause).SdrTdo(pattern, none);
    // Going to idle first passes Update-DR, which stores the pattern before this shift captures
    // it. The same shift compares A55Ah on TDO while zeros go in.
    w.State(kIdleState).Size(16, Ones(16)).SdrTdo(none, pattern).State(kIdleState);

    // XENDDR still holds Pause-DR from the register check, so both programming shifts end there.
    w.Sir(kEnterProgramming).Sir(kProgramRow).Size(kCpldRowBits, none);
    for (unsigned row = 0; row < 2; ++row) {
        w.SdrTdo(RowVector(row == 0 ? row13A : row13B, kFirstFirmwareRow + row), none);
        w.State(kIdleState).Code(xsvf::kWait).Byte(kIdleState).Byte(kIdleState);
        w.Number(kProgramWaitUs);
    }

    w.Sir(kRowAccess).EndDr(kEndInIdle).Size(SimCpldRows::kAddressBits, none);
    w.SdrTdo(CpldRow(kFirstFirmwareRow), none);
    w.Size(kCpldRowBits, Ones(kCpldRowBits));
    // Each shift reads the row selected before it while its TDI selects the next: 13Ah is compared
    // while 13Bh is chosen, then 13Bh while row 0 is.
    w.SdrTdo(RowVector(none, kFirstFirmwareRow + 1), row13A).SdrTdo(RowVector(none, 0), row13B);

    w.Sir(kInitProgramming).Sir(kLeaveProgramming).State(kResetState).State(kIdleState);
    return w.Code(xsvf::kComplete).bytes();
}

}  // namespace xsvffixture
