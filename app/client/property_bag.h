#pragma once
// Where the client application keeps the option pages that the engine registers: the option
// dialogs' page registry, reached through this store (tests put a store of their own in).
// GUI thread only.

#include "brenwick/options.h"

#include <wx/string.h>

#include <functional>

namespace tarvo::objects {

// The page set of the application Options dialog (spelled as the stored pages expect it).
inline constexpr const wchar_t* kAppOptionsPageSet = L"$Opions";

struct OptionPageStore {
    // Adds a page, holding a reference to its creator; false (nothing held) when the page set
    // already has a page of that path.
    std::function<bool(const wxString& pageSet, const wxString& path, ITarvoOptionsPaneCreator* creator)> add;
    // Takes a page out; its creator with the store's reference, or null when there is none.
    std::function<ITarvoOptionsPaneCreator*(const wxString& pageSet, const wxString& path)> take;
};

// Replaces the store; an empty one puts the registry back (and empties it).
void SetOptionPageStore(OptionPageStore store);
// Releases the pages the registry still holds; called before the engine library goes,
// since their creators live in it.
void DropOptionPages();

}  // namespace tarvo::objects
