#pragma once

#include <functional>
#include <string>

#include "work/WorkResult.h"

struct DeviceLink;
class DeviceBusy;
class UiPort;

// The experimental word and text exchange with the calculator over the I/O
// frames: words come in while /X_DAV is high, bytes go out while /X_BSY is
// low. The waits sleep 1 ms per pass and let the windows process events.
//
// Words with bit 12 set carry a character in their low byte: characters
// collect into a text line that 0 or 13 ends; other words are shown as Hex4.
//
// The running flag is set by ContRead and Write and cleared by Stop; the
// window's stop request ends the loops as well.
class IoHandler {
  public:
    static constexpr std::uint16_t kCharacterFlag = 0x1000;
    static constexpr int kWaitPassMs = 1;

    // What the window shows; unset members are not told.
    struct View {
        std::function<void(bool dav, bool bsy)> pins;
        std::function<void(const std::string&)> dataRead;  // LblDataRead
        std::function<void()> clearMemos;
        std::function<void(const std::string&)> addData;   // MemData
        std::function<void(const std::string&)> addAlpha;  // MemAlpha
        std::function<void(const std::string&)> hexText;   // EdtHex
    };

    IoHandler(DeviceLink& link, DeviceBusy& busy);

    View view;

    bool Running() const { return running_; }
    // One word; waits for /X_DAV only while the running flag is set.
    WorkResult Read(UiPort& ui);
    // Receives until stopped.
    WorkResult ContRead(UiPort& ui);
    void Stop() { running_ = false; }
    // Sends the hex bytes of text one by one, showing the rest after each.
    // A rest that holds no hex digit ends the loop and stays in the field.
    WorkResult Write(UiPort& ui, const std::string& text);

  private:
    bool keepGoing(UiPort& ui) const;
    void showPins();
    // Waits while the pin reads `level`; false when the wait was ended by a
    // stop or a lost link.
    bool waitWhile(UiPort& ui, bool dav, bool level);
    void receive(std::uint16_t word, std::string& line);

    DeviceLink& link_;
    DeviceBusy& busy_;
    bool running_ = false;
};
