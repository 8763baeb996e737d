// The navigation bar of document windows.
#include "app/document/navigation_bar.h"

#include "app/document/document_layout.h"
#include "app/document/document_window.h"

#include "brenwick/session_info.h"
#include "ui/commands/core/command.h"

#include <algorithm>

namespace tarvo::ui::document {
namespace {

constexpr int kBarHeight = 30;
constexpr int kItemHeight = 26;

struct NavigationCommand {
    const char* name;
    std::uint8_t bit;
};
constexpr NavigationCommand kNavigationCommands[] = {
    {"NavigateFirstPage.command", 128},
    {"NavigatePreviousPage.command", 64},
    {"NavigateNextPage.command", 32},
    {"NavigateLastPage.command", 16},
};

void AddDocButton(CommandGroup& group, const wxString& name) {
    group.AddDocButton(name);
    if (CommandButton* item = group.FindItem(name))
        item->SetItemHeight(kItemHeight);
}

void FitGroup(CommandGroupWindow* window) {
    window->Group().LayoutItems();
    const wxSize size = window->Group().CalcSize(0);
    window->SetSize(size);
    window->Group().SetBounds(0, 0, size.x, size.y);
}

}  // namespace

NavigationBar::NavigationBar(DocumentWindow* documentWindow)
    : wxWindow(documentWindow, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxBORDER_SUNKEN) {
    layout_ = new CommandGroupWindow(this);
    zoom_ = new CommandGroupWindow(this);
    navigation_ = new CommandGroupWindow(this);
    SetSize(0, 0, 100, kBarHeight);

    AddDocButton(layout_->Group(), "LayoutOnePage.command");
    AddDocButton(layout_->Group(), "LayoutTwoPages.command");
    AddDocButton(zoom_->Group(), "ZoomIn.command");
    zoom_->Group().AddComboBox("ZoomTo.command", 100);
    AddDocButton(zoom_->Group(), "ZoomOut.command");
    AddDocButton(navigation_->Group(), "NavigateFirstPage.command");
    AddDocButton(navigation_->Group(), "NavigatePreviousPage.command");
    navigation_->Group().AddTextInput("NavigatePageNumber.command", 50);
    AddDocButton(navigation_->Group(), "NavigateNextPage.command");
    AddDocButton(navigation_->Group(), "NavigateLastPage.command");

    state_ = ComputeNavigationState();
    layout_->Move(0, 0);
    for (CommandGroupWindow* group : {layout_, zoom_, navigation_})
        FitGroup(group);
    // GTK's text fields are taller than the original bar: grow the bar to them rather than clip.
    int tallest = 0;
    for (CommandGroupWindow* group : {layout_, zoom_, navigation_})
        tallest = std::max(tallest, group->GetSize().y);
    const int border = GetSize().y - GetClientSize().y;
    barHeight_ = std::max(kBarHeight, tallest + border);
    SetSize(0, 0, 100, barHeight_);

    if (ITarvoComPtr<ITarvoSessionExt> session = CSessionInfo::getSession()) {
        session->subscribe(tarvo::engine::events::kCommandExecuted, this);
        session->subscribe(tarvo::engine::events::kCurrentPageChanged, this);
    }
    refs_ = 1;
    Bind(wxEVT_SIZE, &NavigationBar::OnSize, this);
}

NavigationBar::~NavigationBar() {
    if (ITarvoComPtr<ITarvoSessionExt> session = CSessionInfo::getSession())
        session->unsubscribe(this);
}

void NavigationBar::SetModel(ITarvoComPtr<ITarvoModelInfo> model) {
    for (CommandGroupWindow* group : {layout_, navigation_, zoom_})
        group->Group().SetContext(model);
}

HRESULT NavigationBar::queryInterface(const char* id, void** out) {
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
    zoom_->Refresh();
    const NavigationState now = ComputeNavigationState();
    if (now.flags != state_.flags || now.page != state_.page) {
        state_ = now;
        navigation_->Refresh();
    }
    layout_->Refresh();
    return S_OK;
}

NavigationBar::NavigationState NavigationBar::ComputeNavigationState() {
    NavigationState state;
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
    state.page = SUCCEEDED(viewState->getPageNumber(&page)) ? page : 1;
    return state;
}

void NavigationBar::OnSize(wxSizeEvent& event) {
    const NavigationPlacement p = PlaceNavigationGroups(GetClientSize().x, layout_->GetSize().x,
                                                        navigation_->GetSize().x, zoom_->GetSize().x);
    zoom_->Move(p.zoomX, 0);
    navigation_->Move(p.navigationX, 0);
    event.Skip();
}

}  // namespace tarvo::ui::document
