/*
 * Lists the channels of the FTDI chips found on USB. The constructor fetches the device list and,
 * if that succeeds, adds one to four channels per device; the destructor frees the list. The
 * channels hold device pointers taken from that list, so they are for use only while this object
 * lives.
 */
#include "ftdi/LibFtdiChannelList.h"

#include <algorithm>
#include <array>

#include "ftdi/LibFtdiStatus.h"

namespace {

// Room for any USB string descriptor read as ASCII.
constexpr int kStringSize = 256;

struct ChipChannels {
    int productId;
    int count;
};

// FTDI's product IDs of chips with more than one channel; every other chip
// has one.
constexpr std::array kMultiChannelChips{
    ChipChannels{0x6010, 2},  // FT2232C/D/H
    ChipChannels{0x6011, 4},  // FT4232H
};

constexpr std::array kChannels{INTERFACE_A, INTERFACE_B, INTERFACE_C, INTERFACE_D};

// A product ID not in the table, including a negative error from ProductId, counts as one channel.
int ChannelCount(int productId) {
    const auto chip = std::ranges::find(kMultiChannelChips, productId, &ChipChannels::productId);
    return chip == kMultiChannelChips.end() ? 1 : chip->count;
}

}  // namespace

LibFtdiChannelList::LibFtdiChannelList(LibFtdiApi& api, ftdi_context* ftdi) : api_(api) {
    const int found = api_.UsbFindAll(ftdi, &list_);
    status_ = FtStatusFromLibFtdi(LibFtdiCall::FindAll, found);
    if (status_ != FT_OK) return;
    for (const ftdi_device_list* node = list_; node != nullptr; node = node->next) {
        AddChannels(ftdi, node->dev);
    }
}

LibFtdiChannelList::~LibFtdiChannelList() {
    if (list_ != nullptr) api_.ListFree(&list_);
}

void LibFtdiChannelList::AddChannels(ftdi_context* ftdi, libusb_device* device) {
    // The strings are read one at a time: a chip without a serial string
    // still shows its description.
    std::array<char, kStringSize> description{};
    std::array<char, kStringSize> serial{};
    const int descriptionResult =
        api_.UsbGetStrings(ftdi, device, description.data(), kStringSize, nullptr, 0);
    const int serialResult =
        api_.UsbGetStrings(ftdi, device, nullptr, 0, serial.data(), kStringSize);
    // Ends both texts inside their buffers even when a string filled all 256 bytes.
    description.back() = 0;
    serial.back() = 0;

    const int productId = api_.ProductId(device);
    const int count = ChannelCount(productId);
    for (int i = 0; i < count; ++i) {
        // A string that failed to read becomes empty text with its own status, and the channel is
        // still listed.
        ListedChannel channel{device,
                              kChannels[static_cast<std::size_t>(i)],
                              descriptionResult < 0 ? "" : description.data(),
                              FtStatusFromLibFtdi(LibFtdiCall::GetStrings, descriptionResult),
                              serialResult < 0 ? "" : serial.data(),
                              FtStatusFromLibFtdi(LibFtdiCall::GetStrings, serialResult),
                              productId};
        // Channels of one chip share its strings, so a letter tells them apart: for i = 1 the
        // description gets " B" and the serial "B".
        if (count > 1) {
            const char letter = static_cast<char>('A' + i);
            channel.description += std::string(" ") + letter;
            channel.serial += letter;
        }
        channels_.push_back(std::move(channel));
    }
}
