#pragma once
// An X server of the test's own (Xvfb on the first free display number), gone with the object.

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <initializer_list>
#include <string>
#include <vector>

namespace vuv::test {

class PrivateXvfb {
public:
    // extraArguments: for example "-extension", "MIT-SHM" to start it without shared memory.
    explicit PrivateXvfb(std::initializer_list<const char*> extraArguments = {}) {
        int displayNumber[2];
        if (pipe(displayNumber) != 0) return;
        server_ = fork();
        if (server_ == 0) {
            close(displayNumber[0]);
            const std::string fd = std::to_string(displayNumber[1]);
            std::vector<const char*> argv = {"Xvfb", "-displayfd",   fd.c_str(),  "-noreset", "-screen",
                                             "0",    "1280x1024x24", "-nolisten", "tcp"};
            argv.insert(argv.end(), extraArguments);
            argv.push_back(nullptr);
            execvp("Xvfb", const_cast<char* const*>(argv.data()));
            _exit(127);
        }
        close(displayNumber[1]);
        // The server writes the number and its newline apart, and dies when the newline finds
        // the pipe closed: read the whole line first.
        std::string line;
        char c = 0;
        while (server_ > 0 && line.size() < MaxDisplayLine && read(displayNumber[0], &c, 1) == 1 && c != '\n') {
            line += c;
        }
        close(displayNumber[0]);
        const std::string digits = line.substr(0, line.find_first_not_of("0123456789"));
        if (!digits.empty()) name_ = ":" + digits;
    }
    PrivateXvfb(const PrivateXvfb&) = delete;
    PrivateXvfb& operator=(const PrivateXvfb&) = delete;
    ~PrivateXvfb() {
        if (server_ <= 0) return;
        kill(server_, SIGTERM);
        waitpid(server_, nullptr, 0);
    }

    // The display's name (":N"), empty when the server did not start.
    const std::string& Name() const { return name_; }

private:
    static constexpr std::size_t MaxDisplayLine = 16;
    pid_t server_ = -1;
    std::string name_;
};

}  // namespace vuv::test
