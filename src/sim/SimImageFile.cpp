/*
 * Turns a SimImage into the bytes of an image file and back. Loading maps the file, checks header,
 * cell sizes and CPLD rows in that order, and assigns the caller's image only when all of them
 * pass. Encoding writes the same three parts in the same order, so a change to one direction needs
 * its match in the other. Comparing and saving work on the encoded bytes and know nothing of their
 * layout.
 */
#include "sim/SimImageFile.h"

#include <bit>
#include <cstring>
#include <vector>

#include "model/MappedFile.h"

namespace {

constexpr char kMagic[8] = {'T', 'V', 'S', 'I', 'M', 'I', 'M', 'G'};
constexpr std::uint32_t kVersion = 1;
constexpr std::size_t kHeaderBytes = 24;
constexpr std::uint32_t kSingleSramWords = 0x80000;
// Serves both as the double SRAM's size and as the FLASH's size, the one FLASH size a load
// accepts.
constexpr std::uint32_t kWords = 0x100000;
constexpr char kRowsMagic[8] = {'C', 'P', 'L', 'D', 'R', 'O', 'W', 'S'};
constexpr std::size_t kRowsHeaderBytes = 12;
constexpr std::size_t kRowDataBytes = 64;
// A row takes 68 bytes on disk: address, zero field and 64 data bytes.
constexpr std::size_t kRowBytes = 4 + kRowDataBytes;
// A double SRAM, the FLASH and every CPLD row: the largest valid image.
constexpr std::size_t kMaxImageBytes = kHeaderBytes + 2 * (std::size_t{kWords} + kWords) +
                                       kRowsHeaderBytes + SimCpldRows::kRowCount * kRowBytes;

void putU16(std::vector<std::uint8_t>& out, std::uint16_t v) {
    out.push_back(static_cast<std::uint8_t>(v));
    out.push_back(static_cast<std::uint8_t>(v >> 8));
}

void putU32(std::vector<std::uint8_t>& out, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
}

// The get helpers check no bounds, so a caller compares the span's length with the offsets it
// reads first.
std::uint8_t getU8(std::span<const std::uint8_t> in, std::size_t at) {
    return in[at];
}

std::uint16_t getU16(std::span<const std::uint8_t> in, std::size_t at) {
    return static_cast<std::uint16_t>(getU8(in, at) | getU8(in, at + 1) << 8);
}

std::uint32_t getU32(std::span<const std::uint8_t> in, std::size_t at) {
    // The top byte is widened before its shift: as a promoted int, a value of 0x80 or more moved
    // up by 24 would reach the sign bit. The lower three bytes fit an int.
    return getU8(in, at) | getU8(in, at + 1) << 8 | getU8(in, at + 2) << 16 |
           std::uint32_t{getU8(in, at + 3)} << 24;
}

// Cells are stored little-endian; on a little-endian host that is a plain copy.
void putWords(std::vector<std::uint8_t>& out, std::span<const std::uint16_t> words) {
    const std::size_t at = out.size();
    out.resize(at + 2 * words.size());
    if (words.empty()) return;  // no cells: data() may be null
    if constexpr (std::endian::native == std::endian::little) {
        std::memcpy(out.data() + at, words.data(), 2 * words.size());
    } else {
        for (std::size_t i = 0; i < words.size(); ++i) {
            out[at + 2 * i] = static_cast<std::uint8_t>(words[i]);
            out[at + 2 * i + 1] = static_cast<std::uint8_t>(words[i] >> 8);
        }
    }
}

// The cells of a loaded image: on a little-endian host a view of the mapped
// file itself (the cells start at an even offset of a page-aligned mapping),
// else converted into words the returned storage keeps.
SimImage viewCells(std::shared_ptr<const MappedFile> file, std::uint32_t sramWords,
                   std::uint32_t flashWords) {
    // Both branches read past the header only. The word counts must already be checked against the
    // file's length, since nothing here does so.
    const std::span<const std::uint8_t> bytes = file->bytes().subspan(kHeaderBytes);
    SimImage image;
    if constexpr (std::endian::native == std::endian::little) {
        const auto* cells = reinterpret_cast<const std::uint16_t*>(bytes.data());
        image.sram = {cells, sramWords};
        image.flashCells = {cells + sramWords, flashWords};
        // The views point into the mapping, not at this pointer, so they stay valid when ownership
        // moves into the image.
        image.storage = std::move(file);
    } else {
        auto words = std::make_shared<std::vector<std::uint16_t>>(sramWords + flashWords);
        for (std::size_t i = 0; i < words->size(); ++i) {
            (*words)[i] = static_cast<std::uint16_t>(bytes[2 * i] | bytes[2 * i + 1] << 8);
        }
        image.sram = {words->data(), sramWords};
        image.flashCells = {words->data() + sramWords, flashWords};
        image.storage = std::move(words);
    }
    return image;
}

void putRows(std::vector<std::uint8_t>& out, const SimCpldRows::Changed& rows) {
    // No changed rows means no section at all, not one with a count of 0, which getRows refuses.
    if (rows.empty()) return;
    out.insert(out.end(), kRowsMagic, kRowsMagic + sizeof kRowsMagic);
    putU32(out, static_cast<std::uint32_t>(rows.size()));
    // Rows go out in the container's own order; getRows accepts them only with rising addresses.
    for (const auto& [address, bits] : rows) {
        putU16(out, static_cast<std::uint16_t>(address));
        putU16(out, 0);
        const std::size_t at = out.size();
        // The new bytes start at 0 and only set bits are written, which leaves the bits past the
        // row's data 0 as the layout demands.
        out.resize(at + kRowDataBytes);
        for (int k = 0; k < SimCpldRows::kDataBits; ++k) {
            // Bit 10, for example, goes to byte 10 / 8 = 1 under the mask 1 << 2 = 0x04.
            if (bits[static_cast<std::size_t>(k)]) out[at + k / 8] |= std::uint8_t(1u << (k % 8));
        }
    }
}

// The rows after the cells; false when they break the layout.
bool getRows(std::span<const std::uint8_t> tail, SimCpldRows::Changed& rows) {
    if (tail.empty()) return true;
    // The length is tested first, so that neither the magic nor the count is read beyond a short
    // tail.
    if (tail.size() < kRowsHeaderBytes ||
        std::memcmp(tail.data(), kRowsMagic, sizeof kRowsMagic) != 0) {
        return false;
    }
    const std::uint32_t count = getU32(tail, 8);
    // The length must match the count exactly: one row makes 12 + 68 = 80 bytes, two make 148.
    // After this, the loop's offsets stay inside the tail.
    if (count < 1 || count > SimCpldRows::kRowCount ||
        tail.size() != kRowsHeaderBytes + count * kRowBytes) {
        return false;
    }
    for (std::size_t i = 0; i < count; ++i) {
        const std::size_t at = kRowsHeaderBytes + i * kRowBytes;
        const unsigned address = getU16(tail, at);
        // Strictly rising also rules out duplicates. The comparison is with the last row already
        // in the map, so the caller has to pass an empty one.
        const bool rising = rows.empty() || address > rows.rbegin()->first;
        if (!rising || address >= SimCpldRows::kRowCount || getU16(tail, at + 2) != 0) {
            return false;
        }
        CpldRow bits;
        for (std::size_t k = 0; k < kRowDataBytes * 8; ++k) {
            if (!((tail[at + 4 + k / 8] >> (k % 8)) & 1)) continue;
            // Refusing here, before the write, keeps k within the row's data; the stored bytes
            // have room for 512 bits, more than a row has.
            if (k >= SimCpldRows::kDataBits) return false;
            bits[k] = true;
        }
        rows[address] = bits;
    }
    return true;
}

}  // namespace

bool loadSimImage(const std::string& path, SimImage& image, std::string& error) {
    std::unique_ptr<MappedFile> mapped;
    if (std::string failure = MapWholeFile(path, kMaxImageBytes, mapped); !failure.empty()) {
        error = std::move(failure);
        return false;
    }
    const std::span<const std::uint8_t> bytes = mapped->bytes();
    // The length test comes first and covers every fixed offset read below, up to the four bytes
    // at 20.
    if (bytes.size() < kHeaderBytes || std::memcmp(bytes.data(), kMagic, sizeof kMagic) != 0 ||
        getU32(bytes, 8) != kVersion) {
        error = path + " is not a simulator image";
        return false;
    }
    const std::uint8_t flash = getU8(bytes, 12);
    const std::uint8_t doubleSram = getU8(bytes, 13);
    const std::uint32_t sramWords = getU32(bytes, 16);
    const std::uint32_t flashWords = getU32(bytes, 20);
    // The two counts are still unchecked here, so the sum is formed in size_t rather than in 32
    // bits. A single SRAM gives 24 + 2 * (524288 + 1048576) = 3145752, a double one 4194328.
    const std::size_t cellsEnd = kHeaderBytes + 2 * (std::size_t{sramWords} + flashWords);
    // Bytes after the cells are allowed at this point, because rows may follow; getRows decides
    // whether they are valid. The limit on the FLASH byte also covers the cast to FlashBoot below.
    const bool sizesFit = flash <= 2 && doubleSram <= 1 &&
                          sramWords == (doubleSram ? kWords : kSingleSramWords) &&
                          flashWords == kWords && bytes.size() >= cellsEnd;
    if (!sizesFit) {
        error = path + " has a damaged header or the wrong length";
        return false;
    }
    SimCpldRows::Changed rows;
    if (!getRows(bytes.subspan(cellsEnd), rows)) {
        error = path + " has damaged CPLD rows or the wrong length";
        return false;
    }
    // The first write to the caller's image, after the last check that can fail. It replaces the
    // whole image, so the other fields are set after it.
    image = viewCells(std::move(mapped), sramWords, flashWords);
    image.flash = static_cast<FlashBoot>(flash);
    image.doubleSram = doubleSram;
    image.cpldRows = std::move(rows);
    return true;
}

// Sizes are written as given, not checked against the flags; cells of another size make a file
// that loadSimImage refuses.
std::string encodeSimImage(const SimImage& image) {
    std::vector<std::uint8_t> bytes(kMagic, kMagic + sizeof kMagic);
    putU32(bytes, kVersion);
    bytes.push_back(static_cast<std::uint8_t>(image.flash));
    bytes.push_back(image.doubleSram ? 1 : 0);
    // These two zeros fill offsets 14 and 15, putting the SRAM count at 16.
    bytes.push_back(0);
    bytes.push_back(0);
    putU32(bytes, static_cast<std::uint32_t>(image.sram.size()));
    putU32(bytes, static_cast<std::uint32_t>(image.flashCells.size()));
    putWords(bytes, image.sram);
    putWords(bytes, image.flashCells);
    putRows(bytes, image.cpldRows);
    return std::string(bytes.begin(), bytes.end());
}

std::string encodeSimImage(FlashBoot flash, bool doubleSram, const SimWordArray& sram,
                           const SimWordArray& flashCells, const SimCpldRows& cpldRows) {
    // The image below only views these copies, so they must live until the encoding returns; that
    // is why its storage can be null.
    const std::vector<std::uint16_t> sramWords = sram.snapshot();
    const std::vector<std::uint16_t> flashWords = flashCells.snapshot();
    return encodeSimImage({flash, doubleSram, sramWords, flashWords, nullptr, cpldRows.changed()});
}

bool simImageFileHolds(const std::string& path, const std::string& bytes) {
    std::unique_ptr<MappedFile> held;
    if (!MapWholeFile(path, kMaxImageBytes, held).empty()) return false;
    const std::span<const std::uint8_t> cells = held->bytes();
    // Equal sizes are established before the comparison, which reads bytes.size() bytes from both
    // sides.
    return cells.size() == bytes.size() &&
           std::memcmp(cells.data(), bytes.data(), bytes.size()) == 0;
}

bool saveSimImage(const std::string& path, const std::string& bytes, const FileWriteCalls& calls,
                  std::string& error) {
    // Error is overwritten on success too, unlike in loadSimImage, which sets it only on failure.
    error = ReplaceFileContent(path, bytes, calls);
    return error.empty();
}
