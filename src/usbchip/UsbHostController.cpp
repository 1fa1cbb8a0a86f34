/*
 * Moves libusb transfers between a program and the emulated chips on a virtual clock. submit
 * queues a bulk transfer under its chip and endpoint, while a control transfer is carried out at
 * once and only its completion is delayed. run steps the bus slot by slot: a slot moves at most
 * one packet, lets the chips work, advances the clock and expires late transfers. Ended transfers
 * go through finish into one queue with the time they may be reported, and deliver later runs
 * their callbacks from the front of it. The endpoint map holds no empty queues between steps,
 * which slot and nextEvent rely on.
 */
#include "usbchip/UsbHostController.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "usbchip/UsbChip.h"
#include "usbchip/UsbChipDescriptors.h"
#include "usbchip/UsbChipFigures.h"

namespace {

using Ns = std::chrono::nanoseconds;
constexpr long long kFrameNs = Ns(usbchip::kFrame).count();

// Slot k of the bus: frame k / 19, slot k % 19 of it.
Clock::TimePoint SlotStart(long long k) {
    const long long frame = k / usbchip::kSlotsPerFrame;
    const long long slot = k % usbchip::kSlotsPerFrame;
    // Multiplying before dividing keeps the rounding from adding up over a frame: with 1 ms frames
    // slot 1 starts at 52631 ns, and slot 19 is frame 1, at exactly 1000000 ns.
    return Clock::TimePoint{} + Ns(frame * kFrameNs + slot * kFrameNs / usbchip::kSlotsPerFrame);
}

long long SlotOf(Clock::TimePoint t) {
    const long long n = std::chrono::duration_cast<Ns>(t - Clock::TimePoint{}).count();
    // The last slot whose start (rounded down as SlotStart does) is not
    // after t.
    const long long within = n % kFrameNs;
    // With 1 ms frames, 52631 ns gives (19 * 52632 - 1) / 1000000 = 1 and 52630 ns gives 0.
    // Without the + 1 and - 1 a clock standing at the start of slot 1 would be put in slot 0,
    // whose end is that same time, and the bus would never get past it.
    return n / kFrameNs * usbchip::kSlotsPerFrame +
           (usbchip::kSlotsPerFrame * (within + 1) - 1) / kFrameNs;
}

// Marks a transfer without a time-out; nextEvent skips it, so it does not count as something that
// will happen.
constexpr auto kForever = Clock::TimePoint::max();

}  // namespace

libusb_transfer* UsbHostController::AllocTransfer(int isoPackets) {
    if (isoPackets < 0) return nullptr;
    // The iso descriptors trail the struct in the same block, and calloc leaves flags, callback
    // and buffer zero. FreeTransfer releases the block with the matching std::free.
    return static_cast<libusb_transfer*>(
        std::calloc(1, sizeof(libusb_transfer) + sizeof(libusb_iso_packet_descriptor) *
                                                     static_cast<std::size_t>(isoPackets)));
}

void UsbHostController::FreeTransfer(libusb_transfer* transfer) {
    if (transfer == nullptr) return;
    if (transfer->flags & LIBUSB_TRANSFER_FREE_BUFFER) std::free(transfer->buffer);
    std::free(transfer);
}

UsbHostController::UsbHostController(VirtualClock& clock, std::vector<UsbChip*> chips)
    : clock_(clock), chips_(std::move(chips)) {}

Clock::TimePoint UsbHostController::frameEnd(Clock::TimePoint t) const {
    const long long n = std::chrono::duration_cast<Ns>(t - Clock::TimePoint{}).count();
    // Rounds up to a whole frame, but a time already on a boundary stays: 1.2 ms becomes 2 ms, and
    // 2 ms stays 2 ms.
    return Clock::TimePoint{} + Ns((n + kFrameNs - 1) / kFrameNs * kFrameNs);
}

int UsbHostController::submit(libusb_transfer* transfer, UsbChip& chip) {
    // Also true for a transfer that has ended but whose callback has not started yet, so one
    // transfer is never queued twice.
    if (busy(transfer)) return LIBUSB_ERROR_BUSY;
    if (!chip.present()) return LIBUSB_ERROR_NO_DEVICE;
    if (transfer->length < 0 || (transfer->buffer == nullptr && transfer->length > 0)) {
        return LIBUSB_ERROR_INVALID_PARAM;
    }
    if (transfer->length > usbchip::kLargestTransfer) return LIBUSB_ERROR_NO_MEM;
    transfer->actual_length = 0;
    if (transfer->type == LIBUSB_TRANSFER_TYPE_CONTROL) return runControl(transfer, chip);
    // The chip has bulk endpoints only; usbfs refuses a transfer of another
    // type (EINVAL) and one to an endpoint the device lacks (ENOENT, which
    // libusb reports as an I/O error).
    if (transfer->type != LIBUSB_TRANSFER_TYPE_BULK) return LIBUSB_ERROR_INVALID_PARAM;
    const int channel = usbchip::ChannelOfEndpoint(transfer->endpoint);
    if (channel < 0) return LIBUSB_ERROR_IO;
    const Clock::TimePoint deadline =
        transfer->timeout == 0 ? kForever
                               : clock_.now() + std::chrono::milliseconds(transfer->timeout);
    const bool in = transfer->endpoint & LIBUSB_ENDPOINT_IN;
    // Nothing moves here; the packets go when run reaches this entry. The deadline counts from the
    // submit, so time spent queued behind older transfers uses it up too.
    endpoints_[{&chip, transfer->endpoint}].push_back({transfer, &chip, channel, in, deadline});
    ++stats_.transfers;
    return LIBUSB_SUCCESS;
}

int UsbHostController::runControl(libusb_transfer* transfer, UsbChip& chip) {
    // The setup packet leads the buffer: bmRequestType, bRequest, wValue,
    // wIndex, wLength (little-endian); the data stage follows it.
    constexpr int kSetup = LIBUSB_CONTROL_SETUP_SIZE;
    if (transfer->length < kSetup) return LIBUSB_ERROR_INVALID_PARAM;
    const unsigned char* setup = transfer->buffer;
    const auto word = [&](int at) {
        return static_cast<std::uint16_t>(setup[at] | setup[at + 1] << 8);
    };
    const std::uint16_t length = word(6);
    // The data stage must fit behind the 8 setup bytes: a wLength of 4 needs a length of at least
    // 12.
    if (transfer->length < kSetup + length) return LIBUSB_ERROR_INVALID_PARAM;
    ++stats_.transfers;
    const int result =
        chip.control(setup[0], setup[1], word(2), word(4), transfer->buffer + kSetup, length);
    libusb_transfer_status status = LIBUSB_TRANSFER_COMPLETED;
    // Counts the data stage only, without the setup bytes.
    if (result >= 0) transfer->actual_length = result;
    if (result == LIBUSB_ERROR_PIPE) status = LIBUSB_TRANSFER_STALL;
    if (result == LIBUSB_ERROR_NO_DEVICE) status = LIBUSB_TRANSFER_NO_DEVICE;
    // Other failures become a plain error; the test on status keeps the stall or no-device set
    // just above.
    if (result < 0 && status == LIBUSB_TRANSFER_COMPLETED) status = LIBUSB_TRANSFER_ERROR;
    finish(transfer, status, frameEnd(clock_.now() + usbchip::kSlot));
    return LIBUSB_SUCCESS;
}

bool UsbHostController::busy(const libusb_transfer* transfer) const {
    for (const auto& [key, queue] : endpoints_) {
        for (const Entry& entry : queue) {
            if (entry.transfer == transfer) return true;
        }
    }
    return std::ranges::any_of(finished_,
                               [&](const Finished& f) { return f.transfer == transfer; });
}

int UsbHostController::cancel(libusb_transfer* transfer) {
    for (auto& [key, queue] : endpoints_) {
        const auto it = std::ranges::find_if(
            queue, [&](const Entry& entry) { return entry.transfer == transfer; });
        if (it == queue.end()) continue;
        queue.erase(it);
        // May remove the map node that queue refers to, so the loop must not go on after it.
        dropEmptyEndpoints();
        finish(transfer, LIBUSB_TRANSFER_CANCELLED, clock_.now());
        return LIBUSB_SUCCESS;
    }
    return LIBUSB_ERROR_NOT_FOUND;
}

void UsbHostController::cancelAll(libusb_device_handle* handle) {
    // Collected first, because cancel erases from the queues and the map walked here.
    std::vector<libusb_transfer*> going;
    for (const auto& [key, queue] : endpoints_) {
        for (const Entry& entry : queue) {
            if (entry.transfer->dev_handle == handle) going.push_back(entry.transfer);
        }
    }
    for (libusb_transfer* transfer : going) cancel(transfer);
}

void UsbHostController::finish(libusb_transfer* transfer, libusb_transfer_status status,
                               Clock::TimePoint due) {
    transfer->status = status;
    if (status == LIBUSB_TRANSFER_TIMED_OUT) ++stats_.timedOut;
    finished_.push_back({transfer, due});
}

void UsbHostController::dropEmptyEndpoints() {
    std::erase_if(endpoints_, [](const auto& item) { return item.second.empty(); });
}

UsbHostController::Moved UsbHostController::moveOut(Entry& entry) {
    libusb_transfer* t = entry.transfer;
    // startOut runs once per transfer, before its first packet; the flag keeps a retry after a NAK
    // from repeating it.
    if (!entry.started) {
        entry.started = true;
        const int result = entry.chip->startOut(entry.channel);
        if (result != LIBUSB_SUCCESS) {
            t->status =
                result == LIBUSB_ERROR_PIPE ? LIBUSB_TRANSFER_STALL : LIBUSB_TRANSFER_NO_DEVICE;
            return Moved::Ended;
        }
    }
    // The last packet takes what is left: 150 bytes go as 64, 64 and 22. An empty transfer makes
    // one packet of 0 bytes and ends with it.
    const auto packet =
        static_cast<std::size_t>(std::min(usbchip::kPacketBytes, t->length - t->actual_length));
    if (entry.chip->outRoom(entry.channel) < packet) return Moved::Nak;
    entry.chip->out(entry.channel, {t->buffer + t->actual_length, packet});
    t->actual_length += static_cast<int>(packet);
    ++stats_.packets;
    return t->actual_length == t->length ? Moved::Ended : Moved::Packet;
}

UsbHostController::Moved UsbHostController::moveIn(Entry& entry, Clock::TimePoint at) {
    libusb_transfer* t = entry.transfer;
    const auto packet = entry.chip->in(entry.channel, at);
    if (!packet) return Moved::Nak;
    ++stats_.packets;
    if (packet->size() <= static_cast<std::size_t>(usbchip::kStatusBytes)) {
        ++stats_.statusOnlyPackets;
    }
    const auto room = static_cast<std::size_t>(t->length - t->actual_length);
    // The status bytes are copied along with the data and count in actual_length. Of a packet too
    // large for the buffer the part that fits is kept.
    const std::size_t n = std::min(room, packet->size());
    if (n > 0) std::memcpy(t->buffer + t->actual_length, packet->data(), n);
    t->actual_length += static_cast<int>(n);
    if (packet->size() > room) {
        // More than the buffer takes: the host controller reports babble.
        t->status = LIBUSB_TRANSFER_OVERFLOW;
        return Moved::Ended;
    }
    // A short packet ends the transfer before its buffer is full: with a length of 128, packets of
    // 64 and 10 bytes end it at 74.
    const bool shortPacket = packet->size() < static_cast<std::size_t>(usbchip::kPacketBytes);
    return shortPacket || t->actual_length == t->length ? Moved::Ended : Moved::Packet;
}

UsbHostController::Moved UsbHostController::movePacket(Entry& entry, Clock::TimePoint at) {
    libusb_transfer* t = entry.transfer;
    // Assumed until something fails; slot passes on whatever status stands here when the transfer
    // ends. It is set again for each packet tried.
    t->status = LIBUSB_TRANSFER_COMPLETED;
    const auto end = [&](libusb_transfer_status status) {
        t->status = status;
        return Moved::Ended;
    };
    if (!entry.chip->present()) return end(LIBUSB_TRANSFER_NO_DEVICE);
    if (entry.chip->halted(entry.channel)) return end(LIBUSB_TRANSFER_STALL);
    return entry.in ? moveIn(entry, at) : moveOut(entry);
}

bool UsbHostController::slot() {
    const long long k = SlotOf(clock_.now());
    const Clock::TimePoint start = SlotStart(k);
    const Clock::TimePoint end = SlotStart(k + 1);
    bool progressed = false;
    // One packet a slot; the endpoints take turns at being asked first.
    const std::size_t count = endpoints_.size();
    for (std::size_t i = 0; i < count; ++i) {
        // The turn wraps at the current number of endpoints: with turn_ 3 and two endpoints, index
        // 1 is asked first.
        auto it = std::next(endpoints_.begin(), static_cast<long>((turn_ + i) % count));
        Entry& entry = it->second.front();
        const Moved moved = movePacket(entry, start);
        // An endpoint that answers NAK does not use up the slot; the next one is asked.
        if (moved == Moved::Nak) continue;
        progressed = true;
        // The next slot starts with the endpoint after the one that moved, so a busy endpoint
        // cannot keep the others waiting.
        turn_ = turn_ + i + 1;
        if (moved == Moved::Ended) {
            // Copied out because pop_front destroys the entry. The erase after it can invalidate
            // the iterator too, which is why the loop is left at once.
            libusb_transfer* transfer = entry.transfer;
            it->second.pop_front();
            dropEmptyEndpoints();
            finish(transfer, transfer->status, frameEnd(end));
        }
        break;
    }
    // run stands left of the || so that each chip gets its slot even when something has already
    // progressed.
    for (UsbChip* chip : chips_) progressed = chip->run(start, end) || progressed;
    clock_.advanceTo(end);
    // expire comes first for the same reason: deadlines must be checked against the advanced clock
    // in any case.
    return expire() || progressed;
}

bool UsbHostController::expire() {
    std::vector<libusb_transfer*> late;
    for (auto& [key, queue] : endpoints_) {
        std::erase_if(queue, [&](const Entry& entry) {
            if (entry.deadline > clock_.now()) return false;
            late.push_back(entry.transfer);
            return true;
        });
    }
    dropEmptyEndpoints();
    // The data moved before the time-out stays counted in actual_length.
    for (libusb_transfer* transfer : late) {
        finish(transfer, LIBUSB_TRANSFER_TIMED_OUT, frameEnd(clock_.now()));
    }
    return !late.empty();
}

std::optional<Clock::TimePoint> UsbHostController::nextEvent() const {
    std::optional<Clock::TimePoint> next;
    const auto consider = [&](Clock::TimePoint t) {
        if (!next || t < *next) next = t;
    };
    for (UsbChip* chip : chips_) {
        std::array<bool, UsbChip::kChannels> reading{};
        for (const auto& [key, queue] : endpoints_) {
            // Only the oldest transfer of an endpoint can move, so the front entry alone decides
            // whether the channel is being read.
            if (key.first == chip && queue.front().in) reading[queue.front().channel] = true;
        }
        if (const auto t = chip->nextEvent(reading)) consider(*t);
    }
    for (const auto& [key, queue] : endpoints_) {
        for (const Entry& entry : queue) {
            if (entry.deadline != kForever) consider(entry.deadline);
        }
    }
    // The front is enough, since deliver does not pass over an ended transfer that is not due yet.
    if (!finished_.empty()) consider(finished_.front().due);
    return next;
}

bool UsbHostController::run(Clock::TimePoint until, bool stopAtCompletion) {
    while (clock_.now() < until) {
        if (stopAtCompletion && !finished_.empty() && finished_.front().due <= clock_.now()) {
            return true;
        }
        // A slot with progress is followed by the next one directly; only an idle slot leads to
        // the search for a time to jump to. Since slot advances to the slot's end, the clock can
        // finish slightly after until.
        if (slot()) continue;
        const std::optional<Clock::TimePoint> next = nextEvent();
        if (!next) {
            if (until == kForever) return false;
            clock_.advanceTo(until);
            return true;
        }
        const Clock::TimePoint target = std::min(*next, until);
        // Jumps to the start of the slot that contains the target, so that this slot is run in
        // full, and max keeps the clock from going back when that start has already passed.
        if (target > clock_.now())
            clock_.advanceTo(std::max(SlotStart(SlotOf(target)), clock_.now()));
    }
    return true;
}

int UsbHostController::deliver() {
    int delivered = 0;
    while (!finished_.empty() && finished_.front().due <= clock_.now()) {
        libusb_transfer* transfer = finished_.front().transfer;
        // Removed before the callback, so that busy no longer finds the transfer and the callback
        // can submit it again.
        finished_.pop_front();
        if (transfer->status == LIBUSB_TRANSFER_COMPLETED &&
            (transfer->flags & LIBUSB_TRANSFER_SHORT_NOT_OK) &&
            transfer->actual_length < transfer->length) {
            transfer->status = LIBUSB_TRANSFER_ERROR;
        }
        // Read before the callback, which may free the transfer itself; afterwards the struct is
        // touched only if this flag hands the freeing to the controller.
        const std::uint8_t flags = transfer->flags;
        if (transfer->callback != nullptr) transfer->callback(transfer);
        if (flags & LIBUSB_TRANSFER_FREE_TRANSFER) FreeTransfer(transfer);
        ++delivered;
    }
    return delivered;
}
