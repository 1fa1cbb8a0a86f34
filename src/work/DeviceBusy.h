#pragma once

#include <functional>
#include <map>

// Marks that a device workflow is running. Workflows run on the GUI thread but
// let the window process pending events between their blocks, so a second
// click could otherwise start another workflow whose command groups would
// interleave with the running one's.
//
// Only the handlers of user actions take the hold. Steps one workflow runs
// inside another (the verify after an upload, the free-page search after it)
// run under the caller's hold and must not try to take it again: a second
// TryAcquire while busy always fails.
class DeviceBusy {
  public:
    // Held while alive; an empty hold (false) was refused because the device
    // was busy. Movable, not copyable.
    class Hold {
      public:
        Hold() = default;
        Hold(Hold&& other) noexcept : owner_(other.owner_) { other.owner_ = nullptr; }
        Hold& operator=(Hold&& other) noexcept;
        Hold(const Hold&) = delete;
        Hold& operator=(const Hold&) = delete;
        ~Hold() { release(); }

        explicit operator bool() const { return owner_ != nullptr; }

      private:
        friend class DeviceBusy;
        explicit Hold(DeviceBusy* owner) : owner_(owner) {}
        void release();

        DeviceBusy* owner_ = nullptr;
    };

    DeviceBusy() = default;
    DeviceBusy(const DeviceBusy&) = delete;
    DeviceBusy& operator=(const DeviceBusy&) = delete;

    // The hold, or an empty one when a workflow is already running.
    Hold TryAcquire();
    bool IsBusy() const { return busy_; }

    // A listener stays registered while its subscription lives. The lock
    // must outlive every subscription to it. Movable, not copyable.
    class Subscription {
      public:
        Subscription() = default;
        Subscription(Subscription&& other) noexcept : owner_(other.owner_), id_(other.id_) {
            other.owner_ = nullptr;
        }
        Subscription& operator=(Subscription&& other) noexcept;
        Subscription(const Subscription&) = delete;
        Subscription& operator=(const Subscription&) = delete;
        ~Subscription() { cancel(); }

        void cancel();

      private:
        friend class DeviceBusy;
        Subscription(DeviceBusy* owner, int id) : owner_(owner), id_(id) {}

        DeviceBusy* owner_ = nullptr;
        int id_ = 0;
    };

    // Tells `changed` true when a workflow of any window or command starts
    // and false when it ends, so every window can disable its device
    // controls meanwhile. Listeners are told in the order they subscribed; a
    // listener may cancel itself or others while being told.
    [[nodiscard]] Subscription Listen(std::function<void(bool busy)> changed);

    // Work that keeps the lock between events without a loop of its own
    // (continuous pin modes, a receive loop in another window) says here how
    // it is ended from outside; the handler goes when the lock is given back.
    void SetStopHandler(std::function<void()> handler) { stopHandler_ = std::move(handler); }
    // Ends such work now (the main window's Stop, leaving the program); work
    // that reads its own window's stop request is asked there instead.
    void RequestStop();

  private:
    void set(bool busy);

    bool busy_ = false;
    std::function<void()> stopHandler_;
    std::map<int, std::function<void(bool)>> listeners_;
    int nextListener_ = 0;
};
