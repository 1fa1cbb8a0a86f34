#pragma once

#include <libusb.h>

#include <deque>
#include <map>
#include <optional>
#include <vector>

#include "usbchip/VirtualClock.h"

class UsbChip;

// The host controller the emulated chips hang off: the bulk and control
// transfers in flight, moved packet by packet on the virtual clock.
//
// Every full-speed frame (1 ms) has 19 slots of one 64-byte packet each
// (UsbChipFigures.h), shared by all endpoints in turn. An endpoint works on
// its oldest transfer; an OUT packet goes when the channel's receive buffer
// has room, an IN token gets what the chip sends (or a NAK). A transfer ends
// when its length is moved, with a short IN packet, at its time-out, on a
// stall or when the chip is gone; the program learns of it at the end of that
// frame, and its callback runs only inside an event-handling call, in the
// order the transfers ended. Between slots the chips' MPSSEs run; when
// nothing can move, time jumps to the next thing that will happen.
class UsbHostController {
  public:
    struct Stats {
        long transfers = 0;
        long packets = 0;
        long statusOnlyPackets = 0;  // IN packets that carried no data
        long timedOut = 0;
    };

    UsbHostController(VirtualClock& clock, std::vector<UsbChip*> chips);

    // libusb_alloc_transfer and libusb_free_transfer (which frees the buffer
    // too when the transfer's flags say so).
    static libusb_transfer* AllocTransfer(int isoPackets);
    static void FreeTransfer(libusb_transfer* transfer);

    // libusb_submit_transfer for a transfer on one of chip's endpoints (the
    // caller has checked the handle): 0 or a LIBUSB_ERROR code.
    int submit(libusb_transfer* transfer, UsbChip& chip);
    // libusb_cancel_transfer: the transfer ends as cancelled with what it
    // moved so far.
    int cancel(libusb_transfer* transfer);
    // Ends every transfer of a closing handle as cancelled.
    void cancelAll(libusb_device_handle* handle);

    // Runs the bus until `until`, or, with stopAtCompletion, until a finished
    // transfer is due to be reported. Returns false when it stopped because
    // nothing could ever happen again before `until` (a wait without end).
    bool run(Clock::TimePoint until, bool stopAtCompletion);
    // Runs the callbacks of the transfers due to be reported; returns how
    // many ran.
    int deliver();
    bool busy(const libusb_transfer* transfer) const;
    const Stats& stats() const { return stats_; }

  private:
    struct Entry {
        libusb_transfer* transfer;
        UsbChip* chip;
        int channel;
        bool in;
        Clock::TimePoint deadline;
        bool started = false;
    };
    struct Finished {
        libusb_transfer* transfer;
        Clock::TimePoint due;
    };
    using EndpointKey = std::pair<UsbChip*, unsigned char>;

    enum class Moved { Nak, Packet, Ended };

    // One slot of the bus; whether anything moved, ran or ended.
    bool slot();
    Moved movePacket(Entry& entry, Clock::TimePoint at);
    Moved moveOut(Entry& entry);
    Moved moveIn(Entry& entry, Clock::TimePoint at);
    void finish(libusb_transfer* transfer, libusb_transfer_status status, Clock::TimePoint due);
    bool expire();
    void dropEmptyEndpoints();
    std::optional<Clock::TimePoint> nextEvent() const;
    Clock::TimePoint frameEnd(Clock::TimePoint t) const;
    int runControl(libusb_transfer* transfer, UsbChip& chip);

    VirtualClock& clock_;
    std::vector<UsbChip*> chips_;
    std::map<EndpointKey, std::deque<Entry>> endpoints_;
    std::size_t turn_ = 0;  // which endpoint gets the next slot first
    std::deque<Finished> finished_;
    Stats stats_;
};
