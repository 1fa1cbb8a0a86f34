#pragma once

#include <cstdint>
#include <string>

#include "work/WorkResult.h"

class UiPort;
struct DeviceLink;

// How device work ends when the Tarvel stops answering. A lost link, or a
// driver error behind the silence, has been reported already. Otherwise one
// warning names the device as the cause and
// the first word that got no reply, with `consequence` as its detail ("The
// scan ended there."), and the work goes no further: every later read would
// wait for its own time-out, and silence proves nothing about what the
// device holds. A stop request that cut the wait short ends the work as
// stopped, without a message.
WorkResult NoAnswer(DeviceLink& link, UiPort& ui, std::uint32_t address,
                    const std::string& consequence);

// "The Tarvel stopped answering at $xxxxx".
std::string NoAnswerText(std::uint32_t address);
