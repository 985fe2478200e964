// Screenshots' files: the first free name of the series, claimed so that nothing is replaced
// and no two savers share one; the picture written whole; the pictures folder and its fallbacks.

#include "platform/host/new_picture.hpp"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "data/intro_palette.hpp"
#include "display/screen.hpp"
#include "support/folder_entries.hpp"
#include "support/process_runner.hpp"

namespace vuv {
namespace {

namespace fs = std::filesystem;
using test::FolderEntries;
using test::ReadFile;
using test::ScratchDir;
using test::WriteText;

// Claims a name and returns its path. The ClaimedFile ends here, yet the name stays taken, so a
// second call must give the next number. EXPECT is used because ASSERT cannot stand in a function
// that returns a value; after a failed claim the caller gets whatever Path holds.
std::string Claim(const fs::path& folder) {
    ClaimedFile claimed;
    std::string error;
    EXPECT_TRUE(ClaimNewFile(folder.string(), "vuvadeva", ".png", claimed, error)) << error;
    return claimed.Path;
}

TEST(NewPicture, TheFirstFreeNumberIsTakenAndNoFileOrLinkIsReplaced) {
    const ScratchDir scratch;
    WriteText(scratch / "vuvadeva-1.png", "one");
    WriteText(scratch / "vuvadeva-2.png", "two");
    WriteText(scratch / "vuvadeva-4.png", "four");
    // A link to where no file is yet: followed, it would make a file outside the folder.
    fs::create_symlink(scratch / "elsewhere.png", scratch / "vuvadeva-3.png");

    // Names 1, 2 and 4 are files and 3 is a link that leads nowhere, so 5 is the first name with
    // nothing at all under it; that claim then pushes the next call to 6.
    EXPECT_EQ(Claim(scratch.path()), (scratch / "vuvadeva-5.png").string());
    EXPECT_EQ(Claim(scratch.path()), (scratch / "vuvadeva-6.png").string());
    EXPECT_EQ(ReadFile(scratch / "vuvadeva-1.png"), "one");
    EXPECT_EQ(ReadFile(scratch / "vuvadeva-2.png"), "two");
    EXPECT_EQ(ReadFile(scratch / "vuvadeva-4.png"), "four");
    // Opening the dangling link for creation would have made this file, so its absence shows that
    // the link was passed over.
    EXPECT_FALSE(fs::exists(scratch / "elsewhere.png"));
}

TEST(NewPicture, SaversAtOnceNeverShareAName) {
    const ScratchDir scratch;
    constexpr int Savers = 8;
    constexpr int Each = 25;
    // Sized before the threads start: each thread appends to its own inner list and the outer one
    // no longer grows, so no lock is needed.
    std::vector<std::vector<std::string>> claimed(Savers);
    std::vector<std::thread> savers;
    for (int s = 0; s < Savers; ++s) {
        savers.emplace_back([&, s] {
            for (int i = 0; i < Each; ++i) claimed[s].push_back(Claim(scratch.path()));
        });
    }
    for (std::thread& saver : savers) saver.join();
    std::set<std::string> names;
    for (const auto& list : claimed) names.insert(list.begin(), list.end());
    // The set folds equal names together, so 8 * 25 = 200 entries mean that no name was handed out
    // twice; the loop below adds that they run from 1 to 200 without a gap.
    EXPECT_EQ(names.size(), static_cast<std::size_t>(Savers * Each));
    for (int n = 1; n <= Savers * Each; ++n) {
        EXPECT_EQ(names.count((scratch / ("vuvadeva-" + std::to_string(n) + ".png")).string()), 1u) << n;
    }
}

// The same bytes as --png writes, and nothing else left in the folder.
TEST(NewPicture, ThePictureIsThePngOfThePaletteAndNothingElseIsLeft) {
    const ScratchDir scratch;
    std::vector<std::uint8_t> pixels(static_cast<std::size_t>(ScreenWidth * ScreenHeight));
    // The value follows from the position, cut to a byte: pixel 37 gives 259 and is stored as 3,
    // pixel 320 gives 2241 and is stored as 193.
    for (std::size_t i = 0; i < pixels.size(); ++i) pixels[i] = static_cast<std::uint8_t>(i * 7 + i / 320);
    const IndexedImage image{pixels, ScreenWidth, ScreenHeight};
    const SavedPicture saved = SaveNewPng(scratch.path().string(), "vuvadeva", image, IntroPalette);
    ASSERT_EQ(saved.Error, "");
    EXPECT_EQ(saved.Path, (scratch / "vuvadeva-1.png").string());

    // Kept beside the scratch folder, not in it, so that the listing at the end shows just what
    // the save left.
    const fs::path expected = scratch.path().parent_path() / (scratch.path().filename().string() + ".expected");
    std::FILE* out = std::fopen(expected.c_str(), "wb");
    ASSERT_NE(out, nullptr);
    std::string error;
    ASSERT_TRUE(WritePng(out, image, IntroPalette, 1, error)) << error;
    std::fclose(out);
    EXPECT_EQ(ReadFile(saved.Path), ReadFile(expected));
    fs::remove(expected);
    EXPECT_EQ(FolderEntries(scratch.path()), (std::vector<std::string>{"vuvadeva-1.png"}));
}

TEST(NewPicture, AFolderThatCannotTakeItIsNamedWithTheReason) {
    const ScratchDir scratch;
    const std::vector<std::uint8_t> pixels(static_cast<std::size_t>(ScreenWidth * ScreenHeight));
    const std::string missing = (scratch / "gone").string();
    const SavedPicture saved = SaveNewPng(missing, "vuvadeva", {pixels, ScreenWidth, ScreenHeight}, IntroPalette);
    // With no file name to report, Path carries the folder that was asked for.
    EXPECT_EQ(saved.Path, missing);
    EXPECT_EQ(saved.Error, "No such file or directory");
    EXPECT_TRUE(FolderEntries(scratch.path()).empty());
}

// A save that fails removes the name it claimed, but not a file or link that has taken that
// name while the picture was being written: those are someone else's.
TEST(NewPicture, AFailedSaveRemovesOnlyTheFileItClaimed) {
    const struct {
        const char* What;
        void (*TakeTheName)(const fs::path& claimed, const fs::path& folder);  // during the write
        bool WriteFails;
        std::string Error;
        std::vector<std::string> Left;
    } cases[] = {
        {"the write fails", [](const fs::path&, const fs::path&) {}, true, "no room", {}},
        {"another file takes the name",
         [](const fs::path& claimed, const fs::path& folder) {
             // Made under another name and renamed over the claimed one: writing to the claimed
             // path itself would fill the file the saver already holds, and nothing would have
             // been swapped.
             WriteText(folder / "theirs.tmp", "theirs");
             fs::rename(folder / "theirs.tmp", claimed);
         },
         false,
         "another file took its place during the run",
         {"vuvadeva-1.png"}},
        {"a link takes the name",
         [](const fs::path& claimed, const fs::path& folder) {
             WriteText(folder / "theirs.png", "theirs");
             fs::create_symlink(folder / "theirs.png", folder / "link.tmp");
             fs::rename(folder / "link.tmp", claimed);
         },
         false,
         "a link took its place during the run",
         {"theirs.png", "vuvadeva-1.png"}},
    };
    for (const auto& c : cases) {
        const ScratchDir scratch;
        const fs::path claimed = scratch / "vuvadeva-1.png";
        const SavedPicture saved =
            SaveNewFile(scratch.path().string(), "vuvadeva", ".png", [&](std::FILE* out, std::string& error) {
                c.TakeTheName(claimed, scratch.path());
                if (c.WriteFails) error = "no room";
                // In the two swap cases the write itself succeeds, so the error has to come from
                // the saver noticing that the name no longer leads to its own file.
                return !c.WriteFails && std::fputs("picture", out) >= 0;
            });
        EXPECT_EQ(saved.Path, claimed.string()) << c.What;
        EXPECT_EQ(saved.Error, c.Error) << c.What;
        EXPECT_EQ(FolderEntries(scratch.path()), c.Left) << c.What;
        if (!c.Left.empty()) {
            EXPECT_EQ(ReadFile(claimed), "theirs") << c.What;
        }
    }
}

// Sets an environment variable for one scope, or unsets it (nullopt).
class ScopedVariable {
public:
    ScopedVariable(const char* name, const std::optional<std::string>& value) : name_(name) {
        // Copied at once, since the setenv or unsetenv below may invalidate the pointer getenv
        // returned.
        if (const char* old = std::getenv(name)) old_ = old;
        if (value) {
            setenv(name, value->c_str(), 1);
        } else {
            unsetenv(name);
        }
    }
    ScopedVariable(const ScopedVariable&) = delete;
    ScopedVariable& operator=(const ScopedVariable&) = delete;
    ~ScopedVariable() {
        if (old_) {
            setenv(name_, old_->c_str(), 1);
        } else {
            unsetenv(name_);
        }
    }

private:
    const char* name_;
    // Holds no value when the variable was not set, which the destructor restores by unsetting it;
    // a variable that was set but empty is set again.
    std::optional<std::string> old_;
};

TEST(NewPicture, ThePicturesFolderIsXdgsThenHomeThenTheWorkingFolder) {
    const ScratchDir scratch;
    const fs::path bin = scratch / "bin";
    const fs::path home = scratch / "home";
    // The spaces check that the script's output is taken as one path and not split into words.
    const fs::path pictures = scratch / "Bilder mit Leerzeichen";
    fs::create_directories(bin);
    fs::create_directories(home);
    fs::create_directories(pictures);
    // The first script prints the folder only when its argument is PICTURES, so that case also
    // checks what xdg-user-dir is asked for. The second names a folder that does not exist, which
    // must count as no answer.
    const struct {
        const char* What;
        std::optional<std::string> Script;  // xdg-user-dir's body; none: not installed
        bool HomeThere;
        std::string Expected;
    } cases[] = {
        {"xdg's folder", "[ \"$1\" = PICTURES ] && echo '" + pictures.string() + "'", true, pictures.string()},
        {"xdg's folder missing", "echo '" + (scratch / "nowhere").string() + "'", true, home.string()},
        {"xdg fails", "exit 1", true, home.string()},
        {"xdg not installed", std::nullopt, true, home.string()},
        {"no home either", std::nullopt, false, "."},
    };
    for (const auto& c : cases) {
        // Clears the script of the case before; otherwise "xdg not installed" would still find the
        // one that exits with 1.
        fs::remove(bin / "xdg-user-dir");
        if (c.Script) {
            // PATH will hold this folder alone, so the body has to make do with the shell's
            // builtins, and the shell is named by its full path.
            WriteText(bin / "xdg-user-dir", "#!/bin/sh\n" + *c.Script + "\n");
            fs::permissions(bin / "xdg-user-dir", fs::perms::owner_all);
        }
        // Hides an xdg-user-dir the machine may have. Both variables are put back at the end of
        // each pass, before the next case sets them.
        const ScopedVariable path("PATH", bin.string());
        const ScopedVariable homeVariable("HOME", c.HomeThere ? std::optional(home.string()) : std::nullopt);
        EXPECT_EQ(PicturesFolder(), c.Expected) << c.What;
    }
}

}  // namespace
}  // namespace vuv
