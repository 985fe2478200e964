#pragma once
// Runs a program of the build and collects what it printed and how it ended.

#include <sys/wait.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace vuv::test {

struct ProcessResult {
    int status = -1;  // the exit status, or -1 when the process did not exit normally
    std::string out;
    std::string err;
};

inline std::string ReadFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

inline void WriteText(const std::filesystem::path& path, const std::string& text) {
    std::ofstream(path, std::ios::binary) << text;
}

inline std::vector<std::uint8_t> ReadBytes(const std::filesystem::path& path) {
    const std::string text = ReadFile(path);
    return {text.begin(), text.end()};
}

// A fresh folder under the system's temporary directory, removed with the object.
class ScratchDir {
public:
    ScratchDir() {
        std::string pattern = (std::filesystem::temp_directory_path() / "vuv-test-XXXXXX").string();
        path_ = mkdtemp(pattern.data());
    }
    ~ScratchDir() { std::filesystem::remove_all(path_); }
    const std::filesystem::path& path() const { return path_; }
    std::filesystem::path operator/(const std::string& name) const { return path_ / name; }

private:
    std::filesystem::path path_;
};

inline std::string ShellQuote(const std::string& word) {
    std::string quoted = "'";
    for (const char c : word) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return quoted + "'";
}

inline ProcessResult Run(const std::string& program, const std::vector<std::string>& args, const ScratchDir& scratch) {
    std::string command = ShellQuote(program);
    for (const std::string& a : args) command += " " + ShellQuote(a);
    const auto out = scratch / "stdout.txt";
    const auto err = scratch / "stderr.txt";
    command += " >" + ShellQuote(out.string()) + " 2>" + ShellQuote(err.string()) + " </dev/null";
    const int raw = std::system(command.c_str());
    ProcessResult result;
    if (raw != -1 && WIFEXITED(raw)) result.status = WEXITSTATUS(raw);
    result.out = ReadFile(out);
    result.err = ReadFile(err);
    std::filesystem::remove(out);
    std::filesystem::remove(err);
    return result;
}

// What a shell command prints on its standard output (its stderr goes to the test's own), and
// whether it ended well.
inline std::string Capture(const std::string& command, bool* ok = nullptr) {
    std::FILE* pipe = popen(command.c_str(), "r");
    if (ok != nullptr) *ok = false;
    if (pipe == nullptr) return {};
    std::string bytes;
    char chunk[65536];
    for (std::size_t n; (n = std::fread(chunk, 1, sizeof chunk, pipe)) > 0;) bytes.append(chunk, n);
    const int status = pclose(pipe);
    if (ok != nullptr) *ok = status == 0;
    return bytes;
}

// The video frames FFmpeg finds in a file, as ffprobe counts them ("" when it reads none).
inline std::string VideoFrames(const std::filesystem::path& file) {
    std::string count =
        Capture("ffprobe -v error -count_frames -select_streams v:0 -show_entries stream=nb_read_frames -of csv=p=0 " +
                ShellQuote(file.string()));
    while (!count.empty() && count.back() == '\n') count.pop_back();
    return count;
}

}  // namespace vuv::test
