/*
 * Checks on real files how the file helpers replace, read and probe what a path names, and how
 * text is split into lines. Each test that touches the disk builds its own TempFolder, so entry
 * counts there show whether a save left something extra behind. Most helpers hand back an error as
 * text, with an empty string for success, so the tests compare whole messages. OddFiles supplies
 * the paths that are not regular files, and the reading, missing-file and replacing tests share
 * it.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>

#include "OddFiles.h"
#include "TempFolder.h"
#include "mod/PosixModFile.h"
#include "model/ClonixHex.h"
#include "model/FileIo.h"
#include "model/RomFile.h"
#include "model/SrFile.h"
#include "sim/SimImageFile.h"

namespace {

namespace fs = std::filesystem;

TEST(FileIo, ReplaceKeepsPermissionsAndFollowsLinks) {
    TempFolder folder;
    const fs::path file = folder.Write("data.sr", "old");
    // Mode 0640 differs from the 0644 a new file gets under the common umask 022, so a replacement
    // that loses the old mode shows.
    fs::permissions(file, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    fs::create_symlink(file, folder.File("link.sr"));

    ASSERT_EQ(ReplaceFileContent(folder.File("link.sr"), "new"), "");
    EXPECT_TRUE(fs::is_symlink(folder.File("link.sr")));
    EXPECT_EQ(folder.Read("data.sr"), "new");
    EXPECT_EQ(fs::status(file).permissions(),
              fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    // Only data.sr and link.sr may remain; a leftover temporary file would make three.
    EXPECT_EQ(folder.EntryCount(), 2);
}

// A final line end adds no empty line, while a blank line in the middle is kept. In the last case
// the text splits into "\r\n", "\n" and "x\r", so a closing carriage return is dropped even with
// no newline after it.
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

// Every reader refuses at once what is not a regular file, naming it and the
// reason; none blocks on a FIFO or throws.
TEST(FileIo, ReadersOpenOnlyRegularFiles) {
    TempFolder folder;
    const struct {
        const char* reader;
        // Lambdas without captures convert to this plain pointer, which lets readers with
        // different signatures and error styles share one table that yields just the message.
        std::string (*read)(const fs::path& name);
    } readers[] = {
        {"rom",
         [](const fs::path& name) {
             RomImage image{};
             return ReadRomFile(name, image).message;
         }},
        {"sr",
         [](const fs::path& name) {
             SrSet set;
             return ReadSrFile(name, set).message;
         }},
        {"hex",
         [](const fs::path& name) {
             RomImage image{};
             return ImportClonixHex(name, image).message;
         }},
        {"simulator image",
         [](const fs::path& name) {
             SimImage image;
             std::string error;
             // The loop below sees only the text, so the returned flag has to be checked here.
             EXPECT_FALSE(loadSimImage(name.string(), image, error));
             return error;
         }},
        {"mod, to read",
         [](const fs::path& name) {
             std::string error;
             EXPECT_EQ(PosixModFile::Open(name, PosixModFile::Mode::ReadOnly, error), nullptr);
             return error;
         }},
        {"mod, to edit",
         [](const fs::path& name) {
             std::string error;
             EXPECT_EQ(PosixModFile::Open(name, PosixModFile::Mode::ReadWrite, error), nullptr);
             return error;
         }},
    };
    // Opening a FIFO to read normally waits for a writer, so a reader that lacks the check would
    // hang this loop rather than fail an expectation.
    for (const OddFile& odd : OddFiles(folder.File(""), ".x")) {
        for (const auto& reader : readers) {
            SCOPED_TRACE(std::string(reader.reader) + " reading a " + odd.what);
            const std::string message = reader.read(odd.path);
            EXPECT_EQ(message, "Cannot open file \"" + odd.path.string() + "\": " + odd.reason);
        }
    }
}

// Real images always hold cells; one without any still saves cleanly and is
// then refused as a whole.
TEST(FileIo, ASimulatorImageWithoutCellsSavesAndIsRefusedOnLoad) {
    TempFolder folder;
    const std::string name = folder.File("empty.img").string();
    std::string error;
    EXPECT_TRUE(saveSimImage(name, encodeSimImage(SimImage{}), SystemFileWriteCalls(), error))
        << error;
    const std::vector<std::uint16_t> before{1};
    SimImage image;
    // This assignment does not copy: sram refers to the storage of `before`. Equal data pointers
    // after the failed load therefore prove that the field was left alone, not refilled with equal
    // values. `before` must outlive the image.
    image.sram = before;
    EXPECT_FALSE(loadSimImage(name, image, error));
    EXPECT_FALSE(error.empty());
    EXPECT_EQ(image.sram.data(), before.data());
    EXPECT_EQ(image.sram.size(), 1u);
}

TEST(FileIo, WholeFileReadRefusesOneByteTooMany) {
    TempFolder folder;
    // Old content in the output string must be replaced, not appended to.
    std::string bytes = "stale";
    EXPECT_EQ(ReadWholeFile(folder.Write("ten", "0123456789"), 10, bytes), "");
    EXPECT_EQ(bytes, "0123456789");

    // Eleven bytes against a limit of ten is the smallest excess. The refusal also empties the
    // output, so a caller cannot go on with the ten bytes of the earlier read.
    const fs::path eleven = folder.Write("eleven", "0123456789A");
    EXPECT_EQ(ReadWholeFile(eleven, 10, bytes),
              "Cannot read file \"" + eleven.string() +
                  "\": the file is larger than 10 bytes, too large");
    EXPECT_EQ(bytes, "");
    // A prefix read takes what fits.
    EXPECT_EQ(ReadFileBytes(eleven, 10, bytes), "");
    EXPECT_EQ(bytes, "0123456789");
}

// The check follows links, so a link to nothing counts as missing, whereas an empty file is there.
TEST(FileIo, MissingMeansNothingThereNotAnyFailure) {
    TempFolder folder;
    fs::create_symlink("nowhere", folder.File("dangling"));
    EXPECT_TRUE(FileIsMissing(folder.File("none")));
    EXPECT_TRUE(FileIsMissing(folder.File("dangling")));
    EXPECT_FALSE(FileIsMissing(folder.Write("there", "")));
    // These include a link loop, which cannot be resolved but is still a different failure from
    // finding nothing.
    for (const OddFile& odd : OddFiles(folder.File(""), "")) {
        EXPECT_FALSE(FileIsMissing(odd.path)) << odd.what;
    }
}

TEST(FileIo, ReplaceThroughADanglingLinkCreatesTheLinkedFile) {
    TempFolder folder;
    fs::create_directory(folder.File("sub"));
    // A relative target counts from the folder of the link, not from the working directory, and
    // the chain adds a second link to follow before that.
    fs::create_symlink("sub/new.rom", folder.File("link.rom"));
    fs::create_symlink(folder.File("link.rom"), folder.File("chain.rom"));

    ASSERT_EQ(ReplaceFileContent(folder.File("chain.rom"), "new"), "");
    EXPECT_TRUE(fs::is_symlink(folder.File("chain.rom")));
    EXPECT_TRUE(fs::is_symlink(folder.File("link.rom")));
    EXPECT_EQ(folder.Read("sub/new.rom"), "new");
    // The count covers the top level only: sub, link.rom and chain.rom, but not new.rom inside
    // sub.
    EXPECT_EQ(folder.EntryCount(), 3);
}

TEST(FileIo, ReplaceRefusesWhatItMustNotReplace) {
    TempFolder folder;
    const fs::path readOnly = folder.Write("read-only.sr", "old");
    // On POSIX a rename over a file needs write permission on the folder, not on the file, so a
    // replace by rename has to look at the file's own mode to refuse this one.
    fs::permissions(readOnly, fs::perms::owner_read | fs::perms::group_read);
    // The folder "missing" does not exist, so unlike the dangling link in the test above, the
    // target cannot be created.
    fs::create_symlink("missing/target.sr", folder.File("lost.sr"));
    const std::vector<OddFile> odd = OddFiles(folder.File(""), ".sr");
    const struct {
        fs::path name;
        std::string reason;
    } cases[] = {
        {readOnly, "Permission denied"},
        {folder.File("lost.sr"), "No such file or directory (it links to \"" +
                                     folder.File("missing/target.sr").string() + "\")"},
        {odd[0].path, "not a regular file"},
        {odd[1].path, "Is a directory"},
        {odd[2].path, "Too many levels of symbolic links"},
    };
    // Taken after all the odd files exist, so that only the refused replacements could change it.
    const int entries = folder.EntryCount();
    for (const auto& c : cases) {
        EXPECT_EQ(ReplaceFileContent(c.name, "new"),
                  "Cannot write file \"" + c.name.string() + "\": " + c.reason);
    }
    EXPECT_EQ(folder.Read("read-only.sr"), "old");
    EXPECT_EQ(fs::status(odd[0].path).type(), fs::file_type::fifo);
    EXPECT_TRUE(fs::is_symlink(folder.File("lost.sr")));
    EXPECT_EQ(folder.EntryCount(), entries);  // no temporary file left behind
}

TEST(FileIo, ReplaceSavesTheLongestLegalName) {
    TempFolder folder;
    // Common Linux file systems allow 255 bytes in a name. A temporary name formed by adding a
    // suffix to this one would be too long, both for the first save and for the one over an
    // existing file.
    const std::string name(255, 'r');
    ASSERT_EQ(ReplaceFileContent(folder.File(name), "first"), "");
    ASSERT_EQ(ReplaceFileContent(folder.File(name), "second"), "");
    EXPECT_EQ(folder.Read(name), "second");
    EXPECT_EQ(folder.EntryCount(), 1);
}

}  // namespace
