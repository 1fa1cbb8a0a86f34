#pragma once

#include <map>
#include <memory>

#include "ftdi/LibFtdiApi.h"
#include "ftdi/LibusbInStream.h"

// LibFtdiApi on the installed libftdi1 and libusb-1.0. An open device keeps
// reads pending at all times (LibusbInStream); ReadData takes what they
// brought.
class SystemLibFtdiApi final : public LibFtdiApi {
  public:
    ftdi_context* New() override;
    void Free(ftdi_context* ftdi) override;
    int SetInterface(ftdi_context* ftdi, ftdi_interface channel) override;
    int UsbFindAll(ftdi_context* ftdi, ftdi_device_list** list) override;
    void ListFree(ftdi_device_list** list) override;
    int UsbGetStrings(ftdi_context* ftdi, libusb_device* device, char* description,
                      int descriptionSize, char* serial, int serialSize) override;
    int ProductId(libusb_device* device) override;
    int BusNumber(libusb_device* device) override;
    int DeviceAddress(libusb_device* device) override;
    int OpenProbe(libusb_device* device) override;
    int UsbOpenDev(ftdi_context* ftdi, libusb_device* device) override;
    int UsbClose(ftdi_context* ftdi) override;
    int UsbReset(ftdi_context* ftdi) override;
    int SetBaudrate(ftdi_context* ftdi, int baudrate) override;
    int ReadDataSetChunksize(ftdi_context* ftdi, unsigned int size) override;
    int WriteDataSetChunksize(ftdi_context* ftdi, unsigned int size) override;
    int SetLatencyTimer(ftdi_context* ftdi, unsigned char ms) override;
    int SetBitmode(ftdi_context* ftdi, unsigned char mask, unsigned char mode) override;
    int ReadData(ftdi_context* ftdi, unsigned char* buffer, int size) override;
    int WriteData(ftdi_context* ftdi, const unsigned char* buffer, int size) override;

  private:
    int StartReading(ftdi_context* ftdi);

    std::map<ftdi_context*, std::unique_ptr<LibusbInStream>> streams_;
};
