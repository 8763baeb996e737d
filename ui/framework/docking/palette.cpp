// Palettes: the palette set, the active palette, activation, floating and the ancestor searches.
#include "ui/framework/docking/palette.h"

#include "ui/framework/model/delegate.h"
#include "ui/framework/docking/layout_manager.h"
#include "ui/framework/docking/palettes_holder.h"
#include "ui/framework/docking/tool_window.h"
#include "ui/framework/frame/window_registry.h"

#include <wx/app.h>
#include <wx/frame.h>

namespace tarvo::ui::layout {

// Keeps one process-wide set of live palettes and one active-palette pointer, and decides where a
// palette goes when it is activated, floated, tabbed or taken out. A palette joins the set and
// subscribes to settings changes on construction, and undoes both on destruction, leaving its
// holder on the way. Activation looks for a holder above the window and hands over to it; without
// one the window is floated. Work for higher layers goes through the PaletteServices callbacks,
// which are tested first because they may be empty. A window taken from its container waits under
// a hidden parking frame until something reparents it.
wxDEFINE_EVENT(wxEVT_TARVO_SETTING_CHANGE, wxCommandEvent);

namespace {

// The function-local static is built on first use, so the set exists however early the first
// palette is made.
std::set<Palette*>& PaletteSet() {
    static std::set<Palette*> palettes;
    return palettes;
}

Palette* g_activePalette = nullptr;

// The first window from `window` up (itself included when asked) that the predicate accepts.
wxWindow* FindAncestorWhere(wxWindow* window, bool includeSelf,
                            const std::function<bool(const wxWindow*)>& test) {
    // Calling an empty std::function throws, so a service that is not installed counts as "no
    // match" here.
    if (!test)
        return nullptr;
    wxWindow* current = window ? (includeSelf ? window : window->GetParent()) : nullptr;
    for (; current; current = current->GetParent()) {
        if (test(current))
            return current;
        // The top-level window is tested before the walk stops, so a tool window itself can be
        // found but its owner cannot.
        if (current->IsTopLevel())
            break;
    }
    return nullptr;
}

// The search does not descend into a holder it has found, so a holder nested in another holder is
// not listed.
void CollectHolders(wxWindow* window, std::vector<PalettesHolder*>& out) {
    for (wxWindow* child : window->GetChildren()) {
        if (auto* holder = dynamic_cast<PalettesHolder*>(child))
            out.push_back(holder);
        else
            CollectHolders(child, out);
    }
}

// Parent of windows taken out of their container: a hidden frame that never keeps the program
// from ending.
class ParkingFrame : public wxFrame {
public:
    ParkingFrame()
        : wxFrame(nullptr, wxID_ANY, "parking", wxDefaultPosition, wxSize(10, 10), wxFRAME_NO_TASKBAR) {}
    bool ShouldPreventAppExit() const override { return false; }
};

// The weak reference turns null when the frame is destroyed; Unparent then makes a new frame
// instead of using a dangling pointer.
wxWeakRef<wxWindow> g_parking;

}  // namespace

PaletteServices& GetPaletteServices() {
    static PaletteServices services;
    return services;
}

// ---- Palette -------------------------------------------------------------------------------

wxBEGIN_EVENT_TABLE(Palette, wxWindow) EVT_SET_FOCUS(Palette::OnSetFocus) wxEND_EVENT_TABLE()

    Palette::Palette(wxWindow* parent) {
    // Hiding before Create makes the native window start out hidden; in the reverse order it could
    // flash up inside its parent.
    Hide();
    Create(parent, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxBORDER_SIMPLE, wxPanelNameStr);
    PaletteSet().insert(this);
    events::SettingsChangedDelegate.Add(
        new events::CMethodDelegate0<Palette>(this, &Palette::BroadcastSettingChange));
}

// The palette leaves PaletteSet last, so IsAlive still answers true while the menu service and the
// holder are being called. The menu entry is dropped while the registry record still exists.
Palette::~Palette() {
    events::SettingsChangedDelegate.Remove(this);
    PaletteServices& services = GetPaletteServices();
    if (services.removeWindowMenuItem)
        services.removeWindowMenuItem(*this);
    ForgetWindowCreateInfo(this);
    // A holder that is being destroyed itself has nothing to keep consistent any more.
    PalettesHolder* holder = FindPalettesHolder(this, false);
    if (holder && !holder->IsDying())
        holder->RemovePalette(this);
    // The holder's RemovePalette already clears an active palette; this covers one that has no
    // holder or whose holder is dying.
    if (g_activePalette == this)
        g_activePalette = nullptr;
    PaletteSet().erase(this);
}

wxString Palette::GetTitle() const {
    WindowCreateInfo* info = FindWindowCreateInfoByWindow(this);
    return info ? info->GetTitle() : wxString();
}

// Counts the direct-child palettes of the shown holders, so unselected tabs count but palettes
// closed into an invisible holder do not. Two shown holders with one palette each bring the count
// from 1 to 2 and give false; one holder with a single palette gives true. Outside a tool window
// the answer is false.
bool Palette::IsAloneInToolWindow() const {
    const auto& isToolWindow = GetPaletteServices().isToolWindow;
    wxWindow* tool = isToolWindow ? FindAncestorWhere(GetParent(), true, isToolWindow)
                                  : FindToolWindowFromHandle(GetParent(), true);
    if (!tool)
        return false;
    std::vector<PalettesHolder*> holders;
    CollectHolders(tool, holders);
    std::size_t count = 0;
    for (PalettesHolder* holder : holders) {
        if (!holder->IsShown())
            continue;
        count += holder->GetPalettes().size();
        if (count > 1)
            return false;
    }
    return true;
}

bool Palette::IsTabbedDocument() const {
    const auto& test = GetPaletteServices().isTabbedDocsPalette;
    return GetParent() && test && test(GetParent());
}

// The palette leaves its old holder first, which parks it and may make that holder go away, so the
// holder is not touched afterwards. If no addDocument service is installed, the parked palette has
// no holder and the last call floats it.
void Palette::MakeTabbedDocument() {
    if (auto* holder = dynamic_cast<PalettesHolder*>(GetParent()))
        holder->RemovePalette(this);
    if (GetPaletteServices().addDocument)
        GetPaletteServices().addDocument(this, true);
    ActivateOrFloatPalette(this);
}

// Only a direct child of a holder is floated. A palette already alone in its tool window stays
// where it is, since floating would just exchange one window for another.
void Palette::Float() {
    if (IsAloneInToolWindow())
        return;
    if (auto* holder = dynamic_cast<PalettesHolder*>(GetParent()))
        holder->FloatPalette(this);
}

void Palette::OnActivate(bool active) {
    PaletteServices& services = GetPaletteServices();
    if (active && IsTabbedDocument() && services.activateDocument)
        services.activateDocument(*this);
    // The engine's palette panel is known by its run-time class name only; it lives in the engine
    // library, which this layer does not link.
    if (GetChildren().empty() || !services.activatePanel)
        return;
    wxWindow* first = GetChildren().front();
    static const wxClassInfo* panelClass = nullptr;
    // FindClass gives null until a class of that name is registered, so a miss is looked up again
    // on the next call and only a hit is kept.
    if (!panelClass)
        panelClass = wxClassInfo::FindClass("GenericPalettePanel");
    if (panelClass && first->IsKindOf(panelClass))
        services.activatePanel(first, active);
}

void Palette::BroadcastSettingChange() {
    // The lambda calls itself through a reference to `send`, which is valid because the recursion
    // ends before this function returns. A window gets the event before its own children do.
    std::function<void(wxWindow*)> send = [&](wxWindow* window) {
        for (wxWindow* child : window->GetChildren()) {
            wxCommandEvent event(wxEVT_TARVO_SETTING_CHANGE, child->GetId());
            event.SetEventObject(child);
            // Command events climb to parent windows by default; without this, a parent would
            // receive the event again for its unhandled descendants.
            event.StopPropagation();
            child->GetEventHandler()->ProcessEvent(event);
            send(child);
        }
    };
    send(this);
}

const std::set<Palette*>& Palette::All() {
    return PaletteSet();
}

// Compares the pointer without dereferencing it, so it may be asked about a palette that has been
// deleted.
bool Palette::IsAlive(const Palette* palette) {
    return PaletteSet().count(const_cast<Palette*>(palette)) > 0;
}

void Palette::OnSetFocus(wxFocusEvent& event) {
    PaletteServices& services = GetPaletteServices();
    if (FindAncestorWhere(GetParent(), true, services.isTabbedDocsPane) &&
        services.bringWindowMenuItemToFront)
        services.bringWindowMenuItemToFront(*this);
    // Change listeners, the tab strips among them, are told on a focus change; Skip then lets the
    // toolkit finish its own focus handling.
    events::NotifyChangeListeners();
    event.Skip();
}

// ---- Process-wide state and free functions -------------------------------------------------

Palette* GetActivePalette() {
    return g_activePalette;
}

void SetActivePalette(Palette* palette) {
    g_activePalette = palette;
}

PalettesHolder* FindPalettesHolder(wxWindow* window, bool includeSelf) {
    return FindAncestor<PalettesHolder>(window, includeSelf);
}

LayoutManager* FindLayoutManager(wxWindow* window, bool includeSelf) {
    return FindAncestor<LayoutManager>(window, includeSelf);
}

PalettesHolder* GetPalettesHolderOf(wxWindow* window) {
    return FindPalettesHolder(window, false);
}

wxString GetPaletteParam(const wxWindow* window) {
    WindowCreateInfo* info = FindWindowCreateInfoByWindow(window);
    return info ? info->GetParam() : wxString();
}

bool IsDocumentWindow(const wxWindow* window) {
    WindowCreateInfo* info = FindWindowCreateInfoByWindow(window);
    return info && IsDocumentId(info->GetId());
}

// A window without a holder, or one that is not a Palette, goes to the float service. With no
// service installed a Palette gets a framework ToolWindow, and any other window is left alone.
void ActivateOrFloatPalette(wxWindow* window) {
    if (!window)
        return;
    PalettesHolder* holder = FindPalettesHolder(window, false);
    auto* palette = dynamic_cast<Palette*>(window);
    if (holder && palette) {
        holder->ActivatePalette(palette);
        return;
    }
    if (GetPaletteServices().floatInNewToolWindow)
        GetPaletteServices().floatInNewToolWindow(window);
    else if (palette)
        new ToolWindow(palette, wxDefaultPosition, wxDefaultSize);
}

void BringPaletteForward(wxWindow* window) {
    // Activation comes first because it may float the window into a new tool window; the holder is
    // looked up only afterwards, where the window has ended up.
    ActivateOrFloatPalette(window);
    // A palette in a tool window comes forward with its window. (Only when the user asks: a
    // palette is also activated while its tool window is hidden for a drag.)
    PalettesHolder* holder = window ? FindPalettesHolder(window, false) : nullptr;
    if (auto* tool = holder ? dynamic_cast<ToolWindow*>(wxGetTopLevelParent(holder)) : nullptr) {
        tool->Show();
        tool->Raise();
    }
}

void Unparent(wxWindow* window) {
    if (!window)
        return;
    // Hidden before it is moved, so the window does not show up in the parking frame.
    window->Hide();
    if (!g_parking)
        g_parking = new ParkingFrame;
    if (window->GetParent() != g_parking.get())
        window->Reparent(g_parking.get());
}

bool IsParked(const wxWindow* window) {
    return window && g_parking && window->GetParent() == g_parking.get();
}

}  // namespace tarvo::ui::layout
