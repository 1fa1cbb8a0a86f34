// libusb's names and English texts for its error codes and transfer states.

#include <libusb.h>

#include <algorithm>
#include <iterator>

namespace {

// A null text marks a code that has a name but no description of its own, so libusb_strerror falls
// back to its general text.
struct ErrorText {
    int code;
    const char* name;
    const char* text;
};

// Error codes are negative and transfer states positive, so one table serves both without clashes.
// They share only 0, which is why the first name joins success and completion.
constexpr ErrorText kErrors[] = {
    {LIBUSB_SUCCESS, "LIBUSB_SUCCESS / LIBUSB_TRANSFER_COMPLETED", "Success"},
    {LIBUSB_ERROR_IO, "LIBUSB_ERROR_IO", "Input/Output Error"},
    {LIBUSB_ERROR_INVALID_PARAM, "LIBUSB_ERROR_INVALID_PARAM", "Invalid parameter"},
    {LIBUSB_ERROR_ACCESS, "LIBUSB_ERROR_ACCESS", "Access denied (insufficient permissions)"},
    {LIBUSB_ERROR_NO_DEVICE, "LIBUSB_ERROR_NO_DEVICE",
     "No such device (it may have been disconnected)"},
    {LIBUSB_ERROR_NOT_FOUND, "LIBUSB_ERROR_NOT_FOUND", "Entity not found"},
    {LIBUSB_ERROR_BUSY, "LIBUSB_ERROR_BUSY", "Resource busy"},
    {LIBUSB_ERROR_TIMEOUT, "LIBUSB_ERROR_TIMEOUT", "Operation timed out"},
    {LIBUSB_ERROR_OVERFLOW, "LIBUSB_ERROR_OVERFLOW", "Overflow"},
    {LIBUSB_ERROR_PIPE, "LIBUSB_ERROR_PIPE", "Pipe error"},
    {LIBUSB_ERROR_INTERRUPTED, "LIBUSB_ERROR_INTERRUPTED",
     "System call interrupted (perhaps due to signal)"},
    {LIBUSB_ERROR_NO_MEM, "LIBUSB_ERROR_NO_MEM", "Insufficient memory"},
    {LIBUSB_ERROR_NOT_SUPPORTED, "LIBUSB_ERROR_NOT_SUPPORTED",
     "Operation not supported or unimplemented on this platform"},
    {LIBUSB_ERROR_OTHER, "LIBUSB_ERROR_OTHER", "Other error"},
    {LIBUSB_TRANSFER_ERROR, "LIBUSB_TRANSFER_ERROR", nullptr},
    {LIBUSB_TRANSFER_TIMED_OUT, "LIBUSB_TRANSFER_TIMED_OUT", nullptr},
    {LIBUSB_TRANSFER_CANCELLED, "LIBUSB_TRANSFER_CANCELLED", nullptr},
    {LIBUSB_TRANSFER_STALL, "LIBUSB_TRANSFER_STALL", nullptr},
    {LIBUSB_TRANSFER_NO_DEVICE, "LIBUSB_TRANSFER_NO_DEVICE", nullptr},
    {LIBUSB_TRANSFER_OVERFLOW, "LIBUSB_TRANSFER_OVERFLOW", nullptr},
};

// Returns a pointer into the constant table, or null for a code it doesn't list, so callers must
// test before reading.
const ErrorText* Find(int code) {
    const auto it =
        std::ranges::find_if(kErrors, [&](const ErrorText& e) { return e.code == code; });
    return it == std::end(kErrors) ? nullptr : &*it;
}

}  // namespace

extern "C" {

// Transfer states are named too: 4 gives "LIBUSB_TRANSFER_STALL". The result is a string literal,
// which the caller must not free.
const char* libusb_error_name(int code) {
    const ErrorText* error = Find(code);
    return error != nullptr ? error->name : "**UNKNOWN**";
}

const char* LIBUSB_CALL libusb_strerror(int code) {
    // Transfer states and unknown codes are no errors libusb describes.
    const ErrorText* error = Find(code);
    // Two cases end in the fallback: a code missing from the table, and a listed one whose text is
    // null. State 2 is found as LIBUSB_TRANSFER_TIMED_OUT, yet yields "Other error".
    return error != nullptr && error->text != nullptr ? error->text : "Other error";
}

}  // extern "C"
