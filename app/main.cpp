// Process entry of the program.
#include "app/startup/application.h"
#include "app/command_line/command_line.h"
#include "app/tracer/event_tracer.h"

#include <wx/wx.h>

#include <chrono>
#include <cstdlib>

wxIMPLEMENT_APP_NO_MAIN(Application);

int main(int argc, char** argv) {
    const auto started = std::chrono::steady_clock::now();
    const std::string name = EventTracer::ProgramName();
    EventTracer::TraceText(EventTracer::StartLine(wxNow().utf8_string(), name));
    // Docking places top-level windows at screen positions, which Wayland forbids.
    setenv("GDK_BACKEND", "x11", 0);
    // Kept as bytes before the toolkit reads them through the locale.
    SetProgramArguments(argc, argv);
    wxEntry(argc, argv);
    const auto elapsed =
        std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - started)
            .count();
    EventTracer::TraceText(EventTracer::ExitLine(wxNow().utf8_string(), name, GetExitCode(), elapsed));
    return GetExitCode();
}
