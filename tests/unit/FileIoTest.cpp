#include <gtest/gtest.h>

#include "TempFolder.h"
#include "model/FileIo.h"

namespace {

namespace fs = std::filesystem;

TEST(FileIo, ReplaceKeepsPermissionsAndFollowsLinks) {
    TempFolder folder;
    const fs::path file = folder.Write("data.sr", "old");
    fs::permissions(file, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    fs::create_symlink(file, folder.File("link.sr"));

    ASSERT_EQ(ReplaceFileContent(folder.File("link.sr"), "new"), "");
    EXPECT_TRUE(fs::is_symlink(folder.File("link.sr")));
    EXPECT_EQ(folder.Read("data.sr"), "new");
    EXPECT_EQ(fs::status(file).permissions(),
              fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    EXPECT_EQ(folder.EntryCount(), 2);
}

TEST(FileIo, SplitLines) {
    const struct {
        const char* text;
        std::vector<std::string> lines;
    } cases[] = {
        {"", {}},
        {"a\r\nb\r\n", {"a", "b"}},
        {"a\nb", {"a", "b"}},
        {"\r\n\nx\r", {"", "", "x"}},
    };
    for (const auto& c : cases) EXPECT_EQ(SplitLines(c.text), c.lines) << '"' << c.text << '"';
}

}  // namespace
