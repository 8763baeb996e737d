// Process entry of the set-up program. The toolkit starts only when something must be shown.
#include "installer/wizard/gui.h"
#include "installer/core/installer_log.h"
#include "installer/setup/msi_runs.h"
#include "installer/quenby_app.h"
#include "installer/setup/reboot.h"
#include "installer/setup/setup_signals.h"
#include "installer/wizard/wizard_frame.h"
#include "platform/base/failed_check.h"

#include <string>
#include <vector>

namespace {

// A close signal from the program's first instruction on is the run's to take, so that a box shown
// before the wizard closes as its Cancel would: before the libraries' initialisers, which take a
// while on a loaded machine.
void NoteCloseSignalsAtLoad(int, char**, char**) {
    quenby::NoteSetupSignals();
}

}  // namespace

[[gnu::used,
  gnu::section(".preinit_array")]] static void (*const g_noteCloseSignals)(int, char**,
                                                                           char**) = NoteCloseSignalsAtLoad;

int main(int argc, char** argv) {
#ifdef NDEBUG
    // A failed check is logged and the program goes on: no assertion dialog reaches a user.
    platform::ReportFailedChecksAndGoOn(quenby::LogFailedCheck);
#endif
    std::vector<std::string> arguments(argv + 1, argv + argc);
    int code = 0;
    {
        quenby::CQuenbyApp app;
        app.getComponentPath = quenby::ComponentPath;
        app.runWizard = [](quenby::CQuenbyApp& running) { return quenby::RunWizard(running.GetOptions()); };
        app.restartComputer = [](quenby::CQuenbyApp& running) {
            quenby::RestartComputer(running.GetOptions());
        };
        app.InitInstance(arguments);
        code = app.ExitCode();
    }
    quenby::ShutdownGui();
    return code;
}
