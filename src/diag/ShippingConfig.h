#pragma once

#include <filesystem>
#include <string>

#include "work/WorkResult.h"

struct DeviceLink;
class DeviceBusy;
class MemoryTester;
class UiPort;

// The routine that prepares a Tarvel for delivery: quick tests of SRAM and
// (unless sramOnly) FLASH, a full FLASH erase, then the fixed set of ROM
// images and settings register files from `folder`.
//
// Every file is read before the device is touched: a missing, unreadable or
// short file ends the run with an error naming it, and the device keeps what
// it held.
class ShippingConfig {
  public:
    ShippingConfig(DeviceLink& link, DeviceBusy& busy, MemoryTester& tester);

    WorkResult Run(UiPort& ui, const std::filesystem::path& folder, bool sramOnly);

  private:
    DeviceLink& link_;
    DeviceBusy& busy_;
    MemoryTester& tester_;
};

// The settings register file names of set k (0..3).
std::string ShippingFlashSrName(int k);
std::string ShippingSramSrName(int k);
