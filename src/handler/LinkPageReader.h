#pragma once

#include <optional>
#include <string>

#include "device/DeviceAccess.h"
#include "mod/DevicePageReader.h"

class UiPort;
struct DeviceLink;

// Reads whole ROM pages for the MOD editor's device append over the shared
// link, in Blocksize pieces. The caller holds the device session for the run;
// BeginDeviceAccess and EndDeviceAccess open and close the access bracket.
// A page that did not arrive whole is an error text, never data.
class LinkPageReader : public DevicePageReader {
  public:
    LinkPageReader(DeviceLink& link, UiPort& ui) : link_(link), ui_(ui) {}

    void BeginDeviceAccess() override;
    std::string ReadRomPage(MemoryType memory, int romNumber, RomImage& words) override;
    void EndDeviceAccess() override;

  private:
    DeviceLink& link_;
    UiPort& ui_;
    std::optional<DeviceAccess> access_;
};
