#pragma once

#include <string_view>

// The four mnemonic sets of the MCODE listing, one column each.
enum class MnemonicSet { Jda = 0, Hp = 1, ZenCode = 2, Skd41 = 3 };

// Rows of the mnemonic table that the decoder addresses by name; the other
// rows are reached by offset from these (class-0 groups, class-1 kinds,
// class-2 operations).
namespace MnemonicRow {
inline constexpr int Nop = 0;
inline constexpr int Ldi = 7;
inline constexpr int UnusedX00 = 15;
inline constexpr int ClearFlag = 24;             // x04
inline constexpr int SetFlag = 25;               // x08
inline constexpr int TestFlag = 26;              // x0C
inline constexpr int LoadDigit = 27;             // x10
inline constexpr int TestPointer = 28;           // x14
inline constexpr int GroupX18 = 29;              // x18, + n; also every x34
inline constexpr int SetPointer = 45;            // x1C
inline constexpr int GroupX20 = 46;              // x20, + n
inline constexpr int SelectPeripheralFlag = 62;  // x24
inline constexpr int WriteRegister = 63;         // x28
inline constexpr int TestFlagInput = 64;         // x2C
inline constexpr int GroupX30 = 65;              // x30, + n
inline constexpr int ReadRegister = 81;          // x38
inline constexpr int Rcr = 83;                   // x3C
inline constexpr int CallNoCarryXq = 84;         // class 1, + kind
inline constexpr int QuadGosub = 88;
inline constexpr int QuadGoto = 89;
inline constexpr int Arithmetic = 90;  // class 2, + operation
inline constexpr int JumpCarry = 122;
inline constexpr int JumpNoCarry = 123;
inline constexpr int Count = 124;
}  // namespace MnemonicRow

// The stored text of a row in a set: most are padded with blanks to 8
// characters, a few are stored narrower or wider. A row the decoder never
// uses gives an empty text.
std::string_view Mnemonic(int row, MnemonicSet set);

// Operand texts shared by every set, for a 4-bit pointer, flag or status-bit
// number, a register number of the register read and write, and the field
// selector of the arithmetic class (3 bits).
std::string_view PointerNumber(int n);
std::string_view RegisterName(int n);
std::string_view FieldName(int f);
