// The C++ quoting rule for the JavaScript twin's test (message_text_tests.mjs): each line of
// standard input is a text in hex digits, each line of standard output that text Quoted.
#include <iostream>
#include <string>

#include "message/message_text.hpp"

int main() {
    std::string line;
    while (std::getline(std::cin, line)) {
        std::string text;
        for (std::size_t i = 0; i + 1 < line.size(); i += 2) {
            text += static_cast<char>(std::stoi(line.substr(i, 2), nullptr, 16));
        }
        std::cout << vuv::Quoted(text) << '\n';
    }
    return 0;
}
