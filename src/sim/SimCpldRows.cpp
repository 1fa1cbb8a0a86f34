/*
 * Keeps the CPLD's rows as a sparse overlay in which read prefers an entry of changed_ and
 * otherwise falls back to what the firmware left, while program drops entries equal to that
 * fallback.
 */
#include "sim/SimCpldRows.h"

namespace {

const CpldRow kDataMask = ~CpldRow() >> SimCpldRows::kAddressBits;

}  // namespace

SimCpldRows::SimCpldRows(const std::string& firmwareText)
    : firmware_{firmwareRow(firmwareText, 0), firmwareRow(firmwareText, 1)} {}

unsigned SimCpldRows::AddressOf(const CpldRow& bits) {
    return static_cast<unsigned>((bits >> kDataBits).to_ulong());
}

CpldRow SimCpldRows::DataOf(const CpldRow& bits) {
    return bits & kDataMask;
}

CpldRow SimCpldRows::firmwareLeft(unsigned address) const {
    // The unsigned subtraction wraps below 13Ah, so one comparison checks both ends: 139h gives a
    // huge value and fails, 13Bh gives 1.
    if (address - kFirstFirmwareRow < 2) return DataOf(firmware_[address - kFirstFirmwareRow]);
    return {};
}

CpldRow SimCpldRows::read(unsigned address) const {
    address %= kRowCount;
    const auto it = changed_.find(address);
    return it != changed_.end() ? it->second : firmwareLeft(address);
}

void SimCpldRows::program(unsigned address, const CpldRow& bits) {
    address %= kRowCount;
    const CpldRow data = DataOf(bits);
    if (data == firmwareLeft(address)) {
        changed_.erase(address);
    } else {
        changed_[address] = data;
    }
    ++changes_;
}

void SimCpldRows::assign(const Changed& rows) {
    changed_.clear();
    for (const auto& [address, bits] : rows) program(address, bits);
    // Counted once more so that assigning an empty map registers as well.
    ++changes_;
}
