#include "usbchip/UsbChip.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace {

// The vendor requests of FTDI's chips (bRequest), as libftdi sends them.
enum Request : std::uint8_t {
    kReset = 0x00,  // wValue 0 resets the channel, 1 purges its receive, 2 its transmit buffer
    kModemControl = 0x01,
    kFlowControl = 0x02,
    kBaudRate = 0x03,
    kLineProperties = 0x04,
    kPollModemStatus = 0x05,
    kEventChar = 0x06,
    kErrorChar = 0x07,
    kSetLatency = 0x09,
    kGetLatency = 0x0A,
    kSetBitMode = 0x0B,  // wValue: mask in the low byte, mode in the high byte
    kReadPins = 0x0C,
    kReadEeprom = 0x90,
};

constexpr std::uint16_t kResetChannel = 0;
constexpr std::uint16_t kPurgeReceive = 1;
constexpr std::uint16_t kPurgeTransmit = 2;
constexpr std::uint8_t kModeMpsse = 0x02;

constexpr std::uint8_t kVendorOut = 0x40;  // vendor request, host to device
constexpr std::uint8_t kVendorIn = 0xC0;   // vendor request, device to host

// Requests the chip takes without anything to do for an MPSSE channel.
constexpr std::uint8_t kAcceptedRequests[] = {kModemControl,   kFlowControl, kBaudRate,
                                              kLineProperties, kEventChar,   kErrorChar};

// A configuration descriptor and everything it points to, in one allocation.
struct ConfigBlock {
    libusb_config_descriptor config;
    std::array<libusb_interface, UsbChip::kChannels> interfaces;
    std::array<libusb_interface_descriptor, UsbChip::kChannels> settings;
    std::array<std::array<libusb_endpoint_descriptor, 2>, UsbChip::kChannels> endpoints;
};

constexpr int kTimeoutCapMs = 100;

}  // namespace

UsbChip::UsbChip(const UsbChipSpec& setup, Clock& clock, std::uint8_t address)
    : setup_(setup),
      clock_(clock),
      address_(address),
      tarvel_(std::make_unique<UsbChipTarvel>(clock, setup.image)),
      channels_{Channel(clock), Channel(clock)} {
    if (!tarvel_->loadError().empty()) std::fprintf(stderr, "%s\n", tarvel_->loadError().c_str());
    device_.bLength = LIBUSB_DT_DEVICE_SIZE;
    device_.bDescriptorType = LIBUSB_DT_DEVICE;
    device_.bcdUSB = 0x0200;
    device_.bMaxPacketSize0 = 8;
    device_.idVendor = kVendorId;
    device_.idProduct = kProductId;
    device_.bcdDevice = 0x0500;  // what tells an FT2232C from its relatives
    device_.iManufacturer = 1;
    device_.iProduct = 2;
    device_.iSerialNumber = 3;
    device_.bNumConfigurations = 1;
}

libusb_config_descriptor* UsbChip::NewConfigDescriptor() {
    auto* block = new ConfigBlock{};
    block->config = {LIBUSB_DT_CONFIG_SIZE,    LIBUSB_DT_CONFIG, 0, kChannels, 1, 0, 0x80, 45,
                     block->interfaces.data(), nullptr,          0};
    block->config.wTotalLength = LIBUSB_DT_CONFIG_SIZE + kChannels * (LIBUSB_DT_INTERFACE_SIZE +
                                                                      2 * LIBUSB_DT_ENDPOINT_SIZE);
    for (int i = 0; i < kChannels; ++i) {
        const auto n = static_cast<std::size_t>(i);
        const auto in = static_cast<std::uint8_t>(LIBUSB_ENDPOINT_IN | (2 * i + 1));
        const auto out = static_cast<std::uint8_t>(LIBUSB_ENDPOINT_OUT | (2 * i + 2));
        for (std::size_t e = 0; e < 2; ++e) {
            block->endpoints[n][e] = {LIBUSB_DT_ENDPOINT_SIZE,
                                      LIBUSB_DT_ENDPOINT,
                                      e == 0 ? in : out,
                                      LIBUSB_TRANSFER_TYPE_BULK,
                                      UsbChipInPipe::kPacketSize,
                                      0,
                                      0,
                                      0,
                                      nullptr,
                                      0};
        }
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
        block->interfaces[n] = {&block->settings[n], 1};
    }
    return &block->config;
}

void UsbChip::FreeConfigDescriptor(libusb_config_descriptor* config) {
    // The descriptor is the block's first member.
    delete reinterpret_cast<ConfigBlock*>(config);
}

int UsbChip::open() const {
    if (unplugged_) return LIBUSB_ERROR_NO_DEVICE;
    return setup_.noAccess ? LIBUSB_ERROR_ACCESS : LIBUSB_SUCCESS;
}

int UsbChip::claim(int interface, const void* owner) {
    if (unplugged_) return LIBUSB_ERROR_NO_DEVICE;
    if (interface < 0 || interface >= kChannels) return LIBUSB_ERROR_NOT_FOUND;
    Channel& channel = channels_[static_cast<std::size_t>(interface)];
    if (channel.owner != nullptr && channel.owner != owner) return LIBUSB_ERROR_BUSY;
    channel.owner = owner;
    return LIBUSB_SUCCESS;
}

void UsbChip::release(int interface, const void* owner) {
    if (interface < 0 || interface >= kChannels) return;
    Channel& channel = channels_[static_cast<std::size_t>(interface)];
    if (channel.owner == owner) channel.owner = nullptr;
}

int UsbChip::stringDescriptor(std::uint8_t index, unsigned char* data, int length) const {
    if (unplugged_) return LIBUSB_ERROR_NO_DEVICE;
    if (index == 0 || data == nullptr || length <= 0) return LIBUSB_ERROR_INVALID_PARAM;
    const std::string* text = nullptr;
    const std::string manufacturer = "FTDI";
    if (index == device_.iManufacturer) text = &manufacturer;
    if (index == device_.iProduct) text = &setup_.product;
    if (index == device_.iSerialNumber) text = &setup_.serial;
    if (text == nullptr) return LIBUSB_ERROR_PIPE;  // the chip stalls an unknown index
    const auto count = static_cast<int>(std::min<std::size_t>(text->size(), length - 1));
    std::memcpy(data, text->data(), static_cast<std::size_t>(count));
    data[count] = 0;
    return count;
}

int UsbChip::control(std::uint8_t requestType, std::uint8_t request, std::uint16_t value,
                     std::uint16_t index, unsigned char* data, std::uint16_t length) {
    if (unplugged_) return LIBUSB_ERROR_NO_DEVICE;
    // The chip's requests are vendor requests to the device; wIndex's low
    // byte names the channel (1 A, 2 B; 0 is taken as A, since the baud rate
    // request of this chip carries divisor bits there instead). Anything else
    // stalls.
    const int channel = std::max((index & 0xFF) - 1, 0);
    if ((requestType != kVendorOut && requestType != kVendorIn) || channel < 0 ||
        channel >= kChannels) {
        return LIBUSB_ERROR_PIPE;
    }
    const bool wantsData = requestType == kVendorIn;
    const bool readsData = request == kPollModemStatus || request == kGetLatency ||
                           request == kReadPins || request == kReadEeprom;
    if (wantsData != readsData) return LIBUSB_ERROR_PIPE;
    return vendorRequest(channels_[static_cast<std::size_t>(channel)], request, value, data,
                         length);
}

int UsbChip::vendorRequest(Channel& channel, std::uint8_t request, std::uint16_t value,
                           unsigned char* data, std::uint16_t length) {
    const bool channelA = &channel == &channels_[0];
    const auto answer = [&](std::vector<std::uint8_t> bytes) {
        const auto count = std::min<std::size_t>(bytes.size(), length);
        if (count > 0) std::memcpy(data, bytes.data(), count);
        return static_cast<int>(count);
    };
    switch (request) {
        case kReset:
            // Resetting a channel empties its buffers and takes it back to
            // the serial mode, out of the MPSSE.
            if (value == kResetChannel || value == kPurgeTransmit) channel.in.purge();
            if (value == kResetChannel && channelA) tarvel_->resetEngine();
            if (value == kResetChannel) channel.bitMode = 0;
            return value <= kPurgeTransmit ? LIBUSB_SUCCESS : LIBUSB_ERROR_PIPE;
        case kPollModemStatus:
            return answer({UsbChipInPipe::kModemStatus, UsbChipInPipe::kLineStatus});
        case kSetLatency:
            // The timer runs from 1 to 255 ms.
            if ((value & 0xFF) == 0) return LIBUSB_ERROR_PIPE;
            channel.in.setLatency(static_cast<std::uint8_t>(value));
            return LIBUSB_SUCCESS;
        case kGetLatency:
            return answer({channel.in.latency()});
        case kSetBitMode:
            channel.bitMode = static_cast<std::uint8_t>(value >> 8);
            if (channelA) tarvel_->resetEngine();
            return LIBUSB_SUCCESS;
        case kReadPins:
            return answer({channelA ? tarvel_->lowPins() : std::uint8_t{0xFF}});
        case kReadEeprom:
            // No configuration EEPROM is fitted: it reads blank.
            return answer({0xFF, 0xFF});
        default:
            break;
    }
    if (std::ranges::find(kAcceptedRequests, request) != std::end(kAcceptedRequests)) {
        return LIBUSB_SUCCESS;
    }
    return LIBUSB_ERROR_PIPE;
}

int UsbChip::bulk(unsigned char endpoint, unsigned char* data, int length, int* transferred,
                  unsigned int timeoutMs) {
    *transferred = 0;
    if (unplugged_) return LIBUSB_ERROR_NO_DEVICE;
    const int number = endpoint & LIBUSB_ENDPOINT_ADDRESS_MASK;
    const bool in = (endpoint & LIBUSB_ENDPOINT_DIR_MASK) == LIBUSB_ENDPOINT_IN;
    // 0x81/0x02 are channel A's, 0x83/0x04 channel B's.
    const int channel = (number - 1) / 2;
    if (number < 1 || channel >= kChannels || in != (number % 2 == 1) || length < 0 ||
        (data == nullptr && length > 0)) {
        return LIBUSB_ERROR_INVALID_PARAM;
    }
    return in ? bulkIn(channel, data, length, transferred, timeoutMs)
              : bulkOut(channel, data, length, transferred);
}

int UsbChip::bulkOut(int channel, const unsigned char* data, int length, int* transferred) {
    Channel& target = channels_[static_cast<std::size_t>(channel)];
    if (channel == 0) {
        if (reached(setup_.unplugAfter)) {
            unplugged_ = true;
            return LIBUSB_ERROR_NO_DEVICE;
        }
        if (reached(setup_.stallAfter)) return LIBUSB_ERROR_PIPE;
        ++outTransfers_;
    }
    *transferred = length;
    // Outside the MPSSE the bytes leave on the serial line, where nothing
    // listens; channel B has nothing attached either.
    if (channel != 0 || target.bitMode != kModeMpsse) return LIBUSB_SUCCESS;
    std::vector<std::uint8_t> reply;
    const MpsseEngine::Flush flush = tarvel_->feed({data, static_cast<std::size_t>(length)}, reply);
    target.in.push(reply, flush.sendImmediate, flush.replyBytes);
    return LIBUSB_SUCCESS;
}

int UsbChip::bulkIn(int channel, unsigned char* data, int length, int* transferred,
                    unsigned int timeoutMs) {
    if (channel == 0 && reached(setup_.stallAfter)) return LIBUSB_ERROR_PIPE;
    if (channel == 0 && reached(setup_.timeoutAfter)) {
        // The chip no longer answers: the transfer ends at its time-out, here
        // cut short so that tests do not wait for it.
        clock_.sleepMs(static_cast<int>(std::min<unsigned int>(timeoutMs, kTimeoutCapMs)));
        return LIBUSB_ERROR_TIMEOUT;
    }
    const std::vector<std::uint8_t> packets =
        channels_[static_cast<std::size_t>(channel)].in.transfer(length);
    std::memcpy(data, packets.data(), packets.size());
    *transferred = static_cast<int>(packets.size());
    return LIBUSB_SUCCESS;
}
