/*
 * Reads the device ID by handing one workflow method to the shared JTAG read code, either from
 * device options or on a desk already connected.
 */
#include "cli/CpldIdCommand.h"

#include "cli/JtagReadCommand.h"

int CpldIdCommand(const DeviceOptions& options, const std::vector<std::string>& args,
                  std::ostream& out, std::ostream& err) {
    return JtagReadCommand(options, "cpld-id", &JtagWorkflows::DeviceId, args, out, err);
}

int RunCpldId(DeviceDesk& desk, const std::vector<std::string>& args, std::ostream& out,
              std::ostream& err) {
    return RunJtagRead(desk, "cpld-id", &JtagWorkflows::DeviceId, args, out, err);
}
