/*
 * Indexes a listing by label and by address, then finds the words of a line that lead to one of
 * its lines. The constructor fills both maps in one pass over the lines; LinksIn cuts a line at
 * blanks and looks each word up, first as a label and then as an address. Targets are positions in
 * the span given to the constructor, so a changed listing needs a new object.
 */
#include "disasm/ListingLinks.h"

#include <algorithm>
#include <cctype>

namespace {

constexpr std::size_t kLabelWidth = 12;
constexpr std::size_t kAddressWidth = 4;
// Where the text after the label column, the address and a blank begins.
constexpr std::size_t kBodyColumn = kLabelWidth + kAddressWidth + 1;

bool IsHex4(std::string_view word) {
    if (word.size() != kAddressWidth) return false;
    for (const char c : word) {
        // The cast matters for characters above 7F: a negative char passed to isxdigit is
        // undefined behaviour.
        if (!std::isxdigit(static_cast<unsigned char>(c))) return false;
    }
    return true;
}

std::string Upper(std::string_view word) {
    std::string upper(word);
    for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return upper;
}

// The address a line starts at: the four hex digits after the label column,
// followed by a blank or the line's end.
std::optional<std::string_view> LineAddress(std::string_view line) {
    if (line.size() < kLabelWidth + kAddressWidth) return std::nullopt;
    const std::string_view address = line.substr(kLabelWidth, kAddressWidth);
    if (!IsHex4(address)) return std::nullopt;
    // A line of exactly 16 characters ends with its address and passes; a longer one needs a blank
    // at column 16, so text that merely begins with four hex digits is turned down.
    if (line.size() > kLabelWidth + kAddressWidth && line[kLabelWidth + kAddressWidth] != ' ') {
        return std::nullopt;
    }
    return address;
}

// The result is a view into `text`, valid only as long as that text; a text made of `strip`
// characters alone gives an empty view.
std::string_view Trimmed(std::string_view text, std::string_view strip) {
    const std::size_t first = text.find_first_not_of(strip);
    if (first == std::string_view::npos) return {};
    const std::size_t last = text.find_last_not_of(strip);
    return text.substr(first, last - first + 1);
}

}  // namespace

ListingLinks::ListingLinks(std::span<const std::string> lines) {
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const std::string_view line = lines[i];
        const auto address = LineAddress(line);
        if (!address) continue;
        const std::string_view label = Trimmed(line.substr(0, kLabelWidth), " []");
        // A labelled line wins over the unlabelled ones at its address (the
        // heading a function's name gets above its first instruction).
        const auto [at, added] = addresses_.emplace(Upper(*address), Place{i, !label.empty()});
        if (!added && !label.empty() && !at->second.labelled) at->second = {i, true};
        // emplace keeps an existing entry, so a label that occurs twice leads to its first line.
        if (!label.empty()) labels_.emplace(std::string(label), i);
    }
}

bool ListingLinks::StartsAtAddress(std::string_view line) {
    return LineAddress(line).has_value();
}

std::optional<std::size_t> ListingLinks::targetOf(std::string_view word) const {
    // Labels go first: a label that reads like four hex digits, such as FACE, leads to its own
    // line and not to that address.
    if (const auto label = LabelLine(word)) return label;
    return AddressLine(Trimmed(word, "[]"));
}

std::vector<ListingLinks::Link> ListingLinks::LinksIn(std::string_view line) const {
    std::vector<Link> links;
    if (!LineAddress(line)) return links;
    // For a line that ends at its address (size 16) the search from column 17 finds nothing,
    // `stop` becomes 16 and the loop never runs.
    const std::size_t comment = line.find(';', kBodyColumn);
    const std::size_t stop = comment == std::string_view::npos ? line.size() : comment;
    std::size_t column = kBodyColumn;
    while (column < stop) {
        if (line[column] == ' ') {
            ++column;
            continue;
        }
        const std::size_t blank = line.find(' ', column);
        // A word that runs straight into the comment is cut at the semicolon.
        const std::size_t end = blank == std::string_view::npos ? stop : std::min(blank, stop);
        if (const auto target = targetOf(line.substr(column, end - column))) {
            links.push_back({column, end, *target});
        }
        column = end;
    }
    return links;
}

std::optional<ListingLinks::Link> ListingLinks::LinkAt(std::string_view line,
                                                       std::size_t column) const {
    for (const Link& link : LinksIn(line)) {
        // Counting `end` in cannot make two links claim one column: at least one blank separates
        // words, so the next link begins at `end` + 1 or later.
        if (column >= link.begin && column <= link.end) return link;
    }
    return std::nullopt;
}

std::optional<std::size_t> ListingLinks::LabelLine(std::string_view label) const {
    const auto found = labels_.find(std::string(label));
    if (found == labels_.end()) return std::nullopt;
    return found->second;
}

std::optional<std::size_t> ListingLinks::AddressLine(std::string_view hex4) const {
    if (!IsHex4(hex4)) return std::nullopt;
    // The keys are stored in upper case, so the word is raised too and 4a3f finds 4A3F.
    const auto found = addresses_.find(Upper(hex4));
    if (found == addresses_.end()) return std::nullopt;
    return found->second.line;
}
