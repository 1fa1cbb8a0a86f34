#include "ftdi/SystemLibFtdiApi.h"

#include <libusb.h>

ftdi_context* SystemLibFtdiApi::New() {
    return ftdi_new();
}

void SystemLibFtdiApi::Free(ftdi_context* ftdi) {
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

int SystemLibFtdiApi::UsbOpenDev(ftdi_context* ftdi, libusb_device* device) {
    return ftdi_usb_open_dev(ftdi, device);
}

int SystemLibFtdiApi::UsbClose(ftdi_context* ftdi) {
    return ftdi_usb_close(ftdi);
}

int SystemLibFtdiApi::UsbReset(ftdi_context* ftdi) {
    return ftdi_usb_reset(ftdi);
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
    return ftdi_read_data(ftdi, buffer, size);
}

int SystemLibFtdiApi::WriteData(ftdi_context* ftdi, const unsigned char* buffer, int size) {
    return ftdi_write_data(ftdi, buffer, size);
}
