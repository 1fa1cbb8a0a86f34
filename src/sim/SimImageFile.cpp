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
constexpr std::uint32_t kWords = 0x100000;
// A double SRAM and the FLASH: the largest valid image.
constexpr std::size_t kMaxImageBytes = kHeaderBytes + 2 * (std::size_t{kWords} + kWords);

void putU32(std::vector<std::uint8_t>& out, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
}

std::uint8_t getU8(std::span<const std::uint8_t> in, std::size_t at) {
    return in[at];
}

std::uint32_t getU32(std::span<const std::uint8_t> in, std::size_t at) {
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
    const std::span<const std::uint8_t> bytes = file->bytes().subspan(kHeaderBytes);
    SimImage image;
    if constexpr (std::endian::native == std::endian::little) {
        const auto* cells = reinterpret_cast<const std::uint16_t*>(bytes.data());
        image.sram = {cells, sramWords};
        image.flashCells = {cells + sramWords, flashWords};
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

}  // namespace

bool loadSimImage(const std::string& path, SimImage& image, std::string& error) {
    std::unique_ptr<MappedFile> mapped;
    if (std::string failure = MapWholeFile(path, kMaxImageBytes, mapped); !failure.empty()) {
        error = std::move(failure);
        return false;
    }
    const std::span<const std::uint8_t> bytes = mapped->bytes();
    if (bytes.size() < kHeaderBytes || std::memcmp(bytes.data(), kMagic, sizeof kMagic) != 0 ||
        getU32(bytes, 8) != kVersion) {
        error = path + " is not a simulator image";
        return false;
    }
    const std::uint8_t flash = getU8(bytes, 12);
    const std::uint8_t doubleSram = getU8(bytes, 13);
    const std::uint32_t sramWords = getU32(bytes, 16);
    const std::uint32_t flashWords = getU32(bytes, 20);
    const bool sizesFit = flash <= 2 && doubleSram <= 1 &&
                          sramWords == (doubleSram ? kWords : kSingleSramWords) &&
                          flashWords == kWords &&
                          bytes.size() == kHeaderBytes + 2 * (std::size_t{sramWords} + flashWords);
    if (!sizesFit) {
        error = path + " has a damaged header or the wrong length";
        return false;
    }
    image = viewCells(std::move(mapped), sramWords, flashWords);
    image.flash = static_cast<FlashBoot>(flash);
    image.doubleSram = doubleSram;
    return true;
}

std::string encodeSimImage(const SimImage& image) {
    std::vector<std::uint8_t> bytes(kMagic, kMagic + sizeof kMagic);
    putU32(bytes, kVersion);
    bytes.push_back(static_cast<std::uint8_t>(image.flash));
    bytes.push_back(image.doubleSram ? 1 : 0);
    bytes.push_back(0);
    bytes.push_back(0);
    putU32(bytes, static_cast<std::uint32_t>(image.sram.size()));
    putU32(bytes, static_cast<std::uint32_t>(image.flashCells.size()));
    putWords(bytes, image.sram);
    putWords(bytes, image.flashCells);
    return std::string(bytes.begin(), bytes.end());
}

std::string encodeSimImage(FlashBoot flash, bool doubleSram, const SimWordArray& sram,
                           const SimWordArray& flashCells) {
    const std::vector<std::uint16_t> sramWords = sram.snapshot();
    const std::vector<std::uint16_t> flashWords = flashCells.snapshot();
    return encodeSimImage({flash, doubleSram, sramWords, flashWords, nullptr});
}

bool simImageFileHolds(const std::string& path, const std::string& bytes) {
    std::unique_ptr<MappedFile> held;
    if (!MapWholeFile(path, kMaxImageBytes, held).empty()) return false;
    const std::span<const std::uint8_t> cells = held->bytes();
    return cells.size() == bytes.size() &&
           std::memcmp(cells.data(), bytes.data(), bytes.size()) == 0;
}

bool saveSimImage(const std::string& path, const std::string& bytes, const FileWriteCalls& calls,
                  std::string& error) {
    error = ReplaceFileContent(path, bytes, calls);
    return error.empty();
}
