#pragma once

#include <cstdint>
#include <deque>
#include <optional>
#include <span>
#include <vector>

#include "device/Clock.h"
#include "sim/MpsseEngine.h"
#include "usbchip/UsbChipFigures.h"

class UsbChipTarvel;

// One channel of the FT2232C between its two bulk endpoints, as the data
// sheet and FTDI's application notes describe it (figures and sources in
// UsbChipFigures.h):
//
//   host --OUT--> receive buffer (384) --> MPSSE --> transmit buffer (128) --IN--> host
//
// The MPSSE takes a command once its bytes are in the receive buffer, the
// command before it is done and its reply fits into the transmit buffer; a
// byte shift streams, so it runs in parts as its data arrives and its reply
// finds room. While nothing fits, the MPSSE takes nothing more, so the receive
// buffer fills and OUT packets are refused (NAK) until the host reads. An IN token gets a full
// packet once 62 bytes are held, a short one for bytes a send immediate
// released or when the latency timer (counting from the last packet sent) has
// run out (then even one with only the status bytes), else a NAK.
//
// Outside the MPSSE, or on a channel with nothing attached, the bytes leave
// on the serial lines, where nothing listens: they are taken at once and
// nothing comes back but the status bytes.
class UsbChipChannel {
  public:
    // Modem status: bit 0 always set, CTS and DSR high; line status:
    // transmitter holding register and transmitter empty.
    static constexpr std::uint8_t kModemStatus = 0x31;
    static constexpr std::uint8_t kLineStatus = 0x60;
    static constexpr std::uint8_t kModeMpsse = 0x02;

    // tarvel: the board wired to this channel, or nullptr.
    explicit UsbChipChannel(UsbChipTarvel* tarvel);

    // --- OUT side: bytes the host sends.
    std::size_t receiveRoom() const;
    void receive(std::span<const std::uint8_t> bytes);

    // --- The MPSSE between the buffers: runs from `from` (at the earliest)
    // until `until`. Returns whether it did anything.
    bool run(Clock::TimePoint from, Clock::TimePoint until);
    // When the MPSSE can next go on by itself (its command ends, or bytes
    // for the next one are in), or nothing when it waits for the host.
    std::optional<Clock::TimePoint> nextWork() const;

    // --- IN side: the packet the chip sends to an IN token at `now`, or
    // nothing (NAK).
    std::optional<std::vector<std::uint8_t>> packet(Clock::TimePoint now);
    // When the latency timer runs out.
    Clock::TimePoint latencyDue() const;

    // --- Vendor requests.
    void purgeReceive();
    void purgeTransmit();
    void reset();  // both buffers, the latency timer's count, the serial mode
    void setLatency(std::uint8_t ms) { latencyMs_ = ms; }
    std::uint8_t latency() const { return latencyMs_; }
    void setBitMode(std::uint8_t mode);

  private:
    bool mpsse() const { return tarvel_ != nullptr && bitMode_ == kModeMpsse; }
    std::size_t transmitRoom() const { return usbchip::kTransmitBufferBytes - transmit_.size(); }
    // How much of the first command in the receive buffer the MPSSE can run
    // now: the whole command, or for a byte shift the number of bytes; 0
    // when it must wait.
    std::size_t ready(MpsseEngine::Shape& shape) const;
    // Moves that part into command_.
    void take(const MpsseEngine::Shape& shape, std::size_t part);

    UsbChipTarvel* tarvel_;
    std::deque<std::uint8_t> receive_;
    std::deque<std::uint8_t> transmit_;
    // Leading bytes of transmit_ that a send immediate released.
    std::size_t released_ = 0;
    Clock::TimePoint mpsseFree_{};  // when the running command ends
    Clock::TimePoint lastPacket_{};
    std::uint8_t latencyMs_ = usbchip::kDefaultLatencyMs;
    std::uint8_t bitMode_ = 0;
    std::vector<std::uint8_t> command_;  // scratch for the command being run
    std::vector<std::uint8_t> reply_;
};
