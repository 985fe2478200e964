#pragma once
// Where a program's output goes, without harming what is there: a regular file (or a path
// not yet taken) is written to a temporary file beside it and renamed into place only when the
// output is complete, so a failed run leaves the old file as it was; a FIFO, a device or
// anything else that is not a regular file is written directly and never removed; "-" is
// standard output.

#include <cstdio>
#include <optional>
#include <string>

namespace vuv {

inline constexpr const char* StandardOutputName = "-";

// Why the path cannot take an output (its folder missing or not writable, a folder in its
// place...), checked without creating or opening anything; empty when it can.
std::optional<std::string> OutputProblem(const std::string& path);

// From now on SIGINT, SIGTERM and SIGHUP first remove the temporary files of outputs not yet
// committed, then end the program as they would have.
void RemoveUnfinishedOutputsOnSignals();

// Whether two output paths name the same file: the same spelling, the same file through
// links or hard links, or one file reached both by "-" and by a name such as /dev/stdout.
bool SameOutput(const std::string& a, const std::string& b);

class OutputFile {
public:
    OutputFile() = default;
    OutputFile(const OutputFile&) = delete;
    OutputFile& operator=(const OutputFile&) = delete;
    // An output never committed is dropped: its temporary file is removed, a direct one closed.
    ~OutputFile();

    // False with Error() set when the output cannot be started.
    bool Open(const std::string& path);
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
    bool OpenReplacement(const std::string& target);
    void Discard();

    std::FILE* stream_ = nullptr;
    bool seekable_ = false;
    std::string target_;     // the file the temporary one replaces at Commit
    std::string temporary_;  // empty when written directly
    std::string error_;
};

// Writes one output whole: write(stream, error) fills the stream, or returns false with a
// reason in error; only a complete output is kept. False with error set when any step fails.
template <typename Write>
bool WriteWholeOutput(const std::string& path, Write write, std::string& error) {
    OutputFile out;
    if (!out.Open(path) || !write(out.Stream(), error) || !out.Commit()) {
        if (error.empty()) error = out.Error();
        return false;
    }
    return true;
}

}  // namespace vuv
