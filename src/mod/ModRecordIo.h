#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "mod/ModFile.h"
#include "mod/ModFileAccess.h"
#include "mod/ModPage.h"

// Whole records read from and written to the open MOD file. Each function
// returns an error message naming the file, empty on success.

std::string ReadModHeader(ModFileAccess& file, ModFile& header);
// Page n (from 1) at PageOffset(n). A file that ends before the record is
// reported as damaged.
std::string ReadModPage(ModFileAccess& file, int n, ModPage& page);
// The message for a header that counts more pages than the file holds.
std::string MissingPages(const ModFileAccess& file, int pageCount, std::uint64_t present);
// The raw bytes of pages 1..count, in one piece.
std::string ReadModPageBytes(ModFileAccess& file, int count, std::string& bytes);

// One whole record to write and where.
struct ModRecordWrite {
    std::uint64_t offset = 0;
    std::string bytes;
};

// Writes the records in order and flushes them. When any step fails, the bytes
// the writes covered are put back as they were and the file is cut back to its
// old length, so a failed append leaves no partial record behind.
std::string WriteModRecords(ModFileAccess& file, const std::vector<ModRecordWrite>& writes);
