/*
 * Keeps one process-wide sink in an atomic pointer and passes trace lines to it.
 */
#include "options/model/option_trace.h"

#include "platform/base/exception_text.h"

#include <atomic>
#include <string>

namespace {
std::atomic<OptionTraceSink> g_sink{nullptr};
}  // namespace

OptionTraceSink SetOptionTraceSink(OptionTraceSink sink) {
    return g_sink.exchange(sink);
}

void TraceOption(std::string_view text) {
    // Loaded once, so a sink cleared by another thread after the test is not called as null.
    if (OptionTraceSink sink = g_sink.load()) {
        sink(text);
    }
}

void TraceOptionCaught(std::string_view context) {
    if (OptionTraceSink sink = g_sink.load()) {
        sink(std::string(context) + ": " + platform::ExceptionText(std::current_exception()));
    }
}
