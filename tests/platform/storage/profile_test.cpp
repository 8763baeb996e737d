/*
 * Checks INI files on two levels. IniDocument turns text into lines that can be queried, changed
 * and written out again; its tests work on strings in table form, so a new rule is usually one
 * more row. The profile functions do the same on a file, and their tests look at the bytes,
 * permissions, errno and folder entries left behind. Text that is not understood must survive a
 * rewrite, and a failed write must leave the previous file whole. The last two tests let processes
 * and threads write one file at once and then count the keys.
 */
#include "platform/storage/profile.h"

#include "tests/support/temp_scope.h"

#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <csignal>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

namespace {

using namespace platform;
using penvale::test::ReadFile;
using penvale::test::ScopedTest;
using penvale::test::WriteFile;
namespace fs = std::filesystem;

// One lookup in a text. When found is false, value is not used and the caller's string must stay
// as it was.
struct GetCase {
    const char* label;
    std::string text;
    const char* section;
    const char* key;
    bool found;
    const char* value;
};

TEST(IniDocument, GetFollowsTheOriginalLookupRules) {
    // A lookup stops at the first section whose name matches: in "later duplicate section unseen",
    // [a] is the same section as [A], so its j is not found. A header without "]" opens nothing:
    // after "[A]\n[B\nj=2\n", j belongs to A.
    const GetCase cases[] = {
        {"plain", "[A]\nk=v\n", "A", "k", true, "v"},
        {"names ignore case", "[Options]\nLocale=en\n", "OPTIONS", "locale", true, "en"},
        {"non-ASCII names ignore case", "[\xd0\x9e\xd0\xbf]\nk=v\n", "\xd0\xbe\xd0\x9f", "K", true, "v"},
        {"blanks trimmed", "[A]\n  k \t=  v v  \t\n", "A", "k", true, "v v"},
        {"section name trimmed", "[ A ]  \nk=v\n", "A", "k", true, "v"},
        {"double quotes removed", "[A]\nk=\"  x \"\n", "A", "k", true, "  x "},
        {"single quotes removed", "[A]\nk= 'x' \n", "A", "k", true, "x"},
        {"unmatched quotes kept", "[A]\nk=\"x'\n", "A", "k", true, "\"x'"},
        {"empty value", "[A]\nk=\n", "A", "k", true, ""},
        {"value with '='", "[A]\nk=a=b\n", "A", "k", true, "a=b"},
        {"first key wins", "[A]\nk=1\nK=2\n", "A", "k", true, "1"},
        {"first section wins", "[A]\nk=1\n[B]\n[a]\nk=2\nj=3\n", "A", "k", true, "1"},
        {"later duplicate section unseen", "[A]\nk=1\n[B]\n[a]\nk=2\nj=3\n", "a", "j", false, ""},
        {"keys before any section", "k=0\n[A]\nk=1\n", "", "k", true, "0"},
        {"section key not taken from before it", "k=0\n[A]\nj=1\n", "A", "k", false, ""},
        {"comments skipped", "[A]\n;k=1\n# k=2\n  ;k=4\nk=3\n", "A", "k", true, "3"},
        {"broken header is no section", "[A]\nk=1\n[B\nj=2\n", "B", "j", false, ""},
        {"lines after a broken header stay in the section", "[A]\n[B\nj=2\n", "A", "j", true, "2"},
        {"key without '=' is no key", "[A]\nkeyonly\n", "A", "keyonly", false, ""},
        {"line without key is an empty key", "[A]\n=v\n", "A", "", true, "v"},
        {"CR alone ends a line", "[A]\rk=v\rj=w", "A", "j", true, "w"},
        {"CR alone ends a header", "[A]\r[B]\rk=v\r", "A", "k", false, ""},
        {"CRLF", "[A]\r\nk=v\r\n", "A", "k", true, "v"},
        {"BOM ignored", "\xEF\xBB\xBF[A]\nk=v", "A", "k", true, "v"},
        {"last line without newline", "[A]\nk=v", "A", "k", true, "v"},
        {"text after ']' ignored", "[A] ; first\nk=v\n", "A", "k", true, "v"},
        {"missing section", "[A]\nk=v\n", "B", "k", false, ""},
        {"missing key", "[A]\nk=v\n", "A", "j", false, ""},
        {"empty text", "", "A", "k", false, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        // A marker no case uses as a value, so a failed Get that clears or changes the string is
        // noticed.
        std::string value = "unset";
        EXPECT_EQ(IniDocument::Parse(c.text).Get(c.section, c.key, value), c.found);
        EXPECT_EQ(value, c.found ? c.value : "unset");
    }
}

enum class Op { Set, DeleteKey, DeleteSection };

// One change to a text and the exact bytes expected after it. DeleteKey does not use value, and
// DeleteSection uses neither key nor value.
struct RewriteCase {
    const char* label;
    std::string before;
    Op op;
    const char* section;
    const char* key;
    const char* value;
    std::string after;
};

TEST(IniDocument, RewritesChangeOnlyWhatTheyMustAndKeepEveryOtherLine) {
    // A new key goes behind the last line of its section that is not a blank or a comment: in
    // "[A]\nk=1\n; about B\n[B]\n" it lands right after k=1, so the comment stays with B. A broken
    // line such as "keyonly" counts as content. Before the first section a leading comment stays
    // on top. Added lines take the line ending the file uses, and a last line without one gets it
    // before anything follows.
    const RewriteCase cases[] = {
        {"value replaced, spacing and comments kept", "; top\n[A]\n  Key = old\n; c\nother\n", Op::Set, "a",
         "KEY", "new", "; top\n[A]\n  Key = new\n; c\nother\n"},
        {"broken lines kept as they were", "[A]\nk=1\n[Sect\nkeyonly\n= v\n[B]\nx=1", Op::Set, "A", "k", "5",
         "[A]\nk=5\n[Sect\nkeyonly\n= v\n[B]\nx=1"},
        {"key added after a last line without newline", "[A]\nk=1\n[B]\nx=1", Op::Set, "B", "y", "2",
         "[A]\nk=1\n[B]\nx=1\ny=2\n"},
        {"key added before the blank line ending its section", "[A]\nk=1\n\n[B]\n", Op::Set, "A", "j", "2",
         "[A]\nk=1\nj=2\n\n[B]\n"},
        {"key added before a comment heading the next section", "[A]\nk=1\n; about B\n[B]\n", Op::Set, "A",
         "j", "2", "[A]\nk=1\nj=2\n; about B\n[B]\n"},
        {"key added after a broken line", "[A]\nkeyonly\n", Op::Set, "A", "j", "2", "[A]\nkeyonly\nj=2\n"},
        {"section added at the end", "[A]\nk=1\n", Op::Set, "B", "j", "2", "[A]\nk=1\n[B]\nj=2\n"},
        {"section added after a last line without newline", "[A]\nk=1", Op::Set, "B", "j", "2",
         "[A]\nk=1\n[B]\nj=2\n"},
        {"empty file", "", Op::Set, "A", "k", "v", "[A]\nk=v\n"},
        {"CRLF stays CRLF", "[A]\r\nk=1\r\n", Op::Set, "A", "j", "2", "[A]\r\nk=1\r\nj=2\r\n"},
        {"CRLF new section", "[A]\r\nk=1\r\n", Op::Set, "B", "j", "2", "[A]\r\nk=1\r\n[B]\r\nj=2\r\n"},
        {"mixed endings kept line by line", "[A]\r\nk=1\nj=1\r\n", Op::Set, "A", "k", "2",
         "[A]\r\nk=2\nj=1\r\n"},
        {"BOM kept", "\xEF\xBB\xBF[A]\nk=1\n", Op::Set, "a", "K", "2", "\xEF\xBB\xBF[A]\nk=2\n"},
        {"key before any section", "k=0\n[A]\nk=1\n", Op::Set, "", "j", "5", "k=0\nj=5\n[A]\nk=1\n"},
        {"key before the first section, after the leading comment", "; c\n\n[A]\n", Op::Set, "", "j", "5",
         "; c\nj=5\n\n[A]\n"},
        {"section key leaves keys before any section alone", "k=0\n[A]\nk=1\n", Op::Set, "A", "k", "2",
         "k=0\n[A]\nk=2\n"},
        {"first of duplicated keys and sections changed", "[A]\nk=1\nk=2\n[a]\nk=3\n", Op::Set, "A", "k", "9",
         "[A]\nk=9\nk=2\n[a]\nk=3\n"},
        {"quotes written as given", "[A]\nk=1\n", Op::Set, "A", "k", "\" padded \"", "[A]\nk=\" padded \"\n"},
        {"every copy of the key in the first section deleted", "[A]\nk=1\nK=2\nj=3\n[A]\nk=4\n",
         Op::DeleteKey, "A", "k", "", "[A]\nj=3\n[A]\nk=4\n"},
        {"missing key deleted changes nothing", "[A]\nj=3", Op::DeleteKey, "A", "k", "", "[A]\nj=3"},
        {"every copy of the section deleted", "[A]\nk=1\n[B]\nx=1\n[a]\nk=2\n", Op::DeleteSection, "A", "",
         "", "[B]\nx=1\n"},
        {"keys before any section deleted, comments kept", ";c\nk=0\n[A]\nk=1\n", Op::DeleteSection, "", "",
         "", ";c\n[A]\nk=1\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        IniDocument doc = IniDocument::Parse(c.before);
        if (c.op == Op::Set) {
            // The document is asked again before it is written out, so the change must be visible
            // in memory and not only after a new parse.
            EXPECT_TRUE(doc.Set(c.section, c.key, c.value));
            std::string value;
            EXPECT_TRUE(doc.Get(c.section, c.key, value));
        } else if (c.op == Op::DeleteKey) {
            doc.DeleteKey(c.section, c.key);
            std::string value;
            // In the case with two [A] sections, k=4 is still in the second one, yet the lookup
            // fails: it does not go on past the first [A].
            EXPECT_FALSE(doc.Get(c.section, c.key, value));
        } else {
            // An empty section name stands for the keys before any header. Their lines go, while a
            // comment among them stays.
            doc.DeleteSection(c.section);
        }
        EXPECT_EQ(doc.Text(), c.after);
        // What was written reads back the same after a parse.
        EXPECT_EQ(IniDocument::Parse(doc.Text()).Text(), c.after);
    }
}

TEST(IniDocument, ReadingAndWritingBackChangesNoByte) {
    // Holds what lookups skip or trim: a lone byte order mark, mixed line endings, text behind
    // "]", an empty header, a line that is only "=", and a last line without a newline. Parsing
    // has to keep all of it for Text() to give it back.
    const std::string texts[] = {
        "",
        "\n\n",
        "\xEF\xBB\xBF",
        "[Sect\nkeyonly\n  ; comment \r\n[A]  trailing\n\tk = v \t\n=\n[]\nx",
        "no newline at all",
        "\r\n\r\n[A]\r\n",
    };
    for (const auto& text : texts)
        EXPECT_EQ(IniDocument::Parse(text).Text(), text);
}

TEST(IniDocument, ListsSectionsAndKeysOnceInFileOrder) {
    const IniDocument doc =
        IniDocument::Parse("k=0\n[B]\nx=1\nY=2\ny=3\n[A]\nz=1\n[b]\nw=4\n[]\n[Broken\n; [C]\n");
    // [b] repeats [B] and is not listed again. The empty header, the broken one and the one in a
    // comment do not count, and neither does the part before the first header.
    EXPECT_EQ(doc.SectionNames(), (std::vector<std::string>{"B", "A"}));
    // y repeats Y, so the first spelling stands for both. w is missing because it lies in the
    // second [b].
    EXPECT_EQ(doc.KeyNames("b"), (std::vector<std::string>{"x", "Y"}));
    EXPECT_EQ(doc.Entries("B"), (std::vector<std::pair<std::string, std::string>>{{"x", "1"}, {"Y", "2"}}));
    EXPECT_EQ(doc.Entries(""), (std::vector<std::pair<std::string, std::string>>{{"k", "0"}}));
    EXPECT_TRUE(doc.Entries("C").empty());
    using Entries = std::vector<std::pair<std::string, std::string>>;
    // k=0 is left out here, as it belongs to no named section; Entries("") is the way to reach it.
    EXPECT_EQ(doc.AllSections(), (std::vector<std::pair<std::string, Entries>>{
                                     {"B", Entries{{"x", "1"}, {"Y", "2"}}}, {"A", Entries{{"z", "1"}}}}));
}

TEST(IniDocument, NamesAndValuesThatWouldChangeTheFileAreRefused) {
    // Written as they are, many of these would read back as something else: key "a=b" with value
    // "v" gives the line "a=b=v", which is key "a" with value "b=v". A line break would even start
    // new keys or sections.
    const struct {
        const char* label;
        std::string section, key, value;
    } refused[] = {
        {"line break in value", "A", "k", "x\n[Other]\nevil=1"},
        {"carriage return in value", "A", "k", "x\r"},
        {"'=' in key", "A", "a=b", "v"},
        {"line break in key", "A", "a\nb", "v"},
        {"blank around key", "A", " k", "v"},
        {"key like a header", "A", "[k]", "v"},
        {"key like a comment", "A", ";k", "v"},
        {"hash comment key", "A", "#k", "v"},
        {"empty key", "A", "", "v"},
        {"NUL in value", "A", "k", std::string("a\0b", 3)},
        {"']' in section", "A]x", "k", "v"},
        {"line break in section", "A\n[B", "k", "v"},
        {"blank around section", " A", "k", "v"},
        // As a file's first line these bytes would be read as its byte order mark.
        {"key starting with the byte order mark", "", "\xEF\xBB\xBFkey", "v"},
    };
    const std::string before = "[A]\nk=1\n";
    for (const auto& c : refused) {
        SCOPED_TRACE(c.label);
        IniDocument doc = IniDocument::Parse(before);
        // The static check and Set have to agree, so a caller can ask first without holding a
        // document.
        EXPECT_FALSE(IniDocument::IsStorable(c.section, c.key, c.value));
        EXPECT_FALSE(doc.Set(c.section, c.key, c.value));
        EXPECT_EQ(doc.Text(), before);
    }
    // Blanks inside names are fine, and a value may hold semicolons, quotes and "=". Its outer
    // blanks can be stored too, though a later read trims them unless quotes enclose the whole
    // value.
    EXPECT_TRUE(IniDocument::IsStorable("A b", "k k", "  spaced ; \"quoted\" = ok  "));
}

class ProfileTest : public ScopedTest {
protected:
    // The Velbrook folder is not made by the fixture. A test that starts with a profile write has
    // to create it first, or the write fails with ENOENT.
    fs::path Ini() const { return scope_.Config() / "Velbrook" / "options.ini"; }

    std::vector<std::string> FolderEntries() const {
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(Ini().parent_path()))
            names.push_back(entry.path().filename().string());
        // A directory iterator gives names in no fixed order, so they are sorted to compare with a
        // list.
        std::sort(names.begin(), names.end());
        return names;
    }
};

TEST_F(ProfileTest, ReadsGiveTheDefaultWhenAnythingIsMissing) {
    // Neither the file nor its folder exists yet; a read treats that like a missing key and does
    // not fail.
    EXPECT_EQ(profile::GetString(Ini(), "A", "k", "def"), "def");
    EXPECT_EQ(profile::GetInt(Ini(), "A", "k", 7), 7);
    EXPECT_TRUE(profile::SectionNames(Ini()).empty());
    WriteFile(Ini(), "[exe.options.general]\nlocale = Deutsch \n");
    EXPECT_EQ(profile::GetString(Ini(), "EXE.options.General", "Locale"), "Deutsch");
    EXPECT_EQ(profile::GetString(Ini(), "exe.options.general", "other", "x"), "x");
    EXPECT_EQ(profile::GetString(scope_.Config(), "A", "k", "folder"), "folder");  // not a file
}

// Pins the original's integer read: a present key that is no number gives 0 (not the default),
// and numbers wrap at 32 bits instead of stopping at the int limits.
TEST_F(ProfileTest, GetIntReadsAsTheOriginal) {
    // Reading takes one sign and then digits up to the first other character: "42A94967297" gives
    // 42 and "+-5" gives 0. The result is kept modulo 2^32 and read as signed: 99999999999 - 23 *
    // 4294967296 = 1215752191, and 2147483648 becomes INT_MIN.
    const std::pair<const char*, int> cases[] = {
        {"42", 42},
        {"-7", -7},
        {"+5", 5},
        {"12abc", 12},
        {"007", 7},
        {"abc", 0},
        {"", 0},
        {"+-5", 0},
        {"42A94967297", 42},
        {"4294967296", 0},
        {"4294967297", 1},
        {"-4294967297", -1},
        {"99999999999", 1215752191},
        {"2147483648", INT_MIN},
        {"2147483647", INT_MAX},
        {"-2147483648", INT_MIN},
        {" 3 ", 3},
    };
    for (const auto& [text, expected] : cases) {
        SCOPED_TRACE(text);
        WriteFile(Ini(), std::string("[HelpIDSection]\nid=") + text + "\n");
        // The default of -1 differs from the 0 expected for "abc" and for the empty value, so
        // falling back to the default there would be noticed.
        EXPECT_EQ(profile::GetInt(Ini(), "HelpIDSection", "id", -1), expected);
    }
    EXPECT_EQ(profile::GetInt(Ini(), "HelpIDSection", "missing", -1), -1);
}

// Pins the default's trailing blanks, the whole-section read of lines without "=", and the
// empty file a delete leaves where there was none.
TEST_F(ProfileTest, ReadsAndDeletesAsTheOriginal) {
    EXPECT_EQ(profile::GetString(Ini(), "A", "k", "one two  "), "one two");
    EXPECT_EQ(profile::GetString(Ini(), "A", "k", "  "), "");

    WriteFile(Ini(),
              "[section1]\r\nname1=val1\r\nname2=\r\nname3\r\n; note\r\n\r\nname4 = val4\r\n"
              "[section3]\r\n=val5\r\n");
    // Comments and blank lines are dropped, a line without "=" is kept, and blanks around "=" go:
    // "name4 = val4" comes back as "name4=val4".
    EXPECT_EQ(profile::Section(Ini(), "section1"),
              (std::vector<std::string>{"name1=val1", "name2=", "name3", "name4=val4"}));
    EXPECT_EQ(profile::Section(Ini(), "section3"), (std::vector<std::string>{"=val5"}));
    // A key that is there with an empty value is empty, whatever the default.
    EXPECT_EQ(profile::GetString(Ini(), "section1", "name2", "default"), "");
    // name3 has no "=", so it is a line of the section but not a key.
    EXPECT_EQ(profile::Load(Ini()).KeyNames("section1"),
              (std::vector<std::string>{"name1", "name2", "name4"}));

    fs::remove(Ini());
    // Success here means that the key is not there afterwards, so deleting from a missing file
    // also returns true.
    EXPECT_TRUE(profile::DeleteKey(Ini(), "A", "k"));
    ASSERT_TRUE(fs::is_regular_file(Ini()));
    EXPECT_EQ(ReadFile(Ini()), "");
    fs::remove(Ini());
    EXPECT_TRUE(profile::DeleteSection(Ini(), "A"));
    EXPECT_EQ(ReadFile(Ini()), "");
    // A file that holds no such key is left as it is.
    WriteFile(Ini(), "[B]\r\nk=1");
    EXPECT_TRUE(profile::DeleteKey(Ini(), "A", "k"));
    EXPECT_EQ(ReadFile(Ini()), "[B]\r\nk=1");
}

// A file of CR-only lines is read as lines, and what is added takes its line ending.
TEST_F(ProfileTest, CrOnlyFilesAreReadAsLines) {
    WriteFile(Ini(), "[A]\rk=1\r[B]\rj=2\r");
    EXPECT_EQ(profile::SectionNames(Ini()), (std::vector<std::string>{"A", "B"}));
    EXPECT_EQ(profile::GetString(Ini(), "B", "j"), "2");
    // The new key belongs to A, so it has to be put in before [B] and cannot simply be appended to
    // the file.
    ASSERT_TRUE(profile::WriteString(Ini(), "A", "n", "3"));
    EXPECT_EQ(ReadFile(Ini()), "[A]\rk=1\rn=3\r[B]\rj=2\r");
    // With the old file gone there is no line ending to take over, which leaves the choice to the
    // program.
    fs::remove(Ini());
    ASSERT_TRUE(profile::WriteString(Ini(), "A", "k", "v"));
    EXPECT_EQ(ReadFile(Ini()), "[A]\nk=v\n") << "files the program makes take LF";
}

TEST_F(ProfileTest, WritesCreateTheFileButNotItsFolder) {
    EXPECT_FALSE(profile::WriteString(Ini(), "A", "k", "v"));
    EXPECT_EQ(errno, ENOENT);
    fs::create_directories(Ini().parent_path());
    ASSERT_TRUE(profile::WriteString(Ini(), "exe.options.general", "locale", "English"));
    EXPECT_EQ(ReadFile(Ini()), "[exe.options.general]\nlocale=English\n");
    // Names that differ only in case hit the existing line. Just the value changes, and the file
    // keeps its own spelling of section and key.
    ASSERT_TRUE(profile::WriteString(Ini(), "EXE.OPTIONS.GENERAL", "LOCALE", "Deutsch"));
    EXPECT_EQ(ReadFile(Ini()), "[exe.options.general]\nlocale=Deutsch\n");
    // No temporary left; the writers' lock file stays.
    EXPECT_EQ(FolderEntries(), (std::vector<std::string>{"options.ini", "options.ini.lock"}));
}

TEST_F(ProfileTest, ARewriteKeepsBrokenLinesCommentsAndLineEndings) {
    // Puts a byte order mark, a header without "]", a line without "=", CRLF endings and an
    // unended last line into one file, so the three changes below have to step around all of them.
    const std::string before = "\xEF\xBB\xBF; written by hand\r\n[Sect\r\nkeyonly\r\n[A]\r\nk = 1\r\nx=2";
    WriteFile(Ini(), before);
    // Only the value's characters change: "k = 1" becomes "k = 3" with its blanks, and x=2 does
    // not gain a line ending.
    ASSERT_TRUE(profile::WriteString(Ini(), "a", "K", "3"));
    EXPECT_EQ(ReadFile(Ini()), "\xEF\xBB\xBF; written by hand\r\n[Sect\r\nkeyonly\r\n[A]\r\nk = 3\r\nx=2");
    // x=2 is the last line and has no ending of its own; the CRLF that closes the line before it
    // must stay.
    ASSERT_TRUE(profile::DeleteKey(Ini(), "A", "x"));
    EXPECT_EQ(ReadFile(Ini()), "\xEF\xBB\xBF; written by hand\r\n[Sect\r\nkeyonly\r\n[A]\r\nk = 3\r\n");
    // "[Sect" opens no section, so it and "keyonly" lie before the first header and are not part
    // of what is deleted with A.
    ASSERT_TRUE(profile::DeleteSection(Ini(), "A"));
    EXPECT_EQ(ReadFile(Ini()), "\xEF\xBB\xBF; written by hand\r\n[Sect\r\nkeyonly\r\n");
    EXPECT_TRUE(profile::DeleteSection(Ini(), "Missing"));
}

TEST_F(ProfileTest, ARefusedValueIsReportedAndWritesNothing) {
    WriteFile(Ini(), "[A]\nk=1\n");
    // Cleared first, so that EINVAL can only come from the call below and not from an earlier one.
    errno = 0;
    EXPECT_FALSE(profile::WriteString(Ini(), "A", "k", "x\n[Other]\nevil=1"));
    EXPECT_EQ(errno, EINVAL);
    EXPECT_EQ(ReadFile(Ini()), "[A]\nk=1\n");
}

TEST_F(ProfileTest, AWriteThatFailsMidwayLeavesThePreviousFileWhole) {
    const std::string before = "; keep me\n[A]\nk=1\n";
    WriteFile(Ini(), before);
    // The file size limit makes write() fail partway through the temporary file.
    rlimit saved{};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
    // By default SIGXFSZ ends the process when a write passes the limit. Ignored, it lets the
    // write return EFBIG instead.
    const auto previous = std::signal(SIGXFSZ, SIG_IGN);
    rlimit small = saved;
    // Only the soft limit is lowered, so it can be raised again without privilege. The old file's
    // 18 bytes fit within 64, while the 1000-character value does not.
    small.rlim_cur = 64;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    errno = 0;
    const bool written = profile::WriteString(Ini(), "A", "k", std::string(1000, 'x'));
    // Saved at once, because the calls that restore the limit and the signal may change errno.
    const int error = errno;
    // The limit holds for the whole process. It is lifted before the checks, whose messages may
    // themselves go to a file.
    setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, previous);

    EXPECT_FALSE(written);
    EXPECT_EQ(error, EFBIG);
    EXPECT_EQ(ReadFile(Ini()), before);
    // The unfinished temporary file must have been removed; the lock file is expected to stay.
    EXPECT_EQ(FolderEntries(), (std::vector<std::string>{"options.ini", "options.ini.lock"}));
}

TEST_F(ProfileTest, AFileThatCannotBeReadIsNeverReplaced) {
    // A folder stands where the file should be.
    fs::create_directories(Ini());
    // A write first has to read what is there. If that fails for a reason other than a missing
    // file, it must stop, or the new text would take the place of contents nobody has seen.
    EXPECT_FALSE(profile::WriteString(Ini(), "A", "k", "v"));
    EXPECT_EQ(errno, EISDIR);
    EXPECT_TRUE(fs::is_directory(Ini()));

    if (geteuid() != 0) {  // root reads and writes whatever the permissions say
        fs::remove(Ini());
        WriteFile(Ini(), "[A]\nsecret=1\n");
        // The folder can still be written, so replacing the file by a rename would work. The write
        // has to be refused because the old text cannot be read.
        fs::permissions(Ini(), fs::perms::none, fs::perm_options::replace);
        EXPECT_FALSE(profile::WriteString(Ini(), "A", "k", "v"));
        // Access is given back before ReadFile, which needs it to see that the contents are
        // unchanged.
        fs::permissions(Ini(), fs::perms::owner_read | fs::perms::owner_write, fs::perm_options::replace);
        EXPECT_EQ(ReadFile(Ini()), "[A]\nsecret=1\n");

        // Now the file is readable but its folder takes no new entries, so nothing can be created
        // beside it and the write ends with EACCES.
        fs::permissions(Ini().parent_path(), fs::perms::owner_read | fs::perms::owner_exec,
                        fs::perm_options::replace);
        EXPECT_FALSE(profile::WriteString(Ini(), "A", "k", "v"));
        EXPECT_EQ(errno, EACCES);
        // Restored before the test ends, since removing the file during cleanup needs write
        // permission on its folder.
        fs::permissions(Ini().parent_path(), fs::perms::owner_all, fs::perm_options::replace);
        EXPECT_EQ(ReadFile(Ini()), "[A]\nsecret=1\n");
    }
}

TEST_F(ProfileTest, ARewriteKeepsPermissionsAndWritesThroughALink) {
    // The real file lies in another folder than the link, so a replacement made at the link's own
    // place would leave this one unchanged.
    const fs::path real = scope_.Data() / "real.ini";
    WriteFile(real, "[A]\nk=1\n");
    // Set to 0600, which a usual umask would not give a new file, so a rewrite that forgets to
    // carry the mode over is noticed.
    fs::permissions(real, fs::perms::owner_read | fs::perms::owner_write, fs::perm_options::replace);
    fs::create_directories(Ini().parent_path());
    fs::create_symlink(real, Ini());

    ASSERT_TRUE(profile::WriteString(Ini(), "A", "k", "2"));
    EXPECT_TRUE(fs::is_symlink(Ini()));
    EXPECT_EQ(ReadFile(real), "[A]\nk=2\n");
    EXPECT_EQ(fs::status(real).permissions() & fs::perms::all,
              fs::perms::owner_read | fs::perms::owner_write);
}

TEST_F(ProfileTest, ANewFileFollowsTheUmask) {
    fs::create_directories(Ini().parent_path());
    // With umask 027 a file asked for as 0666 becomes 0640, the mode checked below.
    const mode_t old = umask(027);
    const bool written = profile::WriteString(Ini(), "A", "k", "v");
    // The umask belongs to the whole process, and a failing ASSERT leaves the function, so it is
    // put back before the result is looked at.
    umask(old);
    ASSERT_TRUE(written);
    EXPECT_EQ(fs::status(Ini()).permissions() & fs::perms::all,
              fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
}

// Two programs of the user writing their settings at once: the penvale and quenby processes, or
// two starts of one of them.
TEST_F(ProfileTest, ProcessesWritingOneFileLoseNothing) {
    constexpr int kProcesses = 2, kKeys = 300;
    fs::create_directories(Ini().parent_path());
    std::vector<pid_t> children;
    for (int p = 0; p < kProcesses; ++p) {
        // The child must not use the test macros, as its failures would be recorded in its own
        // copy of the process. It counts failed writes and reports them through its exit status.
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            int failed = 0;
            for (int i = 0; i < kKeys; ++i)
                failed +=
                    profile::WriteString(Ini(), "Settings", "p" + std::to_string(p) + "k" + std::to_string(i),
                                         std::to_string(i))
                        ? 0
                        : 1;
            // Unlike exit, _exit runs no exit handlers and does not flush output buffers copied
            // from the parent, which would print pending text twice.
            _exit(failed == 0 ? 0 : 1);
        }
        children.push_back(child);
    }
    for (pid_t child : children) {
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "a write reported failure";
    }
    const IniDocument doc = profile::Load(Ini());
    // A write replaces the whole file, so two writers that start from the same old text would lose
    // one of the keys. Key names carry the process number and do not collide, which makes 2 * 300
    // = 600 the exact count.
    EXPECT_EQ(doc.Entries("Settings").size(), std::size_t{kProcesses * kKeys});
    std::string value;
    // The last key of the second process, as a sample that values arrive whole and not only names.
    EXPECT_TRUE(doc.Get("Settings", "p1k299", value));
    EXPECT_EQ(value, "299");
    // The lock file stays beside it; no temporary file does.
    EXPECT_EQ(FolderEntries(), (std::vector<std::string>{"options.ini", "options.ini.lock"}));
}

// Threads need a test of their own: a POSIX record lock belongs to the process and would not keep
// two of its threads apart.
TEST_F(ProfileTest, ThreadsWritingOneFileLoseNothing) {
    constexpr int kThreads = 4, kKeys = 25;
    fs::create_directories(Ini().parent_path());
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        // t is captured by value, because the loop goes on changing it while the thread runs.
        threads.emplace_back([this, t] {
            for (int i = 0; i < kKeys; ++i)
                profile::WriteString(Ini(), "S" + std::to_string(t), "k" + std::to_string(i),
                                     std::to_string(i));
        });
    }
    for (auto& thread : threads)
        thread.join();
    // The threads do not report failed writes; one that failed or was overwritten shows up as
    // fewer than 25 keys in that thread's section.
    for (int t = 0; t < kThreads; ++t)
        EXPECT_EQ(profile::Load(Ini()).Entries("S" + std::to_string(t)).size(), std::size_t{kKeys});
}

}  // namespace
