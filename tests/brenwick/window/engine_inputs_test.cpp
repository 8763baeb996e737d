// What goes into the engine: only regular files with something in them, by every route; a
// protected document edited and saved with the password it was opened with; a damaged file
// written repaired; and what the user is told of where things went. Checked with outside tools
// (qpdf, pdfinfo, pdfimages, pdftotext).
#include "app/client/client_app.h"
#include "app/transfer/dropped_file_dispatch.h"

#include "brenwick/commands.h"
#include "brenwick/model.h"
#include "brenwick/parameters.h"
#include "brenwick/session_info.h"
#include "options/model/pdf_options.h"
#include "ui/commands/core/command.h"
#include "ui/commands/core/command_services.h"

#include "tests/app/window/client_app_fixture.h"
#include "brenwick/render_probes.h"
#include "tests/support/foreign_pdfs.h"
#include "tests/support/pdf_maker.h"
#include "tests/support/stderr_capture.h"
#include "tests/support/temp_scope.h"
#include "tests/support/tool_output.h"
#include "tests/support/window_test.h"

#include <wx/dataobj.h>
#include <wx/image.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/xattr.h>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

using penvale::test::Quoted;

penvale::test::ToolOutput Tool(const std::string& command) {
    return penvale::test::RunTool(command);
}

// A line of pdfinfo's answer ("Pages:", "CreationDate:"...), trimmed; empty when missing.
std::string Info(const std::string& path, const std::string& field, const std::string& password = {}) {
    std::istringstream lines(
        Tool("pdfinfo " + (password.empty() ? std::string() : "-upw " + password + " ") + Quoted(path)).text);
    for (std::string line; std::getline(lines, line);)
        if (line.rfind(field + ":", 0) == 0) {
            const size_t at = line.find_first_not_of(' ', field.size() + 1);
            return at == std::string::npos ? std::string() : line.substr(at);
        }
    return std::string();
}

// Watches a named pipe from a worker while the GUI thread runs a route: a writer's non-blocking
// open succeeds only while somebody has the pipe open for reading, so it finds a route that
// opened it, and it frees a route blocked in that open (which then reads an empty pipe), so the
// test ends and fails instead of hanging.
class PipeWatch {
public:
    explicit PipeWatch(const std::string& pipe)
        : worker_([this, pipe] {
              while (!stop_) {
                  const int fd = ::open(pipe.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
                  if (fd >= 0) {
                      opened_ = true;
                      ::close(fd);
                  }
                  // not a wait: paces the watch, which runs until the test ends
                  std::this_thread::sleep_for(std::chrono::milliseconds(1));
              }
          }) {}
    ~PipeWatch() {
        stop_ = true;
        worker_.join();
    }
    bool Opened() const { return opened_; }

private:
    std::atomic<bool> stop_{false}, opened_{false};
    std::thread worker_;
};

class EngineInputsTest : public penvale::test::EngineCommandTest {
protected:
    void SetUp() override {
        EngineCommandTest::SetUp();
        if (HasFatalFailure())
            return;
        wxInitAllImageHandlers();
        Tests_BrenwickSetUiHook([this](const char* kind, const wxString& text, wxString& answer) {
            shown_.push_back(std::string(kind) + ": " + text.utf8_string());
            if (std::string(kind) == "password")
                answer = wxString::FromUTF8(password_);
            if (std::string(kind) == "open")
                answer = wxString::FromUTF8(chosen_);
            return answer_;
        });
        // Drops go through the program's commands, as the main window's drop target sends them.
        tarvo::objects::SetProcessSession(session_.get());
        tarvo::ui::commands::SetSessionProvider(tarvo::objects::GetProcessSession);
        ASSERT_EQ(session_->setEmbedder(object_), S_OK);
    }
    void TearDown() override {
        tarvo::ui::commands::DestroyAllCommands();
        tarvo::objects::SetProcessSession(nullptr);
        EngineCommandTest::TearDown();
    }

    static CTarvoParameterBase* Text(const char* name, const std::string& value) {
        return EngineCommandTest::Text(name, wxString::FromUTF8(value));
    }
    // Asks nothing about an existing file (which then stays unless the Save page says otherwise).
    static CTarvoParameterBase* Replace() { return Prompt(false); }
    static CTarvoParameterBase* Prompt(bool ask) {
        auto* p = new CTarvoBooleanParameter("PromptBeforeOverwriting", true);
        p->setValue(ask);
        return p;
    }
    // The Save page's file-exists choice: replace without a question, or ask.
    void ReplaceExistingFiles(bool replace) {
        PdfOptions().SetFileAction(replace ? 2 : 0);
        ASSERT_TRUE(object_->GetPdfCreatorOptions()->Save());
    }
    static CTarvoParameterBase* Files(const std::vector<std::string>& paths) {
        auto* files = new CTarvoArrayParameter("Files");
        for (const std::string& path : paths)
            files->append(Text("FileName", path));
        return files;
    }
    uint32_t Documents() {
        uint32_t count = 0;
        session_->getModelCount(&count);
        return count;
    }
    std::string ActivePath() {
        ITarvoComPtr<ITarvoModelInfo> model;
        if (session_->getActiveModel(model.put()) != S_OK)
            return std::string();
        wxString name;
        model->getName(name);
        return name.utf8_string();
    }
    std::string Shown() const {
        std::string all;
        for (const std::string& line : shown_)
            all += line + "\n";
        return all;
    }
    std::string Pdf(const std::string& name, int pages) {
        const std::string path = (scope_.Temp() / name).string();
        EXPECT_TRUE(penvale::test::WritePdf(path, pages));
        return path;
    }
    CPDFOptions& PdfOptions() { return *object_->GetPdfCreatorOptions()->GetPDFOptions(); }

    std::vector<std::string> shown_;
    int answer_ = wxID_OK;
    std::string password_, chosen_;
};

// Fault pinned: a named pipe dropped on the program, opened, made into a PDF or inserted froze it
// for good (its open waited for a writer on the GUI thread), and a device or an empty file became
// a blank document reported as made.
TEST_F(EngineInputsTest, EveryRouteRefusesWhatIsNoDocumentByNameWithoutReadingIt) {
    const fs::path folder = scope_.Temp();
    const std::string pipe = (folder / "pipe.pdf").string();
    ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
    const std::string directory = (folder / "folder.pdf").string();
    fs::create_directory(directory);
    const std::string socketPath = (folder / "socket.jpg").string();
    const int sock = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    socketPath.copy(address.sun_path, sizeof address.sun_path - 1);
    ASSERT_EQ(::bind(sock, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    const std::string empty = (folder / "empty.txt").string();
    std::ofstream(empty).close();
    const std::string emptyPicture = (folder / "empty.jpg").string();
    std::ofstream(emptyPicture).close();
    const std::string missing = (folder / "missing.pdf").string();
    const std::string base = Pdf("base.pdf", 2);
    const std::string other = Pdf("other.pdf", 1);

    struct Kind {
        std::string path, key;
    };
    const std::vector<Kind> kinds = {
        {pipe, "Engine.Input.NotAFile"},        {directory, "Engine.Input.NotAFile"},
        {"/dev/zero", "Engine.Input.NotAFile"}, {socketPath, "Engine.Input.NotAFile"},
        {empty, "Engine.Input.Empty"},          {emptyPicture, "Engine.Input.Empty"},
        {missing, "Engine.Input.NotFound"},
    };
    struct Route {
        const char* name;
        std::function<HRESULT(const std::string&)> run;
    };
    const std::vector<Route> routes = {
        {"FileOpen", [&](const std::string& p) { return Run(L"FileOpen.command", {Text("FileName", p)}); }},
        {"CreatePDFFromFile",
         [&](const std::string& p) { return Run(L"CreatePDFFromFile.command", {Text("FileName", p)}); }},
        {"InsertPages",
         [&](const std::string& p) {
             if (Run(L"FileOpen.command", {Text("FileName", base)}) != S_OK)
                 return E_UNEXPECTED;
             return Run(L"InsertPages.command", {Text("FileName", p)});
         }},
        {"combine",
         [&](const std::string& p) {
             return Run(L"CreatePDFFromMultipleFiles.command", {Files({other, p})});
         }},
        {"drop",
         [&](const std::string& p) {
             wxFileDataObject data;
             data.AddFile(wxString::FromUTF8(p));
             shared::dnd::DispatchDroppedFiles(&data, -1, -1);
             return E_FAIL;  // a drop answers nothing of its own
         }},
        {"File > Open",
         [&](const std::string& p) {
             chosen_ = p;
             return Run(L"FileOpen.command");
         }},
    };
    for (const Route& route : routes) {
        for (const Kind& kind : kinds) {
            SCOPED_TRACE(std::string(route.name) + " of " + kind.path);
            object_->closeAllDocuments();
            shown_.clear();
            HRESULT answer = S_OK;
            bool opened = false;
            {
                PipeWatch watch(pipe);
                answer = route.run(kind.path);
                opened = watch.Opened();
            }
            EXPECT_FALSE(opened) << "the pipe was opened for reading";
            EXPECT_TRUE(FAILED(answer));
            // Nothing made: the only document is the one a route opened to insert into.
            EXPECT_EQ(Documents(), std::string(route.name) == "InsertPages" ? 1u : 0u);
            EXPECT_NE(Shown().find(kind.key), std::string::npos) << Shown();
            EXPECT_NE(Shown().find(kind.path), std::string::npos) << Shown();
        }
    }
    ::close(sock);
}

// A picture that no image handler decodes is refused by name, never drawn as text or blank.
TEST_F(EngineInputsTest, APictureThatCannotBeDecodedIsRefusedByName) {
    const std::string broken = (scope_.Temp() / "broken.png").string();
    std::ofstream(broken) << "these bytes are no picture at all";
    for (const wchar_t* command : {L"CreatePDFFromFile.command", L"CreatePDFFromMultipleFiles.command"}) {
        shown_.clear();
        const HRESULT answer = std::wstring(command) == L"CreatePDFFromFile.command"
                                   ? Run(command, {Text("FileName", broken)})
                                   : Run(command, {Files({broken})});
        EXPECT_EQ(answer, E_FAIL);
        EXPECT_EQ(Documents(), 0u);
        EXPECT_NE(Shown().find("Engine.Create.PictureUnreadable"), std::string::npos) << Shown();
        EXPECT_NE(Shown().find(broken), std::string::npos) << Shown();
    }
}

// Fault pinned: a document opened with its password could not be watermarked or have pages
// inserted (the edit read the file again without it), and a save would have dropped its security.
TEST_F(EngineInputsTest, AProtectedDocumentIsEditedWithItsPasswordAndKeepsItsSecurity) {
    const std::string plain = Pdf("plain.pdf", 2);
    const std::string insert = Pdf("insert.pdf", 1);
    struct Level {
        const char* name;
        const char* arguments;
    };
    const Level levels[] = {
        {"R2", "40"},
        {"R3", "128 --use-aes=n"},
        {"R4", "128 --use-aes=y"},
        {"R6", "256"},
    };
    for (const Level& level : levels) {
        SCOPED_TRACE(level.name);
        object_->closeAllDocuments();
        const std::string locked = (scope_.Temp() / (std::string(level.name) + ".pdf")).string();
        ASSERT_EQ(Tool("qpdf --allow-weak-crypto --encrypt secret master " + std::string(level.arguments) +
                       " -- " + Quoted(plain) + " " + Quoted(locked))
                      .status,
                  0);
        const std::string security = Tool("qpdf --show-encryption --password=secret " + Quoted(locked)).text;
        ASSERT_NE(security.find(std::string("R = ") + (level.name + 1)), std::string::npos) << security;

        password_ = "secret";
        shown_.clear();
        ASSERT_EQ(Run(L"FileOpen.command", {Text("FileName", locked)}), S_OK) << Shown();
        ASSERT_EQ(Run(L"AddWatermarkOnAllPages.command", {Text("Text", "MARKED")}), S_OK) << Shown();
        ASSERT_EQ(Run(L"InsertPages.command", {Text("FileName", insert)}), S_OK) << Shown();
        const std::string saved = (scope_.Temp() / (std::string(level.name) + "-saved.pdf")).string();
        ASSERT_EQ(Run(L"SaveFileAs.command", {Text("FileName", saved)}), S_OK) << Shown();

        EXPECT_EQ(Tool("qpdf --show-encryption --password=secret " + Quoted(saved)).text, security);
        EXPECT_NE(
            Tool("qpdf --show-encryption --password=master " + Quoted(saved)).text.find("owner password"),
            std::string::npos);
        EXPECT_NE(Tool("qpdf --check " + Quoted(saved)).status, 0) << "opens without its password";
        EXPECT_EQ(Tool("qpdf --check --password=secret " + Quoted(saved)).status, 0);
        EXPECT_EQ(Info(saved, "Pages", "secret"), "3");
        // The two marked pages, and the inserted one after the current (first) page unmarked.
        for (int page : {1, 3}) {
            std::string text = Tool("pdftotext -raw -upw secret -f " + std::to_string(page) + " -l " +
                                    std::to_string(page) + " " + Quoted(saved) + " -")
                                   .text;
            std::erase_if(text, [](char c) { return std::isspace(static_cast<unsigned char>(c)); });
            EXPECT_NE(text.find("MARKED"), std::string::npos) << "page " << page;
        }
    }
}

// Fault pinned: Save As of a damaged file that opened (repaired on the way in) copied its bytes,
// damage and all.
TEST_F(EngineInputsTest, ADamagedFileSavedAsIsWrittenRepairedWithEveryPage) {
    std::string bytes = penvale::test::ReadFile(Pdf("whole.pdf", 4));
    // Every offset of the cross-reference table is off by the added line.
    bytes.insert(bytes.find('\n') + 1, "% a line that shifts every offset\n");
    const std::string damaged = (scope_.Temp() / "damaged.pdf").string();
    std::ofstream(damaged, std::ios::binary) << bytes;
    ASSERT_NE(Tool("qpdf --check " + Quoted(damaged)).status, 0);

    ASSERT_EQ(Run(L"FileOpen.command", {Text("FileName", damaged)}), S_OK);
    const std::string saved = (scope_.Temp() / "saved.pdf").string();
    ASSERT_EQ(Run(L"SaveFileAs.command", {Text("FileName", saved)}), S_OK);
    const penvale::test::ToolOutput check = Tool("qpdf --check " + Quoted(saved));
    EXPECT_EQ(check.status, 0) << check.text;
    EXPECT_EQ(Info(saved, "Pages"), "4");

    // A sound file is still copied as it is.
    const std::string sound = Pdf("sound.pdf", 2);
    ASSERT_EQ(Run(L"FileOpen.command", {Text("FileName", sound)}), S_OK);
    const std::string copy = (scope_.Temp() / "copy.pdf").string();
    ASSERT_EQ(Run(L"SaveFileAs.command", {Text("FileName", copy)}), S_OK);
    EXPECT_EQ(penvale::test::ReadFile(copy), penvale::test::ReadFile(sound));
}

// Fault pinned: created PDFs carried no CreationDate, and a grey picture stored as JPEG became a
// three-component (colour) JPEG.
TEST_F(EngineInputsTest, ACreatedPdfCarriesItsDatesAndAGreyPictureStaysGrey) {
    PdfOptions().SetCompression(1);  // the web preset: pictures stored as JPEG
    ASSERT_TRUE(object_->GetPdfCreatorOptions()->Save());
    wxImage grey(400, 300);
    for (int y = 0; y < 300; ++y)
        for (int x = 0; x < 400; ++x) {
            const auto level = static_cast<unsigned char>((x + y) * 255 / 700);
            grey.SetRGB(x, y, level, level, level);
        }
    const std::string picture = (scope_.Temp() / "grey.png").string();
    ASSERT_TRUE(grey.SaveFile(wxString::FromUTF8(picture), wxBITMAP_TYPE_PNG));
    ASSERT_EQ(Run(L"CreatePDFFromFile.command", {Text("FileName", picture)}), S_OK) << Shown();
    const std::string made = ActivePath();
    EXPECT_FALSE(Info(made, "CreationDate").empty());
    EXPECT_FALSE(Info(made, "ModDate").empty());
    std::istringstream listed(Tool("pdfimages -list " + Quoted(made)).text);
    std::string line;
    std::getline(listed, line);
    std::getline(listed, line);
    std::vector<std::string> columns;
    ASSERT_TRUE(std::getline(listed, line)) << "no picture";
    std::istringstream row(line);
    for (std::string column; row >> column;)
        columns.push_back(column);
    ASSERT_GT(columns.size(), 8u) << line;
    EXPECT_EQ(columns[5], "gray") << line;
    EXPECT_EQ(columns[6], "1") << line;
    EXPECT_EQ(columns[8], "jpeg") << line;
}

// Fault pinned: Convert to Word wrote the RTF beside the document and said nothing of where.
TEST_F(EngineInputsTest, ConvertToWordSaysWhereItWroteTheFile) {
    const std::string source = Pdf("report.pdf", 2);
    ASSERT_EQ(Run(L"FileOpen.command", {Text("FileName", source)}), S_OK);
    shown_.clear();
    ASSERT_EQ(Run(L"ConvertToWord.command"), S_OK) << Shown();
    const std::string written = (scope_.Temp() / "report.rtf").string();
    EXPECT_TRUE(fs::exists(written));
    ASSERT_EQ(shown_.size(), 1u) << Shown();
    EXPECT_EQ(shown_[0].rfind("note: ", 0), 0u) << shown_[0];
    EXPECT_NE(shown_[0].find("Engine.Convert.Written"), std::string::npos) << shown_[0];
    EXPECT_NE(shown_[0].find(written), std::string::npos) << shown_[0];
}

// Fault pinned: the question before closing a created, never-saved document named its temporary
// file.
TEST_F(EngineInputsTest, TheCloseQuestionOfACreatedDocumentNamesItsTitle) {
    const std::string text = (scope_.Temp() / "minutes.txt").string();
    std::ofstream(text) << "present: everyone\n";
    ASSERT_EQ(Run(L"CreatePDFFromFile.command", {Text("FileName", text)}), S_OK);
    const std::string made = ActivePath();
    ASSERT_NE(made.find('/'), std::string::npos);
    shown_.clear();
    answer_ = wxID_CANCEL;
    EXPECT_FALSE(object_->closeAllDocuments());
    ASSERT_EQ(shown_.size(), 1u);
    EXPECT_NE(shown_[0].find("minutes.pdf"), std::string::npos) << shown_[0];
    EXPECT_EQ(shown_[0].find(fs::path(made).parent_path().string()), std::string::npos) << shown_[0];
    answer_ = wxID_NO;
    EXPECT_TRUE(object_->closeAllDocuments());
}

// Fault pinned: Save As over a file open in another tab left that tab showing the old pages, and
// its question did not say that another tab shows the file.
TEST_F(EngineInputsTest, ATabWhoseFileASaveReplacedShowsTheNewFileOrSaysItKeepsItsChanges) {
    const std::string two = Pdf("two.pdf", 2);
    const std::string five = Pdf("five.pdf", 5);
    ASSERT_EQ(Run(L"FileOpen.command", {Text("FileName", two)}), S_OK);
    ITarvoComPtr<ITarvoModelInfo> first;
    ASSERT_EQ(session_->getActiveModel(first.put()), S_OK);
    ASSERT_EQ(Run(L"FileOpen.command", {Text("FileName", five)}), S_OK);
    ReplaceExistingFiles(true);
    shown_.clear();
    ASSERT_EQ(Run(L"SaveFileAs.command", {Text("FileName", two), Replace()}), S_OK) << Shown();
    EXPECT_TRUE(shown_.empty()) << Shown();
    // The first tab's pages, as its text comes out: five pages now, four breaks between them.
    ASSERT_EQ(session_->setActiveModel(first.get()), S_OK);
    const std::string rtf = (scope_.Temp() / "first.rtf").string();
    ASSERT_EQ(Run(L"ConvertToWord.command", {Text("FileName", rtf)}), S_OK);
    const std::string text = penvale::test::ReadFile(rtf);
    size_t breaks = 0;
    for (size_t at = text.find("\\page"); at != std::string::npos; at = text.find("\\page", at + 1))
        ++breaks;
    EXPECT_EQ(breaks, 4u) << text;

    // With changes of its own, the other tab keeps them and the user is told.
    ASSERT_EQ(Run(L"AddWatermarkOnAllPages.command", {Text("Text", "MINE")}), S_OK);
    const std::string three = Pdf("three.pdf", 3);
    ASSERT_EQ(Run(L"FileOpen.command", {Text("FileName", three)}), S_OK);
    shown_.clear();
    ASSERT_EQ(Run(L"SaveFileAs.command", {Text("FileName", two), Replace()}), S_OK) << Shown();
    ASSERT_EQ(shown_.size(), 1u) << Shown();
    EXPECT_NE(shown_[0].find("Engine.Save.OtherTabKept"), std::string::npos) << shown_[0];
    EXPECT_NE(shown_[0].find(two), std::string::npos) << shown_[0];

    // Asked whether to replace it, the user hears that another tab shows the file.
    ReplaceExistingFiles(false);
    const std::string four = Pdf("four.pdf", 4);
    ASSERT_EQ(Run(L"FileOpen.command", {Text("FileName", four)}), S_OK);
    shown_.clear();
    answer_ = wxID_NO;
    EXPECT_EQ(Run(L"SaveFileAs.command", {Text("FileName", two), Prompt(true)}), S_FALSE) << Shown();
    ASSERT_EQ(shown_.size(), 1u) << Shown();
    EXPECT_EQ(shown_[0].rfind("question: ", 0), 0u) << shown_[0];
    EXPECT_NE(shown_[0].find("Engine.Save.ShownInAnotherTab"), std::string::npos) << shown_[0];
}

// The engine's warnings and errors (levels 1 and 2) of the test that runs.
std::vector<std::string> g_complaints;
void CollectComplaint(int level, const wxString& text) {
    if (level >= 1 && level <= 2)
        g_complaints.push_back(text.utf8_string());
}

// Fault pinned: a conversion replaced an existing file without asking though the settings ask; a
// save took "<file>.part" (another program's unfinished download) for its temporary file; the
// finished files kept the part mark; a refusal was said twice; a -c answered No succeeded without
// a word. Every route that writes a file the user names, over an existing file, with each
// file-exists choice and with nobody to ask.
TEST_F(EngineInputsTest, NoRouteReplacesAFileUnaskedNorTouchesAnotherProgramsPartFile) {
    const fs::path folder = scope_.Temp() / "out";
    fs::create_directories(folder);
    const std::string source = Pdf("source.pdf", 2);
    const std::string text = (scope_.Temp() / "notes.txt").string();
    std::ofstream(text) << "minutes\n";
    struct Route {
        const char* name;
        std::string target;
        std::function<HRESULT(bool prompt)> run;
        // Asks Append / Replace / Cancel: Replace is its "yes", Cancel its "no".
        bool offersAppend = false;
    };
    const std::vector<Route> routes = {
        {"SaveFileAs", (folder / "saved.pdf").string(),
         [&](bool prompt) {
             EXPECT_EQ(Run(L"FileOpen.command", {Text("FileName", source)}), S_OK);
             return Run(L"SaveFileAs.command",
                        {Text("FileName", (folder / "saved.pdf").string()), Prompt(prompt)});
         }},
        {"ConvertToWord", (folder / "words.rtf").string(),
         [&](bool prompt) {
             EXPECT_EQ(Run(L"FileOpen.command", {Text("FileName", source)}), S_OK);
             return Run(L"ConvertToWord.command",
                        {Text("FileName", (folder / "words.rtf").string()), Prompt(prompt)});
         }},
        {"ConvertToWordFromExplorer (-c)", (folder / "source.rtf").string(),
         [&](bool prompt) {
             auto* output = new CTarvoStringTempParameter("OutputFolder");
             output->setValue(wxString::FromUTF8(folder.string()));
             return Run(L"ConvertToWordFromExplorer.command", {Files({source}), output, Prompt(prompt)});
         }},
        {"a created document's first save", (folder / "created.pdf").string(),
         [&](bool prompt) {
             EXPECT_EQ(Run(L"CreatePDFFromFile.command", {Text("FileName", text)}), S_OK);
             return Run(L"SaveFile.command",
                        {Text("FileName", (folder / "created.pdf").string()), Prompt(prompt)});
         },
         true},
    };
    struct Case {
        const char* name;
        bool overwriteChoice, prompt;
        int answer;
        bool replaced, asked;
    };
    const Case cases[] = {
        {"asked, No", false, true, wxID_NO, false, true},
        {"asked, Yes", false, true, wxID_YES, true, true},
        {"the Save page replaces", true, true, wxID_NO, true, false},
        {"nobody to ask", false, false, wxID_YES, false, false},
    };
    const std::string mine = "the user's own file", download = "half of someone's download";
    for (const Route& route : routes) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(route.name) + ", " + c.name);
            ReplaceExistingFiles(c.overwriteChoice);
            std::ofstream(route.target, std::ios::binary) << mine;
            std::ofstream(route.target + ".part", std::ios::binary) << download;
            shown_.clear();
            answer_ = !route.offersAppend ? c.answer : c.answer == wxID_YES ? wxID_NO : wxID_CANCEL;
            g_complaints.clear();
            TarvoSetTraceSink(CollectComplaint);
            const HRESULT answer = route.run(c.prompt);
            TarvoSetTraceSink(nullptr);
            size_t questions = 0, refusals = 0, refusalsSaid = 0, kept = 0;
            for (const std::string& line : g_complaints) {
                refusalsSaid += line.find("Engine.Save.NotReplacedNoQuestion") != std::string::npos;
                kept += line.find("Engine.Convert.Kept") != std::string::npos &&
                        line.find(route.target) != std::string::npos;
            }
            for (const std::string& line : shown_) {
                questions += line.rfind("question: ", 0) == 0 && line.find(route.target) != std::string::npos;
                refusals += line.rfind("message: ", 0) == 0 &&
                            line.find("Engine.Save.NotReplacedNoQuestion") != std::string::npos &&
                            line.find(route.target) != std::string::npos;
            }
            EXPECT_EQ(questions, c.asked ? 1u : 0u) << Shown();
            EXPECT_EQ(penvale::test::ReadFile(route.target) != mine, c.replaced) << Shown();
            if (!c.prompt && !c.overwriteChoice) {
                EXPECT_TRUE(FAILED(answer)) << std::hex << answer;
                EXPECT_EQ(refusals, 1u) << Shown();
                EXPECT_EQ(refusalsSaid, 1u) << ::testing::PrintToString(g_complaints);
            }
            // Told No, a conversion of files keeps the file and fails saying so; the user's own
            // choice in a window (Save As, Convert to Word) just stops.
            const bool batch = std::string(route.name).starts_with("ConvertToWordFromExplorer");
            if (c.asked && !c.replaced) {
                EXPECT_EQ(FAILED(answer), batch) << std::hex << answer;
                EXPECT_EQ(kept, batch ? 1u : 0u) << ::testing::PrintToString(g_complaints);
            }
            EXPECT_EQ(penvale::test::ReadFile(route.target + ".part"), download);
            char mark = 0;
            EXPECT_EQ(::getxattr(route.target.c_str(), "user.penvale.part", &mark, 1), -1);
            for (const auto& entry : fs::directory_iterator(folder)) {
                const std::string name = entry.path().filename().string();
                EXPECT_FALSE(name.front() == '.' && name.ends_with(".part")) << "left behind: " << name;
            }
        }
    }
    answer_ = wxID_NO;
}

// Fault pinned: a write killed half-way left its "<file>.part" beside the user's file for good.
// The program's own stale part files go when that folder is next written; a running write's
// (locked), an unmarked one (another program's) and a document stay.
// The cases that skip where a tool or a file system's feature is missing are suites of their own,
// so that ctest shows them skipped while the others show passed.
class EngineInputsWithUserAttributesTest : public EngineInputsTest {};
class EngineInputsWithForeignPdfsTest : public EngineInputsTest {};

TEST_F(EngineInputsWithUserAttributesTest, StalePartFilesOfTheProgramGoWhenTheirFolderIsNextWritten) {
    const fs::path folder = scope_.Temp() / "outbox";
    fs::create_directories(folder);
    auto part = [&](const std::string& name, bool marked) {
        const std::string path = (folder / name).string();
        std::ofstream(path) << std::string(5000, 'x');
        if (marked) {
            EXPECT_EQ(::setxattr(path.c_str(), "user.penvale.part", "1", 1, 0), 0);
        }
        return path;
    };
    const std::string probe = (folder / "probe").string();
    std::ofstream(probe).close();
    if (::setxattr(probe.c_str(), "user.probe", "1", 1, 0) != 0)
        GTEST_SKIP()
            << "this file system keeps no user attributes, by which the program knows its part files";
    const std::string stale = part("old.pdf.part", true);
    const std::string download = part("film.pdf.part", false);
    const std::string running = part("busy.pdf.part", true);
    const int hold = ::open(running.c_str(), O_RDONLY | O_CLOEXEC);
    ASSERT_EQ(::flock(hold, LOCK_EX | LOCK_NB), 0);

    const std::string source = Pdf("source.pdf", 1);
    ASSERT_EQ(Run(L"FileOpen.command", {Text("FileName", source)}), S_OK);
    ASSERT_EQ(Run(L"SaveFileAs.command", {Text("FileName", (folder / "new.pdf").string())}), S_OK);
    EXPECT_FALSE(fs::exists(stale));
    EXPECT_TRUE(fs::exists(download));
    EXPECT_TRUE(fs::exists(running));
    EXPECT_TRUE(fs::exists(folder / "new.pdf"));
    EXPECT_FALSE(fs::exists(folder / "new.pdf.part"));
    ::close(hold);
}

// Fault pinned: converting a file with an open password (`-c`) never asked for it.
TEST_F(EngineInputsTest, ConvertingAProtectedFileAsksForItsPasswordOrSaysItNeedsOne) {
    const std::string plain = Pdf("plain.pdf", 3);
    const std::string locked = (scope_.Temp() / "locked.pdf").string();
    ASSERT_EQ(Tool("qpdf --encrypt secret master 256 -- " + Quoted(plain) + " " + Quoted(locked)).status, 0);
    const std::string rtf = (scope_.Temp() / "locked.rtf").string();

    answer_ = wxID_CANCEL;
    EXPECT_EQ(Run(L"ConvertToWordFromExplorer.command", {Files({locked})}), E_FAIL);
    EXPECT_NE(Shown().find("password: " + locked), std::string::npos) << Shown();
    EXPECT_NE(Shown().find("Engine.Convert.NeedsPassword"), std::string::npos) << Shown();
    EXPECT_FALSE(fs::exists(rtf));

    shown_.clear();
    answer_ = wxID_OK;
    password_ = "secret";
    ASSERT_EQ(Run(L"ConvertToWordFromExplorer.command", {Files({locked})}), S_OK) << Shown();
    const std::string text = penvale::test::ReadFile(rtf);
    size_t breaks = 0;
    for (size_t at = text.find("\\page"); at != std::string::npos; at = text.find("\\page", at + 1))
        ++breaks;
    EXPECT_EQ(breaks, 2u) << text;
}

// What the program answers when the engine asks whether it was asked to close.
std::function<bool()> g_closeAsked;
bool CloseAsked() {
    return g_closeAsked && g_closeAsked();
}

// Fault pinned: a conversion went on to its last page and file after the program was asked to
// close, which waited for all of it.
TEST_F(EngineInputsTest, AConversionStopsAtItsNextStepOnceACloseIsAskedAndNamesWhatItLeft) {
    const std::string first = Pdf("first.pdf", 3), second = Pdf("second.pdf", 3);
    const std::string locked = (scope_.Temp() / "locked.pdf").string();
    ASSERT_EQ(Tool("qpdf --encrypt secret master 256 -- " + Quoted(first) + " " + Quoted(locked)).status, 0);
    const auto rtf = [](const std::string& pdf) { return fs::path(pdf).replace_extension("rtf"); };
    bool asked = false;
    struct Case {
        const char* name;
        std::vector<std::string> files;
        std::function<bool()> closeAsked;
        std::vector<std::string> written, left;
    } cases[] = {
        {"before the first file", {first, second}, [] { return true; }, {}, {first, second}},
        {"once the first is written",
         {first, second},
         [&] { return fs::exists(rtf(first)); },
         {first},
         {second}},
        // The close ends the password question as its Cancel: that file is left too, untold.
        {"during a password question", {locked, first}, [&] { return asked; }, {}, {locked, first}},
    };
    answer_ = wxID_CANCEL;
    TarvoSetCloseCheck(CloseAsked);
    TarvoSetTraceSink(CollectComplaint);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (const std::string& file : {first, second, locked})
            fs::remove(rtf(file));
        asked = false;
        Tests_BrenwickSetUiHook([&](const char* kind, const wxString& text, wxString&) {
            shown_.push_back(std::string(kind) + ": " + text.utf8_string());
            asked = asked || std::string(kind) == "password";
            return wxID_CANCEL;
        });
        shown_.clear();
        g_complaints.clear();
        g_closeAsked = c.closeAsked;
        EXPECT_EQ(Run(L"ConvertToWordFromExplorer.command", {Files(c.files)}), E_ABORT);
        for (const std::string& file : {first, second, locked}) {
            const bool written = std::find(c.written.begin(), c.written.end(), file) != c.written.end();
            EXPECT_EQ(fs::exists(rtf(file)), written) << file;
        }
        ASSERT_FALSE(g_complaints.empty());
        std::string left;
        for (const std::string& file : c.left)
            left += (left.empty() ? "" : ", ") + file;
        EXPECT_NE(g_complaints.back().find(left), std::string::npos) << g_complaints.back();
        EXPECT_EQ(Shown().find("message: "), std::string::npos) << Shown();
    }
    g_closeAsked = nullptr;
    TarvoSetCloseCheck(nullptr);
    TarvoSetTraceSink(nullptr);
}

// Fault pinned: a damaged copy of a file with only an owner password asked for a password (also
// one whose entries poppler found locked without a word, which no password opens), and one with no
// pages made poppler's GLib interface print a critical on standard error.
TEST_F(EngineInputsWithForeignPdfsTest, DamagedCopiesAreToldAsDamagedAndNothingReachesStandardError) {
    std::string error;
    std::vector<penvale::test::ForeignPdf> made = penvale::test::MakeForeignPdfs(scope_.Temp(), error);
    if (made.empty())
        GTEST_SKIP() << error;
    const std::string owner = (scope_.Temp() / "owner.pdf").string();
    const penvale::test::ToolOutput encrypted = Tool("qpdf --encrypt \"\" owner 256 --print=none -- " +
                                                     Quoted(made[0].path.string()) + " " + Quoted(owner));
    if (encrypted.status != 0)
        GTEST_SKIP() << encrypted.text;
    const std::vector<std::string> good = {made[0].path.string(), made[1].path.string(),
                                           made[3].path.string(), owner};
    // Cut short and zeroed stretches across each file, and the owner file's encryption entries
    // spoilt.
    std::vector<std::pair<std::string, std::string>> copies;  // name, bytes
    for (const std::string& path : good) {
        const std::string bytes = penvale::test::ReadFile(path);
        const std::string name = fs::path(path).stem().string();
        for (size_t k = 1; k < 12; ++k)
            copies.emplace_back(name + " cut at " + std::to_string(k) + "/12",
                                bytes.substr(0, bytes.size() * k / 12));
        for (size_t k = 0; k < 12; ++k) {
            std::string zeroed = bytes;
            const size_t at = bytes.size() * k / 12;
            std::fill_n(zeroed.begin() + static_cast<long>(at),
                        std::min<size_t>(bytes.size() / 40, bytes.size() - at), '\0');
            copies.emplace_back(name + " zeroed at " + std::to_string(k) + "/12", zeroed);
        }
    }
    // An owner file with RC4 keys too, and one that has a user password.
    const std::string rc4 = (scope_.Temp() / "owner-rc4.pdf").string();
    const std::string user = (scope_.Temp() / "user-rc4.pdf").string();
    for (const auto& [output, password] : {std::pair{rc4, "\"\""}, std::pair{user, "user"}})
        ASSERT_EQ(Tool(std::string("qpdf --allow-weak-crypto --encrypt ") + password +
                       " owner 128 --use-aes=n -- " + Quoted(made[0].path.string()) + " " + Quoted(output))
                      .status,
                  0);
    // The encryption entries spoilt: zeroed, or changed (keeping their length) so that poppler finds
    // the file locked without a word while libqpdf reads the entries with the empty password.
    const auto spoil = [](const std::string& file, const std::string& entry, const std::string& by) {
        std::string bytes = penvale::test::ReadFile(file);
        const size_t at = bytes.find(entry, bytes.rfind(" obj", bytes.find("/Filter /Standard")));
        return at == std::string::npos ? std::string() : bytes.replace(at, by.size(), by);
    };
    const std::string zeroed(24, '\0');
    const struct {
        std::string file, entry, by;
        bool quiet;  // poppler says nothing of it
    } spoilt[] = {
        {owner, "/Filter /Standard", zeroed, false}, {owner, "/O <", zeroed, false},
        {owner, "/Perms <", zeroed, false},          {owner, "/CFM /AESV3", "/CFM /V2   ", true},
        {rc4, "/Length 128", "/Length 0  ", true},
    };
    std::vector<std::string> quiet;
    for (const auto& s : spoilt) {
        const std::string bytes = spoil(s.file, s.entry, s.by);
        ASSERT_FALSE(bytes.empty()) << s.entry;
        const std::string name = fs::path(s.file).stem().string() + " with " + s.entry + " spoilt";
        copies.emplace_back(name, bytes);
        if (!s.quiet)
            continue;
        // As the outside tools read it: poppler's finds it locked, qpdf's opens it with no password.
        const std::string path = (scope_.Temp() / "quiet.pdf").string();
        std::ofstream(path, std::ios::binary) << bytes;
        ASSERT_EQ(Info(path, "Pages"), "") << name;
        ASSERT_EQ(Tool("qpdf --show-npages " + Quoted(path)).text, "3\n") << name;
        quiet.push_back(name);
    }
    ASSERT_EQ(Tool("qpdf --check " + Quoted(owner)).status, 0);

    std::map<std::string, std::string> toldDamaged;  // what each copy to be told damaged showed
    penvale::test::StderrCapture captured(scope_.Temp() / "stderr.txt");
    for (size_t i = 0; i < copies.size(); ++i) {
        const std::string path = (scope_.Temp() / ("damaged" + std::to_string(i) + ".pdf")).string();
        std::ofstream(path, std::ios::binary) << copies[i].second;
        shown_.clear();
        Run(L"FileOpen.command", {Text("FileName", path)});
        for (const std::string& line : shown_) {
            EXPECT_EQ(line.rfind("password:", 0), std::string::npos) << copies[i].first;
            EXPECT_EQ(line.find("Engine.Open.Protected"), std::string::npos)
                << copies[i].first << ": " << line;
        }
        if (copies[i].first == "owner with /Filter /Standard spoilt" ||
            std::find(quiet.begin(), quiet.end(), copies[i].first) != quiet.end())
            toldDamaged[copies[i].first] = Shown();
    }
    // Poppler's GLib interface complains from the render threads too.
    EXPECT_TRUE(penvale::test::WaitFor(
        [] { return Tests_BrenwickRendersBusy() == 0 && Tests_BrenwickRendersWaiting() == 0; }, 60000));
    EXPECT_EQ(captured.Text(), "");
    // The fixture hands the engine no locale manager: texts are shown as their keys.
    EXPECT_EQ(toldDamaged.size(), quiet.size() + 1);
    for (const auto& [name, shown] : toldDamaged)
        EXPECT_NE(shown.find("Engine.Open.Damaged"), std::string::npos) << name << ": " << shown;

    // A file with a user password whose entries libqpdf reads with it, where poppler cannot: asked
    // once, with that password it is damaged, not asked for again.
    const std::string userSpoilt = (scope_.Temp() / "user-spoilt.pdf").string();
    std::ofstream(userSpoilt, std::ios::binary) << spoil(user, "/Length 128", "/Length 0  ");
    ASSERT_EQ(Info(userSpoilt, "Pages", "user"), "");
    ASSERT_EQ(Tool("qpdf --password=user --show-npages " + Quoted(userSpoilt)).text, "3\n");
    shown_.clear();
    password_ = "user";
    EXPECT_EQ(Run(L"FileOpen.command", {Text("FileName", userSpoilt)}), E_FAIL);
    ASSERT_NE(Shown().find("password:"), std::string::npos) << Shown();
    EXPECT_EQ(Shown().find("password:"), Shown().rfind("password:")) << Shown();
    EXPECT_NE(Shown().find("Engine.Open.Damaged"), std::string::npos) << Shown();
    EXPECT_EQ(Shown().find("Engine.Open.WrongPassword"), std::string::npos) << Shown();
    password_.clear();

    // A file that does need its password still asks for it.
    const std::string locked = (scope_.Temp() / "locked.pdf").string();
    ASSERT_EQ(Tool("qpdf --encrypt user owner 256 -- " + Quoted(made[0].path.string()) + " " + Quoted(locked))
                  .status,
              0);
    shown_.clear();
    answer_ = wxID_CANCEL;
    EXPECT_EQ(Run(L"FileOpen.command", {Text("FileName", locked)}), E_ABORT);
    EXPECT_NE(Shown().find("password:"), std::string::npos) << Shown();
}

}  // namespace
