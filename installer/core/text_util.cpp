/*
 * Text helpers that return new strings and leave their input alone. The case-blind functions
 * compare upper-cased copies, and the two placeholder functions fill patterns without rescanning
 * what they insert. WrapText builds lines greedily, paragraph by paragraph, and turns to WordCut
 * when a single word is wider than a line; the caller's measure decides every fit.
 */
#include "installer/core/text_util.h"

#include <algorithm>

namespace quenby {

namespace {
char UpperAscii(char c) {
    // Bytes outside a to z pass unchanged, so UTF-8 sequences survive and the length stays the
    // same. FindNoCase relies on this: a position in the upper-cased copy is valid in the original
    // text.
    return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}
}  // namespace

std::string ToUpperAscii(std::string_view text) {
    std::string upper(text);
    std::transform(upper.begin(), upper.end(), upper.begin(), UpperAscii);
    return upper;
}

bool EqualsNoCase(std::string_view a, std::string_view b) {
    return ToUpperAscii(a) == ToUpperAscii(b);
}

std::size_t FindNoCase(std::string_view text, std::string_view needle) {
    return ToUpperAscii(text).find(ToUpperAscii(needle));
}

std::string Trim(std::string_view text) {
    constexpr std::string_view kBlanks = " \t\r\n\v\f";
    const std::size_t first = text.find_first_not_of(kBlanks);
    // Empty or all-blank text ends here; substr would throw on npos.
    if (first == std::string_view::npos)
        return {};
    const std::size_t last = text.find_last_not_of(kBlanks);
    return std::string(text.substr(first, last - first + 1));
}

std::string RemoveChar(std::string_view text, char c) {
    std::string result(text);
    result.erase(std::remove(result.begin(), result.end(), c), result.end());
    return result;
}

bool Contains(std::string_view text, std::string_view needle) {
    return text.find(needle) != std::string_view::npos;
}

std::string NativePath(std::string_view path) {
    std::string result;
    result.reserve(path.size());
    for (char c : path) {
        if (c == '\\')
            c = '/';
        // Compares with the output, so mixed runs such as "\/" fold too. A leading pair is no
        // exception: "//srv/a" becomes "/srv/a".
        if (c == '/' && !result.empty() && result.back() == '/')
            continue;
        result += c;
    }
    return result;
}

std::string WithPlaceholder(std::string_view pattern, std::string_view value) {
    std::string text(pattern);
    const std::size_t at = text.find("%s");
    if (at != std::string::npos)
        text.replace(at, 2, value);
    return text;
}

std::string WithInserts(std::string_view pattern, std::string_view first, std::string_view second) {
    std::string result;
    for (std::size_t i = 0; i < pattern.size(); ++i) {
        // A "%" at the end or before any other character is copied as it is, so "50%" and "%3"
        // come through unchanged.
        if (pattern[i] == '%' && i + 1 < pattern.size() && (pattern[i + 1] == '1' || pattern[i + 1] == '2')) {
            result += pattern[i + 1] == '1' ? first : second;
            ++i;
        } else {
            result += pattern[i];
        }
    }
    return result;
}

namespace {

// Where a word wider than a line is cut: after its last "/" that keeps the first part within the
// line, else after as many whole characters as fit, and one character at least.
std::size_t WordCut(std::string_view word, const std::function<bool(std::string_view)>& fits) {
    std::size_t anyCut = 0;
    std::size_t slashCut = 0;
    // The whole word is not tried, since the caller has already found it too wide. The loop stops
    // at the first prefix that does not fit, which assumes that a longer prefix is no narrower.
    for (std::size_t end = 1; end < word.size(); ++end) {
        // Only between whole UTF-8 characters: a continuation byte starts none.
        if ((static_cast<unsigned char>(word[end]) & 0xC0) == 0x80)
            continue;
        if (!fits(word.substr(0, end)))
            break;
        anyCut = end;
        // With room for 8 one-column characters, "/usr/local" has anyCut 8 but slashCut 5, so the
        // first piece is "/usr/".
        if (word[end - 1] == '/')
            slashCut = end;
    }
    if (slashCut != 0)
        return slashCut;
    if (anyCut != 0)
        return anyCut;
    // Not even one character fits: take it whole with its continuation bytes, so that the caller's
    // loop still advances.
    std::size_t first = 1;
    while (first < word.size() && (static_cast<unsigned char>(word[first]) & 0xC0) == 0x80)
        ++first;
    return first;
}

}  // namespace

std::vector<std::string> WrapText(std::string_view text, int width,
                                  const std::function<int(std::string_view)>& measure) {
    const auto fits = [&](std::string_view line) { return measure(line) <= width; };
    std::vector<std::string> lines;
    // A word on a line of its own, cut where it is wider; its last piece stays open for more.
    const auto alone = [&](std::string_view word) {
        while (!fits(word)) {
            const std::size_t cut = WordCut(word, fits);
            // What remains is one character wider than the line; it is kept, because cutting it
            // off would leave an empty piece.
            if (cut >= word.size())
                break;
            lines.emplace_back(word.substr(0, cut));
            word.remove_prefix(cut);
        }
        return std::string(word);
    };
    for (std::size_t start = 0;;) {
        // Without a further line break the paragraph runs to the end of the text. Empty text
        // therefore gives one empty line, and a final line break adds one.
        const std::size_t end = std::min(text.find('\n', start), text.size());
        const std::string_view paragraph = text.substr(start, end - start);
        std::size_t space = paragraph.find(' ');
        std::string line = alone(paragraph.substr(0, space));
        while (space != std::string_view::npos) {
            const std::size_t next = paragraph.find(' ', space + 1);
            // For the last word next is npos; the huge count that results is clamped by substr to
            // the rest of the paragraph.
            const std::string_view word = paragraph.substr(space + 1, next - (space + 1));
            std::string longer = line + ' ';
            longer += word;
            if (fits(longer)) {
                line = std::move(longer);
            } else {
                lines.push_back(std::move(line));
                // At width 5 with one column a character, "ab cd efghijk" gives "ab cd", then
                // "efghi", and "jk" stays open for the next word.
                line = alone(word);
            }
            space = next;
        }
        lines.push_back(std::move(line));
        if (end == text.size())
            break;
        start = end + 1;
    }
    return lines;
}

}  // namespace quenby
