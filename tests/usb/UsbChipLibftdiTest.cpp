// libftdi1 on the emulated chip (run with LD_LIBRARY_PATH on the stand-in and
// TARVEL_USBCHIP naming one chip): what a program meets on a real FT2232C
// when its commands ask for more reply bytes than the chip's 128-byte
// transmit buffer holds.

#include <gtest/gtest.h>

#include <ftdi.h>

#include <memory>
#include <vector>

namespace {

using Bytes = std::vector<unsigned char>;

struct FtdiFree {
    void operator()(ftdi_context* ftdi) const {
        ftdi_usb_close(ftdi);
        ftdi_free(ftdi);
    }
};
using Ftdi = std::unique_ptr<ftdi_context, FtdiFree>;

Ftdi OpenMpsse() {
    Ftdi ftdi(ftdi_new());
    if (!ftdi) return ftdi;
    ftdi_set_interface(ftdi.get(), INTERFACE_A);
    if (ftdi_usb_open(ftdi.get(), 0x0403, 0x6010) < 0 || ftdi_usb_reset(ftdi.get()) < 0 ||
        ftdi_set_latency_timer(ftdi.get(), 10) < 0 ||
        ftdi_set_bitmode(ftdi.get(), 0x0B, BITMODE_MPSSE) < 0) {
        ADD_FAILURE() << "opening: " << ftdi_get_error_string(ftdi.get());
        return nullptr;
    }
    return ftdi;
}

// Clocks 512 bytes in, then 1,300 pin sets and a send immediate: 3,904 bytes.
Bytes Commands() {
    Bytes bytes{0x20, 0xFF, 0x01};
    for (int i = 0; i < 1300; ++i) bytes.insert(bytes.end(), {0x80, 0x00, 0x0B});
    bytes.push_back(0x87);
    return bytes;
}

TEST(EmulatedChipBuffers, AWriteWhoseRepliesNobodyReadsTimesOut) {
    Ftdi ftdi = OpenMpsse();
    ASSERT_TRUE(ftdi);
    Bytes commands = Commands();
    const int written =
        ftdi_write_data(ftdi.get(), commands.data(), static_cast<int>(commands.size()));
    // The write waits for a read that never comes, until its time-out.
    EXPECT_EQ(written, -1);
    EXPECT_STREQ(ftdi_get_error_string(ftdi.get()), "usb bulk write failed");
}

TEST(EmulatedChipBuffers, WithAReadInFlightTheSameWriteCompletes) {
    Ftdi ftdi = OpenMpsse();
    ASSERT_TRUE(ftdi);
    Bytes reply(512);
    ftdi_transfer_control* read = ftdi_read_data_submit(ftdi.get(), reply.data(), 512);
    ASSERT_NE(read, nullptr);
    Bytes commands = Commands();
    ftdi_transfer_control* write =
        ftdi_write_data_submit(ftdi.get(), commands.data(), static_cast<int>(commands.size()));
    ASSERT_NE(write, nullptr);
    EXPECT_EQ(ftdi_transfer_data_done(write), static_cast<int>(commands.size()));
    EXPECT_EQ(ftdi_transfer_data_done(read), 512);
}

}  // namespace
