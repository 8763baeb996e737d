#pragma once
// Windows Installer conditions and formatted text over a run's properties.

#include <functional>
#include <map>
#include <string>
#include <string_view>

namespace quenby::runner {

using PropertyMap = std::map<std::string, std::string, std::less<>>;

// A condition as the sequence and component tables hold it: property names, "quoted" texts and
// integers; = <> < > <= >= and ~= (equal without regard to case); NOT, AND, OR, XOR; parentheses.
// A bare property is true when it is set and not empty; the empty condition is true. A condition
// that does not parse is false (`valid`, when given, says so).
bool EvaluateCondition(std::string_view condition, const PropertyMap& properties, bool* valid = nullptr);

// "[NAME]" replaced by the property's value (empty when unset); "[\x]" by x; "[~]" by nothing.
// Other brackets stay as they are.
std::string FormatText(std::string_view text, const PropertyMap& properties);

}  // namespace quenby::runner
