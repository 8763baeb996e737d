// The set-up program as an ordinary user runs it: a fresh account made with useradd (no desktop
// folder, no root) installs Penvale with the wizard's defaults and the keyboard only, gets the
// program in its own machine folder and the menu entry in its own applications folder, and
// removes it through the product's own uninstall entry after the set-up folder is gone; then the
// user's folders and the machine's applications folders are as they were, apart from the
// installation files the typical installation keeps. Needs root (useradd) and a window manager.
#include "tests/installer/window/program_run.h"
#include "platform/process/process.h"
#include "tests/support/temp_scope.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <set>
#include <sys/stat.h>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

using quenby::test::BuildFolder;
using quenby::test::PointAt;
using quenby::test::Xdotool;

constexpr char kProduct[] = "{6F274144-D431-4E67-BC32-360F1648E999}";

bool RunCommand(const std::string& program, const std::vector<std::string>& args, DWORD& code,
                DWORD timeoutMs = 300000) {
    code = 99;
    return platform::RunAndWait(program, args, timeoutMs, code) == platform::WAIT_OBJECT_0;
}

// Every path below the folders, with its kind; the folders that do not exist give nothing.
std::set<std::string> Find(const std::vector<fs::path>& roots) {
    std::set<std::string> found;
    for (const auto& root : roots) {
        std::error_code ec;
        if (!fs::exists(root, ec))
            continue;
        found.insert(root.string() + (fs::is_directory(root, ec) ? "/" : ""));
        for (fs::recursive_directory_iterator it(root, ec), end; !ec && it != end; it.increment(ec))
            found.insert(it->path().string() + (it->is_directory(ec) ? "/" : ""));
    }
    return found;
}

class QuenbyOrdinaryUserTest : public penvale::test::ScopedTest {
protected:
    void SetUp() override {
        if (geteuid() != 0)
            GTEST_SKIP() << "needs root to make a fresh account (useradd)";
        if (!quenby::test::WindowManagerRuns())
            GTEST_SKIP() << "needs a window manager (run_in_xvfb.sh --wm)";
        // A home every account can reach, outside the test's private temporary folder.
        std::string pattern = "/tmp/pv-user-XXXXXX";
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        base_ = pattern;
        chmod(base_.c_str(), 0755);
        user_ = "pvuser" + std::to_string(getpid());
        home_ = base_ / user_;
        DWORD code = 1;
        ASSERT_TRUE(RunCommand("useradd", {"-M", "-d", home_.string(), "-s", "/bin/sh", user_}, code));
        ASSERT_EQ(code, 0u) << "useradd failed";
        made_ = true;
        fs::create_directories(home_);
        // The set-up program as a user downloads it: into the home, the runner beside it.
        setup_ = home_ / "Downloads";
        fs::create_directories(setup_);
        fs::copy_file(BuildFolder() / "quenby", setup_ / "quenby");
        fs::copy_file(BuildFolder() / "msiexec", setup_ / "msiexec");
        ASSERT_TRUE(RunCommand("chown", {"-R", user_ + ":", home_.string()}, code));
        ASSERT_EQ(code, 0u);
    }

    void TearDown() override {
        if (quenby_.Running())
            quenby_.Kill();
        DWORD code = 1;
        if (made_)
            RunCommand("userdel", {user_}, code);
        std::error_code ec;
        if (!base_.empty())
            fs::remove_all(base_, ec);
    }

    // A command line run as the user, in a fresh login environment of theirs.
    std::vector<std::string> AsUser(const std::vector<std::string>& command) const {
        std::vector<std::string> line = {"-u",
                                         user_,
                                         "--",
                                         "env",
                                         "-i",
                                         "HOME=" + home_.string(),
                                         "USER=" + user_,
                                         "LOGNAME=" + user_,
                                         "PATH=/usr/local/bin:/usr/bin:/bin",
                                         "LANG=en_US.UTF-8",
                                         std::string("DISPLAY=") + std::getenv("DISPLAY")};
        // A sanitizer build's options (its suppressions) go with it.
        for (const char* name : {"ASAN_OPTIONS", "TSAN_OPTIONS", "UBSAN_OPTIONS"})
            if (const char* value = std::getenv(name))
                line.push_back(std::string(name) + "=" + value);
        line.insert(line.end(), command.begin(), command.end());
        return line;
    }

    fs::path base_;
    fs::path home_;
    fs::path setup_;
    std::string user_;
    bool made_ = false;
    platform::Process quenby_;
};

// Pins the ordinary user counted as an administrator (their machine folder is their own), sent to
// the all-users entry in /usr/local/share, and failing with "Fatal error during installation".
TEST_F(QuenbyOrdinaryUserTest, AFreshAccountInstallsForItselfAndRemovesWithTheUninstallEntry) {
    const std::vector<fs::path> machineApplications = {"/usr/local/share/applications",
                                                       "/usr/share/applications"};
    std::set<std::string> machineBefore;
    for (const auto& folder : machineApplications) {
        std::error_code ec;
        if (fs::exists(folder / "Penvale.desktop", ec))
            GTEST_SKIP() << "this machine has a Penvale entry for all users already: " << folder;
    }
    machineBefore = Find(machineApplications);
    const std::set<std::string> homeBefore = Find({home_});

    ASSERT_EQ(quenby_.Start("runuser", AsUser({(setup_ / "quenby").string()})), ERROR_SUCCESS);
    ASSERT_TRUE(PointAt("^Penvale - Product Installation$")) << "the wizard did not appear";
    // Typical (selected), the licence box, Install: keys only.
    ASSERT_TRUE(Xdotool({"key", "Tab", "Tab", "space", "Tab", "Tab", "Return"}));
    ASSERT_TRUE(PointAt("^Penvale - Installation Complete$", 300)) << "the installation did not complete";
    ASSERT_TRUE(Xdotool({"key", "Return"}));
    ASSERT_EQ(quenby_.Wait(120000), platform::WAIT_OBJECT_0);
    DWORD code = 99;
    ASSERT_TRUE(quenby_.ExitCode(code));
    EXPECT_EQ(code, 0u);

    const fs::path data = home_ / ".local/share";
    const fs::path program = data / "Velbrook/machine/Program Files/Velbrook/Penvale/penvale";
    ASSERT_TRUE(fs::is_regular_file(program)) << "not in the user's machine folder";
    struct stat info {};
    ASSERT_EQ(stat(program.c_str(), &info), 0);
    EXPECT_NE(info.st_mode & S_IXUSR, 0u) << "the program is not executable";
    const fs::path entry = data / "applications/Penvale.desktop";
    const std::string text = penvale::test::ReadFile(entry);
    EXPECT_NE(text.find("\nExec=\"" + program.string() + "\" -i %F\n"), std::string::npos) << text;
    EXPECT_NE(text.find("\nMimeType=application/pdf;\n"), std::string::npos) << text;
    EXPECT_TRUE(fs::is_regular_file(data / "icons/hicolor/48x48/apps/penvale.png"));
    EXPECT_FALSE(fs::exists(home_ / "Desktop")) << "a desktop the user does not have is not made";
    EXPECT_EQ(Find(machineApplications), machineBefore) << "the machine's folders are not touched";

    // The set-up folder goes; the product's own uninstall entry removes it.
    fs::remove_all(setup_);
    const fs::path registry = data / "Velbrook/machine/registry.db";
    const std::string query =
        "select cast(v.data as text) from reg_values v join reg_keys k on v.key = k.id "
        "where v.folded = 'uninstallstring' and k.folded = lower('" +
        std::string(kProduct) + "');";
    const fs::path answer = base_ / "uninstall.txt";
    ASSERT_TRUE(RunCommand(
        "sh",
        {"-c", "sqlite3 -readonly '" + registry.string() + "' \"" + query + "\" > '" + answer.string() + "'"},
        code));
    std::string command = penvale::test::ReadFile(answer);
    while (!command.empty() && (command.back() == '\n' || command.back() == '\0'))
        command.pop_back();
    ASSERT_FALSE(command.empty()) << "no uninstall entry";
    ASSERT_TRUE(RunCommand("runuser", AsUser({"sh", "-c", command + " /qn"}), code));
    EXPECT_EQ(code, 0u) << command;
    EXPECT_FALSE(fs::exists(program));
    EXPECT_FALSE(fs::exists(entry));

    // What is left in the user's folders is the installation files the typical installation
    // keeps (its working folder), the machine folder's own state, and the set-up's log.
    std::set<std::string> added;
    for (const auto& path : Find({home_}))
        if (homeBefore.count(path) == 0)
            added.insert(path);
    for (const auto& path : added) {
        const bool kept = path.find("/Velbrook/machine/") != std::string::npos ||
                          path.ends_with("/Velbrook/machine/") || path.ends_with("/Velbrook/");
        EXPECT_TRUE(kept || path.find("/.local/share/") == std::string::npos || path.ends_with("/.local/") ||
                    path.ends_with("/.local/share/"))
            << "left behind: " << path;
        EXPECT_EQ(path.find("/applications"), std::string::npos) << "left behind: " << path;
        EXPECT_EQ(path.find("/icons"), std::string::npos) << "left behind: " << path;
    }
    EXPECT_EQ(Find(machineApplications), machineBefore);
}

}  // namespace
