/*
 * Passes device calls to libftdi1 and libusb, and keeps in streams_, per open context, a reader
 * and a write queue. UsbOpenDev and UsbReset build that pair through StartStreams; Free, UsbClose
 * and UsbReset drop it before the library call that frees, closes or resets. ReadData and
 * WriteData use the pair instead of libftdi1's own transfer calls, so both need an open device.
 * Baud rate, latency timer and bit mode changes call Drain first and are given up when a queued
 * write failed.
 */
#include "ftdi/SystemLibFtdiApi.h"

#include <libusb.h>

#include "device/FtDriver.h"

ftdi_context* SystemLibFtdiApi::New() {
    return ftdi_new();
}

void SystemLibFtdiApi::Free(ftdi_context* ftdi) {
    // The streams work on the USB handle that ftdi_free closes, so they have to go first. Erasing
    // a context without streams does nothing.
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
    // The null pointer and zero length leave out the manufacturer string.
    return ftdi_usb_get_strings(ftdi, device, nullptr, 0, description, descriptionSize, serial,
                                serialSize);
}

int SystemLibFtdiApi::ProductId(libusb_device* device) {
    libusb_device_descriptor descriptor{};
    const int result = libusb_get_device_descriptor(device, &descriptor);
    // The sign tells the cases apart: a product id is 0 to 65535, a LIBUSB_ERROR is negative.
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
    // Only a successful open yields a handle to close; the result alone tells the caller whether
    // the device can be opened.
    if (result == 0) libusb_close(handle);
    return result;
}

// Needs an opened context: the handle and packet size are set by the open. The endpoints and the
// write timeout are copied here, so a later change to them in the context does not reach running
// streams.
int SystemLibFtdiApi::StartStreams(ftdi_context* ftdi) {
    // libftdi1 names endpoints from the chip's side: out_ep is the IN one.
    Streams streams;
    streams.in = std::make_unique<LibusbInStream>(ftdi->usb_ctx, ftdi->usb_dev,
                                                  static_cast<unsigned char>(ftdi->out_ep),
                                                  static_cast<int>(ftdi->max_packet_size));
    streams.out = std::make_unique<LibusbOutQueue>(ftdi->usb_ctx, ftdi->usb_dev,
                                                   static_cast<unsigned char>(ftdi->in_ep),
                                                   static_cast<unsigned>(ftdi->usb_write_timeout));
    const int result = streams.in->start();
    // A pair that did not start is never stored; it is destroyed on return.
    if (result == 0) streams_[ftdi] = std::move(streams);
    return result;
}

int SystemLibFtdiApi::Drain(ftdi_context* ftdi) {
    const auto it = streams_.find(ftdi);
    // Without streams there are no writes to wait for, so a context that is not open counts as
    // drained.
    if (it == streams_.end()) return 0;
    return it->second.out->drain({}, FtDriver::kWaitHookMs);
}

int SystemLibFtdiApi::UsbOpenDev(ftdi_context* ftdi, libusb_device* device) {
    const int result = ftdi_usb_open_dev(ftdi, device);
    if (result < 0) return result;
    if (StartStreams(ftdi) != 0) {
        // The open itself succeeded, so the device must be closed again before failure is
        // reported.
        ftdi_usb_close(ftdi);
        return -4;  // as libftdi1 reports a device it could not open
    }
    return result;
}

int SystemLibFtdiApi::UsbClose(ftdi_context* ftdi) {
    // The result is ignored: a failed write must not keep the device from closing.
    Drain(ftdi);
    streams_.erase(ftdi);
    return ftdi_usb_close(ftdi);
}

int SystemLibFtdiApi::UsbReset(ftdi_context* ftdi) {
    // Bytes already on their way from before the reset are not the reply
    // to anything sent after it: the reads start afresh.
    Drain(ftdi);
    // After a failed reset or restart no streams are left, and ReadData and WriteData return -666
    // until a later reset or open succeeds.
    streams_.erase(ftdi);
    const int result = ftdi_usb_reset(ftdi);
    if (result < 0) return result;
    return StartStreams(ftdi) == 0 ? result : -2;
}

int SystemLibFtdiApi::SetBaudrate(ftdi_context* ftdi, int baudrate) {
    // When an earlier write failed, the request is not sent at all. SetLatencyTimer and SetBitmode
    // keep the same rule.
    if (Drain(ftdi) != 0) return -1;
    return ftdi_set_baudrate(ftdi, baudrate);
}

int SystemLibFtdiApi::ReadDataSetChunksize(ftdi_context* ftdi, unsigned int size) {
    return ftdi_read_data_set_chunksize(ftdi, size);
}

int SystemLibFtdiApi::WriteDataSetChunksize(ftdi_context* ftdi, unsigned int size) {
    return ftdi_write_data_set_chunksize(ftdi, size);
}

int SystemLibFtdiApi::SetLatencyTimer(ftdi_context* ftdi, unsigned char ms) {
    if (Drain(ftdi) != 0) return -1;
    return ftdi_set_latency_timer(ftdi, ms);
}

int SystemLibFtdiApi::SetBitmode(ftdi_context* ftdi, unsigned char mask, unsigned char mode) {
    if (Drain(ftdi) != 0) return -1;
    return ftdi_set_bitmode(ftdi, mask, mode);
}

int SystemLibFtdiApi::ReadData(ftdi_context* ftdi, unsigned char* buffer, int size, int waitMs) {
    const auto it = streams_.find(ftdi);
    if (it == streams_.end()) return -666;  // as libftdi1 says of a device not open
    // An earlier write's failure comes before any bytes that have arrived, since a reply to a lost
    // command cannot be relied on.
    if (const int failed = it->second.out->error(); failed != 0) return failed;
    return it->second.in->take(buffer, size, waitMs);
}

int SystemLibFtdiApi::WriteData(ftdi_context* ftdi, const unsigned char* buffer, int size,
                                const std::function<void()>& whileWaiting) {
    const auto it = streams_.find(ftdi);
    if (it == streams_.end()) return -666;
    const int result = it->second.out->push(buffer, size, whileWaiting, FtDriver::kWaitHookMs);
    // libftdi1 reports any failed bulk write as -1.
    return result < 0 ? -1 : result;
}
