#pragma once
// The window creator the application registers for documents ("PdfDocument") and, as the
// fallback, for the engine's palettes; and the process-wide table of the palettes the engine
// describes. GUI thread only.

#include "brenwick/panes.h"

#include "ui/framework/frame/window_registry.h"

namespace tarvo::objects {

// Stores the description under the name, replacing an earlier one. Not counted: the engine's
// descriptions outlive the program's use of them.
void RegisterPaletteDescription(const wxString& name, ITarvoPaletteDescription* description);
// Null when none is registered under the name.
ITarvoPaletteDescription* FindPaletteDescription(const wxString& name);
// Forgets every description (tests).
void Tests_ClearPaletteDescriptions();

class WidgetFactory : public tarvo::ui::layout::WindowCreator {
public:
    // The record the factory answers; destroys nothing but itself.
    class Window : public tarvo::ui::layout::WindowCreateInfo {
    public:
        Window(wxString id, wxString param, wxWindow* window, wxBitmapBundle icon, wxString title);
        wxString GetId() const override { return id_; }
        wxString GetParam() const override { return param_; }
        void SetParam(const wxString& param) override { param_ = param; }
        wxWindow* GetWindow() const override { return window_; }
        wxBitmapBundle GetIcon() const override { return icon_; }
        wxString GetTitle() const override { return title_; }
        // Also has a tabbed palettes holder above the window lay out and repaint its tabs.
        void SetTitle(const wxString& title) override;

    private:
        wxString id_, param_;
        wxWindow* window_;
        wxBitmapBundle icon_;
        wxString title_;
    };

    // "PdfDocument": a PDF view (the id becomes a document id); any other id: the engine's palette
    // of that name, or null when the engine described none.
    tarvo::ui::layout::WindowCreateInfo* CreateWindowInfo(wxWindow* parent, const wxString& id,
                                                          const wxString& param) override;

protected:
    ~WidgetFactory() = default;
};

}  // namespace tarvo::objects
