/*
 * Ties the name "firmware" and the FirmwareVersion read to the shared JTAG read code, either
 * connecting by the options or using a desk already connected.
 */
#include "cli/FirmwareCommand.h"

#include "cli/JtagReadCommand.h"

int FirmwareCommand(const DeviceOptions& options, const std::vector<std::string>& args,
                    std::ostream& out, std::ostream& err) {
    return JtagReadCommand(options, "firmware", &JtagWorkflows::FirmwareVersion, args, out, err);
}

int RunFirmware(DeviceDesk& desk, const std::vector<std::string>& args, std::ostream& out,
                std::ostream& err) {
    return RunJtagRead(desk, "firmware", &JtagWorkflows::FirmwareVersion, args, out, err);
}
