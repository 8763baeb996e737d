// Process entry of the program.
#include "app/startup/app_log.h"
#include "app/startup/application.h"
#include "app/startup/start_environment.h"
#include "app/startup/application_signals.h"
#include "app/startup/single_instance.h"
#include "app/command_line/command_line.h"
#include "app/tracer/event_tracer.h"
#include "libs/ostrel/ostrel_facade.h"
#include "platform/base/failed_check.h"
#include "platform/registry/registry.h"
#include "platform/process/thread_work.h"

#include <wx/wx.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <sqlite3.h>
#include <string>
#include <unistd.h>
#include <vector>

wxIMPLEMENT_APP_NO_MAIN(Application);

namespace {

// SQLite gives each connection room for 20 cache pages in one block up front. The registry files
// are small and a start reads a few of their pages, so pages are allocated as they are read
// instead. Only before SQLite is first used.
void AllocateDatabaseCachePagesAsRead() {
    sqlite3_config(SQLITE_CONFIG_PAGECACHE, nullptr, 0, 0);
}

// A close signal from now on ends the start in order instead of the process mid-write. Before the
// libraries' own initialisers, which take a while on a loaded machine.
void NoteCloseSignalsAtLoad(int, char**, char**) {
    NoteCloseSignals();
}

}  // namespace

[[gnu::used,
  gnu::section(".preinit_array")]] static void (*const g_noteCloseSignals)(int, char**,
                                                                           char**) = NoteCloseSignalsAtLoad;

int main(int argc, char** argv) {
    NoteCloseSignals();
    KeepClaimUntilProcessEnds();
    const auto started = std::chrono::steady_clock::now();
    const std::string name = EventTracer::ProgramName();
    EventTracer::TraceText(EventTracer::StartLine(wxNow().utf8_string(), name));
    SettleStartEnvironment();
#ifdef NDEBUG
    // A failed check is logged and the program goes on: no assertion dialog reaches a user.
    platform::ReportFailedChecksAndGoOn(LogFailedCheck);
#endif
    AllocateDatabaseCachePagesAsRead();
    // Kept as bytes before the toolkit reads them through the locale.
    SetProgramArguments(argc, argv);
    // The toolkit converts byte arguments through the locale and warns about (and drops) a file
    // name that is not valid in it; it gets them as the program reads file names instead.
    std::vector<std::wstring> wide;
    for (const wxString& argument : GetProgramArguments())
        wide.push_back(argument.ToStdWstring());
    std::vector<wchar_t*> wideArgv;
    for (std::wstring& argument : wide)
        wideArgv.push_back(argument.data());
    wideArgv.push_back(nullptr);
    int wideArgc = static_cast<int>(wide.size());
    wxEntry(wideArgc, wideArgv.data());
    const auto elapsed =
        std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - started)
            .count();
    EventTracer::TraceText(EventTracer::ExitLine(wxNow().utf8_string(), name, GetExitCode(), elapsed));
    // A restart the user confirmed (after a language change) starts the program afresh, without
    // the files of this run's command line. This process is done with its windows and endpoints.
    const bool restart = GetExitCode() == 0 && OstrelFacade::TakeRestartRequest();
    // After the last registry use: the settings are folded into registry.db itself, so a copy of
    // that file alone keeps them.
    platform::CloseRegistry(platform::RegHive::CurrentUser);
    platform::CloseRegistry(platform::RegHive::LocalMachine);
    if (restart) {
        const std::string program = GetProgramPath().utf8_string();
        char* const args[] = {const_cast<char*>(program.c_str()), nullptr};
        execv(program.c_str(), args);
    }
    // A page the close let a thread go on drawing: the process's destructors would free what that
    // thread draws with. The run is over; it ends without them.
    if (platform::thread_work::LetGoRunning()) {
        std::fflush(nullptr);
        std::quick_exit(GetExitCode());
    }
    return GetExitCode();
}
