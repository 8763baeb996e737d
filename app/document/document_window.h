#pragma once
// The base of the program's document windows: a client window that arranges the aux panes strip
// at the left, the sash that sizes it, the canvas the subclass hands in and the navigation bar
// along the bottom, and owns the rules for opening and closing the strip. GUI thread only.

#include "app/document/client_window.h"

#include "brenwick/panes.h"

class wxSashEvent;

namespace tarvo::ui::layout {
class SashControl;
}

namespace tarvo::ui::document {

class AuxPane;
class AuxPanesHolder;
class NavigationBar;

class DocumentWindow : public tarvo::objects::TarvoClientWindow {
public:
    static constexpr int kSashId = 500;

    // Makes no children yet: the subclass calls CreateChildren when it builds its canvas.
    explicit DocumentWindow(wxWindow* parent);
    ~DocumentWindow() override;

    // Makes the holder, the hidden sash and the navigation bar around the canvas (a child of
    // this window, which the window tree owns).
    void CreateChildren(wxWindow* canvas);

    // Keeps the first model, hands it to the navigation bar and makes one pane per registered
    // pane type, in name order.
    bool setModel(ITarvoComPtr<ITarvoModelInfo> model) override;
    // State 2 opens the strip, any other closes it; S_FALSE for a null object.
    HRESULT applyPanesState(ITarvoPanesState* state) override;

    // Whether the panes strip is open (the sash shows exactly then).
    bool AreDocPanesShown() const;
    bool IsDocPaneShown(const wxString& name) const;
    void ShowDocPane(const wxString& name);
    void ShowDocPaneWindow(wxWindow* paneWindow);
    void CloseDocPane(const wxString& name);
    void ShowDocPanes();
    void HideDocPanes();
    // Makes a pane from the type and opens the strip when panes are open; false when none was made.
    bool AddDocPane(ITarvoComPtr<ITarvoAuxPaneType> type);
    // Shows or hides the sash to match whether panes are open, then lays the children out.
    void SyncPanesStrip();

    wxWindow* GetCanvas() const { return canvas_; }
    AuxPanesHolder* GetHolder() const { return holder_; }
    tarvo::ui::layout::SashControl* GetSash() const { return sash_; }
    NavigationBar* GetNavigationBar() const { return navigationBar_; }
    int GetPanesWidth() const { return panesWidth_; }

protected:
    void OnSize(wxSizeEvent& event);
    void OnSashDragged(wxSashEvent& event);

private:
    void LayoutChildren();

    wxWindow* canvas_ = nullptr;
    AuxPanesHolder* holder_ = nullptr;
    tarvo::ui::layout::SashControl* sash_ = nullptr;
    int panesWidth_ = 220;
    NavigationBar* navigationBar_ = nullptr;
};

}  // namespace tarvo::ui::document
