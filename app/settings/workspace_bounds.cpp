// The workspace file's depth scan.
#include "app/settings/workspace_bounds.h"

namespace tarvo::settings {

namespace {

// The position just past `end` found from `from`, or the text's end.
std::size_t After(std::string_view text, std::size_t from, std::string_view end) {
    const std::size_t at = text.find(end, from);
    return at == std::string_view::npos ? text.size() : at + end.size();
}

// The position just past the '>' that ends a tag opened at `from`, passing over quoted values.
std::size_t TagEnd(std::string_view text, std::size_t from, bool& selfClosing) {
    char quote = 0;
    for (std::size_t i = from; i < text.size(); ++i) {
        const char c = text[i];
        if (quote) {
            if (c == quote)
                quote = 0;
        } else if (c == '"' || c == '\'') {
            quote = c;
        } else if (c == '>') {
            selfClosing = i > from && text[i - 1] == '/';
            return i + 1;
        }
    }
    selfClosing = false;
    return text.size();
}

// Past a declaration such as <!DOCTYPE ...>, whose internal subset in brackets may hold '>'.
std::size_t DeclarationEnd(std::string_view text, std::size_t from) {
    int brackets = 0;
    char quote = 0;
    for (std::size_t i = from; i < text.size(); ++i) {
        const char c = text[i];
        if (quote) {
            if (c == quote)
                quote = 0;
        } else if (c == '"' || c == '\'') {
            quote = c;
        } else if (c == '[') {
            ++brackets;
        } else if (c == ']') {
            --brackets;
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
            i = DeclarationEnd(text, open + 2);
        } else if (rest.starts_with("</")) {
            if (depth > 0)
                --depth;
            i = After(text, open + 2, ">");
        } else {
            bool selfClosing = false;
            i = TagEnd(text, open + 1, selfClosing);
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
