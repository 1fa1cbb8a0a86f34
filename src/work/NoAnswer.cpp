/*
 * Picks the one ending for a silent device, testing in turn for a lost link, a stop request and
 * plain silence.
 */
#include "work/NoAnswer.h"

#include "device/DeviceLink.h"
#include "model/TextHelpers.h"
#include "port/UiPort.h"

std::string NoAnswerText(std::uint32_t address) {
    return "The Tarvel stopped answering at $" + Hex5(address);
}

WorkResult NoAnswer(DeviceLink& link, UiPort& ui, std::uint32_t address,
                    const std::string& consequence) {
    // Tested first, so a pending stop request cannot hide a lost link.
    if (link.transport.LinkLost()) return WorkResult::Failed("Tarvel connection lost");
    if (ui.stopRequested()) return WorkResult::Stopped();
    const std::string text = NoAnswerText(address);
    // A driver error box already named the fault.
    if (!link.transport.ErrorShown()) ui.warning(text, consequence);
    return WorkResult::Failed(text);
}
