#include "installer/wizard/gui.h"

#include "installer/core/translation.h"
#include "resources/lang/standard_texts.h"
#include "ui/framework/controls/framework_utils.h"

#include <wx/app.h>
#include <wx/init.h>
#include <wx/translation.h>
#include <wx/toplevel.h>
#include <wx/weakref.h>

#include <atomic>
#include <cstdlib>
#include <map>
#include <string>

namespace quenby {

wxString Text(unsigned id) {
    return wxString::FromUTF8(Translation::LoadString(id));
}

namespace {

enum class GuiState { Untried, Running, Unavailable, Foreign };
// Read by the instance listener's thread too.
std::atomic<GuiState> state{GuiState::Untried};
wxWeakRef<wxWindow> mainWindow;
unsigned flashes = 0;

}  // namespace

bool EnsureGui() {
    if (state == GuiState::Untried) {
        if (wxTheApp && wxTheApp->IsGUI()) {
            state = GuiState::Foreign;  // a host (a test program) runs the toolkit already
        } else if (wxTheApp || (!std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY"))) {
            state = GuiState::Unavailable;
        } else {
            // Top-level windows are placed at screen positions, which only X11 allows.
            setenv("GDK_BACKEND", "x11", 0);
            wxApp::SetInstance(new wxApp);
            static int argc = 1;
            static char name[] = "quenby";
            static char* argv[] = {name, nullptr};
            state = wxEntryStart(argc, argv) ? GuiState::Running : GuiState::Unavailable;
            if (state == GuiState::Running) {
                LoadToolkitTexts();
                // Boxes and the toolkit's dialogs sit centred on the wizard's frame, as the
                // program's do.
                tarvo::ui::CentreToolkitDialogsOnOwner();
            }
        }
    }
    return IsGuiRunning();
}

void LoadToolkitTexts() {
    const std::string language = Translation::ToolkitLanguage();
    auto* translations = new wxTranslations;
    translations->SetLanguage(wxString::FromUTF8(language));
    translations->AddStdCatalog();
    wxTranslations::Set(translations);  // takes it over
    // The standard buttons and titles a string table lacks take these words: read now, on the
    // toolkit's thread, for the worker's lookups too.
    std::map<std::string, std::string, std::less<>> words;
    for (const std::string_view english : shared::languages::kStandardTexts) {
        const wxString text = wxString::FromUTF8(english.data(), english.size());
        if (const wxString* word = translations->GetTranslatedString(text))
            words[std::string(english)] = word->utf8_string();
    }
    SetToolkitWords(
        [language, words = std::move(words)](std::string_view toolkitLanguage, std::string_view english) {
            const auto found = words.find(english);
            return toolkitLanguage == language && found != words.end() ? found->second : std::string();
        });
}

bool IsGuiRunning() {
    return state == GuiState::Running || state == GuiState::Foreign;
}

void ShutdownGui() {
    if (state == GuiState::Running) {
        wxEntryCleanup();
        state = GuiState::Unavailable;
    }
}

wxWindow* GetMainWindow() {
    return mainWindow.get();
}

void SetMainWindow(wxWindow* window) {
    mainWindow = window;
}

void FlashMainWindow() {
    // A window not on screen yet (or any more) has nothing to flash.
    if (auto* frame = dynamic_cast<wxTopLevelWindow*>(mainWindow.get()); frame && frame->IsShownOnScreen()) {
        // GTK's informational request leaves a timer that outlives a window closed within five
        // seconds and then touches it; this request holds the hint until the window is focused.
        frame->RequestUserAttention(wxUSER_ATTENTION_ERROR);
        ++flashes;
    }
}

unsigned Tests_FlashCount() {
    return flashes;
}

void RequestComeForward() {
    if (IsGuiRunning()) {
        if (wxTheApp)
            wxTheApp->CallAfter([] { FlashMainWindow(); });
    }
}

}  // namespace quenby
