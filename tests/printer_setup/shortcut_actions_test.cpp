#include "platform/desktop/shortcut.h"
#include "platform/storage/storage_paths.h"
#include "printer_setup/hollin_internal.h"
#include "tests/printer_setup/hollin_test_support.h"
#include "tests/support/private_cupsd.h"

namespace hollin::test {
namespace {

using penvale::test::Output;
using penvale::test::RunProgram;

constexpr char kProduct[] = "{11111111-2222-3333-4444-555555555555}";
constexpr char kComponent[] = "{AAAAAAAA-BBBB-CCCC-DDDD-EEEEEEEEEEEE}";

struct SplitCase {
    const char* text;
    std::vector<std::string> elements;
};

TEST(SplitCustomActionData, TakesEachParenthesisedElement) {
    const SplitCase cases[] = {
        {"(1)(prod)(comp)", {"1", "prod", "comp"}},
        {"no parentheses", {}},
        {")(a)", {"a"}},            // a ")" before the first "(" is ignored
        {"x(a)y(b)z", {"a", "b"}},  // text outside is ignored
        {"()(b)", {"", "b"}},       // an element may be empty
        {"((a)(b)", {"(a", "b"}},   // and may hold a "("
        {"(a)(b", {"a"}},           // an element without its ")" ends the list
        {"(a))(b)", {"a", "b"}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(SplitCustomActionData(c.text), c.elements) << c.text;
    }
}

class ShortcutActionTest : public HollinTest {
protected:
    void SetUp() override {
        HollinTest::SetUp();
        programFolder_ = scope_.Root() / "Program Files" / "Penvale";
        WriteFile(programFolder_ / "PVPDFCreatorV4.dll", "creator");
        // The program's icon as the package carries it.
        fs::create_directories(programFolder_ / "icons");
        fs::copy(IconSource(), programFolder_ / "icons");
        ASSERT_EQ(platform::msi::RegisterComponentPath(kProduct, kComponent,
                                                       (programFolder_ / "PVPDFCreatorV4.dll").string()),
                  ERROR_SUCCESS);
        fs::create_directories(platform::folders::Get(platform::folders::SpecialFolder::Desktop));
        // The machine's data folder first, as a system's /usr/local/share; its applications
        // folder does not exist yet on a fresh machine.
        const char* dirs = std::getenv("XDG_DATA_DIRS");
        savedDataDirs_ = dirs != nullptr ? std::optional<std::string>(dirs) : std::nullopt;
        SetDataDirs({MachineApplications().parent_path().string()});
    }
    void TearDown() override {
        if (savedDataDirs_) {
            setenv("XDG_DATA_DIRS", savedDataDirs_->c_str(), 1);
        } else {
            unsetenv("XDG_DATA_DIRS");
        }
    }

    static fs::path IconSource() { return PENVALE_ICON_DIR; }
    // The files an icon theme lookup finds for `name` in hicolor, as the desktops search: the
    // user's data folder, then each folder of XDG_DATA_DIRS.
    static std::vector<fs::path> ThemeIconFiles(const std::string& name) {
        std::vector<fs::path> bases = {
            platform::folders::Get(platform::folders::SpecialFolder::LocalAppData)};
        for (const auto& applications : platform::shortcut::CommonApplicationFolders()) {
            bases.push_back(applications.parent_path());
        }
        std::vector<fs::path> found;
        std::error_code ec;
        for (const auto& base : bases) {
            for (const auto& size : fs::directory_iterator(base / "icons/hicolor", ec)) {
                for (const char* extension : {".png", ".svg"}) {
                    const fs::path file = size.path() / "apps" / (name + extension);
                    if (fs::is_regular_file(file)) {
                        found.push_back(file);
                    }
                }
            }
        }
        return found;
    }

    static fs::path MachineApplications() {
        return platform::storage_paths::MachineFolder() / "share/applications";
    }
    static void SetDataDirs(const std::vector<std::string>& dirs) {
        std::string joined;
        for (const auto& dir : dirs) {
            joined += (joined.empty() ? "" : ":") + dir;
        }
        setenv("XDG_DATA_DIRS", joined.c_str(), 1);
    }

    UINT InstallShortcut(const std::string& data) {
        session_.SetProperty("CustomActionData", data);
        return Lib().InstallDesctopShortcut(&session_);
    }
    UINT UninstallShortcut(const std::string& data) {
        session_.SetProperty("CustomActionData", data);
        return Lib().UninstallDesctopShortcut(&session_);
    }

    fs::path programFolder_;
    std::optional<std::string> savedDataDirs_;
};

TEST_F(ShortcutActionTest, MakesAndDeletesTheShortcutWhereTheDesktopsFindIt) {
    using platform::folders::SpecialFolder;
    const fs::path desktop = platform::folders::Get(SpecialFolder::Desktop);
    const fs::path userData = platform::folders::Get(SpecialFolder::LocalAppData);
    const fs::path machineData = MachineApplications().parent_path();
    struct Case {
        const char* flag;
        fs::path folder;
        fs::path theme;  // where the icon goes
    };
    const Case cases[] = {{"1", MachineApplications(), machineData / "icons/hicolor"},
                          {"0", userData / "applications", userData / "icons/hicolor"},
                          {"yes", userData / "applications", userData / "icons/hicolor"}};
    for (const auto& [flag, folder, theme] : cases) {
        const std::string data = std::string("(") + flag + ")(" + kProduct + ")(" + kComponent + ")";
        const fs::path file = folder / "Penvale.desktop";
        EXPECT_EQ(InstallShortcut(data), ERROR_SUCCESS);
        platform::shortcut::ShellLink link;
        ASSERT_EQ(link.Load(file), S_OK) << flag;
        // The program the product installs, opening the PDF files it is handed (its "/h" would
        // only show the help).
        EXPECT_EQ(link.Path(), programFolder_ / "penvale");
        // (Quoted: the folder's name holds a blank.)
        EXPECT_NE(ReadFile(file).find("\nExec=\"" + (programFolder_ / "penvale").string() + "\" -i %F\n"),
                  std::string::npos)
            << ReadFile(file);
        EXPECT_NE(ReadFile(file).find("\nMimeType=application/pdf;\n"), std::string::npos);
        // Registered where the desktop looks for the applications of a file type.
        const fs::path index = folder / "mimeinfo.cache";
        EXPECT_NE(ReadFile(index).find("application/pdf=Penvale.desktop;"), std::string::npos)
            << flag << ": " << ReadFile(index);
        // One user's entry shows on that user's desktop too; the all-users one is in every menu.
        EXPECT_EQ(fs::exists(desktop / "Penvale.desktop"), folder != MachineApplications()) << flag;
        EXPECT_EQ(link.IconPath(), "penvale") << "the icon theme's name, found by every desktop";
        const Output check = RunProgram({"desktop-file-validate", file.string()});
        EXPECT_EQ(check.code, 0) << flag << ": " << check.text;
        // The theme holds that icon in every size the package carries, beside the entry.
        EXPECT_EQ(ThemeIconFiles(link.IconPath().string()).size(), 8u) << flag;
        EXPECT_EQ(ReadFile(theme / "48x48/apps/penvale.png"), ReadFile(IconSource() / "penvale-48.png"));
        EXPECT_EQ(ReadFile(theme / "scalable/apps/penvale.svg"), ReadFile(IconSource() / "penvale.svg"));

        EXPECT_EQ(UninstallShortcut(data), ERROR_SUCCESS);
        EXPECT_FALSE(fs::exists(file)) << flag;
        EXPECT_FALSE(fs::exists(desktop / "Penvale.desktop")) << flag;
        EXPECT_FALSE(fs::exists(index)) << flag << ": an index of no entry is not left";
        EXPECT_FALSE(fs::exists(folder)) << flag << ": the folder the entry was made in is taken back";
        EXPECT_TRUE(ThemeIconFiles("penvale").empty()) << flag << ": the icon goes with the entry";
        EXPECT_EQ(UninstallShortcut(data), ERROR_SUCCESS) << "a shortcut already gone is no error";
    }
    EXPECT_EQ(Log(), "") << "the shortcut actions write no log";
}

TEST_F(ShortcutActionTest, DoesNothingWithoutUsableData) {
    const fs::path file = platform::folders::Get(platform::folders::SpecialFolder::LocalAppData) /
                          "applications/Penvale.desktop";
    const std::string unknownComponent =
        std::string("(0)(") + kProduct + ")({AAAAAAAA-BBBB-CCCC-DDDD-000000000000})";
    for (const std::string data : {"", "no parentheses", "(0)(only two)", unknownComponent.c_str()}) {
        EXPECT_EQ(InstallShortcut(data), ERROR_SUCCESS) << data;
        EXPECT_FALSE(fs::exists(file)) << data;
    }
    EXPECT_EQ(Lib().InstallDesctopShortcut(nullptr), ERROR_SUCCESS);
    EXPECT_EQ(Lib().UninstallDesctopShortcut(nullptr), ERROR_SUCCESS);

    // An entry that records no installation is not known to be this one's: it stays, and the log
    // says why.
    WriteFile(file, "kept");
    EXPECT_EQ(UninstallShortcut("no parentheses"), ERROR_SUCCESS);
    EXPECT_TRUE(fs::exists(file));
    EXPECT_EQ(UninstallShortcut("(0)"), ERROR_SUCCESS);
    EXPECT_TRUE(fs::exists(file));
    EXPECT_NE(Log().find("UninstallDesctopShortcut: " + file.string() +
                         " records no installation; it is left as it is."),
              std::string::npos)
        << Log();
}

// Two installations in two machine folders (two users, or one user twice) share the entry: the
// removal of the first leaves it to the second, pointing at the second's program; the removal of
// the second takes it, its icons and the folders made for it. Pins the entry deleted under an
// installation that still used it.
TEST_F(ShortcutActionTest, AnEntryStaysWhileAnotherInstallationUsesIt) {
    using platform::folders::SpecialFolder;
    const fs::path userApplications = platform::folders::Get(SpecialFolder::LocalAppData) / "applications";
    const fs::path firstMachine = platform::storage_paths::MachineFolder();
    const fs::path secondMachine = scope_.Root() / "second-machine";
    const fs::path secondProgram = scope_.Root() / "second" / "Penvale";
    WriteFile(secondProgram / "PVPDFCreatorV4.dll", "creator");
    fs::create_directories(secondProgram / "icons");
    fs::copy(IconSource(), secondProgram / "icons");
    for (const char* flag : {"1", "0"}) {
        const std::string data = std::string("(") + flag + ")(" + kProduct + ")(" + kComponent + ")";
        const fs::path folder = std::string(flag) == "1" ? MachineApplications() : userApplications;
        const fs::path entry = folder / "Penvale.desktop";
        auto programOf = [&] {
            platform::shortcut::ShellLink link;
            EXPECT_EQ(link.Load(entry), S_OK);
            return link.Path();
        };
        setenv("VELBROOK_MACHINE_DIR", firstMachine.c_str(), 1);
        ASSERT_EQ(InstallShortcut(data), ERROR_SUCCESS);
        setenv("VELBROOK_MACHINE_DIR", secondMachine.c_str(), 1);
        ASSERT_EQ(platform::msi::RegisterComponentPath(kProduct, kComponent,
                                                       (secondProgram / "PVPDFCreatorV4.dll").string()),
                  ERROR_SUCCESS);
        ASSERT_EQ(InstallShortcut(data), ERROR_SUCCESS);
        EXPECT_EQ(programOf(), secondProgram / "penvale") << flag;
        const Output check = RunProgram({"desktop-file-validate", entry.string()});
        EXPECT_EQ(check.code, 0) << flag << ": " << check.text;

        // The second goes first: the entry stays, for the first installation's program.
        EXPECT_EQ(UninstallShortcut(std::string("(") + flag + ")"), ERROR_SUCCESS);
        ASSERT_TRUE(fs::exists(entry)) << flag;
        EXPECT_EQ(programOf(), programFolder_ / "penvale") << flag;
        EXPECT_FALSE(ThemeIconFiles("penvale").empty()) << flag;
        EXPECT_NE(Log().find(entry.string() + " is still used by 1 other installation(s) (" +
                             firstMachine.lexically_normal().string() + "); it is kept."),
                  std::string::npos)
            << Log();
        // A removal it does not record leaves it too.
        EXPECT_EQ(UninstallShortcut(std::string("(") + flag + ")"), ERROR_SUCCESS);
        EXPECT_TRUE(fs::exists(entry)) << flag;

        setenv("VELBROOK_MACHINE_DIR", firstMachine.c_str(), 1);
        EXPECT_EQ(UninstallShortcut(std::string("(") + flag + ")"), ERROR_SUCCESS);
        EXPECT_FALSE(fs::exists(entry)) << flag;
        EXPECT_FALSE(fs::exists(folder)) << flag << ": made by the first installation, taken back";
        EXPECT_TRUE(ThemeIconFiles("penvale").empty()) << flag;
    }
}

TEST_F(ShortcutActionTest, AnAllUsersShortcutNoFolderTakesFailsTheActionAndSaysWhy) {
    const std::string data = std::string("(1)(") + kProduct + ")(" + kComponent + ")";
    // A folder that cannot be made: its parent is a file.
    WriteFile(scope_.Root() / "plain-file", "not a folder");
    const fs::path blocked = scope_.Root() / "plain-file" / "share";
    SetDataDirs({blocked.string()});
    EXPECT_EQ(InstallShortcut(data), ERROR_INSTALL_FAILURE);
    EXPECT_TRUE(
        InOrder(Log(), {"\r\nInstallDesctopShortcut: Unable to write " +
                            (blocked / "applications/Penvale.desktop").string() + ". Error code: ",
                        "\r\nInstallDesctopShortcut: The shortcut for all users could not be written."}));

    // A folder that takes the entry but not the icon is passed over, leaving no entry behind.
    const fs::path noIcons = scope_.Root() / "no-icons";
    WriteFile(noIcons / "icons", "not a folder");
    // The next folder of the list takes it.
    SetDataDirs({blocked.string(), noIcons.string(), MachineApplications().parent_path().string()});
    EXPECT_EQ(InstallShortcut(data), ERROR_SUCCESS);
    EXPECT_TRUE(InOrder(Log(), {"\r\nInstallDesctopShortcut: Unable to write " +
                                (noIcons / "icons/hicolor").string() + "/"}));
    EXPECT_FALSE(fs::exists(noIcons / "applications/Penvale.desktop"));
    EXPECT_TRUE(fs::exists(MachineApplications() / "Penvale.desktop"));
    EXPECT_TRUE(fs::exists(MachineApplications().parent_path() / "icons/hicolor/256x256/apps/penvale.png"));
    EXPECT_EQ(UninstallShortcut(data), ERROR_SUCCESS);
    EXPECT_FALSE(fs::exists(MachineApplications() / "Penvale.desktop"));
    EXPECT_FALSE(fs::exists(MachineApplications().parent_path() / "icons/hicolor/256x256/apps/penvale.png"));
}

// Pins the icons left in the theme when the entry they came with could not be written.
TEST_F(ShortcutActionTest, AnEntryThatCannotBeWrittenTakesItsNewIconsAlong) {
    using platform::folders::SpecialFolder;
    const fs::path desktop = platform::folders::Get(SpecialFolder::Desktop);
    const struct {
        const char* flag;
        fs::path folder;
        UINT result;
    } cases[] = {
        {"0", platform::folders::Get(SpecialFolder::LocalAppData) / "applications", ERROR_INSTALL_FAILURE},
        {"1", MachineApplications(), ERROR_INSTALL_FAILURE}};
    for (const auto& c : cases) {
        // A folder in the entry's place: the icons go in, the entry cannot.
        fs::create_directories(c.folder / "Penvale.desktop");
        EXPECT_EQ(InstallShortcut(std::string("(") + c.flag + ")(" + kProduct + ")(" + kComponent + ")"),
                  c.result);
        EXPECT_TRUE(fs::is_directory(c.folder / "Penvale.desktop")) << c.flag;
        EXPECT_EQ(ThemeIconFiles("penvale"), std::vector<fs::path>{}) << c.flag;
        EXPECT_FALSE(fs::exists(desktop / "Penvale.desktop")) << c.flag;
        EXPECT_NE(
            Log().find("InstallDesctopShortcut: Unable to write " + (c.folder / "Penvale.desktop").string()),
            std::string::npos)
            << Log();
        fs::remove(c.folder / "Penvale.desktop");
    }
}

// A fresh account has no desktop folder: the entry still goes into the menu, and nothing is made
// on a desktop the user does not have. Pins the per-user entry written nowhere, silently.
TEST_F(ShortcutActionTest, AUserWithoutADesktopFolderStillGetsTheMenuEntry) {
    using platform::folders::SpecialFolder;
    const fs::path desktop = platform::folders::Get(SpecialFolder::Desktop);
    fs::remove_all(desktop);
    const std::string data = std::string("(0)(") + kProduct + ")(" + kComponent + ")";
    ASSERT_EQ(InstallShortcut(data), ERROR_SUCCESS);
    EXPECT_TRUE(fs::is_regular_file(platform::folders::Get(SpecialFolder::LocalAppData) /
                                    "applications/Penvale.desktop"));
    EXPECT_FALSE(fs::exists(desktop));
    EXPECT_EQ(UninstallShortcut("(0)"), ERROR_SUCCESS);
    EXPECT_FALSE(fs::exists(platform::folders::Get(SpecialFolder::LocalAppData) / "applications"));
}

}  // namespace
}  // namespace hollin::test
