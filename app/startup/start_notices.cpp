// Notices about the stored files.
#include "app/startup/start_notices.h"

#include "app/frame/instance_messages_desk.h"
#include "app/settings/app_settings.h"
#include "app/tracer/event_tracer.h"
#include "app/locale/locale_manager.h"
#include "app/startup/application.h"
#include "platform/registry/registry.h"
#include "ui/framework/controls/framework_utils.h"

#include <wx/app.h>
#include <wx/arrstr.h>
#include <wx/artprov.h>
#include <wx/button.h>
#include <wx/dialog.h>
#include <wx/sizer.h>
#include <wx/statbmp.h>
#include <wx/stattext.h>
#include <wx/weakref.h>

#include <cstdio>
#include <set>
#include <vector>

namespace {

std::vector<wxString> g_held;
std::set<wxString> g_told;
bool g_showing = false;
wxWeakRef<wxWindow> g_parent;
std::function<void(const wxString&)> g_noticeHook;

wxString Caption() {
    return wxTheApp ? wxTheApp->GetAppDisplayName() : wxString("Penvale");
}

wxString Translated(const wchar_t* key, const std::vector<wxString>& args, const wxString& fallback) {
    wxString text;
    if (ILocaleManager* manager = ::GetLocaleManager())
        manager->translateWithArgs(text, manager->getCurrentLanguage(), key, &args);
    return text.empty() ? fallback : text;
}

// The text broken into lines no wider than `width`: at its spaces, and a word wider than a line
// (a path) after the last slash that fits, else after the last letter that fits.
wxString WrapLongWords(wxWindow* window, const wxString& text, int width) {
    const auto fits = [&](const wxString& piece) { return window->GetTextExtent(piece).x <= width; };
    wxString out;
    for (const wxString& line : wxSplit(text, '\n', '\0')) {
        if (!out.empty())
            out += '\n';
        wxString shown;
        for (wxString word : wxSplit(line, ' ', '\0')) {
            while (!fits(word)) {
                size_t fit = 1;
                while (fit < word.length() && fits(word.Left(fit + 1)))
                    ++fit;
                const size_t slash = word.Left(fit).find_last_of('/');
                const size_t cut = slash != wxString::npos && slash > 0 ? slash + 1 : fit;
                shown += word.Left(cut) + '\n';
                word = word.Mid(cut);
            }
            shown += word + ' ';
        }
        shown.RemoveLast();
        out += shown;
    }
    return out;
}

// A warning with its OK button that closes itself; the main window goes on meanwhile.
class NoticeWindow : public wxDialog {
public:
    NoticeWindow(wxWindow* parent, const wxString& text)
        : wxDialog(parent, wxID_ANY, Caption(), wxDefaultPosition, wxDefaultSize, wxDEFAULT_DIALOG_STYLE) {
        auto* row = new wxBoxSizer(wxHORIZONTAL);
        row->Add(
            new wxStaticBitmap(this, wxID_ANY, wxArtProvider::GetBitmap(wxART_WARNING, wxART_MESSAGE_BOX)), 0,
            wxALL, 12);
        auto* label = new wxStaticText(this, wxID_ANY, wxString());
        // A long path would otherwise make the window as wide as the path.
        label->SetLabel(WrapLongWords(label, text, FromDIP(420)));
        label->Wrap(FromDIP(420));
        row->Add(label, 1, wxTOP | wxBOTTOM | wxRIGHT | wxALIGN_CENTER_VERTICAL, 12);
        auto* column = new wxBoxSizer(wxVERTICAL);
        column->Add(row, 1, wxEXPAND);
        auto* ok = new wxButton(this, wxID_OK);
        column->Add(ok, 0, wxALIGN_RIGHT | wxALL, 8);
        SetSizerAndFit(column);
        ok->SetDefault();
        Bind(
            wxEVT_BUTTON, [this](wxCommandEvent&) { Close(); }, wxID_OK);
        Bind(wxEVT_CLOSE_WINDOW, [this](wxCloseEvent&) { Destroy(); });
        // On the main window's frame as the X server has it, not on the toolkit's idea of it.
        tarvo::ui::CentreOnOwner(this, parent);
    }
};

void Show(const wxString& text) {
    if (g_noticeHook) {
        g_noticeHook(text);
        return;
    }
    // A close signal is ending the program: nobody may be there to read a window.
    if (AreModalDialogsEnded() || !wxTheApp)
        return;
    auto* window = new NoticeWindow(g_parent.get(), text);
    window->Show();
}

// On the GUI thread.
void Note(const wxString& text) {
    if (!g_told.insert(text).second)
        return;
    EventTracer::Trace("Notice: %s", text.utf8_string().c_str());
    std::fprintf(stderr, "%s: %s\n", EventTracer::ProgramName().c_str(), text.utf8_string().c_str());
    if (g_showing)
        Show(text);
    else
        g_held.push_back(text);
}

void NoteFilePutAside(const wxString& file, const wxString& aside, const wxString& reason) {
    if (reason.empty()) {
        NoteNotice(Translated(L"Settings.PutAside", {file, aside},
                              file + " could not be read and was put aside as " + aside + "."));
        return;
    }
    const wxString why = Translated(reason.wc_str(), {}, reason);
    NoteNotice(Translated(L"Settings.PutAsideBecause", {file, aside, why},
                          file + " could not be read: " + why + ". It was put aside as " + aside + "."));
}

// On the thread whose registry write found the damage, with the hive locked.
void NoteRegistryPutAside(platform::RegHive, const std::filesystem::path& file,
                          const std::filesystem::path& aside) {
    NoteFilePutAside(wxString::FromUTF8(file.string()), wxString::FromUTF8(aside.string()), wxString());
}

}  // namespace

void NoteNotice(const wxString& text) {
    if (!wxIsMainThread()) {
        if (wxTheApp)
            wxTheApp->CallAfter([text] { Note(text); });
        return;
    }
    Note(text);
}

void ShowHeldNotices(wxWindow* parent) {
    g_parent = parent;
    g_showing = true;
    std::vector<wxString> held;
    held.swap(g_held);
    for (const wxString& text : held)
        Show(text);
}

void InstallStoredFileNotices() {
    g_held.clear();
    g_told.clear();
    g_showing = false;
    SetPutAsideSink(NoteFilePutAside);
    platform::SetRegistrySetAsideSink(NoteRegistryPutAside);
    wxString place;
    wxString reason;
    if (FindUnwritableSettingsPlace(place, reason)) {
        NoteNotice(Translated(L"Settings.FolderUnwritable", {place, reason},
                              "Settings cannot be saved: " + place + ": " + reason + "."));
        // Said once: the saves that fail at the close need not say it again.
        MarkSaveFailureReported();
    }
}

void RemoveStoredFileNotices() {
    SetPutAsideSink(nullptr);
    platform::SetRegistrySetAsideSink(nullptr);
    g_held.clear();
    g_showing = false;
    g_parent = nullptr;
}

void Tests_SetNoticeHook(std::function<void(const wxString&)> hook) {
    g_noticeHook = std::move(hook);
}
