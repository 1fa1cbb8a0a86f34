#pragma once

#include <string>
#include <vector>

#include "device/FtStatus.h"
#include "ftdi/LibFtdiApi.h"

// One channel of an attached FTDI chip as the device list shows it.
//
// A chip with several channels (FT2232C: A and B) shows one entry per channel,
// channel A first: the description is the USB product string followed by a
// blank and the channel's letter, the serial number the USB serial string
// followed by the letter. So a dual-channel chip whose product string is
// "Tarvel" lists "Tarvel A" and "Tarvel B". A single-channel chip shows its
// strings unchanged.
struct ListedChannel {
    libusb_device* device;  // valid while the list that made it lives
    ftdi_interface channel;
    std::string description;
    FtStatus descriptionStatus;  // not FT_OK: the string could not be read
    std::string serial;
    FtStatus serialStatus;
    int productId;  // of the USB device descriptor; negative when unreadable
};

// The channels of every attached FTDI chip, in the library's order. Reads the
// USB strings through the given context, which must not have a device open:
// the library closes the context's device after reading strings.
class LibFtdiChannelList {
  public:
    LibFtdiChannelList(LibFtdiApi& api, ftdi_context* ftdi);
    ~LibFtdiChannelList();
    LibFtdiChannelList(const LibFtdiChannelList&) = delete;
    LibFtdiChannelList& operator=(const LibFtdiChannelList&) = delete;

    // FT_OK, or why the chips could not be found (then the list is empty).
    FtStatus status() const { return status_; }
    const std::vector<ListedChannel>& channels() const { return channels_; }

  private:
    void AddChannels(ftdi_context* ftdi, libusb_device* device);

    LibFtdiApi& api_;
    ftdi_device_list* list_ = nullptr;
    FtStatus status_ = FT_OK;
    std::vector<ListedChannel> channels_;
};
