// The PDF files the engine writes, read back with outside tools (qpdf, pdfinfo, pdftotext,
// pdfimages): edits keep the pages' own objects, and the PDF-creation options that the Options
// dialog stores shape every file made or saved.
#include "app/client/client_app.h"
#include "app/command_line/command_script.h"

#include "brenwick/commands.h"
#include "brenwick/model.h"
#include "brenwick/parameters.h"
#include "brenwick/session_info.h"
#include "options/model/page_options.h"
#include "options/model/pdf_options.h"
#include "options/model/print_options.h"

#include "tests/app/window/client_app_fixture.h"
#include "tests/support/foreign_pdfs.h"
#include "tests/support/pdf_maker.h"
#include "tests/support/temp_scope.h"
#include "tests/support/tool_output.h"
#include "tests/support/window_test.h"

#include <wx/image.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

namespace fs = std::filesystem;

using penvale::test::Quoted;

// Runs a command line of the test's own making (paths inside the test's folder).
penvale::test::ToolOutput Tool(const std::string& command) {
    return penvale::test::RunTool(command);
}

// The words pdftotext finds, each once.
std::set<std::string> Words(const std::string& path, const std::string& password = std::string()) {
    std::istringstream text(Tool("pdftotext " +
                                 (password.empty() ? std::string() : "-upw " + password + " ") +
                                 Quoted(path) + " -")
                                .text);
    std::set<std::string> words;
    for (std::string word; text >> word;)
        words.insert(word);
    return words;
}

// A line of pdfinfo's answer ("Title:", "Pages:"...), trimmed; empty when missing.
std::string Info(const std::string& path, const std::string& field,
                 const std::string& password = std::string()) {
    std::istringstream lines(
        Tool("pdfinfo " + (password.empty() ? std::string() : "-upw " + password + " ") + Quoted(path)).text);
    for (std::string line; std::getline(lines, line);)
        if (line.rfind(field + ":", 0) == 0) {
            const size_t at = line.find_first_not_of(' ', field.size() + 1);
            return at == std::string::npos ? std::string() : line.substr(at);
        }
    return std::string();
}

std::string ReadAll(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// A PDF of `pages` pages of text set in Helvetica ("pageN" and "wordN"), with document
// information, a link to a web address on the first page, a two-entry outline shown on opening
// and an open action to the named destination "closing" (the last page).
bool WriteRichPdf(const fs::path& path, int pages) {
    std::string out = "%PDF-1.5\n";
    std::vector<size_t> offsets;
    auto object = [&](const std::string& body) {
        offsets.push_back(out.size());
        out += std::to_string(offsets.size()) + " 0 obj\n" + body + "\nendobj\n";
    };
    auto ref = [](int number) { return std::to_string(number) + " 0 R"; };
    const int firstPage = 8;  // objects 1-7 first, then a page and its content each
    std::string kids;
    for (int i = 0; i < pages; ++i)
        kids += ref(firstPage + 2 * i) + " ";
    object(
        "<< /Type /Catalog /Pages 2 0 R /Outlines 4 0 R /PageMode /UseOutlines /OpenAction << /S /GoTo "
        "/D (closing) >> /Names << /Dests << /Names [(closing) [" +
        ref(firstPage + 2 * (pages - 1)) + " /Fit]] >> >> >>");
    object("<< /Type /Pages /Count " + std::to_string(pages) + " /Kids [" + kids + "] >>");
    object("<< /Title (Original title) /Author (Original author) >>");
    object("<< /Type /Outlines /First 5 0 R /Last 6 0 R /Count 2 >>");
    object("<< /Title (Opening chapter) /Parent 4 0 R /Next 6 0 R /Dest [" + ref(firstPage) + " /Fit] >>");
    object("<< /Title (Closing chapter) /Parent 4 0 R /Prev 5 0 R /Dest [" +
           ref(firstPage + 2 * (pages - 1)) + " /Fit] >>");
    object("<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>");
    for (int i = 0; i < pages; ++i) {
        std::string annotations;
        if (i == 0)
            annotations =
                " /Annots [<< /Type /Annot /Subtype /Link /Rect [72 700 300 720] /Border [0 0 0] "
                "/A << /S /URI /URI (https://example.org/kept) >> >>]";
        object("<< /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] /Resources << /Font << /F1 7 0 R >> >>" +
               annotations + " /Contents " + ref(firstPage + 2 * i + 1) + " >>");
        std::string text = "BT /F1 12 Tf 72 706 Td (page" + std::to_string(i + 1) + ") Tj ET\n";
        for (int line = 0; line < 20; ++line)
            text += "BT /F1 12 Tf 72 " + std::to_string(680 - 14 * line) + " Td (word" +
                    std::to_string(i * 100 + line) + "a word" + std::to_string(i * 100 + line) + "b) Tj ET\n";
        object("<< /Length " + std::to_string(text.size()) + " >>\nstream\n" + text + "endstream");
    }
    const size_t xref = out.size();
    out += "xref\n0 " + std::to_string(offsets.size() + 1) + "\n0000000000 65535 f \n";
    char entry[24];
    for (size_t offset : offsets) {
        std::snprintf(entry, sizeof entry, "%010zu 00000 n \n", offset);
        out += entry;
    }
    out += "trailer\n<< /Size " + std::to_string(offsets.size() + 1) +
           " /Root 1 0 R /Info 3 0 R >>\nstartxref\n" + std::to_string(xref) + "\n%%EOF\n";
    std::ofstream file(path, std::ios::binary);
    file << out;
    return static_cast<bool>(file);
}

// The document catalogue as qpdf shows it, on one line.
std::string Catalog(const std::string& path) {
    const std::string trailer = Tool("qpdf --show-object=trailer " + Quoted(path)).text;
    const size_t at = trailer.find("/Root ");
    if (at == std::string::npos)
        return trailer;
    const int root = std::atoi(trailer.c_str() + at + 6);
    return Tool("qpdf --show-object=" + std::to_string(root) + " " + Quoted(path)).text;
}

// The pictures of a PDF as pdfimages lists them: "width x height encoding" each.
std::vector<std::string> Pictures(const std::string& path) {
    std::istringstream lines(Tool("pdfimages -list " + Quoted(path)).text);
    std::vector<std::string> pictures;
    std::string line;
    std::getline(lines, line);  // the heading and its underline
    std::getline(lines, line);
    while (std::getline(lines, line)) {
        std::istringstream row(line);
        std::vector<std::string> columns;
        for (std::string column; row >> column;)
            columns.push_back(column);
        // page, number, type, width, height, colour, components, bits, encoding...
        if (columns.size() > 8)
            pictures.push_back(columns[3] + " x " + columns[4] + " " + columns[8]);
    }
    return pictures;
}

// How often a text occurs in another.
size_t Occurrences(const std::string& text, const std::string& what) {
    size_t count = 0;
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1))
        ++count;
    return count;
}

class EnginePdfOutputTest : public penvale::test::EngineCommandTest {
protected:
    void SetUp() override {
        EngineCommandTest::SetUp();
        if (HasFatalFailure())
            return;
        wxInitAllImageHandlers();
        Tests_BrenwickSetUiHook([this](const char* kind, const wxString& text, wxString&) {
            shown_.push_back(std::string(kind) + ": " + text.utf8_string());
            return answer_;
        });
    }
    void TearDown() override {
        model_ = nullptr;
        EngineCommandTest::TearDown();
    }

    static CTarvoParameterBase* Text(const char* name, const std::string& value) {
        return EngineCommandTest::Text(name, wxString::FromUTF8(value));
    }
    static CTarvoParameterBase* Flag(const char* name, bool value) {
        auto* p = new CTarvoBooleanParameter(name, !value);
        p->setValue(value);
        return p;
    }
    static CTarvoParameterBase* Files(const std::vector<std::string>& paths) {
        auto* files = new CTarvoArrayParameter("Files");
        for (const std::string& path : paths)
            files->append(Text("FileName", path));
        return files;
    }
    // The active document's file.
    std::string ActivePath() {
        model_ = nullptr;
        if (session_->getActiveModel(model_.put()) != S_OK)
            return std::string();
        wxString name;
        model_->getName(name);
        return name.utf8_string();
    }
    // A text file of `lines` lines of numbered words, each word found once in the whole file.
    std::string WriteText(const std::string& name, int lines, const std::string& stem = "word") {
        const fs::path path = scope_.Temp() / name;
        std::ofstream out(path);
        for (int i = 0; i < lines; ++i)
            out << stem << i << "a " << stem << i << "b " << stem << i << "c\n";
        return path.string();
    }
    // A text PDF made by the engine from a text file, copied to `name` in the test's folder.
    std::string TextPdf(const std::string& name, int lines, const std::string& stem = "word") {
        const std::string text = WriteText(name + ".txt", lines, stem);
        EXPECT_EQ(Run(L"CreatePDFFromFile.command", {Text("FileName", text), Flag("ShowWarnings", false)}),
                  S_OK);
        const fs::path target = scope_.Temp() / name;
        fs::copy_file(ActivePath(), target, fs::copy_options::overwrite_existing);
        return target.string();
    }
    std::string Picture(const std::string& name, int w, int h) {
        wxImage image(w, h);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                image.SetRGB(x, y, static_cast<unsigned char>(x * 255 / w),
                             static_cast<unsigned char>(y * 255 / h), 128);
        const std::string path = (scope_.Temp() / name).string();
        EXPECT_TRUE(image.SaveFile(wxString::FromUTF8(path), wxBITMAP_TYPE_PNG));
        return path;
    }
    CPDFOptions& PdfOptions() { return *object_->GetPdfCreatorOptions()->GetPDFOptions(); }
    void SaveOptions() { ASSERT_TRUE(object_->GetPdfCreatorOptions()->Save()); }
    std::string LastShown() const { return shown_.empty() ? std::string() : shown_.back(); }

    ITarvoComPtr<ITarvoModelInfo> model_;
    std::vector<std::string> shown_;
    int answer_ = wxID_OK;
};

TEST_F(EnginePdfOutputTest, AWatermarkedSaveKeepsEveryWordAndStampsOneFormOnEveryPage) {
    const std::string source = TextPdf("long.pdf", 400);
    const std::set<std::string> words = Words(source);
    ASSERT_EQ(words.size(), 1200u);
    ASSERT_EQ(Run(L"FileOpen.command", {Text("FileName", source)}), S_OK);
    const int pages = std::stoi(Info(source, "Pages"));
    ASSERT_GT(pages, 5);
    auto* text = new CTarvoStringParameter("Text");
    text->setValue("SECRET");
    ASSERT_EQ(Run(L"AddWatermarkOnAllPages.command", {text}), S_OK);

    const std::string target = (scope_.Temp() / "stamped.pdf").string();
    ASSERT_EQ(Run(L"SaveFileAs.command", {Text("FileName", target)}), S_OK);
    EXPECT_EQ(Tool("qpdf --check " + Quoted(target)).status, 0);
    EXPECT_EQ(Info(target, "Pages"), std::to_string(pages));
    std::set<std::string> saved = Words(target);
    for (const std::string& word : words)
        EXPECT_TRUE(saved.count(word)) << word;
    // The stamp is text in a form of its own on each page, never a picture of the page.
    // Turned text comes out a letter per line.
    std::string placed = Tool("pdftotext -raw " + Quoted(target) + " -").text;
    std::erase_if(placed, [](char c) { return std::isspace(static_cast<unsigned char>(c)); });
    size_t stamps = 0;
    for (size_t at = placed.find("SECRET"); at != std::string::npos; at = placed.find("SECRET", at + 1))
        ++stamps;
    EXPECT_EQ(stamps, static_cast<size_t>(pages));
    const std::string images = Tool("pdfimages -list " + Quoted(target)).text;
    EXPECT_EQ(std::count(images.begin(), images.end(), '\n'), 2) << images;  // the heading only
    EXPECT_LT(fs::file_size(target), fs::file_size(source) + 60000);
}

TEST_F(EnginePdfOutputTest, InsertPagesCopiesOnlyTheListedSourcePagesAndTheViewFollows) {
    const std::string base = (scope_.Temp() / "three.pdf").string();
    ASSERT_TRUE(penvale::test::WritePdf(base, 3));
    const std::string other = TextPdf("other.pdf", 200, "other");
    ASSERT_GE(std::stoi(Info(other, "Pages")), 3);
    ASSERT_EQ(Run(L"FileOpen.command", {Text("FileName", base)}), S_OK);
    auto* page = new CTarvoEnumParameter("Page", {{"Current", 0}, {"Last", -1}}, 0, true);
    page->setValue(1);
    auto* listed = new CTarvoListParameter("SourcePages");
    for (int n : {3, 1}) {
        auto* e = new CTarvoIntegerParameter("SourcePages", 0, 0, 1000);
        e->setValue(n);
        listed->append(e);
    }
    ASSERT_EQ(Run(L"InsertPages.command", {Text("FileName", other), page, listed}), S_OK);
    const std::string target = (scope_.Temp() / "inserted.pdf").string();
    ASSERT_EQ(Run(L"SaveFileAs.command", {Text("FileName", target)}), S_OK);
    EXPECT_EQ(Tool("qpdf --check " + Quoted(target)).status, 0);
    EXPECT_EQ(Info(target, "Pages"), "5");
    // Page 2 is the other file's third page, page 3 its first.
    const std::string second = Tool("pdftotext -f 2 -l 2 " + Quoted(target) + " -").text;
    const std::string third = Tool("pdftotext -f 3 -l 3 " + Quoted(target) + " -").text;
    EXPECT_EQ(second, Tool("pdftotext -f 3 -l 3 " + Quoted(other) + " -").text);
    EXPECT_EQ(third, Tool("pdftotext -f 1 -l 1 " + Quoted(other) + " -").text);
    // A listed page the file lacks inserts nothing and says which file.
    listed = new CTarvoListParameter("SourcePages");
    auto* far = new CTarvoIntegerParameter("SourcePages", 0, 0, 1000);
    far->setValue(999);
    listed->append(far);
    EXPECT_EQ(Run(L"InsertPages.command", {Text("FileName", other), listed}), E_FAIL);
    EXPECT_NE(LastShown().find(other), std::string::npos) << LastShown();
    ITarvoComPtr<ITarvoCommand> save = CSessionInfo::findCommand(L"SaveFile.command");
    EXPECT_EQ(save.query<ITarvoUiCommand>()->isEnabled(), S_FALSE);  // still as saved
}

// The pages (from 1) the links on a page of a file lead to, in order, as qpdf reads the file (and
// pdfinfo its named places); 0 for a link whose place is no page of the file.
std::vector<int> LinkTargets(const std::string& pdf, int page) {
    std::map<std::string, int> pages;  // object number -> page
    std::string pageObject;
    std::istringstream shown(Tool("qpdf --show-pages " + Quoted(pdf)).text);
    std::smatch m;
    for (std::string line; std::getline(shown, line);)
        if (std::regex_match(line, m, std::regex(R"(page (\d+): (\d+) 0 R)"))) {
            pages[m[2]] = std::stoi(m[1]);
            if (std::stoi(m[1]) == page)
                pageObject = m[2];
        }
    auto object = [&](const std::string& number) {
        return Tool("qpdf --show-object=" + number + " " + Quoted(pdf)).text;
    };
    std::string annots;
    const std::string shownPage = object(pageObject);
    if (std::regex_search(shownPage, m, std::regex(R"(/Annots \[([^\]]*)\])")))
        annots = m[1];
    else if (std::regex_search(shownPage, m, std::regex(R"(/Annots (\d+) 0 R)")))
        annots = object(m[1]);
    std::map<std::string, int> named;
    std::istringstream dests(Tool("pdfinfo -dests " + Quoted(pdf)).text);
    for (std::string line; std::getline(dests, line);)
        if (std::regex_search(line, m, std::regex(R"re(^ *(\d+) \[.*\] "(.*)"$)re")))
            named[m[2]] = std::stoi(m[1]);
    std::vector<int> targets;
    const std::regex ref(R"((\d+) 0 R)"), dest(R"(/(?:Dest|D) \[ ?(\d+) 0 R)"),
        name(R"(/(?:Dest|D) (?:\(([^)]*)\)|/(\w+)))");
    for (std::sregex_iterator it(annots.begin(), annots.end(), ref), end; it != end; ++it) {
        const std::string annotation = object((*it)[1]);
        if (annotation.find("/Link") == std::string::npos)
            continue;
        if (std::regex_search(annotation, m, dest))
            targets.push_back(pages.count(m[1]) ? pages[m[1]] : 0);
        else if (std::regex_search(annotation, m, name))
            targets.push_back(named.count(m[1].matched ? m[1] : m[2]) ? named[m[1].matched ? m[1] : m[2]]
                                                                      : 0);
        else
            targets.push_back(0);
    }
    return targets;
}

TEST_F(EnginePdfOutputTest, LinksOfPagesCopiedIntoAnotherFileStillLeadToTheirPages) {
    // pdfTeX's links (hyperref's too) name their places, which the file they come from keeps in
    // its names; copied into another file, a link still leads to its page.
    std::string error;
    const auto files = penvale::test::MakeForeignPdfs(scope_.Temp(), error);
    ASSERT_FALSE(files.empty()) << error;
    const std::string gs = files[0].path.string(), tex = files[1].path.string();
    ASSERT_EQ(LinkTargets(tex, 1), (std::vector<int>{3, 2}));  // to the appendix, to page two

    // Combined after Ghostscript's three pages.
    ASSERT_EQ(Run(L"CreatePDFFromMultipleFiles.command", {Files({gs, tex})}), S_OK);
    EXPECT_EQ(LinkTargets(ActivePath(), 4), (std::vector<int>{6, 5}));

    // Inserted after Ghostscript's first page.
    ASSERT_EQ(Run(L"FileOpen.command", {Text("FileName", gs)}), S_OK);
    ASSERT_EQ(Run(L"InsertPages.command", {Text("FileName", tex)}), S_OK);
    const std::string target = (scope_.Temp() / "inserted.pdf").string();
    ASSERT_EQ(Run(L"SaveFileAs.command", {Text("FileName", target)}), S_OK);
    EXPECT_EQ(LinkTargets(target, 2), (std::vector<int>{4, 3}));
}

TEST_F(EnginePdfOutputTest, CombineCopiesPdfPagesAndDrawsPicturesAndText) {
    const std::string first = TextPdf("first.pdf", 100, "alpha");
    const std::string picture = Picture("photo.png", 300, 200);
    const std::string notes = WriteText("notes.txt", 3, "gamma");
    ASSERT_EQ(Run(L"CreatePDFFromMultipleFiles.command", {Files({first, picture, notes})}), S_OK);
    const std::string made = ActivePath();
    EXPECT_EQ(Tool("qpdf --check " + Quoted(made)).status, 0);
    const int firstPages = std::stoi(Info(first, "Pages"));
    EXPECT_EQ(Info(made, "Pages"), std::to_string(firstPages + 2));
    const std::set<std::string> words = Words(made);
    for (const std::string& word : Words(first))
        EXPECT_TRUE(words.count(word)) << word;
    EXPECT_TRUE(words.count("gamma2c"));
    // Only the picture is an image: the copied pages stay text.
    const std::string images = Tool("pdfimages -list " + Quoted(made)).text;
    EXPECT_EQ(std::count(images.begin(), images.end(), '\n'), 3) << images;
}

TEST_F(EnginePdfOutputTest, DamagedOrEncryptedInputsAreNamedAndNothingIsWritten) {
    const std::string good = (scope_.Temp() / "good.pdf").string();
    ASSERT_TRUE(penvale::test::WritePdf(good, 2));
    const std::string damaged = (scope_.Temp() / "damaged.pdf").string();
    const std::string bytes = ReadAll(good);
    std::ofstream(damaged, std::ios::binary) << bytes.substr(0, bytes.size() / 2);
    const std::string locked = (scope_.Temp() / "locked.pdf").string();
    ASSERT_EQ(Tool("qpdf --encrypt '' owner 256 -- " + Quoted(good) + " " + Quoted(locked)).status, 0);
    const fs::path created = fs::path(object_->getTempFolder().utf8_string());

    for (const std::string& bad : {damaged, locked}) {
        shown_.clear();
        EXPECT_EQ(Run(L"CreatePDFFromMultipleFiles.command", {Files({good, bad})}), E_FAIL) << bad;
        EXPECT_NE(LastShown().find(bad), std::string::npos) << LastShown();
        EXPECT_FALSE(fs::exists(created / "good.pdf")) << bad;
    }
    // Inserting one into an open document leaves its pages alone.
    ASSERT_EQ(Run(L"FileOpen.command", {Text("FileName", good)}), S_OK);
    for (const std::string& bad : {damaged, locked}) {
        shown_.clear();
        EXPECT_EQ(Run(L"InsertPages.command", {Text("FileName", bad)}), E_FAIL);
        EXPECT_NE(LastShown().find(bad), std::string::npos) << LastShown();
    }
    ITarvoComPtr<ITarvoCommand> save = CSessionInfo::findCommand(L"SaveFile.command");
    EXPECT_EQ(save.query<ITarvoUiCommand>()->isEnabled(), S_FALSE);
}

TEST_F(EnginePdfOutputTest, SavingOverTheOpenFileOnAFullDiskKeepsTheOldFile) {
    const std::string path = (scope_.Temp() / "kept.pdf").string();
    ASSERT_TRUE(penvale::test::WritePdf(path, 4));
    const std::string before = ReadAll(path);
    ASSERT_EQ(Run(L"FileOpen.command", {Text("FileName", path)}), S_OK);
    ASSERT_EQ(Run(L"AddWatermarkOnAllPages.command"), S_OK);
    // A file size limit makes writes fail as a full disk does.
    rlimit old{};
    getrlimit(RLIMIT_FSIZE, &old);
    const auto previous = std::signal(SIGXFSZ, SIG_IGN);
    rlimit small = old;
    small.rlim_cur = 2000;
    setrlimit(RLIMIT_FSIZE, &small);
    const HRESULT full = Run(L"SaveFile.command");
    setrlimit(RLIMIT_FSIZE, &old);
    std::signal(SIGXFSZ, previous);
    EXPECT_EQ(full, E_FAIL);
    EXPECT_NE(LastShown().find(path), std::string::npos) << LastShown();
    EXPECT_EQ(ReadAll(path), before);
    EXPECT_FALSE(fs::exists(path + ".part"));
    // With room again the same save goes through the temporary name and replaces the file.
    ASSERT_EQ(Run(L"SaveFile.command"), S_OK);
    EXPECT_EQ(Tool("qpdf --check " + Quoted(path)).status, 0);
    std::string text = Tool("pdftotext -raw " + Quoted(path) + " -").text;
    std::erase_if(text, [](char c) { return std::isspace(static_cast<unsigned char>(c)); });
    EXPECT_NE(text.find("DRAFT"), std::string::npos) << text;
}

// Saving over a file writes it as the user had it: a private file stays private (and keeps its
// owner), a link stays a link and its target is written, a read-only file or folder is refused
// and left as it was.
TEST_F(EnginePdfOutputTest, SavingOverAFileKeepsItsModeOwnerAndLinkAndRefusesReadOnlyOnes) {
    enum Expect { kWritten, kRefused };
    struct Case {
        const char* name;
        mode_t fileMode;
        bool link;
        mode_t folderMode;
        Expect expect;
    };
    const Case cases[] = {
        {"private", 0600, false, 0755, kWritten},
        {"read-only", 0444, false, 0755, kRefused},
        {"link", 0640, true, 0755, kWritten},
        {"read-only folder", 0644, false, 0555, kRefused},
    };
    // Only a privileged process can give the file another user's owner.
    const bool privileged = ::geteuid() == 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const fs::path folder = scope_.Temp() / (std::string("case ") + c.name);
        fs::create_directories(folder);
        const std::string real = (folder / "real.pdf").string();
        ASSERT_TRUE(penvale::test::WritePdf(real, 3));
        ASSERT_EQ(::chmod(real.c_str(), c.fileMode), 0);
        if (privileged) {
            ASSERT_EQ(::chown(real.c_str(), 4321, 4322), 0);
        }
        const std::string opened = c.link ? (scope_.Temp() / (std::string(c.name) + ".pdf")).string() : real;
        if (c.link)
            fs::create_symlink(fs::relative(real, scope_.Temp()), opened);
        const std::string before = ReadAll(real);
        ASSERT_EQ(Run(L"FileOpen.command", {Text("FileName", opened)}), S_OK);
        ASSERT_EQ(Run(L"AddWatermarkOnAllPages.command"), S_OK);
        ASSERT_EQ(::chmod(folder.c_str(), c.folderMode), 0);
        shown_.clear();
        const HRESULT saved = Run(L"SaveFile.command");
        ASSERT_EQ(::chmod(folder.c_str(), 0755), 0);

        struct stat status {};
        ASSERT_EQ(::stat(real.c_str(), &status), 0);
        EXPECT_EQ(status.st_mode & 07777, c.fileMode);
        if (privileged) {
            EXPECT_EQ(status.st_uid, 4321u);
            EXPECT_EQ(status.st_gid, 4322u);
        }
        EXPECT_FALSE(fs::exists(real + ".part"));
        if (c.link) {
            ASSERT_TRUE(fs::is_symlink(opened)) << "the link was replaced by a file";
            EXPECT_EQ(fs::read_symlink(opened), fs::relative(real, scope_.Temp()));
        }
        if (c.expect == kRefused) {
            EXPECT_EQ(saved, E_FAIL);
            EXPECT_TRUE(ReadAll(real) == before) << "the read-only file was written";
            // Without the program's locale manager the engine words a message as its catalogue
            // key and arguments.
            const bool folderRefused = c.folderMode == 0555;
            EXPECT_EQ(LastShown(), std::string(folderRefused ? "message: Engine.Save.ReadOnlyFolder: "
                                                             : "message: Engine.Save.ReadOnlyFile: ") +
                                       (folderRefused ? folder.string() : real));
            continue;
        }
        EXPECT_EQ(saved, S_OK) << LastShown();
        EXPECT_EQ(Tool("qpdf --check " + Quoted(real)).status, 0);
        std::string text = Tool("pdftotext -raw " + Quoted(real) + " -").text;
        std::erase_if(text, [](char ch) { return std::isspace(static_cast<unsigned char>(ch)); });
        EXPECT_NE(text.find("DRAFT"), std::string::npos) << text;
    }
}

// Fault pinned: Save As onto a read-only file that another tab shows said only that the file is
// read-only, with no word of the tab that shows it.
TEST_F(EnginePdfOutputTest, ASaveThatFailsOnAFileAnotherTabShowsSaysSo) {
    const std::string shown = (scope_.Temp() / "shown.pdf").string();
    const std::string other = (scope_.Temp() / "other.pdf").string();
    ASSERT_TRUE(penvale::test::WritePdf(shown, 2));
    ASSERT_TRUE(penvale::test::WritePdf(other, 1));
    ASSERT_EQ(::chmod(shown.c_str(), 0444), 0);
    ASSERT_EQ(Run(L"FileOpen.command", {Text("FileName", shown)}), S_OK);
    ASSERT_EQ(Run(L"FileOpen.command", {Text("FileName", other)}), S_OK);
    shown_.clear();
    EXPECT_EQ(Run(L"SaveFileAs.command", {Text("FileName", shown)}), E_FAIL);
    EXPECT_EQ(LastShown(),
              "message: Engine.Save.ReadOnlyFile: " + shown + "\n\nEngine.Save.ShownInAnotherTab: " + shown);
    ASSERT_EQ(::chmod(shown.c_str(), 0644), 0);

    // A file no tab shows is told without it.
    const std::string alone = (scope_.Temp() / "alone.pdf").string();
    ASSERT_TRUE(penvale::test::WritePdf(alone, 1));
    ASSERT_EQ(::chmod(alone.c_str(), 0444), 0);
    EXPECT_EQ(Run(L"SaveFileAs.command", {Text("FileName", alone)}), E_FAIL);
    EXPECT_EQ(LastShown(), "message: Engine.Save.ReadOnlyFile: " + alone);
    ASSERT_EQ(::chmod(alone.c_str(), 0644), 0);
}

// Save As over a file of the saver's own that belongs to a group shared with others (not the
// saver's primary group): the file keeps that group, so the others still read it.
TEST_F(EnginePdfOutputTest, SaveAsOverTheSaversOwnFileKeepsItsSharedGroup) {
    // Root may give any group; another user needs a group of its own besides the primary one.
    gid_t shared = 4322;
    if (::geteuid() != 0) {
        std::vector<gid_t> groups(static_cast<size_t>(std::max(0, ::getgroups(0, nullptr))));
        groups.resize(
            static_cast<size_t>(std::max(0, ::getgroups(static_cast<int>(groups.size()), groups.data()))));
        const auto other =
            std::find_if(groups.begin(), groups.end(), [](gid_t g) { return g != ::getegid(); });
        if (other == groups.end())
            GTEST_SKIP() << "this user belongs to no group but its primary one";
        shared = *other;
    }
    ASSERT_NE(shared, ::getegid());
    const std::string source = (scope_.Temp() / "source.pdf").string();
    ASSERT_TRUE(penvale::test::WritePdf(source, 2));
    const std::string target = (scope_.Temp() / "shared.pdf").string();
    ASSERT_TRUE(penvale::test::WritePdf(target, 3));
    ASSERT_EQ(::chown(target.c_str(), static_cast<uid_t>(-1), shared), 0);
    ASSERT_EQ(::chmod(target.c_str(), 0640), 0);

    ASSERT_EQ(Run(L"FileOpen.command", {Text("FileName", source)}), S_OK);
    answer_ = wxID_YES;  // replace it
    ASSERT_EQ(Run(L"SaveFileAs.command", {Text("FileName", target)}), S_OK) << LastShown();
    EXPECT_NE(LastShown().find("Engine.Save.ReplaceFile"), std::string::npos) << LastShown();

    struct stat status {};
    ASSERT_EQ(::stat(target.c_str(), &status), 0);
    EXPECT_EQ(status.st_uid, ::geteuid());
    EXPECT_EQ(status.st_gid, shared);
    EXPECT_EQ(status.st_mode & 07777, 0640u);
    EXPECT_EQ(Info(target, "Pages"), "2");
}

TEST_F(EnginePdfOutputTest, TheStoredOptionsShapeACreatedPdf) {
    CPDFOptions& pdf = PdfOptions();
    pdf.SetTitle(u"Quarterly figures");
    pdf.SetAuthor(u"Ann Example");
    pdf.SetSubject(u"Figures");
    pdf.SetKeywords(u"numbers");
    // Security as the Security page stores it: the AES level, both passwords, printing refused.
    pdf.SetAlgorithm(4);
    pdf.SetKeyBits(128);
    pdf.SetOpen(1);
    pdf.SetOpenPassword(u"open-sesame");
    pdf.SetPermission(1);
    pdf.SetPermissionPassword(u"owner-key");
    pdf.SetPrinting(0);
    pdf.SetEditing(0);
    pdf.SetAccess(1);
    pdf.SetForms(0);
    pdf.SetOpenPageLayout(2);
    pdf.SetOpenPageMode(2);
    pdf.SetPageZoom(1);
    pdf.SetCenterWindow(true);
    object_->GetPdfCreatorOptions()->GetPageOptions()->SetSelectedForm(u"A4");
    object_->GetPdfCreatorOptions()->GetPageOptions()->SetSelectedOrientation(2);
    SaveOptions();

    ASSERT_EQ(Run(L"CreatePDFFromFile.command", {Text("FileName", Picture("chart.png", 400, 300))}), S_OK);
    const std::string made = ActivePath();
    // The document still shows: its window has the plain pages.
    EXPECT_TRUE(fs::exists(made));
    EXPECT_NE(Tool("pdfinfo " + Quoted(made)).status, 0);
    EXPECT_EQ(Info(made, "Title", "open-sesame"), "Quarterly figures");
    EXPECT_EQ(Info(made, "Author", "open-sesame"), "Ann Example");
    EXPECT_EQ(Info(made, "Subject", "open-sesame"), "Figures");
    EXPECT_NE(Info(made, "Page size", "open-sesame").find("841.89 x 595.276"), std::string::npos)
        << Info(made, "Page size", "open-sesame");
    // AES (128-bit) needs PDF 1.6, which the header then says.
    EXPECT_EQ(Info(made, "PDF version", "open-sesame"), "1.6");
    EXPECT_EQ(Tool("qpdf --check --password=open-sesame " + Quoted(made)).status, 0);
    const std::string encryption = Tool("qpdf --show-encryption --password=owner-key " + Quoted(made)).text;
    EXPECT_NE(encryption.find("R = 4"), std::string::npos) << encryption;
    EXPECT_NE(encryption.find("stream encryption method: AESv2"), std::string::npos) << encryption;
    EXPECT_NE(encryption.find("print high resolution: not allowed"), std::string::npos) << encryption;
    EXPECT_NE(encryption.find("extract for any purpose: allowed"), std::string::npos) << encryption;
    EXPECT_NE(encryption.find("modify other: not allowed"), std::string::npos) << encryption;
    EXPECT_NE(encryption.find("Supplied password is owner password"), std::string::npos) << encryption;
    const std::string asUser = Tool("qpdf --show-encryption --password=open-sesame " + Quoted(made)).text;
    EXPECT_NE(asUser.find("Supplied password is user password"), std::string::npos) << asUser;
    const std::string catalog =
        Tool("qpdf --show-object=trailer --password=open-sesame " + Quoted(made)).text +
        Tool("qpdf --qdf --password=open-sesame --decrypt " + Quoted(made) +
             " - | "
             "grep -a -E '/PageLayout|/PageMode|/CenterWindow|/Fit'")
            .text;
    EXPECT_NE(catalog.find("/PageLayout /TwoColumnLeft"), std::string::npos) << catalog;
    EXPECT_NE(catalog.find("/PageMode /UseThumbs"), std::string::npos) << catalog;
    EXPECT_NE(catalog.find("/CenterWindow true"), std::string::npos) << catalog;
    EXPECT_NE(catalog.find("/Fit"), std::string::npos) << catalog;
}

TEST_F(EnginePdfOutputTest, TheWebPresetLinearisesAndDownsamples) {
    CPDFOptions& pdf = PdfOptions();
    pdf.SetCompression(1);
    SaveOptions();
    const std::string picture = Picture("large.png", 2400, 1600);
    ASSERT_EQ(Run(L"CreatePDFFromFile.command", {Text("FileName", picture)}), S_OK);
    const std::string made = ActivePath();
    EXPECT_EQ(Info(made, "Optimized"), "yes");
    EXPECT_NE(Tool("qpdf --check " + Quoted(made)).text.find("File is linearized"), std::string::npos);
    // Downsampled to 150 dpi and stored as JPEG.
    const std::string images = Tool("pdfimages -list " + Quoted(made)).text;
    EXPECT_NE(images.find("jpeg"), std::string::npos) << images;
    EXPECT_EQ(images.find("2400"), std::string::npos) << images;
}

// Nothing here makes PDF/A. With it chosen, "Cancel PDF creation" makes nothing and says why;
// "Display warning with option to continue" asks and makes a plain PDF only on yes, and a script
// that wants no warnings (ShowWarnings false) gets the plain PDF unasked. Nothing claims PDF/A.
TEST_F(EnginePdfOutputTest, ThePdfAChoiceCancelsOrAsksBeforeAPlainPdfIsMade) {
    const struct {
        const char* name;
        int convertAction;  // 0 cancel, 1 warn
        bool showWarnings;
        int answer;
        HRESULT result;
        const char* shown;  // the start of what the user is shown; empty for nothing
    } rows[] = {
        {"cancelled", 0, true, wxID_YES, E_FAIL, "message: "},
        {"cancelled-quietly", 0, false, wxID_YES, E_FAIL, ""},
        {"declined", 1, true, wxID_NO, S_FALSE, "question: "},
        {"continued", 1, true, wxID_YES, S_OK, "question: "},
        {"continued-unasked", 1, false, wxID_NO, S_OK, ""},
    };
    PdfOptions().SetSaveAsType(1);
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        PdfOptions().SetConvertAction(row.convertAction);
        SaveOptions();
        shown_.clear();
        answer_ = row.answer;
        const std::string input = WriteText(std::string(row.name) + ".txt", 2);
        EXPECT_EQ(Run(L"CreatePDFFromFile.command",
                      {Text("FileName", input), Flag("ShowWarnings", row.showWarnings)}),
                  row.result);
        const fs::path made =
            fs::path(object_->getTempFolder().utf8_string()) / (std::string(row.name) + ".pdf");
        if (*row.shown) {
            ASSERT_EQ(shown_.size(), 1u);
            EXPECT_EQ(shown_[0].rfind(row.shown, 0), 0u) << shown_[0];
            EXPECT_NE(shown_[0].find(row.convertAction == 0 ? "Engine.Create.PdfACancelled"
                                                            : "Engine.Create.PdfAQuestion"),
                      std::string::npos)
                << shown_[0];
            EXPECT_NE(shown_[0].find(made.filename().string()), std::string::npos) << shown_[0];
        } else {
            EXPECT_TRUE(shown_.empty()) << LastShown();
        }
        EXPECT_EQ(fs::exists(made), row.result == S_OK);
        if (row.result == S_OK) {
            EXPECT_EQ(Info(made.string(), "Pages"), "1");
            EXPECT_EQ(Tool("pdfinfo -meta " + Quoted(made.string())).text.find("pdfaid"), std::string::npos);
        }
    }
}

// A created document's first save keeps the date it was made (its file in the temporary folder
// says when), plain or protected; the save is the modification.
TEST_F(EnginePdfOutputTest, AFirstSaveKeepsTheCreationDate) {
    for (const std::string password : {"", "open-sesame"}) {
        SCOPED_TRACE(password.empty() ? "plain" : "protected");
        PdfOptions().SetAlgorithm(password.empty() ? 0 : 4);
        PdfOptions().SetOpen(password.empty() ? 0 : 1);
        PdfOptions().SetOpenPassword(std::u16string(password.begin(), password.end()));
        SaveOptions();
        const std::string stem = password.empty() ? "plain" : "protected";
        ASSERT_EQ(Run(L"CreatePDFFromFile.command", {Text("FileName", WriteText(stem + ".txt", 2))}), S_OK);
        const std::time_t madeBy = std::time(nullptr);
        const std::string made = ActivePath();
        auto dated = [&](const std::string& path, const char* field) {
            std::istringstream lines(Tool("pdfinfo -isodates " +
                                          (password.empty() ? std::string() : "-upw " + password + " ") +
                                          Quoted(path))
                                         .text);
            for (std::string line; std::getline(lines, line);)
                if (line.rfind(std::string(field) + ":", 0) == 0)
                    return line.substr(line.find_first_not_of(' ', std::strlen(field) + 1));
            return std::string();
        };
        const std::string created = dated(made, "CreationDate");
        ASSERT_FALSE(created.empty()) << Tool("pdfinfo -isodates " + Quoted(made)).text;
        // Saved in a later second than it was made, so a date set by the save would differ.
        ASSERT_TRUE(penvale::test::WaitFor([&] { return std::time(nullptr) > madeBy; }));
        const std::string saved = (scope_.Temp() / (stem + "-saved.pdf")).string();
        ASSERT_EQ(Run(L"SaveFile.command", {Text("FileName", saved)}), S_OK);
        EXPECT_EQ(dated(saved, "CreationDate"), created);
        EXPECT_NE(dated(saved, "ModDate"), created);
    }
}

// A file whose owner password forbids changes (P -3376, opened without that password) says so
// before an edit, which goes on only on yes; then the document is not asked about again, and the
// saved file keeps its protection.
TEST_F(EnginePdfOutputTest, AnOwnerRestrictedFileAsksBeforeItIsChanged) {
    const std::string plain = (scope_.Temp() / "plain.pdf").string();
    ASSERT_TRUE(WriteRichPdf(plain, 2));
    const std::string restricted = (scope_.Temp() / "restricted.pdf").string();
    ASSERT_EQ(Tool("qpdf --encrypt '' owner-key 256 --print=none --modify=none --extract=y --annotate=n "
                   "--form=n --assemble=n -- " +
                   Quoted(plain) + " " + Quoted(restricted))
                  .status,
              0);
    const std::string before = Tool("qpdf --show-encryption " + Quoted(restricted)).text;
    ASSERT_NE(before.find("P = -3376"), std::string::npos) << before;
    ASSERT_EQ(Run(L"FileOpen.command", {Text("FileName", restricted)}), S_OK);
    ITarvoComPtr<ITarvoCommand> save = CSessionInfo::findCommand(L"SaveFile.command");

    shown_.clear();
    answer_ = wxID_NO;
    EXPECT_EQ(Run(L"AddWatermarkOnAllPages.command", {Text("Text", "SECRET")}), S_FALSE);
    ASSERT_EQ(shown_.size(), 1u);
    EXPECT_EQ(shown_[0].rfind("question: ", 0), 0u) << shown_[0];
    EXPECT_NE(shown_[0].find("Engine.Edit.Restricted"), std::string::npos) << shown_[0];
    EXPECT_NE(shown_[0].find(restricted), std::string::npos) << shown_[0];
    EXPECT_EQ(save.query<ITarvoUiCommand>()->isEnabled(), S_FALSE);  // unchanged

    answer_ = wxID_YES;
    EXPECT_EQ(Run(L"AddWatermarkOnAllPages.command", {Text("Text", "SECRET")}), S_OK);
    EXPECT_EQ(shown_.size(), 2u);
    EXPECT_EQ(save.query<ITarvoUiCommand>()->isEnabled(), S_OK);
    answer_ = wxID_NO;
    EXPECT_EQ(Run(L"InsertPages.command", {Text("FileName", plain)}), S_OK);
    EXPECT_EQ(shown_.size(), 2u) << LastShown();

    const std::string saved = (scope_.Temp() / "saved.pdf").string();
    ASSERT_EQ(Run(L"SaveFileAs.command", {Text("FileName", saved)}), S_OK);
    EXPECT_EQ(Info(saved, "Pages"), "4");
    const std::string after = Tool("qpdf --show-encryption " + Quoted(saved)).text;
    EXPECT_NE(after.find("P = -3376"), std::string::npos) << after;
}

// Files other programs wrote that are neither pictures nor text (an archive, a program): a message
// names the file and nothing is made, where their bytes came out as pages of stray characters.
TEST_F(EnginePdfOutputTest, AFileThatIsNeitherPictureNorTextIsRefusedWithAMessage) {
    const std::string notes = WriteText("notes.txt", 40);
    const struct {
        const char* name;
        std::string make;
    } rows[] = {
        {"notes.gz", "gzip -c " + Quoted(notes)},
        {"program", "cat /bin/true"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        const fs::path file = scope_.Temp() / row.name;
        ASSERT_EQ(Tool(row.make + " > " + Quoted(file.string())).status, 0);
        shown_.clear();
        EXPECT_EQ(Run(L"CreatePDFFromFile.command", {Text("FileName", file.string())}), E_FAIL);
        EXPECT_NE(LastShown().find("Engine.Create.NotText"), std::string::npos) << LastShown();
        EXPECT_NE(LastShown().find(file.string()), std::string::npos) << LastShown();
        EXPECT_FALSE(
            fs::exists(fs::path(object_->getTempFolder().utf8_string()) / (file.stem().string() + ".pdf")));
    }
}

TEST_F(EnginePdfOutputTest, PromptOptionsShowsTheCreateOptionsDialogFirst) {
    const std::string notes = WriteText("prompted.txt", 2);
    answer_ = wxID_CANCEL;
    EXPECT_EQ(Run(L"CreatePDFFromFile.command", {Text("FileName", notes), Flag("PromptOptions", true)}),
              S_FALSE);
    ASSERT_EQ(shown_.size(), 1u);
    EXPECT_EQ(shown_[0].rfind("options", 0), 0u);
    EXPECT_FALSE(fs::exists(fs::path(object_->getTempFolder().utf8_string()) / "prompted.pdf"));
    answer_ = wxID_OK;
    EXPECT_EQ(Run(L"CreatePDFFromFile.command", {Text("FileName", notes), Flag("PromptOptions", true)}),
              S_OK);
    EXPECT_TRUE(fs::exists(fs::path(object_->getTempFolder().utf8_string()) / "prompted.pdf"));
}

TEST_F(EnginePdfOutputTest, AWatermarkedSaveKeepsTheLinksOutlineFontsAndInformation) {
    const std::string source = (scope_.Temp() / "rich.pdf").string();
    ASSERT_TRUE(WriteRichPdf(source, 6));
    ASSERT_EQ(Tool("qpdf --check " + Quoted(source)).status, 0);
    // A saved document keeps its own information (the options fill only what it lacks), opening
    // view and security: the options' view and open password are for created documents.
    PdfOptions().SetTitle(u"Title from the options");
    PdfOptions().SetSubject(u"Subject from the options");
    PdfOptions().SetAlgorithm(4);
    PdfOptions().SetOpen(1);
    PdfOptions().SetOpenPassword(u"open-sesame");
    PdfOptions().SetOpenPageLayout(2);
    PdfOptions().SetCenterWindow(true);
    SaveOptions();
    ASSERT_EQ(Run(L"FileOpen.command", {Text("FileName", source)}), S_OK);
    // Unchanged, Save As copies the file as it is.
    const std::string copy = (scope_.Temp() / "rich-copy.pdf").string();
    ASSERT_EQ(Run(L"SaveFileAs.command", {Text("FileName", copy)}), S_OK);
    EXPECT_EQ(ReadAll(copy), ReadAll(source));
    ASSERT_EQ(Run(L"AddWatermarkOnAllPages.command", {Text("Text", "COPY")}), S_OK);
    const std::string target = (scope_.Temp() / "rich-stamped.pdf").string();
    ASSERT_EQ(Run(L"SaveFileAs.command", {Text("FileName", target)}), S_OK);

    EXPECT_EQ(Tool("qpdf --check " + Quoted(target)).status, 0);
    EXPECT_EQ(Info(target, "Pages"), "6");
    EXPECT_EQ(Info(target, "Title"), "Original title");
    EXPECT_EQ(Info(target, "Author"), "Original author");
    EXPECT_EQ(Info(target, "Subject"), "Subject from the options");
    EXPECT_NE(Info(target, "Producer").find("qpdf"), std::string::npos);
    EXPECT_FALSE(Info(target, "PDF version").empty());
    EXPECT_EQ(Info(target, "Encrypted"), "no");
    const std::string catalog = Catalog(target);
    EXPECT_NE(catalog.find("/PageMode /UseOutlines"), std::string::npos) << catalog;
    const size_t action = catalog.find("/OpenAction << ");
    ASSERT_NE(action, std::string::npos) << catalog;
    const std::string opening = catalog.substr(action, catalog.find(">>", action) - action);
    EXPECT_NE(opening.find("/D (closing)"), std::string::npos) << catalog;
    EXPECT_NE(opening.find("/S /GoTo"), std::string::npos) << catalog;
    EXPECT_EQ(catalog.find("/PageLayout"), std::string::npos) << catalog;
    EXPECT_EQ(catalog.find("/ViewerPreferences"), std::string::npos) << catalog;
    const std::set<std::string> saved = Words(target);
    for (const std::string& word : Words(source))
        EXPECT_TRUE(saved.count(word)) << word;
    EXPECT_NE(Tool("pdfinfo -url " + Quoted(target)).text.find("https://example.org/kept"),
              std::string::npos);
    const std::string outline = Tool("qpdf --json=2 --json-key=outlines " + Quoted(target)).text;
    EXPECT_NE(outline.find("Opening chapter"), std::string::npos) << outline;
    EXPECT_NE(outline.find("Closing chapter"), std::string::npos) << outline;
    EXPECT_NE(Tool("pdffonts " + Quoted(target)).text.find("Helvetica"), std::string::npos);
    // The stamp is one form drawn once, placed on each of the six pages; nothing is a picture.
    const std::string structure = Tool("qpdf --qdf --object-streams=disable " + Quoted(target) + " -").text;
    EXPECT_EQ(Occurrences(structure, "/Subtype /Form"), 1u);
    EXPECT_EQ(Occurrences(structure, "/Type /Page\n"), 6u);
    EXPECT_EQ(Occurrences(structure, "/Subtype /Image"), 0u);
    std::string placed = Tool("pdftotext -raw " + Quoted(target) + " -").text;
    std::erase_if(placed, [](char c) { return std::isspace(static_cast<unsigned char>(c)); });
    EXPECT_EQ(Occurrences(placed, "COPY"), 6u);
}

// A text file is set on the paper the Page options name, turned as they say.
TEST_F(EnginePdfOutputTest, TextFilesComeOutOnThePaperAndOrientationOfThePageOptions) {
    struct Row {
        const char16_t* form;
        LONG orientation;      // 1 portrait, 2 landscape
        double width, height;  // points, as pdfinfo gives them
    } const rows[] = {
        {u"Letter", 1, 612, 792},    {u"Letter", 2, 792, 612}, {u"A4", 1, 595.276, 841.89},
        {u"A4", 2, 841.89, 595.276}, {u"Legal", 1, 612, 1008}, {u"A5", 2, 595.276, 419.528},
        {u"A3", 1, 841.89, 1190.55},
    };
    int n = 0;
    for (const Row& row : rows) {
        const std::string name = "row " + std::to_string(++n);
        CPageOptions* page = object_->GetPdfCreatorOptions()->GetPageOptions();
        page->SetSelectedForm(row.form);
        page->SetSelectedOrientation(row.orientation);
        SaveOptions();
        ASSERT_EQ(Run(L"CreatePDFFromFile.command",
                      {Text("FileName", WriteText("paper" + std::to_string(n) + ".txt", 3))}),
                  S_OK)
            << name;
        const std::string size = Info(ActivePath(), "Page size");
        double width = 0, height = 0;
        ASSERT_EQ(std::sscanf(size.c_str(), "%lf x %lf", &width, &height), 2) << name << ": " << size;
        EXPECT_NEAR(width, row.width, 0.01) << name << ": " << size;
        EXPECT_NEAR(height, row.height, 0.01) << name << ": " << size;
    }
}

TEST_F(EnginePdfOutputTest, TextIsSetInsideThePageOptionsMargins) {
    // Margins in thousandths of an inch: one inch left, two inches top.
    CPageOptions* page = object_->GetPdfCreatorOptions()->GetPageOptions();
    page->SetSelectedForm(u"Letter");
    CMarginOptions* margins = page->GetMarginOptions();
    ASSERT_NE(margins, nullptr);
    margins->SetMargins(1000, 2000, 500, 500);
    SaveOptions();
    ASSERT_EQ(Run(L"CreatePDFFromFile.command", {Text("FileName", WriteText("margins.txt", 3))}), S_OK);
    const std::string made = ActivePath();
    EXPECT_NE(Info(made, "Page size").find("612 x 792"), std::string::npos) << Info(made, "Page size");
    // pdftotext's boxes: the first word starts an inch in and its line lies two inches down.
    const std::string boxes = Tool("pdftotext -bbox " + Quoted(made) + " -").text;
    double xMin = 0, yMin = 0;
    const size_t at = boxes.find("<word xMin=");
    ASSERT_NE(at, std::string::npos) << boxes;
    ASSERT_EQ(std::sscanf(boxes.c_str() + at, "<word xMin=\"%lf\" yMin=\"%lf\"", &xMin, &yMin), 2) << boxes;
    EXPECT_NEAR(xMin, 72, 1.5);
    EXPECT_GT(yMin, 144 - 1);
    EXPECT_LT(yMin, 144 + 14);
}

// The margins the Page options take reach the PDF as given, up to the largest the page dialog
// accepts (a third of the page side, to what its fields show: 70.0 mm and 49.3 mm on
// A5 landscape, 2.83 and 3.66 inches on Letter): the first word starts at the left margin, and its
// line lies as far below the top margin as on every other page.
TEST_F(EnginePdfOutputTest, MarginsUpToTheLargestThePageDialogTakesReachThePdf) {
    struct Row {
        const char16_t* form;
        LONG orientation;
        MarginRect margins;  // thousandths of an inch, as the dialog stores them
    } const rows[] = {
        {u"Letter", 1, {1000, 500, 500, 500}},
        {u"A5", 2, {2755, 1940, 2755, 1940}},  // 70.0 mm and 49.3 mm as typed
        {u"Letter", 1, {2830, 3660, 2830, 3660}},
        {u"A4", 1, {250, 2000, 0, 0}},
    };
    double lineBelowTop = 0;
    int n = 0;
    for (const Row& row : rows) {
        const std::string name = "row " + std::to_string(++n);
        CPageOptions* page = object_->GetPdfCreatorOptions()->GetPageOptions();
        page->SetSelectedForm(row.form);
        page->SetSelectedOrientation(row.orientation);
        const MarginRect& m = row.margins;
        page->GetMarginOptions()->SetMargins(m.left, m.top, m.right, m.bottom);
        SaveOptions();
        ASSERT_EQ(Run(L"CreatePDFFromFile.command",
                      {Text("FileName", WriteText("margin" + std::to_string(n) + ".txt", 3))}),
                  S_OK)
            << name;
        const std::string boxes = Tool("pdftotext -bbox " + Quoted(ActivePath()) + " -").text;
        double xMin = 0, yMin = 0;
        const size_t at = boxes.find("<word xMin=");
        ASSERT_NE(at, std::string::npos) << name << ": " << boxes;
        ASSERT_EQ(std::sscanf(boxes.c_str() + at, "<word xMin=\"%lf\" yMin=\"%lf\"", &xMin, &yMin), 2)
            << boxes;
        EXPECT_NEAR(xMin, m.left * 72 / 1000.0, 0.5) << name;
        const double below = yMin - m.top * 72 / 1000.0;
        if (n == 1)
            lineBelowTop = below;
        EXPECT_NEAR(below, lineBelowTop, 0.5) << name;
    }
}

// Edits take what the viewer shows: a file whose offsets are shifted by a comment line added after
// the header is repaired on the way in (and the repair logged), and the watermarked copy keeps
// every word.
TEST_F(EnginePdfOutputTest, AFileWithShiftedOffsetsIsRepairedAndWatermarked) {
    std::string bytes = ReadAll(penvale::test::DataDir() / "pdf" / "outline_destinations.pdf");
    ASSERT_FALSE(bytes.empty());
    bytes.insert(bytes.find('\n') + 1, "% a comment line added after the header\n");
    const std::string shifted = (scope_.Temp() / "shifted.pdf").string();
    std::ofstream(shifted, std::ios::binary) << bytes;
    ASSERT_NE(Tool("qpdf --check " + Quoted(shifted)).text.find("damaged"), std::string::npos);
    const std::set<std::string> words = Words(shifted);
    ASSERT_GT(words.size(), 3u);

    static std::vector<std::string> logged;
    logged.clear();
    TarvoSetTraceSink([](int, const wxString& text) { logged.push_back(text.utf8_string()); });
    ASSERT_EQ(Run(L"FileOpen.command", {Text("FileName", shifted)}), S_OK);
    const HRESULT stamped = Run(L"AddWatermarkOnAllPages.command", {Text("Text", "STAMP")});
    TarvoSetTraceSink(nullptr);
    ASSERT_EQ(stamped, S_OK) << LastShown();
    EXPECT_TRUE(std::any_of(logged.begin(), logged.end(), [&](const std::string& line) {
        return line.find(shifted) != std::string::npos && line.find("repaired") != std::string::npos;
    }));
    const std::string target = (scope_.Temp() / "shifted-stamped.pdf").string();
    ASSERT_EQ(Run(L"SaveFileAs.command", {Text("FileName", target)}), S_OK);
    EXPECT_EQ(Tool("qpdf --check " + Quoted(target)).status, 0);
    EXPECT_EQ(Info(target, "Pages"), Info(shifted, "Pages"));
    const std::set<std::string> saved = Words(target);
    for (const std::string& word : words)
        EXPECT_TRUE(saved.count(word)) << word;
}

// A JPEG keeps its data under the default preset: embedded as the JPEG it is (a few hundred bytes
// of PDF around it), where decoded pixels stored losslessly made the file several times larger. A
// PNG stays lossless.
TEST_F(EnginePdfOutputTest, AJpegIsEmbeddedAsItIsAndAPngStaysLossless) {
    const std::string jpeg = (scope_.Temp() / "photo.jpg").string();
    ASSERT_EQ(Tool("convert -size 1200x900 xc:gray50 +noise Random -quality 90 " + Quoted(jpeg)).status, 0);
    ASSERT_EQ(Run(L"CreatePDFFromFile.command", {Text("FileName", jpeg)}), S_OK);
    const std::string made = ActivePath();
    EXPECT_EQ(Pictures(made), std::vector<std::string>{"1200 x 900 jpeg"});
    EXPECT_LE(fs::file_size(made), fs::file_size(jpeg) * 103 / 100)
        << fs::file_size(made) << " bytes of PDF for a JPEG of " << fs::file_size(jpeg);

    ASSERT_EQ(Run(L"CreatePDFFromFile.command", {Text("FileName", Picture("chart.png", 300, 200))}), S_OK);
    EXPECT_EQ(Pictures(ActivePath()), std::vector<std::string>{"300 x 200 image"});
}

// Fault pinned: Ctrl+Q quit at once while a created PDF existed only in the temporary folder,
// where it was readable by every user and stayed behind.
TEST_F(EnginePdfOutputTest, QuittingWithACreatedDocumentNeverSavedAsksAndLeavesNothingBehind) {
    TextPdf("notes", 3);
    const std::string made = ActivePath();
    ASSERT_TRUE(fs::exists(made));
    struct stat info {};
    ASSERT_EQ(::stat(made.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0600u);
    shown_.clear();
    answer_ = wxID_CANCEL;
    EXPECT_FALSE(object_->closeAllDocuments());
    ASSERT_EQ(shown_.size(), 1u);
    // Named by its title, as its tab shows it, not by its file in the temporary folder.
    EXPECT_EQ(shown_[0], "question: Engine.Close.SaveChanges: notes.pdf");
    EXPECT_TRUE(fs::exists(made));
    answer_ = wxID_NO;
    EXPECT_TRUE(object_->closeAllDocuments());
    EXPECT_FALSE(fs::exists(made));
}

TEST_F(EnginePdfOutputTest, SavingACreatedDocumentFollowsTheSavePagesFolderAndFileExistsChoice) {
    const fs::path folder = scope_.Temp() / "outbox";
    fs::create_directories(folder);
    const std::string target = (folder / "kept.pdf").string();
    std::ofstream(target) << "an older file";
    PdfOptions().SetPath(folder.u16string());
    PdfOptions().SetRecentFolder(0);
    PdfOptions().SetFileAction(2);  // replace without asking
    SaveOptions();
    TextPdf("report", 3);
    std::vector<std::string> asked;
    Tests_BrenwickSetUiHook([&](const char* kind, const wxString& text, wxString& answer) {
        asked.push_back(std::string(kind) + ": " + text.utf8_string());
        answer = wxString::FromUTF8(target);
        return wxID_OK;
    });
    ASSERT_EQ(Run(L"SaveFile.command"), S_OK);
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0], "save: " + (folder / "report.pdf").string());
    EXPECT_EQ(Info(target, "Pages"), "1");
}

// The Save page's "ask whether to append or replace": a created document's first save over an
// existing PDF asks Append / Replace / Cancel. Append keeps the file's pages, words and information
// and puts the new pages after them in a file outside readers take; the document is that file then,
// so a later save writes all its pages. Replace writes the new document alone; Cancel leaves the file.
TEST_F(EnginePdfOutputTest, AFirstSaveOverAFileAppendsReplacesOrKeepsItAsTheUserAnswers) {
    const fs::path folder = scope_.Temp() / "outbox";
    fs::create_directories(folder);
    const std::string target = (folder / "minutes.pdf").string();
    const fs::path original = scope_.Temp() / "original.pdf";
    ASSERT_TRUE(WriteRichPdf(original, 3));
    const std::string notes = WriteText("notes.txt", 80, "fresh");
    PdfOptions().SetFileAction(0);
    SaveOptions();
    const struct {
        const char* name;
        int answer;
        HRESULT result;
        bool oldPages, newPages;
    } rows[] = {
        {"Append", wxID_YES, S_OK, true, true},
        {"Replace", wxID_NO, S_OK, false, true},
        {"Cancel", wxID_CANCEL, S_FALSE, true, false},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        fs::copy_file(original, target, fs::copy_options::overwrite_existing);
        ASSERT_EQ(Run(L"CreatePDFFromFile.command", {Text("FileName", notes), Flag("ShowWarnings", false)}),
                  S_OK);
        const std::string made = ActivePath();
        const int newPages = std::stoi(Info(made, "Pages"));
        ASSERT_GE(newPages, 2);
        // Changed before its first save: its pages are in a working file of the engine's.
        ASSERT_EQ(Run(L"AddWatermarkOnAllPages.command", {Text("Text", "EARLY")}), S_OK);
        shown_.clear();
        answer_ = row.answer;
        EXPECT_EQ(Run(L"SaveFile.command", {Text("FileName", target)}), row.result);
        ASSERT_EQ(shown_.size(), 1u);
        // From the second row on, the tab of the row before shows the file, and the question says so.
        EXPECT_EQ(shown_[0], "question: Engine.Save.AppendOrReplace: " + target +
                                 (&row == &rows[0] ? "" : "\n\nEngine.Save.ShownInAnotherTab: " + target));
        EXPECT_EQ(Tool("qpdf --check " + Quoted(target)).status, 0)
            << Tool("qpdf --check " + Quoted(target)).text;
        EXPECT_EQ(std::stoi(Info(target, "Pages")), (row.oldPages ? 3 : 0) + (row.newPages ? newPages : 0));
        const std::set<std::string> words = Words(target);
        EXPECT_EQ(words.count("page3"), row.oldPages ? 1u : 0u);
        EXPECT_EQ(words.count("fresh79c"), row.newPages ? 1u : 0u);
        for (const auto& entry : fs::directory_iterator(folder))
            EXPECT_EQ(entry.path().string(), target) << "left behind";
        if (row.answer == wxID_CANCEL) {
            EXPECT_EQ(ReadAll(target), ReadAll(original));
            EXPECT_EQ(ActivePath(), made);
            answer_ = wxID_NO;
            EXPECT_TRUE(object_->closeAllDocuments());
            continue;
        }
        EXPECT_EQ(ActivePath(), target);
        if (row.answer != wxID_YES)
            continue;
        // The new pages come after the file's own, which keeps its information.
        const std::string fourth = Tool("pdftotext -f 4 -l 4 " + Quoted(target) + " -").text;
        EXPECT_NE(fourth.find("fresh0a"), std::string::npos) << fourth;
        EXPECT_EQ(Info(target, "Title"), "Original title");
        // A change after the save is made to all the pages, and saving it keeps them all.
        ASSERT_EQ(Run(L"AddWatermarkOnAllPages.command", {Text("Text", "LATER")}), S_OK);
        ASSERT_EQ(Run(L"SaveFile.command"), S_OK);
        EXPECT_EQ(std::stoi(Info(target, "Pages")), 3 + newPages);
        const std::string first = Tool("pdftotext -f 1 -l 1 " + Quoted(target) + " -").text;
        EXPECT_NE(first.find("page1"), std::string::npos) << first;
    }
}

// A file that cannot take the new pages (damaged, not a PDF, protected by a password, encrypted)
// is left as it was when the user chose Append; the message names it and why, and the created
// document stays open, unsaved.
TEST_F(EnginePdfOutputTest, AppendingToADamagedOrProtectedFileLeavesItAndSaysWhy) {
    const fs::path folder = scope_.Temp() / "outbox";
    fs::create_directories(folder);
    const std::string plain = (scope_.Temp() / "plain.pdf").string();
    ASSERT_TRUE(WriteRichPdf(plain, 2));
    const std::string notes = WriteText("notes.txt", 5, "fresh");
    PdfOptions().SetFileAction(0);
    SaveOptions();
    const struct {
        const char* name;
        std::function<bool(const std::string& path)> make;
        const char* cause;
    } rows[] = {
        {"damaged",
         [](const std::string& path) {
             std::ofstream(path, std::ios::binary) << "%PDF-1.4\n1 0 obj\n<< /Type /Cat";
             return true;
         },
         "Engine.Pdf.Damaged"},
        {"not a PDF",
         [](const std::string& path) {
             std::ofstream(path, std::ios::binary) << "the user's own notes\n";
             return true;
         },
         "Engine.Pdf.Damaged"},
        {"open password",
         [&](const std::string& path) {
             return Tool("qpdf --encrypt secret secret 256 -- " + Quoted(plain) + " " + Quoted(path))
                        .status == 0;
         },
         "Engine.Pdf.Protected"},
        {"owner password",
         [&](const std::string& path) {
             return Tool("qpdf --encrypt '' owner 256 -- " + Quoted(plain) + " " + Quoted(path)).status == 0;
         },
         "Engine.Pdf.Encrypted"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        const std::string target = (folder / (std::string(row.name) + ".pdf")).string();
        ASSERT_TRUE(row.make(target));
        const std::string before = ReadAll(target);
        ASSERT_EQ(Run(L"CreatePDFFromFile.command", {Text("FileName", notes), Flag("ShowWarnings", false)}),
                  S_OK);
        const std::string made = ActivePath();
        shown_.clear();
        answer_ = wxID_YES;
        EXPECT_EQ(Run(L"SaveFile.command", {Text("FileName", target)}), E_FAIL);
        ASSERT_EQ(shown_.size(), 2u);
        EXPECT_EQ(shown_[1], "message: " + std::string(row.cause) + ": " + target);
        EXPECT_EQ(ReadAll(target), before);
        EXPECT_EQ(ActivePath(), made);
        EXPECT_TRUE(fs::exists(made));
    }
    for (const auto& entry : fs::directory_iterator(folder))
        EXPECT_FALSE(entry.path().filename().string().ends_with(".part")) << "left behind: " << entry.path();
    answer_ = wxID_NO;
}

// Fault pinned: Insert Pages from the menu did nothing (its file name was required and unset),
// and a script could not give it a page list.
TEST_F(EnginePdfOutputTest, InsertPagesAsksForTheFileAndAScriptMayNameOnlyTheFileOrItsPages) {
    const std::string base = (scope_.Temp() / "three.pdf").string();
    ASSERT_TRUE(penvale::test::WritePdf(base, 3));
    const std::string other = TextPdf("other.pdf", 200, "other");
    const int otherPages = std::stoi(Info(other, "Pages"));
    ASSERT_GE(otherPages, 3);
    ASSERT_EQ(Run(L"FileOpen.command", {Text("FileName", base)}), S_OK);
    std::vector<std::string> asked;
    Tests_BrenwickSetUiHook([&](const char* kind, const wxString&, wxString& answer) {
        asked.push_back(kind);
        answer = wxString::FromUTF8(other);
        return wxID_OK;
    });
    ASSERT_EQ(Run(L"InsertPages.command"), S_OK);
    EXPECT_EQ(asked, std::vector<std::string>{"open"});
    const std::string firstCopy = (scope_.Temp() / "first.pdf").string();
    ASSERT_EQ(Run(L"SaveFileAs.command", {Text("FileName", firstCopy)}), S_OK);
    EXPECT_EQ(Info(firstCopy, "Pages"), std::to_string(3 + otherPages));
    // After the current (first) page.
    EXPECT_EQ(Tool("pdftotext -f 2 -l 2 " + Quoted(firstCopy) + " -").text,
              Tool("pdftotext -f 1 -l 1 " + Quoted(other) + " -").text);

    // One-line scripts: a file name only, then a file name and a page list.
    const std::string script = (scope_.Temp() / "insert.pvs").string();
    std::ofstream(script) << "<< /FileName (" << other << ") >> InsertPages\n"
                          << "<< /FileName (" << other << ") /SourcePages [3 1] >> InsertPages\n";
    asked.clear();
    GetScriptBatch().Assign({wxString::FromUTF8(script)});
    EXPECT_TRUE(GetScriptBatch().Run());
    EXPECT_TRUE(asked.empty());
    const std::string secondCopy = (scope_.Temp() / "second.pdf").string();
    ASSERT_EQ(Run(L"SaveFileAs.command", {Text("FileName", secondCopy)}), S_OK);
    EXPECT_EQ(Info(secondCopy, "Pages"), std::to_string(3 + 2 * otherPages + 2));
}

// Fault pinned: without a printer text was set from the paper's very edge and a long line broke
// inside its words.
TEST_F(EnginePdfOutputTest, WithoutAPrinterALongLineWrapsAtWordsInsideTheMargins) {
    std::set<std::string> words;
    std::string line;
    for (int i = 0; line.size() < 300; ++i) {
        const std::string word = "w" + std::to_string(i) + std::string(i % 7, 'q');
        words.insert(word);
        line += (line.empty() ? "" : " ") + word;
    }
    const fs::path text = scope_.Temp() / "wide.txt";
    std::ofstream(text) << line << "\n";
    ASSERT_EQ(Run(L"CreatePDFFromFile.command", {Text("FileName", text.string())}), S_OK);
    const std::string made = ActivePath();
    const std::string size = Info(made, "Page size");
    double width = 0, height = 0;
    ASSERT_EQ(std::sscanf(size.c_str(), "%lf x %lf", &width, &height), 2) << size;
    const bool a4 = std::abs(width - 595.276) < 0.5 && std::abs(height - 841.89) < 0.5;
    const bool letter = std::abs(width - 612) < 0.5 && std::abs(height - 792) < 0.5;
    EXPECT_TRUE(a4 || letter) << size;
    constexpr double kTenMillimetres = 28.35;
    const std::string boxes = Tool("pdftotext -bbox " + Quoted(made) + " -").text;
    std::set<std::string> found;
    for (size_t at = boxes.find("<word "); at != std::string::npos; at = boxes.find("<word ", at + 1)) {
        double xMin = 0, yMin = 0, xMax = 0, yMax = 0;
        char word[64] = {};
        ASSERT_EQ(std::sscanf(boxes.c_str() + at,
                              "<word xMin=\"%lf\" yMin=\"%lf\" xMax=\"%lf\" yMax=\"%lf\">%63[^<]", &xMin,
                              &yMin, &xMax, &yMax, word),
                  5)
            << boxes.substr(at, 120);
        found.insert(word);
        EXPECT_GE(xMin, kTenMillimetres - 1) << word;
        EXPECT_LE(xMax, width - kTenMillimetres + 1) << word;
        EXPECT_GE(yMin, kTenMillimetres - 1) << word;
        EXPECT_LE(yMax, height - kTenMillimetres + 1) << word;
    }
    // Every word whole: none cut in two.
    EXPECT_EQ(found, words);
}

struct PaperRow {
    const char* locale;
    const char* source;  // localedef's input
    const char* size;    // pdfinfo's page size
};

void PrintTo(const PaperRow& row, std::ostream* out) {
    *out << row.locale;
}

// A first start under a locale of the row (built with localedef into the test's folder): the
// options take their paper then.
class EnginePaperLocaleTest : public EnginePdfOutputTest, public ::testing::WithParamInterface<PaperRow> {
protected:
    void SetUp() override {
        const fs::path locales = scope_.Temp() / "locales";
        fs::create_directories(locales);
        const PaperRow& row = GetParam();
        if (Tool(std::string("localedef -i ") + row.source + " -f UTF-8 " +
                 Quoted((locales / row.locale).string()))
                    .status != 0 ||
            !fs::exists(locales / row.locale))
            GTEST_SKIP() << "localedef cannot make " << row.locale << " here";
        for (const char* name : {"LOCPATH", "LC_ALL", "LC_PAPER", "LANG"})
            if (const char* value = std::getenv(name))
                saved_[name] = value;
        setenv("LOCPATH", locales.c_str(), 1);
        unsetenv("LC_ALL");
        unsetenv("LANG");
        setenv("LC_PAPER", row.locale, 1);
        started_ = true;
        EnginePdfOutputTest::SetUp();
    }
    void TearDown() override {
        if (!started_)
            return;
        EnginePdfOutputTest::TearDown();
        for (const char* name : {"LOCPATH", "LC_ALL", "LC_PAPER", "LANG"}) {
            const auto it = saved_.find(name);
            if (it != saved_.end())
                setenv(name, it->second.c_str(), 1);
            else
                unsetenv(name);
        }
    }
    std::map<std::string, std::string> saved_;
    bool started_ = false;
};

// Fault pinned: without a printer the paper did not follow the locale's paper.
TEST_P(EnginePaperLocaleTest, WithoutAPrinterTheLocalesPaperIsTaken) {
    ASSERT_EQ(Run(L"CreatePDFFromFile.command",
                  {Text("FileName", WriteText("paper.txt", 2)), Flag("ShowWarnings", false)}),
              S_OK);
    EXPECT_EQ(Info(ActivePath(), "Page size"), GetParam().size);
}

INSTANTIATE_TEST_SUITE_P(Locales, EnginePaperLocaleTest,
                         ::testing::Values(PaperRow{"en_US.UTF-8", "en_US", "612 x 792 pts (letter)"},
                                           PaperRow{"de_DE.UTF-8", "de_DE", "595.276 x 841.89 pts (A4)"},
                                           PaperRow{"ru_RU.UTF-8", "ru_RU", "595.276 x 841.89 pts (A4)"}),
                         [](const ::testing::TestParamInfo<PaperRow>& info) {
                             return std::string(info.param.source);
                         });

}  // namespace
