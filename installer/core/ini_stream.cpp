/*
 * Splits the text in one pass: the line handler gathers keys under the current section name, and a
 * header or the end of the text flushes them into the container. Keys ahead of the first header go
 * under the empty name.
 */
#include "installer/core/ini_stream.h"

#include "installer/core/text_util.h"

namespace quenby {

bool ParseIniStream(std::string_view text, IniContainer& container) {
    std::string name;
    IniSection keys;
    auto flush = [&] {
        if (!keys.empty())
            container.emplace(name, std::move(keys));
        // A moved-from map has no specified content, so it is emptied before the next section.
        keys.clear();
    };
    auto line = [&](std::string_view raw, bool headerAllowed) {
        const std::string trimmed = Trim(raw);
        if (trimmed.empty())
            return;
        if (headerAllowed && Contains(trimmed, "[")) {
            flush();
            name = RemoveChar(RemoveChar(trimmed, '['), ']');
            return;
        }
        const std::size_t equals = trimmed.find('=');
        // Only the first "=" splits, and blanks beside it stay: "a =b=c" gives key "a " and value
        // "b=c".
        if (equals != std::string::npos)
            keys.emplace(trimmed.substr(0, equals), trimmed.substr(equals + 1));
    };
    std::size_t start = 0;
    for (std::size_t end; (end = text.find('\n', start)) != std::string_view::npos; start = end + 1)
        line(text.substr(start, end - start), true);
    line(text.substr(start), false);
    flush();
    return true;
}

}  // namespace quenby
