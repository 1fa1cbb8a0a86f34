#pragma once

#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

// Where the jump targets of a disassembly listing lead. A line that starts at
// an address has the 12-character label column, then the address as four hex
// digits; its label (brackets of the SKD41 form taken off) and its address
// lead to it. In the rest of a line, before any comment, a word that is such a
// label, or four hex digits (bracketed or not) of an address some line starts
// at, is a link to that line.
class ListingLinks {
  public:
    struct Link {
        std::size_t begin;   // first column of the word
        std::size_t end;     // one past its last column
        std::size_t target;  // the line it leads to
    };

    ListingLinks() = default;
    explicit ListingLinks(std::span<const std::string> lines);

    // The line starts at an address: it has the label column and the address.
    static bool StartsAtAddress(std::string_view line);

    // The links of a line, in column order.
    std::vector<Link> LinksIn(std::string_view line) const;
    // The link whose word covers `column` (its end included, where a click
    // just after the last character lands).
    std::optional<Link> LinkAt(std::string_view line, std::size_t column) const;

    std::optional<std::size_t> LabelLine(std::string_view label) const;
    std::optional<std::size_t> AddressLine(std::string_view hex4) const;

  private:
    std::optional<std::size_t> targetOf(std::string_view word) const;

    struct Place {
        std::size_t line;
        bool labelled;
    };
    std::unordered_map<std::string, std::size_t> labels_;
    std::unordered_map<std::string, Place> addresses_;
};
