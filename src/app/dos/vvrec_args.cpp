#include "app/dos/vvrec_args.hpp"

namespace vuv::dos {
namespace {

bool Same(const char* a, const char* b) {
    while (*a != 0 && *a == *b) {
        ++a;
        ++b;
    }
    return *a == *b;
}

// Without the C library's strlen, which string_view would call.
std::string_view View(const char* text) {
    std::size_t length = 0;
    while (text[length] != 0) ++length;
    return {text, length};
}

// The options that take a value, each at most once: a second value would silently replace the
// first, and the native recorder refuses that too.
constexpr const char* Valued[] = {"--frames", "--noise", "--keys", "--screen", "--opl-log"};
constexpr int ValuedCount = sizeof(Valued) / sizeof(Valued[0]);
constexpr int FramesOption = 0;

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

// The words of the tail, each ended by a NUL written over the blank after it.
int SplitWords(char* tail, char* (&words)[32]) {
    int count = 0;
    char* p = tail;
    while (*p != 0) {
        while (IsBlank(*p)) ++p;
        if (*p == 0) break;
        if (count == 32) return -1;
        words[count++] = p;
        while (*p != 0 && !IsBlank(*p)) ++p;
        if (*p != 0) *p++ = 0;
    }
    return count;
}

}  // namespace

bool ParseVvrecArgs(char* tail, VvrecOptions& options, VvrecArgsError& error) {
    char* words[32];
    const int count = SplitWords(tail, words);
    if (count < 0) {
        error = {"command line", {"too many words"}};
        return false;
    }
    bool given[ValuedCount] = {};
    for (int i = 0; i < count; ++i) {
        const char* name = words[i];
        if (Same(name, "--paced")) {
            options.Paced = true;
            continue;
        }
        int option = 0;
        while (option < ValuedCount && !Same(name, Valued[option])) ++option;
        if (option == ValuedCount) {
            error = {name, {"unknown option"}};
            return false;
        }
        if (given[option]) {
            error = {name, {"given twice"}};
            return false;
        }
        given[option] = true;
        if (i + 1 >= count) {
            error = {name, {"missing value"}};
            return false;
        }
        const char* value = words[++i];
        ValueProblem problem;
        if (Same(name, "--frames")) {
            problem = ParseFrames(View(value), options.Frames);
        } else if (Same(name, "--noise")) {
            problem = ParseNoise(View(value), options.Noise, options.NoiseBytes);
        } else if (Same(name, "--keys")) {
            problem = ParseKeys(View(value), options.Keys, options.KeyCount);
        } else if (Same(name, "--screen")) {
            options.ScreenPath = value;
        } else {
            options.OplLogPath = value;
        }
        if (problem) {
            error = {name, problem};
            return false;
        }
    }
    if (!given[FramesOption]) {
        error = {"--frames", {"missing (the number of frames to run)"}};
        return false;
    }
    // A press after the last frame would never happen: the user meant another run.
    for (std::size_t k = 0; k < options.KeyCount; ++k) {
        if (options.Keys[k].Last > options.Frames) {
            error = {"--keys", {"has a press after the last frame"}};
            return false;
        }
    }
    return true;
}

}  // namespace vuv::dos
