/*
 * Moves whole header and page records between the open MOD file and memory, passing errors as text
 * in which an empty string means success. Reads go through one helper that turns a short read into
 * an error, so a record is decoded only when all its bytes are there. Writes first save the old
 * content they will cover, then write and flush, and undo the work when a step fails.
 */
#include "mod/ModRecordIo.h"

#include <algorithm>

#include "model/TextHelpers.h"

namespace {

std::string Quoted(const ModFileAccess& file) {
    return "\"" + file.fileName() + "\"";
}

// Reads exactly `count` bytes or explains which record the file lacks.
std::string ReadExactly(ModFileAccess& file, std::uint64_t offset, std::size_t count,
                        std::string& bytes, const std::string& what) {
    std::string error = file.read(offset, count, bytes);
    if (!error.empty()) return error;
    if (bytes.size() < count) {
        return "Cannot read " + what + " of " + Quoted(file) + ": the file ends before it (" +
               DecStr(static_cast<long>(offset + bytes.size())) + " bytes)";
    }
    return {};
}

}  // namespace

std::string MissingPages(const ModFileAccess& file, int pageCount, std::uint64_t present) {
    return "Cannot read page " + DecStr(static_cast<long>(present + 1)) + " of " + Quoted(file) +
           ": the header counts " + DecStr(pageCount) + " pages, the file holds " +
           DecStr(static_cast<long>(present));
}

std::string ReadModHeader(ModFileAccess& file, ModFile& header) {
    std::string bytes;
    std::string error = ReadExactly(file, 0, ModHeaderBytes, bytes, "the header");
    // The caller's header is assigned only after a complete read, so on an error it keeps its
    // previous content.
    if (error.empty()) header = DecodeModHeader(bytes);
    return error;
}

std::string ReadModPage(ModFileAccess& file, int n, ModPage& page) {
    std::string bytes;
    std::string error = ReadExactly(file, PageOffset(n), ModPageBytes, bytes, "page " + DecStr(n));
    if (error.empty()) page = DecodeModPage(bytes);
    return error;
}

std::string ReadModPageBytes(ModFileAccess& file, int count, std::string& bytes) {
    bytes.clear();
    if (count <= 0) return {};
    std::uint64_t size = 0;
    std::string error = file.size(size);
    if (!error.empty()) return error;
    const std::uint64_t present = RecordsInFile(size);
    // With a count of 5 and 3 records present, the message names page 4, the first one missing.
    if (present < static_cast<std::uint64_t>(count)) return MissingPages(file, count, present);
    return ReadExactly(file, PageOffset(1), ModPageBytes * static_cast<std::size_t>(count), bytes,
                       "page " + DecStr(count));
}

std::string WriteModRecords(ModFileAccess& file, const std::vector<ModRecordWrite>& writes) {
    std::uint64_t oldSize = 0;
    std::string error = file.size(oldSize);
    if (!error.empty()) return error;

    // What each write covers of the old content, to put back after a failure.
    std::vector<ModRecordWrite> saved;
    for (const ModRecordWrite& w : writes) {
        // A record that starts at or past the old end covers nothing old; cutting the file back
        // removes it.
        if (w.offset >= oldSize) continue;
        ModRecordWrite old{w.offset, {}};
        error = file.read(
            w.offset,
            static_cast<std::size_t>(std::min<std::uint64_t>(w.bytes.size(), oldSize - w.offset)),
            old.bytes);
        // Nothing has been written yet, so this return needs no undo.
        if (!error.empty()) return error;
        saved.push_back(std::move(old));
    }

    for (const ModRecordWrite& w : writes) {
        error = file.write(w.offset, w.bytes);
        if (!error.empty()) break;
    }
    if (error.empty()) error = file.flush();
    if (error.empty()) return {};

    for (const ModRecordWrite& old : saved) file.write(old.offset, old.bytes);
    file.truncate(oldSize);
    file.flush();
    // The error reported is the one that caused the undo.
    return error;
}
