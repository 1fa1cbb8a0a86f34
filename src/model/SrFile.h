#pragma once

#include <filesystem>
#include <span>
#include <string>
#include <string_view>

#include "model/FileIo.h"
#include "model/SrSet.h"

// A .sr file: one text line per register of a set, index = page * 4 + bank.
// Written form: Hex3 of the word, "  -- ", the comment, CR LF.

// Longest comment taken from a line.
inline constexpr std::size_t SrCommentLimit = 100;

// Fills the set from the file's value lines: lines that are empty or do not
// start with 0-9 or A-F are skipped. A value line gives the next register its
// word (all 16 bits) and its comment: what follows "--" and one more character,
// at most SrCommentLimit characters, or nothing without "--". Registers after
// the last value line keep their contents. count = value lines used.
// A value above FFFFh stops the reading with a message naming the line; the
// registers filled before it keep their new values and that line fills none.
// A file larger than MaxTextFileBytes fills nothing and is reported, and so is
// a file without a single value line.
FileResult ReadSrFile(const std::filesystem::path& name, SrSet& set);
// The same from the file's text; name stands for the file in messages.
FileResult ReadSrText(std::string_view text, const std::string& name, SrSet& set);

// Writes the 64 lines, replacing the file only once the new content is safely
// on disk. Line breaks inside a comment are written as blanks so that they
// cannot split its line. count = lines written (64, or 0).
FileResult WriteSrFile(const std::filesystem::path& name,
                       std::span<const SettingsRegister, SrSetSize> words,
                       std::span<const std::string, SrSetSize> comments);
// The text WriteSrFile writes.
std::string SrFileText(std::span<const SettingsRegister, SrSetSize> words,
                       std::span<const std::string, SrSetSize> comments);
