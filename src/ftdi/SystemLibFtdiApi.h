#pragma once

#include <map>
#include <memory>

#include "ftdi/LibFtdiApi.h"
#include "ftdi/LibusbInStream.h"
#include "ftdi/LibusbOutQueue.h"

// LibFtdiApi on the installed libftdi1 and libusb-1.0. An open device keeps
// reads pending at all times (LibusbInStream); ReadData takes what they
// brought. Writes go out without waiting for their transfers to end
// (LibusbOutQueue); the calls that send a control request wait for them
// first, since it would overtake them, and a failed write is reported by the
// next call that reads or writes.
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
    int ReadData(ftdi_context* ftdi, unsigned char* buffer, int size, int waitMs) override;
    int WriteData(ftdi_context* ftdi, const unsigned char* buffer, int size,
                  const std::function<void()>& whileWaiting) override;

  private:
    struct Streams {
        std::unique_ptr<LibusbInStream> in;
        std::unique_ptr<LibusbOutQueue> out;
    };
    int StartStreams(ftdi_context* ftdi);
    // Lets every write of the device end before a control request; 0 or the
    // first failed write's LIBUSB_ERROR.
    int Drain(ftdi_context* ftdi);

    std::map<ftdi_context*, Streams> streams_;
};
