#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "disasm/ListingLinks.h"

namespace {

// Lines of the demo ROM's listing, and one label in the SKD41 form.
const std::vector<std::string> kListing = {
    /* 0 */ "XROM 16,00  A002 000 040 ... A040  DEMO",
    /* 1 */ "            A040 ... ... ... \"DEMO\"                    ; 004 005 00D 08F ",
    /* 2 */ "\"DEMO\"      A040 000 ... ... NOP                       ; NOT programmable",
    /* 3 */ "\"VIEWR\"     A060 349 08C 0A0 GOSUB   LB_A0A0 [A0A0]    ; ?NC XQ  23D2, A06C",
    /* 4 */ "            A06A 017 ... ... JC  +02 LB_A06C [A06C]",
    /* 5 */ "LB_A06C     A06C 261 000 ... ?NC XQ  0098",
    /* 6 */ "            A06F - A09F  000 NOP     * 49 NOPs",
    /* 7 */ "[LB_A0A0]   A0A0 04E ... ... C=0     ALL",
    /* 8 */ "            A0A1 3E0 ... ... ?NC XQ  a0a0",
    /* 9 */ "            END OF USER CODE LB_A06C",
};

TEST(ListingLinks, LabelsAndAddressesLeadToTheirLines) {
    const ListingLinks links(kListing);
    struct Case {
        std::size_t line;
        std::string word;
        std::optional<std::size_t> target;  // none: the word is no link
    };
    const Case cases[] = {
        {0, "A040", 2},     // a FAT entry: the labelled line, not the heading
        {3, "LB_A0A0", 7},  // a label in the SKD41 form
        {3, "[A0A0]", 7},
        {4, "LB_A06C", 5},
        {4, "[A06C]", 5},
        {8, "a0a0", 7},             // a call target in lower case
        {5, "0098", std::nullopt},  // outside the listing
        {6, "A09F", std::nullopt},  // inside a run of NOPs
        {3, "GOSUB", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.word);
        const std::string& line = kListing[c.line];
        const std::size_t column = line.find(c.word, 17);
        ASSERT_NE(column, std::string::npos);
        const auto link = links.LinkAt(line, column);
        ASSERT_EQ(link.has_value(), c.target.has_value());
        if (!link) continue;
        EXPECT_EQ(link->target, *c.target);
        EXPECT_EQ(link->begin, column);
        EXPECT_EQ(link->end, column + c.word.size());
        // A click just after the last character still takes the link.
        EXPECT_TRUE(links.LinkAt(line, link->end));
    }
    // Comments, the label and address columns and lines without an address
    // hold no links.
    EXPECT_EQ(links.LinksIn(kListing[3]).size(), 2u);
    EXPECT_TRUE(links.LinksIn(kListing[5]).empty());
    EXPECT_TRUE(links.LinksIn(kListing[9]).empty());
    EXPECT_EQ(links.LabelLine("\"DEMO\""), 2u);
    EXPECT_EQ(links.AddressLine("A040"), 2u);
}

}  // namespace
