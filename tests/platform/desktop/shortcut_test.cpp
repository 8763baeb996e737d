/*
 * Saves launcher entries with one ShellLink, checks the text in the file and loads it into a
 * second ShellLink to compare the fields. Escaping is therefore tested both as written and as
 * undone. The entries go to a Desktop folder under the test scope's home. Other tests cover
 * refused loads, deletion, the splitting of an argument string and the application folders taken
 * from XDG_DATA_DIRS, which is a process-wide setting and has to be restored afterwards.
 */
#include "platform/desktop/shortcut.h"

#include "tests/support/temp_scope.h"

#include <sys/stat.h>

namespace {

using namespace platform::shortcut;
using penvale::test::ReadFile;
using penvale::test::ScopedTest;
using penvale::test::WriteFile;
namespace fs = std::filesystem;

class ShortcutTest : public ScopedTest {
protected:
    // Creates the folder on each call, because Save does not: it reports a missing folder as
    // ERROR_PATH_NOT_FOUND.
    fs::path Desktop() const {
        fs::create_directories(scope_.Home() / "Desktop");
        return scope_.Home() / "Desktop";
    }
};

TEST_F(ShortcutTest, WritesAnApplicationEntryThatReadsBack) {
    ShellLink link;
    ASSERT_EQ(link.SetPath("/opt/Penvale/TarvoPDFCreator.exe"), S_OK);
    link.SetArguments("/h");
    link.SetIconLocation("/opt/Penvale/PVPDFCreatorV4.dll", 5);
    const fs::path file = Desktop() / "Penvale.desktop";
    ASSERT_EQ(link.Save(file), S_OK);

    // No name was set, so Name comes from the file name without its extension. The icon index gets
    // a key of its own beside the path, and the unset description and working directory leave no
    // line at all.
    EXPECT_EQ(ReadFile(file),
              "[Desktop Entry]\nType=Application\nName=Penvale\nExec=/opt/Penvale/TarvoPDFCreator.exe /h\n"
              "Icon=/opt/Penvale/PVPDFCreatorV4.dll\nX-Velbrook-IconIndex=5\nTerminal=false\n");
    struct stat info {};
    ASSERT_EQ(stat(file.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0755u) << "desktops start only executable launchers";

    ShellLink back;
    ASSERT_EQ(back.Load(file), S_OK);
    EXPECT_EQ(back.Path(), link.Path());
    EXPECT_EQ(back.Arguments(), "/h");
    EXPECT_EQ(back.IconPath(), link.IconPath());
    EXPECT_EQ(back.IconIndex(), 5);
}

TEST_F(ShortcutTest, QuotesWhatTheLauncherWouldReadOtherwise) {
    struct Case {
        const char* target;
        const char* arguments;
        const char* exec;  // as written in the file
    };
    // Two layers of escaping add up here. Quoting puts a backslash before a dollar sign or a
    // backslash, then the entry's string rules double each backslash. One backslash in the target
    // is thus four in the file, and a dollar sign has two before it. A percent sign is doubled
    // because the launcher reads a single one as a field code. The arguments are written as given,
    // with their own quotes.
    const Case cases[] = {
        {"/opt/My Programs/run.exe", "", "Exec=\"/opt/My Programs/run.exe\""},
        {"/opt/a$b/100%.exe", "\"two words\" x", "Exec=\"/opt/a\\\\$b/100%%.exe\" \"two words\" x"},
        {"/opt/back\\slash", "", "Exec=\"/opt/back\\\\\\\\slash\""},
        {" lead", "", "Exec=\" lead\""},
    };
    for (const auto& c : cases) {
        ShellLink link;
        link.SetPath(c.target);
        link.SetArguments(c.arguments);
        link.SetWorkingDirectory("/tmp/work dir");
        link.SetDescription("line one\nline two");
        const fs::path file = Desktop() / "Case.desktop";
        ASSERT_EQ(link.Save(file), S_OK);
        const std::string text = ReadFile(file);
        // The newline in the searched text makes sure that nothing follows the expected command.
        EXPECT_NE(text.find(std::string(c.exec) + "\n"), std::string::npos) << text;
        // A real line break would end the value early, so it is stored as a backslash and an n.
        EXPECT_NE(text.find("Comment=line one\\nline two\n"), std::string::npos) << text;
        ShellLink back;
        ASSERT_EQ(back.Load(file), S_OK);
        EXPECT_EQ(back.Path(), c.target);
        EXPECT_EQ(back.Arguments(), c.arguments);
        EXPECT_EQ(back.WorkingDirectory(), "/tmp/work dir");
        EXPECT_EQ(back.Description(), "line one\nline two");
    }
}

// An entry that opens files declares their types, and its Exec line ends in the launcher's "%F".
TEST_F(ShortcutTest, AnEntryThatOpensFilesDeclaresTheirTypes) {
    ShellLink link;
    ASSERT_EQ(link.SetPath("/opt/Penvale/penvale"), S_OK);
    link.SetArguments("-i");
    link.SetMimeTypes("application/pdf;");
    const fs::path file = Desktop() / "Penvale.desktop";
    ASSERT_EQ(link.Save(file), S_OK);
    // Setting the types is what adds %F to the command. Load takes it off again, so the arguments
    // read back as "-i" and a second save would not add it twice.
    EXPECT_EQ(ReadFile(file),
              "[Desktop Entry]\nType=Application\nName=Penvale\nExec=/opt/Penvale/penvale -i %F\n"
              "MimeType=application/pdf;\nTerminal=false\n");
    ShellLink back;
    ASSERT_EQ(back.Load(file), S_OK);
    EXPECT_EQ(back.Arguments(), "-i");
    EXPECT_EQ(back.MimeTypes(), "application/pdf;");
}

TEST_F(ShortcutTest, ReportsMissingFoldersAndFilesAndRefusesOtherEntries) {
    ShellLink link;
    // The folder exists, so the missing target is the only reason to fail.
    EXPECT_EQ(link.Save(Desktop() / "x.desktop"), E_FAIL) << "no target";
    EXPECT_EQ(link.SetPath(""), E_INVALIDARG);
    // With a target set, the next save can fail only because of its folder. This path is also the
    // value that the failed loads below must leave alone.
    link.SetPath("/bin/true");
    EXPECT_EQ(link.Save(scope_.Root() / "no such folder" / "x.desktop"),
              HRESULT_FROM_WIN32(ERROR_PATH_NOT_FOUND));
    EXPECT_EQ(link.Load(Desktop() / "missing.desktop"), HRESULT_FROM_WIN32(ERROR_FILE_NOT_FOUND));
    // A well-formed entry of another type is refused too, since it has no program to start.
    WriteFile(Desktop() / "link.desktop", "[Desktop Entry]\nType=Link\nURL=https://example.org\n");
    EXPECT_EQ(link.Load(Desktop() / "link.desktop"), HRESULT_FROM_WIN32(ERROR_BAD_FORMAT));
    EXPECT_EQ(link.Path(), "/bin/true") << "a failed load leaves the link as it was";
}

// Values that start or end with blanks read back as they were written: a leading blank is
// escaped, and the blanks a value ends with are its own.
TEST_F(ShortcutTest, ValuesWithLeadingOrTrailingBlanksReadBack) {
    ShellLink link;
    ASSERT_EQ(link.SetPath("/opt/Penvale/penvale"), S_OK);
    link.SetDescription("  two blanks before, one after ");
    link.SetWorkingDirectory(" folder");
    // The file name starts with a blank so that the Name derived from it does too, which the last
    // check expects as \s.
    const fs::path file = Desktop() / " Penvale.desktop";
    ASSERT_EQ(link.Save(file), S_OK);
    ShellLink back;
    ASSERT_EQ(back.Load(file), S_OK);
    EXPECT_EQ(back.Description(), "  two blanks before, one after ");
    EXPECT_EQ(back.WorkingDirectory(), " folder");
    EXPECT_NE(ReadFile(file).find("\nName=\\sPenvale\n"), std::string::npos);
}

TEST_F(ShortcutTest, DeletesFilesButNeverFolders) {
    const fs::path file = Desktop() / "Penvale.desktop";
    WriteFile(file, "x");
    EXPECT_EQ(DeleteLink(file), ERROR_SUCCESS);
    EXPECT_FALSE(fs::exists(file));
    EXPECT_EQ(DeleteLink(file), ERROR_FILE_NOT_FOUND);
    // The path that was a link file is now a folder with something in it, and the refusal must
    // leave both in place.
    fs::create_directories(file / "inside");
    EXPECT_EQ(DeleteLink(file), ERROR_ACCESS_DENIED);
    EXPECT_TRUE(fs::exists(file / "inside"));
}

TEST(ShortcutArguments, SplitsOnBlanksAndKeepsQuotedBlanks) {
    EXPECT_EQ(SplitArguments("/h"), std::vector<std::string>{"/h"});
    // A run of blanks separates only once and adds no empty arguments, while an empty pair of
    // quotes does stand for one.
    EXPECT_EQ(SplitArguments("  a  \"b c\" \"\" d"), (std::vector<std::string>{"a", "b c", "", "d"}));
    EXPECT_TRUE(SplitArguments("   ").empty());
}

}  // namespace

TEST(CommonApplicationFolders, FollowXdgDataDirsInItsOrder) {
    const char* saved = std::getenv("XDG_DATA_DIRS");
    // The text is copied because setenv may invalidate the pointer from getenv. The pointer itself
    // is used later only to tell a variable that was unset from one that was empty.
    const std::string keep = saved != nullptr ? saved : "";
    // An empty variable gives the two default folders. In a list the order is kept, and the empty
    // item between two colons is skipped.
    const std::pair<const char*, std::vector<fs::path>> cases[] = {
        {"", {"/usr/local/share/applications", "/usr/share/applications"}},
        {"/m/share:/usr/share", {"/m/share/applications", "/usr/share/applications"}},
        {"relative:/a::/b/", {"/a/applications", "/b/applications"}},  // only absolute folders count
    };
    for (const auto& [dirs, folders] : cases) {
        setenv("XDG_DATA_DIRS", dirs, 1);
        EXPECT_EQ(CommonApplicationFolders(), folders) << dirs;
    }
    if (saved != nullptr) {
        setenv("XDG_DATA_DIRS", keep.c_str(), 1);
    } else {
        unsetenv("XDG_DATA_DIRS");
    }
}
