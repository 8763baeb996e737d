// poppler complains about damaged files in three ways: through its error callback (which
// poppler-cpp passes to its debug function), through its GLib interface's log (when a GLib
// document installed the callback first), and in a few lines its libraries print to standard
// error themselves ("some font thing failed" from the cairo font engine; libjpeg's "Corrupt JPEG
// data" for a damaged picture it draws). All three come from the GUI thread and the render threads
// alike and end in one sink, which hands them to the GUI thread's trace.
#include "pdf/poppler_complaints.h"

#include "pdf/library_lines.h"

#include <glib.h>
#include <poppler-global.h>

#include <string>

namespace brenwick {

namespace {

thread_local unsigned long t_heard = 0;

// The one sink, for any thread.
void Complain(const char* library, std::string line) {
    // What it says of a sound file whose open password is not the one given is no damage.
    if (line.find("Incorrect password") == std::string::npos)
        ++t_heard;
    TraceLibraryLine(library, std::move(line));
}

void FromDebugFunction(const std::string& message, void*) {
    Complain("poppler", message);
}

void FromGlibLog(const gchar*, GLogLevelFlags, const gchar* message, gpointer) {
    if (message)
        Complain("poppler", message);
}

}  // namespace

void RoutePopplerComplaints() {
    static const bool routed = [] {
        poppler::set_debug_error_function(FromDebugFunction, nullptr);
        // Its criticals too: a failed check of an argument says nothing the user can act on.
        g_log_set_handler(
            "Poppler",
            static_cast<GLogLevelFlags>(G_LOG_LEVEL_CRITICAL | G_LOG_LEVEL_WARNING | G_LOG_LEVEL_MESSAGE |
                                        G_LOG_LEVEL_INFO | G_LOG_LEVEL_DEBUG),
            FromGlibLog, nullptr);
        RouteLibraryLines(kPopplerLines | kJpegLines, Complain);
        return true;
    }();
    (void)routed;
}

unsigned long PopplerComplaintsHeardHere() {
    return t_heard;
}

}  // namespace brenwick
