// libFuzzer target for the parser of typed lengths. Built only with clang (-fsanitize=fuzzer);
// run e.g. `measurement_fuzz -max_total_time=60`. Whatever the text, a parsed length is finite
// and not negative, and its conversion is either refused or a whole number in range.
#include "options/dialogs/model/measurement.h"

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0)
        return 0;
    const bool metric = (data[0] & 1) != 0;
    std::wstring text;
    for (size_t i = 1; i < size; ++i)
        text.push_back(static_cast<wchar_t>(data[i]));
    namespace m = tarvo::ui::dialogs::measurement;
    const auto parsed = m::Parse(text, metric);
    if (!parsed)
        return 0;
    if (!std::isfinite(parsed->value) || parsed->value < 0 || parsed->unit < m::kMillimetre ||
        parsed->unit > m::kMile)
        std::abort();
    for (int target : {m::kMillimetre, m::kInch}) {
        const auto converted = m::ConvertToUnits(*parsed, target);
        if (converted && *converted < 0)
            std::abort();
    }
    return 0;
}
