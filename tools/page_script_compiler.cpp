#include "page_script_compiler.hpp"

#include "source_lines.hpp"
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

AssetResult CompilePageScript(std::string_view source) {
    AssetResult result;
    int page = 1;
    int linesOnPage = 0;
    bool ended = false;  // the last item was a page mark that ends the script

    auto fail = [&result](int sourceLine, int pageNumber, int line, const std::string& what) {
        result.Error = Where(sourceLine, pageNumber, line) + what;
        return false;
    };

    const int lastLine = ForEachLine(source, [&](int sourceLine, std::string_view item) {
        if (item.empty() || item.front() == '#') return true;

        if (item.front() == '|') {
            if (item.size() < 2 || item.back() != '|') {
                return fail(sourceLine, page, linesOnPage + 1, "a line must be written |TEXT|");
            }
            const std::string_view text = item.substr(1, item.size() - 2);
            ++linesOnPage;
            if (linesOnPage > MaxPageLines) {
                return fail(sourceLine, page, linesOnPage,
                            "more than " + std::to_string(MaxPageLines) + " lines on a page");
            }
            if (text.size() > static_cast<std::size_t>(MaxLineGlyphs)) {
                return fail(sourceLine, page, linesOnPage,
                            std::to_string(text.size()) + " glyphs, more than " +
                                std::to_string(MaxLineGlyphs) + " on a line");
            }
            for (const char c : text) {
                if (c < ' ' || c > '~') {
                    return fail(sourceLine, page, linesOnPage, "only printable ASCII characters can be typed");
                }
            }
            if (linesOnPage > 1) result.Bytes.push_back(NewLine);
            result.Bytes.insert(result.Bytes.end(), text.begin(), text.end());
            ended = false;
            return true;
        }

        for (const PageMark& mark : PageMarks) {
            if (item != mark.Text) continue;
            if (linesOnPage == 0) return fail(sourceLine, page, 1, "a page needs at least one line");
            result.Bytes.push_back(mark.Code);
            ++page;
            linesOnPage = 0;
            ended = mark.Code == EndText || mark.Code == WrapScript;
            return true;
        }
        return fail(sourceLine, page, linesOnPage + 1,
                    "'" + std::string(item) + "' is neither |TEXT| nor a page mark");
    });

    if (result.Error.empty() && !ended) {
        fail(lastLine, page, linesOnPage, "the script must end with '--- end text' or '--- wrap'");
    }
    return result;
}

}  // namespace vuv::tools
