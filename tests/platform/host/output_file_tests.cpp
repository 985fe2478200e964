// The output helper: a regular file replaced only when complete, anything else written as it
// is and never removed, "-" as standard output.

#include "platform/host/output_file.hpp"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "support/folder_entries.hpp"
#include "support/process_runner.hpp"

namespace vuv {
namespace {

namespace fs = std::filesystem;
using test::FolderEntries;
using test::ReadFile;
using test::ScratchDir;

// The stream is a temporary, destroyed at the end of this statement, so the text is flushed and
// the file closed before a test opens the same path.
void WriteText(const fs::path& path, const std::string& text) { std::ofstream(path, std::ios::binary) << text; }

// True means only that the stream took every byte. A short text can still sit in the stdio buffer,
// so a full disk or device may not show until a flush or Commit.
bool Put(const OutputFile& out, const std::string& text) {
    return std::fwrite(text.data(), 1, text.size(), out.Stream()) == text.size();
}

TEST(OutputFile, ARegularFileIsReplacedOnlyWhenTheOutputIsCommitted) {
    const ScratchDir scratch;
    const fs::path file = scratch / "out.bin";
    WriteText(file, "old");
    OutputFile out;
    ASSERT_TRUE(out.Open(file.string())) << out.Error();
    EXPECT_TRUE(out.Seekable());
    ASSERT_TRUE(Put(out, "new bytes"));
    // Without this flush the nine bytes could still be in the stdio buffer, and the file would
    // read "old" even if the stream wrote straight into it.
    std::fflush(out.Stream());
    EXPECT_EQ(ReadFile(file), "old");
    ASSERT_TRUE(out.Commit()) << out.Error();
    EXPECT_EQ(ReadFile(file), "new bytes");
    // A single entry also shows that nothing used on the way to the finished file stays beside it.
    EXPECT_EQ(FolderEntries(scratch.path()), (std::vector<std::string>{"out.bin"}));
}

TEST(OutputFile, AnOutputNeverCommittedLeavesTheFolderAsItWas) {
    const ScratchDir scratch;
    const fs::path old = scratch / "old.bin";
    WriteText(old, "old");
    // Each `out` dies at the end of its pass without Commit, so both the existing and the new path
    // have been dropped by the time the folder is checked.
    for (const fs::path& path : {old, scratch / "new.bin"}) {
        OutputFile out;
        ASSERT_TRUE(out.Open(path.string())) << out.Error();
        ASSERT_TRUE(Put(out, "half an output"));
    }
    EXPECT_EQ(ReadFile(old), "old");
    EXPECT_EQ(FolderEntries(scratch.path()), (std::vector<std::string>{"old.bin"}));
}

TEST(OutputFile, AReplacedFileKeepsItsModeAndANewOneFollowsTheUmask) {
    const ScratchDir scratch;
    const fs::path old = scratch / "old.bin";
    const fs::path fresh = scratch / "new.bin";
    WriteText(old, "old");
    fs::permissions(old, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    // A mask of 027 takes group write and all access for others away: a file asked for with 0666
    // comes out as 0640, the mode expected of new.bin below. The mask belongs to the whole
    // process, so the old value is kept to be put back.
    const mode_t saved = umask(027);
    for (const fs::path& path : {old, fresh}) {
        OutputFile out;
        ASSERT_TRUE(out.Open(path.string()) && Put(out, "x") && out.Commit()) << out.Error();
    }
    umask(saved);
    EXPECT_EQ(fs::status(old).permissions(), fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    EXPECT_EQ(fs::status(fresh).permissions(), fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
}

TEST(OutputFile, ALinkStaysALinkAndTheFileItLeadsToIsWritten) {
    const ScratchDir scratch;
    fs::create_directory(scratch / "real");
    WriteText(scratch / "real" / "kept.bin", "old");
    // A relative link target is resolved from the folder that holds the link, not from the working
    // folder, so this one leads to real/kept.bin inside the scratch folder.
    fs::create_symlink("real/kept.bin", scratch / "to-kept");
    fs::create_symlink("real/later.bin", scratch / "dangling");  // leads to a file not made yet
    for (const char* link : {"to-kept", "dangling"}) {
        OutputFile out;
        // Each link's own name is the text written, so the contents read at the end show which
        // link led to which file.
        ASSERT_TRUE(out.Open((scratch / link).string()) && Put(out, link) && out.Commit()) << out.Error();
        EXPECT_TRUE(fs::is_symlink(scratch / link)) << link;
    }
    EXPECT_EQ(ReadFile(scratch / "real" / "kept.bin"), "to-kept");
    EXPECT_EQ(ReadFile(scratch / "real" / "later.bin"), "dangling");
}

TEST(OutputFile, AFifoIsWrittenDirectlyAndStaysAFifo) {
    const ScratchDir scratch;
    const fs::path fifo = scratch / "fifo";
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    std::string received;
    // Opening a FIFO to write waits until someone opens it to read, so the reader has to run on a
    // thread of its own before Open is called. `received` is looked at only after join, which
    // keeps the two threads from using it at once.
    std::thread reader([&] { received = ReadFile(fifo); });
    {
        // The inner block ends the life of `out` before the join. The reader meets the end of its
        // input only once no writer holds the FIFO open, so joining inside the block could wait
        // forever.
        OutputFile out;
        ASSERT_TRUE(out.Open(fifo.string())) << out.Error();
        EXPECT_FALSE(out.Seekable());
        ASSERT_TRUE(Put(out, "through the fifo"));
        EXPECT_TRUE(out.Commit()) << out.Error();
    }
    reader.join();
    EXPECT_EQ(received, "through the fifo");
    EXPECT_TRUE(fs::is_fifo(fifo));

    // Dropped without Commit: the FIFO is closed, never removed.
    std::thread second([&] { received = ReadFile(fifo); });
    {
        // Nothing is put here, yet Open is still needed: it releases the reader, which is waiting
        // for a writer.
        OutputFile out;
        ASSERT_TRUE(out.Open(fifo.string())) << out.Error();
    }
    second.join();
    // The thread assigns the whole string anew, so the text of the first round cannot linger here;
    // empty means that this round delivered no bytes.
    EXPECT_EQ(received, "");
    EXPECT_TRUE(fs::is_fifo(fifo));
}

TEST(OutputFile, AFullDeviceFailsTheCommitAndTheNodeStays) {
    if (geteuid() != 0) GTEST_SKIP() << "making a device node needs root";
    const ScratchDir scratch;
    const fs::path full = scratch / "full";
    // On Linux the character device 1, 7 is the one known as /dev/full, where every write fails
    // with ENOSPC. With a node in the scratch folder, a wrongful removal would cost this copy and
    // not the system's own.
    ASSERT_EQ(mknod(full.c_str(), S_IFCHR | 0666, makedev(1, 7)), 0);
    const struct {
        std::size_t Bytes;
        const char* Error;
    } cases[] = {
        {100, "No space left on device"},    // held in the stream's buffer until Commit
        {65536, "an earlier write failed"},  // written through at once, and failed there
        {0, nullptr},                        // dropped without Commit
    };
    for (const auto& c : cases) {
        OutputFile out;
        ASSERT_TRUE(out.Open(full.string())) << out.Error();
        // The result of fwrite is left alone because the failure has to come out of Commit: 100
        // bytes seem to succeed here, while 65536 already fail. The temporary string lives until
        // the call returns, so its data stays valid.
        std::fwrite(std::string(c.Bytes, 'x').data(), 1, c.Bytes, out.Stream());
        if (c.Error != nullptr) {
            EXPECT_FALSE(out.Commit());
            EXPECT_EQ(out.Error(), c.Error);
        }
    }
    EXPECT_TRUE(fs::is_character_file(full));
}

TEST(OutputFile, DashIsStandardOutputAndCommitLeavesItOpen) {
    OutputFile out;
    ASSERT_TRUE(out.Open("-"));
    EXPECT_EQ(out.Stream(), stdout);
    EXPECT_FALSE(out.Seekable());  // whatever stdout is, the output may not go back on it
    EXPECT_TRUE(out.Commit());
    // F_GETFD only queries the descriptor and gives -1 once it is closed, so the check writes
    // nothing to the test's own output.
    EXPECT_NE(fcntl(STDOUT_FILENO, F_GETFD), -1);
}

TEST(OutputFile, ProblemsAreFoundWithoutTouchingThePath) {
    const ScratchDir scratch;
    WriteText(scratch / "file", "x");
    fs::create_directory(scratch / "folder");
    ASSERT_EQ(mkfifo((scratch / "fifo").c_str(), 0600), 0);
    const struct {
        std::string Path;
        std::optional<std::string> Problem;
    } cases[] = {
        {"-", std::nullopt},
        {(scratch / "new.bin").string(), std::nullopt},
        {(scratch / "file").string(), std::nullopt},
        {(scratch / "fifo").string(), std::nullopt},  // checked without opening, which would wait
        {(scratch / "missing" / "x.bin").string(), "No such file or directory"},
        {(scratch / "folder").string(), "Is a directory"},
        {(scratch / "file" / "x.bin").string(), "Not a directory"},
    };
    for (const auto& c : cases) EXPECT_EQ(OutputProblem(c.Path), c.Problem) << c.Path;
    // new.bin must be missing from this list, since a check that tried the path by creating it
    // would leave it behind. The contents of "file" are read as well, because opening it for
    // writing could have emptied it.
    EXPECT_EQ(FolderEntries(scratch.path()), (std::vector<std::string>{"fifo", "file", "folder"}));
    EXPECT_EQ(ReadFile(scratch / "file"), "x");
}

TEST(OutputFile, AFolderWithoutWriteAccessIsAProblem) {
    if (geteuid() == 0) GTEST_SKIP() << "root may write anywhere";
    const ScratchDir scratch;
    fs::create_directory(scratch / "locked");
    WriteText(scratch / "locked" / "old.bin", "x");
    // The execute bit stays so that names inside can still be looked up; only adding or replacing
    // entries is forbidden. That is why old.bin is refused too, although it exists.
    fs::permissions(scratch / "locked", fs::perms::owner_read | fs::perms::owner_exec);
    for (const char* name : {"new.bin", "old.bin"}) {
        EXPECT_EQ(OutputProblem((scratch / "locked" / name).string()), "its folder is not writable: Permission denied")
            << name;
    }
    // Deleting old.bin takes write access to its folder, so the access is given back before
    // `scratch` goes away.
    fs::permissions(scratch / "locked", fs::perms::owner_all);
}

TEST(OutputFile, SameOutputSeesThroughSpellingsAndLinks) {
    const ScratchDir scratch;
    const std::string dir = scratch.path().string();
    WriteText(scratch / "a", "x");
    fs::create_symlink("a", scratch / "link");
    fs::create_symlink("sub/later", scratch / "dangling");
    // A hard link is a second name for the same file, with no path to follow from one to the
    // other, so only the identity of the file itself can show the match.
    fs::create_hard_link(scratch / "a", scratch / "hard");
    // The folder must exist for the spellings with "sub/.." to resolve, while sub/later is left
    // unmade so that "dangling" leads nowhere yet.
    fs::create_directory(scratch / "sub");
    const struct {
        std::string A;
        std::string B;
        bool Same;
    } cases[] = {
        {"-", "-", true},
        {dir + "/a", dir + "/a", true},
        {dir + "/a", dir + "/./sub/../a", true},
        {dir + "/a", dir + "/link", true},
        {dir + "/a", dir + "/hard", true},
        {dir + "/new", dir + "/sub/../new", true},      // neither exists yet
        {dir + "/dangling", dir + "/sub/later", true},  // a link to a file not made yet
        {dir + "/a", dir + "/b", false},
        {"-", dir + "/-", false},    // a file that happens to be called "-"
        {"-", "/dev/stdout", true},  // standard output by a name of its own
        {"-", dir + "/a", false},
    };
    for (const auto& c : cases) EXPECT_EQ(SameOutput(c.A, c.B), c.Same) << c.A << " " << c.B;
}

TEST(OutputFile, RelativePathsThatDoNotExistYetAreComparedInTheWorkingFolder) {
    const ScratchDir scratch;
    const fs::path saved = fs::current_path();
    // The working folder is shared by the whole process. The checks below are EXPECTs, which go on
    // after a failure, so the line that restores it is still reached.
    fs::current_path(scratch.path());
    EXPECT_TRUE(SameOutput("x.wav", "./x.wav"));
    EXPECT_FALSE(SameOutput("x.wav", "y.wav"));
    fs::current_path(saved);
}

}  // namespace
}  // namespace vuv
