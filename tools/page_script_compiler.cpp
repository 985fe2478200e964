#include "page_script_compiler.hpp"

#include "text/step_text.hpp"

namespace vuv::tools {
namespace {

struct PageMark {
    std::string_view Text;
    std::uint8_t Code;
};

constexpr PageMark PageMarks[] = {
    {"--- end page", EndPage},
    {"--- end text", EndText},
    {"--- wrap", WrapScript},
};

std::string Where(int sourceLine, int page, int line) {
    return std::to_string(sourceLine) + ": page " + std::to_string(page) + ", line " +
           std::to_string(line) + ": ";
}

}  // namespace

PageScriptResult CompilePageScript(std::string_view source) {
    PageScriptResult result;
    int sourceLine = 0;
    int page = 1;
    int linesOnPage = 0;
    bool ended = false;  // the last item was a page mark

    std::size_t start = 0;
    while (start < source.size()) {
        std::size_t end = source.find('\n', start);
        if (end == std::string_view::npos) end = source.size();
        std::string_view item = source.substr(start, end - start);
        start = end + 1;
        ++sourceLine;
        if (!item.empty() && item.back() == '\r') item.remove_suffix(1);

        if (item.empty() || item.front() == '#') continue;

        if (item.front() == '|') {
            if (item.size() < 2 || item.back() != '|') {
                result.Error = Where(sourceLine, page, linesOnPage + 1) + "a line must be written |TEXT|";
                return result;
            }
            const std::string_view text = item.substr(1, item.size() - 2);
            ++linesOnPage;
            if (linesOnPage > MaxPageLines) {
                result.Error = Where(sourceLine, page, linesOnPage) + "more than " +
                               std::to_string(MaxPageLines) + " lines on a page";
                return result;
            }
            if (text.size() > static_cast<std::size_t>(MaxLineGlyphs)) {
                result.Error = Where(sourceLine, page, linesOnPage) + std::to_string(text.size()) +
                               " glyphs, more than " + std::to_string(MaxLineGlyphs) + " on a line";
                return result;
            }
            for (const char c : text) {
                if (c < ' ' || c > '~') {
                    result.Error = Where(sourceLine, page, linesOnPage) +
                                   "only printable ASCII characters can be typed";
                    return result;
                }
            }
            if (linesOnPage > 1) result.Bytes.push_back(NewLine);
            result.Bytes.insert(result.Bytes.end(), text.begin(), text.end());
            ended = false;
            continue;
        }

        bool marked = false;
        for (const PageMark& mark : PageMarks) {
            if (item != mark.Text) continue;
            if (linesOnPage == 0) {
                result.Error = Where(sourceLine, page, 1) + "a page needs at least one line";
                return result;
            }
            result.Bytes.push_back(mark.Code);
            ++page;
            linesOnPage = 0;
            ended = mark.Code == EndText || mark.Code == WrapScript;
            marked = true;
        }
        if (!marked) {
            result.Error = Where(sourceLine, page, linesOnPage + 1) + "'" + std::string(item) +
                           "' is neither |TEXT| nor a page mark";
            return result;
        }
    }

    if (!ended) {
        result.Error = Where(sourceLine, page, linesOnPage) +
                       "the script must end with '--- end text' or '--- wrap'";
    }
    return result;
}

}  // namespace vuv::tools
