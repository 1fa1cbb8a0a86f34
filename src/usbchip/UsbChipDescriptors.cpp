/*
 * Describes the chip in two forms: libusb's parsed structures and the raw bytes a device would
 * send. Each raw device or configuration descriptor is serialised from its parsed counterpart, so
 * the two forms share one set of values. The endpoint address rule is likewise kept in two small
 * helpers, used both to build the descriptors and to map an address back to its channel.
 */
#include "usbchip/UsbChipDescriptors.h"

#include <array>

#include "usbchip/UsbChipFigures.h"

namespace usbchip {
namespace {

// A configuration descriptor and everything it points to, in one allocation.
struct ConfigBlock {
    libusb_config_descriptor config;
    std::array<libusb_interface, kInterfaces> interfaces;
    std::array<libusb_interface_descriptor, kInterfaces> settings;
    std::array<std::array<libusb_endpoint_descriptor, 2>, kInterfaces> endpoints;
};

// 9 + 2 x (9 + 2 x 7) = 55 bytes, the length that ConfigDescriptorBytes() produces.
constexpr std::uint16_t kConfigTotal =
    LIBUSB_DT_CONFIG_SIZE + kInterfaces * (LIBUSB_DT_INTERFACE_SIZE + 2 * LIBUSB_DT_ENDPOINT_SIZE);

// Channel 0 gives 0x80 | 1 = 0x81 and channel 1 gives 0x80 | 3 = 0x83; IN endpoints take the odd
// numbers and OUT endpoints the even ones.
std::uint8_t InEndpoint(int channel) {
    return static_cast<std::uint8_t>(LIBUSB_ENDPOINT_IN | (2 * channel + 1));
}

std::uint8_t OutEndpoint(int channel) {
    return static_cast<std::uint8_t>(LIBUSB_ENDPOINT_OUT | (2 * channel + 2));
}

// Low byte first, the order USB uses, whatever the byte order of the machine.
void Put16(std::vector<std::uint8_t>& bytes, std::uint16_t value) {
    bytes.push_back(static_cast<std::uint8_t>(value & 0xFF));
    bytes.push_back(static_cast<std::uint8_t>(value >> 8));
}

}  // namespace

libusb_device_descriptor DeviceDescriptor() {
    // Zeroed fields matter here: a device class of 0 leaves the class to the interfaces.
    libusb_device_descriptor d{};
    d.bLength = LIBUSB_DT_DEVICE_SIZE;
    d.bDescriptorType = LIBUSB_DT_DEVICE;
    d.bcdUSB = 0x0200;
    d.bMaxPacketSize0 = 8;
    d.idVendor = kVendorId;
    d.idProduct = kProductId;
    d.bcdDevice = kRelease;
    // These are string indexes, not text; they must match the numbers under which the chip serves
    // its strings.
    d.iManufacturer = 1;
    d.iProduct = 2;
    d.iSerialNumber = 3;
    d.bNumConfigurations = 1;
    return d;
}

std::vector<std::uint8_t> DeviceDescriptorBytes() {
    const libusb_device_descriptor d = DeviceDescriptor();
    // Written field by field, since the structure's 16-bit fields are in the machine's own byte
    // order. The result is 18 bytes, as bLength says.
    std::vector<std::uint8_t> bytes{d.bLength, d.bDescriptorType};
    Put16(bytes, d.bcdUSB);
    bytes.insert(bytes.end(),
                 {d.bDeviceClass, d.bDeviceSubClass, d.bDeviceProtocol, d.bMaxPacketSize0});
    Put16(bytes, d.idVendor);
    Put16(bytes, d.idProduct);
    Put16(bytes, d.bcdDevice);
    bytes.insert(bytes.end(), {d.iManufacturer, d.iProduct, d.iSerialNumber, d.bNumConfigurations});
    return bytes;
}

std::vector<std::uint8_t> ConfigDescriptorBytes() {
    // A temporary block owned by this function; it must be freed after its last field is read.
    libusb_config_descriptor* c = NewConfigDescriptor();
    std::vector<std::uint8_t> bytes{c->bLength, c->bDescriptorType};
    Put16(bytes, c->wTotalLength);
    bytes.insert(bytes.end(), {c->bNumInterfaces, c->bConfigurationValue, c->iConfiguration,
                               c->bmAttributes, c->MaxPower});
    // Each interface is followed directly by its own endpoints, the nesting a host expects when it
    // walks the bytes by their length fields.
    for (int i = 0; i < c->bNumInterfaces; ++i) {
        const libusb_interface_descriptor& s = c->interface[i].altsetting[0];
        bytes.insert(bytes.end(), {s.bLength, s.bDescriptorType, s.bInterfaceNumber,
                                   s.bAlternateSetting, s.bNumEndpoints, s.bInterfaceClass,
                                   s.bInterfaceSubClass, s.bInterfaceProtocol, s.iInterface});
        for (int e = 0; e < s.bNumEndpoints; ++e) {
            const libusb_endpoint_descriptor& p = s.endpoint[e];
            bytes.insert(bytes.end(),
                         {p.bLength, p.bDescriptorType, p.bEndpointAddress, p.bmAttributes});
            Put16(bytes, p.wMaxPacketSize);
            bytes.push_back(p.bInterval);
        }
    }
    FreeConfigDescriptor(c);
    return bytes;
}

std::vector<std::uint8_t> StringDescriptorBytes(const std::string& text) {
    // The length must fit into one byte: 126 characters give 2 + 2 x 126 = 254, while 127 would
    // give 256.
    const std::size_t chars = std::min<std::size_t>(text.size(), 126);
    std::vector<std::uint8_t> bytes{static_cast<std::uint8_t>(2 + 2 * chars), LIBUSB_DT_STRING};
    // Each char becomes one UTF-16 unit, which is right for ASCII but does not decode UTF-8. The
    // unsigned cast keeps a byte such as E9 from being sign-extended to FFE9.
    for (std::size_t i = 0; i < chars; ++i) Put16(bytes, static_cast<unsigned char>(text[i]));
    return bytes;
}

std::vector<std::uint8_t> LanguageDescriptorBytes() {
    // Two header bytes and a single language code make 4.
    std::vector<std::uint8_t> bytes{4, LIBUSB_DT_STRING};
    Put16(bytes, kLanguage);
    return bytes;
}

libusb_config_descriptor* NewConfigDescriptor() {
    auto* block = new ConfigBlock{};
    // The values are given by position and must follow the member order of libusb's structure.
    // Configuration 1 has no string of its own (index 0), and 0x80 marks it as bus powered.
    block->config = {LIBUSB_DT_CONFIG_SIZE,
                     LIBUSB_DT_CONFIG,
                     kConfigTotal,
                     kInterfaces,
                     1,
                     0,
                     0x80,
                     kMaxPower,
                     block->interfaces.data(),
                     nullptr,
                     0};
    for (int i = 0; i < kInterfaces; ++i) {
        const auto n = static_cast<std::size_t>(i);
        // Entry 0 is the IN endpoint and entry 1 the OUT endpoint.
        for (std::size_t e = 0; e < 2; ++e) {
            block->endpoints[n][e] = {LIBUSB_DT_ENDPOINT_SIZE,
                                      LIBUSB_DT_ENDPOINT,
                                      e == 0 ? InEndpoint(i) : OutEndpoint(i),
                                      LIBUSB_TRANSFER_TYPE_BULK,
                                      kPacketBytes,
                                      0,
                                      0,
                                      0,
                                      nullptr,
                                      0};
        }
        // The 2 before the endpoint pointer is a string index, so both interfaces show the product
        // string; the earlier 2 is the endpoint count.
        block->settings[n] = {LIBUSB_DT_INTERFACE_SIZE,
                              LIBUSB_DT_INTERFACE,
                              static_cast<std::uint8_t>(i),
                              0,
                              2,
                              LIBUSB_CLASS_VENDOR_SPEC,
                              LIBUSB_CLASS_VENDOR_SPEC,
                              LIBUSB_CLASS_VENDOR_SPEC,
                              2,
                              block->endpoints[n].data(),
                              nullptr,
                              0};
        // One alternate setting each, which is why ConfigDescriptorBytes() reads only
        // altsetting[0].
        block->interfaces[n] = {&block->settings[n], 1};
    }
    // The caller gets a pointer into the block and must give it back through
    // FreeConfigDescriptor(), as the memory came from new.
    return &block->config;
}

// Takes only pointers from NewConfigDescriptor(), since the cast assumes a surrounding
// ConfigBlock; null does nothing.
void FreeConfigDescriptor(libusb_config_descriptor* config) {
    // The descriptor is the block's first member.
    delete reinterpret_cast<ConfigBlock*>(config);
}

int ChannelOfEndpoint(unsigned char endpoint) {
    for (int channel = 0; channel < kInterfaces; ++channel) {
        // The whole address is compared, direction bit included, so 0x82 gives -1 although 0x02
        // belongs to channel 0.
        if (endpoint == InEndpoint(channel) || endpoint == OutEndpoint(channel)) return channel;
    }
    return -1;
}

}  // namespace usbchip
