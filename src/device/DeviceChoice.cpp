/*
 * Decides which listed devices count as a Tarvel, whether one fits the person's choice, and what
 * to tell the person when none could be opened. The functions keep no state: they work on the
 * device list or on a finished Discovery, whose outcome selects the message.
 */
#include "device/DeviceChoice.h"

namespace {

constexpr std::string_view kTarvelPrefix = "Tarvel";

std::string Named(const FoundTarvel& tarvel) {
    return tarvel.description + " S/N " + tarvel.serialNumber;
}

std::string NamedList(const std::vector<FoundTarvel>& tarvels) {
    std::string list;
    for (const FoundTarvel& tarvel : tarvels) list += (list.empty() ? "" : ", ") + Named(tarvel);
    return list;
}

}  // namespace

bool IsTarvelChannel(const std::string& description) {
    if (!description.starts_with(kTarvelPrefix)) return false;
    const std::size_t n = description.size();
    // The size test keeps n - 2 in range. "Tarvel B" is turned down here, while "Tarvel A" and a
    // plain "Tarvel" pass.
    const bool otherChannel = n >= 2 && description[n - 2] == ' ' && description[n - 1] >= 'B' &&
                              description[n - 1] <= 'D';
    return !otherChannel;
}

bool MatchesChoice(const std::string& serialNumber, const std::string& choice) {
    // Without this an empty choice would match a device whose serial number is empty or just "A".
    if (choice.empty()) return false;
    // A choice of "TV12" matches "TV12" and "TV12A", but not "TV12B".
    return serialNumber == choice || serialNumber == choice + "A";
}

std::string AccessProblem(const std::vector<FtDeviceInfo>& devices) {
    for (const FtDeviceInfo& device : devices) {
        if (device.vendorId != kTarvelVendorId || device.productId != kTarvelProductId) continue;
        // The open problem goes first, being the more specific of the two. The first controller
        // with a problem ends the search, so later ones are not reported.
        if (!device.openProblem.empty()) return "it cannot be opened (" + device.openProblem + ")";
        if (!device.stringsRead) return "its name and serial number cannot be read";
    }
    return {};
}

std::string DiscoveryMessage(const Discovery& discovery, const ChoiceWords& words) {
    switch (discovery.outcome) {
        case Discovery::Outcome::NoAccess:
            return "A Tarvel's USB controller (0403:6010) is attached, but " +
                   discovery.accessProblem +
                   ". The udev rule 60-tarvel.rules gives access: the package installs it as " +
                   kUdevRulePath +
                   " (from the sources: packaging/60-tarvel.rules into /etc/udev/rules.d/). "
                   "With the rule in place, unplug the Tarvel, plug it in again and " +
                   words.howToRetry + ".";
        case Discovery::Outcome::Several:
            return std::to_string(discovery.tarvels.size()) +
                   " Tarvels found: " + NamedList(discovery.tarvels) + "; none is used. " +
                   words.howToChoose + ".";
        case Discovery::Outcome::OpenFailed:
            // Listing reads its strings, so it can be opened: another program
            // has claimed its channel.
            return "The Tarvel " + Named(discovery.tried) +
                   " is in use by another program; close that program, then " + words.howToRetry +
                   ".";
        case Discovery::Outcome::ChoiceMissing:
            return "No Tarvel with S/N " + discovery.choice + " found" +
                   (discovery.tarvels.empty() ? std::string()
                                              : "; found: " + NamedList(discovery.tarvels)) +
                   ". " + words.howToChoose + ".";
        // Opened and NoTarvel end up here with an empty text.
        default:
            return {};
    }
}
