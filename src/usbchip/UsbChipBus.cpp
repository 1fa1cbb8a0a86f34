/*
 * Builds the emulated chips from the environment, hangs them off one host controller and keeps the
 * virtual clock in step with the program. The outermost enter() measures the real time since the
 * last outermost leave() and lets the host controller run for that span. Those spans add up in
 * hostSeconds_, which the destructor subtracts from the clock's total to report the device's
 * share.
 */
#include "usbchip/UsbChipBus.h"

#include <cstdio>
#include <cstdlib>

namespace {

constexpr int kFirstAddress = 2;  // address 1 is the root hub's
constexpr const char* kClockVariable = "TARVEL_USBCHIP_CLOCK";

std::vector<UsbChipSpec> SpecsFromEnvironment() {
    const char* text = std::getenv(kUsbChipVariable);
    std::vector<UsbChipSpec> setups;
    // On a parse problem the whole list is dropped, even entries already put into setups.
    const std::string problem = ParseUsbChipSpecs(text ? text : "", setups);
    if (problem.empty()) return setups;
    std::fprintf(stderr, "%s: %s; no chip is attached\n", kUsbChipVariable, problem.c_str());
    return {};
}

}  // namespace

UsbChipBus& UsbChipBus::Instance() {
    const char* report = std::getenv(kClockVariable);
    // The static is built by the first call only, so later changes to the environment have no
    // effect; its destructor runs at process exit and writes the report.
    static UsbChipBus bus(SpecsFromEnvironment(), report ? report : "");
    return bus;
}

UsbChipBus::UsbChipBus(const std::vector<UsbChipSpec>& setups, std::string clockReport)
    : clockReport_(std::move(clockReport)), left_(std::chrono::steady_clock::now()) {
    std::vector<UsbChip*> chips;
    for (const UsbChipSpec& setup : setups) {
        // The size is read before the push, so the first chip gets address 2 and the second 3.
        const auto address = static_cast<std::uint8_t>(kFirstAddress + chips_.size());
        chips_.push_back(std::make_unique<UsbChip>(setup, address));
        chips.push_back(chips_.back().get());
    }
    // The controller gets bare pointers; chips_ keeps ownership and is declared before host_, so
    // the chips outlive it.
    host_ = std::make_unique<UsbHostController>(clock_, std::move(chips));
}

UsbChipBus::~UsbChipBus() {
    if (clockReport_.empty()) return;
    std::FILE* file = std::fopen(clockReport_.c_str(), "w");
    if (file == nullptr) return;
    const UsbHostController::Stats& stats = host_->stats();
    // With 2.5 s on the clock and 0.5 s of host time, device is 2.0.
    std::fprintf(file,
                 "seconds %.6f device %.6f host %.6f transfers %ld packets %ld status-only %ld "
                 "timeouts %ld\n",
                 clock_.seconds(), clock_.seconds() - hostSeconds_, hostSeconds_, stats.transfers,
                 stats.packets, stats.statusOnlyPackets, stats.timedOut);
    std::fclose(file);
}

std::vector<UsbChip*> UsbChipBus::presentChips() {
    std::vector<UsbChip*> present;
    for (const auto& chip : chips_) {
        if (chip->present()) present.push_back(chip.get());
    }
    return present;
}

void UsbChipBus::enter() {
    // A nested call only raises the depth; counting its time too would charge time inside libusb
    // to the program.
    if (depth_++ > 0) return;
    const auto now = std::chrono::steady_clock::now();
    const auto host = std::chrono::duration_cast<Clock::TimePoint::duration>(now - left_);
    hostSeconds_ += std::chrono::duration<double>(host).count();
    // The chips went on working while the program did.
    host_->run(clock_.now() + host, false);
}

void UsbChipBus::leave() {
    if (--depth_ == 0) left_ = std::chrono::steady_clock::now();
}
