#pragma once
// The process-wide option-page registry: per page-set key, an ordered set of (order, path) ->
// creator. The client application's options-panes manager writes it (for start-up and for the
// document engine); the option dialogs read it. GUI thread only; nothing is locked.

#include "brenwick/options.h"

#include <wx/string.h>

#include <map>
#include <utility>

namespace tarvo::ui::dialogs {

// Pages ordered by order number, then by path (plain comparison). Each entry holds one
// reference to its creator.
using PageKey = std::pair<int32_t, wxString>;
using PageSet = std::map<PageKey, ITarvoComPtr<ITarvoOptionsPaneCreator>>;

class OptionPageRegistry {
public:
    static OptionPageRegistry& Instance();

    // E_POINTER for a null or empty key or path or a null creator; E_FAIL when the set already
    // has the path (the set is made all the same); else the page gets the order set size + 1.
    HRESULT Register(const wchar_t* key, const wchar_t* path, ITarvoOptionsPaneCreator* creator);
    // The creator with one reference for the caller; the entry goes, and an emptied set too.
    // E_POINTER for bad arguments, E_FAIL for an unknown key or path.
    HRESULT Unregister(const wchar_t* key, const wchar_t* path, ITarvoOptionsPaneCreator** out);

    // The page set of a key, made empty when missing.
    PageSet& GetPageSet(const wxString& key) { return sets_[key]; }
    // Null when no set of that key exists.
    const PageSet* FindPageSet(const wxString& key) const;

    // Drops every set and the references they hold (the engine library is about to go).
    void Clear() { sets_.clear(); }

private:
    std::map<wxString, PageSet> sets_;
};

}  // namespace tarvo::ui::dialogs
