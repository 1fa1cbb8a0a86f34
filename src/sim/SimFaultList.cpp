/*
 * Turns a comma-separated fault list into SimFaults settings and builds the matching help text,
 * both from the FaultKinds table. ParseSimFaults cuts the list at commas and hands each item to
 * ApplyItem, which looks up the name, checks the count and calls the entry's apply on a working
 * copy. Problems come back as a non-empty string, and the caller's faults are replaced only once
 * the whole list has passed.
 */
#include "sim/SimFaultList.h"

#include <charconv>
#include <limits>

namespace {

// The largest count: reads-fail-after stores N + 1.
constexpr int MaxCount = std::numeric_limits<int>::max() - 1;

struct FaultKind {
    std::string_view name;
    bool counted;           // written "name:N"
    std::string_view help;  // for --help; lines after the first end in '\n'
    // Receives 0 as count when counted is false.
    void (*apply)(SimFaults& faults, int count);
};

constexpr FaultKind FaultKinds[] = {
    {"silent-after", true, "the device hangs after N exchanges",
     [](SimFaults& f, int n) { f.silentAfterWrites = n; }},
    // failAfterWrites names the first Write whose reply is lost.
    {"reads-fail-after", true, "replies are lost after N exchanges,\nwrites still land",
     [](SimFaults& f, int n) { f.failAfterWrites = n + 1; }},
    {"unplug-after", true, "the device is removed after N exchanges",
     [](SimFaults& f, int n) { f.unplugAfterWrites = n; }},
    {"busy-stuck", false, "the FLASH stays busy after a program\nor erase command",
     [](SimFaults& f, int) { f.stuckBusy = true; }},
    {"flash-worst-case", false,
     "the FLASH takes its data sheet's longest\ntimes to program and erase",
     [](SimFaults& f, int) { f.worstFlashTimes = true; }},
};

constexpr std::string_view kHelpHead =
    "  --sim-fault=FAULTS        with --simulate: make the simulated Tarvel fail; FAULTS is a\n"
    "                          comma-separated list of these faults:\n";
constexpr std::string_view kHelpTail =
    "                          An exchange is one command group sent to the device, counted\n"
    "                          from the start, connecting included.\n";
constexpr std::size_t kNameIndent = 28;
// Leaves 20 columns for a name with its ":N"; the longest, "reads-fail-after:N", takes 18.
constexpr std::size_t kHelpIndent = 48;

std::string Quoted(std::string_view text) {
    return "\"" + std::string(text) + "\"";
}

std::string KnownFaults() {
    std::string list;
    for (const FaultKind& kind : FaultKinds) {
        if (!list.empty()) list += ", ";
        list += std::string(kind.name) + (kind.counted ? ":N" : "");
    }
    return list;
}

// Applies one list item; returns the problem, empty when it applied.
std::string ApplyItem(std::string_view item, SimFaults& faults) {
    const std::size_t colon = item.find(':');
    // Without a colon the length is npos, so the name is the whole item.
    const std::string_view name = item.substr(0, colon);
    const FaultKind* kind = nullptr;
    for (const FaultKind& k : FaultKinds) {
        if (k.name == name) kind = &k;
    }
    if (!kind) return "unknown fault " + Quoted(name) + "; known are " + KnownFaults();
    if (!kind->counted) {
        if (colon != std::string_view::npos) return "fault " + Quoted(name) + " takes no count";
        kind->apply(faults, 0);
        return {};
    }
    if (colon == std::string_view::npos) {
        return "fault " + Quoted(name) + " needs a count: " + std::string(name) + ":N";
    }
    const std::string_view digits = item.substr(colon + 1);
    int count = -1;
    const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), count);
    // from_chars stops at the first character that is no digit, so "12x" fails on end, and it
    // takes a minus sign, so "-0" has to be refused by its first character. 2147483647 parses but
    // exceeds MaxCount, as N + 1 would overflow.
    const bool whole = !digits.empty() && digits.front() != '-' && error == std::errc() &&
                       end == digits.data() + digits.size() && count <= MaxCount;
    if (!whole) {
        return "bad count in " + Quoted(item) + ": a whole number from 0 to " +
               std::to_string(MaxCount) + " is needed";
    }
    kind->apply(faults, count);
    return {};
}

}  // namespace

std::string SimFaultHelpText() {
    std::string text(kHelpHead);
    for (const FaultKind& kind : FaultKinds) {
        std::string line(kNameIndent, ' ');
        line += std::string(kind.name) + (kind.counted ? ":N" : "");
        // Pads to the help column, but would also cut off a name longer than the space before it.
        line.resize(kHelpIndent, ' ');
        std::string_view help = kind.help;
        for (;;) {
            const std::size_t end = help.find('\n');
            line += std::string(help.substr(0, end)) + '\n';
            // Must come before remove_prefix: npos + 1 wraps to 0, which would remove nothing and
            // loop forever.
            if (end == std::string_view::npos) break;
            help.remove_prefix(end + 1);
            line += std::string(kHelpIndent, ' ');
        }
        text += line;
    }
    return text + std::string(kHelpTail);
}

std::string ParseSimFaults(std::string_view list, SimFaults& faults) {
    // Items are applied to a copy, so with "busy-stuck,foo" the first item succeeds but the
    // caller's faults stay untouched.
    SimFaults changed = faults;
    std::string_view rest = list;
    while (true) {
        const std::size_t comma = rest.find(',');
        const std::string_view item = rest.substr(0, comma);
        // Catches an empty list, doubled commas and a trailing comma, which leaves an empty rest
        // for one more round.
        if (item.empty()) return "empty fault in the list " + Quoted(list);
        if (std::string problem = ApplyItem(item, changed); !problem.empty()) return problem;
        if (comma == std::string_view::npos) break;
        rest.remove_prefix(comma + 1);
    }
    faults = std::move(changed);
    return {};
}
