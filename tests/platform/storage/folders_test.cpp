/*
 * Sets environment variables, a user-dirs.dirs file and the administrator switch, then compares
 * the paths that the folder lookups return. Lookups are repeated after a change within one test,
 * so an answer kept from an earlier environment would fail here. The fixture fixes the
 * administrator answer before a test and withdraws it afterwards, since it is state shared by the
 * whole process. The last test needs no such setup: it maps addresses in memory back to the files
 * they were loaded from.
 */
#include "platform/storage/folders.h"
#include "platform/storage/storage_paths.h"

#include "tests/support/temp_scope.h"

#include <sqlite3.h>

#include <cstdlib>
#include <filesystem>
#include <string>

namespace {

using namespace platform::folders;
using penvale::test::ScopedTest;
using penvale::test::WriteFile;
using platform::storage_paths::MachineFolder;
namespace fs = std::filesystem;

// An ordinary user's folders unless a test says otherwise, whoever runs the tests.
class FoldersTest : public ScopedTest {
protected:
    void SetUp() override { platform::storage_paths::Tests_SetAdministrator(false); }
    // An override left in place would carry over into whatever test runs next in this process.
    void TearDown() override { platform::storage_paths::Tests_SetAdministrator(std::nullopt); }
};

TEST_F(FoldersTest, SpecialFoldersFollowTheScopesVariables) {
    const fs::path machine = scope_.Machine();
    // Only AppData and LocalAppData are a scope folder as it is. Documents and Desktop hang below
    // the home folder, and the all-users folders and the Windows tree below the machine folder.
    const std::pair<SpecialFolder, fs::path> cases[] = {
        {SpecialFolder::AppData, scope_.Config()},
        {SpecialFolder::LocalAppData, scope_.Data()},
        {SpecialFolder::CommonAppData, machine / "ProgramData"},
        {SpecialFolder::Personal, scope_.Home() / "Documents"},
        {SpecialFolder::Desktop, scope_.Home() / "Desktop"},
        {SpecialFolder::CommonDesktop, machine / "Desktop"},
        {SpecialFolder::ProgramFiles, machine / "Program Files"},
        {SpecialFolder::Windows, machine / "Windows"},
        {SpecialFolder::System, machine / "Windows" / "System32"},
    };
    for (const auto& [folder, expected] : cases) {
        SCOPED_TRACE(expected.string());
        EXPECT_EQ(Get(folder), expected);
    }
    EXPECT_EQ(MachineFolder(), machine);
    EXPECT_EQ(CacheFolder(), scope_.Cache());
    EXPECT_EQ(TempPath(), scope_.Temp());
    EXPECT_EQ(RuntimeFolder(), scope_.Runtime());
    EXPECT_FALSE(fs::exists(machine / "ProgramData"));  // nothing is created
}

TEST_F(FoldersTest, UnsetEmptyOrRelativeVariablesFallBackToTheDefaults) {
    const fs::path home = scope_.Home();
    // A null pointer stands for "unset". The cast is needed because the list's element type cannot
    // be deduced from a bare nullptr next to string literals.
    for (const char* value : {static_cast<const char*>(nullptr), "", "relative/dir"}) {
        SCOPED_TRACE(value ? value : "unset");
        for (const char* name : {"XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME", "XDG_RUNTIME_DIR",
                                 "VELBROOK_MACHINE_DIR"}) {
            if (value)
                setenv(name, value, 1);
            else
                unsetenv(name);
        }
        EXPECT_EQ(Get(SpecialFolder::AppData), home / ".config");
        EXPECT_EQ(Get(SpecialFolder::LocalAppData), home / ".local/share");
        EXPECT_EQ(CacheFolder(), home / ".cache");
        // The user id in the name keeps users who share one temporary folder apart.
        EXPECT_EQ(RuntimeFolder(), TempPath() / ("velbrook-runtime-" + std::to_string(getuid())));
        if (value && *value) {  // a relative machine folder is taken from the working folder
            EXPECT_EQ(MachineFolder(), fs::current_path() / value);
        } else {
            // XDG_DATA_HOME has no usable value in this pass either, so the machine folder hangs
            // below the default data folder and both fallbacks are seen at once.
            EXPECT_EQ(MachineFolder(), home / ".local/share/Velbrook/machine");
            EXPECT_EQ(Get(SpecialFolder::CommonDesktop), home / ".local/share/Velbrook/machine/Desktop");
        }
    }
    // This comes after the loop because the runtime folder checked there is built on TempPath(),
    // which needs the scope's TMPDIR.
    unsetenv("TMPDIR");
    EXPECT_EQ(TempPath(), "/tmp");
    setenv("TMPDIR", "", 1);
    EXPECT_EQ(TempPath(), "/tmp");
}

TEST_F(FoldersTest, TheMachineFolderFollowsTheDataFolderUnlessNamed) {
    unsetenv("VELBROOK_MACHINE_DIR");
    // XDG_DATA_HOME is still the scope's here, so the path starts at scope_.Data() and not at
    // ~/.local/share.
    EXPECT_EQ(MachineFolder(), scope_.Data() / "Velbrook" / "machine");
    // A named folder is taken as it stands, without "Velbrook/machine" behind it, and the Windows
    // tree moves along with it.
    setenv("VELBROOK_MACHINE_DIR", "/srv/velbrook", 1);
    EXPECT_EQ(MachineFolder(), "/srv/velbrook");
    EXPECT_EQ(Get(SpecialFolder::System), "/srv/velbrook/Windows/System32");
}

// Root's all-users places are the file-system hierarchy's for add-on software, which every user
// can read, unless the variable names a machine folder. Pins the all-users installation that went
// into root's closed home.
TEST_F(FoldersTest, AnAdministratorsMachineFoldersAreMachineWide) {
    // Overrides the false from SetUp for this test; TearDown withdraws it.
    platform::storage_paths::Tests_SetAdministrator(true);
    unsetenv("VELBROOK_MACHINE_DIR");
    EXPECT_EQ(MachineFolder(), "/var/opt/Velbrook");
    // Without the variable, Program Files lies outside the machine folder, while ProgramData and
    // the registry file stay below it.
    EXPECT_EQ(Get(SpecialFolder::ProgramFiles), "/opt");
    EXPECT_EQ(Get(SpecialFolder::CommonAppData), "/var/opt/Velbrook/ProgramData");
    EXPECT_EQ(platform::storage_paths::MachineRegistryFile(), "/var/opt/Velbrook/registry.db");
    setenv("VELBROOK_MACHINE_DIR", "/srv/velbrook", 1);
    EXPECT_EQ(MachineFolder(), "/srv/velbrook");
    // Once the variable names a folder, the special place under /opt no longer applies and Program
    // Files is back below the machine folder, as for an ordinary user.
    EXPECT_EQ(Get(SpecialFolder::ProgramFiles), "/srv/velbrook/Program Files");
}

TEST_F(FoldersTest, DocumentsAndDesktopComeFromUserDirsWhenItNamesThem) {
    const fs::path home = scope_.Home();
    // A case gives the text of user-dirs.dirs and both folders expected from it. A variable that
    // is absent or ignored leaves its own default in force without touching the other: "absolute"
    // moves Documents to /data/docs while Desktop stays in the home folder.
    const struct {
        const char* label;
        std::string file;
        fs::path documents;
        fs::path desktop;
    } cases[] = {
        {"no file", "", home / "Documents", home / "Desktop"},
        {"home relative", "XDG_DOCUMENTS_DIR=\"$HOME/Dokumente\"\nXDG_DESKTOP_DIR=\"$HOME/Schreibtisch\"\n",
         home / "Dokumente", home / "Schreibtisch"},
        {"absolute", "XDG_DOCUMENTS_DIR=\"/data/docs\"\n", "/data/docs", home / "Desktop"},
        {"braced home", "XDG_DESKTOP_DIR=\"${HOME}/Bureau\"\n", home / "Documents", home / "Bureau"},
        {"home itself", "XDG_DESKTOP_DIR=\"$HOME/\"\n", home / "Documents", home},
        {"comments and blanks", "# XDG_DOCUMENTS_DIR=\"/nope\"\n\n  XDG_DOCUMENTS_DIR=\"$HOME/Docs\"  \r\n",
         home / "Docs", home / "Desktop"},
        {"escaped quote", "XDG_DOCUMENTS_DIR=\"$HOME/My \\\"Docs\\\"\"\n", home / "My \"Docs\"",
         home / "Desktop"},
        {"relative path ignored", "XDG_DOCUMENTS_DIR=\"Docs\"\n", home / "Documents", home / "Desktop"},
        {"other variable in front ignored", "XDG_DOCUMENTS_DIR=\"$HOMEX/Docs\"\n", home / "Documents",
         home / "Desktop"},
        {"unclosed quote ignored", "XDG_DOCUMENTS_DIR=\"$HOME/Docs\n", home / "Documents", home / "Desktop"},
        {"later assignment wins", "XDG_DOCUMENTS_DIR=\"$HOME/A\"\nXDG_DOCUMENTS_DIR=\"$HOME/B\"\n",
         home / "B", home / "Desktop"},
        {"similar name ignored", "XDG_DOCUMENTS_DIR_OLD=\"/old\"\n", home / "Documents", home / "Desktop"},
    };
    const fs::path dirs = scope_.Config() / "user-dirs.dirs";
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        // The file of the case before must go first, because a case with empty text is meant to
        // run with no file at all.
        fs::remove(dirs);
        if (!c.file.empty())
            WriteFile(dirs, c.file);
        EXPECT_EQ(Get(SpecialFolder::Personal), c.documents);
        EXPECT_EQ(Get(SpecialFolder::Desktop), c.desktop);
    }
}

TEST_F(FoldersTest, HomeComesFromThePasswordDatabaseWhenUnset) {
    unsetenv("HOME");
    unsetenv("XDG_CONFIG_HOME");
    // Which home the password database names depends on who runs the tests, so only the shape of
    // the path is checked.
    const fs::path appData = Get(SpecialFolder::AppData);
    EXPECT_TRUE(appData.is_absolute());
    EXPECT_EQ(appData.filename(), ".config");
}

// Its address gives the next test a place known to lie in the test program itself.
void FunctionInThisProgram() {}

TEST(Folders, ModulePathsNameTheLoadedFiles) {
    const fs::path program = ModulePath();
    ASSERT_FALSE(program.empty());
    EXPECT_TRUE(fs::is_regular_file(program));
    // Ties the test to the name of the built program; renaming that target means changing this
    // line.
    EXPECT_EQ(program.filename(), "platform_tests");
    EXPECT_EQ(ModuleFolder(), program.parent_path());

    EXPECT_EQ(ModulePathOf(reinterpret_cast<const void*>(&FunctionInThisProgram)), program);
    // Holds only while SQLite is linked as a shared library. Linked statically, the function would
    // lie in the test program and give that path.
    const fs::path sqlite = ModulePathOf(reinterpret_cast<const void*>(&sqlite3_libversion));
    EXPECT_TRUE(sqlite.is_absolute());
    EXPECT_NE(sqlite.filename().string().find("libsqlite3"), std::string::npos) << sqlite;
    EXPECT_TRUE(fs::exists(sqlite));

    // A stack address is valid memory but belongs to no loaded file, so the answer is an empty
    // path, as for null.
    int onTheStack = 0;
    EXPECT_TRUE(ModulePathOf(&onTheStack).empty());
    EXPECT_TRUE(ModulePathOf(nullptr).empty());
}

}  // namespace
