// The configuration text of a trial set-up program: the program's own start and core, built with
// this text in place of the product's (TRIAL_RUN names which), run by the tests as a user runs
// `quenby`. Every trial installs the product package from the program's cabinet without pages.
#include "installer/package_sha256.h"
#include "resources/installer/installer_resources.h"

#include <string>

namespace quenby::res {

namespace {

constexpr std::string_view kCommon = R"INI([Options]
TargetPath=#ALLUSER_APPDATA_PRODUCTNAME_USERNAME#
InstallPath=%ProgramFiles%\Velbrook\Penvale
Overwrite=YES
SilentMode=YES
CopyInstallationFiles_Custom=YES

[ProductVariables]
ProductName=Penvale
ProductVersion=1.0.0.0
CompanyName=Velbrook

[KeepSource]
KeepFile1="penvale.msi"
KeepFile2="penvale.ini"

[Penvale]
FriendlyName=Penvale
InstallableName=penvale.msi
SHA256=)INI" QUENBY_PACKAGE_SHA256 R"INI(
Options=/qn REBOOT="ReallySuppress"
SilentOptions=/qn REBOOT="ReallySuppress"
Multilingual=1
ApproximateSize=8995328
)INI";

#if TRIAL_RUN == 1
// The product alone.
constexpr std::string_view kTrial = "";
#elif TRIAL_RUN == 2
// The product asks for the computer's restart; the installation goes on afterwards with the
// settings package (the product package once more; the cabinet holds it for the first section
// only, so this one names its sum as a downloaded package does).
constexpr std::string_view kTrial = R"INI(ForceReboot=1

[Penvale Settings]
FriendlyName=Penvale Settings
InstallableName=penvale.msi
SHA256=)INI" QUENBY_PACKAGE_SHA256 R"INI(
SilentOptions=/qn REBOOT="ReallySuppress"
)INI";
#elif TRIAL_RUN == 3
// After the installation the program the package installed is started, found by its component.
constexpr std::string_view kTrial = R"INI(UninstallFirst=/x {6F274144-D431-4E67-BC32-360F1648E999} /qn
SilentUninstallFirst=/x {6F274144-D431-4E67-BC32-360F1648E999} /qn

[Launch Files]
Program={4DB8051F-5D9E-4C06-8A46-4BD56312DFC6}
)INI";
#else
#error "TRIAL_RUN names the trial: 1 product alone, 2 restart, 3 launch file"
#endif

}  // namespace

std::string_view BuiltInConfiguration() {
    static const std::string text = std::string(kCommon) + std::string(kTrial);
    return text;
}

}  // namespace quenby::res
