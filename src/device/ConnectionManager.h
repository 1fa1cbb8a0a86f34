#pragma once

#include <functional>
#include <string>

#include "device/DeviceChoice.h"
#include "device/DeviceConnection.h"
#include "device/DeviceProtocol.h"
#include "device/FlashOperations.h"
#include "device/FlashType.h"
#include "device/Transport.h"

// Finds the device among the attached controllers, opens and sets it up,
// identifies FLASH type and SRAM size, closes it, and re-opens it after the
// communication settings changed. Owns nothing; works on the link's parts.
class ConnectionManager {
  public:
    // A device matches when its USB description begins with this text.
    static constexpr const char* kDescriptionPrefix = "Tarvel";
    static constexpr std::uint32_t kBaudRate = 57600;
    static constexpr std::uint32_t kUsbInTransferSize = 2048;
    static constexpr std::uint8_t kLatencyMs = 10;
    static constexpr int kSettleMs = 20;  // after the purge, before MPSSE mode

    // What ConnectAndIdentify found, for the main window to show: it then
    // updates the status bar from ConnectionStatusTexts, the FLASH page's
    // sector list and type label from flashType, and the SRAM label.
    struct Identification {
        bool connected = false;
        FlashTypeReport flashType;
        std::string sramLabel;
    };

    ConnectionManager(Transport& transport, DeviceProtocol& protocol, FlashOperations& flash,
                      DeviceConnection& connection);

    // The Tarvel to use when several are attached: its serial number (see
    // MatchesChoice); empty for none.
    void SetChoice(const std::string& serialNumber) { choice_ = serialNumber; }
    const std::string& Choice() const { return choice_; }

    // Discovery and open, silently. Every listed device is examined; the
    // Tarvel (IsTarvelChannel) is opened by description when it is the only
    // one and there is no choice, by serial number when it is the chosen one.
    // Several Tarvels without a choice open none. Description and
    // SerialNumber are those of the device opened, else of the last device
    // examined. LastDiscovery tells what was found.
    bool ConnectDevice();
    const Discovery& LastDiscovery() const { return discovery_; }
    // USB and MPSSE set-up of the open handle, then FLASH type and SRAM size.
    void InitDevice();
    // Releases every pin as an input and closes the handle, silently.
    void DisconnectDevice();
    // Silent probe of the open handle; a failure clears UsbOpen only.
    bool CheckConnection();
    // Sets SramSize by writing the complement of word 0 and looking at
    // 80000h; both words are restored. Writes nothing and leaves the size
    // unknown when the two words cannot be read first. Runs inside the
    // access bracket.
    void ProbeSramSize();
    // Probes inside its own access bracket and gives the FLASH page's label.
    std::string ReadSRAMType();

    // The whole connect path of start-up and the Connect menu item.
    // readFirmwareId, when given, supplies FirmwareId after the set-up.
    Identification ConnectAndIdentify(const std::function<std::string()>& readFirmwareId = {});
    // The Disconnect menu item; the window then refreshes the status bar.
    void DisconnectAndUpdate();
    // After a change of CommSpeed: an open device is closed and opened and set
    // up again. Connected, FirmwareId and the status bar stay as they are.
    void ReopenAfterSettingsChange();

  private:
    // The listed Tarvel to open, or nullptr with the outcome set.
    const FoundTarvel* PickTarvel();

    Transport& transport_;
    DeviceProtocol& protocol_;
    FlashOperations& flash_;
    DeviceConnection& connection_;
    std::string choice_;
    Discovery discovery_;
};
