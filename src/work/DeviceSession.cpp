/*
 * Swaps the transport's UI port while the lock is held, and restores it before hold_ lets go.
 */
#include "work/DeviceSession.h"

#include "device/Transport.h"

DeviceSession::DeviceSession(DeviceBusy& busy, Transport& transport, UiPort& ui)
    : hold_(busy.TryAcquire()), transport_(transport) {
    if (hold_) previous_ = &transport_.BindUi(ui);
}

DeviceSession::~DeviceSession() {
    if (previous_ != nullptr) transport_.BindUi(*previous_);
}
