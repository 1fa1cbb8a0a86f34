#pragma once

#include "work/DeviceBusy.h"

class Transport;
class UiPort;

// One piece of device work started by a person: while the session is alive
// it holds the device lock, so no other window or command can start device
// work, and the link reports to the session's UI port (its error boxes and
// the waits' event processing land in the window that started the work).
// An empty session (false) was refused because other device work runs.
//
// Steps that run inside a session (the verify after an upload) take none.
class DeviceSession {
  public:
    DeviceSession(DeviceBusy& busy, Transport& transport, UiPort& ui);
    ~DeviceSession();
    DeviceSession(const DeviceSession&) = delete;
    DeviceSession& operator=(const DeviceSession&) = delete;

    explicit operator bool() const { return static_cast<bool>(hold_); }

  private:
    DeviceBusy::Hold hold_;
    Transport& transport_;
    UiPort* previous_ = nullptr;
};
