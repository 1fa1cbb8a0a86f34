#pragma once

#include <string>

struct DisasmRun;

// The instruction at `address` (word = its 10 bits): the hexadecimal column
// of 11 characters and a blank, the mnemonic and its operand, and with Auto
// Comments a comment from column 56 of the line. Words the instruction takes
// after the first are typed and `address` is left on the last of them. An
// empty result means the word became data and must be decoded again.
std::string DecodeInstruction(DisasmRun& run, int& address, unsigned word);
