/*
 * Hands out the single busy flag as a movable Hold; releasing it drops the stop handler before
 * OnChange is told.
 */
#include "handler/DeviceBusy.h"

DeviceBusy::Hold& DeviceBusy::Hold::operator=(Hold&& other) noexcept {
    if (this != &other) {
        release();
        owner_ = other.owner_;
        other.owner_ = nullptr;
    }
    return *this;
}

void DeviceBusy::Hold::release() {
    if (owner_ != nullptr) {
        owner_->set(false);
        owner_ = nullptr;
    }
}

DeviceBusy::Hold DeviceBusy::TryAcquire() {
    if (busy_) return Hold{};
    set(true);
    return Hold{this};
}

void DeviceBusy::RequestStop() {
    // The handler may give the lock back, which drops it: call a copy.
    if (const std::function<void()> handler = stopHandler_) handler();
}

void DeviceBusy::set(bool busy) {
    busy_ = busy;
    // Cleared on every release, so a handler does not carry over into the next hold.
    if (!busy) stopHandler_ = nullptr;
    if (OnChange) OnChange(busy);
}
