#include "ftdi/SystemLibFtdiApi.h"

#include <libusb.h>

ftdi_context* SystemLibFtdiApi::New() {
    return ftdi_new();
}

void SystemLibFtdiApi::Free(ftdi_context* ftdi) {
    streams_.erase(ftdi);
    ftdi_free(ftdi);
}

int SystemLibFtdiApi::SetInterface(ftdi_context* ftdi, ftdi_interface channel) {
    return ftdi_set_interface(ftdi, channel);
}

int SystemLibFtdiApi::UsbFindAll(ftdi_context* ftdi, ftdi_device_list** list) {
    // Vendor and product 0 ask for every FTDI pair the library knows.
    return ftdi_usb_find_all(ftdi, list, 0, 0);
}

void SystemLibFtdiApi::ListFree(ftdi_device_list** list) {
    ftdi_list_free(list);
}

int SystemLibFtdiApi::UsbGetStrings(ftdi_context* ftdi, libusb_device* device, char* description,
                                    int descriptionSize, char* serial, int serialSize) {
    return ftdi_usb_get_strings(ftdi, device, nullptr, 0, description, descriptionSize, serial,
                                serialSize);
}

int SystemLibFtdiApi::ProductId(libusb_device* device) {
    libusb_device_descriptor descriptor{};
    const int result = libusb_get_device_descriptor(device, &descriptor);
    return result < 0 ? result : descriptor.idProduct;
}

int SystemLibFtdiApi::BusNumber(libusb_device* device) {
    return libusb_get_bus_number(device);
}

int SystemLibFtdiApi::DeviceAddress(libusb_device* device) {
    return libusb_get_device_address(device);
}

int SystemLibFtdiApi::OpenProbe(libusb_device* device) {
    libusb_device_handle* handle = nullptr;
    const int result = libusb_open(device, &handle);
    if (result == 0) libusb_close(handle);
    return result;
}

int SystemLibFtdiApi::StartReading(ftdi_context* ftdi) {
    // libftdi1 names endpoints from the chip's side: out_ep is the IN one.
    auto stream = std::make_unique<LibusbInStream>(ftdi->usb_ctx, ftdi->usb_dev,
                                                   static_cast<unsigned char>(ftdi->out_ep),
                                                   static_cast<int>(ftdi->max_packet_size));
    const int result = stream->start();
    if (result == 0) streams_[ftdi] = std::move(stream);
    return result;
}

namespace {

// How long a read waits for the first byte when nothing has arrived: short,
// so callers that poll stay responsive; the wait ends as soon as data comes.
constexpr int kReadWaitMs = 1;

}  // namespace

int SystemLibFtdiApi::UsbOpenDev(ftdi_context* ftdi, libusb_device* device) {
    const int result = ftdi_usb_open_dev(ftdi, device);
    if (result < 0) return result;
    if (StartReading(ftdi) != 0) {
        ftdi_usb_close(ftdi);
        return -4;  // as libftdi1 reports a device it could not open
    }
    return result;
}

int SystemLibFtdiApi::UsbClose(ftdi_context* ftdi) {
    streams_.erase(ftdi);
    return ftdi_usb_close(ftdi);
}

int SystemLibFtdiApi::UsbReset(ftdi_context* ftdi) {
    // Bytes already on their way from before the reset are not the reply
    // to anything sent after it: the reads start afresh.
    streams_.erase(ftdi);
    const int result = ftdi_usb_reset(ftdi);
    if (result < 0) return result;
    return StartReading(ftdi) == 0 ? result : -2;
}

int SystemLibFtdiApi::SetBaudrate(ftdi_context* ftdi, int baudrate) {
    return ftdi_set_baudrate(ftdi, baudrate);
}

int SystemLibFtdiApi::ReadDataSetChunksize(ftdi_context* ftdi, unsigned int size) {
    return ftdi_read_data_set_chunksize(ftdi, size);
}

int SystemLibFtdiApi::WriteDataSetChunksize(ftdi_context* ftdi, unsigned int size) {
    return ftdi_write_data_set_chunksize(ftdi, size);
}

int SystemLibFtdiApi::SetLatencyTimer(ftdi_context* ftdi, unsigned char ms) {
    return ftdi_set_latency_timer(ftdi, ms);
}

int SystemLibFtdiApi::SetBitmode(ftdi_context* ftdi, unsigned char mask, unsigned char mode) {
    return ftdi_set_bitmode(ftdi, mask, mode);
}

int SystemLibFtdiApi::ReadData(ftdi_context* ftdi, unsigned char* buffer, int size) {
    const auto it = streams_.find(ftdi);
    if (it == streams_.end()) return -666;  // as libftdi1 says of a device not open
    return it->second->take(buffer, size, kReadWaitMs);
}

int SystemLibFtdiApi::WriteData(ftdi_context* ftdi, const unsigned char* buffer, int size) {
    return ftdi_write_data(ftdi, buffer, size);
}
