/*
 * Saves an image under a numbered name that no file holds yet, in a folder the user is likely to
 * look in. The name is claimed first by creating an empty file exclusively; the output is then
 * written through WriteWholeOutput, which renames a complete temporary file over the claimed one.
 * The claim's device and inode numbers are kept so that a failed write removes that same file and
 * no other. Failures come back as text in Error, beside the path they concern.
 */
#include "platform/host/new_picture.hpp"

#include <fcntl.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <optional>

#include "platform/host/output_file.hpp"

extern char** environ;

namespace vuv {
namespace {

constexpr int MostNumberedNames = 99999;
constexpr std::string_view PngSuffix = ".png";

// Follows symbolic links, so a link to a folder counts as one.
bool IsFolder(const std::string& path) {
    struct stat info {};
    return !path.empty() && stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

// What `xdg-user-dir PICTURES` prints, without its line end; nothing when it is not installed
// or fails. Run without a shell, its messages dropped.
std::optional<std::string> XdgPicturesFolder() {
    std::array<int, 2> pipeEnds{};
    if (pipe2(pipeEnds.data(), O_CLOEXEC) != 0) return std::nullopt;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // The copy made on standard output stays open across the exec, while both original pipe ends
    // close there through O_CLOEXEC.
    posix_spawn_file_actions_adddup2(&actions, pipeEnds[1], STDOUT_FILENO);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    std::array<char*, 3> argv{const_cast<char*>("xdg-user-dir"), const_cast<char*>("PICTURES"), nullptr};
    pid_t child = 0;
    const int spawned = posix_spawnp(&child, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    // Our write end must go before the reading starts: read reports the end only once no write end
    // is open, so the loop below would otherwise never finish.
    close(pipeEnds[1]);
    std::string printed;
    if (spawned == 0) {
        std::array<char, 512> chunk{};
        for (ssize_t got = 0; (got = read(pipeEnds[0], chunk.data(), chunk.size())) != 0;) {
            if (got < 0 && errno == EINTR) continue;
            if (got < 0) break;
            printed.append(chunk.data(), static_cast<std::size_t>(got));
        }
    }
    close(pipeEnds[0]);
    if (spawned != 0) return std::nullopt;
    int status = 0;
    // Waiting also reaps the child; a signal that interrupts the wait only restarts it.
    while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) return std::nullopt;
    if (printed.ends_with('\n')) printed.pop_back();
    return printed;
}

}  // namespace

std::string PicturesFolder() {
    // The printed path is checked too, since the tool may name a folder that does not exist, or
    // print nothing.
    if (const std::optional<std::string> pictures = XdgPicturesFolder(); pictures && IsFolder(*pictures)) {
        return *pictures;
    }
    if (const char* home = std::getenv("HOME"); home != nullptr && IsFolder(home)) return home;
    return ".";
}

bool ClaimNewFile(const std::string& folder, std::string_view prefix, std::string_view suffix, ClaimedFile& claimed,
                  std::string& error) {
    const std::string stem = (folder.ends_with('/') ? folder : folder + "/") + std::string(prefix) + "-";
    for (int number = 1; number <= MostNumberedNames; ++number) {
        claimed.Path = stem + std::to_string(number) + std::string(suffix);
        // With O_EXCL even a dangling link counts as taken (EEXIST), so the search moves on: with
        // -1 and -2 there, -3 is made. The descriptor closes on return, leaving the empty file to
        // hold the name.
        const FileDescriptor made(open(claimed.Path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666));
        if (made) {
            struct stat info {};
            if (fstat(made.Get(), &info) != 0) {
                error = std::strerror(errno);
                return false;
            }
            claimed.Device = info.st_dev;
            claimed.Inode = info.st_ino;
            return true;
        }
        // Other errors, such as a missing folder, would meet each further number as well, so the
        // search ends here.
        if (errno != EEXIST) {
            error = std::strerror(errno);
            return false;
        }
    }
    error = "every name up to " + std::string(prefix) + "-" + std::to_string(MostNumberedNames) + std::string(suffix) +
            " is taken";
    return false;
}

SavedPicture SaveNewFile(const std::string& folder, std::string_view prefix, std::string_view suffix,
                         const OutputWriter& write) {
    SavedPicture saved;
    ClaimedFile claimed;
    if (!ClaimNewFile(folder, prefix, suffix, claimed, saved.Error)) {
        saved.Path = folder;
        return saved;
    }
    saved.Path = claimed.Path;
    // The empty file just made is ours alone: the whole output takes its place, or it goes. A
    // file or link put under its name meanwhile is someone else's and stays.
    if (!WriteWholeOutput(OutputPlace(claimed.Path), write, saved.Error)) {
        struct stat now {};
        // lstat looks at the name itself, so a link now standing there is not mistaken for the
        // file it points to.
        if (lstat(claimed.Path.c_str(), &now) == 0 && now.st_dev == claimed.Device && now.st_ino == claimed.Inode) {
            unlink(claimed.Path.c_str());
        }
    }
    return saved;
}

SavedPicture SaveNewPng(const std::string& folder, std::string_view prefix, const IndexedImage& image,
                        const ColourTable& palette) {
    // Capturing by reference holds because the writer runs before SaveNewFile returns.
    return SaveNewFile(folder, prefix, PngSuffix,
                       [&](std::FILE* out, std::string& error) { return WritePng(out, image, palette, 1, error); });
}

}  // namespace vuv
