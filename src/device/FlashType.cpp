/*
 * Sorts a FLASH device ID into a flash type and builds the text shown for it. MakeFlashTypeReport
 * names the type from the result of FlashTypeOfId, so the known IDs are matched in one place.
 */
#include "device/FlashType.h"

#include "device/DeviceConnection.h"
#include "model/TextHelpers.h"

std::uint8_t FlashTypeOfId(std::uint16_t deviceId) {
    switch (deviceId) {
        case kTopBootDeviceId:
            return DeviceConnection::kFlashTopBoot;
        case kBottomBootDeviceId:
            return DeviceConnection::kFlashBottomBoot;
        default:
            return DeviceConnection::kFlashUnknown;
    }
}

FlashTypeReport MakeFlashTypeReport(std::uint16_t deviceId) {
    FlashTypeReport report;
    report.deviceId = deviceId;
    report.flashType = FlashTypeOfId(deviceId);
    switch (report.flashType) {
        case DeviceConnection::kFlashTopBoot:
            report.typeName = "Top Boot Block";
            break;
        case DeviceConnection::kFlashBottomBoot:
            report.typeName = "Bottom Boot Block";
            break;
        default:
            report.typeName = "Error in Device Type";
            break;
    }
    // For 0x2249 this gives "Type: 2249 Bottom Boot Block".
    report.label = "Type: " + Hex4(deviceId) + " " + report.typeName;
    return report;
}
