// The stored files across runs of the program itself: a workspace.xml nested far too deep is put
// aside, the user is told, and two starts in a row both show the window; a settings folder that
// is a file is told at start; after a close, registry.db alone holds the settings, and only the
// settings the tables declare.
#include "options/model/pdf_option_table.h"
#include "tests/app/window/program_run.h"
#include "tests/support/temp_scope.h"
#include "tests/support/tool_output.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>

namespace fs = std::filesystem;

namespace {

// One start and close of the program: its standard error goes to $2, and how many windows it
// showed at most (its main window and any notice beside it) to $3. Ends with the program's code,
// 90 when no window showed, 91 when it did not end after the close.
constexpr const char* kDriver = R"sh(
"$1" 2>"$2" & pid=$!
windows() { wmctrl -lp 2>/dev/null | awk -v p="$pid" '$3 == p' | wc -l; }
for _ in $(seq 1 400); do
    [ "$(windows)" -gt 0 ] && break
    kill -0 "$pid" 2>/dev/null || break
    sleep 0.05
done
wid=$(wmctrl -lp | awk -v p="$pid" '$3 == p {print $1; exit}')
[ -n "$wid" ] || { kill "$pid"; exit 90; }
# A notice comes once the main window is painted; $4 says whether one is awaited.
if [ "$4" = notice ]; then
    for _ in $(seq 1 400); do [ "$(windows)" -ge 2 ] && break; sleep 0.05; done
fi
windows >"$3"
wmctrl -ic "$wid"
for _ in $(seq 1 400); do kill -0 "$pid" 2>/dev/null || break; sleep 0.05; done
kill -0 "$pid" 2>/dev/null && { kill -9 "$pid"; exit 91; }
wait "$pid"
)sh";

class StoredFilesProcess : public penvale::test::ScopedTest {
protected:
    void SetUp() override { penvale::test::MakeProgramFolders(scope_); }
    fs::path Folder() const { return scope_.Config() / "Velbrook" / "Penvale"; }
    fs::path Registry() const { return scope_.Config() / "Velbrook" / "registry.db"; }

    struct Run {
        DWORD code = 99;
        std::string errors;
        int windows = 0;
    };
    // One start and close; `notice`: wait for a notice window beside the main one.
    Run StartAndClose(bool notice) const {
        Run run;
        const char* bin = std::getenv("PENVALE_BIN_DIR");
        EXPECT_NE(bin, nullptr);
        if (!bin)
            return run;
        const fs::path errors = scope_.Root() / "stderr.txt";
        const fs::path windows = scope_.Root() / "windows.txt";
        const fs::path xvfb = penvale::test::DataDir().parent_path() / "support" / "run_in_xvfb.sh";
        platform::Process program;
        EXPECT_EQ(program.Start(xvfb.string(), {"--wm", "bash", "-c", kDriver, "driver",
                                                (fs::path(bin) / "penvale").string(), errors.string(),
                                                windows.string(), notice ? "notice" : "none"}),
                  ERROR_SUCCESS);
        EXPECT_EQ(program.Wait(90000), platform::WAIT_OBJECT_0);
        EXPECT_TRUE(program.ExitCode(run.code));
        run.errors = penvale::test::ReadFile(errors);
        run.windows = std::atoi(penvale::test::ReadFile(windows).c_str());
        return run;
    }
};

TEST_F(StoredFilesProcess, AWorkspaceNestedTooDeepIsPutAsideAndEveryStartShowsTheWindow) {
    // Well-formed, and 1.5 million elements deep: a tree of it overflows the stack when freed.
    std::string deep = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<workspace version=\"4\">";
    for (int i = 0; i < 1500000; ++i)
        deep += "<a>";
    for (int i = 0; i < 1500000; ++i)
        deep += "</a>";
    deep += "</workspace>\n";
    penvale::test::WriteFile(Folder() / "workspace.xml", deep);

    const Run first = StartAndClose(true);
    EXPECT_EQ(first.code, 0u);
    EXPECT_EQ(first.windows, 2) << "no notice beside the main window";
    const std::string aside = (Folder() / "workspace.xml.bad").string();
    EXPECT_NE(first.errors.find(aside), std::string::npos) << first.errors;
    EXPECT_EQ(penvale::test::ReadFile(Folder() / "workspace.xml.bad"), deep);
    // The close saved the built-in layout the start used.
    const std::string saved = penvale::test::ReadFile(Folder() / "workspace.xml");
    EXPECT_NE(saved.find("<workspace version=\"4\">"), std::string::npos);
    EXPECT_LT(saved.size(), 1000000u);

    // The next start reads the saved layout and has nothing to tell.
    const Run second = StartAndClose(false);
    EXPECT_EQ(second.code, 0u);
    EXPECT_EQ(second.windows, 1);
    EXPECT_EQ(second.errors.find(aside), std::string::npos) << second.errors;
}

TEST_F(StoredFilesProcess, ASettingsFolderThatIsAFileIsToldAtStart) {
    penvale::test::WriteFile(Folder(), "a file where the settings folder belongs");
    const Run run = StartAndClose(true);
    EXPECT_EQ(run.code, 0u);
    EXPECT_EQ(run.windows, 2) << "no notice beside the main window";
    EXPECT_NE(run.errors.find("Settings cannot be saved in " + Folder().string() + ": Not a directory"),
              std::string::npos)
        << run.errors;
    // Said once: the saves that fail at the close add no message box of their own.
    EXPECT_EQ(penvale::test::ReadFile(Folder()), "a file where the settings folder belongs");
}

TEST_F(StoredFilesProcess, AfterACloseRegistryDbAloneHoldsTheSettings) {
    const Run run = StartAndClose(false);
    EXPECT_EQ(run.code, 0u);
    ASSERT_TRUE(fs::exists(Registry()));
    EXPECT_FALSE(fs::exists(Registry().string() + "-wal"));
    // Read from a copy of the one file, as a user who keeps only it would.
    const fs::path copy = scope_.Root() / "copy.db";
    fs::copy_file(Registry(), copy);
    const penvale::test::ToolOutput values = penvale::test::RunTool(
        "sqlite3 " + penvale::test::Quoted(copy.string()) + " 'SELECT count(*) FROM reg_values'");
    EXPECT_EQ(values.status, 0) << values.text;
    EXPECT_GT(std::atoi(values.text.c_str()), 0) << values.text;
}

// A start and close stores only what the tables of stored settings name: options.ini's keys, and
// below the product's registry key the values outside the PDF node (literals here) and the PDF
// node's option rows.
TEST_F(StoredFilesProcess, ARunStoresOnlyTheKeysOfTheSettingsTables) {
    const Run run = StartAndClose(false);
    EXPECT_EQ(run.code, 0u);

    const std::set<std::string> iniKeys = {"exe.options.general|locale", "Preferences|alternateWindowsLayout",
                                           "brenwick.view|Zoom", "brenwick.view|Layout",
                                           "brenwick.view|OpenPagesPane"};
    std::ifstream ini(Folder() / "options.ini");
    ASSERT_TRUE(ini) << "the run stored no language";
    std::string line, section;
    int keys = 0;
    while (std::getline(ini, line)) {
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        if (line.empty() || line[0] == ';')
            continue;
        if (line.front() == '[' && line.back() == ']') {
            section = line.substr(1, line.size() - 2);
            continue;
        }
        const std::string key = section + "|" + line.substr(0, line.find('='));
        ++keys;
        EXPECT_TRUE(iniKeys.count(key) || section == "brenwick.warnings") << key;
    }
    EXPECT_GT(keys, 0);

    std::set<std::string> registryValues = {"|PDFFileName",
                                            "|LocatorName",
                                            "|ApplicationName",
                                            "Page|SelectedForm",
                                            "Page|SelectedOrientation",
                                            "Page|SelectedWidth",
                                            "Page|SelectedHeight",
                                            "Page|SizeID",
                                            "Page|Scale",
                                            "Page\\Margins|Left",
                                            "Page\\Margins|Right",
                                            "Page\\Margins|Top",
                                            "Page\\Margins|Bottom",
                                            "Page\\Margins|ProtoPrinter",
                                            "Ostrel|RunBefore",
                                            "Ostrel|Restart"};
    for (const PdfOptionRow& row : PdfOptionRows()) {
        const std::u16string name(row.name);
        const std::string narrow(name.begin(), name.end());
        registryValues.insert((row.node == PdfOptionNode::FontList ? "PDF\\PDFFontList|" : "PDF|") + narrow);
    }
    const fs::path copy = scope_.Root() / "copy.db";
    fs::copy_file(Registry(), copy);
    // Every value's key path below Software\Velbrook\Penvale, and its name.
    const penvale::test::ToolOutput values = penvale::test::RunTool(
        "sqlite3 " + penvale::test::Quoted(copy.string()) +
        " \"WITH RECURSIVE k(id, path) AS (SELECT id, name FROM reg_keys WHERE parent = 0 UNION ALL"
        " SELECT r.id, k.path || '\\\\' || r.name FROM reg_keys r JOIN k ON r.parent = k.id)"
        " SELECT k.path || '|' || v.name FROM reg_values v JOIN k ON v.key = k.id\"");
    ASSERT_EQ(values.status, 0) << values.text;
    const std::string product = "Software\\Velbrook\\Penvale";
    std::istringstream lines(values.text);
    int stored = 0;
    while (std::getline(lines, line)) {
        if (line.rfind(product, 0) != 0)
            continue;  // outside the product's key: the printers' and the tracer's
        std::string below = line.substr(product.size());
        if (!below.empty() && below[0] == '\\')
            below.erase(0, 1);
        ++stored;
        EXPECT_TRUE(registryValues.count(below)) << below;
    }
    EXPECT_GT(stored, 20);
}

}  // namespace
