#include "usbchip/UsbChipBus.h"

#include <cstdio>
#include <cstdlib>

namespace {

constexpr int kFirstAddress = 2;  // address 1 is the root hub's

std::vector<UsbChipSpec> SpecsFromEnvironment() {
    const char* text = std::getenv(kUsbChipVariable);
    std::vector<UsbChipSpec> setups;
    const std::string problem = ParseUsbChipSpecs(text ? text : "", setups);
    if (problem.empty()) return setups;
    std::fprintf(stderr, "%s: %s; no chip is attached\n", kUsbChipVariable, problem.c_str());
    return {};
}

}  // namespace

UsbChipBus& UsbChipBus::Instance() {
    static UsbChipBus bus(SpecsFromEnvironment());
    return bus;
}

UsbChipBus::UsbChipBus(const std::vector<UsbChipSpec>& setups) {
    for (const UsbChipSpec& setup : setups) {
        const auto address = static_cast<std::uint8_t>(kFirstAddress + chips_.size());
        chips_.push_back(std::make_unique<UsbChip>(setup, clock_, address));
    }
}

std::vector<UsbChip*> UsbChipBus::presentChips() {
    std::vector<UsbChip*> present;
    for (const auto& chip : chips_) {
        if (chip->present()) present.push_back(chip.get());
    }
    return present;
}
