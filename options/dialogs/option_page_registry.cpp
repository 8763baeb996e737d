// The option-page registry.
#include "options/dialogs/option_page_registry.h"

namespace tarvo::ui::dialogs {

namespace {
bool Empty(const wchar_t* s) {
    return !s || !*s;
}
// The map sorts by order number first, so a path cannot be looked up by key; each entry is
// compared in turn, and end() means the path is absent.
PageSet::iterator FindPath(PageSet& set, const wxString& path) {
    for (auto it = set.begin(); it != set.end(); ++it)
        if (it->first.second == path)
            return it;
    return set.end();
}
}  // namespace

OptionPageRegistry& OptionPageRegistry::Instance() {
    static OptionPageRegistry registry;
    return registry;
}

// Pages come out of the set in the order they were registered, since each gets a higher number
// than the set's size: the third page of a set gets 3. The path is part of the key too, so entries
// that share a number after a removal stay distinct.
HRESULT OptionPageRegistry::Register(const wchar_t* key, const wchar_t* path,
                                     ITarvoOptionsPaneCreator* creator) {
    if (Empty(key) || Empty(path) || !creator)
        return E_POINTER;
    PageSet& set = sets_[wxString(key)];
    if (FindPath(set, path) != set.end())
        return E_FAIL;
    const auto order = static_cast<int32_t>(set.size() + 1);
    set.emplace(PageKey(order, wxString(path)), ITarvoComPtr<ITarvoOptionsPaneCreator>(creator));
    return S_OK;
}

HRESULT OptionPageRegistry::Unregister(const wchar_t* key, const wchar_t* path,
                                       ITarvoOptionsPaneCreator** out) {
    if (Empty(key) || Empty(path) || !out)
        return E_POINTER;
    auto set = sets_.find(wxString(key));
    if (set == sets_.end())
        return E_FAIL;
    auto entry = FindPath(set->second, path);
    if (entry == set->second.end())
        return E_FAIL;
    *out = entry->second.get();
    (*out)->addRef();
    // The caller's reference is taken before this, because erasing the entry releases the one the
    // map holds.
    set->second.erase(entry);
    if (set->second.empty())
        sets_.erase(set);
    return S_OK;
}

// Unlike GetPageSet, a lookup here creates nothing. The pointer stays good until that set is
// emptied through Unregister or dropped by Clear.
const PageSet* OptionPageRegistry::FindPageSet(const wxString& key) const {
    auto it = sets_.find(key);
    return it == sets_.end() ? nullptr : &it->second;
}

}  // namespace tarvo::ui::dialogs
