// The libusb-1.0 calls that libftdi1, the driver backend and the USB programs
// Debian ships (lsusb, OpenOCD, ftdi_eeprom, xc3sprog) make, answered by the
// emulated chips of UsbChipBus instead of the system's USB devices. Built as
// libusb-1.0.so.0, it takes the system library's place for a program started
// with its folder in LD_LIBRARY_PATH (or with it in LD_PRELOAD). This file
// holds the devices and handles; LibusbTransfers.cpp the transfers and
// events, LibusbErrors.cpp the error texts.

#include "usbchip/LibusbStandIn.h"

#include <cstdlib>
#include <new>
#include <set>

#include "usbchip/UsbChipDescriptors.h"
#include "usbchip/UsbChipTime.h"

namespace {

// The handles libusb_open gave and libusb_close has not taken back.
std::set<const libusb_device_handle*>& Handles() {
    // Built on the first call, so the set is ready even if a libusb call comes before this file's
    // static objects would be set up.
    static std::set<const libusb_device_handle*> handles;
    return handles;
}

libusb_device* Reference(libusb_device* device) {
    ++device->references;
    return device;
}

// Deletes the device with its last reference, after which the pointer is dead. The chip is not
// deleted with it.
void Unreference(libusb_device* device) {
    if (--device->references == 0) delete device;
}

// Follows the handle without a check, so callers test LiveHandle first.
UsbChip& ChipOf(libusb_device_handle* handle) {
    return *handle->device->chip;
}

}  // namespace

namespace standin {

// Looks the address up without reading through it, so a handle already closed gives false instead
// of a read of freed memory.
bool LiveHandle(const libusb_device_handle* handle) {
    return handle != nullptr && Handles().contains(handle);
}

// An endpoint of no channel and an interface already held both give success without a claim.
// Otherwise libusb_claim_interface sets the claimed bit, so the handle's next transfer returns
// early. That call opens a CallScope inside the one of the submitting call, so the bus must accept
// nested enter and leave.
int ClaimForTransfer(libusb_device_handle* handle, unsigned char endpoint) {
    const int interface = usbchip::ChannelOfEndpoint(endpoint);
    if (interface < 0 || (handle->claimed & (1u << interface))) return LIBUSB_SUCCESS;
    return libusb_claim_interface(handle, interface);
}

}  // namespace standin

extern "C" {

// A null context pointer asks for libusb's default context: nothing is created and the call
// succeeds. If the allocation fails, *context is left null and the result is LIBUSB_ERROR_NO_MEM.
int libusb_init(libusb_context** context) {
    standin::CallScope scope;
    if (context != nullptr) *context = new (std::nothrow) libusb_context;
    return context == nullptr || *context != nullptr ? LIBUSB_SUCCESS : LIBUSB_ERROR_NO_MEM;
}

void libusb_exit(libusb_context* context) {
    delete context;
}

// The extra zeroed entry ends the list, as libusb_free_device_list needs: two chips give three
// entries and a result of 2. The array comes from calloc and must go back through free.
ssize_t libusb_get_device_list(libusb_context*, libusb_device*** list) {
    standin::CallScope scope;
    if (list == nullptr) return LIBUSB_ERROR_INVALID_PARAM;
    const std::vector<UsbChip*> chips = scope.bus().presentChips();
    auto** devices = static_cast<libusb_device**>(std::calloc(chips.size() + 1, sizeof(void*)));
    if (devices == nullptr) return LIBUSB_ERROR_NO_MEM;
    // Each entry starts with one reference, which belongs to the list. Two calls give different
    // libusb_device objects for the same chip, so equal pointers are no test for the same device.
    for (std::size_t i = 0; i < chips.size(); ++i) devices[i] = new libusb_device{chips[i], 1};
    *list = devices;
    return static_cast<ssize_t>(chips.size());
}

// With unrefDevices set, the list's own references go too; a device that has been opened lives on
// through its handle's reference. With 0, the caller keeps those references and must drop them
// with libusb_unref_device.
void libusb_free_device_list(libusb_device** list, int unrefDevices) {
    if (list == nullptr) return;
    if (unrefDevices != 0) {
        for (libusb_device** device = list; *device != nullptr; ++device) Unreference(*device);
    }
    std::free(list);
}

libusb_device* libusb_ref_device(libusb_device* device) {
    return device == nullptr ? nullptr : Reference(device);
}

void libusb_unref_device(libusb_device* device) {
    if (device != nullptr) Unreference(device);
}

int libusb_get_device_descriptor(libusb_device* device, libusb_device_descriptor* descriptor) {
    if (device == nullptr || descriptor == nullptr) return LIBUSB_ERROR_INVALID_PARAM;
    // Read from what the system keeps about the device: no access needed,
    // and still there for a device just unplugged.
    *descriptor = device->chip->deviceDescriptor();
    return LIBUSB_SUCCESS;
}

// The chip has a single configuration, at index 0. Its descriptor is made anew for each call and
// belongs to the caller until libusb_free_config_descriptor.
int libusb_get_config_descriptor(libusb_device* device, uint8_t index,
                                 libusb_config_descriptor** config) {
    if (device == nullptr || config == nullptr) return LIBUSB_ERROR_INVALID_PARAM;
    if (index != 0) return LIBUSB_ERROR_NOT_FOUND;
    *config = usbchip::NewConfigDescriptor();
    return LIBUSB_SUCCESS;
}

void libusb_free_config_descriptor(libusb_config_descriptor* config) {
    if (config != nullptr) usbchip::FreeConfigDescriptor(config);
}

uint8_t libusb_get_bus_number(libusb_device* device) {
    return device->chip->busNumber();
}

uint8_t libusb_get_device_address(libusb_device* device) {
    return device->chip->address();
}

uint8_t libusb_get_port_number(libusb_device* device) {
    return device->chip->port();
}

int libusb_get_port_numbers(libusb_device* device, uint8_t* ports, int length) {
    if (device == nullptr || ports == nullptr || length < 0) return LIBUSB_ERROR_INVALID_PARAM;
    // Straight into a port of the root hub.
    if (length < 1) return LIBUSB_ERROR_OVERFLOW;
    ports[0] = device->chip->port();
    // The number of entries written, not an error code.
    return 1;
}

int libusb_open(libusb_device* device, libusb_device_handle** handle) {
    standin::CallScope scope;
    if (device == nullptr || handle == nullptr) return LIBUSB_ERROR_INVALID_PARAM;
    // The chip is asked first, so a refusal leaves *handle untouched and takes no reference. On
    // success the handle holds a reference of its own, and the caller may free the device list
    // while it is open.
    const int result = device->chip->open();
    if (result != LIBUSB_SUCCESS) return result;
    *handle = new libusb_device_handle{Reference(device)};
    Handles().insert(*handle);
    return LIBUSB_SUCCESS;
}

// The order matters: transfers are cancelled and interfaces released while the handle and its
// device still exist. Dropping the reference may delete the device, so it comes after the last use
// of ChipOf. A null or already closed handle is ignored.
void libusb_close(libusb_device_handle* handle) {
    standin::CallScope scope;
    if (!standin::LiveHandle(handle)) return;
    scope.bus().host().cancelAll(handle);
    for (int i = 0; i < UsbChip::kChannels; ++i) {
        if (handle->claimed & (1u << i)) ChipOf(handle).release(i, handle);
    }
    Handles().erase(handle);
    Unreference(handle->device);
    delete handle;
}

libusb_device* libusb_get_device(libusb_device_handle* handle) {
    return standin::LiveHandle(handle) ? handle->device : nullptr;
}

int libusb_get_configuration(libusb_device_handle* handle, int* config) {
    if (!standin::LiveHandle(handle) || config == nullptr) return LIBUSB_ERROR_INVALID_PARAM;
    if (!ChipOf(handle).present()) return LIBUSB_ERROR_NO_DEVICE;
    *config = 1;
    return LIBUSB_SUCCESS;
}

// The chip stays in configuration 1 throughout. -1, libusb's value for the unconfigured state, is
// accepted but changes nothing, so libusb_get_configuration still reports 1.
int libusb_set_configuration(libusb_device_handle* handle, int config) {
    if (!standin::LiveHandle(handle)) return LIBUSB_ERROR_INVALID_PARAM;
    if (!ChipOf(handle).present()) return LIBUSB_ERROR_NO_DEVICE;
    return config == 1 || config == -1 ? LIBUSB_SUCCESS : LIBUSB_ERROR_NOT_FOUND;
}

// The handle's address serves the chip as the owner's identity. The claimed bit is set only after
// the chip agrees, which also means the number is in range for the shift: with interface 0 held,
// claiming 1 turns the mask from 1 into 3.
int libusb_claim_interface(libusb_device_handle* handle, int interface) {
    standin::CallScope scope;
    if (!standin::LiveHandle(handle)) return LIBUSB_ERROR_INVALID_PARAM;
    const int result = ChipOf(handle).claim(interface, handle);
    if (result == LIBUSB_SUCCESS) handle->claimed |= 1u << interface;
    return result;
}

int libusb_release_interface(libusb_device_handle* handle, int interface) {
    standin::CallScope scope;
    if (!standin::LiveHandle(handle)) return LIBUSB_ERROR_INVALID_PARAM;
    // The range is tested before the shift, since shifting by a negative or too large number is
    // undefined.
    if (interface < 0 || interface >= UsbChip::kChannels ||
        !(handle->claimed & (1u << interface))) {
        return LIBUSB_ERROR_NOT_FOUND;
    }
    // Cleared whatever the chip answers: an unplugged chip gives the interface up too, but reports
    // LIBUSB_ERROR_NO_DEVICE.
    handle->claimed &= ~(1u << interface);
    return ChipOf(handle).release(interface, handle);
}

int libusb_set_interface_alt_setting(libusb_device_handle* handle, int interface, int setting) {
    standin::CallScope scope;
    if (!standin::LiveHandle(handle)) return LIBUSB_ERROR_INVALID_PARAM;
    if (!ChipOf(handle).present()) return LIBUSB_ERROR_NO_DEVICE;
    // The interface must be claimed by this handle, and setting 0 is the one that exists, so
    // success changes nothing.
    if (interface < 0 || interface >= UsbChip::kChannels ||
        !(handle->claimed & (1u << interface)) || setting != 0) {
        return LIBUSB_ERROR_NOT_FOUND;
    }
    return LIBUSB_SUCCESS;
}

int libusb_clear_halt(libusb_device_handle* handle, unsigned char endpoint) {
    standin::CallScope scope;
    if (!standin::LiveHandle(handle)) return LIBUSB_ERROR_INVALID_PARAM;
    // Sent as a standard CLEAR_FEATURE request, where value 0 is ENDPOINT_HALT. The chip stalls it
    // for an endpoint it does not have, and that stall is turned into the LIBUSB_ERROR_NOT_FOUND
    // libusb gives for this call.
    const int result = ChipOf(handle).control(
        LIBUSB_RECIPIENT_ENDPOINT, LIBUSB_REQUEST_CLEAR_FEATURE, 0, endpoint, nullptr, 0);
    return result == LIBUSB_ERROR_PIPE ? LIBUSB_ERROR_NOT_FOUND : result;
}

// The handle stays open and keeps its claims; the chip resets its channels and their latency
// timers.
int libusb_reset_device(libusb_device_handle* handle) {
    standin::CallScope scope;
    if (!standin::LiveHandle(handle)) return LIBUSB_ERROR_INVALID_PARAM;
    return ChipOf(handle).busReset();
}

int libusb_kernel_driver_active(libusb_device_handle* handle, int) {
    if (!standin::LiveHandle(handle)) return LIBUSB_ERROR_INVALID_PARAM;
    return ChipOf(handle).present() ? 0 : LIBUSB_ERROR_NO_DEVICE;
}

int libusb_detach_kernel_driver(libusb_device_handle* handle, int) {
    // No kernel driver is bound to an emulated chip.
    if (!standin::LiveHandle(handle)) return LIBUSB_ERROR_INVALID_PARAM;
    return ChipOf(handle).present() ? LIBUSB_ERROR_NOT_FOUND : LIBUSB_ERROR_NO_DEVICE;
}

int libusb_attach_kernel_driver(libusb_device_handle* handle, int) {
    if (!standin::LiveHandle(handle)) return LIBUSB_ERROR_INVALID_PARAM;
    return ChipOf(handle).present() ? LIBUSB_ERROR_NOT_FOUND : LIBUSB_ERROR_NO_DEVICE;
}

// Nothing is stored, since with no kernel driver there is nothing to detach at a later claim.
int libusb_set_auto_detach_kernel_driver(libusb_device_handle* handle, int) {
    return standin::LiveHandle(handle) ? LIBUSB_SUCCESS : LIBUSB_ERROR_INVALID_PARAM;
}

int libusb_get_string_descriptor_ascii(libusb_device_handle* handle, uint8_t index,
                                       unsigned char* data, int length) {
    standin::CallScope scope;
    if (!standin::LiveHandle(handle)) return LIBUSB_ERROR_INVALID_PARAM;
    return ChipOf(handle).stringDescriptor(index, data, length);
}

// Not a libusb call; C linkage gives it a plain name to look up. It reads the bus's emulated
// clock, while the next function asks the bus for its host seconds.
double tarvel_usbchip_seconds() {
    standin::CallScope scope;
    return scope.bus().clock().seconds();
}

double tarvel_usbchip_host_seconds() {
    standin::CallScope scope;
    return scope.bus().hostSeconds();
}

}  // extern "C"
