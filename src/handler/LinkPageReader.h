#pragma once

#include <optional>
#include <string>

#include "device/DeviceAccess.h"
#include "mod/DevicePageReader.h"
#include "work/DeviceSession.h"

class DeviceBusy;
class UiPort;
struct DeviceLink;

// Reads whole ROM pages for the MOD editor's device append over the shared
// link, in Blocksize pieces. BeginDeviceAccess takes the device lock and opens
// the access bracket; EndDeviceAccess closes both.
// A page that did not arrive whole is an error text, never data.
class LinkPageReader : public DevicePageReader {
  public:
    LinkPageReader(DeviceLink& link, DeviceBusy& busy, UiPort& ui)
        : link_(link), busy_(busy), ui_(ui) {}

    bool BeginDeviceAccess() override;
    std::string ReadRomPage(MemoryType memory, int romNumber, RomImage& words) override;
    void EndDeviceAccess() override;

  private:
    DeviceLink& link_;
    DeviceBusy& busy_;
    UiPort& ui_;
    std::optional<DeviceSession> session_;
    std::optional<DeviceAccess> access_;
};
