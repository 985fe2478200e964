// The output helper: a regular file replaced only when complete, anything else written as it
// is and never removed, "-" as standard output.

#include "platform/host/output_file.hpp"

#include <fcntl.h>
#include <grp.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "support/folder_entries.hpp"
#include "support/process_runner.hpp"

namespace vuv {
namespace {

namespace fs = std::filesystem;
using test::FolderEntries;
using test::ReadFile;
using test::ScratchDir;
using test::WriteText;

// True when the stream took the whole text. The bytes may still sit in its buffer, so a failing
// device can show up as late as Commit.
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
    // Pushes the bytes out of the stream's buffer; without this the old content below would prove
    // little, as nothing might have been written anywhere yet.
    std::fflush(out.Stream());
    EXPECT_EQ(ReadFile(file), "old");
    ASSERT_TRUE(out.Commit()) << out.Error();
    EXPECT_EQ(ReadFile(file), "new bytes");
    // Whatever the new bytes were held in until Commit must be gone from the folder or have become
    // out.bin itself.
    EXPECT_EQ(FolderEntries(scratch.path()), (std::vector<std::string>{"out.bin"}));
}

TEST(OutputFile, AnOutputNeverCommittedLeavesTheFolderAsItWas) {
    const ScratchDir scratch;
    const fs::path old = scratch / "old.bin";
    WriteText(old, "old");
    // One path with a file and one without. Each OutputFile is destroyed at the end of its pass
    // with no Commit, and the destructor has to clean up: old.bin keeps its bytes and new.bin
    // never appears.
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
    // With this mask a new file asked for as 0666 becomes 0666 & ~027 = 0640, the mode expected of
    // new.bin below. The mask belongs to the whole process, so it is put back after the loop.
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
    fs::create_symlink("real/kept.bin", scratch / "to-kept");
    fs::create_symlink("real/later.bin", scratch / "dangling");  // leads to a file not made yet
    // The link's own name serves as the text, so each real file shows which link it was written
    // through.
    for (const char* link : {"to-kept", "dangling"}) {
        OutputFile out;
        ASSERT_TRUE(out.Open((scratch / link).string()) && Put(out, link) && out.Commit()) << out.Error();
        // Renaming a finished file over the link's path would turn the link into a regular file
        // and fail here.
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
    // Opening a FIFO for writing waits until someone opens it for reading, so the reader needs a
    // thread of its own. ReadFile returns when the last writer has closed.
    std::thread reader([&] { received = ReadFile(fifo); });
    {
        OutputFile out;
        ASSERT_TRUE(out.Open(fifo.string())) << out.Error();
        EXPECT_FALSE(out.Seekable());
        ASSERT_TRUE(Put(out, "through the fifo"));
        EXPECT_TRUE(out.Commit()) << out.Error();
    }
    // The block above has ended the output by now, so the reader sees the end of the data.
    // received may be read only after the join, as the thread writes to it.
    reader.join();
    EXPECT_EQ(received, "through the fifo");
    EXPECT_TRUE(fs::is_fifo(fifo));

    // Dropped without Commit: the FIFO is closed, never removed.
    std::thread second([&] { received = ReadFile(fifo); });
    {
        OutputFile out;
        ASSERT_TRUE(out.Open(fifo.string())) << out.Error();
    }
    second.join();
    // The second reader replaces the text of the first, so an empty string shows that the FIFO was
    // opened and closed with nothing sent.
    EXPECT_EQ(received, "");
    EXPECT_TRUE(fs::is_fifo(fifo));
}

TEST(OutputFile, AFullDeviceFailsTheCommitAndTheNodeStays) {
    if (geteuid() != 0) GTEST_SKIP() << "making a device node needs root";
    const ScratchDir scratch;
    const fs::path full = scratch / "full";
    // On Linux, character device 1,7 is the full device: it can be opened, but writes to it fail
    // for want of space. A node of the test's own is used so that a wrong removal would not hit
    // the one in /dev.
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
        // The result is left unchecked because it differs by case: 100 bytes fit the buffer and
        // seem written, while 65536 overrun it and fail here. Commit must report both.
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
    // F_GETFD gives -1 for a closed descriptor. The test runner goes on printing to standard
    // output after this test, so Commit must not close it.
    EXPECT_NE(fcntl(STDOUT_FILENO, F_GETFD), -1);
}

TEST(OutputFile, ProblemsAreFoundWithoutTouchingThePath) {
    const ScratchDir scratch;
    WriteText(scratch / "file", "x");
    fs::create_directory(scratch / "folder");
    ASSERT_EQ(mkfifo((scratch / "fifo").c_str(), 0600), 0);
    // The two links lead to each other, so resolving either never ends and the system gives up
    // with an error. A link may be made before its target exists.
    fs::create_symlink("loop-b", scratch / "loop-a");
    fs::create_symlink("loop-a", scratch / "loop-b");
    const struct {
        std::string Path;
        std::string Problem;
    } cases[] = {
        {"-", ""},
        {(scratch / "new.bin").string(), ""},
        {(scratch / "file").string(), ""},
        {(scratch / "fifo").string(), ""},  // checked without opening, which would wait
        {(scratch / "missing" / "x.bin").string(), "No such file or directory"},
        {(scratch / "folder").string(), "Is a directory"},
        {(scratch / "folder/").string(), "Is a directory"},
        {(scratch / "folder" / "..").string(), "Is a directory"},
        {(scratch / "file" / "x.bin").string(), "Not a directory"},
        {(scratch / "file/").string(), "Not a directory"},
        // Only a name that is not there is a new file; a link that leads nowhere is not one.
        {(scratch / "loop-a").string(), "Too many levels of symbolic links"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(OutputPlace(c.Path).Problem(), c.Problem) << c.Path;
        // Paths without a problem are only checked here: opening the FIFO would wait for a reader
        // that never comes.
        if (c.Problem.empty()) continue;
        OutputFile out;
        EXPECT_FALSE(out.Open(c.Path)) << c.Path;
        // Open given a bare path must come to the same finding as the separate check, word for
        // word.
        EXPECT_EQ(out.Error(), c.Problem) << c.Path;
    }
    fs::remove(scratch / "loop-a");
    fs::remove(scratch / "loop-b");
    // new.bin is not in the list: checking a place for a new file must not create it.
    EXPECT_EQ(FolderEntries(scratch.path()), (std::vector<std::string>{"fifo", "file", "folder"}));
    EXPECT_EQ(ReadFile(scratch / "file"), "x");
}

TEST(OutputFile, AFolderWithoutWriteAccessIsAProblem) {
    // Permission bits do not hold root back, so the folder made below would count as writable.
    if (geteuid() == 0) GTEST_SKIP() << "root may write anywhere";
    const ScratchDir scratch;
    fs::create_directory(scratch / "locked");
    WriteText(scratch / "locked" / "old.bin", "x");
    fs::permissions(scratch / "locked", fs::perms::owner_read | fs::perms::owner_exec);
    // old.bin itself may be written by its owner, yet it is refused like the new file: replacing a
    // file means changing entries in its folder, and that is what the folder's mode forbids.
    for (const char* name : {"new.bin", "old.bin"}) {
        EXPECT_EQ(OutputPlace((scratch / "locked" / name).string()).Problem(),
                  "its folder is not writable: Permission denied")
            << name;
    }
    // Write access has to come back, or old.bin could not be deleted when the scratch folder is
    // cleared away. The checks above are EXPECTs, so this line is reached even when they fail.
    fs::permissions(scratch / "locked", fs::perms::owner_all);
}

TEST(OutputFile, SameOutputSeesThroughSpellingsAndLinks) {
    const ScratchDir scratch;
    const std::string dir = scratch.path().string();
    WriteText(scratch / "a", "x");
    fs::create_symlink("a", scratch / "link");
    fs::create_symlink("sub/later", scratch / "dangling");
    fs::create_hard_link(scratch / "a", scratch / "hard");
    // The folder must exist for paths through it, such as sub/../a, to resolve at all.
    fs::create_directory(scratch / "sub");
    ASSERT_EQ(mkfifo((scratch / "fifo").c_str(), 0600), 0);
    // A pseudo-terminal gives a character device whose output does matter, in contrast to
    // /dev/null and /dev/zero in the table. O_NOCTTY keeps it from becoming the controlling
    // terminal of the process.
    const int terminal = posix_openpt(O_RDWR | O_NOCTTY);
    ASSERT_TRUE(terminal >= 0 && grantpt(terminal) == 0 && unlockpt(terminal) == 0);
    // Copied into a string because ptsname may return a static buffer.
    const std::string pts = ptsname(terminal);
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
        {dir + "/fifo", dir + "/fifo", true},
        {pts, pts, true},
        {dir + "/a", dir + "/b", false},
        {"-", dir + "/-", false},    // a file that happens to be called "-"
        {"-", "/dev/stdout", true},  // standard output by a name of its own
        {"-", dir + "/a", false},
        // What is thrown away cannot mix.
        {"/dev/null", "/dev/null", false},
        {"/dev/zero", "/dev/zero", false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(SameOutput(OutputPlace(c.A), OutputPlace(c.B)), c.Same) << c.A << " " << c.B;
    }
    // Held open through the loop: the terminal's name in pts disappears once this side is closed.
    close(terminal);
}

TEST(OutputFile, RelativePathsThatDoNotExistYetAreComparedInTheWorkingFolder) {
    const ScratchDir scratch;
    const fs::path saved = fs::current_path();
    // The working folder belongs to the whole process, so it is restored below, before the scratch
    // folder goes away. With EXPECTs in between, a failed check does not skip that.
    fs::current_path(scratch.path());
    EXPECT_TRUE(SameOutput(OutputPlace("x.wav"), OutputPlace("./x.wav")));
    EXPECT_FALSE(SameOutput(OutputPlace("x.wav"), OutputPlace("y.wav")));
    fs::current_path(saved);
}

// Two users besides root, of no account on most machines.
constexpr uid_t Nobody = 65534;
// Serves as an owner of the shared folder who is not the runner, which is root in this test.
constexpr uid_t Daemon = 1;

// In a sticky folder anyone may write to, a link is followed only when the user running the
// program or the folder's owner made it; anyone else's link is refused before anything is made.
TEST(OutputFile, ALinkInAStickyWorldWritableFolderIsFollowedOnlyWhenItsOwnerIsTrusted) {
    if (geteuid() != 0) GTEST_SKIP() << "links of other users need root to make";
    const std::string refused = "not following a link of another user in a sticky world-writable folder";
    // Mode 01777 is the sticky bit 01000 plus write access for others. The last two cases each
    // lack one of them, 0777 the sticky bit and 01775 the write access, and there even another
    // user's link is followed.
    const struct {
        const char* Case;
        mode_t FolderMode;
        uid_t FolderOwner;
        uid_t LinkOwner;
        const char* Output;  // under the folder
        bool Followed;
    } cases[] = {
        {"another user's link", 01777, 0, Nobody, "out", false},
        {"a link on the way", 01777, 0, Nobody, "through/precious", false},
        {"the runner's own link", 01777, 0, 0, "out", true},
        {"the folder owner's link", 01777, Daemon, Daemon, "out", true},
        {"a folder that is not sticky", 0777, 0, Nobody, "out", true},
        {"a sticky folder only its group may write", 01775, 0, Nobody, "out", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Case);
        const ScratchDir scratch;
        const fs::path shared = scratch / "shared";
        fs::create_directory(scratch / "mine");
        WriteText(scratch / "mine" / "precious", "precious");
        fs::create_directory(shared);
        ASSERT_EQ(chown(shared.c_str(), c.FolderOwner, 0), 0);
        // Set with chmod because the umask cuts the mode of a folder being created, but not this
        // one.
        ASSERT_EQ(chmod(shared.c_str(), c.FolderMode), 0);
        // Both links are planted in each case and lead to the same file: "out" directly, "through"
        // by way of its folder. The targets are relative to the shared folder that holds the
        // links.
        for (const auto& [name, target] : {std::pair{"out", "../mine/precious"}, std::pair{"through", "../mine"}}) {
            fs::create_symlink(target, shared / name);
            // lchown changes the owner of the link itself; chown would follow it and give away the
            // file or folder behind it.
            ASSERT_EQ(lchown((shared / name).c_str(), c.LinkOwner, 0), 0);
        }
        const std::string path = (shared / c.Output).string();
        OutputFile out;
        if (c.Followed) {
            ASSERT_TRUE(out.Open(path) && Put(out, "new") && out.Commit()) << out.Error();
            EXPECT_EQ(ReadFile(scratch / "mine" / "precious"), "new");
        } else {
            EXPECT_EQ(OutputPlace(path).Problem(), refused);
            EXPECT_FALSE(out.Open(path));
            EXPECT_EQ(out.Error(), refused);
            EXPECT_EQ(ReadFile(scratch / "mine" / "precious"), "precious");
        }
        // Holds in both branches: a followed link is written through, not replaced, and a refused
        // one is left alone.
        EXPECT_TRUE(fs::is_symlink(shared / "out"));
        EXPECT_EQ(FolderEntries(scratch / "mine"), (std::vector<std::string>{"precious"}));
    }
}

// The place is found when the output is checked; what is put there afterwards, before the
// output is opened or committed, is never followed, and a link or another file in its place
// makes the output fail with the old file as it was and no temporary file left.
TEST(OutputFile, APlaceTakenAfterTheCheckIsRefusedAndLeftAsItIs) {
    // The moments at which something is planted: between the check and Open, or between Open with
    // its writing and Commit.
    enum class When { BeforeOpen, BeforeCommit };
    const struct {
        const char* Case;
        bool OldFile;  // out.bin is there at the check
        When Planted;
        const char* Taker;  // "link", "file" or "none" (removed)
        const char* Error;  // empty: the output lands
    } cases[] = {
        {"a link where there was nothing", false, When::BeforeOpen, "link", "a link took its place during the run"},
        {"a link where there was nothing", false, When::BeforeCommit, "link", "a link took its place during the run"},
        {"a link in the old file's place", true, When::BeforeCommit, "link", "a link took its place during the run"},
        {"the old file swapped", true, When::BeforeOpen, "file", "another file took its place during the run"},
        {"the old file swapped", true, When::BeforeCommit, "file", "another file took its place during the run"},
        // Another run's output, made since, is replaced as a later writer would.
        {"a file where there was nothing", false, When::BeforeCommit, "file", ""},
        {"the old file removed", true, When::BeforeCommit, "none", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.Case) + (c.Planted == When::BeforeOpen ? " before Open" : " before Commit"));
        const ScratchDir scratch;
        const fs::path target = scratch / "out.bin";
        WriteText(scratch / "precious", "precious");
        if (c.OldFile) WriteText(target, "old");
        // Made beside it first and renamed into place: a file removed first could leave its
        // inode number to the new one.
        const auto take = [&] {
            const fs::path beside = scratch / "taker";
            // The link leads to "precious", so following it would overwrite that file, which is
            // checked after each case. Taker is compared as a string because == on two char
            // pointers would compare addresses.
            if (c.Taker == std::string("link")) fs::create_symlink("precious", beside);
            if (c.Taker == std::string("file")) WriteText(beside, "taker");
            if (c.Taker == std::string("none")) fs::remove(target);
            if (c.Taker != std::string("none")) fs::rename(beside, target);
        };
        // The place is looked up here, before anything is planted, and is moved into Open below.
        // Passing Open the path instead would look it up afresh and miss the gap this test is
        // about.
        OutputPlace place(target.string());
        ASSERT_EQ(place.Problem(), "");
        OutputFile out;
        if (c.Planted == When::BeforeOpen) take();
        const bool opened = out.Open(std::move(place));
        if (c.Planted == When::BeforeCommit) {
            // When the taker comes late, Open and the write must both have succeeded, so the
            // failure can only come from Commit.
            ASSERT_TRUE(opened && Put(out, "new")) << out.Error();
            take();
        }
        const bool committed = opened && out.Commit();
        // An empty message, whose first character is the terminating zero, marks the cases in
        // which the output must land.
        EXPECT_EQ(committed, *c.Error == 0);
        EXPECT_EQ(out.Error(), c.Error);
        EXPECT_EQ(ReadFile(scratch / "precious"), "precious");
        if (committed) {
            EXPECT_FALSE(fs::is_symlink(target));
            EXPECT_EQ(ReadFile(target), "new");
        } else if (c.Taker != std::string("none")) {
            // Reading the planted link goes through to "precious"; a swapped file still holds its
            // own text.
            EXPECT_EQ(ReadFile(target), c.Taker == std::string("link") ? "precious" : "taker");
        }
        std::vector<std::string> entries = {"out.bin", "precious"};
        // The same two names remain in all cases: where the old file was removed, Commit has put
        // out.bin back.
        EXPECT_EQ(FolderEntries(scratch.path()), entries);
    }
}

// Runs what in a child process as the user and groups given; true when it returns true.
template <typename What>
bool RunAs(uid_t user, gid_t group, std::vector<gid_t> groups, What what) {
    // The user is changed in a child because a process that has given up root in all three user
    // ids cannot take it back, and the tests after this one still need it.
    const pid_t child = fork();
    if (child == 0) {
        // The groups go first, while the child is still root: after setresuid it would no longer
        // be allowed to change them.
        const bool switched = setgroups(groups.size(), groups.data()) == 0 && setresgid(group, group, group) == 0 &&
                              setresuid(user, user, user) == 0;
        // _exit skips the exit handlers and the flushing of stream buffers copied from the parent,
        // which would print their text twice. The exit status is all that reaches the parent.
        _exit(switched && what() ? 0 : 1);
    }
    int status = 0;
    // child > 0 is tested first, since after a failed fork waitpid(-1) would wait for any child. A
    // child ended by a signal counts as false too.
    return child > 0 && waitpid(child, &status, 0) == child && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

TEST(OutputFile, AReplacedFileKeepsItsOwnerAndGroupWhereTheUserMayGiveThem) {
    if (geteuid() != 0) GTEST_SKIP() << "files of other users need root to make";
    constexpr uid_t User = 23400;
    constexpr gid_t Primary = 23400;
    constexpr gid_t Member = 23401;  // a group the user is in besides its own
    constexpr uid_t Other = 23402;   // another user and its group
    // An ordinary user cannot give a file to another user, and can give it only to a group it
    // belongs to. So the last two cases end with User as owner, and the group survives only where
    // it is Member.
    const struct {
        const char* Case;
        bool ByRoot;
        uid_t Owner;
        gid_t Group;
        uid_t NewOwner;
        gid_t NewGroup;
    } cases[] = {
        {"root replaces another user's file", true, Other, Other, Other, Other},
        {"the user's own file in another of its groups", false, User, Member, User, Member},
        {"another user's file in one of the user's groups", false, Other, Member, User, Member},
        {"another user's file in a group the user is not in", false, Other, Other, User, Primary},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Case);
        const ScratchDir scratch;
        // The user must be able to make and rename files here. The mode has no sticky bit, which
        // would keep User from replacing a file that belongs to Other.
        ASSERT_EQ(chmod(scratch.path().c_str(), 0777), 0);
        const fs::path file = scratch / "u.png";
        WriteText(file, "old");
        ASSERT_EQ(chown(file.c_str(), c.Owner, c.Group), 0);
        ASSERT_EQ(chmod(file.c_str(), 0666), 0);  // writable by the user, who may replace it
        const auto replace = [&] {
            OutputFile out;
            return out.Open(file.string()) && Put(out, "new") && out.Commit();
        };
        // Root replaces the file in this process, the user in a child. A failure there comes back
        // only as false, so out.Error() is not available here.
        EXPECT_TRUE(c.ByRoot ? replace() : RunAs(User, Primary, {Primary, Member}, replace));
        struct stat info {};
        ASSERT_EQ(stat(file.c_str(), &info), 0);
        EXPECT_EQ(ReadFile(file), "new");
        EXPECT_EQ(info.st_uid, c.NewOwner);
        EXPECT_EQ(info.st_gid, c.NewGroup);
        // 07777 drops the file type and keeps the permission, set-id and sticky bits: a regular
        // file's 0100666 becomes 0666.
        EXPECT_EQ(info.st_mode & 07777, 0666u);
    }
}

}  // namespace
}  // namespace vuv
