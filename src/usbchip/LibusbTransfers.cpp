// The stand-in's transfers and event handling: synchronous calls are a
// transfer submitted to the emulated host controller and waited for, as
// libusb builds them, so they run the callbacks of other transfers that end
// meanwhile too.

#include <cstdio>

#include "usbchip/LibusbStandIn.h"
#include "usbchip/UsbChipDescriptors.h"

namespace {

constexpr int kEventWaitSeconds = 60;  // libusb_handle_events waits at most this long

// user_data points to the done variable on the stack of a synchronous call, so that call must not
// return before its transfer has ended.
void LIBUSB_CALL MarkDone(libusb_transfer* transfer) {
    *static_cast<int*>(transfer->user_data) = 1;
}

// Waits for a transfer of a synchronous call, running due callbacks.
void WaitFor(UsbChipBus& bus, libusb_transfer* transfer, const int& done) {
    // Running the host controller is not enough to end the loop: done changes when deliver calls
    // MarkDone. It is a reference, so each pass sees the new value.
    while (!done) {
        // No deadline is set here, as the transfer's own time-out is what should end it. A false
        // result means no event is left that could.
        if (!bus.host().run(Clock::TimePoint::max(), true)) {
            // Nothing will ever end it: a real program would hang here.
            std::fprintf(stderr,
                         "emulated FT2232C: a transfer on endpoint 0x%02X without a time-out "
                         "can never end; on a real chip the program would wait for ever\n",
                         transfer->endpoint);
            // The cancelled transfer still goes through deliver and MarkDone, so the loop ends in
            // the usual way. SyncResult then makes LIBUSB_ERROR_IO of the cancelled state.
            bus.host().cancel(transfer);
        }
        bus.host().deliver();
    }
}

// Turns a positive transfer state into a negative error code, so that libusb_control_transfer can
// return byte counts in the same int.
int SyncResult(const libusb_transfer* transfer) {
    switch (transfer->status) {
        case LIBUSB_TRANSFER_COMPLETED:
            return LIBUSB_SUCCESS;
        case LIBUSB_TRANSFER_TIMED_OUT:
            return LIBUSB_ERROR_TIMEOUT;
        case LIBUSB_TRANSFER_STALL:
            return LIBUSB_ERROR_PIPE;
        case LIBUSB_TRANSFER_NO_DEVICE:
            return LIBUSB_ERROR_NO_DEVICE;
        case LIBUSB_TRANSFER_OVERFLOW:
            return LIBUSB_ERROR_OVERFLOW;
        default:
            return LIBUSB_ERROR_IO;
    }
}

// Shared by the synchronous and asynchronous calls. The handle is looked up before anything is
// read through it; a null or closed one counts as a missing device. On these early errors nothing
// has been submitted, so the caller still owns the transfer and may free it.
int Submit(UsbChipBus& bus, libusb_transfer* transfer) {
    if (transfer == nullptr) return LIBUSB_ERROR_INVALID_PARAM;
    libusb_device_handle* handle = transfer->dev_handle;
    if (!standin::LiveHandle(handle)) return LIBUSB_ERROR_NO_DEVICE;
    if (!handle->device->chip->present()) return LIBUSB_ERROR_NO_DEVICE;
    // Control transfers need no interface. A bulk endpoint of no channel skips the claim, and its
    // fate is left to submit.
    if (transfer->type == LIBUSB_TRANSFER_TYPE_BULK &&
        usbchip::ChannelOfEndpoint(transfer->endpoint) >= 0) {
        const int claimed = standin::ClaimForTransfer(handle, transfer->endpoint);
        if (claimed != LIBUSB_SUCCESS) return claimed;
    }
    return bus.host().submit(transfer, *handle->device->chip);
}

// The flag is tested first so that a caller whose transfer has already ended does not wait again.
// Next come callbacks already due, and only if there were none does time run on. Success does not
// mean that something ended: the wait may simply have run out.
int HandleEvents(UsbChipBus& bus, const timeval* wait, const int* completed) {
    if (completed != nullptr && *completed) return LIBUSB_SUCCESS;
    if (bus.host().deliver() > 0) return LIBUSB_SUCCESS;
    // A wait of 1 s and 500000 µs becomes 1500000 µs; one of zero only polls.
    const auto length =
        wait == nullptr
            ? std::chrono::microseconds(std::chrono::seconds(kEventWaitSeconds))
            : std::chrono::seconds(wait->tv_sec) + std::chrono::microseconds(wait->tv_usec);
    if (length.count() < 0) return LIBUSB_ERROR_INVALID_PARAM;
    // The deadline is counted on the bus's clock, not on the system's.
    bus.host().run(bus.clock().now() + length, true);
    bus.host().deliver();
    return LIBUSB_SUCCESS;
}

}  // namespace

extern "C" {

// Transfers are allocated and freed through UsbHostController, so this call and
// libusb_free_transfer belong together.
libusb_transfer* libusb_alloc_transfer(int isoPackets) {
    return UsbHostController::AllocTransfer(isoPackets);
}

void libusb_free_transfer(libusb_transfer* transfer) {
    UsbHostController::FreeTransfer(transfer);
}

int libusb_submit_transfer(libusb_transfer* transfer) {
    standin::CallScope scope;
    return Submit(scope.bus(), transfer);
}

int libusb_cancel_transfer(libusb_transfer* transfer) {
    standin::CallScope scope;
    if (transfer == nullptr) return LIBUSB_ERROR_INVALID_PARAM;
    return scope.bus().host().cancel(transfer);
}

// The four event calls differ only in what they pass on: a null wait stands for the longest wait,
// a null completed for no flag to watch.
int libusb_handle_events_timeout_completed(libusb_context*, timeval* wait, int* completed) {
    standin::CallScope scope;
    return HandleEvents(scope.bus(), wait, completed);
}

int libusb_handle_events_timeout(libusb_context*, timeval* wait) {
    standin::CallScope scope;
    return HandleEvents(scope.bus(), wait, nullptr);
}

int libusb_handle_events_completed(libusb_context*, int* completed) {
    standin::CallScope scope;
    return HandleEvents(scope.bus(), nullptr, completed);
}

int libusb_handle_events(libusb_context*) {
    standin::CallScope scope;
    return HandleEvents(scope.bus(), nullptr, nullptr);
}

int libusb_control_transfer(libusb_device_handle* handle, uint8_t requestType, uint8_t request,
                            uint16_t value, uint16_t index, unsigned char* data, uint16_t length,
                            unsigned int timeoutMs) {
    standin::CallScope scope;
    if (length > 0 && data == nullptr) return LIBUSB_ERROR_INVALID_PARAM;
    // libusb wants the 8 setup bytes and the data in one block, so a 4-byte request needs 12
    // bytes. The buffer and done are locals, which is sound because WaitFor returns only once the
    // callback has run.
    std::vector<unsigned char> buffer(LIBUSB_CONTROL_SETUP_SIZE + length);
    libusb_fill_control_setup(buffer.data(), requestType, request, value, index, length);
    const bool in = requestType & LIBUSB_ENDPOINT_IN;
    // Outgoing data must be in place before the submission; incoming data is copied back after
    // success.
    if (!in && length > 0) std::copy_n(data, length, buffer.begin() + LIBUSB_CONTROL_SETUP_SIZE);
    libusb_transfer* transfer = libusb_alloc_transfer(0);
    int done = 0;
    libusb_fill_control_transfer(transfer, handle, buffer.data(), MarkDone, &done, timeoutMs);
    int result = Submit(scope.bus(), transfer);
    if (result == LIBUSB_SUCCESS) {
        WaitFor(scope.bus(), transfer, done);
        result = SyncResult(transfer);
        if (result == LIBUSB_SUCCESS) {
            // actual_length leaves out the setup bytes. If the host asks for 64 bytes and the chip
            // answers 18, then 18 are copied and returned.
            result = transfer->actual_length;
            if (in) std::copy_n(buffer.begin() + LIBUSB_CONTROL_SETUP_SIZE, result, data);
        }
    }
    libusb_free_transfer(transfer);
    return result;
}

int libusb_bulk_transfer(libusb_device_handle* handle, unsigned char endpoint, unsigned char* data,
                         int length, int* transferred, unsigned int timeoutMs) {
    standin::CallScope scope;
    // Cleared first so that a refused submission reports no bytes.
    if (transferred != nullptr) *transferred = 0;
    libusb_transfer* transfer = libusb_alloc_transfer(0);
    int done = 0;
    libusb_fill_bulk_transfer(transfer, handle, endpoint, data, length, MarkDone, &done, timeoutMs);
    int result = Submit(scope.bus(), transfer);
    if (result == LIBUSB_SUCCESS) {
        WaitFor(scope.bus(), transfer, done);
        // Set before the state is looked at, so bytes moved ahead of a time-out are still reported
        // beside the error.
        if (transferred != nullptr) *transferred = transfer->actual_length;
        result = SyncResult(transfer);
    }
    // Reached after a failed submission as well as after a finished transfer, so neither path
    // leaks it.
    libusb_free_transfer(transfer);
    return result;
}

}  // extern "C"
