// The window registry: creators by id, document ids and the records of created windows.
#include "ui/framework/frame/window_registry.h"

#include "ui/framework/docking/palette.h"

#include <wx/app.h>
#include <wx/window.h>

#include <algorithm>
#include <map>
#include <memory>
#include <set>
#include <vector>

namespace tarvo::ui::layout {

namespace {

struct Registry {
    std::map<wxString, WindowCreator*> creators;
    std::set<wxString> documentIds;
    std::vector<std::unique_ptr<WindowCreateInfo>> records;
};

// The registry is built on the first call, so a creator can register itself from another file's
// static initialiser.
Registry& TheRegistry() {
    static Registry registry;
    return registry;
}

}  // namespace

void RegisterWindowCreator(const wxString& id, WindowCreator* creator) {
    if (creator)
        TheRegistry().creators[id] = creator;
    else
        TheRegistry().creators.erase(id);
}

void RegisterDocumentId(const wxString& id) {
    TheRegistry().documentIds.insert(id);
}

bool IsDocumentId(const wxString& id) {
    return TheRegistry().documentIds.count(id) > 0;
}

// The lookup comes first, so asking twice for the same id and parameter returns the same record
// and ignores the second parent.
WindowCreateInfo* CreateWindowById(wxWindow* parent, const wxString& id, const wxString& param) {
    if (WindowCreateInfo* existing = FindWindowCreateInfo(id, param))
        return existing;
    Registry& registry = TheRegistry();
    auto it = registry.creators.find(id);
    // An id with no entry of its own falls back to the creator registered under the empty id,
    // which still receives the id asked for.
    if (it == registry.creators.end())
        it = registry.creators.find(wxString());
    if (it == registry.creators.end() || !it->second)
        return nullptr;
    // Owned from here on, so a record rejected below is deleted on return.
    std::unique_ptr<WindowCreateInfo> info(it->second->CreateWindowInfo(parent, id, param));
    // Later lookups call into every record: a record without a window is never kept.
    if (!info || !info->GetWindow())
        return nullptr;
    WindowCreateInfo* result = info.get();
    // Stored before the label and document calls, so a lookup made from within them finds the
    // record. The raw pointer stays good when the vector grows, since only the owning pointers
    // move.
    registry.records.push_back(std::move(info));

    wxWindow* window = result->GetWindow();
    window->SetLabel(result->GetTitle());
    const PaletteServices& services = GetPaletteServices();
    // The id the record reports decides here, not the one asked for.
    if (IsDocumentId(result->GetId()) && parent && wxTheApp && parent == wxTheApp->GetTopWindow() &&
        services.addDocument)
        services.addDocument(window, window->IsShown());
    return result;
}

// Each record is asked for its id and parameter at every call, so a changed parameter changes
// which lookup finds it.
WindowCreateInfo* FindWindowCreateInfo(const wxString& id, const wxString& param) {
    for (const auto& record : TheRegistry().records) {
        if (record->GetId() == id && record->GetParam() == param)
            return record.get();
    }
    return nullptr;
}

// Matches only a record whose parameter is empty: one made with parameter "1" is not found by its
// id alone.
WindowCreateInfo* FindWindowCreateInfoById(const wxString& id) {
    return FindWindowCreateInfo(id, wxString());
}

WindowCreateInfo* GetWindowCreateInfo(const wxString& id, const wxString& param) {
    return FindWindowCreateInfo(id, param);
}

WindowCreateInfo* FindWindowCreateInfoByWindow(const wxWindow* window) {
    if (!window)
        return nullptr;
    for (const auto& record : TheRegistry().records) {
        if (record->GetWindow() == window)
            return record.get();
    }
    return nullptr;
}

void ForgetWindowCreateInfo(const wxWindow* window) {
    if (!window)
        return;
    auto& records = TheRegistry().records;
    auto it =
        std::find_if(records.begin(), records.end(), [&](const auto& r) { return r->GetWindow() == window; });
    if (it == records.end())
        return;
    // Take the record out before deleting it: its destructor may reach the registry again.
    std::unique_ptr<WindowCreateInfo> record = std::move(*it);
    // The moved-from slot is null and lookups dereference every slot, so it goes before the record
    // is deleted at the end of the function.
    records.erase(it);
}

void ClearWindowCreateInfos() {
    // The list is emptied before any record dies, so a destructor that calls back into the
    // registry finds no records and cannot disturb the deletion.
    auto records = std::move(TheRegistry().records);
    TheRegistry().records.clear();
    records.clear();
}

void Tests_ResetWindowRegistry() {
    ClearWindowCreateInfos();
    TheRegistry().creators.clear();
    TheRegistry().documentIds.clear();
}

}  // namespace tarvo::ui::layout
