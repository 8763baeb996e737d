// The CHM help file: extraction into a folder, its system records and context table, the help
// project file, and the leading numbers of help.ini values.
#include "app/help/help_chm.h"
#include "app/help/help_controller.h"
#include "app/help/help_provider.h"
#include "tests/support/temp_scope.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

namespace fs = std::filesystem;
using penvale::test::DataDir;
using penvale::test::ReadFile;
using penvale::test::WriteFile;

namespace {

class HelpChmTest : public penvale::test::ScopedTest {
protected:
    fs::path Folder() const { return scope_.Cache() / "help" / "index.chm"; }
};

TEST_F(HelpChmTest, ExtractsThePagesAndReadsTheBooksRecords) {
    const auto book = tarvo::help::ExtractChm(DataDir() / "help" / "index.chm", Folder());
    ASSERT_TRUE(book);
    EXPECT_EQ(book->folder, Folder());
    EXPECT_EQ(ReadFile(Folder() / "pages" / "options.html"),
              ReadFile(DataDir() / "help/source/pages/options.html"));
    EXPECT_EQ(ReadFile(Folder() / "start.html"), ReadFile(DataDir() / "help/source/start.html"));
    EXPECT_EQ(book->contentsFile, "toc.hhc");
    EXPECT_EQ(book->indexFile, "index.hhk");
    EXPECT_EQ(book->defaultTopic, "start.html");
    EXPECT_EQ(book->title, "Penvale Help");
    EXPECT_EQ(tarvo::help::FindTopicPage(*book, 1), "start.html");
    EXPECT_EQ(tarvo::help::FindTopicPage(*book, 12), "pages/options.html");
    EXPECT_EQ(tarvo::help::FindTopicPage(*book, 5), std::nullopt);
    // Nothing of the work folder is left beside it.
    size_t entries = 0;
    for ([[maybe_unused]] const auto& e : fs::directory_iterator(Folder().parent_path()))
        ++entries;
    EXPECT_EQ(entries, 1u);

    const auto project = tarvo::help::WriteHelpProject(*book);
    ASSERT_TRUE(project);
    EXPECT_EQ(ReadFile(*project),
              "[OPTIONS]\nContents file=toc.hhc\nIndex file=index.hhk\nTitle=Penvale Help\n"
              "Default topic=start.html\n");
}

// Fault pinned: the Russian help kept its title and contents in UTF-8, which a CHM viewer reads in
// the code page of the book's language (Windows-1251), so both showed garbled; its pages, which
// name their charset, were right.
TEST_F(HelpChmTest, TheRussianHelpKeepsItsTitleAndContentsInItsLanguagesCodePage) {
    const char* bin = std::getenv("PENVALE_BIN_DIR");
    if (!bin)
        GTEST_SKIP() << "PENVALE_BIN_DIR is not set";
    const auto book = tarvo::help::ExtractChm(fs::path(bin) / "docs" / "ru" / "index.chm", Folder());
    ASSERT_TRUE(book);
    EXPECT_EQ(book->lcid, 0x419u);
    // "Справка Penvale" and "Запуск Penvale" in Windows-1251.
    EXPECT_EQ(book->title, "\xD1\xEF\xF0\xE0\xE2\xEA\xE0 Penvale");
    const std::string contents = ReadFile(Folder() / book->contentsFile);
    EXPECT_NE(contents.find("value=\"\xC7\xE0\xEF\xF3\xF1\xEA Penvale\""), std::string::npos) << contents;
    EXPECT_NE(contents.find("charset=windows-1251"), std::string::npos) << contents;
    EXPECT_EQ(tarvo::help::BookTitleUtf8(*book), "Справка Penvale");
}

TEST_F(HelpChmTest, TheHelpFolderIsTheLanguagesWhenItHoldsTheHelpFileElseTheEnglishOne) {
    const fs::path program = scope_.Root() / "program";
    WriteFile(program / "docs/en/index.chm", "en");
    WriteFile(program / "docs/ru/index.chm", "ru");
    // A folder of the language without the help file in it does not count.
    fs::create_directories(program / "docs/de");
    const wxString folder = wxString::FromUTF8((program / "").string());
    const struct {
        const char* help;  // a row's help column
        const char* expected;
    } cases[] = {
        {"ru", "docs/ru/"}, {"en", "docs/en/"}, {"de", "docs/en/"}, {"fr", "docs/en/"}, {"", "docs/en/"}};
    for (const auto& c : cases)
        EXPECT_EQ(HelpFolderFor(folder, c.help, "index.chm"), folder + c.expected) << c.help;
}

TEST_F(HelpChmTest, AFileThatIsNotACHMLeavesTheFolderAsItWas) {
    WriteFile(Folder() / "start.html", "kept");
    WriteFile(scope_.Root() / "not.chm", "ITSF but not really a help file");
    EXPECT_FALSE(tarvo::help::ExtractChm(scope_.Root() / "not.chm", Folder()));
    EXPECT_FALSE(tarvo::help::ExtractChm(scope_.Root() / "missing.chm", Folder()));
    EXPECT_EQ(ReadFile(Folder() / "start.html"), "kept");
}

std::vector<unsigned char> Bytes(std::initializer_list<int> values) {
    return std::vector<unsigned char>(values.begin(), values.end());
}

TEST(HelpChmRecords, SystemRecordsStopAtATruncatedRecord) {
    tarvo::help::ChmBook book;
    // Version, then code 3 (title) "Ab", then code 2 claiming more bytes than there are.
    tarvo::help::ParseChmSystem(Bytes({3, 0, 0, 0, 3, 0, 3, 0, 'A', 'b', 0, 2, 0, 50, 0, 'x'}), book);
    EXPECT_EQ(book.title, "Ab");
    EXPECT_EQ(book.defaultTopic, "");
    // A line break cannot end up as a line of the project file.
    tarvo::help::ParseChmSystem(Bytes({3, 0, 0, 0, 0, 0, 4, 0, 'a', '\n', 'b', 0}), book);
    EXPECT_EQ(book.contentsFile, "a b");
}

TEST(HelpChmRecords, ContextEntriesPointingPastTheStringsAreDropped) {
    tarvo::help::ChmBook book;
    const auto strings = Bytes({0, 'a', '.', 'h', 't', 'm', 0, 'b'});
    // Three pairs: 7 -> offset 1, 8 -> offset 200 (outside), 9 -> offset 7 (unterminated "b").
    tarvo::help::ParseChmContextMap(
        Bytes({24, 0, 0, 0, 7, 0, 0, 0, 1, 0, 0, 0, 8, 0, 0, 0, 200, 0, 0, 0, 9, 0, 0, 0, 7, 0, 0, 0}),
        strings, book);
    EXPECT_EQ(book.topics, (std::map<int32_t, std::string>{{7, "a.htm"}, {9, "b"}}));
    // A count larger than the table reads only what is there.
    tarvo::help::ChmBook other;
    tarvo::help::ParseChmContextMap(Bytes({255, 0, 0, 0, 7, 0, 0, 0, 1, 0, 0}), strings, other);
    EXPECT_TRUE(other.topics.empty());
}

TEST(HelpChmRecords, TopicPagesStayInsideTheBook) {
    penvale::test::TempScope scope;
    tarvo::help::ChmBook book;
    book.folder = scope.Root() / "book";
    WriteFile(book.folder / "a.htm", "a");
    WriteFile(scope.Root() / "outside.htm", "o");
    book.topics = {
        {1, "/a.htm#part"}, {2, "../outside.htm"}, {3, "/some/where/else/a.htm"}, {4, ".chm/#SYSTEM"}};
    EXPECT_EQ(tarvo::help::FindTopicPage(book, 1), "a.htm#part");
    EXPECT_EQ(tarvo::help::FindTopicPage(book, 2), std::nullopt);
    EXPECT_EQ(tarvo::help::FindTopicPage(book, 3), "a.htm");
    EXPECT_EQ(tarvo::help::FindTopicPage(book, 4), std::nullopt);
}

struct NumberCase {
    const char* text;
    int32_t value;
};

class HelpIniNumbers : public ::testing::TestWithParam<NumberCase> {};

TEST_P(HelpIniNumbers, ReadsTheLeadingDecimalNumber) {
    EXPECT_EQ(LeadingInteger(GetParam().text), GetParam().value);
}

INSTANTIATE_TEST_SUITE_P(Values, HelpIniNumbers,
                         ::testing::Values(NumberCase{"12abc", 12}, NumberCase{"abc", 0}, NumberCase{" 7", 7},
                                           NumberCase{"-3x", -3}, NumberCase{"+5", 5}, NumberCase{"", 0},
                                           NumberCase{"99999999999", INT32_MAX},
                                           NumberCase{"-99999999999", INT32_MIN}));

}  // namespace
