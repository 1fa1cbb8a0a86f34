/*
 * Runs the tool on the process's arguments and standard streams, with interrupt handling set up
 * first.
 */
#include <iostream>
#include <string>
#include <vector>

#include <unistd.h>

#include "cli/CliCommand.h"
#include "cli/Interrupt.h"
#include "cli/Tool.h"

int main(int argc, char** argv) {
    CatchInterrupts();
    DeviceOptions terminal;
    terminal.stdinIsTerminal = ::isatty(STDIN_FILENO) == 1;
    terminal.stderrIsTerminal = ::isatty(STDERR_FILENO) == 1;
    terminal.in = &std::cin;
    const int status =
        RunTool(std::vector<std::string>(argv + 1, argv + argc), terminal, std::cout, std::cerr);
    // Flushing brings a late write error, such as a full disk, into the stream state, which then
    // overrides the tool's status.
    std::cout.flush();
    return std::cout ? status : ExitFailure;
}
