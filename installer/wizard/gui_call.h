#pragma once
// Calls from the install worker into windows: GTK windows belong to the toolkit's thread, so a
// worker hands the call over and waits for its result, as the original's SendMessage did. On the
// toolkit's thread itself, or when no toolkit runs, the call runs at once.

#include <functional>
#include <optional>
#include <type_traits>
#include <utility>

namespace quenby {

// Runs `work` on the toolkit's thread and returns when it has run. The toolkit's thread must not
// wait for the calling thread meanwhile.
void RunOnGuiThread(const std::function<void()>& work);

// The same with a result.
template <class Work>
auto CallOnGuiThread(Work&& work) -> std::invoke_result_t<Work&> {
    using Result = std::invoke_result_t<Work&>;
    if constexpr (std::is_void_v<Result>) {
        RunOnGuiThread([&] { work(); });
    } else {
        std::optional<Result> result;
        RunOnGuiThread([&] { result.emplace(work()); });
        return std::move(*result);
    }
}

}  // namespace quenby
