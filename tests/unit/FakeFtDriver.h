#pragma once

#include <algorithm>
#include <cstring>
#include <deque>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "device/Clock.h"
#include "device/FtDriver.h"

// A driver that records every call and every byte written, and answers reads
// only with the bytes a test queued. Replies become visible at a given time on
// the injected clock, so a test can stage chunks and silences exactly.
class FakeFtDriver final : public FtDriver {
  public:
    struct Device {
        std::string description;
        std::string serial;
    };
    using Bytes = std::vector<std::uint8_t>;

    explicit FakeFtDriver(Clock& clock) : clock_(clock) {}

    // Queues reply bytes that become readable afterMs from now.
    void reply(const Bytes& bytes, int afterMs = 0) {
        const auto at = clock_.now() + std::chrono::milliseconds(afterMs);
        for (auto b : bytes) pending_.push_back({b, at});
    }
    // Every byte written, in order.
    Bytes written() const {
        Bytes all;
        for (const auto& w : writes) all.insert(all.end(), w.begin(), w.end());
        return all;
    }
    // Calls other than Write, Read and GetQueueStatus, in order.
    std::vector<std::string> setupCalls() const {
        std::vector<std::string> out;
        for (const auto& c : calls) {
            if (c != "Write" && c != "Read" && c != "GetQueueStatus") out.push_back(c);
        }
        return out;
    }
    // Number of reply bytes the MPSSE stream asks for: two per clocked-in
    // pair of 0x28, one per pin read.
    static std::size_t AnswerBytes(const Bytes& s) {
        std::size_t n = 0;
        for (std::size_t i = 0; i < s.size();) {
            const std::uint8_t op = s[i];
            const std::size_t len = i + 2 < s.size() ? s[i + 1] + 256u * s[i + 2] + 1 : 0;
            switch (op) {
                case 0x80:
                case 0x82:
                case 0x86:
                    i += 3;
                    break;
                case 0x81:
                case 0x83:
                    ++n;
                    ++i;
                    break;
                case 0x19:
                    i += 3 + len;
                    break;
                case 0x28:
                    n += len;
                    i += 3;
                    break;
                default:
                    ++i;
                    break;
            }
        }
        return n;
    }

    FtStatus ListDevices(std::uint32_t& count) override {
        calls.push_back("ListDevices");
        count = static_cast<std::uint32_t>(devices.size());
        return failed("ListDevices");
    }
    FtStatus ListDevices(std::uint32_t index, char* buffer, std::uint32_t flags) override {
        calls.push_back("ListDevices(" + std::to_string(index) + "," + std::to_string(flags) + ")");
        if (FtStatus s = failed("ListDevicesByIndex")) return s;
        if (index >= devices.size()) return FT_DEVICE_NOT_FOUND;
        const auto& d = devices[index];
        const std::string& text = (flags & FT_OPEN_BY_DESCRIPTION) ? d.description : d.serial;
        std::memset(buffer, 'x', kFtListBufferSize);  // no terminator unless it fits
        std::memcpy(buffer, text.data(), std::min<std::size_t>(text.size(), kFtListBufferSize));
        if (text.size() < kFtListBufferSize) buffer[text.size()] = 0;
        return FT_OK;
    }
    FtStatus OpenEx(const char* arg, std::uint32_t flags, FtHandle& handle) override {
        calls.push_back("OpenEx(" + std::string(arg) + "," + std::to_string(flags) + ")");
        if (FtStatus s = failed("OpenEx")) return s;
        handle = 7;
        return FT_OK;
    }
    FtStatus Close(FtHandle) override { return logged("Close"); }
    FtStatus ResetDevice(FtHandle) override { return logged("ResetDevice"); }
    FtStatus SetBaudRate(FtHandle, std::uint32_t baud) override {
        calls.push_back("SetBaudRate(" + std::to_string(baud) + ")");
        return failed("SetBaudRate");
    }
    FtStatus SetUSBParameters(FtHandle, std::uint32_t in, std::uint32_t out) override {
        calls.push_back("SetUSBParameters(" + std::to_string(in) + "," + std::to_string(out) + ")");
        return failed("SetUSBParameters");
    }
    FtStatus SetLatencyTimer(FtHandle, std::uint8_t ms) override {
        calls.push_back("SetLatencyTimer(" + std::to_string(ms) + ")");
        return failed("SetLatencyTimer");
    }
    FtStatus SetBitMode(FtHandle, std::uint8_t mask, std::uint8_t mode) override {
        calls.push_back("SetBitMode(" + std::to_string(mask) + "," + std::to_string(mode) + ")");
        return failed("SetBitMode");
    }
    FtStatus GetQueueStatus(FtHandle, std::uint32_t& rx) override {
        calls.push_back("GetQueueStatus");
        if (FtStatus s = failed("GetQueueStatus")) return s;
        rx = static_cast<std::uint32_t>(visible());
        return FT_OK;
    }
    FtStatus Read(FtHandle, void* buffer, std::uint32_t count, std::uint32_t& got) override {
        calls.push_back("Read");
        got = 0;
        if (FtStatus s = failed("Read")) return s;
        auto* out = static_cast<std::uint8_t*>(buffer);
        const std::size_t ready = visible();
        while (got < count && got < ready) {
            out[got++] = pending_.front().byte;
            pending_.pop_front();
        }
        return FT_OK;
    }
    FtStatus Write(FtHandle, const void* buffer, std::uint32_t count,
                   std::uint32_t& done) override {
        calls.push_back("Write");
        done = 0;
        if (FtStatus s = failed("Write")) return s;
        const auto* in = static_cast<const std::uint8_t*>(buffer);
        writes.emplace_back(in, in + count);
        done = count;
        if (onWrite) onWrite(writes.back());
        return FT_OK;
    }

    // With waitsForReceive, a wait advances the clock to the next reply
    // byte, or by ms when none comes sooner, as a driver that blocks on the
    // device would; waitedMs adds up what the waits took.
    bool WaitForReceive(FtHandle, int ms) override {
        if (!waitsForReceive) return false;
        const auto until = clock_.now() + std::chrono::milliseconds(ms);
        const auto next = pending_.empty() ? until : std::min(until, pending_.front().at);
        const auto step =
            std::chrono::duration_cast<std::chrono::milliseconds>(next - clock_.now());
        const int stepMs = static_cast<int>(std::max<long>(step.count(), 0));
        if (stepMs > 0) clock_.sleepMs(stepMs);
        waitedMs += stepMs;
        return true;
    }
    void SetWaitHook(std::function<void()> hook) override { waitHook = std::move(hook); }

    bool waitsForReceive = false;
    int waitedMs = 0;
    std::function<void()> waitHook;  // as the link set it
    std::vector<Device> devices;
    std::map<std::string, FtStatus> failCall;  // call name -> status it returns
    std::vector<std::string> calls;
    std::vector<Bytes> writes;
    // Runs after every successful write; may queue replies.
    std::function<void(const Bytes&)> onWrite;

  private:
    struct Pending {
        std::uint8_t byte;
        Clock::TimePoint at;
    };
    std::size_t visible() const {
        const auto now = clock_.now();
        return static_cast<std::size_t>(std::find_if(pending_.begin(), pending_.end(),
                                                     [&](const Pending& p) { return p.at > now; }) -
                                        pending_.begin());
    }
    FtStatus failed(const std::string& name) const {
        auto it = failCall.find(name);
        return it == failCall.end() ? FT_OK : it->second;
    }
    FtStatus logged(const std::string& name) {
        calls.push_back(name);
        return failed(name);
    }

    Clock& clock_;
    std::deque<Pending> pending_;
};
