#include "platform/host/output_file.hpp"

#include <fcntl.h>
#include <linux/magic.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/vfs.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cerrno>
#include <climits>
#include <csignal>
#include <cstring>
#include <deque>
#include <string_view>

namespace vuv {
namespace {

constexpr int TemporaryNameTries = 100;
constexpr int MaxLinkHops = 40;  // as the kernel's own limit
// Room left in a 255-byte file name for the temporary name's dot, process id and counter.
constexpr std::size_t TemporaryBaseBytes = 200;
constexpr int PathOnly = O_PATH | O_CLOEXEC;
// The memory devices that discard what is written to them: /dev/null and /dev/zero.
constexpr unsigned MemoryDevices = 1;
constexpr unsigned NullDevice = 3;
constexpr unsigned ZeroDevice = 5;

// The temporary files of outputs not yet committed, kept where a signal handler may read them:
// on whichever thread it runs, an encoder's included, so InUse is atomic, not only volatile.
constexpr std::size_t MaxUnfinished = 8;
struct UnfinishedName {
    std::atomic<bool> InUse = false;
    int Folder = -1;
    std::array<char, NAME_MAX + 1> Name{};
};
static_assert(std::atomic<bool>::is_always_lock_free, "read by a signal handler");
std::array<UnfinishedName, MaxUnfinished> unfinished;

void RemoveUnfinished(int signal) {
    for (UnfinishedName& slot : unfinished) {
        if (slot.InUse) unlinkat(slot.Folder, slot.Name.data(), 0);
    }
    std::signal(signal, SIG_DFL);
    std::raise(signal);
}

void RememberUnfinishedOutput(int folder, const std::string& name) {
    if (name.size() > NAME_MAX) return;
    for (UnfinishedName& slot : unfinished) {
        if (slot.InUse) continue;
        slot.Folder = folder;
        std::memcpy(slot.Name.data(), name.c_str(), name.size() + 1);
        slot.InUse = true;
        return;
    }
}

void ForgetUnfinishedOutput(int folder, const std::string& name) {
    for (UnfinishedName& slot : unfinished) {
        if (slot.InUse && slot.Folder == folder && name == slot.Name.data()) slot.InUse = false;
    }
}

std::string SystemError(int error = errno) { return std::strerror(error); }

bool SameFile(const struct stat& a, const struct stat& b) { return a.st_dev == b.st_dev && a.st_ino == b.st_ino; }

bool Discards(const struct stat& info) {
    return S_ISCHR(info.st_mode) && major(info.st_rdev) == MemoryDevices &&
           (minor(info.st_rdev) == NullDevice || minor(info.st_rdev) == ZeroDevice);
}

// The path's names in order, with "." for a path that ends in '/', which must be a folder.
std::deque<std::string> Components(std::string_view path) {
    std::deque<std::string> names;
    std::size_t start = 0;
    while (start < path.size()) {
        const std::size_t slash = std::min(path.find('/', start), path.size());
        if (slash > start) names.emplace_back(path.substr(start, slash - start));
        start = slash + 1;
    }
    if (!path.empty() && path.back() == '/') names.emplace_back(".");
    return names;
}

bool ReadLink(int folder, const std::string& name, std::string& text) {
    std::array<char, PATH_MAX> buffer{};
    const ssize_t length = readlinkat(folder, name.c_str(), buffer.data(), buffer.size());
    if (length < 0) return false;
    if (static_cast<std::size_t>(length) == buffer.size()) {
        errno = ENAMETOOLONG;
        return false;
    }
    text.assign(buffer.data(), static_cast<std::size_t>(length));
    return true;
}

// The protected-links rule: in a sticky folder that anyone may write to, a link is followed
// only when it belongs to the user who follows it or to the folder's owner, since anyone could
// have put it there, aimed at a file of the user's own.
std::optional<std::string> LinkRefusal(int folder, const struct stat& link) {
    struct stat info {};
    if (fstat(folder, &info) != 0) return SystemError();
    const bool shared = (info.st_mode & S_ISVTX) != 0 && (info.st_mode & S_IWOTH) != 0;
    if (!shared || link.st_uid == geteuid() || link.st_uid == info.st_uid) return std::nullopt;
    return "not following a link of another user in a sticky world-writable folder";
}

// /proc/self/fd/1 and its kin: links whose text names no path (pipe:[...]), only the kernel
// can follow them.
bool OnProcFileSystem(int folder) {
    struct statfs info {};
    return fstatfs(folder, &info) == 0 && info.f_type == PROC_SUPER_MAGIC;
}

// An O_PATH descriptor opened again for writing, as the kernel allows through /proc.
std::string ReopenPath(int node) { return "/proc/self/fd/" + std::to_string(node); }

// The old file's owner and group given to its replacement where this user may give them; where
// it may not, the group alone where it may, and otherwise neither.
bool KeepOwner(int fd, const struct stat& old) {
    struct stat made {};
    if (fstat(fd, &made) != 0) return false;
    if (made.st_uid == old.st_uid && made.st_gid == old.st_gid) return true;
    if (fchown(fd, old.st_uid, old.st_gid) == 0) return true;
    if (errno != EPERM) return false;
    if (made.st_gid == old.st_gid || fchown(fd, static_cast<uid_t>(-1), old.st_gid) == 0) return true;
    return errno == EPERM;
}

}  // namespace

FileDescriptor& FileDescriptor::operator=(FileDescriptor&& other) noexcept {
    if (this != &other) {
        if (fd_ >= 0) close(fd_);
        fd_ = other.Release();
    }
    return *this;
}

FileDescriptor::~FileDescriptor() {
    if (fd_ >= 0) close(fd_);
}

int FileDescriptor::Release() {
    const int fd = fd_;
    fd_ = -1;
    return fd;
}

OutputPlace::OutputPlace(const std::string& path) : path_(path) {
    if (path == StandardOutputName) {
        kind_ = Kind::StandardOutput;
        return;
    }
    problem_ = Find();
}

// Walks the path one name at a time from descriptor to descriptor. A link is read, checked by
// the protected-links rule and walked on from its folder; the kernel follows it as well, by its
// own rules, and the file it reaches must be the one the walk reaches. Only a name that does
// not exist (ENOENT) at the end is a new file; any other failure is the output's problem.
std::string OutputPlace::Find() {
    std::deque<std::string> rest = Components(path_);
    FileDescriptor at(open(!path_.empty() && path_.front() == '/' ? "/" : ".", PathOnly | O_DIRECTORY));
    if (!at) return SystemError();
    if (rest.empty()) return SystemError(path_.empty() ? ENOENT : EISDIR);
    int hops = 0;
    std::optional<struct stat> expected;  // what the kernel found through the first link
    while (!rest.empty()) {
        const std::string name = std::move(rest.front());
        rest.pop_front();
        const bool last = rest.empty();
        if (name == "." || name == "..") {
            if (name == ".." && !(at = FileDescriptor(openat(at.Get(), "..", PathOnly | O_DIRECTORY)))) {
                return SystemError();
            }
            if (last) return SystemError(EISDIR);
            continue;
        }
        struct stat info {};
        if (fstatat(at.Get(), name.c_str(), &info, AT_SYMLINK_NOFOLLOW) != 0) {
            if (errno != ENOENT || !last) return SystemError();
            if (expected) return "it changed while it was looked up";
            return SetFile(std::move(at), name, nullptr);
        }
        if (S_ISLNK(info.st_mode)) {
            if (++hops > MaxLinkHops) return SystemError(ELOOP);
            if (const auto refusal = LinkRefusal(at.Get(), info)) return *refusal;
            FileDescriptor node(openat(at.Get(), name.c_str(), PathOnly));
            struct stat target {};
            if (!node && errno != ENOENT) return SystemError();
            if (node && fstat(node.Get(), &target) != 0) return SystemError();
            if (node && OnProcFileSystem(at.Get()) && !S_ISREG(target.st_mode)) {
                if (S_ISDIR(target.st_mode)) {
                    if (last) return SystemError(EISDIR);
                    at = std::move(node);
                    continue;
                }
                if (!last) return SystemError(ENOTDIR);
                kind_ = Kind::Direct;
                node_ = std::move(node);
                return access(ReopenPath(node_.Get()).c_str(), W_OK) == 0 ? std::string() : SystemError();
            }
            if (node && last && !expected) expected = target;
            std::string text;
            if (!ReadLink(at.Get(), name, text)) return SystemError();
            if (!text.empty() && text.front() == '/' && !(at = FileDescriptor(open("/", PathOnly | O_DIRECTORY)))) {
                return SystemError();
            }
            std::deque<std::string> through = Components(text);
            rest.insert(rest.begin(), through.begin(), through.end());
            continue;
        }
        if (!last) {
            if (!S_ISDIR(info.st_mode)) return SystemError(ENOTDIR);
            if (!(at = FileDescriptor(openat(at.Get(), name.c_str(), PathOnly | O_DIRECTORY | O_NOFOLLOW)))) {
                return SystemError();
            }
            continue;
        }
        if (expected && !SameFile(*expected, info)) return "it changed while it was looked up";
        if (S_ISDIR(info.st_mode)) return SystemError(EISDIR);
        if (S_ISREG(info.st_mode)) return SetFile(std::move(at), name, &info);
        // Not a regular file: never created, truncated or removed by us, only written.
        node_ = FileDescriptor(openat(at.Get(), name.c_str(), PathOnly | O_NOFOLLOW));
        struct stat opened {};
        if (!node_ || fstat(node_.Get(), &opened) != 0) return SystemError();
        if (!SameFile(opened, info)) return "it changed while it was looked up";
        kind_ = Kind::Direct;
        return access(ReopenPath(node_.Get()).c_str(), W_OK) == 0 ? std::string() : SystemError();
    }
    return SystemError(EISDIR);  // the walk ended on "." or ".."
}

std::string OutputPlace::SetFile(FileDescriptor folder, const std::string& name, const struct stat* found) {
    kind_ = Kind::File;
    folder_ = std::move(folder);
    name_ = name;
    if (found != nullptr) {
        found_ = *found;
        if (faccessat(folder_.Get(), name_.c_str(), W_OK, 0) != 0) return SystemError();
    }
    // The new file is made in the folder before it replaces the old one.
    if (faccessat(folder_.Get(), ".", W_OK | X_OK, 0) == 0) return {};
    return "its folder is not writable: " + SystemError();
}

std::optional<struct stat> OutputPlace::Status() const {
    struct stat info {};
    switch (kind_) {
    case Kind::StandardOutput:
        if (fstat(STDOUT_FILENO, &info) == 0) return info;
        return std::nullopt;
    case Kind::Direct:
        if (fstat(node_.Get(), &info) == 0) return info;
        return std::nullopt;
    case Kind::File:
        return found_;
    }
    return std::nullopt;
}

std::optional<std::string> OutputPlace::Change(bool& occupied) const {
    struct stat now {};
    occupied = fstatat(folder_.Get(), name_.c_str(), &now, AT_SYMLINK_NOFOLLOW) == 0;
    if (!occupied) return errno == ENOENT ? std::nullopt : std::optional(SystemError());
    if (S_ISLNK(now.st_mode)) return "a link took its place during the run";
    // The old file, or where there was none a file another run has made since, is replaced.
    if (found_ ? !SameFile(now, *found_) : !S_ISREG(now.st_mode)) return "another file took its place during the run";
    return std::nullopt;
}

void RemoveUnfinishedOutputsOnSignals() {
    // A signal ignored from the start (nohup, a background job) stays ignored.
    for (const int signal : {SIGINT, SIGTERM, SIGHUP}) {
        if (std::signal(signal, RemoveUnfinished) == SIG_IGN) std::signal(signal, SIG_IGN);
    }
}

bool SameOutput(const OutputPlace& a, const OutputPlace& b) {
    using Kind = OutputPlace::Kind;
    // A file found is compared even when this user may not write it, for the clearer message.
    const std::optional<struct stat> statusA = a.Status();
    const std::optional<struct stat> statusB = b.Status();
    if ((statusA && Discards(*statusA)) || (statusB && Discards(*statusB))) return false;
    if (a.kind_ == Kind::StandardOutput && b.kind_ == Kind::StandardOutput) return true;
    if (statusA || statusB) return statusA && statusB && SameFile(*statusA, *statusB);
    if (!a.problem_.empty() || !b.problem_.empty()) return a.path_ == b.path_;
    // Two names not yet taken: the same name in the same folder.
    struct stat folderA {};
    struct stat folderB {};
    return a.kind_ == Kind::File && b.kind_ == Kind::File && a.name_ == b.name_ &&
           fstat(a.folder_.Get(), &folderA) == 0 && fstat(b.folder_.Get(), &folderB) == 0 && SameFile(folderA, folderB);
}

OutputFile::~OutputFile() { Discard(); }

bool OutputFile::Open(OutputPlace place) {
    Discard();
    error_.clear();
    if (!place.Problem().empty()) {
        error_ = place.Problem();
        return false;
    }
    place_.emplace(std::move(place));
    switch (place_->kind_) {
    case OutputPlace::Kind::StandardOutput:
        stream_ = stdout;
        return true;
    case OutputPlace::Kind::File:
        return OpenReplacement();
    case OutputPlace::Kind::Direct:
        break;
    }
    // The node found at the start, whatever its name leads to now.
    const int fd = open(ReopenPath(place_->node_.Get()).c_str(), O_WRONLY | O_CLOEXEC);
    if (fd < 0 || (stream_ = fdopen(fd, "wb")) == nullptr) {
        error_ = SystemError();
        if (fd >= 0) close(fd);
        return false;
    }
    return true;
}

bool OutputFile::OpenReplacement() {
    bool occupied = false;
    if (const auto change = place_->Change(occupied)) {
        error_ = *change;
        return false;
    }
    const int folder = place_->folder_.Get();
    const std::optional<struct stat>& old = place_->found_;
    const std::string stem = "." + place_->name_.substr(0, TemporaryBaseBytes) + "." + std::to_string(getpid()) + ".";
    for (int attempt = 0; attempt < TemporaryNameTries; ++attempt) {
        const std::string name = stem + std::to_string(attempt) + ".tmp";
        // Listed before it is made, so that no signal between the two leaves it behind (blocking
        // them would hold on this thread only; an encoder's thread may take them). At worst a
        // signal then removes a leftover of this name, which only a process of our id made.
        RememberUnfinishedOutput(folder, name);
        // 0666 less the umask, as for any new file; a replaced file keeps its own mode. Open
        // for reading too, for a muxer that reads back what it wrote (MP4's index moved to the front).
        const int fd = openat(folder, name.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd < 0) {
            const int openError = errno;
            ForgetUnfinishedOutput(folder, name);
            errno = openError;
            if (errno == EEXIST) continue;
            break;
        }
        // The owner first: a change of owner clears the set-user-ID and set-group-ID bits.
        if ((old && (!KeepOwner(fd, *old) || fchmod(fd, old->st_mode & 07777) != 0)) ||
            (stream_ = fdopen(fd, "wb")) == nullptr) {
            error_ = SystemError();
            close(fd);
            unlinkat(folder, name.c_str(), 0);
            ForgetUnfinishedOutput(folder, name);
            return false;
        }
        temporary_ = name;
        seekable_ = true;
        return true;
    }
    error_ = SystemError();
    return false;
}

// Renames the temporary file into the place found at the start, unless a link or another file
// has taken it since; what stands there is then left as it is.
std::optional<std::string> OutputFile::MoveIntoPlace() {
    const int folder = place_->folder_.Get();
    const char* target = place_->name_.c_str();
    bool occupied = false;
    if (auto change = place_->Change(occupied)) return change;
    if (!occupied) {
        // Nothing there: nothing may appear unseen between the look and the rename.
        if (renameat2(folder, temporary_.c_str(), folder, target, RENAME_NOREPLACE) == 0) return std::nullopt;
        if (errno == EEXIST) {
            if (auto change = place_->Change(occupied)) return change;
        } else if (errno != EINVAL) {
            return SystemError();
        }
    }
    if (renameat(folder, temporary_.c_str(), folder, target) != 0) return SystemError();
    return std::nullopt;
}

bool OutputFile::Commit() {
    if (stream_ == nullptr) {
        if (error_.empty()) error_ = "the output was never opened";
        return false;
    }
    std::string failure;
    const auto fail = [&failure](const std::string& reason) {
        if (failure.empty()) failure = reason;
    };
    if (std::fflush(stream_) != 0) fail(SystemError());
    // A write that failed before and went unnoticed by its writer left no errno to tell.
    if (std::ferror(stream_) != 0) fail("an earlier write failed");
    if (failure.empty() && !temporary_.empty() && fsync(fileno(stream_)) != 0) fail(SystemError());
    if (stream_ != stdout && std::fclose(stream_) != 0) fail(SystemError());
    stream_ = nullptr;
    if (failure.empty() && !temporary_.empty()) {
        if (const auto refusal = MoveIntoPlace()) fail(*refusal);
    }
    if (!failure.empty()) {
        error_ = failure;
        Discard();
        return false;
    }
    if (!temporary_.empty()) ForgetUnfinishedOutput(place_->folder_.Get(), temporary_);
    temporary_.clear();
    return true;
}

void OutputFile::Discard() {
    if (stream_ != nullptr && stream_ != stdout) std::fclose(stream_);
    stream_ = nullptr;
    seekable_ = false;
    if (!temporary_.empty()) {
        unlinkat(place_->folder_.Get(), temporary_.c_str(), 0);
        ForgetUnfinishedOutput(place_->folder_.Get(), temporary_);
    }
    temporary_.clear();
}

}  // namespace vuv
