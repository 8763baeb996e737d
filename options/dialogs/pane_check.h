#pragma once
// The rules an option dialog applies to its pages, apart from any window: when leaving a page is
// vetoed, what OK checks (every page valid, then PDF/A against encryption) and in which order the
// pages are stored. The dialogs call these; tests drive them with plain panes.

#include "brenwick/options.h"

#include <cstddef>
#include <functional>
#include <vector>

namespace tarvo::ui::dialogs {

// Leaving a page: only an answer of exactly S_FALSE (the page has told the user) keeps the user
// on it; failures let the change happen.
bool VetoesPageChange(HRESULT validateAnswer);

struct PaneCheckResult {
    enum Outcome {
        kAccepted,  // every page valid, no conflict
        kInvalid,   // `page` did not answer S_OK to validate
        kConflict,  // PDF/A is asked for while a page encrypts; `page` is the first that encrypts
    };
    Outcome outcome = kAccepted;
    std::size_t page = 0;
};

// OK's check: validates the pages in order, stopping at the first that is not S_OK; collects
// their compliance states into one zeroed record.
PaneCheckResult CheckPanes(const std::vector<ITarvoOptionsPane*>& panes);

// Stores the pages one at a time with `store`, in `order` (indexes into `panes`), and stops at the
// first that fails; answers the index of that page, or panes.size() when every page was stored.
std::size_t StorePanes(const std::vector<ITarvoOptionsPane*>& panes, const std::vector<std::size_t>& order,
                       const std::function<bool(ITarvoOptionsPane*)>& store);

// The order in which the Options dialog stores its pages: the pages that store into the option
// model (through apply) first, then those that write settings files (`persistent`), each group in
// page order; a failing model page then leaves the settings files untouched.
std::vector<std::size_t> StoreOrder(const std::vector<bool>& persistent);

}  // namespace tarvo::ui::dialogs
