/*
 * Follows a command line from raw text to its effect: splitting into tokens, recording switches
 * and values, applying them against a base folder, and handing them over to a running instance.
 * The two Show functions turn tokens and the switch table into plain text, so a table row can
 * state its expected result as one string. PendingFiles and the options behind
 * GetCommandLineOptions outlive a single test, so the tests that fill them reset them as well.
 */
#include "app/command_line/command_line.h"

#include "app/command_line/command_script.h"
#include "tests/support/temp_scope.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

namespace {

// The literals here are UTF-8, while wxString's plain char constructor reads by the current
// locale, so names such as "Überblick.pdf" have to go through this.
wxString U(const char* utf8) {
    return wxString::FromUTF8(utf8);
}

// Joins the tokens with "|" and marks quoted ones with "q:". An empty quoted token therefore shows
// as "q:", which differs from no token at all.
std::string Show(const std::vector<CommandLineToken>& tokens) {
    std::string out;
    for (const auto& t : tokens) {
        out += (out.empty() ? "" : "|") + std::string(t.quoted ? "q:" : "") + t.text.utf8_string();
    }
    return out;
}

// The switch table as "name=v1,v2;name2=" in table order.
std::string Show(const CommandLineOptions& options) {
    // A switch without values shows as "Info=;". The entries come in the table's own order, not in
    // the order they were typed.
    std::string out;
    for (const auto& [name, values] : options.GetSwitches()) {
        out += name.utf8_string() + "=";
        for (size_t i = 0; i < values.size(); ++i) {
            out += (i ? "," : "") + values[i].utf8_string();
        }
        out += ";";
    }
    return out;
}

struct SplitCase {
    const char* line;
    const char* tokens;
};

class CommandLineSplit : public ::testing::TestWithParam<SplitCase> {};

TEST_P(CommandLineSplit, Tokens) {
    EXPECT_EQ(Show(SplitCommandLine(U(GetParam().line))), GetParam().tokens);
}

// A quote opens a quoted token only at a token's start, and inside one a doubled quote stands for
// a single quote. In the row of four quotes, the first opens, the next two give one quote
// character and the last closes. In "a""b the pair is again a character, so nothing closes the
// token and it runs to the end of the line.
INSTANTIATE_TEST_SUITE_P(
    Grammar, CommandLineSplit,
    ::testing::Values(SplitCase{"penvale -i a.pdf", "penvale|-i|a.pdf"},
                      SplitCase{"  a   b  ", "a|b"},                      // runs of blanks
                      SplitCase{"a\tb c", "a\tb|c"},                      // a tab is ordinary
                      SplitCase{"\"my file.pdf\" x", "q:my file.pdf|x"},  // quoted blanks
                      SplitCase{"\"say \"\"hi\"\"\"", "q:say \"hi\""},    // doubled quotes
                      SplitCase{"\"\" x", "q:|x"},                        // empty quoted token
                      SplitCase{"\"\"\"\"", "q:\""},                      // only a doubled quote
                      SplitCase{"\"a\"b", "q:a|b"},                       // next token right after
                      SplitCase{"\"a\"\"b", "q:a\"b"},                    // doubled, not closing
                      SplitCase{"ab\"c d\"", "ab\"c|d\""},                // quote inside a plain token
                      SplitCase{"x \"never closed", "x|q:never closed"},  // runs to the end
                      SplitCase{"\"", "q:"}, SplitCase{"", ""}, SplitCase{"   ", ""}, SplitCase{"-", "-"},
                      SplitCase{"\"-i\" a", "q:-i|a"}));

TEST(CommandLineSplit, EndsAtTheFirstNul) {
    wxString line("a b");
    // The NUL is appended separately, because a C string literal passed to wxString would end
    // there.
    line += wxUniChar(0);
    line += "c";
    EXPECT_EQ(Show(SplitCommandLine(line)), "a|b");
}

TEST(CommandLineJoin, SplitsBackIntoTheSameArguments) {
    // These are the arguments that a plain join would lose or change. An empty one between two
    // blanks would vanish, since runs of blanks yield no token, and a leading quote would open a
    // quoted token.
    std::vector<std::vector<wxString>> cases = {
        {"/usr/bin/penvale", "-i", "/home/u/My Docs/a b.pdf", "-f", "pdfa"},
        {"penvale", "", "say \"hi\"", "\"", "\"\"", "tab\there", "-c", U("/tmp/Überblick.pdf")},
        {"a\"b", "\"starts", "ends\""},
    };
    for (const auto& args : cases) {
        std::vector<wxString> back;
        for (const auto& t : SplitCommandLine(JoinCommandLine(args))) {
            // Only the text is compared: whether the joined line had to quote an argument is no
            // part of the argument.
            back.push_back(t.text);
        }
        EXPECT_EQ(back, args) << JoinCommandLine(args).utf8_string();
    }
}

struct ParseCase {
    const char* line;
    const char* table;
    const char* flags;  // config info help log verbose
};

class CommandLineParse : public ::testing::TestWithParam<ParseCase> {};

TEST_P(CommandLineParse, RecordsSwitchesAndValues) {
    CommandLineOptions options;
    options.Parse(U(GetParam().line));
    EXPECT_EQ(Show(options), GetParam().table);
    // The five values form one string in the order given at ParseCase, so "01000" means that info
    // alone is set.
    std::string flags = std::to_string(options.config) + std::to_string(options.info) +
                        std::to_string(options.help) + std::to_string(options.log) +
                        std::to_string(options.verbose);
    EXPECT_EQ(flags, GetParam().flags);
}

// A value goes to the latest switch before it, or to "unknown" if there is none yet, which is
// where the program name ends up. In "p -i a.pdf b.pdf a.pdf" the second a.pdf is dropped as a
// repeat, while A.pdf would be kept. The table is sorted by name, so "f" comes before "i" even
// when -i was typed first.
INSTANTIATE_TEST_SUITE_P(
    Switches, CommandLineParse,
    ::testing::Values(
        ParseCase{"penvale", "unknown=penvale;", "00000"},
        ParseCase{"p -i a.pdf b.pdf a.pdf", "i=a.pdf,b.pdf;unknown=p;", "00000"},
        ParseCase{"p -i a.pdf -I b.pdf", "i=a.pdf,b.pdf;unknown=p;", "00000"},  // name as first written
        ParseCase{"p -i a.pdf A.pdf", "i=a.pdf,A.pdf;unknown=p;", "00000"},     // values case-sensitive
        ParseCase{"p /c x.pdf /f pdf", "c=x.pdf;f=pdf;unknown=p;", "00000"},
        ParseCase{"p -Info", "Info=;unknown=p;", "01000"}, ParseCase{"p /info", "info=;unknown=p;", "01000"},
        ParseCase{"p -help", "help=;unknown=p;", "00100"}, ParseCase{"p -h", "h=;unknown=p;", "00100"},
        ParseCase{"p /?", "?=;unknown=p;", "00100"}, ParseCase{"p -Config", "Config=;unknown=p;", "10000"},
        ParseCase{"p -log", "log=;unknown=p;", "00010"},
        ParseCase{"p /VERBOSE", "VERBOSE=;unknown=p;", "00001"},
        // Only the program's switch names make a switch, so a file name may begin with "-".
        ParseCase{"p -other v", "unknown=p,-other,v;", "00000"},
        ParseCase{"p - v", "unknown=p,-,v;", "00000"},
        ParseCase{"p -i -report.pdf -f pdf", "f=pdf;i=-report.pdf;unknown=p;", "00000"},
        ParseCase{"p \"-i\" \"a b.pdf\"", "i=a b.pdf;unknown=p;", "00000"},  // a quoted "-i" is a switch
        ParseCase{"p -i \"\" a.pdf", "i=,a.pdf;unknown=p;", "00000"},
        // On this system "/" also begins every absolute path: only the program's switch names
        // make "/name" a switch.
        ParseCase{"/usr/bin/penvale -i /home/u/a.pdf /tmp/b.pdf",
                  "i=/home/u/a.pdf,/tmp/b.pdf;unknown=/usr/bin/penvale;", "00000"},
        ParseCase{"p -i \"/home/u/My Files/a.pdf\" -f pdfa", "f=pdfa;i=/home/u/My Files/a.pdf;unknown=p;",
                  "00000"},
        ParseCase{"p -i /i /c", "c=;i=;unknown=p;", "00000"},  // "/i" and "/c" are switches
        ParseCase{"p -i /info.pdf /helpers/x /f", "f=;i=/info.pdf,/helpers/x;unknown=p;", "00000"},
        ParseCase{"p -c /Config/file.pdf", "c=/Config/file.pdf;unknown=p;", "00000"}));

TEST(CommandLineOptions, FindIgnoresCaseAndFirstMatchWins) {
    CommandLineOptions options;
    options.AddToken("I", true);
    options.AddToken("x.pdf", false);
    // Inserted directly, because parsing "-I" and then "-i" would put both values under the first
    // spelling. This gives two names that differ only in case.
    options.switches.emplace("i", std::vector<wxString>{"later.pdf"});  // ordered after "I"
    ASSERT_NE(options.Find("i"), nullptr);
    EXPECT_EQ(options.Find("i")->front(), "x.pdf");
    EXPECT_EQ(options.Find("missing"), nullptr);
}

TEST(CommandLineOptions, ClearKeepsTheFlagsAndLaterValuesGoUnderTheEmptyName) {
    CommandLineOptions options;
    options.Parse("p -Info -i a.pdf");
    options.Clear();
    EXPECT_TRUE(options.GetSwitches().empty());
    // The flag survives Clear; only the table is emptied.
    EXPECT_EQ(options.info, 1);
    options.Parse("p2");
    // A new object files a leading value under "unknown". After Clear the current name is empty,
    // so "p2" is listed under no name.
    EXPECT_EQ(Show(options), "=p2;");
}

// Applying the switches against a folder of files.
class CommandLineApply : public penvale::test::ScopedTest {
protected:
    void SetUp() override {
        base_ = wxString::FromUTF8(scope_.Temp().string() + "/work");
        for (const char* name :
             {"a.pdf", "b.pdf", "c.txt", ".hidden.pdf", "[draft] d.pdf", "Überblick.pdf"}) {
            penvale::test::WriteFile(scope_.Temp() / "work" / name, "%PDF-1.4");
        }
        // A folder whose name fits "*.pdf", so that the wildcard test can tell files from folders.
        std::filesystem::create_directories(scope_.Temp() / "work" / "folder.pdf");
        // The list is shared by the whole process, so it is emptied both before and after each
        // test.
        PendingFiles::Clear();
    }
    void TearDown() override { PendingFiles::Clear(); }

    wxString In(const char* name) { return base_ + "/" + U(name); }

    std::vector<wxString> Pending() {
        std::vector<wxString> files;
        for (size_t i = 0; i < PendingFiles::GetCount(); ++i) {
            files.push_back(PendingFiles::GetAt(i));
        }
        return files;
    }

    // The options are new on each call, but PendingFiles and scripts_ carry over, so a second
    // Apply in a test acts on what the first one left.
    void Apply(const char* line) {
        CommandLineOptions options;
        options.Parse(U(line));
        ApplyCommandLineOptions(options, base_, scripts_);
    }

    wxString base_;
    ScriptBatch scripts_;
};

// Names are resolved as text, without looking at the disk: "./sub/../b.pdf" becomes b.pdf although
// there is no folder "sub", and missing.pdf stays in the list. The empty name is dropped and the
// absolute one is kept as it is.
TEST_F(CommandLineApply, RelativeNamesAreMadeAbsoluteAgainstTheBaseFolder) {
    Apply("p -i a.pdf ./sub/../b.pdf missing.pdf \"\" /abs/x.pdf");
    EXPECT_EQ(Pending(), (std::vector<wxString>{In("a.pdf"), In("b.pdf"), In("missing.pdf"), "/abs/x.pdf"}));
    EXPECT_EQ(PendingFiles::GetMode(), PendingFiles::kOpenPdf);
}

TEST_F(CommandLineApply, WildcardsExpandToFilesOnlyInNameOrder) {
    Apply("p -i *.pdf");
    // Not the folder "folder.pdf", not the hidden file; "[" is no wildcard here.
    EXPECT_EQ(Pending(),
              (std::vector<wxString>{In("[draft] d.pdf"), In("a.pdf"), In("b.pdf"), In("Überblick.pdf")}));

    // Each pattern is expanded in turn, so the hidden file comes last although its name sorts
    // first. It matches only because the pattern itself begins with a dot. A pattern that matches
    // nothing adds nothing, and the new list replaces the one from the previous Apply.
    Apply("p -i ?.pdf .*.pdf nothing*.x");
    EXPECT_EQ(Pending(), (std::vector<wxString>{In("a.pdf"), In("b.pdf"), In(".hidden.pdf")}));

    // Against another base folder, as when a second instance hands its command line over.
    CommandLineOptions options;
    options.Parse("p -i work/?.txt");
    ApplyCommandLineOptions(options, wxString::FromUTF8(scope_.Temp().string()), scripts_);
    EXPECT_EQ(Pending(), (std::vector<wxString>{In("c.txt")}));
}

TEST_F(CommandLineApply, WildcardsInFolderNamesMatchNothing) {
    Apply("p -i */a.pdf");
    EXPECT_EQ(PendingFiles::GetCount(), 0u);
}

TEST_F(CommandLineApply, TildeMeansTheHomeFolder) {
    // No shell has touched this text, so the program has to expand "~" itself. The result lies in
    // the test scope's home folder.
    Apply("p -i ~/x.pdf");
    ASSERT_EQ(PendingFiles::GetCount(), 1u);
    EXPECT_EQ(PendingFiles::GetAt(0), wxString::FromUTF8(scope_.Home().string() + "/x.pdf"));
}

// One command line and the state it must leave behind. Going by the rows, "-f pdf" sets mode 0,
// "-f pdfa" sets mode 1 and "-c" sets mode 2.
struct ApplyCase {
    const char* line;
    int modeBefore;
    const char* pending;  // file names, comma-separated, after the apply
    int mode;
    bool scripts;
};

// WithParamInterface adds the parameter without a second ::testing::Test base, which TestWithParam
// would bring in beside the one from CommandLineApply.
class CommandLineApplyTable : public CommandLineApply, public ::testing::WithParamInterface<ApplyCase> {};

TEST_P(CommandLineApplyTable, ModesAndLists) {
    const ApplyCase& c = GetParam();
    // Starting with an entry lets a row tell a list left alone, "old.pdf", from one that was
    // emptied.
    PendingFiles::Set({"old.pdf"});
    PendingFiles::SetMode(c.modeBefore);
    Apply(c.line);
    std::string pending;
    for (const auto& f : Pending()) {
        // Strips the base folder and its slash from names below it; "old.pdf" was set without a
        // folder and is shown as it is.
        wxString shown = f.StartsWith(base_ + "/") ? f.Mid(base_.length() + 1) : f;
        pending += (pending.empty() ? "" : ",") + shown.utf8_string();
    }
    EXPECT_EQ(pending, c.pending);
    EXPECT_EQ(PendingFiles::GetMode(), c.mode);
    EXPECT_EQ(scripts_.HasFiles(), c.scripts);
}

// What "-f" does depends on "-i". Alone, "-f pdf" empties the list and sets mode 0, while "-f
// pdfa" changes nothing. With files, "-f script" sends them to the batch and leaves both the list
// and the mode alone. "-c" overrides "-i" and "-f", and it replaces the list and sets mode 2 even
// when its pattern matches no file.
INSTANTIATE_TEST_SUITE_P(
    Switches, CommandLineApplyTable,
    ::testing::Values(ApplyCase{"p -i a.pdf", 1, "a.pdf", 1, false},  // no "f": mode kept
                      ApplyCase{"p -i a.pdf -f pdfa", 0, "a.pdf", 1, false},
                      ApplyCase{"p -i a.pdf -f PDF", 1, "a.pdf", 0, false},
                      ApplyCase{"p -i a.pdf -f other", 1, "a.pdf", 1, false},
                      ApplyCase{"p -i a.pdf -f", 1, "a.pdf", 1, false},  // bare "-f"
                      ApplyCase{"p -f pdf", 1, "", 0, false},            // empties the list
                      ApplyCase{"p -f pdfa", 0, "old.pdf", 0, false},    // changes nothing
                      ApplyCase{"p -Verbose", 1, "old.pdf", 1, false},
                      ApplyCase{"p -i a.pdf -f script", 0, "old.pdf", 0, true},
                      ApplyCase{"p /c *.txt -i a.pdf -f pdfa", 0, "c.txt", 2, false},  // "c" wins
                      ApplyCase{"p -c nothing*.pdf", 0, "", 2, false}));

TEST_F(CommandLineApply, ScriptFilesGoToTheBatch) {
    Apply("p -f script -i one.pvs two.pvs");
    // Script names are made absolute too, and neither file has to exist at this point.
    EXPECT_EQ(scripts_.GetFileNames(), (std::vector<wxString>{In("one.pvs"), In("two.pvs")}));
}

TEST_F(CommandLineApply, AHandedOverCommandLineKeepsTheSendersFolder) {
    // The second instance makes its relative names absolute before it hands them over...
    const wxString other = wxString::FromUTF8((scope_.Temp() / "elsewhere").string());
    // The wildcard gets the sender's folder but is not expanded, so that is left to the receiver.
    // "../work/b.pdf" is reduced to the plain path, while the program name, the switches and the
    // value of "-f" pass through unchanged.
    wxString handed = BuildHandOverCommandLine(
        {"/usr/bin/penvale", "-i", "a.pdf", "*.pdf", "/abs/x.pdf", "../work/b.pdf", "-f", "pdfa", "-c"},
        base_);
    EXPECT_EQ(handed, "/usr/bin/penvale -i " + In("a.pdf") + " " + In("*.pdf") + " /abs/x.pdf " +
                          In("b.pdf") + " -f pdfa -c");
    handed = BuildHandOverCommandLine({"penvale", "-i", "a.pdf", "-f", "pdf"}, base_);

    // ...so the running instance, whose own folder is another one, finds the same files.
    GetCommandLineOptions().Clear();
    // Had the name stayed relative, it would resolve to "elsewhere/a.pdf" here and the check below
    // would fail.
    TakeCommandLine(handed, other);
    EXPECT_EQ(Pending(), (std::vector<wxString>{In("a.pdf")}));
    EXPECT_EQ(PendingFiles::GetMode(), PendingFiles::kOpenPdf);
    GetCommandLineOptions().Clear();
}

// The program's own arguments: each one a token as given, whatever it holds.
TEST_F(CommandLineApply, EachProgramArgumentStaysOneTokenAsGiven) {
    struct Case {
        std::vector<wxString> args;
        const char* table;
    };
    // These arguments never pass through the splitter, so quotes and blanks in them are ordinary
    // characters. "say "hi".pdf" keeps its quotes, and "-i a.pdf" given as one argument is no
    // switch, because the whole text is not a switch name.
    const Case cases[] = {
        {{"penvale", "-i", "my file.pdf", "-f", "pdfa"}, "f=pdfa;i=my file.pdf;unknown=penvale;"},
        {{"penvale", "-i", "say \"hi\".pdf", "\"quoted\"", "a\"b c"},
         "i=say \"hi\".pdf,\"quoted\",a\"b c;unknown=penvale;"},
        {{"penvale", "-i", "-report.pdf", "- dash.pdf", "-"}, "i=-report.pdf,- dash.pdf,-;unknown=penvale;"},
        {{"penvale", "-i", U("Überblick отчёт.pvs"), "-F", "script"},
         "F=script;i=Überblick отчёт.pvs;unknown=penvale;"},
        // An argument that holds a switch and a value together is one value, not two tokens.
        {{"penvale", "-i a.pdf", "\"-c\""}, "unknown=penvale,-i a.pdf,\"-c\";"},
        {{"penvale", "/I", "/home/u/a b.pdf", "", "\t"}, "I=/home/u/a b.pdf,,\t;unknown=penvale;"},
    };
    for (const Case& c : cases) {
        // A new object rather than Clear, which would keep the flags and file the program name
        // under the empty name instead of "unknown".
        GetCommandLineOptions() = CommandLineOptions();
        ParseProgramCommandLine(c.args);
        // The message reads the third argument, so each row needs at least three.
        EXPECT_EQ(Show(GetCommandLineOptions()), c.table) << c.args[2].utf8_string();
    }
    GetCommandLineOptions() = CommandLineOptions();
}

TEST(CommandLineArguments, BytesComeBackExactlyWhateverTheLocale) {
    // Some literals are split after an escape because a hex escape takes in every hex digit that
    // follows: without the break, the "b" of "berblick" would become part of \x9C.
    const std::string cases[] = {
        "plain.pdf",
        "\xC3\x9C"
        "berblick \xD0\xBE\xD1\x82\xD1\x87\xD1\x91\xD1\x82.pvs",  // valid UTF-8
        "latin1-\xDC"
        "berblick.pdf",                          // not UTF-8
        "\xFF\xFE\x80 mixed \xE2\x82\xAC \xC3",  // stray and cut-off bytes
    };
    for (const std::string& bytes : cases) {
        const wxString name = ArgumentFromBytes(bytes);
        // wxString::FromUTF8 gives an empty string for bytes that are not valid UTF-8. A name must
        // not be lost that way, and the two checks below want the very same bytes back.
        EXPECT_FALSE(name.empty()) << bytes;
        EXPECT_EQ(FileNameBytes(name), bytes);
        EXPECT_EQ(ToFileSystemPath(name).native(), bytes);
    }
    // Valid UTF-8 has to decode to the real characters, not merely survive the way there and back.
    EXPECT_EQ(ArgumentFromBytes("\xC3\x9C"
                                "berblick"),
              U("Überblick"));

    const char* argv[] = {"/usr/bin/penvale", "-i",
                          "\xC3\x9C"
                          "ber.pvs",
                          "x\xDCy.pdf"};
    SetProgramArguments(4, argv);
    ASSERT_EQ(GetProgramArguments().size(), 4u);
    EXPECT_EQ(GetProgramArguments()[2], U("Über.pvs"));
    EXPECT_EQ(FileNameBytes(GetProgramArguments()[3]), "x\xDCy.pdf");
    // Resets the stored arguments, which outlive this test; a count of 0 with a null array gives
    // an empty list.
    SetProgramArguments(0, nullptr);
    EXPECT_TRUE(GetProgramArguments().empty());
}

TEST_F(CommandLineApply, AHandOverRoundTripsEveryKindOfName) {
    // Names with a blank, a leading dash, quotes, a non-ASCII letter and nothing at all. The empty
    // one is the only name missing from the result, just as an empty name is dropped when a
    // command line is applied directly.
    const std::vector<wxString> args = {
        "penvale",          "-i", "my file.pdf", "-report.pdf", "say \"hi\".pdf",
        U("Überblick.pdf"), "",   "-f",          "pdfa"};
    const wxString handed = BuildHandOverCommandLine(args, base_);
    GetCommandLineOptions() = CommandLineOptions();
    // The base folder given here must have no effect, since the sender has already made the names
    // absolute.
    TakeCommandLine(handed, "/elsewhere");
    EXPECT_EQ(Pending(), (std::vector<wxString>{In("my file.pdf"), In("-report.pdf"), In("say \"hi\".pdf"),
                                                In("Überblick.pdf")}))
        << handed.utf8_string();
    EXPECT_EQ(PendingFiles::GetMode(), PendingFiles::kOpenPdfA);
    GetCommandLineOptions() = CommandLineOptions();
}

TEST_F(CommandLineApply, HandOverQuotesNamesWithBlanks) {
    wxString handed = BuildHandOverCommandLine({"penvale", "-i", U("my Überblick.pdf")}, base_);
    // Only the argument that holds a blank is quoted, and the quotes enclose the whole absolute
    // path, not just the file name.
    EXPECT_EQ(handed, "penvale -i \"" + In("my Überblick.pdf") + "\"");
}

}  // namespace
