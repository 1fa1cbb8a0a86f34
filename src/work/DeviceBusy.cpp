#include "work/DeviceBusy.h"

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

DeviceBusy::Subscription& DeviceBusy::Subscription::operator=(Subscription&& other) noexcept {
    if (this != &other) {
        cancel();
        owner_ = other.owner_;
        id_ = other.id_;
        other.owner_ = nullptr;
    }
    return *this;
}

void DeviceBusy::Subscription::cancel() {
    if (owner_ != nullptr) {
        owner_->listeners_.erase(id_);
        owner_ = nullptr;
    }
}

DeviceBusy::Subscription DeviceBusy::Listen(std::function<void(bool busy)> changed) {
    const int id = nextListener_++;
    listeners_.emplace(id, std::move(changed));
    return Subscription{this, id};
}

void DeviceBusy::set(bool busy) {
    busy_ = busy;
    if (!busy) stopHandler_ = nullptr;
    // A listener may cancel subscriptions while told: walk by id, and call a
    // copy so the one being told may go.
    for (int id = 0; id < nextListener_; ++id) {
        const auto found = listeners_.find(id);
        if (found == listeners_.end()) continue;
        const std::function<void(bool)> changed = found->second;
        changed(busy);
    }
}
