#pragma once

#include "device/DeviceProtocol.h"

// The access bracket as a scope: the outermost guard hands the memory to the
// PC (BeginDeviceAccess) and gives it back to the calculator when it ends
// (EndDeviceAccess); guards opened inside it send nothing, so a workflow step
// can bracket itself whether it runs alone or inside another workflow.
class DeviceAccess {
  public:
    explicit DeviceAccess(DeviceProtocol& protocol) : protocol_(protocol) {
        if (protocol_.accessDepth_++ == 0) protocol_.BeginDeviceAccess();
    }
    ~DeviceAccess() {
        if (--protocol_.accessDepth_ == 0) protocol_.EndDeviceAccess();
    }
    DeviceAccess(const DeviceAccess&) = delete;
    DeviceAccess& operator=(const DeviceAccess&) = delete;

  private:
    DeviceProtocol& protocol_;
};
