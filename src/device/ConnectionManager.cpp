/*
 * Finds an attached Tarvel, opens it, sets up its USB and MPSSE link, and records FLASH type and
 * SRAM size in the shared DeviceConnection. InitDevice needs the handle that a successful
 * ConnectDevice leaves open; ConnectAndIdentify runs both in that order and then collects what the
 * window shows. The transport's open flag follows the handle, while Connected is changed only by
 * ConnectAndIdentify and DisconnectAndUpdate, so a re-open after a settings change leaves it
 * alone.
 */
#include "device/ConnectionManager.h"

#include <array>

#include "device/MpsseOpcodes.h"

namespace {

// 80000h is 512K, the first word past a 512K-word SRAM. Such a chip shows word 0 again here, while
// a 1024K-word one has a separate word.
constexpr std::uint32_t kSramMirrorAddress = 0x80000;

// Indexed by SramSize, so the order must match the kSram constants.
constexpr std::array<const char*, 3> kSramTypeLabels = {
    "SRAM Size: UNKNOWN",
    "SINGLE SRAM Size",
    "DOUBLE SRAM Size",
};

}  // namespace

ConnectionManager::ConnectionManager(Transport& transport, DeviceProtocol& protocol,
                                     FlashOperations& flash, DeviceConnection& connection)
    : transport_(transport), protocol_(protocol), flash_(flash), connection_(connection) {}

bool ConnectionManager::ConnectDevice() {
    flash_.ClearFlashStatus();
    transport_.SetShowFtErrors(false);
    // Starts from a fresh record, so no Tarvel or outcome of an earlier search remains.
    discovery_ = Discovery{};
    discovery_.choice = choice_;
    transport_.GetFTDeviceCount();
    bool unreadable = false;
    for (std::uint32_t index = 0; index < transport_.ListCount(); ++index) {
        // A text the driver could not read is no text: the name buffer still
        // holds the one before.
        const bool described = transport_.GetFTDeviceDescription(index) == FT_OK;
        connection_.Description = described ? transport_.ListedText() : "";
        const bool numbered = transport_.GetFTDeviceSerialNo(index) == FT_OK;
        connection_.SerialNumber = numbered ? transport_.ListedText() : "";
        // Only descriptions count here, because a Tarvel is recognised by its description; a
        // missing serial number does not hide it.
        unreadable = unreadable || !described;
        if (IsTarvelChannel(connection_.Description)) {
            discovery_.tarvels.push_back({connection_.Description, connection_.SerialNumber});
        }
    }
    // Called after the loop because the result points into discovery_.tarvels, and adding an entry
    // could move the elements.
    const FoundTarvel* tarvel = PickTarvel();
    if (tarvel == nullptr && unreadable) {
        // Perhaps the Tarvel is there but this user may not use it.
        std::vector<FtDeviceInfo> devices;
        transport_.GetDeviceInfoList(devices);
        discovery_.accessProblem = AccessProblem(devices);
        // Replaces the outcome set by PickTarvel only when an access problem was really found;
        // otherwise that outcome stands.
        if (!discovery_.accessProblem.empty()) discovery_.outcome = Discovery::Outcome::NoAccess;
    }
    bool open = false;
    if (tarvel != nullptr) {
        // The loop left the last examined device in these fields, which need not be the one
        // picked.
        connection_.Description = tarvel->description;
        connection_.SerialNumber = tarvel->serialNumber;
        discovery_.tried = *tarvel;
        // With a choice the serial number is used, since several Tarvels may share a description.
        open = (choice_.empty()
                    ? transport_.Open_USB_Device_By_Device_Description(tarvel->description)
                    : transport_.Open_USB_Device_By_Serial_Number(tarvel->serialNumber)) == FT_OK;
        discovery_.outcome = open ? Discovery::Outcome::Opened : Discovery::Outcome::OpenFailed;
    }
    transport_.SetUsbOpen(open);
    return open;
}

const FoundTarvel* ConnectionManager::PickTarvel() {
    const std::vector<FoundTarvel>& tarvels = discovery_.tarvels;
    // A choice is binding: if it is not attached, no other Tarvel is taken, even when there is
    // just one.
    if (!choice_.empty()) {
        for (const FoundTarvel& tarvel : tarvels) {
            if (MatchesChoice(tarvel.serialNumber, choice_)) return &tarvel;
        }
        discovery_.outcome = Discovery::Outcome::ChoiceMissing;
        return nullptr;
    }
    if (tarvels.size() == 1) return &tarvels.front();
    discovery_.outcome =
        tarvels.empty() ? Discovery::Outcome::NoTarvel : Discovery::Outcome::Several;
    return nullptr;
}

void ConnectionManager::InitDevice() {
    protocol_.ClearBlockStatus();
    transport_.ResetUsbDevice();
    transport_.ResetUsbDevice();
    transport_.SetUsbParameters(kUsbInTransferSize, 0);
    transport_.SetUsbBaudRate(kBaudRate);
    transport_.SetUsbLatencyTimer(kLatencyMs);
    transport_.ResetAndPurge();
    transport_.clock().sleepMs(kSettleMs);
    transport_.EnableMpsse();
    transport_.SetLowPins(DeviceProtocol::kIdleLowPins);
    transport_.SetHighPins(DeviceProtocol::kPinCpldPower);
    transport_.SetClockDivisor(protocol_.CommSpeed());
    transport_.DisableLoopback();
    // One access bracket covers both the FLASH ID read and the SRAM probe, as ProbeSramSize does
    // not open its own.
    protocol_.BeginDeviceAccess();
    connection_.FlashType = FlashTypeOfId(flash_.ReadFlashId());
    ProbeSramSize();
    protocol_.EndDeviceAccess();
}

void ConnectionManager::ProbeSramSize() {
    // Set first, so every early return and every unclear reading leaves the size unknown.
    connection_.SramSize = DeviceConnection::kSramUnknown;
    // The probe writes user words; it only does so with both saved words in
    // hand, so a device that does not answer keeps its SRAM as it is.
    const auto a = protocol_.ReadWordChecked(MemoryType::Sram, 0);
    if (!a) return;
    const auto b = protocol_.ReadWordChecked(MemoryType::Sram, kSramMirrorAddress);
    if (!b) return;
    // The complement differs from the saved word in every bit, so the two can't be confused. If
    // word 0 holds 1234h, 1234h goes to 80000h and then EDCBh to word 0. Reading 1234h back at
    // 80000h means two separate words, a double SRAM; EDCBh means that the second write reached
    // the same word, a single one.
    const auto notA = static_cast<std::uint16_t>(~*a);
    protocol_.WriteWord(MemoryType::Sram, kSramMirrorAddress, *a);
    protocol_.WriteWord(MemoryType::Sram, 0, notA);
    const auto c = protocol_.ReadWordChecked(MemoryType::Sram, kSramMirrorAddress);
    // An unanswered read holds no value and so equals neither word, which leaves the size unknown.
    if (c == a) {
        connection_.SramSize = DeviceConnection::kSramDouble;
    } else if (c == notA) {
        connection_.SramSize = DeviceConnection::kSramSingle;
    }
    // Reached whatever the check read gave, because both words have been overwritten by now. On a
    // single SRAM both writes go to the same word.
    protocol_.WriteWord(MemoryType::Sram, 0, *a);
    protocol_.WriteWord(MemoryType::Sram, kSramMirrorAddress, *b);
}

std::string ConnectionManager::ReadSRAMType() {
    protocol_.BeginDeviceAccess();
    ProbeSramSize();
    protocol_.EndDeviceAccess();
    const std::size_t size = connection_.SramSize;
    // A size outside the table falls back to the unknown label instead of indexing past the end.
    return kSramTypeLabels[size < kSramTypeLabels.size() ? size : 0];
}

void ConnectionManager::DisconnectDevice() {
    transport_.SetShowFtErrors(false);
    transport_.ResetUsbDevice();
    transport_.ResetUsbDevice();
    // The pin commands below are MPSSE commands, so the mode is enabled again after the resets.
    transport_.EnableMpsse();
    // Every pin of both bytes an input.
    transport_.ClearCommandBuffer();
    // Each command is an opcode, a value byte and a direction byte; a direction bit of 0 makes its
    // pin an input.
    const std::uint8_t released[] = {mpsse::kSetLowByte,  0x00, 0x00,
                                     mpsse::kSetHighByte, 0x00, 0x00};
    for (std::uint8_t b : released) transport_.AppendCommandByte(b);
    transport_.SendCommandBuffer();
    transport_.CloseUsbDevice();
    transport_.SetUsbOpen(false);
}

bool ConnectionManager::CheckConnection() {
    flash_.ClearFlashStatus();
    transport_.SetShowFtErrors(false);
    // A silent probe: while it runs the handle does not count as open, so a
    // failure is not reported as a lost link either.
    const bool wasOpen = transport_.UsbOpen();
    transport_.SetUsbOpen(false);
    // The queue is not queried once the link is known to be lost.
    const bool ok = !transport_.LinkLost() && transport_.GetUsbQueueStatus() == FT_OK;
    // A passed probe does not mark a handle open that was not counted as open before.
    transport_.SetUsbOpen(wasOpen && ok);
    transport_.SetShowFtErrors(true);
    return ok;
}

ConnectionManager::Identification ConnectionManager::ConnectAndIdentify(
    const std::function<std::string()>& readFirmwareId) {
    Identification result;
    if (!ConnectDevice()) {
        connection_.Connected = false;
        return result;
    }
    connection_.Connected = true;
    InitDevice();
    // Without a callback, FirmwareId keeps whatever it held before.
    if (readFirmwareId) connection_.FirmwareId = readFirmwareId();
    result.connected = true;
    // Uses the type that InitDevice has just stored, so it must come after it.
    result.flashType = flash_.ReadFlashType(connection_.FlashType);
    // Repeats the probe made in InitDevice, so SramSize is set anew together with its label.
    result.sramLabel = ReadSRAMType();
    return result;
}

void ConnectionManager::DisconnectAndUpdate() {
    DisconnectDevice();
    connection_.Connected = false;
}

void ConnectionManager::ReopenAfterSettingsChange() {
    // A link that fails the probe is neither closed nor opened again here.
    if (!CheckConnection()) return;
    DisconnectDevice();
    if (ConnectDevice()) InitDevice();
}
