#include <gtest/gtest.h>

#include <cerrno>
#include <csignal>
#include <memory>
#include <string>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "TempFolder.h"
#include "model/FileIo.h"

namespace {

namespace fs = std::filesystem;

// The system calls with one of them failing: the `occurrence`th call of
// `call` sets errno to `error` and fails. "short write" lets the first write
// put half of its bytes and fails the next one.
FileWriteCalls FailingCalls(const std::string& call, int occurrence, int error) {
    FileWriteCalls calls = SystemFileWriteCalls();
    auto seen = std::make_shared<int>(0);
    auto strike = [=] {
        if (++*seen != occurrence) return false;
        errno = error;
        return true;
    };
    if (call == "open") {
        calls.open = [real = calls.open, strike](const char* path, int flags, unsigned mode) {
            return strike() ? -1 : real(path, flags, mode);
        };
    } else if (call == "write") {
        calls.write = [real = calls.write, strike](int fd, const char* data, std::size_t count) {
            return strike() ? -1L : real(fd, data, count);
        };
    } else if (call == "short write") {
        calls.write = [real = calls.write, strike](int fd, const char* data, std::size_t count) {
            if (strike()) return -1L;
            return real(fd, data, count > 1 ? count / 2 : count);
        };
    } else if (call == "fchmod") {
        calls.fchmod = [real = calls.fchmod, strike](int fd, unsigned mode) {
            return strike() ? -1 : real(fd, mode);
        };
    } else if (call == "fsync") {
        calls.fsync = [real = calls.fsync, strike](int fd) { return strike() ? -1 : real(fd); };
    } else if (call == "close") {
        // The descriptor is released even when close reports an error.
        calls.close = [real = calls.close, strike](int fd) {
            const int result = real(fd);
            return strike() ? -1 : result;
        };
    } else if (call == "rename") {
        calls.rename = [real = calls.rename, strike](const char* from, const char* to) {
            return strike() ? -1 : real(from, to);
        };
    }
    return calls;
}

TEST(SafeWrite, AFailureAtAnyStepKeepsAWholeFileAndSaysWhy) {
    const std::string oldContent(3000, 'o');
    const std::string newContent(5000, 'n');
    struct Case {
        const char* step;
        const char* call;
        int occurrence;
        int error;
        bool replaced;  // the rename was done before the step failed
    };
    const Case cases[] = {
        {"creating the temporary file", "open", 1, ENOSPC, false},
        {"giving it the target's permissions", "fchmod", 1, EPERM, false},
        {"writing", "write", 1, EIO, false},
        {"a short write, then a full disk", "short write", 2, ENOSPC, false},
        {"flushing it to disk", "fsync", 1, EIO, false},
        {"closing it", "close", 1, EDQUOT, false},
        {"renaming it over the target", "rename", 1, EBUSY, false},
        {"opening the folder to sync it", "open", 2, EACCES, true},
        {"syncing the folder", "fsync", 2, EIO, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.step);
        TempFolder folder;
        const fs::path target = folder.Write("data.rom", oldContent);
        ::chmod(target.c_str(), 0640);
        const std::string message =
            ReplaceFileContent(target, newContent, FailingCalls(c.call, c.occurrence, c.error));
        EXPECT_EQ(message, "Cannot write file \"" + target.string() +
                               "\": " + std::generic_category().message(c.error));
        // Old or new, the file is always one of them whole.
        EXPECT_EQ(folder.Read("data.rom"), c.replaced ? newContent : oldContent);
        EXPECT_EQ(fs::status(target).permissions(),
                  fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
        EXPECT_EQ(folder.EntryCount(), 1) << "a temporary file was left behind";
    }
}

TEST(SafeWrite, TargetsThatCannotBeWrittenAreRefusedBeforeAnyWrite) {
    TempFolder folder;
    const fs::path readOnly = folder.Write("read-only.sr", "old");
    ::chmod(readOnly.c_str(), 0444);
    const struct {
        fs::path name;
        std::string reason;
    } cases[] = {
        {readOnly, "Permission denied"},
        {folder.File("no-such-folder/new.sr"), "No such file or directory"},
    };
    int calls = 0;
    FileWriteCalls counting = SystemFileWriteCalls();
    counting.open = [&, real = counting.open](const char* path, int flags, unsigned mode) {
        ++calls;
        return real(path, flags, mode);
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name.string());
        EXPECT_EQ(ReplaceFileContent(c.name, "new", counting),
                  "Cannot write file \"" + c.name.string() + "\": " + c.reason);
    }
    EXPECT_EQ(folder.Read("read-only.sr"), "old");
    EXPECT_EQ(folder.EntryCount(), 1);
    // Only the missing folder got as far as trying a temporary file.
    EXPECT_EQ(calls, 1);
}

volatile std::sig_atomic_t noted = 0;
extern "C" void NoteSignal(int) {
    noted = 1;
}
// What a command line does at a second Ctrl+C: back to the default, again.
extern "C" void EndOnSignal(int signal) {
    std::signal(signal, SIG_DFL);
    std::raise(signal);
}

// The process saving a file gets a signal while it writes the content. When
// the signal ends it, the old file is left whole and no temporary file beside
// it; a signal the program only notes lets the save finish.
TEST(SafeWrite, ASignalDuringTheSaveLeavesNoTemporaryFile) {
    const struct Case {
        const char* what;
        int signal;
        void (*handler)(int);  // null: the default action
        bool ends;
    } cases[] = {
        {"SIGTERM, default action", SIGTERM, nullptr, true},
        {"SIGINT, default action", SIGINT, nullptr, true},
        {"SIGHUP, default action", SIGHUP, nullptr, true},
        {"SIGINT noted by the program", SIGINT, NoteSignal, false},
        {"SIGINT whose handler ends the program", SIGINT, EndOnSignal, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TempFolder folder;
        const fs::path target = folder.Write("data.mod", "old");
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            if (c.handler) std::signal(c.signal, c.handler);
            FileWriteCalls calls = SystemFileWriteCalls();
            calls.write = [&c, real = calls.write](int fd, const char* data, std::size_t count) {
                std::raise(c.signal);
                return real(fd, data, count);
            };
            const bool saved = ReplaceFileContent(target, std::string(100000, 'n'), calls).empty();
            ::_exit(saved && noted == (c.handler == NoteSignal) ? 0 : 1);
        }
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        if (c.ends) {
            EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == c.signal) << status;
            EXPECT_EQ(folder.Read("data.mod"), "old");
        } else {
            EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
            EXPECT_EQ(folder.Read("data.mod"), std::string(100000, 'n'));
        }
        EXPECT_EQ(folder.EntryCount(), 1) << "a temporary file was left behind";
    }
}

}  // namespace
