#include "app/transfer/drop_target.h"

#include <wx/app.h>
#include <wx/dnd.h>
#include <wx/utils.h>
#include <wx/weakref.h>
#include <wx/window.h>

namespace shared::dnd {

namespace {

// The toolkit suggests one effect; it stands for the effects the drag allows.
DWORD AllowedEffects(wxDragResult suggested) {
    switch (suggested) {
        case wxDragCopy:
            return DROPEFFECT_COPY;
        case wxDragMove:
            return DROPEFFECT_MOVE;
        case wxDragLink:
            return DROPEFFECT_LINK;
        default:
            return DROPEFFECT_NONE;
    }
}

wxDragResult ToDragResult(DWORD effect) {
    if (effect & DROPEFFECT_COPY)
        return wxDragCopy;
    if (effect & DROPEFFECT_MOVE)
        return wxDragMove;
    if (effect & DROPEFFECT_LINK)
        return wxDragLink;
    return wxDragNone;
}

DWORD CurrentKeyState() {
    const wxMouseState state = wxGetMouseState();
    DWORD keys = 0;
    keys |= state.LeftIsDown() ? MK_LBUTTON : 0;
    keys |= state.RightIsDown() ? MK_RBUTTON : 0;
    keys |= state.MiddleIsDown() ? MK_MBUTTON : 0;
    keys |= state.ShiftDown() ? MK_SHIFT : 0;
    keys |= state.ControlDown() ? MK_CONTROL : 0;
    keys |= state.AltDown() ? MK_ALT : 0;
    return keys;
}

// A data object that lists formats without data; the toolkit fills in the one it fetches.
DataObject* PendingFormats(const std::vector<wxDataFormat>& formats) {
    auto* data = new DataObject;
    for (const wxDataFormat& format : formats)
        data->AppendEntry(DataEntry{format, nullptr});
    return data;
}

}  // namespace

// The toolkit's drop target of a registered window. The window owns and deletes it; it points
// at its DropTarget without holding a reference, and each forgets the other when it goes.
class DropTargetAdapter : public wxDropTarget {
public:
    explicit DropTargetAdapter(DropTarget* owner) : owner_(owner) { AcceptAll(); }
    ~DropTargetAdapter() override {
        if (owner_) {
            owner_->adapter_ = nullptr;
            owner_->window_ = nullptr;
        }
    }

    wxDragResult OnEnter(wxCoord x, wxCoord y, wxDragResult def) override {
        if (!owner_)
            return wxDragNone;
        // Only the formats are known while the drag hovers.
        auto* dragged = new DataObject;
        for (const wxDataFormat& format : owner_->GetAcceptedFormats()) {
            if (Offers(format))
                dragged->AppendEntry(DataEntry{format, nullptr});
        }
        // Page rows bring a directive and files in their one format.
        if (dragged->FindEntry(PageDragFormat())) {
            dragged->AppendEntry(DataEntry{wxDataFormat(wxDF_FILENAME), nullptr});
            dragged->AppendEntry(DataEntry{DropDirectiveFormat(), nullptr});
        }
        owner_->dropPending_ = false;
        DWORD effect = AllowedEffects(def);
        Guard guard(owner_);
        owner_->DragEnter(dragged, CurrentKeyState(), ScreenPoint(x, y), &effect);
        return ToDragResult(effect);
    }

    wxDragResult OnDragOver(wxCoord x, wxCoord y, wxDragResult def) override {
        if (!owner_)
            return wxDragNone;
        DWORD effect = AllowedEffects(def);
        Guard guard(owner_);
        owner_->DragOver(CurrentKeyState(), ScreenPoint(x, y), &effect);
        return ToDragResult(effect);
    }

    void OnLeave() override {
        if (!owner_ || !wxTheApp)
            return;
        // GTK announces a leave right before a drop, too: leave only if no drop follows.
        DropTarget* target = owner_;
        const unsigned generation = target->dragGeneration_;
        target->AddRef();
        wxTheApp->CallAfter([target, generation] {
            if (!target->dropPending_ && target->dragGeneration_ == generation)
                target->DragLeave();
            target->Release();
        });
    }

    bool OnDrop(wxCoord, wxCoord) override {
        if (!owner_ || !owner_->dragged_)
            return false;
        // The toolkit fetches one format: the first accepted one that the drag offers, which is
        // the page rows' format when the drag has it.
        const auto& offered = owner_->dragged_->GetEntries();
        if (offered.empty())
            return false;
        fetching_ = offered.front().format;
        SetDataObject(PendingFormats({fetching_}));
        owner_->dropPending_ = true;
        return true;
    }

    wxDragResult OnData(wxCoord x, wxCoord y, wxDragResult def) override {
        if (!owner_)
            return wxDragNone;
        Guard guard(owner_);
        wxDragResult result = wxDragNone;
        if (owner_->dragged_ && GetData()) {
            auto* received = static_cast<DataObject*>(GetDataObject());
            if (const DataEntry* entry = received->FindEntry(fetching_); entry && entry->medium) {
                if (fetching_ == PageDragFormat())
                    AppendPageDrag(*owner_->dragged_, entry->medium->data(), entry->medium->size());
                else
                    owner_->dragged_->AppendEntry(*entry);
            }
            DWORD effect = AllowedEffects(def);
            const HRESULT hr = owner_->Drop(owner_->dragged_, CurrentKeyState(), ScreenPoint(x, y), &effect);
            result = SUCCEEDED(hr) ? ToDragResult(effect) : wxDragNone;
        }
        // The target may have gone during the drop; owner_ is null then.
        if (owner_) {
            owner_->dropPending_ = false;
            AcceptAll();
        }
        return result;
    }

    DropTarget* owner_;
    bool busy_ = false;

private:
    // Keeps the target alive, and the adapter in place, while a call into it runs.
    struct Guard {
        explicit Guard(DropTarget* target) : target_(target) {
            target_->AddRef();
            adapter_ = target_->adapter_;
            if (adapter_)
                adapter_->busy_ = true;
        }
        ~Guard() {
            // A last release here defers the unregistering while busy_ is still set.
            target_->Release();
            if (adapter_)
                adapter_->busy_ = false;
        }
        DropTarget* target_;
        DropTargetAdapter* adapter_;
    };

    void AcceptAll() {
        if (owner_)
            SetDataObject(PendingFormats(owner_->GetAcceptedFormats()));
    }

    // Whether the drag offers a format: asked by matching the drag against that format alone.
    bool Offers(const wxDataFormat& format) {
        SetDataObject(PendingFormats({format}));
        const bool offered = GetMatchingPair() == format;
        AcceptAll();
        return offered;
    }

    wxPoint ScreenPoint(wxCoord x, wxCoord y) const {
        wxWindow* window = owner_ ? owner_->window_ : nullptr;
        return window ? window->ClientToScreen(wxPoint(x, y)) : wxPoint(x, y);
    }

    wxDataFormat fetching_;
};

HRESULT DropTarget::DragEnter(DataObject* data, DWORD keyState, const wxPoint& point, DWORD* effect) {
    ReleaseDraggedData();
    ++dragGeneration_;
    dragged_ = data;
    if (dragged_)
        dragged_->AddRef();
    if (effect)
        OnDragOver(keyState, point.x, point.y, effect);
    return S_OK;
}

HRESULT DropTarget::DragOver(DWORD keyState, const wxPoint& point, DWORD* effect) {
    if (effect)
        OnDragOver(keyState, point.x, point.y, effect);
    return S_OK;
}

HRESULT DropTarget::DragLeave() {
    ReleaseDraggedData();
    return S_OK;
}

HRESULT DropTarget::Drop(DataObject*, DWORD keyState, const wxPoint& point, DWORD* effect) {
    if (window_)
        window_->SetFocus();
    DWORD ignored = DROPEFFECT_NONE;
    const HRESULT hr = OnDrop(keyState, point.x, point.y, effect ? effect : &ignored);
    ReleaseDraggedData();
    return hr;
}

std::vector<wxDataFormat> DropTarget::GetAcceptedFormats() const {
    return {PageDragFormat(), wxDataFormat(wxDF_FILENAME), DropDirectiveFormat()};
}

void DropTarget::OnDragOver(DWORD, int, int, DWORD* effect) {
    if (*effect & DROPEFFECT_COPY)
        *effect = DROPEFFECT_COPY;
    else if (*effect & DROPEFFECT_LINK)
        *effect = DROPEFFECT_LINK;
    else if (*effect & DROPEFFECT_MOVE)
        *effect = DROPEFFECT_MOVE;
    else
        *effect = DROPEFFECT_NONE;
}

bool DropTarget::RegisterDragDrop(wxWindow* window) {
    if (!window || adapter_)
        return false;
    adapter_ = new DropTargetAdapter(this);
    window_ = window;
    window->SetDropTarget(adapter_);  // the window owns the adapter
    return true;
}

void DropTarget::ReleaseDraggedData() {
    if (DataObject* data = dragged_) {
        dragged_ = nullptr;
        data->Release();
    }
}

DropTarget::~DropTarget() {
    ReleaseDraggedData();
    if (!adapter_)
        return;
    adapter_->owner_ = nullptr;
    wxWindow* window = window_;
    DropTargetAdapter* adapter = adapter_;
    if (!adapter->busy_) {
        window->SetDropTarget(nullptr);
        return;
    }
    // Released from inside one of the adapter's own calls: unregister once that call is over.
    wxWeakRef<wxWindow> ref(window);
    if (wxTheApp)
        wxTheApp->CallAfter([ref, adapter] {
            if (ref && ref->GetDropTarget() == adapter)
                ref->SetDropTarget(nullptr);
        });
}

}  // namespace shared::dnd
