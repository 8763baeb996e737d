// Toolbars and the toolbar list.
#include "ui/commands/toolbars/toolbar.h"

#include "ui/commands/dialogs/customize_dialog.h"

#include "ui/commands/toolbars/command_container.h"
#include "ui/commands/toolbars/toolbar_combo_box.h"
#include "ui/commands/toolbars/toolbar_decorators.h"
#include "ui/commands/toolbars/toolbar_frame.h"
#include "ui/commands/model/toolbar_workspace_model.h"
#include "ui/commands/menus/view_menus.h"
#include "ui/framework/model/delegate.h"
#include "ui/framework/controls/gradient.h"
#include "ui/framework/controls/translation.h"

#include "brenwick/commands.h"

#include <wx/app.h>
#include <wx/dcbuffer.h>
#include <wx/settings.h>

#include <set>

namespace tarvo::ui::layout {

using toolbars::ItemSize;
using toolbars::kOrientationColumn;
using toolbars::kOrientationRow;
using toolbars::kOrientationWrapped;
using toolbars::decorators::kChevronWidth;
using toolbars::decorators::kGripWidth;

namespace {

// Ordered by address: nothing relies on the order.
std::set<ToolBar*>& ToolbarList() {
    // Built on the first call, so no start-up order can reach it too early. The pointers are not
    // owning: the window tree owns the toolbars, and the ToolBar destructor takes its own entry
    // out.
    static std::set<ToolBar*> list;
    return list;
}

// Read by the ToolBar constructor, so a toolbar made after a SetShowTooltips call starts with the
// setting that call left.
bool g_showTooltips = true;

const wxColour kLight(250, 250, 250);
const wxColour kDark(160, 160, 160);

// Asks every toolbar's items again when a command ran or the engine says its commands changed.
class RefreshAfterCommands : public events::IDelegate0<void> {
public:
    // The delegate carries no state, so any two instances count as equal.
    bool Equals(const events::IComparableDelegate& other) const override {
        return dynamic_cast<const RefreshAfterCommands*>(&other) != nullptr;
    }
    // There is no target object to name, so the list's address stands in for one.
    bool IsBoundTo(const void* object) const override { return object == &ToolbarList(); }
    void Invoke() override { RefreshToolbarItemStates(); }
};

void InstallToolbarHooks() {
    // Both create functions come through here. Without the flag each new toolbar would add another
    // delegate, and every command would refresh all toolbars once per delegate.
    static bool installed = false;
    if (installed)
        return;
    installed = true;
    SetToolbarFinder([](const wxString& name) -> wxWindow* { return FindToolBar(name); });
    toolbars::InstallToolbarFrameHooks();
    // The cast answers null for a null window or one that is not a toolbar, and the title is then
    // empty.
    menu::GetToolbarMenuServices().displayTitle = [](wxWindow* window) {
        auto* toolbar = dynamic_cast<ToolBar*>(window);
        return toolbar ? toolbar->GetDisplayTitle() : wxString();
    };
    events::CommandExecutedDelegate.Add(new RefreshAfterCommands);
}

}  // namespace

// An empty name still gives the window the toolkit's default panel name, but name_ stays empty,
// and name_ is what FindToolBar compares.
ToolBar::ToolBar(wxWindow* parent, const wxString& name)
    : wxPanel(parent, wxID_ANY, wxDefaultPosition, wxDefaultSize,
              wxBORDER_NONE | wxTAB_TRAVERSAL | wxCLIP_SIBLINGS,
              name.empty() ? wxString(wxPanelNameStr) : name),
      name_(name) {
    // OnPaint draws the background through a buffered DC, which needs this style; the toolkit then
    // does not erase the panel first.
    SetBackgroundStyle(wxBG_STYLE_PAINT);
    // The strip comes before the chevron, which is handed a pointer to it. Until this line
    // container_ is null, which Refresh and LayoutControls test for.
    container_ = new toolbars::WindowBasedCommandContainer(this);
    grip_ = new toolbars::decorators::Grip(this);
    chevron_ = new toolbars::decorators::Chevron(this, container_);
    container_->showToolTips = g_showTooltips;
    chevron_->showToolTips = g_showTooltips;
    SetLabel(GetDisplayTitle());
    Bind(wxEVT_PAINT, &ToolBar::OnPaint, this);
    Bind(wxEVT_SIZE, &ToolBar::OnSize, this);
    Bind(wxEVT_MOUSE_CAPTURE_LOST, &ToolBar::OnCaptureLost, this);
    grip_->onPress = [this] { DragStep(); };
    // SetOwner gives the timer its id, so it has to run before GetId is read for the binding
    // below.
    dragTimer_.SetOwner(this);
    Bind(
        wxEVT_TIMER, [this](wxTimerEvent&) { DragStep(); }, dragTimer_.GetId());
    Bind(wxEVT_MOTION, [this](wxMouseEvent& event) {
        event.Skip();
        if (dragging_)
            DragStep();
    });
    // A step sees the button up and ends the drag where it came up.
    Bind(wxEVT_LEFT_UP, [this](wxMouseEvent& event) {
        if (dragging_)
            DragStep();
        else
            event.Skip();
    });
    LayoutControls();
}

ToolBar::~ToolBar() {
    // Whatever destroys it (the list, the main frame, a dock bar) leaves no stale entry behind.
    ToolbarList().erase(this);
    menu::RemoveToolbarMenuItem(this);
    // The parent is still set at this point, because the toolkit's base destructor detaches the
    // window only later. A bar that is itself being deleted is left alone.
    if (DockBar* bar = GetDockBar(); bar && !bar->IsBeingDeleted())
        bar->RemoveToolbar(this);
}

// The title is dropped, so title_ stays empty and GetDisplayTitle answers the translated name.
StandardToolbar::StandardToolbar(wxWindow* parent, const wxString& name, const wxString&)
    : ToolBar(parent, name) {}

CustomToolbar::CustomToolbar(wxWindow* parent, const wxString& name, const wxString& title)
    : ToolBar(parent, name) {
    SetTitle(title);
}

void ToolBar::Refresh(bool eraseBackground, const wxRect* rect) {
    wxPanel::Refresh(eraseBackground, rect);
    if (container_)
        container_->Invalidate();
}

// Unlike the toolkit's Show, which answers whether the state changed, this answers whether the
// toolbar was shown before: Show(true) on a visible toolbar gives true.
bool ToolBar::Show(bool show) {
    const bool previous = IsShown();
    wxPanel::Show(show);
    if (toolbars::Frame* frame = GetFloatingFrame(); frame && !frame->IsBeingDeleted())
        frame->Show(show);
    if (DockBar* bar = GetDockBar(); bar && !bar->IsBeingDeleted())
        bar->RecalcLayout();
    dialogs::CustomizeDlg::RefreshToolbarChecks();
    return previous;
}

DockBar* ToolBar::GetDockBar() const {
    // The parent window alone decides whether the toolbar is docked. There is no separate flag to
    // keep in step, so reparenting changes the answer at once.
    return dynamic_cast<DockBar*>(GetParent());
}

// The strip's user value is the only store of the orientation, and GetOrientation reads it back
// from there. Callers follow with LayoutControls or a docking step to place the controls anew.
void ToolBar::SetOrientation(int orientation) {
    const bool decorators = orientation != kOrientationWrapped;
    grip_->Show(decorators);
    chevron_->Show(decorators);
    grip_->SetVertical(orientation == kOrientationColumn);
    chevron_->SetVertical(orientation == kOrientationColumn);
    container_->SetUserValue(orientation);
}

int ToolBar::GetOrientation() const {
    return container_->GetOrientation();
}

void ToolBar::SetTitle(const wxString& title) {
    title_ = title;
    SetLabel(GetDisplayTitle());
    // A floating frame's caption shows the new title whole.
    if (toolbars::Frame* frame = GetFloatingFrame(); frame && !frame->IsBeingDeleted())
        frame->FitToToolbar();
}

wxString ToolBar::GetDisplayTitle() const {
    return title_.empty() ? tarvo::ui::res::Translate(name_) : title_;
}

wxSize ToolBar::GetFullSize() const {
    const int orientation = GetOrientation();
    // A wrapped toolbar has no natural length: its height follows from the width it was given, so
    // its present size is the answer.
    if (orientation == kOrientationWrapped)
        return GetSize();
    // Measured without a limit and without cutLength_, so a toolbar that its bar has cut short
    // still reports the whole length it would like.
    const ItemSize strip = container_->CalcSize(0);
    const ItemSize panel = toolbars::LayoutToolbar(orientation, strip, kGripWidth, kChevronWidth).panel;
    return wxSize(panel.width, panel.height);
}

// Room for the grip and the chevron alone, with no item visible. The few pixels taken off differ
// by orientation: 3 in a column, 2 in a row.
int ToolBar::GetMinimumLength() const {
    return GetOrientation() == kOrientationColumn ? kGripWidth + kChevronWidth - 3
                                                  : kGripWidth + kChevronWidth - 2;
}

void ToolBar::SetCutLength(int length) {
    // A repeated length ends here, so a bar that hands out the same lengths again causes no new
    // layout.
    if (length == cutLength_)
        return;
    cutLength_ = length;
    LayoutControls();
}

void ToolBar::LayoutControls() {
    // SetClientSize below raises a size event whose handler calls this method again; layingOut_
    // turns that inner call away.
    if (!container_ || layingOut_)
        return;
    layingOut_ = true;
    const int orientation = GetOrientation();
    const bool decorators = orientation != kOrientationWrapped;
    const int grip = decorators ? kGripWidth : 0;
    // Wrapped, the present client width is the input and the items decide the height. In a row or
    // column the limit 0 gives the full strip, and shortening is left to cutLength_.
    const ItemSize strip = orientation == kOrientationWrapped ? container_->CalcSize(GetClientSize().x)
                                                              : container_->CalcSize(0);
    // A floating toolbar passes 0 here but keeps cutLength_ as it was.
    const toolbars::ToolbarGeometry g =
        toolbars::LayoutToolbar(orientation, strip, grip, kChevronWidth, decorators ? cutLength_ : 0);
    container_->SetSize(g.strip.x, g.strip.y, g.strip.width, g.strip.height);
    // The strip lays its items out now, not when the toolkit gets to its size event.
    container_->SetBounds(0, 0, g.strip.width, g.strip.height);
    if (decorators) {
        grip_->SetSize(g.grip.x, g.grip.y, g.grip.width, g.grip.height);
        chevron_->SetSize(g.chevron.x, g.chevron.y, g.chevron.width, g.chevron.height);
        // The chevron lies over the strip's last pixel.
        chevron_->Raise();
        // Which items overflow is known only after SetBounds has laid the strip out, so the
        // chevron is told last.
        chevron_->SetOverflow(container_->HasOverflow());
    }
    const wxSize panel(g.panel.width, g.panel.height);
    // Resizing only on a real difference spares a size event and a repaint when nothing moved.
    if (GetClientSize() != panel) {
        SetClientSize(panel);
        Refresh();
    }
    // Cleared before the bar and the frame are told, because they may resize this toolbar in turn
    // and that call must be able to lay it out.
    layingOut_ = false;
    // A docked toolbar whose buttons changed makes room for itself in its bar; the bar's own
    // sizing (cut or not) does not change the full size, so this does not feed back.
    const wxSize full = GetFullSize();
    if (full != reportedFullSize_) {
        // Stored before RecalcLayout, so a nested LayoutControls finds the size already reported
        // and does not call the bar again.
        reportedFullSize_ = full;
        if (DockBar* bar = GetDockBar(); bar && !bar->IsBeingDeleted() && decorators)
            bar->RecalcLayout();
    }
    // A floating toolbar whose buttons changed takes its frame along; the frame gives it the same
    // size back, so this does not feed back either.
    if (toolbars::Frame* frame = GetFloatingFrame(); frame && !frame->IsBeingDeleted() && !decorators &&
                                                     frame->GetClientSize() != frame->SizeFor(GetSize()))
        frame->FitToToolbar();
}

void ToolBar::AddButton(const wxString& commandName) {
    container_->AddButton(commandName);
    LayoutControls();
}

void ToolBar::AddSeparator() {
    container_->AddSeparator();
    LayoutControls();
}

int ToolBar::InsertButton(const wxString& commandName, const wxString& reference, bool before) {
    const int result = container_->InsertButton(commandName, reference, before);
    // The strip's own insert does not place the new item, so the layout has to happen here.
    if (result >= 0)
        LayoutControls();
    return result;
}

// The position counts only for buttons: combo boxes and text fields go to the end whatever
// reference and before say. A name the engine does not know becomes a button.
int ToolBar::InsertCommandItem(const wxString& commandName, const wxString& reference, bool before) {
    if (ITarvoComPtr<ITarvoUnknown> engine = toolbars::items::FindEngineCommand(commandName)) {
        toolbars::items::Item* field = nullptr;
        // Options are asked for first, so a command that offers both interfaces gets a combo box.
        if (engine.query<ITarvoOptionDrivenUiCommand>())
            field = container_->AddComboBox(commandName);
        else if (engine.query<ITarvoTextDrivenUiCommand>())
            field = container_->AddTextInput(commandName);
        else
            return InsertButton(commandName, reference, before);
        // Null means the name has an item already. Nothing was added, so no layout is needed.
        if (!field)
            return 1;
        LayoutControls();
        return 0;
    }
    return InsertButton(commandName, reference, before);
}

int ToolBar::InsertSeparator(const wxString& reference, bool before) {
    const int result = container_->InsertSeparator(reference, before);
    LayoutControls();
    return result;
}

void ToolBar::ClearButtons() {
    container_->ClearItems();
    // ClearItems only deletes; this shrinks the panel to its empty strip.
    LayoutControls();
}

std::vector<wxString> ToolBar::GetItemNames(bool includeSeparators) const {
    return container_->GetItemNames(includeSeparators);
}

bool ToolBar::IsButtonShown(const wxString& commandName) const {
    return container_->IsItemShown(commandName);
}

void ToolBar::SetButtonShown(const wxString& commandName, bool shown, bool relayoutParent) {
    const bool before = IsButtonShown(commandName);
    container_->SetItemShown(commandName, shown);
    // The state is compared before and after the call, not with the wanted value, so a request
    // that changed nothing costs no layout.
    if (IsButtonShown(commandName) == before)
        return;
    // This already lays the dock bar out when the full size changed; relayoutParent asks for it in
    // any case and repaints the toolbar too.
    LayoutControls();
    if (!relayoutParent)
        return;
    if (DockBar* bar = GetDockBar())
        bar->RecalcLayout();
    Refresh();
}

void ToolBar::SetShowTooltips(bool show) {
    container_->showToolTips = show;
    chevron_->showToolTips = show;
}

void ToolBar::DockTo(DockBar* bar) {
    if (!bar)
        return;
    DockTo(bar, bar->GetScreenPosition());
    // The base class's Show is called on purpose to bypass ToolBar::Show, which would lay the bar
    // out itself and refresh the Customize dialog. The bar is laid out once, by the next line.
    wxPanel::Show(true);
    bar->RecalcLayout();
}

void ToolBar::DrawBackground(wxDC& dc) {
    const wxSize size = GetClientSize();
    if (size.x <= 0 || size.y <= 0)
        return;
    // Only focus on the panel itself counts. With a child focused, such as a combo box, the
    // gradient is drawn as usual.
    if (FindFocus() == this) {
        dc.SetPen(*wxTRANSPARENT_PEN);
        dc.SetBrush(wxBrush(wxSystemSettings::GetColour(wxSYS_COLOUR_DESKTOP)));
        dc.DrawRectangle(0, 0, size.x, size.y);
        return;
    }
    if (GetOrientation() == kOrientationColumn) {
        // The body shades across the width, then a one-pixel line with the colours swapped closes
        // the right edge. For a panel 30 wide and 200 high the body is 30 by 199 and the line lies
        // at x = 29.
        const wxRect r(0, 0, size.x, std::max(0, size.y - 1));
        FillGradient(dc, r, kLight, kDark, kGradientHorizontal, 0);
        FillGradient(dc, wxRect(r.GetRight(), 0, 1, r.height), kDark, kLight, kGradientVertical, 0);
    } else {
        // The same idea turned: a panel 200 wide and 26 high gets a body of 199 by 26 and its
        // swapped line along y = 25.
        const wxRect r(0, 0, std::max(0, size.x - 1), size.y);
        FillGradient(dc, r, kLight, kDark, kGradientVertical, 4);
        FillGradient(dc, wxRect(0, r.GetBottom(), r.width, 1), kDark, kLight, kGradientVertical, 4);
    }
}

void ToolBar::OnPaint(wxPaintEvent&) {
    wxAutoBufferedPaintDC dc(this);
    // Asked again at each paint, so the chevron also follows strip changes that did not pass
    // through LayoutControls.
    chevron_->SetOverflow(container_->HasOverflow());
    DrawBackground(dc);
}

void ToolBar::OnSize(wxSizeEvent& event) {
    // For a floating toolbar this is where the items wrap anew to the width its frame gave it.
    LayoutControls();
    event.Skip();
}

// The toolkit expects a window that captures the mouse to handle this event. The drag cannot go on
// without the capture, so it ends where it is.
void ToolBar::OnCaptureLost(wxMouseCaptureLostEvent&) {
    EndDrag();
}

// ---- The toolbar list ----------------------------------------------------------------------

ToolBar* FindToolBar(const wxString& name) {
    for (ToolBar* toolbar : ToolbarList())
        if (toolbar->GetToolbarName() == name)
            return toolbar;
    return nullptr;
}

std::vector<wxString> GetToolBarNames() {
    std::vector<wxString> names;
    for (ToolBar* toolbar : ToolbarList())
        names.push_back(toolbar->GetToolbarName());
    return names;
}

ToolBar* CreateToolBar(const wxString& name, const wxString& title, int dockCode) {
    // An existing toolbar comes back untouched: the title and the dock code are ignored.
    if (ToolBar* existing = FindToolBar(name))
        return existing;
    InstallToolbarHooks();
    DockBar* bar = DockBar::FromDockCode(dockCode);
    // Without a bar the top window becomes the parent. With neither, nothing is created and the
    // caller gets null.
    wxWindow* parent = bar ? static_cast<wxWindow*>(bar) : (wxTheApp ? wxTheApp->GetTopWindow() : nullptr);
    if (!parent)
        return nullptr;
    auto* toolbar = new StandardToolbar(parent, name, title);
    // Listed before the menu and docking steps, so code they run can already find the toolbar by
    // name.
    ToolbarList().insert(toolbar);
    menu::AddToolbarMenuItem(toolbar);
    if (bar) {
        toolbar->DockTo(bar);
    } else {
        // Floating toolbars wait hidden until something docks or shows them.
        toolbar->wxPanel::Show(false);
        toolbar->SetOrientation(kOrientationWrapped);
    }
    return toolbar;
}

ToolBar* CreateCustomToolbar(const wxString& name, const wxString& title) {
    if (ToolBar* existing = FindToolBar(name))
        return existing;
    InstallToolbarHooks();
    // Code 2 is the top bar. Without one the toolbar hangs under the top window, where
    // DockUndockedToolbars can pick it up later.
    DockBar* bar = DockBar::FromDockCode(2);
    wxWindow* parent = bar ? static_cast<wxWindow*>(bar) : (wxTheApp ? wxTheApp->GetTopWindow() : nullptr);
    if (!parent)
        return nullptr;
    auto* toolbar = new CustomToolbar(parent, name, title);
    if (bar)
        bar->AddControlBar(toolbar);
    ToolbarList().insert(toolbar);
    menu::AddToolbarMenuItem(toolbar);
    return toolbar;
}

void DestroyToolBar(ToolBar* toolbar) {
    if (!toolbar)
        return;
    // Unlisted first, so nothing that runs during destruction finds it by name; the destructor's
    // own erase then has nothing to do. The pointer must not be used after this call.
    ToolbarList().erase(toolbar);
    toolbar->Destroy();
}

void SetShowTooltips(bool show) {
    for (ToolBar* toolbar : ToolbarList())
        toolbar->SetShowTooltips(show);
    g_showTooltips = show;
}

bool GetShowTooltips() {
    return g_showTooltips;
}

void RefreshToolbarItemStates() {
    // Works on a copy, because asking commands for their state may create or destroy toolbars and
    // upset a walk over the live set. The count test comes first, so a pointer whose toolbar has
    // gone is not followed.
    for (ToolBar* toolbar : std::set<ToolBar*>(ToolbarList())) {
        if (ToolbarList().count(toolbar) && toolbar->IsShown())
            toolbar->GetCommandContainer()->RefreshItemStates();
    }
}

void DockUndockedToolbars() {
    DockBar* bar = DockBar::FromDockCode(2);
    if (!bar)
        return;
    // One row after the toolbars the bar has, in a stable order (by name).
    std::vector<ToolBar*> undocked;
    for (ToolBar* toolbar : ToolbarList())
        if (!toolbar->GetDockBar() && !toolbar->GetFloatingFrame())
            undocked.push_back(toolbar);
    // The set is ordered by address, which can differ from run to run; names give the same row
    // each time.
    std::sort(undocked.begin(), undocked.end(),
              [](ToolBar* a, ToolBar* b) { return a->GetToolbarName() < b->GetToolbarName(); });
    // Rows count from 0, so the number of rows is the index of a new last one: with two rows, 0
    // and 1, this is 2. It is read once, before the insertions change the count.
    const int row = static_cast<int>(bar->GetRows().Rows().size());
    int position = 0;
    for (ToolBar* toolbar : undocked) {
        // The orientation and layout come before GetFullSize, which for a toolbar still wrapped
        // would answer its present size instead of its length along the bar.
        toolbar->SetOrientation(bar->IsVertical() ? kOrientationColumn : kOrientationRow);
        toolbar->LayoutControls();
        toolbar->wxPanel::Show(true);
        bar->InsertToolbar(toolbar, row, position);
        const wxSize full = toolbar->GetFullSize();
        // Each toolbar starts where the one before it ends: with full widths of 120 and 80 they
        // are inserted at 0 and 120.
        position += bar->IsVertical() ? full.y : full.x;
    }
    bar->RecalcLayout();
}

}  // namespace tarvo::ui::layout
