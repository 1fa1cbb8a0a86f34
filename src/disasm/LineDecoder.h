#pragma once

#include <string>

struct DisasmRun;

// The listing line of the word at `address`, by its word type. The line may
// take further words; `address` is then left on the last one used. An empty
// result means the word was re-typed and must be decoded again.
std::string DecodeLine(DisasmRun& run, int& address);
