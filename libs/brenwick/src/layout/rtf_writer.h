#pragma once
// Rich text from the plain text of pages. Pure text work, so it is tested without windows.

#include <string>
#include <vector>

namespace brenwick {

// An RTF document of the pages' UTF-8 text, a page break between pages: "\", "{" and "}" are
// escaped, line ends become paragraphs, characters beyond ASCII are "\uN?" (UTF-16 units as
// signed numbers), and bytes that are not UTF-8 become "?".
std::string RtfFromPages(const std::vector<std::string>& pages);

}  // namespace brenwick
