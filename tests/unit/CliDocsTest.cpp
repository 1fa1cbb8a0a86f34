/*
 * Checks that the man page and the bash completion script follow the command table. Both texts are
 * generated once, then the test walks the table and looks for each command in both, for the
 * commands' own options in the script and for the device options in the page. A new entry in the
 * table is thus covered without a change here.
 */
#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "cli/BashCompletion.h"
#include "cli/CommandTable.h"
#include "cli/ManPage.h"

namespace {

// A name as roff writes it: minus signs escaped.
std::string Roff(std::string_view text) {
    std::string shown;
    for (const char c : text) shown += c == '-' ? std::string("\\-") : std::string(1, c);
    return shown;
}

TEST(CliDocs, ManPageAndCompletionNameEveryCommandAndOption) {
    // A small template with both placeholders is enough: they must be gone from the result.
    const std::string page = FillManPage(".TH TARVEL 1 \"\" \"@VERSION@\"\n@GRAMMAR@.SH FILES\n");
    const std::string script = BashCompletionScript();
    EXPECT_EQ(page.find("@GRAMMAR@"), std::string::npos);
    EXPECT_EQ(page.find("@VERSION@"), std::string::npos);
    for (const CommandSpec& command : CommandSpecs()) {
        const std::string name(command.name);
        SCOPED_TRACE(name);
        EXPECT_NE(page.find(".SS \"" + Roff(name)), std::string::npos);
        EXPECT_NE(script.find(" " + name), std::string::npos);
        EXPECT_NE(script.find("    " + name + ") options='"), std::string::npos);
        for (const OptionSpec& option : command.options) {
            // An option may have no long name. Searching for it would look for a bare "--", which
            // proves nothing.
            if (option.name.empty()) continue;
            EXPECT_NE(script.find("--" + std::string(option.name)), std::string::npos);
        }
    }
    for (const OptionSpec& option : DeviceOptionSpecs()) {
        if (!option.name.empty()) {
            EXPECT_NE(page.find(Roff("--" + std::string(option.name))), std::string::npos);
        }
    }
    // The escaped form is written out here, so this check does not depend on the Roff helper being
    // right.
    EXPECT_NE(page.find("\\-\\-slow"), std::string::npos);
    EXPECT_NE(script.find("complete -o filenames -F _tarvel tarvel"), std::string::npos);
}

}  // namespace
