// Process entry of the set-up program. The toolkit starts only when something must be shown.
#include "installer/gui.h"
#include "installer/msi_runs.h"
#include "installer/quenby_app.h"
#include "installer/wizard_frame.h"

#include <string>
#include <vector>

int main(int argc, char** argv) {
    std::vector<std::string> arguments(argv + 1, argv + argc);
    int code = 0;
    {
        quenby::CQuenbyApp app;
        app.getComponentPath = quenby::ComponentPath;
        // Until the install worker exists a silent run fetches the missing components, then runs
        // the packages.
        const auto downloads = app.runSilent;
        app.runSilent = [downloads](quenby::CQuenbyApp& a) {
            return downloads(a) && quenby::RunPackagesSilently(a.GetOptions());
        };
        app.runWizard = [](quenby::CQuenbyApp& running) { return quenby::RunWizard(running.GetOptions()); };
        app.InitInstance(arguments);
        code = app.ExitCode();
    }
    quenby::ShutdownGui();
    return code;
}
