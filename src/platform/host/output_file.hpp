#pragma once
// Where a program's output goes, without harming what is there: a regular file (or a path
// not yet taken) is written to a temporary file beside it and renamed into place only when the
// output is complete, so a failed run leaves the old file as it was; a FIFO, a device or
// anything else that is not a regular file is written directly and never removed; "-" is
// standard output.
//
// The place is found once, before the run, by descriptors: a symbolic link is followed as the
// kernel follows it, except that a link in a sticky folder anyone may write to (/tmp) is
// followed only when it belongs to the user running the program or to the folder's owner, as
// Linux's fs.protected_symlinks has it, whether that is on or not. The output then goes to the
// place found, and is refused if a link or another file has taken it meanwhile. A replaced file
// keeps its mode, and its owner and group where this user may give them (else the group alone).

#include <sys/stat.h>

#include <cstdio>
#include <optional>
#include <string>
#include <utility>

namespace vuv {

inline constexpr const char* StandardOutputName = "-";

// A descriptor owned alone, closed when it goes.
class FileDescriptor {
public:
    FileDescriptor() = default;
    explicit FileDescriptor(int fd) : fd_(fd) {}
    FileDescriptor(FileDescriptor&& other) noexcept : fd_(other.Release()) {}
    FileDescriptor& operator=(FileDescriptor&& other) noexcept;
    FileDescriptor(const FileDescriptor&) = delete;
    FileDescriptor& operator=(const FileDescriptor&) = delete;
    ~FileDescriptor();

    int Get() const { return fd_; }
    explicit operator bool() const { return fd_ >= 0; }
    int Release();

private:
    int fd_ = -1;
};

// Where one output path leads, found when it is made and kept for the output to go there.
class OutputPlace {
public:
    // Finds the place without creating or opening anything for writing.
    explicit OutputPlace(const std::string& path);

    const std::string& Path() const { return path_; }
    // Why the path cannot take an output (its folder missing or not writable, a folder in its
    // place, a link not to be followed...); empty when it can.
    const std::string& Problem() const { return problem_; }

private:
    friend class OutputFile;
    friend bool SameOutput(const OutputPlace& a, const OutputPlace& b);

    enum class Kind { StandardOutput, Direct, File };

    std::string Find();
    std::string SetFile(FileDescriptor folder, const std::string& name, const struct stat* found);
    // The file as it stands now, when there is one.
    std::optional<struct stat> Status() const;
    // Why the place no longer takes the output; occupied tells whether a file stands there.
    std::optional<std::string> Change(bool& occupied) const;

    std::string path_;
    std::string problem_;
    Kind kind_ = Kind::File;
    FileDescriptor node_;               // Direct: the FIFO or device itself, opened for its path only
    FileDescriptor folder_;             // File: the folder it is in
    std::string name_;                  // File: its name in that folder
    std::optional<struct stat> found_;  // File: the file there at the start; none for a new name
};

// From now on SIGINT, SIGTERM and SIGHUP first remove the temporary files of outputs not yet
// committed, then end the program as they would have.
void RemoveUnfinishedOutputsOnSignals();

// Whether two outputs would land in the same file: the same spelling, the same file through
// links or hard links, or one file reached both by "-" and by a name such as /dev/stdout. A
// device that discards what it is given (/dev/null, /dev/zero) takes any number of outputs.
bool SameOutput(const OutputPlace& a, const OutputPlace& b);

class OutputFile {
public:
    OutputFile() = default;
    OutputFile(const OutputFile&) = delete;
    OutputFile& operator=(const OutputFile&) = delete;
    // An output never committed is dropped: its temporary file is removed, a direct one closed.
    ~OutputFile();

    // False with Error() set when the output cannot be started.
    bool Open(OutputPlace place);
    bool Open(const std::string& path) { return Open(OutputPlace(path)); }
    // Where the bytes go; valid between a successful Open and Commit. A writer of its own (a
    // muxer) may write to and read back from its descriptor instead, never to both.
    std::FILE* Stream() const { return stream_; }
    // Whether the stream can go back to rewrite what it has written.
    bool Seekable() const { return seekable_; }
    // Flushes and closes the output and, for a regular file, renames it into place. False with
    // Error() set when any of it fails; the old file is then left as it was.
    bool Commit();

    const std::string& Error() const { return error_; }

private:
    bool OpenReplacement();
    std::optional<std::string> MoveIntoPlace();
    void Discard();

    std::optional<OutputPlace> place_;
    std::FILE* stream_ = nullptr;
    bool seekable_ = false;
    std::string temporary_;  // its name in the place's folder; empty when written directly
    std::string error_;
};

// Writes one output whole: write(stream, error) fills the stream, or returns false with a
// reason in error; only a complete output is kept. False with error set when any step fails.
template <typename Write>
bool WriteWholeOutput(OutputPlace place, Write write, std::string& error) {
    OutputFile out;
    if (!out.Open(std::move(place)) || !write(out.Stream(), error) || !out.Commit()) {
        if (error.empty()) error = out.Error();
        return false;
    }
    return true;
}

}  // namespace vuv
