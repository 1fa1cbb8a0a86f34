#pragma once

#include <string>

struct DisasmRun;

// Lists the user-code (FOCAL) program whose byte is at `address`, one line
// per program line, up to and including its END (or up to the run's last
// address when no END comes). In pass 2 the lines go to the listing. Returns
// the closing line; `address` is left on the last byte used.
std::string ListUserProgram(DisasmRun& run, int& address);

// One program line starting at `address`; `address` is left on its last byte.
std::string DecodeUserLine(DisasmRun& run, int& address);
