// The workspace file's depth scan.
#include "app/settings/workspace_bounds.h"

namespace tarvo::settings {

namespace {

// The position just past `end` found from `from`, or the text's end.
std::size_t After(std::string_view text, std::size_t from, std::string_view end) {
    const std::size_t at = text.find(end, from);
    return at == std::string_view::npos ? text.size() : at + end.size();
}

// The position just past the '>' that ends markup opened at `from`, passing over quoted values and,
// in a declaration such as <!DOCTYPE ...>, over its internal subset in brackets, which may hold '>'.
std::size_t MarkupEnd(std::string_view text, std::size_t from, bool declaration) {
    int brackets = 0;
    char quote = 0;
    for (std::size_t i = from; i < text.size(); ++i) {
        const char c = text[i];
        if (quote) {
            if (c == quote)
                quote = 0;
        } else if (c == '"' || c == '\'') {
            quote = c;
        } else if (declaration && (c == '[' || c == ']')) {
            brackets += c == '[' ? 1 : -1;
        } else if (c == '>' && brackets <= 0) {
            return i + 1;
        }
    }
    return text.size();
}

}  // namespace

bool XmlNestsWithin(std::string_view text, std::size_t maxDepth) {
    std::size_t depth = 0;
    std::size_t i = 0;
    while (i < text.size()) {
        const std::size_t open = text.find('<', i);
        if (open == std::string_view::npos)
            break;
        const std::string_view rest = text.substr(open);
        if (rest.starts_with("<!--")) {
            i = After(text, open + 4, "-->");
        } else if (rest.starts_with("<![CDATA[")) {
            i = After(text, open + 9, "]]>");
        } else if (rest.starts_with("<?")) {
            i = After(text, open + 2, "?>");
        } else if (rest.starts_with("<!")) {
            i = MarkupEnd(text, open + 2, true);
        } else if (rest.starts_with("</")) {
            if (depth > 0)
                --depth;
            i = After(text, open + 2, ">");
        } else {
            i = MarkupEnd(text, open + 1, false);
            const bool selfClosing = i >= open + 3 && text[i - 1] == '>' && text[i - 2] == '/';
            // An empty element is a node of the tree as deep as one with content.
            if (depth + 1 > maxDepth)
                return false;
            if (!selfClosing)
                ++depth;
        }
    }
    return true;
}

}  // namespace tarvo::settings
