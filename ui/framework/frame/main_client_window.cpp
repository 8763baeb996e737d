// The main window's client area: the docking workspace and the drop of whole tool windows.
#include "ui/framework/frame/main_client_window.h"

#include "ui/framework/model/dock_geometry.h"
#include "ui/framework/documents/docs_panes_place_holder.h"
#include "ui/framework/docking/drag_manager.h"
#include "ui/framework/controls/framework_utils.h"
#include "ui/framework/docking/palette.h"
#include "ui/framework/docking/panes_place_holder.h"
#include "ui/framework/controls/popup_windows.h"
#include "ui/framework/docking/tool_window.h"
#include "ui/framework/model/xml_attrs.h"

#include <wx/xml/xml.h>

namespace tarvo::ui::layout {

namespace {
// Provides the main window's client area: a window filled by one place holder, which is the layout
// manager for everything docked there. The constructor registers the window with the drag manager,
// and during a drag HitTest reads the code under the pointer, ShowDockPreview stores it and Dock
// acts on it. HideDockPreview clears that code, so a drop must be carried out before the preview
// is hidden. Save and Load pass the workspace on to the place holder, and Load also makes sure
// that the document area still has a site.
MainClientWindow* g_mainClient = nullptr;
const wxColour kPreviewColour(159, 169, 197);
constexpr unsigned char kPreviewAlpha = 225;
// The show state a Windows placement would give a normal child window; GTK has none to read.
constexpr int kShowNormal = 1;
}  // namespace

MainClientWindow::MainClientWindow(wxWindow* frame)
    : wxWindow(frame, wxID_ANY, wxDefaultPosition, wxDefaultSize, 0, wxPanelNameStr) {
    g_mainClient = this;
    placeHolder_ = new GenericPanesPlaceHolder(this);
    // Needs placeHolder_ to exist already, as the document area is created for that parent.
    GetDocPanesPlaceHolder(placeHolder_, nullptr, kSideRight);
    placeHolder_->Show();
    DragManager::Get().SetDockIndicatorsTarget(this);
    SetLabel("MainClientWindow");
    Bind(wxEVT_SIZE, [this](wxSizeEvent&) { FitPanesPlaceHolder(); });
}

MainClientWindow::~MainClientWindow() {
    // Clears the pointer only if it still names this window, so a newer instance stays registered
    // when an older one dies.
    if (g_mainClient == this)
        g_mainClient = nullptr;
}

MainClientWindow* MainClientWindow::Get() {
    return g_mainClient;
}

LayoutManager* MainClientWindow::GetLayoutManager() {
    return placeHolder_;
}

void MainClientWindow::FitPanesPlaceHolder() {
    if (placeHolder_) {
        const wxSize size = GetClientSize();
        placeHolder_->SetSize(0, 0, size.x, size.y, wxSIZE_USE_EXISTING);
    }
}

// HitTest and Dock do not ask for this answer; they work through the registration as indicator
// target made in the constructor.
bool MainClientWindow::CanDock(DraggedObject*) {
    return false;
}

int MainClientWindow::HitTest(DraggedObject* dragged, const wxPoint& screenPoint) {
    // Centres the docker on each test, so it follows a client area that has moved or changed size.
    EnterSite(dragged);
    CentralDocker* docker = DragManager::Get().GetCentralDocker();
    const int code = docker ? docker->HitTest(screenPoint) : kDockNone;
    if (code != kDockNone) {
        EnterSite(dragged);
        if (CentralDocker* d = DragManager::Get().GetCentralDocker())
            d->Highlight(code);
    }
    return code;
}

void MainClientWindow::ShowDockPreview(DraggedObject* dragged, int code) {
    // The whole place holder is the default, which serves the centre code and objects without a
    // usable layout manager. A side code replaces it with the strip that the tool window's tree
    // would take; the null site stands for the workspace as a whole.
    wxRect rect = layout::GetScreenRect(placeHolder_);
    dockCode_ = code;
    auto* tool = dynamic_cast<ToolWindow*>(dragged);
    auto* toolManager = tool ? dynamic_cast<LayoutManagerImpl*>(tool->GetLayoutManager()) : nullptr;
    if (code >= kDockUp && code <= kDockRight && toolManager)
        rect = placeHolder_->GetDockPreviewRect(toolManager->GetRoot(), nullptr, DockCodeToSide(code));
    DragManager& manager = DragManager::Get();
    if (!manager.GetPreviewWindow()) {
        PatternWindow* preview = manager.CreatePreviewWindow();
        preview->colour = kPreviewColour;
        preview->SetTransparency(kPreviewAlpha);
        preview->PlaceAt(rect);
        preview->ShowWithoutFocus();
    }
    previewRect_ = rect;
    if (PatternWindow* preview = manager.GetPreviewWindow())
        preview->Refresh();
}

void MainClientWindow::HideDockPreview(DraggedObject*) {
    DragManager& manager = DragManager::Get();
    if (PatternWindow* preview = manager.GetPreviewWindow())
        preview->Refresh();
    manager.DestroyPreviewWindow();
    dockCode_ = kDockNone;
}

void MainClientWindow::Dock(DraggedObject* dragged) {
    const int code = dockCode_;
    if (auto* tool = dynamic_cast<ToolWindow*>(dragged)) {
        if (code == kDockCentre) {
            TabbedDocsPanesPlaceHolder* area = TabbedDocsPanesPlaceHolder::Get();
            // The documents pane is reached only through the DocumentsDropTarget interface.
            // Without an area or a pane the cast gives null and the palettes stay in the tool
            // window.
            if (auto* documents =
                    dynamic_cast<DocumentsDropTarget*>(area ? area->GetDocumentsPane() : nullptr))
                for (Palette* palette : GetDraggedPalettes(dragged))
                    documents->AddDocument(palette, true);
        } else if (code >= kDockUp && code <= kDockRight) {
            if (auto* toolManager = dynamic_cast<LayoutManagerImpl*>(tool->GetLayoutManager())) {
                // Ownership of the tree moves from the tool window's manager to the place holder,
                // so the tool window can be empty afterwards and is tested for that below.
                if (std::unique_ptr<ILayoutSite> tree = toolManager->RemoveSite(nullptr))
                    placeHolder_->DockSite(std::move(tree), nullptr, DockCodeToSide(code), 0);
            }
        }
        CloseToolWindowIfEmpty(tool);
    }
    dockCode_ = kDockNone;
    DragManager::Get().DestroyPreviewWindow();
}

void MainClientWindow::EnterSite(DraggedObject*) {
    DragManager& manager = DragManager::Get();
    manager.ShowCentralDocker(this);
    CentralDocker* docker = manager.GetCentralDocker();
    if (!docker)
        return;
    const wxRect self = layout::GetScreenRect(this);
    const wxRect d = docker->GetScreenRect();
    // Right and bottom are the last pixels inside, as window rectangles have them.
    const int x = (self.x + self.GetRight() + d.x - d.GetRight()) / 2;
    const int y = self.y + (self.GetBottom() + d.y - self.y - d.GetBottom()) / 2;
    docker->Move(x, y);
}

void MainClientWindow::LeaveSite(DraggedObject*) {
    if (CentralDocker* docker = DragManager::Get().GetCentralDocker())
        docker->Hide();
}

wxXmlNode* MainClientWindow::Save() {
    auto* element = new wxXmlNode(wxXML_ELEMENT_NODE, "mainclientwindow");
    XmlSaveWindowRect(element, this);
    XmlSetIntAttr(element, "formState", kShowNormal);
    if (placeHolder_)
        element->AddChild(placeHolder_->Save());
    return element;
}

bool MainClientWindow::Load(const wxXmlNode* element) {
    if (!element)
        return false;
    XmlApplyWindowRect(element, this);
    const wxXmlNode* child = element->GetChildren();
    // Text nodes such as line breaks may come before the first element, and only that element is
    // loaded.
    while (child && child->GetType() != wxXML_ELEMENT_NODE)
        child = child->GetNext();
    if (child && placeHolder_)
        placeHolder_->Load(child);
    // A stored workspace without the document area must not lose it: it goes back at the right.
    TabbedDocsPanesPlaceHolder* area = TabbedDocsPanesPlaceHolder::Get();
    // The area can still be a child window of the place holder while the loaded layout has no site
    // for it; without a site it would get no place.
    if (area && placeHolder_ && area->GetParent() == placeHolder_ && !placeHolder_->FindSite(area)) {
        placeHolder_->AddWindow(area, nullptr, kSideRight, 0);
        placeHolder_->ShowWindow(area);
    }
    return true;
}

}  // namespace tarvo::ui::layout
