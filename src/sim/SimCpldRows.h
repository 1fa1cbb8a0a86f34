#pragma once

#include <cstdint>
#include <map>
#include <string>

#include "sim/SimFirmwareRows.h"

// The CPLD's rows as its row register sees them: 512 rows, each holding the
// register's bits below the address field (bits 0..497; the field, bits
// 498..506, carries the row address and is never stored). A row nobody
// programmed holds what the firmware left there: its text in rows 13Ah and
// 13Bh (see SimFirmwareRows.h), 0 everywhere else.
class SimCpldRows {
  public:
    static constexpr int kAddressBits = 9;
    static constexpr unsigned kRowCount = 1u << kAddressBits;
    static constexpr int kDataBits = kCpldRowBits - kAddressBits;

    // Rows that differ from the firmware's, by address (below kRowCount), their
    // address fields 0.
    using Changed = std::map<unsigned, CpldRow>;

    explicit SimCpldRows(const std::string& firmwareText);

    // The row at address (modulo kRowCount), its address field 0.
    CpldRow read(unsigned address) const;
    // Stores bits's data bits into the row at address (modulo kRowCount).
    void program(unsigned address, const CpldRow& bits);

    const Changed& changed() const { return changed_; }
    // Every row back to the firmware's, then rows replaced (a loaded image).
    void assign(const Changed& rows);
    // Counts every program and assign: equal counts mean no row changed in
    // between.
    std::uint64_t changes() const { return changes_; }

    // The address field of a row register's bits.
    static unsigned AddressOf(const CpldRow& bits);
    // Only the data bits of bits.
    static CpldRow DataOf(const CpldRow& bits);

  private:
    CpldRow firmwareLeft(unsigned address) const;

    CpldRow firmware_[2];
    Changed changed_;
    std::uint64_t changes_ = 0;
};
