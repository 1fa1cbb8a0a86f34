#include "sim/SimFaultList.h"

#include <charconv>
#include <limits>

namespace {

// The largest count: reads-fail-after stores N + 1.
constexpr int MaxCount = std::numeric_limits<int>::max() - 1;

struct FaultKind {
    std::string_view name;
    bool counted;  // written "name:N"
    void (*apply)(SimFaults& faults, int count);
};

constexpr FaultKind FaultKinds[] = {
    {"silent-after", true, [](SimFaults& f, int n) { f.silentAfterWrites = n; }},
    // failAfterWrites names the first Write whose reply is lost.
    {"reads-fail-after", true, [](SimFaults& f, int n) { f.failAfterWrites = n + 1; }},
    {"unplug-after", true, [](SimFaults& f, int n) { f.unplugAfterWrites = n; }},
    {"busy-stuck", false, [](SimFaults& f, int) { f.stuckBusy = true; }},
};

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

std::string ParseSimFaults(std::string_view list, SimFaults& faults) {
    SimFaults changed = faults;
    std::string_view rest = list;
    while (true) {
        const std::size_t comma = rest.find(',');
        const std::string_view item = rest.substr(0, comma);
        if (item.empty()) return "empty fault in the list " + Quoted(list);
        if (std::string problem = ApplyItem(item, changed); !problem.empty()) return problem;
        if (comma == std::string_view::npos) break;
        rest.remove_prefix(comma + 1);
    }
    faults = std::move(changed);
    return {};
}
