// The navigation bar of document windows.
#include "app/document/navigation_bar.h"

#include "app/document/document_layout.h"
#include "app/document/document_window.h"

#include "brenwick/session_info.h"
#include "ui/commands/core/command.h"
#include "ui/commands/toolbars/command_container.h"
#include "ui/commands/toolbars/toolbar_item.h"

#include <algorithm>

namespace tarvo::ui::document {
namespace {

// The least height; the constructor makes the bar higher when a group needs it.
constexpr int kBarHeight = 30;
constexpr int kItemHeight = 26;

struct NavigationCommand {
    const char* name;
    std::uint8_t bit;
};
// Each command has a bit of its own, so one byte holds any mix of them: with only next and last
// enabled, the flags are 32 + 16 = 48.
constexpr NavigationCommand kNavigationCommands[] = {
    {"NavigateFirstPage.command", 128},
    {"NavigatePreviousPage.command", 64},
    {"NavigateNextPage.command", 32},
    {"NavigateLastPage.command", 16},
};

using tarvo::ui::toolbars::WindowBasedCommandContainer;

// Only buttons get the fixed height. The zoom box and the page field are added straight to their
// groups without it, which is why the bar may have to grow.
void AddDocButton(WindowBasedCommandContainer* group, const wxString& name) {
    group->AddDocButton(name);
    if (tarvo::ui::toolbars::items::Item* item = group->FindItem(name))
        item->SetHeight(kItemHeight);
}

// The measured size goes to both the group's window and its inner bounds, so the two agree. OnSize
// later reads the window's width to place the group.
void FitGroup(WindowBasedCommandContainer* group) {
    group->LayoutItems();
    const tarvo::ui::toolbars::ItemSize size = group->CalcSize(0);
    group->SetSize(size.width, size.height);
    group->SetBounds(0, 0, size.width, size.height);
}

}  // namespace

NavigationBar::NavigationBar(DocumentWindow* documentWindow)
    : wxWindow(documentWindow, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxBORDER_SUNKEN) {
    layout_ = new WindowBasedCommandContainer(this);
    zoom_ = new WindowBasedCommandContainer(this);
    navigation_ = new WindowBasedCommandContainer(this);
    SetSize(0, 0, 100, kBarHeight);

    AddDocButton(layout_, "LayoutOnePage.command");
    AddDocButton(layout_, "LayoutTwoPages.command");
    AddDocButton(zoom_, "ZoomIn.command");
    zoom_->AddComboBox("ZoomTo.command");
    AddDocButton(zoom_, "ZoomOut.command");
    AddDocButton(navigation_, "NavigateFirstPage.command");
    AddDocButton(navigation_, "NavigatePreviousPage.command");
    navigation_->AddTextInput("NavigatePageNumber.command");
    AddDocButton(navigation_, "NavigateNextPage.command");
    AddDocButton(navigation_, "NavigateLastPage.command");

    // Taken now, so that the first event has a real state to compare with.
    state_ = ComputeNavigationState();
    layout_->Move(0, 0);
    for (WindowBasedCommandContainer* group : {layout_, zoom_, navigation_})
        FitGroup(group);
    // GTK's text fields are taller than the original bar: grow the bar to them rather than clip.
    int tallest = 0;
    for (WindowBasedCommandContainer* group : {layout_, zoom_, navigation_})
        tallest = std::max(tallest, group->GetSize().y);
    // The sunken border takes its share of the window's height. With a tallest group of 34 and a
    // border of 4 in all, the bar becomes max(30, 38) = 38 high.
    const int border = GetSize().y - GetClientSize().y;
    barHeight_ = std::max(kBarHeight, tallest + border);
    SetSize(0, 0, 100, barHeight_);

    if (ITarvoComPtr<ITarvoSessionExt> session = CSessionInfo::getSession()) {
        session->subscribe(tarvo::engine::events::kCommandExecuted, this);
        session->subscribe(tarvo::engine::events::kCurrentPageChanged, this);
    }
    refs_ = 1;
    // Bound last: the handler measures all three groups, which must exist and be fitted by then.
    // The resizes above therefore place nothing; the document window's next layout does.
    Bind(wxEVT_SIZE, &NavigationBar::OnSize, this);
}

NavigationBar::~NavigationBar() {
    // Without this the session would still list a listener that is gone.
    if (ITarvoComPtr<ITarvoSessionExt> session = CSessionInfo::getSession())
        session->unsubscribe(this);
}

void NavigationBar::SetModel(ITarvoComPtr<ITarvoModelInfo> model) {
    for (WindowBasedCommandContainer* group : {layout_, navigation_, zoom_}) {
        group->SetContext(model.get());
        // The fields show this document's page and zoom from now on.
        group->RefreshItemStates();
    }
}

HRESULT NavigationBar::queryInterface(const char* id, void** out) {
    // A null argument or another id fails and leaves the caller's pointer untouched. Both known
    // ids give the listener base of this object, not its window part.
    if (!out || !id ||
        !(TarvoIidEquals(id, ITarvoUnknown::iid) || TarvoIidEquals(id, ITarvoEventListener::iid)))
        return E_FAIL;
    *out = static_cast<ITarvoEventListener*>(this);
    addRef();
    return S_OK;
}

HRESULT NavigationBar::onEvent(uint32_t event, void*) {
    if (event != tarvo::engine::events::kCommandExecuted &&
        event != tarvo::engine::events::kCurrentPageChanged)
        return S_OK;
    // Each item asks its command again and redraws when its look changed: the fields are windows
    // of their own, which a repaint of the strip alone would leave as they were.
    zoom_->RefreshItemStates();
    zoom_->Invalidate();
    // Worked out afresh and compared with state_, which holds what the page group was last
    // repainted for.
    const NavigationState now = ComputeNavigationState();
    navigation_->RefreshItemStates();
    // The page group is repainted only for a real change, while the other two are repainted on
    // both events. Going from page 3 to page 4 with all four moves enabled leaves the flags at
    // 240, but the page differs, so it repaints.
    if (now.flags != state_.flags || now.page != state_.page) {
        state_ = now;
        navigation_->Invalidate();
    }
    layout_->RefreshItemStates();
    layout_->Invalidate();
    return S_OK;
}

NavigationBar::NavigationState NavigationBar::ComputeNavigationState() {
    NavigationState state;
    // The flags come from the commands, not from the model, so they are kept in each early return
    // below, with the page left at 0.
    for (const NavigationCommand& c : kNavigationCommands) {
        tarvo::ui::commands::Command* command = tarvo::ui::commands::FindCommandByName(c.name);
        if (command && command->IsEnabled())
            state.flags |= c.bit;
    }
    ITarvoComPtr<ITarvoSessionExt> session = CSessionInfo::getSession();
    ITarvoComPtr<ITarvoModelInfo> model;
    if (!session || session->getActiveModel(model.put()) != S_OK || !model)
        return state;
    ITarvoComPtr<ITarvoViewState> viewState;
    if (FAILED(session->getViewState(model.get(), viewState.put())) || !viewState)
        return state;
    int32_t page = 0;
    // A view that cannot tell its page counts as being on page 1, while 0 is left for having no
    // model or view.
    state.page = SUCCEEDED(viewState->getPageNumber(&page)) ? page : 1;
    return state;
}

void NavigationBar::OnSize(wxSizeEvent& event) {
    // The layout group stays at the left edge where the constructor put it; only the other two
    // move with the width.
    const NavigationPlacement p = PlaceNavigationGroups(GetClientSize().x, layout_->GetSize().x,
                                                        navigation_->GetSize().x, zoom_->GetSize().x);
    zoom_->Move(p.zoomX, 0);
    navigation_->Move(p.navigationX, 0);
    event.Skip();
}

}  // namespace tarvo::ui::document
