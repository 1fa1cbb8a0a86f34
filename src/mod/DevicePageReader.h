#pragma once

#include <string>

#include "model/MemoryMap.h"
#include "model/RomImage.h"

// The device side of appending device pages to a MOD file, wired to the
// device link: begin and end bracket the device traffic of one run, holding
// the device lock between them.
class DevicePageReader {
  public:
    virtual ~DevicePageReader() = default;
    // False when other device work runs: nothing may be read then.
    virtual bool BeginDeviceAccess() = 0;
    // The 4096 words of ROM page `romNumber` of `memory`; an error message for
    // the user when they could not be read, empty on success.
    virtual std::string ReadRomPage(MemoryType memory, int romNumber, RomImage& words) = 0;
    virtual void EndDeviceAccess() = 0;
};
