/*
 * Hosts a pane window made by the engine inside a docking palette and puts off making it until it
 * is needed. The constructor either stores the description for the first Show or goes straight to
 * MakePane, which records the pane and its window; the size and focus handlers then work on that
 * window. Title and icon are read from the description's info until a pane exists and from the
 * pane after that. On a change of language, a free function walks the live palettes and document
 * panes and passes the news to their windows.
 */
#include "app/document/external_palette.h"

#include "brenwick/session.h"
#include "brenwick/session_info.h"
#include "app/document/aux_pane.h"
#include "ui/framework/docking/tool_window.h"

#include <algorithm>
#include <utility>
#include <vector>

namespace tarvo::ui::document {

ExternalPalette::ExternalPalette(wxWindow* parent, const wxString& name,
                                 ITarvoPaletteDescription* description)
    : Palette(parent), name_(name) {
    Bind(wxEVT_SET_FOCUS, &ExternalPalette::OnSetFocus, this);
    Bind(wxEVT_CLOSE_WINDOW, &ExternalPalette::OnCloseWindow, this);
    Bind(wxEVT_SIZE, &ExternalPalette::OnSize, this);
    if (!description)
        return;
    // A failed query and a null result are treated alike. Here unmade_ stays null, so Show has
    // nothing left to make.
    if (FAILED(description->queryInterface(ITarvoAuxDocumentPaneInfo::iid, info_.putVoid())) || !info_) {
        info_ = nullptr;
        MakePane(description);
        return;
    }
    unmade_ = description;
}

ExternalPalette::~ExternalPalette() {
    // Listeners get an untyped pointer and must cast it back to wxWindow*: with several base
    // classes, that address may differ from the one of the whole object.
    if (ITarvoComPtr<ITarvoEventManager> events = CSessionInfo::getEventManager())
        events->fire(tarvo::engine::events::kPaneDestroyed, static_cast<wxWindow*>(this));
    pane_ = nullptr;
}

bool ExternalPalette::Show(bool show) {
    // The exchange clears unmade_ before the pane is made, so a Show from inside the creation does
    // not start a second one, and a pane that failed is not tried again.
    if (show && unmade_)
        MakePane(std::exchange(unmade_, nullptr));
    return Palette::Show(show);
}

void ExternalPalette::MakePane(ITarvoPaletteDescription* description) {
    // A success code without a pane counts as a failure.
    if (FAILED(description->createPane(this, pane_.put())) || !pane_) {
        pane_ = nullptr;
        return;
    }
    paneWindow_ = pane_->getWindow();
    if (paneWindow_) {
        // Fitted before it is shown, so it does not appear at another size first.
        FitPaneWindow();
        paneWindow_->Show();
    }
}

bool ExternalPalette::ReadPaneTitle(wxString& title) const {
    // Once there is a pane it alone answers; its failure is not covered by the description's
    // title.
    if (pane_)
        return SUCCEEDED(pane_->getTitle(title));
    return info_ && SUCCEEDED(info_->getTitle(title));
}

wxString ExternalPalette::GetPaneTitle() const {
    wxString title;
    // A failed read may have left something in title, so a fresh empty string is returned.
    return ReadPaneTitle(title) ? title : wxString();
}

wxBitmapBundle ExternalPalette::GetPaneIcon() const {
    return pane_ ? pane_->getIcon() : info_ ? info_->getIcon() : wxBitmapBundle();
}

void ExternalPalette::FitPaneWindow() {
    if (paneWindow_)
        paneWindow_->SetSize(0, 0, GetClientSize().x, GetClientSize().y);
}

void ExternalPalette::OnSetFocus(wxFocusEvent& event) {
    event.Skip();
    if (paneWindow_)
        paneWindow_->SetFocus();
}

void ExternalPalette::OnSize(wxSizeEvent& event) {
    event.Skip();
    FitPaneWindow();
}

void ExternalPalette::OnCloseWindow(wxCloseEvent&) {
    // The program removes palettes through their holders; a close request from elsewhere
    // destroys the window once, after this handler.
    if (closing_)
        return;
    closing_ = true;
    CallAfter([this] { Destroy(); });
}

bool ExternalPalette::CanCutCopy(bool cut) {
    auto exchange = pane_ ? pane_.query<ITarvoOLEDataExchange>() : nullptr;
    return exchange && (cut ? exchange->canCut() : exchange->canCopy()) == S_OK;
}

bool ExternalPalette::CanPaste(const wxDataFormat& format) {
    auto exchange = pane_ ? pane_.query<ITarvoOLEDataExchange>() : nullptr;
    return exchange && exchange->canPaste(format) == S_OK;
}

namespace {

void SendLocaleChange(wxWindow* window) {
    if (!window)
        return;
    wxCommandEvent event(wxEVT_TARVO_LOCALE_CHANGED);
    event.SetEventObject(window);
    // ProcessEvent runs the handlers before it returns, so they can close palettes or panes while
    // the loops below are still running.
    window->GetEventHandler()->ProcessEvent(event);
}

}  // namespace

void NotifyExternalPalettesOfLocaleChange() {
    // A copy: a pane's handler may close palettes.
    const std::set<tarvo::ui::layout::Palette*> palettes = tarvo::ui::layout::Palette::All();
    for (tarvo::ui::layout::Palette* palette : palettes) {
        auto* external = dynamic_cast<ExternalPalette*>(palette);
        if (!external || !tarvo::ui::layout::Palette::IsAlive(palette))
            continue;
        wxString title;
        if (external->ReadPaneTitle(title)) {
            external->SetLabel(title);
            if (auto* tool = tarvo::ui::layout::FindToolWindowFromHandle(external->GetParent(), true))
                tool->SetTitle(title);
        }
        // A pane not made yet is made in the new language when it first shows.
        SendLocaleChange(external->GetPaneWindow());
    }
    // The document panes' windows hear of it too (a copy, as above).
    const std::vector<AuxPane*> panes = AuxPane::Live();
    // Each pane is looked up again in the current list, as an earlier handler may have destroyed
    // it. The lookup must stay first in the condition: GetEnginePane may be called only on a pane
    // that still exists.
    for (AuxPane* pane : panes)
        if (std::find(AuxPane::Live().begin(), AuxPane::Live().end(), pane) != AuxPane::Live().end() &&
            pane->GetEnginePane())
            SendLocaleChange(pane->GetEnginePane()->getWindow());
}

}  // namespace tarvo::ui::document
