#include "app/transfer/clipboard.h"

#include "app/transfer/clipboard_tracking.h"
#include "app/transfer/data_object.h"
#include "ui/framework/controls/tooltip.h"

#include <wx/clipbrd.h>
#include <wx/dataobj.h>
#include <wx/toolbar.h>

#include <algorithm>

namespace tarvo::ui::clipboard {

namespace {

DataExchange* g_current = nullptr;
bool g_tracking = false;

// Data from another program: a format larger than this is not taken.
constexpr std::size_t kMaxClipboardBlock = 64u << 20;

void TrackClipboardTarget(HookEvent* event) {
    if (detail::Track(event, g_current) == detail::Tracked::Changed)
        ClipboardTargetChangedDelegate.Invoke();
}

void StartTracking() {
    // One registration for all carriers: a listener per constructed window would pile up.
    if (g_tracking)
        return;
    AddFocusHookListener(&TrackClipboardTarget);
    g_tracking = true;
}

bool IsToolBarClass(const wxClassInfo* info) {
    for (; info; info = info->GetBaseClass1()) {
        if (wxStrcmp(info->GetClassName(), wxT("ToolBar")) == 0 || info == wxCLASSINFO(wxToolBar))
            return true;
    }
    return false;
}

// The toolkit's clipboard cannot list what it holds: these are the formats asked for, the
// standard ones and every custom format the program put there itself.
std::vector<wxDataFormat>& KnownFormats() {
    static std::vector<wxDataFormat> formats = {
        wxDataFormat(wxDF_UNICODETEXT), wxDataFormat(wxDF_TEXT),   wxDataFormat(wxDF_HTML),
        wxDataFormat(wxDF_FILENAME),    wxDataFormat(wxDF_BITMAP), shared::dnd::DropDirectiveFormat()};
    return formats;
}

void RememberFormat(const wxDataFormat& format) {
    auto& known = KnownFormats();
    if (std::find(known.begin(), known.end(), format) == known.end())
        known.push_back(format);
}

// Opens the toolkit's clipboard unless someone holds it open already.
bool OpenClipboard() {
    wxClipboard* clipboard = wxTheClipboard;
    return clipboard && !clipboard->IsOpened() && clipboard->Open();
}

}  // namespace

namespace detail {

bool KeepsCurrentTarget(wxWindow* window) {
    for (wxWindow* w = window; w; w = w->GetParent()) {
        if (IsToolBarClass(w->GetClassInfo()))
            return true;
    }
    for (wxWindow* w = window; w; w = w->GetParent()) {
        if (dynamic_cast<tarvo::ui::widgets::DesktopChild*>(w))
            return true;
    }
    return false;
}

}  // namespace detail

DataExchange::DataExchange() {
    StartTracking();
}

DataExchange::~DataExchange() {
    if (g_current == this)
        g_current = nullptr;
}

void DataExchange::StopTracking() {
    if (g_tracking)
        RemoveFocusHookListener(&TrackClipboardTarget);
    g_tracking = false;
    g_current = nullptr;
}

DataExchange* GetCurrentClipboardTarget() {
    return g_current;
}

events::CDelegate0<void> ClipboardTargetChangedDelegate;

HRESULT CopyToClipboard(wxWindow* /*owner*/, const wxDataObject* data) {
    if (!data)
        return E_POINTER;
    // Copy every readable format first, so the clipboard gets an object of its own and the
    // caller's stays untouched.
    auto* copy = new shared::dnd::DataObject;
    const std::size_t count = data->GetFormatCount(wxDataObject::Get);
    std::vector<wxDataFormat> formats(count);
    if (count)
        data->GetAllFormats(formats.data(), wxDataObject::Get);
    for (const wxDataFormat& format : formats) {
        shared::dnd::DataBlock block;
        // A format the object cannot give is left out, as the transfer always did.
        if (shared::dnd::ReadFormat(*data, format, block, kMaxClipboardBlock))
            copy->AppendData(format, block.data(), block.size());
    }
    if (!OpenClipboard()) {
        delete static_cast<wxDataObject*>(copy);
        return E_ACCESSDENIED;
    }
    wxTheClipboard->Clear();
    bool taken = true;
    if (copy->GetEntries().empty()) {
        delete static_cast<wxDataObject*>(copy);
    } else {
        for (const auto& entry : copy->GetEntries())
            RememberFormat(entry.format);
        // The clipboard owns the object from here on, whether or not it took the data.
        taken = wxTheClipboard->SetData(copy);
    }
    wxTheClipboard->Close();
    return taken ? S_OK : E_FAIL;
}

}  // namespace tarvo::ui::clipboard

namespace shared::dnd {

HRESULT DataObject::FillFromClipboard() {
    if (!tarvo::ui::clipboard::OpenClipboard())
        return E_ACCESSDENIED;
    std::size_t appended = 0;
    bool failed = false;
    for (const wxDataFormat& format : tarvo::ui::clipboard::KnownFormats()) {
        if (!wxTheClipboard->IsSupported(format))
            continue;
        wxCustomDataObject read(format);
        if (!wxTheClipboard->GetData(read) || read.GetSize() > tarvo::ui::clipboard::kMaxClipboardBlock) {
            failed = true;
            continue;
        }
        AppendData(format, read.GetData(), read.GetSize());
        ++appended;
    }
    wxTheClipboard->Close();
    // A format that could not be read does not cost the others; it is a failure only when it
    // leaves nothing to paste.
    if (appended)
        return S_OK;
    return failed ? E_FAIL : S_FALSE;
}

}  // namespace shared::dnd
