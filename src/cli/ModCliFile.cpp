/*
 * Helpers for MOD commands that take a file name or a page position as typed.
 */
#include "cli/ModCliFile.h"

#include <algorithm>
#include <cctype>

#include "mod/ModRecordIo.h"

std::string OpenModForReading(const std::string& name, std::unique_ptr<PosixModFile>& file,
                              ModFile& header) {
    std::string error;
    file = PosixModFile::Open(name, PosixModFile::Mode::ReadOnly, error);
    if (!file) return error;
    std::uint64_t size = 0;
    // Each step runs only while error is empty, so the first problem is the one returned.
    error = file->size(size);
    if (error.empty() && !IsModFileSize(size)) return "Wrong File Format";
    if (error.empty()) error = ReadModHeader(*file, header);
    if (error.empty() && header.Format != ModFormatTag) return "Wrong File Format";
    return error;
}

bool ParsePagePosition(const std::string& text, int& position) {
    // Five digits at most keep stoi within int: 99999 passes, while "000" is rejected below as
    // less than 1.
    if (text.empty() || text.size() > 5 ||
        !std::all_of(text.begin(), text.end(), [](unsigned char c) { return std::isdigit(c); })) {
        return false;
    }
    position = std::stoi(text);
    return position >= 1;
}
