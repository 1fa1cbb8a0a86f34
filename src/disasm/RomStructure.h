#pragma once

#include <string>

struct DisasmRun;

// The words of a ROM page that are not instructions: header, FAT, function
// names, interrupt vectors, revision, checksum and user-code program headers.

// Types and labels the header words of the listed pages (and loads the
// system labels of system pages) before the first pass.
void TagRomHeader(DisasmRun& run);

// One line for the word at `address` by its type; each leaves `address` on
// the last word it used.
std::string XromLine(DisasmRun& run, int address);
std::string FatCountLine(DisasmRun& run, int address);
std::string FatEntryLine(DisasmRun& run, int& address);
std::string FatEndLine(DisasmRun& run, int& address);
std::string FunctionNameLine(DisasmRun& run, int& address);
std::string InterruptLine(DisasmRun& run, int& address);
std::string RevisionLine(DisasmRun& run, int& address);
std::string ChecksumLine(DisasmRun& run, int address);
std::string UserHeaderLine(DisasmRun& run, int& address);
