// The configuration text the set-up program carries. It is linked in as a library of its own, so
// that a program built for other products (or for trial runs) carries another text in its place.
#include "installer/package_sha256.h"
#include "resources/installer/installer_resources.h"

namespace quenby::res {

namespace {

// Components are read in the byte order of their section names, not in the order written here.
constexpr std::string_view kConfiguration = R"INI([Options]
TargetPath=#ALLUSER_APPDATA_PRODUCTNAME_USERNAME#
InstallPath=%ProgramFiles%\Velbrook\Penvale
Overwrite=YES
SilentMode=NO
CopyInstallationFiles_Custom=YES

[Launch Files]

[FinishDialog]
ComponentId="{4DB8051F-5D9E-4C06-8A46-4BD56312DFC6}"
LaunchProductFileName="penvale.exe"
LaunchHelpFileName="penvale.exe" -info

[ProductVariables]
ProductName=Penvale
)INI"
                                            "ProductVersion=" PENVALE_PRODUCT_VERSION R"INI(
CompanyName=Velbrook
IsFeatureScreen=1

[KeepSource]
KeepFile1="penvale.msi"
KeepFile2="penvale.ini"

[MSI 9x]
OnlyOn=Windows9x
TestDLL=msi.dll
NeedVersion=2.0.0.0
FriendlyName=Microsoft Windows Installer Components
InstallableName=InstMsiA.Exe
LocalFolder=components\
WebFolder=https://downloads.velbrook.com/builds/components/
Options=/q
SilentOptions=/q
ForceReboot=1
ApproximateSize=1707856

[MSI NT]
OnlyOn=WindowsNT
TestDLL=msi.dll
NeedVersion=2.0.0.0
FriendlyName=Microsoft Windows Installer Components
InstallableName=InstMsiW.Exe
LocalFolder=components\
WebFolder=https://downloads.velbrook.com/builds/components/
Options=/q
SilentOptions=/q
ForceReboot=1
ApproximateSize=1821008

[MSAARDK]
OnlyOn=Windows9x
TestDLL=oleacc.dll
NeedVersion=4.2.1210.0
FriendlyName=Microsoft Active Accessibility
InstallableName=msaardk.exe
LocalFolder=components\
WebFolder=https://downloads.velbrook.com/builds/components/
Options=/Q /R:N
SilentOptions=/Q /R:N
ApproximateSize=1514640

[MSXML3]
TestDLL=msxml3.dll
NeedVersion=2.9.0.0
FriendlyName=Microsoft XML Core Services 3.0 SP1
InstallableName=msxml3sp1.exe
LocalFolder=components\
WebFolder=https://downloads.velbrook.com/builds/components/
Options=/Q /C:"msiexec /I msxml3.msi /qn"
SilentOptions=/Q /C:"msiexec /I msxml3.msi /qn"
ApproximateSize=669312

[COMUPDATE]
OnlyOn=Windows9x
TestDLL=comctl32.dll
NeedVersion=5.80.2614.3600
FriendlyName=Microsoft Common Controls v5.0 Update
InstallableName=50comupd.exe
LocalFolder=components\
WebFolder=https://downloads.velbrook.com/builds/components/
Options=/Q /R:N
SilentOptions=/Q /R:N
ApproximateSize=509984

[Penvale]
FriendlyName=Penvale
InstallableName=penvale.msi
WebFolder=https://downloads.velbrook.com/builds_test/penvale/
SHA256=)INI" QUENBY_PACKAGE_SHA256 R"INI(
Options=/qn REBOOT="ReallySuppress"
SilentOptions=/qn REBOOT="ReallySuppress"
UninstallFirst=/x {6F274144-D431-4E67-BC32-360F1648E999} /qn REBOOT="ReallySuppress" DOWNLOADER="1"
SilentUninstallFirst=/x {6F274144-D431-4E67-BC32-360F1648E999} /qn REBOOT="ReallySuppress" DOWNLOADER="1"
Multilingual=1
NoAdministratorRights=1
ApproximateSize=8995328
)INI";

}  // namespace

std::string_view BuiltInConfiguration() {
    return kConfiguration;
}

}  // namespace quenby::res
