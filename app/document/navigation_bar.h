#pragma once
// The bar along the bottom of a document window: page layout buttons at the left, page
// navigation in the middle, zoom at the right, three command containers whose items are bound by
// name to the engine's commands (their icons, states and texts come from the commands). The page
// field and the zoom box show the document's own page and zoom. The bar asks the items again when
// the engine reports a command run (242) or a page change (61469). GUI thread only.

#include "brenwick/model.h"
#include "brenwick/session.h"

#include <wx/window.h>

#include <cstdint>

namespace tarvo::ui::toolbars {
class WindowBasedCommandContainer;
}

namespace tarvo::ui::document {

class DocumentWindow;

class NavigationBar : public wxWindow, public ITarvoEventListener {
public:
    // Subscribes to the session's events 242 and 61469 for its whole life.
    explicit NavigationBar(DocumentWindow* documentWindow);
    ~NavigationBar() override;

    // Hands the document to the three groups; the caller keeps its reference.
    void SetModel(ITarvoComPtr<ITarvoModelInfo> model);

    HRESULT queryInterface(const char* id, void** out) override;
    // The window belongs to its parent: reaching 0 deletes nothing.
    uint32_t addRef() override { return ++refs_; }
    uint32_t release() override { return refs_ > 0 ? --refs_ : 0; }
    HRESULT onEvent(uint32_t event, void* sender) override;

    struct NavigationState {
        std::uint8_t flags = 0;
        int32_t page = 0;
    };
    // Which of the four page moves are enabled (first 128, previous 64, next 32, last 16) and the
    // active document's current page (0 without one).
    static NavigationState ComputeNavigationState();

    using Group = tarvo::ui::toolbars::WindowBasedCommandContainer;
    Group* GetLayoutGroup() const { return layout_; }
    Group* GetNavigationGroup() const { return navigation_; }
    Group* GetZoomGroup() const { return zoom_; }
    // The height the bar needs for its tallest group, whatever height it was last given.
    int GetBarHeight() const { return barHeight_; }

private:
    void OnSize(wxSizeEvent& event);

    Group* layout_ = nullptr;
    Group* navigation_ = nullptr;
    Group* zoom_ = nullptr;
    uint32_t refs_ = 0;
    int barHeight_ = 0;
    NavigationState state_;
};

}  // namespace tarvo::ui::document
