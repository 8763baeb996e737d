// Windows the registry makes for the engine: PDF views and the engine's palettes.
#include "app/client/widget_factory.h"

#include "app/client/client_app.h"
#include "app/document/external_palette.h"
#include "app/document/pdf_view.h"

#include "ui/framework/docking/palettes_tab_control.h"
#include "ui/framework/docking/tabbed_palettes_holder.h"
#include "ui/framework/controls/file_display_name.h"

#include <wx/artprov.h>

#include <map>

namespace tarvo::objects {
namespace {

// The map is built on first use, so a registration that runs during static initialisation still
// finds it. It holds bare pointers and frees none of them.
std::map<wxString, ITarvoPaletteDescription*>& Descriptions() {
    static std::map<wxString, ITarvoPaletteDescription*> descriptions;
    return descriptions;
}

}  // namespace

void RegisterPaletteDescription(const wxString& name, ITarvoPaletteDescription* description) {
    Descriptions()[name] = description;
}

// Looks up with find, because operator[] would add a null entry for each unknown name asked for.
ITarvoPaletteDescription* FindPaletteDescription(const wxString& name) {
    auto it = Descriptions().find(name);
    return it == Descriptions().end() ? nullptr : it->second;
}

void Tests_ClearPaletteDescriptions() {
    Descriptions().clear();
}

WidgetFactory::Window::Window(wxString id, wxString param, wxWindow* window, wxBitmapBundle icon,
                              wxString title)
    : id_(std::move(id)),
      param_(std::move(param)),
      window_(window),
      icon_(std::move(icon)),
      title_(std::move(title)) {}

// The title is stored before the tab strip is invalidated, so a strip that asks GetTitle while
// repainting gets the new text. A null window just stores the title.
void WidgetFactory::Window::SetTitle(const wxString& title) {
    title_ = title;
    auto* holder = window_ ? dynamic_cast<tarvo::ui::layout::TabbedPalettesHolder*>(
                                 tarvo::ui::layout::GetPalettesHolderOf(window_))
                           : nullptr;
    if (holder && holder->GetTabStrip())
        holder->GetTabStrip()->Invalidate(true);
}

tarvo::ui::layout::WindowCreateInfo* WidgetFactory::CreateWindowInfo(wxWindow* parent, const wxString& id,
                                                                     const wxString& param) {
    // Tested ahead of the palette table, so a palette registered as "PdfDocument" is not reached
    // from here. The match is case-sensitive.
    if (id == "PdfDocument") {
        tarvo::ui::layout::RegisterDocumentId(id);
        auto* view = new tarvo::ui::document::PdfView(parent);
        return new Window(id, param, view, wxArtProvider::GetBitmapBundle(wxART_NORMAL_FILE, wxART_MENU),
                          tarvo::ui::FileNameForDisplay(GetFileNamePart(param)));
    }
    // The description is looked up before a window is made, so an unknown id leaves no stray child
    // under the parent.
    ITarvoPaletteDescription* description = FindPaletteDescription(id);
    if (!description)
        return nullptr;
    // As a wxWidgets child the palette is destroyed by its parent; the returned record only points
    // at it.
    auto* palette = new tarvo::ui::document::ExternalPalette(parent, id, description);
    return new Window(id, param, palette, palette->GetPaneIcon(), palette->GetPaneTitle());
}

}  // namespace tarvo::objects
