/*
 * Checks how settings are kept on disk: where the files lie, how options.ini is read and written,
 * when workspace.xml gives way to the built-in layout, and what a cut-off or simultaneous save
 * leaves behind. AppSettings is a single instance for the process, so the fixture hands it
 * handlers that note their calls in the fixture's fields, and takes them away again in TearDown. A
 * test typically prepares the folder, sets the handlers, calls load or save, and compares the
 * files and the noted fields. The tests of interrupted and simultaneous writes fork children and
 * steer them through pipes.
 */
#include "app/settings/app_settings.h"
#include "app/settings/workspace_bounds.h"
#include "app/locale/locale_manager.h"
#include "platform/storage/profile.h"
#include "platform/storage/storage_paths.h"
#include "tests/support/temp_scope.h"

#include <gtest/gtest.h>
#include <wx/xml/xml.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>
#include <thread>

namespace fs = std::filesystem;
using penvale::test::ReadFile;
using penvale::test::WriteFile;

namespace {

class AppSettingsTest : public penvale::test::ScopedTest {
protected:
    // The handlers hold a pointer to this fixture and the hook is shared too, so both are emptied
    // here; left in place, a load in a later test would call into a destroyed object.
    void TearDown() override {
        AppSettings::instance().SetWorkspaceHandlers({});
        AppSettings::Tests_SetBeforeReplaceHook({});
    }

    // Spelled out here instead of being asked from AppSettings, so a wrong path there shows as a
    // difference. Nothing is created by calling it.
    fs::path Folder() const { return scope_.Config() / "Velbrook" / "Penvale"; }
    fs::path Workspace() const { return Folder() / "workspace.xml"; }

    // Handlers that record what load did and build a document of `children` elements.
    AppSettings::WorkspaceHandlers Recording(bool accept, int children = 1, const char* tag = "new") {
        // `accept` is what the reader answers: with false, load has a well-formed document that
        // the application refuses, which must lead to the built-in layout.
        AppSettings::WorkspaceHandlers h;
        h.apply = [this, accept](const wxXmlDocument& doc) {
            // A document without a root is noted as an empty name, which looks the same as apply
            // not having run.
            appliedRoot_ = doc.GetRoot() ? doc.GetRoot()->GetName() : wxString();
            return accept;
        };
        h.applyBuiltIn = [this] {
            builtIn_ = true;
            return true;
        };
        // `tag` is captured as a bare pointer, so the text must outlive the handlers; the callers
        // pass string literals.
        h.build = [children, tag] { return MakeDocument(children, tag); };
        h.buildAccelerators = [this] { accelerators_ = true; };
        return h;
    }

    // The nodes come from plain `new` because the document owns its root and a node owns its
    // children: freeing the document frees the whole tree.
    static std::unique_ptr<wxXmlDocument> MakeDocument(int children, const char* tag) {
        auto doc = std::make_unique<wxXmlDocument>();
        auto* root = new wxXmlNode(wxXML_ELEMENT_NODE, "workspace");
        root->AddAttribute("version", "4");
        root->AddAttribute("generation", tag);
        doc->SetRoot(root);
        // Linked by hand: appending one by one walks the whole list each time.
        wxXmlNode* last = nullptr;
        for (int i = 0; i < children; ++i) {
            auto* child = new wxXmlNode(wxXML_ELEMENT_NODE, "toolpane");
            // The long name gives the file its size: an element such as pane-0 takes about 57
            // characters, so 100000 of them exceed 5 MB.
            child->AddAttribute("name", wxString::Format("pane-%d-with-a-name-long-enough-to-fill", i));
            // Setting the links by hand bypasses the calls that would also set the parent, so it
            // is set here.
            child->SetParent(root);
            if (last)
                last->SetNext(child);
            else
                root->SetChildren(child);
            last = child;
        }
        return doc;
    }

    // Filled only by apply; a test that loads repeatedly has to clear it to tell a new call from
    // an old one.
    wxString appliedRoot_;
    // The handlers only ever set this flag and the next one, so a loop over cases resets both
    // before each load.
    bool builtIn_ = false;
    bool accelerators_ = false;
};

TEST_F(AppSettingsTest, PathsLieInTheProductFolderUnderTheConfigurationFolder) {
    AppSettings& s = AppSettings::instance();
    EXPECT_EQ(s.getAppDataFolder().utf8_string(), scope_.Config().string());
    EXPECT_EQ(s.getSettingsFolder().utf8_string(), Folder().string());
    EXPECT_EQ(s.getWorkspaceFile().utf8_string(), (Folder() / "workspace.xml").string());
    EXPECT_EQ(s.getOptionsFile().utf8_string(), (Folder() / "options.ini").string());
    EXPECT_EQ(s.getLogFile().utf8_string(), (Folder() / "AppLog.txt").string());
}

// A relative HOME once put the settings below the working folder, apart from the password key.
TEST_F(AppSettingsTest, ARelativeOrMissingHomeKeepsTheSettingsInTheAccountsHome) {
    // The working folder and the account's home are state of the whole process, so both are put
    // back at the end of the test.
    const fs::path previous = fs::current_path();
    fs::create_directories(scope_.Root() / "work");
    fs::current_path(scope_.Root() / "work");
    // Puts a folder of the scope in place of the real account home, so the fallback has a known
    // target.
    platform::storage_paths::Tests_SetAccountHome(scope_.Root() / "account");
    // This variable names the configuration folder outright and would win over HOME, so it has to
    // go for HOME to matter.
    unsetenv("XDG_CONFIG_HOME");
    // The cast gives both list entries the same type; a bare nullptr beside a string literal would
    // not let the loop deduce one.
    for (const char* home : {"home", static_cast<const char*>(nullptr)}) {
        SCOPED_TRACE(home ? home : "unset");
        if (home)
            setenv("HOME", home, 1);
        else
            unsetenv("HOME");
        EXPECT_EQ(WriteSetting("Preferences", "alternateWindowsLayout", "1"), S_OK);
        EXPECT_TRUE(fs::is_regular_file(scope_.Root() / "account/.config/Velbrook/Penvale/options.ini"));
        EXPECT_EQ(AppSettings::instance().getWorkspaceFile().utf8_string(),
                  (scope_.Root() / "account/.config/Velbrook/Penvale/workspace.xml").string());
        // Where "home" would end up if it were resolved against the working folder chosen above.
        EXPECT_FALSE(fs::exists(scope_.Root() / "work/home"));
    }
    platform::storage_paths::Tests_SetAccountHome({});
    fs::current_path(previous);
}

// Asking for the folder may create Penvale but not Velbrook above it: the first call leaves
// nothing behind, the second, with Velbrook present, creates the last level.
TEST_F(AppSettingsTest, SettingsFolderCreatesOnlyItsLastLevel) {
    AppSettings::instance().getSettingsFolder();
    EXPECT_FALSE(fs::exists(scope_.Config() / "Velbrook"));
    fs::create_directory(scope_.Config() / "Velbrook");
    AppSettings::instance().getSettingsFolder();
    EXPECT_TRUE(fs::is_directory(Folder()));
}

// Unlike asking for the folder, writing a setting makes every missing level, so the first write of
// a new account succeeds.
TEST_F(AppSettingsTest, WriteCreatesTheMissingFolderChainAndReadsBack) {
    ASSERT_FALSE(fs::exists(scope_.Config() / "Velbrook"));
    EXPECT_EQ(WriteSetting("exe.options.general", "locale", wxString::FromUTF8("Русский")), S_OK);
    EXPECT_TRUE(fs::is_regular_file(Folder() / "options.ini"));

    wxString value;
    // Section and key are asked for in another case than they were written in: lookups ignore
    // case.
    EXPECT_EQ(ReadSetting("EXE.Options.General", "LOCALE", value), S_OK);
    EXPECT_EQ(value, wxString::FromUTF8("Русский"));
    // The limit counts characters, not bytes: three Cyrillic letters come back, though they take
    // six bytes in UTF-8.
    EXPECT_EQ(ReadSetting("exe.options.general", "locale", value, 3), S_OK);
    EXPECT_EQ(value, wxString::FromUTF8("Рус"));
    value = "stale";
    // A missing key is no error: the answer is S_OK and the old content of `value` is replaced by
    // an empty text, so a caller cannot tell missing from empty by the result.
    EXPECT_EQ(ReadSetting("exe.options.general", "missing", value), S_OK);
    EXPECT_TRUE(value.empty());
}

TEST_F(AppSettingsTest, AWriteThatCannotReachTheFileAnswersFail) {
    // A file where the company folder belongs, and a folder where options.ini belongs.
    WriteFile(scope_.Config() / "Velbrook", "not a folder");
    // Here the folder chain cannot be made; below, the chain exists but the file itself cannot be
    // replaced. Both must reach the caller as E_FAIL.
    EXPECT_EQ(WriteSetting("Preferences", "alternateWindowsLayout", "1"), E_FAIL);
    fs::remove(scope_.Config() / "Velbrook");
    fs::create_directories(Folder() / "options.ini");
    EXPECT_EQ(WriteSetting("Preferences", "alternateWindowsLayout", "1"), E_FAIL);
    // Reading stays lenient where writing fails: a folder in the file's place reads like a missing
    // key.
    wxString value = "stale";
    EXPECT_EQ(ReadSetting("Preferences", "alternateWindowsLayout", value), S_OK);
    EXPECT_TRUE(value.empty());
}

TEST_F(AppSettingsTest, AlternateLayoutFlagFollowsTheLeadingNumber) {
    // The text is read as a number up to the first character that does not fit, and anything but
    // zero sets the flag: " 2" gives 2 and "1x" gives 1, both true, while "abc" and the empty text
    // give 0.
    const struct {
        const char* text;  // null: the key is missing
        bool flag;
    } cases[] = {{"1", true},  {"0", false}, {"abc", false}, {" 2", true},
                 {"1x", true}, {"-3", true}, {"", false},    {nullptr, false}};
    for (const auto& c : cases) {
        // Each row starts without a file, so the last row really has no key instead of the one
        // from the row before.
        fs::remove_all(scope_.Config() / "Velbrook");
        if (c.text) {
            ASSERT_EQ(WriteSetting("Preferences", "alternateWindowsLayout", c.text), S_OK);
        }
        // Reading has to come before the flag is asked for, and it succeeds even when the key is
        // missing or is no number.
        EXPECT_TRUE(ReadWindowLayoutPreference());
        EXPECT_EQ(IsAlternateWindowsLayout(), c.flag) << (c.text ? c.text : "(missing)");
    }
}

TEST_F(AppSettingsTest, TheStoredLanguageIsResolvedBeforeAnyClientExists) {
    // Only the function that reads the stored name is given; the other three are null, so the
    // choice of language has to work without them.
    CPdfKestrelLocaleManager manager(scope_.Root() / "program",
                                     {nullptr, nullptr, nullptr, ReadStoredLanguageName});
    // Fixes the fallback so the result does not depend on the machine: an unknown name and a
    // missing one both give 56.
    manager.Tests_SetSystemLanguage(56);
    const struct {
        const char* stored;  // null: nothing stored
        int32_t language;
    } rows[] = {{"Russian", 156}, {"ru_RU", 156}, {"English", 56}, {"Klingon", 56}, {nullptr, 56}};
    for (const auto& row : rows) {
        fs::remove_all(scope_.Config() / "Velbrook");
        if (row.stored) {
            ASSERT_EQ(WriteSetting("exe.options.general", "locale", row.stored), S_OK);
        }
        EXPECT_EQ(manager.SelectStoredLanguage(), row.language) << (row.stored ? row.stored : "(none)");
    }
    // An overlong name is cut to 255 characters, not refused.
    ASSERT_EQ(WriteSetting("exe.options.general", "locale", wxString('x', 300)), S_OK);
    EXPECT_EQ(ReadStoredLanguageName().length(), 255u);
}

TEST_F(AppSettingsTest, LoadFallsBackToTheBuiltInLayoutAndKeepsAnUnusableFileAside) {
    // Only a file that exists and cannot be used is put aside. With no file there is nothing to
    // keep, and an accepted one stays where it is.
    const struct {
        const char* name;
        const char* text;  // null: no file
        bool accept;
        bool builtIn;
        bool keptAside;
    } cases[] = {
        {"no file", nullptr, true, true, false},
        {"not well-formed", "<workspace version='4'><toolpane></workspace>", true, true, true},
        {"rejected", "<workspace version='3'/>", false, true, true},
        {"applied", "<workspace version='4'/>", true, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove_all(scope_.Config() / "Velbrook");
        if (c.text)
            WriteFile(Workspace(), c.text);
        builtIn_ = accelerators_ = false;
        AppSettings::instance().SetWorkspaceHandlers(Recording(c.accept));
        EXPECT_TRUE(AppSettings::instance().load());
        EXPECT_EQ(builtIn_, c.builtIn);
        // Accelerators are built whichever layout was used.
        EXPECT_TRUE(accelerators_);
        EXPECT_EQ(fs::exists(Folder() / "workspace.xml.bad"), c.keptAside);
        if (c.text) {
            // Putting aside is a move, not a copy: the file is found under one of the two names,
            // not both.
            EXPECT_EQ(fs::exists(Workspace()), !c.keptAside);
        }
    }
}

// A file nested deeper than a tree may be built, or larger than any layout, never reaches the
// parser (whose tree is freed recursively): it is put aside, the user is told where, and the
// built-in layout is used.
TEST_F(AppSettingsTest, AFileTooDeepOrTooLargeIsPutAsideUnreadAndReported) {
    // `depth` includes the workspace element itself, so the loops add one `<a>` less: nested(3) is
    // workspace, a, a. `inner` goes into the deepest one.
    const auto nested = [](size_t depth, const std::string& inner = std::string()) {
        std::string text = "<workspace version='4'>";
        // Each level takes 7 characters, 3 to open and 4 to close; the 64 covers the outer tags,
        // which take 35.
        text.reserve(depth * 7 + 64);
        for (size_t i = 1; i < depth; ++i)
            text += "<a>";
        text += inner;
        for (size_t i = 1; i < depth; ++i)
            text += "</a>";
        return text + "</workspace>";
    };
    // The rows stand on both sides of the limits: 256 levels load and 257 do not, and 16 MiB of
    // blanks plus the 35 characters of the tags is just too large. The comment row holds thousands
    // of "<" that open no element.
    const struct {
        const char* name;
        std::string text;
        bool keptAside;
    } cases[] = {
        {"1.5 million deep", nested(1500000), true},
        {"257 deep", nested(257), true},
        {"256 deep", nested(256), false},
        {"deep text in a comment", nested(3, "<!--" + std::string(4000, '<') + "a>-->"), false},
        {"larger than 16 MiB", "<workspace version='4'>" + std::string(16 << 20, ' ') + "</workspace>", true},
    };
    std::vector<std::pair<wxString, wxString>> told;
    SetPutAsideSink([&](const wxString& file, const wxString& aside, const wxString&) {
        told.emplace_back(file, aside);
    });
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove_all(scope_.Config() / "Velbrook");
        WriteFile(Workspace(), c.text);
        builtIn_ = accelerators_ = false;
        appliedRoot_.clear();
        told.clear();
        AppSettings::instance().SetWorkspaceHandlers(Recording(true));
        EXPECT_TRUE(AppSettings::instance().load());
        EXPECT_EQ(builtIn_, c.keptAside);
        // An empty name shows that apply was not called at all, so the file was stopped earlier
        // than in the "rejected" case above.
        EXPECT_EQ(appliedRoot_, c.keptAside ? "" : "workspace");
        EXPECT_EQ(fs::exists(Folder() / "workspace.xml.bad"), c.keptAside);
        EXPECT_EQ(fs::exists(Workspace()), !c.keptAside);
        if (c.keptAside) {
            // One report for each load, not one for each check that fails.
            ASSERT_EQ(told.size(), 1u);
            EXPECT_EQ(told[0].first, wxString::FromUTF8(Workspace().string()));
            EXPECT_EQ(told[0].second, wxString::FromUTF8((Folder() / "workspace.xml.bad").string()));
        } else {
            EXPECT_TRUE(told.empty());
        }
    }
    // The sink refers to the local `told`, so it must be gone before this test returns.
    SetPutAsideSink(nullptr);
}

TEST_F(AppSettingsTest, TheDepthScanCountsElementsOnly) {
    using tarvo::settings::XmlNestsWithin;
    // In the second row a is level 1, the first b opens and closes at 2, and c inside the second b
    // reaches 3. The other rows hide "<" and ">" in quoted attributes, a DOCTYPE, CDATA, comments
    // and instructions, which must not change the count.
    const struct {
        const char* text;
        size_t depth;  // the deepest element
    } cases[] = {
        {"<a/>", 1},
        {"<a><b/><b><c/></b></a>", 3},
        {"<?xml version='1.0'?><!DOCTYPE a [<!ELEMENT a ANY>]><a><b x='>' y=\"<c>\"/></a>", 2},
        {"<a><![CDATA[<b><c><d>]]><!-- <b><c> --><?pi <b>?></a>", 1},
        {"<a>text<b>more</b><b/></a>", 2},
        {"<a><b><c>", 3},  // not well-formed: the parser refuses it
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_TRUE(XmlNestsWithin(c.text, c.depth));
        // Passing at `depth` and failing one below it pins the exact count, not just an upper
        // bound.
        EXPECT_FALSE(XmlNestsWithin(c.text, c.depth - 1));
    }
}

// The settings folder, or a folder above it, is a file: nothing can be saved, and the start says
// which place is in the way.
TEST_F(AppSettingsTest, ASettingsPlaceThatIsAFileIsFound) {
    // An empty `named` means that no place is to be reported: a regular file at workspace.xml is
    // the normal state, and folders that do not exist yet can still be made.
    const struct {
        const char* name;
        fs::path file;  // made a regular file
        fs::path named;
    } cases[] = {
        {"settings folder", Folder(), Folder()},
        {"company folder", scope_.Config() / "Velbrook", scope_.Config() / "Velbrook"},
        {"workspace file itself", Workspace(), fs::path()},
        {"nothing yet", fs::path(), fs::path()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove_all(scope_.Config());
        fs::create_directories(scope_.Config());
        if (!c.file.empty()) {
            fs::create_directories(c.file.parent_path());
            WriteFile(c.file, "not a folder");
        }
        wxString place;
        wxString reason;
        EXPECT_EQ(FindUnwritableSettingsPlace(place, reason), !c.named.empty());
        if (!c.named.empty()) {
            EXPECT_EQ(place, wxString::FromUTF8(c.named.string()));
            // The reason is the system's own text for a path component that is not a folder.
            EXPECT_EQ(reason, wxString::FromUTF8(std::strerror(ENOTDIR)));
        }
    }
}

TEST_F(AppSettingsTest, LoadWithoutAReaderLeavesAGoodFileAlone) {
    WriteFile(Workspace(), "<workspace version='4'/>");
    // With neither apply nor applyBuiltIn set, load has no layout to offer and answers false.
    // Nobody refused the file, though, so it must not be put aside as a bad one.
    AppSettings::WorkspaceHandlers h;
    h.buildAccelerators = [] {};
    AppSettings::instance().SetWorkspaceHandlers(h);
    EXPECT_FALSE(AppSettings::instance().load());
    EXPECT_TRUE(fs::exists(Workspace()));
}

TEST_F(AppSettingsTest, FirstSaveCreatesTheFolderChainAndTheFile) {
    AppSettings::instance().SetWorkspaceHandlers(Recording(true, 2));
    ASSERT_TRUE(AppSettings::instance().save());
    wxXmlDocument doc;
    // Read back with the XML library directly, so the check of the save does not lean on load.
    ASSERT_TRUE(doc.Load(Workspace().string(), "UTF-8"));
    EXPECT_EQ(doc.GetRoot()->GetName(), "workspace");
    EXPECT_EQ(doc.GetRoot()->GetAttribute("generation"), "new");
    // Nothing but the file is left in the folder.
    EXPECT_EQ(std::distance(fs::directory_iterator(Folder()), fs::directory_iterator()), 1);

    AppSettings::instance().SetWorkspaceHandlers(Recording(true));
    EXPECT_TRUE(AppSettings::instance().load());
    EXPECT_EQ(appliedRoot_, "workspace");
}

TEST_F(AppSettingsTest, AFailedSaveKeepsThePreviousFile) {
    WriteFile(Workspace(), "<workspace version='4' generation='old'/>");
    AppSettings::WorkspaceHandlers h = Recording(true);
    // A null document stands for a layout that could not be built; save has to give up before it
    // touches the file.
    h.build = [] { return std::unique_ptr<wxXmlDocument>(); };
    AppSettings::instance().SetWorkspaceHandlers(h);
    EXPECT_FALSE(AppSettings::instance().save());
    // Compared as raw text, since even rewriting the same content would count as touching the
    // file.
    EXPECT_EQ(ReadFile(Workspace()), "<workspace version='4' generation='old'/>");

    // The company folder cannot be made: nothing is written, and the answer says so.
    fs::remove_all(scope_.Config() / "Velbrook");
    WriteFile(scope_.Config() / "Velbrook", "in the way");
    AppSettings::instance().SetWorkspaceHandlers(Recording(true));
    EXPECT_FALSE(AppSettings::instance().save());
}

// Pins the in-place write: a process killed while saving left a truncated layout behind.
TEST_F(AppSettingsTest, AProcessKilledWhileSavingLeavesAWholeWorkspaceFile) {
    const std::string previous = "<workspace version='4' generation='old'/>";
    const int kLarge = 100000;  // several megabytes, so the kill lands inside the save
    for (bool stopBeforeRename : {true, false}) {
        // The hook stops the first round at a fixed point, so ten elements are enough there; only
        // the round killed by timing needs a long write.
        const int kChildren = stopBeforeRename ? 10 : kLarge;
        SCOPED_TRACE(stopBeforeRename ? "stopped between write and rename" : "killed while writing");
        WriteFile(Workspace(), previous);
        // The child sends one byte when it has reached the point of interest, and the parent's
        // read blocks until then.
        int ready[2];
        ASSERT_EQ(pipe(ready), 0);
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            close(ready[0]);
            AppSettings::instance().SetWorkspaceHandlers(Recording(true, kChildren));
            if (stopBeforeRename) {
                // The hook runs when the temporary file is written but has not yet replaced the
                // old one. It reports that and then sleeps for good, so the kill lands exactly
                // between the two steps.
                AppSettings::Tests_SetBeforeReplaceHook([fd = ready[1]] {
                    (void)!write(fd, "w", 1);
                    for (;;)
                        pause();
                });
            } else {
                (void)!write(ready[1], "s", 1);
            }
            AppSettings::instance().save();
            // Leaves without running the exit handlers and flushing the buffers inherited from the
            // parent, which would otherwise repeat the test program's own output.
            _exit(0);
        }
        // With the parent's copy of the writing end closed, a child that dies early makes the read
        // return 0 and the test fail, instead of waiting for ever.
        close(ready[1]);
        char signal = 0;
        ASSERT_EQ(read(ready[0], &signal, 1), 1);
        close(ready[0]);
        if (!stopBeforeRename) {
            // Kill once the temporary file exists, i.e. in the middle of the save.
            const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
            // Looks for any name that begins with ".workspace.xml.", the form a save gives its
            // temporary file.
            auto tempExists = [&] {
                for (const auto& entry : fs::directory_iterator(Folder()))
                    if (entry.path().filename().string().rfind(".workspace.xml.", 0) == 0)
                        return true;
                return false;
            };
            // The save may end before its temporary file is ever seen; the deadline then ends the
            // wait.
            while (!tempExists() && std::chrono::steady_clock::now() < deadline)
                std::this_thread::yield();
        }
        kill(child, SIGKILL);
        int status = 0;
        // Waits until the child is really gone, so nothing can change the folder during the checks
        // below.
        ASSERT_EQ(waitpid(child, &status, 0), child);

        const std::string text = ReadFile(Workspace());
        // A child stopped before the rename must leave the old text. One killed at an arbitrary
        // moment may leave the old or the new file, but nothing in between.
        if (stopBeforeRename || text == previous) {
            EXPECT_EQ(text, previous);
        } else {
            // The save finished before the kill: then the new file is whole.
            wxXmlDocument doc;
            ASSERT_TRUE(doc.Load(Workspace().string(), "UTF-8"));
            int count = 0;
            for (wxXmlNode* n = doc.GetRoot()->GetChildren(); n; n = n->GetNext())
                count += n->GetType() == wxXML_ELEMENT_NODE;
            EXPECT_EQ(count, kChildren);
        }
        // The next save goes through and takes the interrupted one's temporary file away.
        AppSettings::instance().SetWorkspaceHandlers(Recording(true, 1, "next"));
        ASSERT_TRUE(AppSettings::instance().save());
        wxXmlDocument doc;
        ASSERT_TRUE(doc.Load(Workspace().string(), "UTF-8"));
        // "next" differs from both "old" and "new", so this file can only come from the save just
        // made.
        EXPECT_EQ(doc.GetRoot()->GetAttribute("generation"), "next");
        EXPECT_EQ(std::distance(fs::directory_iterator(Folder()), fs::directory_iterator()), 1);
        // The second round starts from an empty folder, with no trace of the first.
        fs::remove_all(scope_.Config() / "Velbrook");
    }
}

}  // namespace

namespace {

// Pins the temporary files of killed options.ini saves, which stayed for ever (workspace.xml's
// were already removed on the next save).
TEST_F(AppSettingsTest, TheNextSaveRemovesTheTemporaryFileOfAKilledOptionsSave) {
    // Makes the folder and options.ini beforehand, so the files counted after the kill include a
    // finished earlier write.
    ASSERT_EQ(WriteSetting("Preferences", "alternateWindowsLayout", "0"), S_OK);
    int ready[2];
    ASSERT_EQ(pipe(ready), 0);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        close(ready[0]);
        // The hook set on AppSettings also stops writes of options.ini, again between writing the
        // temporary file and replacing the old one.
        AppSettings::Tests_SetBeforeReplaceHook([fd = ready[1]] {
            (void)!write(fd, "w", 1);
            for (;;)
                pause();
        });
        WriteSetting("Preferences", "alternateWindowsLayout", "1");
        _exit(0);
    }
    close(ready[1]);
    char signal = 0;
    ASSERT_EQ(read(ready[0], &signal, 1), 1);
    close(ready[0]);
    kill(child, SIGKILL);
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    // options.ini, the writers' lock file beside it and the temporary file.
    ASSERT_EQ(std::distance(fs::directory_iterator(Folder()), fs::directory_iterator()), 3)
        << "the killed save left its temporary file";
    // Shares the beginning of a temporary file's name but was not made by a save, so the clean-up
    // must leave it: matching the prefix alone would delete it.
    WriteFile(Folder() / ".options.ini.keep-me", "not one of ours");

    ASSERT_EQ(WriteSetting("Preferences", "alternateWindowsLayout", "2"), S_OK);
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(Folder()))
        names.push_back(entry.path().filename().string());
    // A folder is listed in no fixed order, so the names are sorted before the comparison; the one
    // with the leading dot comes first.
    std::sort(names.begin(), names.end());
    // The lock file stays for later writers; only the killed save's temporary file has gone.
    EXPECT_EQ(names, (std::vector<std::string>{".options.ini.keep-me", "options.ini", "options.ini.lock"}));
    wxString value;
    ReadSetting("Preferences", "alternateWindowsLayout", value, 10);
    // Neither the "0" from the start nor the "1" of the killed write.
    EXPECT_EQ(value, "2");
}

// The program's settings writes and the suite's profile writer (which the other programs link),
// in two processes at once into one options.ini: every key of both stays.
TEST_F(AppSettingsTest, TwoProcessesWritingOptionsAtOnceLoseNoKey) {
    constexpr int kKeys = 300;
    // Creates the file and a key that neither writer touches, so losing it would show that one of
    // them replaced the file with an outdated copy.
    ASSERT_EQ(WriteSetting("Preferences", "first", "0"), S_OK);
    const fs::path file = Folder() / "options.ini";
    int go[2];
    ASSERT_EQ(pipe(go), 0);
    std::vector<pid_t> children;
    for (int writer = 0; writer < 2; ++writer) {
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            // The child holds a copy of the writing end as well; while it stayed open, the read
            // below would not see the end of the pipe.
            close(go[1]);
            char start = 0;
            (void)!read(go[0], &start, 1);  // both begin together
            int failed = 0;
            for (int i = 0; i < kKeys; ++i) {
                // The writer's number is part of the key, as in w0k17 and w1k17, so the two never
                // write the same key and each missing one is a lost write.
                const std::string key = "w" + std::to_string(writer) + "k" + std::to_string(i);
                // The two ways of writing report success differently, one by S_OK and one by a
                // bool, and are brought to one answer here.
                const bool written =
                    writer == 0 ? WriteSetting("Preferences", key, std::to_string(i)) == S_OK
                                : platform::profile::WriteString(file, "Preferences", key, std::to_string(i));
                failed += written ? 0 : 1;
            }
            // An exit status holds only eight bits, so the number of failures is reduced to 0 or
            // 1; 256 failures would otherwise read as success.
            _exit(failed == 0 ? 0 : 1);
        }
        children.push_back(child);
    }
    close(go[0]);
    close(go[1]);  // the end of the pipe starts both
    for (pid_t child : children) {
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "a write reported failure";
    }
    const platform::IniDocument doc = platform::profile::Load(file);
    // 300 keys from each writer and "first" make 601.
    EXPECT_EQ(doc.Entries("Preferences").size(), std::size_t{2 * kKeys + 1});
    // The first and last key of each writer are also read through the program's own reader, which
    // must find what the other writer stored.
    for (const char* key : {"first", "w0k0", "w0k299", "w1k0", "w1k299"}) {
        wxString value;
        ReadSetting("Preferences", key, value, 10);
        EXPECT_FALSE(value.empty()) << key;
    }
}

}  // namespace
