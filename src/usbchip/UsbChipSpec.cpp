/*
 * Turns the text that describes the emulated chips into UsbChipSpec values. ParseUsbChipSpecs
 * splits it at ';' into chips and at ',' into items, and ParseItem looks an item up in the tables,
 * whose member pointers say which field to set. An empty string means success at both levels, and
 * the first problem ends the parse.
 */
#include "usbchip/UsbChipSpec.h"

#include <charconv>
#include <cstdio>

namespace {

// Empty parts are kept: "a;;b" gives three parts and an empty text gives one, so the caller
// decides what they mean.
std::vector<std::string_view> Split(std::string_view text, char separator) {
    std::vector<std::string_view> parts;
    while (true) {
        const std::size_t end = text.find(separator);
        parts.push_back(text.substr(0, end));
        if (end == std::string_view::npos) return parts;
        text.remove_prefix(end + 1);
    }
}

// from_chars stops at the first character it cannot use and accepts a minus sign, hence the checks
// on end and on the sign: "3x" and "-1" both fail, though count has been overwritten by then.
bool ParseCount(std::string_view text, int& count) {
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), count);
    return error == std::errc() && end == text.data() + text.size() && count >= 0;
}

struct CountItem {
    std::string_view name;
    int UsbChipSpec::*count;
};

constexpr CountItem kCountItems[] = {
    {"unplug-after:", &UsbChipSpec::unplugAfter},
    {"stall-after:", &UsbChipSpec::stallAfter},
    {"timeout-after:", &UsbChipSpec::timeoutAfter},
};

struct TextItem {
    std::string_view name;
    std::string UsbChipSpec::*text;
};

constexpr TextItem kTextItems[] = {
    {"serial=", &UsbChipSpec::serial},
    {"product=", &UsbChipSpec::product},
    {"image=", &UsbChipSpec::image},
};

struct FlashTimesItem {
    std::string_view name;
    const SimFlashTimes* times;
};

constexpr FlashTimesItem kFlashTimesItems[] = {
    {"flash-times=typical", &kTypicalFlashTimes},
    {"flash-times=worst", &kWorstFlashTimes},
};

std::string ParseItem(std::string_view item, UsbChipSpec& chip) {
    if (item == "no-access") {
        chip.noAccess = true;
        return {};
    }
    for (const FlashTimesItem& known : kFlashTimesItems) {
        if (item == known.name) {
            chip.flashTimes = known.times;
            return {};
        }
    }
    for (const TextItem& known : kTextItems) {
        if (item.starts_with(known.name)) {
            chip.*known.text = std::string(item.substr(known.name.size()));
            return {};
        }
    }
    for (const CountItem& known : kCountItems) {
        if (item.starts_with(known.name)) {
            if (ParseCount(item.substr(known.name.size()), chip.*known.count)) return {};
            return "\"" + std::string(item) + "\" needs a count from 0";
        }
    }
    return "unknown item \"" + std::string(item) + "\"";
}

}  // namespace

std::string ParseUsbChipSpecs(std::string_view text, std::vector<UsbChipSpec>& chips) {
    chips.clear();
    if (text.empty()) return {};
    for (std::string_view chipText : Split(text, ';')) {
        UsbChipSpec chip;
        for (std::string_view item : Split(chipText, ',')) {
            // A chip without items still counts and keeps the defaults: "serial=A;" describes two
            // chips.
            if (item.empty()) continue;
            std::string problem = ParseItem(item, chip);
            if (!problem.empty()) return problem;
        }
        if (chip.serial.empty()) {
            char serial[16];
            // This chip is not in the list yet, so its place is size + 1: after one chip with a
            // serial of its own, the next gets TV000002.
            std::snprintf(serial, sizeof serial, "TV%06zu", chips.size() + 1);
            chip.serial = serial;
        }
        chips.push_back(std::move(chip));
    }
    return {};
}
