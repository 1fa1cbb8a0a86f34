/*
 * Picks how one listing line is built from the type recorded for the word at the address. Code and
 * entry words go to the instruction decoder, ROM structure words to the functions of RomStructure,
 * user code to its own lister, while data and message characters are formatted here. Functions
 * that take several words get `address` by reference and move it on, so the caller learns from it
 * how far the line reached.
 */
#include "disasm/LineDecoder.h"

#include "disasm/DisasmRun.h"
#include "disasm/InstructionDecoder.h"
#include "disasm/RomStructure.h"
#include "disasm/UserCodeLister.h"
#include "model/HpCharTables.h"
#include "model/TextHelpers.h"

namespace {

std::string QuotedChar(unsigned word) {
    return std::string("\"") + LcdCharToText(word) + "\"";
}

}  // namespace

std::string DecodeLine(DisasmRun& run, int& address) {
    const unsigned word = run.memory.WordAt(address);
    switch (run.memory.TypeAt(address)) {
        case WordType::Code:
        case WordType::Entry: {
            // Built before decoding: DecodeInstruction moves `address` on, and the line must show
            // where the instruction starts.
            const std::string prefix = run.Prefix(address);
            const std::string instruction = DecodeInstruction(run, address, word);
            // The prefix is dropped as well, since only an entirely empty line asks for another
            // decoding.
            return instruction.empty() ? std::string() : prefix + instruction;
        }
        case WordType::Xrom:
            return XromLine(run, address);
        case WordType::FatCount:
            return FatCountLine(run, address);
        case WordType::FatEntry:
            return FatEntryLine(run, address);
        case WordType::FatEnd:
            return FatEndLine(run, address);
        case WordType::Name:
            return FunctionNameLine(run, address);
        case WordType::Data:
            // Both label columns are 12 characters wide, so the address starts at column 12 with
            // or without Auto Label.
            return (run.options.autoLabel ? "DATA        " : std::string(12, ' ')) + Hex4(address) +
                   " " + Hex3(word) + " ... ... " + QuotedChar(word);
        case WordType::SecondWord:
            return run.Prefix(address) + "Instruction2";
        case WordType::ThirdWord:
            return run.Prefix(address) + "Instruction3";
        case WordType::UserCode:
            return ListUserProgram(run, address);
        case WordType::Interrupt:
            return InterruptLine(run, address);
        case WordType::Revision:
            return RevisionLine(run, address);
        case WordType::Checksum:
            return ChecksumLine(run, address);
        case WordType::UserHeader:
            return UserHeaderLine(run, address);
        case WordType::MessageChar:
            return run.Prefix(address) + Hex3(word) + " ... ... " + QuotedChar(word);
    }
    return "UNKNOWN CODE";
}
