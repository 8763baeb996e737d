#pragma once
// How large and how deep a stored workspace file may be before it is read into a tree: the tree
// is built, walked and freed recursively, so a file nested too deep would overflow the stack.

#include <cstddef>
#include <string_view>

namespace tarvo::settings {

// Far above what any layout the program saves needs (its layout trees nest at most a few dozen
// elements, and the whole file is a few tens of kilobytes).
constexpr std::size_t kMaxWorkspaceBytes = std::size_t{16} << 20;
constexpr std::size_t kMaxWorkspaceDepth = 256;

// Whether no element of the XML text lies deeper than `maxDepth` (the root is at depth 1). A scan
// of the text that builds nothing: comments, CDATA sections, processing instructions, the
// document type and quoted attribute values are passed over. A text that is not well-formed is
// let through as far as its depth goes; the parser refuses it.
bool XmlNestsWithin(std::string_view text, std::size_t maxDepth);

}  // namespace tarvo::settings
