// The help controller over the extracted CHM.
#include "app/help/help_controller.h"

#include "app/tracer/event_tracer.h"
#include "platform/storage/storage_paths.h"
#include "ui/framework/controls/framework_utils.h"

#include <wx/app.h>
#include <wx/bookctrl.h>
#include <wx/filename.h>
#include <wx/filesys.h>
#include <wx/html/helpdata.h>
#include <wx/html/helpfrm.h>
#include <wx/html/helpwnd.h>
#include <wx/splitter.h>

#include <fstream>
#include <sstream>
#include <utility>

namespace fs = std::filesystem;

namespace {

// What GTK's theme puts around a notebook tab's label, with room to spare.
constexpr int kTabPadding = 40;

wxCHMTarvoHelpController* g_testController = nullptr;
wxCHMTarvoHelpController* g_programController = nullptr;

// What identifies the CHM whose pages a folder holds: path, size and modification time.
std::string SourceStamp(const fs::path& chm) {
    std::error_code ec;
    const auto size = fs::file_size(chm, ec);
    if (ec)
        return {};
    const auto time = fs::last_write_time(chm, ec);
    if (ec)
        return {};
    std::ostringstream stamp;
    stamp << chm.string() << "\n" << size << "\n" << time.time_since_epoch().count() << "\n";
    return stamp.str();
}

std::string ReadText(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// Gives every pane under window the size its parent's layout gives it, each notebook page the
// notebook's page area, and lays out what they hold.
void LayOutPanes(wxWindow* window) {
    if (auto* splitter = dynamic_cast<wxSplitterWindow*>(window))
        splitter->SizeWindows();
    else
        window->Layout();
    if (auto* book = dynamic_cast<wxBookCtrlBase*>(window)) {
        wxSize page = book->GetSize() - book->CalcSizeFromPage(wxSize(0, 0));
        page.IncTo(wxSize(0, 0));
        for (size_t i = 0; i < book->GetPageCount(); ++i)
            book->GetPage(i)->SetSize(page);
    }
    for (wxWindow* child : window->GetChildren())
        if (!child->IsTopLevel())
            LayOutPanes(child);
}

// The help viewer reads the project's title as Latin-1 and re-reads every contents and index
// entry when the project names a charset, though the contents files name their own: the book's
// title is put in place after loading instead, at the root of the contents and in the search's
// book list.
void SetBookTitle(wxHtmlHelpData& data, const wxString& projectFile, const wxString& title) {
    if (title.empty())
        return;
    auto& books = const_cast<wxHtmlBookRecArray&>(data.GetBookRecArray());
    for (size_t i = 0; i < books.size(); ++i) {
        wxHtmlBookRecord& record = books[i];
        if (wxFileName(wxFileSystem::URLToFileName(record.GetBookFile())).GetFullPath() != projectFile)
            continue;
        record.SetTitle(title);
        auto& contents = const_cast<wxHtmlHelpDataItems&>(data.GetContentsArray());
        for (size_t k = 0; k < contents.size(); ++k)
            if (contents[k].book == &record && contents[k].level == 0)
                contents[k].name = title;
    }
}

// Wide enough a navigation pane to show every tab of its notebook without scroll arrows.
void WidenNavigationForTabs(wxHtmlHelpWindow* window) {
    auto* splitter = window ? window->GetSplitterWindow() : nullptr;
    wxBookCtrlBase* book = nullptr;
    for (wxWindow* pane = splitter ? splitter->GetWindow1() : nullptr; pane && !book;) {
        book = dynamic_cast<wxBookCtrlBase*>(pane);
        pane = book || pane->GetChildren().empty() ? nullptr : pane->GetChildren().front();
    }
    if (!book)
        return;
    // A tab takes its label and the theme's padding and border on either side.
    int tabs = 0;
    for (size_t i = 0; i < book->GetPageCount(); ++i)
        tabs += book->GetTextExtent(book->GetPageText(i)).x + book->FromDIP(kTabPadding);
    const int wanted = tabs + book->FromDIP(kTabPadding);
    if (splitter->GetSashPosition() < wanted)
        splitter->SetSashPosition(wanted);
}

// Until a framed window of the run has been shown, wxGTK shows a new frame only once the window
// manager has told it how thick its frame is: it makes the frame's window at GTK's stand-in size of
// a pixel or two (the help's toolbar laid out that small makes GTK warn of a negative size), and GTK
// then maps it without the place asked for, at the screen's corner. This frame is shown at once,
// by GTK alone, at its size and place; the window manager's frame is added around it as it is
// learnt.
class HelpFrameShownAtOnce : public wxHtmlHelpFrame {
public:
    explicit HelpFrameShownAtOnce(wxHtmlHelpData* data) : wxHtmlHelpFrame(data) {
#ifdef __WXGTK__
        m_deferShow = false;
#endif
    }
};

}  // namespace

wxCHMTarvoHelpController::wxCHMTarvoHelpController() : wxHtmlHelpController(wxHF_DEFAULT_STYLE, nullptr) {}

wxCHMTarvoHelpController::~wxCHMTarvoHelpController() {
    if (g_testController == this)
        g_testController = nullptr;
}

fs::path wxCHMTarvoHelpController::ExtractFolderFor(const wxString& file) {
    return platform::storage_paths::CacheFolder() / "help" / fs::path(file.utf8_string()).filename();
}

bool wxCHMTarvoHelpController::Initialize(const wxString& file) {
    pendingFile.reset();
    const fs::path chm(file.utf8_string());
    const fs::path folder = ExtractFolderFor(file);
    const std::string stamp = SourceStamp(chm);
    if (stamp.empty())
        return false;
    // The pages of this very file are kept from an earlier run.
    const fs::path stampFile = folder / ".source";
    std::optional<tarvo::help::ChmBook> extracted;
    if (ReadText(stampFile) == stamp)
        extracted = tarvo::help::ReadExtractedBook(folder);
    else if ((extracted = tarvo::help::ExtractChm(chm, folder)))
        std::ofstream(stampFile, std::ios::binary) << stamp;
    if (!extracted)
        return false;
    const std::optional<fs::path> project = tarvo::help::WriteHelpProject(*extracted);
    const wxFileName projectFile(wxString::FromUTF8(project ? project->string() : std::string()));
    if (!project || !AddBook(projectFile, false))
        return false;
    SetBookTitle(*GetHelpData(), projectFile.GetFullPath(),
                 wxString::FromUTF8(tarvo::help::BookTitleUtf8(*extracted)));
    book = std::move(extracted);
    return true;
}

void wxCHMTarvoHelpController::LoadPendingBook() {
    if (!pendingFile)
        return;
    const wxString file = *std::exchange(pendingFile, std::nullopt);
    if (!Initialize(file))
        EventTracer::Trace("Help - the help file could not be read: %s", file.utf8_string().c_str());
}

bool wxCHMTarvoHelpController::DisplaySection(int sectionNo) {
    LoadPendingBook();
    if (!book)
        return false;
    if (const std::optional<std::string> page = tarvo::help::FindTopicPage(*book, sectionNo))
        return Display(wxString::FromUTF8(*page));
    return DisplayContents();
}

wxHtmlHelpFrame* wxCHMTarvoHelpController::CreateHelpFrame(wxHtmlHelpData* data) {
    // The title is put into words when the frame is made: the controller is made before the
    // interface language is known.
    SetTitleFormat(_("Help: %s"));
    auto* frame = new HelpFrameShownAtOnce(data);
    frame->SetController(this);
    frame->Create(GetParentWindow(), wxID_ANY, wxEmptyString, m_FrameStyle, m_Config, m_ConfigRoot);
    frame->SetTitleFormat(m_titleFormat);
    m_helpFrame = frame;
    // Without a stored place the window manager would put the frame where it likes, in a corner
    // and partly off the screen: it goes over the main window, inside the work area.
    // Before wxGTK knows the window manager's frame it counts none (no border beside the client
    // area): the frame the main window has is added, so that the frame is what is centred.
    wxRect rect = frame->GetRect();
    if (wxWindow* main = wxTheApp ? wxTheApp->GetTopWindow() : nullptr; main && main != frame) {
        const wxSize framed = frame->GetSize().x == frame->GetClientSize().x
                                  ? rect.GetSize() + tarvo::ui::FrameDecorationsOf(main)
                                  : rect.GetSize();
        rect.SetPosition(tarvo::ui::CentredOnOwner(main, framed));
    }
    tarvo::ui::FitRectIntoWorkArea(rect);
    frame->SetSize(rect);
    // The panes were made at a default size, and the frame is shown at once: laid out only after
    // GTK gave them room, the lists of the notebook's pages would first get less than their scroll
    // bars need, and GTK complains.
    WidenNavigationForTabs(frame->GetHelpWindow());
    LayOutPanes(frame);
    frame->Bind(wxEVT_CHAR_HOOK, [frame](wxKeyEvent& event) {
        if (event.GetKeyCode() == WXK_ESCAPE && event.GetModifiers() == wxMOD_NONE)
            frame->Close();
        else
            event.Skip();
    });
    return frame;
}

bool wxCHMTarvoHelpController::DisplayContents() {
    LoadPendingBook();
    // Without a book the viewer would open empty.
    return book && wxHtmlHelpController::DisplayContents();
}

wxString HelpFolderFor(const wxString& programFolder, const wxString& help, const wxString& helpFile) {
    const wxString folder = programFolder + "docs/" + help + "/";
    std::error_code ec;
    if (!help.empty() && fs::is_regular_file(fs::path((folder + helpFile).utf8_string()), ec))
        return folder;
    return programFolder + "docs/en/";
}

wxCHMTarvoHelpController* GetProgramHelpController() {
    if (g_testController)
        return g_testController;
    return g_programController;
}

void SetProgramHelpController(wxCHMTarvoHelpController* controller) {
    g_programController = controller;
}

void Tests_SetHelpController(wxCHMTarvoHelpController* controller) {
    g_testController = controller;
}
