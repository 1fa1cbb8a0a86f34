/*
 * Emulates one two-channel USB chip with a Tarvel behind channel 0. Control requests enter through
 * control, which sorts them into standard and vendor requests; bulk data goes to a channel through
 * startOut, outRoom and out, and comes back as packets from in. The caller moves time on with run
 * and asks nextEvent when something is next due. Claiming interface 0 takes the Tarvel and
 * releasing it gives it back. The setup can make the chip unplug, stall or fall silent, which is
 * tested on channel 0's traffic. Results are libusb codes, where LIBUSB_ERROR_PIPE stands for a
 * stall.
 */
#include "usbchip/UsbChip.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>

#include "usbchip/UsbChipDescriptors.h"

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
    kReadEeprom = 0x90,  // wIndex: the word address
};

constexpr std::uint16_t kResetChannel = 0;
constexpr std::uint16_t kPurgeReceive = 1;
constexpr std::uint16_t kPurgeTransmit = 2;

constexpr std::uint8_t kVendorOut = 0x40;  // vendor request, host to device
constexpr std::uint8_t kVendorIn = 0xC0;   // vendor request, device to host

// Requests the chip takes without anything to do for an MPSSE channel.
constexpr std::uint8_t kAcceptedRequests[] = {kModemControl,   kFlowControl, kBaudRate,
                                              kLineProperties, kEventChar,   kErrorChar};

// A std::string rather than a literal, so that stringText can return its address like those of the
// setup's strings.
const std::string kManufacturer = "FTDI";

// A request's data stage: as much of bytes as the host asked for.
int Answer(unsigned char* data, std::uint16_t length, const std::vector<std::uint8_t>& bytes) {
    // If the host asks for 8 bytes of an 18-byte descriptor, it gets the first 8 and a result of
    // 8. With a length of 0 the copy is skipped, as data may then be null.
    const auto count = std::min<std::size_t>(bytes.size(), length);
    if (count > 0) std::memcpy(data, bytes.data(), count);
    return static_cast<int>(count);
}

}  // namespace

// The EEPROM gets the same strings that stringText serves, so both tell the same story. Channel 0
// keeps a plain pointer to the Tarvel, so tarvel_ must be set up before channels_ and not be
// replaced while they live. Channel 1 gets null: nothing is attached to it.
UsbChip::UsbChip(const UsbChipSpec& setup, std::uint8_t address)
    : setup_(setup),
      address_(address),
      device_(usbchip::DeviceDescriptor()),
      eeprom_(usbchip::kVendorId, usbchip::kProductId, usbchip::kRelease, usbchip::kMaxPower,
              kManufacturer, setup.product, setup.serial),
      tarvel_(std::make_unique<UsbChipTarvel>(setup.image, setup.flashTimes)),
      channels_{UsbChipChannel(tarvel_.get()), UsbChipChannel(nullptr)} {}

// Opening only probes the Tarvel; taking it is left to claim. Of the probe's results only
// unreadable memories refuse the open, so a program can open and look at a chip whose Tarvel is in
// use.
int UsbChip::open() {
    if (unplugged_) return LIBUSB_ERROR_NO_DEVICE;
    if (setup_.noAccess) return LIBUSB_ERROR_ACCESS;
    std::string reason;
    if (tarvel_->probe(reason) == UsbChipTarvel::Take::Unreadable) {
        // Never a blank Tarvel in place of one whose memories cannot be read.
        if (!imageProblemShown_) std::fprintf(stderr, "%s\n", reason.c_str());
        // A program may try to open the chip repeatedly; the reason is printed only the first
        // time.
        imageProblemShown_ = true;
        return LIBUSB_ERROR_IO;
    }
    return LIBUSB_SUCCESS;
}

// owner is only compared, never read through. Claiming again with the same owner succeeds without
// taking the Tarvel twice, and another owner gets LIBUSB_ERROR_BUSY.
int UsbChip::claim(int interface, const void* owner) {
    if (unplugged_) return LIBUSB_ERROR_NO_DEVICE;
    if (interface < 0 || interface >= kChannels) return LIBUSB_ERROR_NOT_FOUND;
    // A reference into owners_, so the assignment at the end records the new owner.
    const void*& holder = owners_[static_cast<std::size_t>(interface)];
    if (holder == owner) return LIBUSB_SUCCESS;
    if (holder != nullptr) return LIBUSB_ERROR_BUSY;
    if (interface == 0) {
        std::string reason;
        switch (tarvel_->take(reason)) {
            case UsbChipTarvel::Take::InUse:
                return LIBUSB_ERROR_BUSY;
            case UsbChipTarvel::Take::Unreadable:
                std::fprintf(stderr, "%s\n", reason.c_str());
                return LIBUSB_ERROR_IO;
            case UsbChipTarvel::Take::Taken:
                break;
        }
    }
    // Set last, so a Tarvel that could not be taken leaves the interface free for another try.
    holder = owner;
    return LIBUSB_SUCCESS;
}

// Works on an unplugged chip too: the interface and the Tarvel are given back first, and only the
// result tells that the chip is gone. Otherwise closing a handle after an unplug would keep the
// Tarvel taken.
int UsbChip::release(int interface, const void* owner) {
    if (interface < 0 || interface >= kChannels) return LIBUSB_ERROR_NOT_FOUND;
    const void*& holder = owners_[static_cast<std::size_t>(interface)];
    if (holder != owner) return LIBUSB_ERROR_NOT_FOUND;
    holder = nullptr;
    if (interface == 0) tarvel_->give();
    return unplugged_ ? LIBUSB_ERROR_NO_DEVICE : LIBUSB_SUCCESS;
}

// Claims and the count of OUT transfers are left alone. Unlike the vendor reset request, this sets
// the latency of both channels back to the default as well.
int UsbChip::busReset() {
    if (unplugged_) return LIBUSB_ERROR_NO_DEVICE;
    for (UsbChipChannel& channel : channels_) {
        channel.reset();
        channel.setLatency(usbchip::kDefaultLatencyMs);
    }
    return LIBUSB_SUCCESS;
}

// The numbers are taken from the device descriptor, so the two cannot drift apart. Null means the
// chip has no such string.
const std::string* UsbChip::stringText(std::uint8_t index) const {
    if (index == device_.iManufacturer) return &kManufacturer;
    if (index == device_.iProduct) return &setup_.product;
    if (index == device_.iSerialNumber) return &setup_.serial;
    return nullptr;
}

int UsbChip::stringDescriptor(std::uint8_t index, unsigned char* data, int length) const {
    if (unplugged_) return LIBUSB_ERROR_NO_DEVICE;
    // Index 0 holds the language table, not a text. Ruling out a length of 0 here also keeps
    // length - 1 below from going negative.
    if (index == 0 || data == nullptr || length <= 0) return LIBUSB_ERROR_INVALID_PARAM;
    const std::string* text = stringText(index);
    if (text == nullptr) return LIBUSB_ERROR_PIPE;  // the chip stalls an unknown index
    // One byte is kept for the closing zero: "FTDI" fits whole in 5 bytes, while 3 bytes take "FT"
    // and give 2. The result does not count the zero.
    const auto count = static_cast<int>(std::min<std::size_t>(text->size(), length - 1));
    std::memcpy(data, text->data(), static_cast<std::size_t>(count));
    data[count] = 0;
    return count;
}

int UsbChip::control(std::uint8_t requestType, std::uint8_t request, std::uint16_t value,
                     std::uint16_t index, unsigned char* data, std::uint16_t length) {
    if (unplugged_) return LIBUSB_ERROR_NO_DEVICE;
    if (length > 0 && data == nullptr) return LIBUSB_ERROR_INVALID_PARAM;
    // Bits 5 and 6 of the request type hold its kind and the low five its recipient: 0xC0 gives
    // 0x40, vendor, and 0, the device.
    if ((requestType & 0x60) == LIBUSB_REQUEST_TYPE_VENDOR &&
        (requestType & 0x1F) == LIBUSB_RECIPIENT_DEVICE) {
        const bool wantsData = requestType == kVendorIn;
        const bool readsData = request == kPollModemStatus || request == kGetLatency ||
                               request == kReadPins || request == kReadEeprom;
        // The direction must fit the request: asking for the latency with 0x40 stalls, as does
        // setting it with 0xC0.
        if (wantsData != readsData) return LIBUSB_ERROR_PIPE;
        return vendorRequest(request, value, index, data, length);
    }
    if ((requestType & 0x60) == LIBUSB_REQUEST_TYPE_STANDARD) {
        return standardRequest(requestType, request, value, index, data, length);
    }
    // Class requests end here, and so do vendor requests to an interface or endpoint.
    return LIBUSB_ERROR_PIPE;
}

// The result is the number of bytes answered, 0 for a request without data, or LIBUSB_ERROR_PIPE
// for a stall.
int UsbChip::standardRequest(std::uint8_t requestType, std::uint8_t request, std::uint16_t value,
                             std::uint16_t index, unsigned char* data, std::uint16_t length) {
    const auto answer = [&](const std::vector<std::uint8_t>& bytes) {
        return Answer(data, length, bytes);
    };
    const bool in = requestType & LIBUSB_ENDPOINT_IN;
    const int recipient = requestType & 0x1F;
    switch (request) {
        case LIBUSB_REQUEST_GET_STATUS:
            // Bus powered, no remote wake-up; endpoints not halted.
            return in ? answer({0, 0}) : LIBUSB_ERROR_PIPE;
        case LIBUSB_REQUEST_GET_DESCRIPTOR: {
            if (!in || recipient != LIBUSB_RECIPIENT_DEVICE) return LIBUSB_ERROR_PIPE;
            // wValue packs the descriptor's type above its number: 0x0302 asks for string 2.
            const auto type = static_cast<std::uint8_t>(value >> 8);
            const auto number = static_cast<std::uint8_t>(value & 0xFF);
            if (type == LIBUSB_DT_DEVICE) return answer(usbchip::DeviceDescriptorBytes());
            if (type == LIBUSB_DT_CONFIG && number == 0) {
                return answer(usbchip::ConfigDescriptorBytes());
            }
            // Answered whatever language wIndex names, because the host learns from this table
            // which one to ask for.
            if (type == LIBUSB_DT_STRING && number == 0) {
                return answer(usbchip::LanguageDescriptorBytes());
            }
            const std::string* text = stringText(number);
            if (type == LIBUSB_DT_STRING && text != nullptr && index == usbchip::kLanguage) {
                return answer(usbchip::StringDescriptorBytes(*text));
            }
            // No device qualifier (a full-speed device), debug or BOS
            // descriptor, no other configuration or language.
            return LIBUSB_ERROR_PIPE;
        }
        case LIBUSB_REQUEST_GET_CONFIGURATION:
            return in ? answer({1}) : LIBUSB_ERROR_PIPE;
        case LIBUSB_REQUEST_SET_CONFIGURATION:
            // Configuration 0 stalls, so the chip cannot be unconfigured.
            return !in && value == 1 ? LIBUSB_SUCCESS : LIBUSB_ERROR_PIPE;
        case LIBUSB_REQUEST_GET_INTERFACE:
            return in && index < kChannels ? answer({0}) : LIBUSB_ERROR_PIPE;
        case LIBUSB_REQUEST_SET_INTERFACE:
            return !in && index < kChannels && value == 0 ? LIBUSB_SUCCESS : LIBUSB_ERROR_PIPE;
        // libusb_clear_halt relies on the stall for a foreign endpoint to report it as not found.
        case LIBUSB_REQUEST_CLEAR_FEATURE:
            // ENDPOINT_HALT of one of the chip's endpoints.
            return !in && recipient == LIBUSB_RECIPIENT_ENDPOINT && value == 0 &&
                           usbchip::ChannelOfEndpoint(static_cast<unsigned char>(index)) >= 0
                       ? LIBUSB_SUCCESS
                       : LIBUSB_ERROR_PIPE;
        default:
            return LIBUSB_ERROR_PIPE;
    }
}

int UsbChip::vendorRequest(std::uint8_t request, std::uint16_t value, std::uint16_t index,
                           unsigned char* data, std::uint16_t length) {
    const auto answer = [&](const std::vector<std::uint8_t>& bytes) {
        return Answer(data, length, bytes);
    };
    // Handled before the channel is worked out, because wIndex is a word address here; word 5
    // would otherwise be refused as a channel.
    if (request == kReadEeprom) {
        const std::uint16_t word = eeprom_.word(index);
        // The low byte goes first: a word of 0x1234 is sent as 0x34, 0x12.
        return answer(
            {static_cast<std::uint8_t>(word & 0xFF), static_cast<std::uint8_t>(word >> 8)});
    }
    // The other requests name the channel in wIndex's low byte (1 A, 2 B; 0
    // is taken as A, since the baud rate request of this chip carries divisor
    // bits in the high byte and some programs leave the low one 0).
    const int number = std::max((index & 0xFF) - 1, 0);
    // 2 in the low byte gives channel 1, and 0 and 1 both give channel 0; 3 gives 2, which does
    // not exist and stalls.
    if (number >= kChannels) return LIBUSB_ERROR_PIPE;
    UsbChipChannel& channel = channels_[static_cast<std::size_t>(number)];
    switch (request) {
        // At most one of the three tests matches; a value above 2 does nothing and stalls.
        case kReset:
            if (value == kResetChannel) channel.reset();
            if (value == kPurgeReceive) channel.purgeReceive();
            if (value == kPurgeTransmit) channel.purgeTransmit();
            return value <= kPurgeTransmit ? LIBUSB_SUCCESS : LIBUSB_ERROR_PIPE;
        case kPollModemStatus:
            return answer({UsbChipChannel::kModemStatus, UsbChipChannel::kLineStatus});
        case kSetLatency:
            // The timer runs from 1 to 255 ms.
            if ((value & 0xFF) == 0) return LIBUSB_ERROR_PIPE;
            // The cast drops the high byte, which is why the test above looks at the low one
            // alone: 0x0110 sets 16 ms, while 0x0100 stalls.
            channel.setLatency(static_cast<std::uint8_t>(value));
            return LIBUSB_SUCCESS;
        case kGetLatency:
            return answer({channel.latency()});
        case kSetBitMode:
            // Only the mode in the high byte is passed on; the pin mask in the low byte is not
            // used.
            channel.setBitMode(static_cast<std::uint8_t>(value >> 8));
            return LIBUSB_SUCCESS;
        case kReadPins:
            // With nothing attached to channel 1, its pins read as all high.
            return answer({number == 0 ? tarvel_->lowPins() : std::uint8_t{0xFF}});
        default:
            break;
    }
    if (std::ranges::find(kAcceptedRequests, request) != std::end(kAcceptedRequests)) {
        return LIBUSB_SUCCESS;
    }
    return LIBUSB_ERROR_PIPE;
}

// Asked as an OUT transfer begins; only accepted transfers on channel 0 are counted. The unplug is
// tested before the stall, so it wins if both are due. unplugged_ is never cleared here: from then
// on the calls that test it fail on both channels.
int UsbChip::startOut(int channel) {
    if (unplugged_) return LIBUSB_ERROR_NO_DEVICE;
    if (channel != 0) return LIBUSB_SUCCESS;
    if (reached(setup_.unplugAfter)) {
        unplugged_ = true;
        return LIBUSB_ERROR_NO_DEVICE;
    }
    if (reached(setup_.stallAfter)) return LIBUSB_ERROR_PIPE;
    ++outTransfers_;
    return LIBUSB_SUCCESS;
}

// The same stall test as in startOut, but it counts nothing, so it can be asked any number of
// times.
bool UsbChip::halted(int channel) const {
    return channel == 0 && reached(setup_.stallAfter);
}

// The channel names its buffers from the chip's side: what the host sends is what the channel
// receives. out passes bytes on without comparing them with this room.
std::size_t UsbChip::outRoom(int channel) const {
    return channels_[static_cast<std::size_t>(channel)].receiveRoom();
}

void UsbChip::out(int channel, std::span<const std::uint8_t> bytes) {
    channels_[static_cast<std::size_t>(channel)].receive(bytes);
}

// No value means that there is no packet for the host now, so its read stays pending.
std::optional<std::vector<std::uint8_t>> UsbChip::in(int channel, Clock::TimePoint now) {
    // A chip that no longer answers NAKs every IN token.
    if (channel == 0 && reached(setup_.timeoutAfter)) return std::nullopt;
    return channels_[static_cast<std::size_t>(channel)].packet(now);
}

bool UsbChip::run(Clock::TimePoint from, Clock::TimePoint until) {
    bool worked = false;
    // The call stands left of || so that it runs for both channels; the other way round, work on
    // channel 0 would keep channel 1 from running.
    for (UsbChipChannel& channel : channels_) worked = channel.run(from, until) || worked;
    return worked;
}

// The earliest time at which run or in may have something to do, or no value if nothing is due.
// With work due at 5 ms and a latency timer at 3 ms on a channel being read, the result is 3 ms.
std::optional<Clock::TimePoint> UsbChip::nextEvent(
    const std::array<bool, kChannels>& reading) const {
    std::optional<Clock::TimePoint> next;
    const auto consider = [&](Clock::TimePoint t) {
        if (!next || t < *next) next = t;
    };
    for (std::size_t c = 0; c < channels_.size(); ++c) {
        if (const auto work = channels_[c].nextWork()) consider(*work);
        // A silent channel 0 has its latency timer left out, since in would return nothing at that
        // time and the caller would wake for no packet.
        const bool answers = !(c == 0 && reached(setup_.timeoutAfter));
        // The timer matters only while the host is reading, because only a waiting read can take
        // the packet it brings.
        if (reading[c] && answers) consider(channels_[c].latencyDue());
    }
    return next;
}
