#pragma once

#include <ftdi.h>

#include <functional>

// The libftdi1 calls the driver backend makes, one method per library call with
// the library's arguments and results (negative numbers are errors), plus the
// few libusb calls that tell what the library does not. The real build passes SystemLibFtdiApi;
// tests pass a fake, so the backend's own logic runs without a device.
class LibFtdiApi {
  public:
    virtual ~LibFtdiApi() = default;

    virtual ftdi_context* New() = 0;            // ftdi_new; nullptr when out of memory
    virtual void Free(ftdi_context* ftdi) = 0;  // ftdi_free
    virtual int SetInterface(ftdi_context* ftdi, ftdi_interface channel) = 0;
    // ftdi_usb_find_all over every vendor/product pair the library knows.
    virtual int UsbFindAll(ftdi_context* ftdi, ftdi_device_list** list) = 0;
    virtual void ListFree(ftdi_device_list** list) = 0;
    // ftdi_usb_get_strings without the manufacturer; description or serial
    // may be nullptr when not wanted.
    virtual int UsbGetStrings(ftdi_context* ftdi, libusb_device* device, char* description,
                              int descriptionSize, char* serial, int serialSize) = 0;
    // idProduct of the USB device descriptor, or a negative libusb error.
    virtual int ProductId(libusb_device* device) = 0;
    // libusb_get_bus_number and libusb_get_device_address.
    virtual int BusNumber(libusb_device* device) = 0;
    virtual int DeviceAddress(libusb_device* device) = 0;
    // Opens the device and closes it again at once, claiming nothing: 0, or
    // the negative libusb error (LIBUSB_ERROR_ACCESS without permission).
    virtual int OpenProbe(libusb_device* device) = 0;
    virtual int UsbOpenDev(ftdi_context* ftdi, libusb_device* device) = 0;
    virtual int UsbClose(ftdi_context* ftdi) = 0;
    virtual int UsbReset(ftdi_context* ftdi) = 0;
    virtual int SetBaudrate(ftdi_context* ftdi, int baudrate) = 0;
    virtual int ReadDataSetChunksize(ftdi_context* ftdi, unsigned int size) = 0;
    virtual int WriteDataSetChunksize(ftdi_context* ftdi, unsigned int size) = 0;
    virtual int SetLatencyTimer(ftdi_context* ftdi, unsigned char ms) = 0;
    virtual int SetBitmode(ftdi_context* ftdi, unsigned char mask, unsigned char mode) = 0;
    // Returns what the chip has sent since the last call, waiting at most
    // waitMs when nothing has come (0 then), or a negative error. Reads are
    // kept pending while the device is open, so writes never wait for one.
    virtual int ReadData(ftdi_context* ftdi, unsigned char* buffer, int size, int waitMs) = 0;
    // Sends the bytes, returning once they are on their way (a write that
    // fails then shows at the next call that reads or writes); while it
    // waits for earlier writes to make room, calls whileWaiting (when set) at
    // least every FtDriver::kWaitHookMs. Returns the count, or a negative
    // error as ftdi_write_data does.
    virtual int WriteData(ftdi_context* ftdi, const unsigned char* buffer, int size,
                          const std::function<void()>& whileWaiting) = 0;
};
