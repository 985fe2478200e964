#include "platform/host/output_file.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <atomic>
#include <cerrno>
#include <climits>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <system_error>

namespace vuv {
namespace {

namespace fs = std::filesystem;

constexpr int TemporaryNameTries = 100;
constexpr int MaxLinkHops = 40;  // as the kernel's own limit
// Room left in a 255-byte file name for the temporary name's dot, process id and counter.
constexpr std::size_t TemporaryBaseBytes = 200;

// The temporary files of outputs not yet committed, kept where a signal handler may read them:
// on whichever thread it runs, an encoder's included, so InUse is atomic, not only volatile.
constexpr std::size_t MaxUnfinished = 8;
struct UnfinishedName {
    std::atomic<bool> InUse = false;
    std::array<char, PATH_MAX> Path{};
};
static_assert(std::atomic<bool>::is_always_lock_free, "read by a signal handler");
std::array<UnfinishedName, MaxUnfinished> unfinished;

void RemoveUnfinished(int signal) {
    for (UnfinishedName& slot : unfinished) {
        if (slot.InUse) unlink(slot.Path.data());
    }
    std::signal(signal, SIG_DFL);
    std::raise(signal);
}

bool IsStandardOutput(const std::string& path) { return path == StandardOutputName; }

// The file a link leads to, so that renaming into place replaces that file and keeps the
// link; followed by hand since the file may not exist yet.
std::string FollowLinks(const std::string& path) {
    fs::path at = path;
    std::error_code ec;
    for (int hop = 0; hop < MaxLinkHops && fs::is_symlink(fs::symlink_status(at, ec)); ++hop) {
        const fs::path next = fs::read_symlink(at, ec);
        if (ec) break;
        at = next.is_absolute() ? next : at.parent_path() / next;
    }
    return at.string();
}

fs::path FolderOf(const std::string& path) {
    const fs::path folder = fs::path(path).parent_path();
    return folder.empty() ? fs::path(".") : folder;
}

std::optional<std::string> FolderProblem(const std::string& target) {
    const fs::path folder = FolderOf(target);
    struct stat info {};
    if (stat(folder.c_str(), &info) != 0) return std::strerror(errno);
    if (!S_ISDIR(info.st_mode)) return std::strerror(ENOTDIR);
    // The new file is made in the folder before it replaces the old one.
    if (access(folder.c_str(), W_OK | X_OK) == 0) return std::nullopt;
    return "its folder is not writable: " + std::string(std::strerror(errno));
}

void RememberUnfinishedOutput(const std::string& temporaryPath) {
    if (temporaryPath.size() >= PATH_MAX) return;
    for (UnfinishedName& slot : unfinished) {
        if (slot.InUse) continue;
        std::memcpy(slot.Path.data(), temporaryPath.c_str(), temporaryPath.size() + 1);
        slot.InUse = true;
        return;
    }
}

void ForgetUnfinishedOutput(const std::string& temporaryPath) {
    for (UnfinishedName& slot : unfinished) {
        if (slot.InUse && temporaryPath == slot.Path.data()) slot.InUse = false;
    }
}

// The file a path leads to, by device and inode; for "-", the one standard output is open on.
struct FileIdentity {
    dev_t Device;
    ino_t Inode;
    friend bool operator==(const FileIdentity&, const FileIdentity&) = default;
};

std::optional<FileIdentity> IdentityOf(const std::string& path) {
    struct stat info {};
    const int status = IsStandardOutput(path) ? fstat(STDOUT_FILENO, &info) : stat(path.c_str(), &info);
    if (status != 0) return std::nullopt;
    return FileIdentity{info.st_dev, info.st_ino};
}

}  // namespace

void RemoveUnfinishedOutputsOnSignals() {
    // A signal ignored from the start (nohup, a background job) stays ignored.
    for (const int signal : {SIGINT, SIGTERM, SIGHUP}) {
        if (std::signal(signal, RemoveUnfinished) == SIG_IGN) std::signal(signal, SIG_IGN);
    }
}

std::optional<std::string> OutputProblem(const std::string& path) {
    if (IsStandardOutput(path)) return std::nullopt;
    struct stat info {};
    if (stat(path.c_str(), &info) != 0) {
        if (errno != ENOENT) return std::strerror(errno);
        return FolderProblem(FollowLinks(path));
    }
    if (S_ISDIR(info.st_mode)) return std::strerror(EISDIR);
    if (access(path.c_str(), W_OK) != 0) return std::strerror(errno);
    return S_ISREG(info.st_mode) ? FolderProblem(FollowLinks(path)) : std::nullopt;
}

bool SameOutput(const std::string& a, const std::string& b) {
    if (a == b) return true;
    const std::optional<FileIdentity> identityA = IdentityOf(a);
    const std::optional<FileIdentity> identityB = IdentityOf(b);
    if (identityA || identityB) return identityA == identityB;
    if (IsStandardOutput(a) || IsStandardOutput(b)) return false;
    // Neither exists yet: links followed by hand, and absolute first, since for a relative path
    // none of which exists weakly_canonical stays relative.
    std::error_code ecA;
    std::error_code ecB;
    const fs::path canonicalA = fs::weakly_canonical(fs::absolute(FollowLinks(a), ecA), ecA);
    const fs::path canonicalB = fs::weakly_canonical(fs::absolute(FollowLinks(b), ecB), ecB);
    return !ecA && !ecB && canonicalA == canonicalB;
}

OutputFile::~OutputFile() { Discard(); }

bool OutputFile::Open(const std::string& path) {
    Discard();
    error_.clear();
    if (IsStandardOutput(path)) {
        stream_ = stdout;
        return true;
    }
    struct stat info {};
    if (stat(path.c_str(), &info) != 0 || S_ISREG(info.st_mode)) return OpenReplacement(FollowLinks(path));
    // Not a regular file: never created, truncated or removed by us, only written.
    const int fd = open(path.c_str(), O_WRONLY | O_CLOEXEC);
    if (fd < 0 || (stream_ = fdopen(fd, "wb")) == nullptr) {
        error_ = std::strerror(errno);
        if (fd >= 0) close(fd);
        return false;
    }
    return true;
}

bool OutputFile::OpenReplacement(const std::string& target) {
    struct stat old {};
    const bool replacing = stat(target.c_str(), &old) == 0;
    const std::string base = fs::path(target).filename().string().substr(0, TemporaryBaseBytes);
    const std::string stem = (FolderOf(target) / ("." + base + "." + std::to_string(getpid()) + ".")).string();
    for (int attempt = 0; attempt < TemporaryNameTries; ++attempt) {
        const std::string name = stem + std::to_string(attempt) + ".tmp";
        // Listed before it is made, so that no signal between the two leaves it behind (blocking
        // them would hold on this thread only; an encoder's thread may take them). At worst a
        // signal then removes a leftover of this name, which only a process of our id made.
        RememberUnfinishedOutput(name);
        // 0666 less the umask, as for any new file; a replaced file keeps its own mode. Open
        // for reading too, for a muxer that reads back what it wrote (MP4's index moved to the front).
        const int fd = open(name.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd < 0) {
            const int openError = errno;
            ForgetUnfinishedOutput(name);
            errno = openError;
            if (errno == EEXIST) continue;
            break;
        }
        if ((replacing && fchmod(fd, old.st_mode & 07777) != 0) || (stream_ = fdopen(fd, "wb")) == nullptr) {
            error_ = std::strerror(errno);
            close(fd);
            unlink(name.c_str());
            ForgetUnfinishedOutput(name);
            return false;
        }
        target_ = target;
        temporary_ = name;
        seekable_ = true;
        return true;
    }
    error_ = std::strerror(errno);
    return false;
}

bool OutputFile::Commit() {
    if (stream_ == nullptr) {
        if (error_.empty()) error_ = "the output was never opened";
        return false;
    }
    std::string failure;
    const auto fail = [&failure](const char* reason) {
        if (failure.empty()) failure = reason;
    };
    if (std::fflush(stream_) != 0) fail(std::strerror(errno));
    // A write that failed before and went unnoticed by its writer left no errno to tell.
    if (std::ferror(stream_) != 0) fail("an earlier write failed");
    if (failure.empty() && !temporary_.empty() && fsync(fileno(stream_)) != 0) fail(std::strerror(errno));
    if (stream_ != stdout && std::fclose(stream_) != 0) fail(std::strerror(errno));
    stream_ = nullptr;
    if (failure.empty() && !temporary_.empty() && std::rename(temporary_.c_str(), target_.c_str()) != 0) {
        fail(std::strerror(errno));
    }
    if (!failure.empty()) {
        error_ = failure;
        Discard();
        return false;
    }
    ForgetUnfinishedOutput(temporary_);
    temporary_.clear();
    return true;
}

void OutputFile::Discard() {
    if (stream_ != nullptr && stream_ != stdout) std::fclose(stream_);
    stream_ = nullptr;
    seekable_ = false;
    if (!temporary_.empty()) {
        unlink(temporary_.c_str());
        ForgetUnfinishedOutput(temporary_);
    }
    temporary_.clear();
}

}  // namespace vuv
