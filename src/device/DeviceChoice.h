#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "device/FtDriver.h"

// A Tarvel the device list shows.
struct FoundTarvel {
    std::string description;
    std::string serialNumber;
};

// What the last discovery found, and why it opened nothing when it did not.
struct Discovery {
    enum class Outcome {
        Opened,         // the one Tarvel, or the chosen one, is open
        NoTarvel,       // nothing that looks like a Tarvel is attached
        NoAccess,       // a device that may be a Tarvel is there but cannot be used
        Several,        // more than one Tarvel and no choice: none is used
        ChoiceMissing,  // the chosen serial number is not among them
        OpenFailed,     // the Tarvel is listed, but opening it failed
    };
    Outcome outcome = Outcome::NoTarvel;
    std::vector<FoundTarvel> tarvels;  // in the driver's order
    std::string choice;                // the serial number asked for; empty: none
    std::string accessProblem;         // NoAccess: what is wrong, in words
    FoundTarvel tried;                 // Opened, OpenFailed: the one opened
};

// USB vendor and product of the Tarvel's controller (FT2232C).
inline constexpr std::uint16_t kTarvelVendorId = 0x0403;
inline constexpr std::uint16_t kTarvelProductId = 0x6010;

// Where the package installs the rule that gives the logged-in person access.
inline constexpr const char* kUdevRulePath = "/usr/lib/udev/rules.d/60-tarvel.rules";

// A listed device is a Tarvel when its description begins with "Tarvel".
// Each channel of a controller is listed on its own, the channel's letter
// after the description ("Tarvel A", "Tarvel B"); the Tarvel sits behind
// channel A, so the other channels of the same controller do not count.
bool IsTarvelChannel(const std::string& description);

// A choice names a Tarvel by its listed serial number, or by the
// controller's serial number without the channel letter.
bool MatchesChoice(const std::string& serialNumber, const std::string& choice);

// Why a controller of the Tarvel's kind cannot be used, from the driver's
// device details: it cannot be opened, or its strings cannot be read. Empty
// when every such device is fine or none is attached.
std::string AccessProblem(const std::vector<FtDeviceInfo>& devices);

// How the person picks a Tarvel and tries again, in the words of the program
// in use (an option or a preferences field; running again or connecting).
struct ChoiceWords {
    std::string howToChoose;  // e.g. "choose one with --serial=SN"
    std::string howToRetry;   // e.g. "run the command again"
};

// The message for a discovery that opened nothing for a reason the person
// can act on (NoAccess, Several, ChoiceMissing, OpenFailed); empty otherwise.
std::string DiscoveryMessage(const Discovery& discovery, const ChoiceWords& words);
