// The libusb-1.0 calls libftdi1 and the driver backend make, answered by the
// emulated chips of UsbChipBus instead of the system's USB devices. Built as
// libusb-1.0.so.0, it takes the system library's place for a program started
// with its folder in LD_LIBRARY_PATH (or with it in LD_PRELOAD).
//
// Asynchronous transfers are not offered: submitting one fails with
// LIBUSB_ERROR_NOT_SUPPORTED (the driver backend never submits any).

#include <libusb.h>

#include <cstdlib>
#include <new>

#include "usbchip/UsbChipBus.h"

struct libusb_context {
    int unused = 0;
};

struct libusb_device {
    UsbChip* chip;
    int references;
};

struct libusb_device_handle {
    libusb_device* device;
    unsigned claimed = 0;  // bit per interface
};

namespace {

libusb_device* Reference(libusb_device* device) {
    ++device->references;
    return device;
}

void Unreference(libusb_device* device) {
    if (--device->references == 0) delete device;
}

UsbChip& ChipOf(libusb_device_handle* handle) {
    return *handle->device->chip;
}

}  // namespace

extern "C" {

int libusb_init(libusb_context** context) {
    UsbChipBus::Instance();
    if (context != nullptr) *context = new (std::nothrow) libusb_context;
    return context == nullptr || *context != nullptr ? LIBUSB_SUCCESS : LIBUSB_ERROR_NO_MEM;
}

void libusb_exit(libusb_context* context) {
    delete context;
}

ssize_t libusb_get_device_list(libusb_context*, libusb_device*** list) {
    const std::vector<UsbChip*> chips = UsbChipBus::Instance().presentChips();
    auto** devices = static_cast<libusb_device**>(std::calloc(chips.size() + 1, sizeof(void*)));
    if (devices == nullptr) return LIBUSB_ERROR_NO_MEM;
    for (std::size_t i = 0; i < chips.size(); ++i) devices[i] = new libusb_device{chips[i], 1};
    *list = devices;
    return static_cast<ssize_t>(chips.size());
}

void libusb_free_device_list(libusb_device** list, int unrefDevices) {
    if (list == nullptr) return;
    if (unrefDevices != 0) {
        for (libusb_device** device = list; *device != nullptr; ++device) Unreference(*device);
    }
    std::free(list);
}

libusb_device* libusb_ref_device(libusb_device* device) {
    return Reference(device);
}

void libusb_unref_device(libusb_device* device) {
    if (device != nullptr) Unreference(device);
}

int libusb_get_device_descriptor(libusb_device* device, libusb_device_descriptor* descriptor) {
    // Read from what the system keeps about the device: no access needed,
    // and still there for a device just unplugged.
    *descriptor = device->chip->deviceDescriptor();
    return LIBUSB_SUCCESS;
}

int libusb_get_config_descriptor(libusb_device*, uint8_t index, libusb_config_descriptor** config) {
    if (index != 0) return LIBUSB_ERROR_NOT_FOUND;
    *config = UsbChip::NewConfigDescriptor();
    return LIBUSB_SUCCESS;
}

void libusb_free_config_descriptor(libusb_config_descriptor* config) {
    if (config != nullptr) UsbChip::FreeConfigDescriptor(config);
}

uint8_t libusb_get_bus_number(libusb_device* device) {
    return device->chip->busNumber();
}

uint8_t libusb_get_device_address(libusb_device* device) {
    return device->chip->address();
}

int libusb_open(libusb_device* device, libusb_device_handle** handle) {
    const int result = device->chip->open();
    if (result != LIBUSB_SUCCESS) return result;
    *handle = new libusb_device_handle{Reference(device)};
    return LIBUSB_SUCCESS;
}

void libusb_close(libusb_device_handle* handle) {
    if (handle == nullptr) return;
    for (int i = 0; i < UsbChip::kChannels; ++i) {
        if (handle->claimed & (1u << i)) ChipOf(handle).release(i, handle);
    }
    Unreference(handle->device);
    delete handle;
}

int libusb_get_configuration(libusb_device_handle* handle, int* config) {
    if (!ChipOf(handle).present()) return LIBUSB_ERROR_NO_DEVICE;
    *config = 1;
    return LIBUSB_SUCCESS;
}

int libusb_set_configuration(libusb_device_handle* handle, int config) {
    if (!ChipOf(handle).present()) return LIBUSB_ERROR_NO_DEVICE;
    return config == 1 || config == -1 ? LIBUSB_SUCCESS : LIBUSB_ERROR_NOT_FOUND;
}

int libusb_claim_interface(libusb_device_handle* handle, int interface) {
    const int result = ChipOf(handle).claim(interface, handle);
    if (result == LIBUSB_SUCCESS) handle->claimed |= 1u << interface;
    return result;
}

int libusb_release_interface(libusb_device_handle* handle, int interface) {
    if (interface < 0 || interface >= UsbChip::kChannels || !(handle->claimed & (1u << interface)))
        return LIBUSB_ERROR_NOT_FOUND;
    ChipOf(handle).release(interface, handle);
    handle->claimed &= ~(1u << interface);
    return ChipOf(handle).present() ? LIBUSB_SUCCESS : LIBUSB_ERROR_NO_DEVICE;
}

int libusb_detach_kernel_driver(libusb_device_handle* handle, int) {
    // No kernel driver is bound to an emulated chip.
    return ChipOf(handle).present() ? LIBUSB_ERROR_NOT_FOUND : LIBUSB_ERROR_NO_DEVICE;
}

int libusb_set_auto_detach_kernel_driver(libusb_device_handle*, int) {
    return LIBUSB_SUCCESS;
}

int libusb_get_string_descriptor_ascii(libusb_device_handle* handle, uint8_t index,
                                       unsigned char* data, int length) {
    return ChipOf(handle).stringDescriptor(index, data, length);
}

int libusb_control_transfer(libusb_device_handle* handle, uint8_t requestType, uint8_t request,
                            uint16_t value, uint16_t index, unsigned char* data, uint16_t length,
                            unsigned int) {
    return ChipOf(handle).control(requestType, request, value, index, data, length);
}

int libusb_bulk_transfer(libusb_device_handle* handle, unsigned char endpoint, unsigned char* data,
                         int length, int* transferred, unsigned int timeoutMs) {
    int ignored = 0;
    return ChipOf(handle).bulk(endpoint, data, length, transferred ? transferred : &ignored,
                               timeoutMs);
}

libusb_transfer* libusb_alloc_transfer(int isoPackets) {
    if (isoPackets < 0) return nullptr;
    return static_cast<libusb_transfer*>(
        std::calloc(1, sizeof(libusb_transfer) + sizeof(libusb_iso_packet_descriptor) *
                                                     static_cast<std::size_t>(isoPackets)));
}

void libusb_free_transfer(libusb_transfer* transfer) {
    std::free(transfer);
}

int libusb_submit_transfer(libusb_transfer*) {
    return LIBUSB_ERROR_NOT_SUPPORTED;
}

int libusb_cancel_transfer(libusb_transfer*) {
    return LIBUSB_ERROR_NOT_FOUND;
}

int libusb_handle_events_timeout(libusb_context*, timeval*) {
    return LIBUSB_SUCCESS;
}

int libusb_handle_events_timeout_completed(libusb_context*, timeval*, int*) {
    return LIBUSB_SUCCESS;
}

const char* libusb_error_name(int code) {
    switch (code) {
        case LIBUSB_SUCCESS:
            return "LIBUSB_SUCCESS";
        case LIBUSB_ERROR_IO:
            return "LIBUSB_ERROR_IO";
        case LIBUSB_ERROR_INVALID_PARAM:
            return "LIBUSB_ERROR_INVALID_PARAM";
        case LIBUSB_ERROR_ACCESS:
            return "LIBUSB_ERROR_ACCESS";
        case LIBUSB_ERROR_NO_DEVICE:
            return "LIBUSB_ERROR_NO_DEVICE";
        case LIBUSB_ERROR_NOT_FOUND:
            return "LIBUSB_ERROR_NOT_FOUND";
        case LIBUSB_ERROR_BUSY:
            return "LIBUSB_ERROR_BUSY";
        case LIBUSB_ERROR_TIMEOUT:
            return "LIBUSB_ERROR_TIMEOUT";
        case LIBUSB_ERROR_PIPE:
            return "LIBUSB_ERROR_PIPE";
        case LIBUSB_ERROR_NO_MEM:
            return "LIBUSB_ERROR_NO_MEM";
        case LIBUSB_ERROR_NOT_SUPPORTED:
            return "LIBUSB_ERROR_NOT_SUPPORTED";
        default:
            return "LIBUSB_ERROR_OTHER";
    }
}

}  // extern "C"
