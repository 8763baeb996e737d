// Pane types, aux panes and their commands.
#include "app/document/aux_pane.h"

#include "app/document/aux_panes_holder.h"
#include "app/document/document_window.h"

#include "brenwick/session_info.h"
#include "ui/framework/docking/palette.h"

#include <algorithm>
#include <map>
#include <memory>

namespace tarvo::ui::document {
namespace {

// Ordered by character code (wxString's operator< compares code points).
using Registry = std::map<wxString, ITarvoComPtr<ITarvoAuxPaneType>>;
// Held through a pointer so that ClearAuxPaneTypes can release the types before static
// destruction. The map is made on the first registration; without it lookups give null and the
// name list is empty.
std::unique_ptr<Registry>& TheRegistry() {
    static std::unique_ptr<Registry> registry;
    return registry;
}

std::function<void(const wxString&, ITarvoAuxPaneType*)>& RegisteredHook() {
    static std::function<void(const wxString&, ITarvoAuxPaneType*)> hook;
    return hook;
}

// Plain pointers that own nothing: the constructor of AuxPane appends, its destructor removes. The
// order is that of construction, so FindLiveAuxPane returns the oldest match.
std::vector<AuxPane*>& LivePanes() {
    static std::vector<AuxPane*> panes;
    return panes;
}

}  // namespace

void RegisterAuxPaneType(const wxString& name, ITarvoAuxPaneType* type) {
    if (!type)
        return;
    if (!TheRegistry())
        TheRegistry() = std::make_unique<Registry>();
    (*TheRegistry())[name] = ITarvoComPtr<ITarvoAuxPaneType>(type);
    // Runs after the map has the type, so a hook that calls FindAuxPaneType with this name already
    // finds it. It also runs when a type replaces an earlier one.
    if (RegisteredHook())
        RegisteredHook()(name, type);
}

ITarvoComPtr<ITarvoAuxPaneType> FindAuxPaneType(const wxString& name) {
    if (!TheRegistry())
        return nullptr;
    auto it = TheRegistry()->find(name);
    return it == TheRegistry()->end() ? nullptr : it->second;
}

std::vector<wxString> GetAuxPaneTypeNames() {
    std::vector<wxString> names;
    if (TheRegistry())
        for (const auto& entry : *TheRegistry())
            names.push_back(entry.first);
    return names;
}

void ClearAuxPaneTypes() {
    TheRegistry().reset();
}

void SetAuxPaneTypeRegisteredHook(std::function<void(const wxString& name, ITarvoAuxPaneType* type)> hook) {
    RegisteredHook() = std::move(hook);
}

AuxPane* FindLiveAuxPane(const wxString& name) {
    for (AuxPane* pane : LivePanes())
        if (pane->GetName() == name)
            return pane;
    return nullptr;
}

wxString BuildActivateAuxPaneCommandName(const AuxPane& pane) {
    // The holder's parent is the document window, and its parameter tells apart panes of the same
    // name in different windows. A pane named Notes in a window with parameter 7 gives
    // "activate.aux.pane.Notes.7".
    wxWindow* holder = pane.GetHolder();
    const wxString param = tarvo::ui::layout::GetPaletteParam(holder ? holder->GetParent() : nullptr);
    return "activate.aux.pane." + pane.GetName() + "." + param;
}

ActivateAuxPaneCommand::ActivateAuxPaneCommand(AuxPane* pane) : pane_(pane) {
    SetName(BuildActivateAuxPaneCommandName(*pane));
}

wxBitmapBundle ActivateAuxPaneCommand::GetIcon(int) {
    return pane_->GetIcon();
}

bool ActivateAuxPaneCommand::IsChecked() {
    AuxPanesHolder* holder = pane_->GetHolder();
    DocumentWindow* window = holder ? holder->GetDocumentWindow() : nullptr;
    // The strip's state is tested as well as the pane, because a pane can remain the holder's
    // active one while the strip is closed.
    return window && window->AreDocPanesShown() && holder->GetActivePane() == pane_;
}

wxString ActivateAuxPaneCommand::GetMenuText() {
    return TarvoGetTranslation(pane_->GetLabel().wc_str());
}

void ActivateAuxPaneCommand::Execute() {
    AuxPanesHolder* holder = pane_->GetHolder();
    DocumentWindow* window = holder ? holder->GetDocumentWindow() : nullptr;
    if (!window)
        return;
    // Makes the button a toggle: a click on the pane already in view closes the whole strip, and a
    // click in any other state opens the strip's pane.
    if (IsChecked())
        window->HideDocPanes();
    else
        window->ShowDocPaneWindow(pane_);
}

AuxPane::AuxPane(AuxPanesHolder* holder, ITarvoAuxPane* enginePane)
    : wxPanel(holder, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxTAB_TRAVERSAL | wxBORDER_NONE),
      enginePane_(enginePane),
      holder_(holder) {
    // A placeholder: AuxPanesHolder::CreatePane replaces it with the engine's caption, which the
    // menu text and the strip's caption are then read from.
    SetLabel("AuxPane");
    LivePanes().push_back(this);
    if (wxWindow* window = enginePane_ ? enginePane_->getWindow() : nullptr) {
        // The engine made its window with the holder as the parent it was given. Moving it under
        // this panel lets showing, hiding and moving the panel carry it along.
        window->Reparent(this);
        window->Show();
        FitEngineWindow();
    }
    Bind(wxEVT_SIZE, &AuxPane::OnSize, this);
    Bind(wxEVT_SET_FOCUS, &AuxPane::OnSetFocus, this);
    // The command builds its name at once from the engine pane's name and the holder's parent, so
    // enginePane_ and holder_ must be set before this. AddPane later uses that name for the
    // button.
    command_ = new ActivateAuxPaneCommand(this);
}

AuxPane::~AuxPane() {
    // Every command still registered is deleted when the program ends; that may come first.
    tarvo::ui::commands::DeleteCommandIfRegistered(command_);
    // The pane leaves the list before the event fires, so a handler that searches the live panes
    // cannot come upon one that is being destroyed.
    auto& live = LivePanes();
    live.erase(std::remove(live.begin(), live.end(), this), live.end());
    if (ITarvoComPtr<ITarvoEventManager> events = CSessionInfo::getEventManager())
        events->fire(tarvo::engine::events::kPaneDestroyed, static_cast<wxWindow*>(this));
    enginePane_ = nullptr;
}

const std::vector<AuxPane*>& AuxPane::Live() {
    return LivePanes();
}

wxString AuxPane::GetName() const {
    wxString name;
    if (!enginePane_ || FAILED(enginePane_->getName(name)))
        return wxString();
    return name;
}

wxBitmapBundle AuxPane::GetIcon() const {
    return enginePane_ ? enginePane_->getIcon() : wxBitmapBundle();
}

void AuxPane::FitEngineWindow() {
    if (wxWindow* window = enginePane_ ? enginePane_->getWindow() : nullptr)
        window->SetSize(0, 0, GetClientSize().x, GetClientSize().y);
}

void AuxPane::OnSize(wxSizeEvent&) {
    FitEngineWindow();
}

// The panel has nothing of its own to type into, so focus given to it goes on to the engine's
// window.
void AuxPane::OnSetFocus(wxFocusEvent&) {
    if (wxWindow* window = enginePane_ ? enginePane_->getWindow() : nullptr)
        window->SetFocus();
}

ITarvoComPtr<ITarvoOLEDataExchange> AuxPane::GetEngineDataExchange() const {
    return enginePane_ ? enginePane_.query<ITarvoOLEDataExchange>() : nullptr;
}

ITarvoComPtr<ITarvoSelectionSetBase> AuxPane::GetEngineSelection() const {
    return enginePane_ ? enginePane_.query<ITarvoSelectionSetBase>() : nullptr;
}

}  // namespace tarvo::ui::document
