#include "options/model/option_trace.h"

#include <atomic>

namespace {
std::atomic<OptionTraceSink> g_sink{nullptr};
}  // namespace

OptionTraceSink SetOptionTraceSink(OptionTraceSink sink) {
    return g_sink.exchange(sink);
}

void TraceOption(std::string_view text) {
    if (OptionTraceSink sink = g_sink.load()) {
        sink(text);
    }
}
