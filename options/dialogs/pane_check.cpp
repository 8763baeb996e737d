// The option dialogs' page rules.
#include "options/dialogs/pane_check.h"

namespace tarvo::ui::dialogs {

bool VetoesPageChange(HRESULT validateAnswer) {
    return validateAnswer == S_FALSE;
}

// One record passes through all the pages and is not cleared in between, so what one page sets is
// still there for the next unless that page changes it. If the second of three pages encrypts and
// the third asks for PDF/A, the answer is kConflict with page 1.
PaneCheckResult CheckPanes(const std::vector<ITarvoOptionsPane*>& panes) {
    PaneComplianceState state{};
    bool haveEncrypting = false;
    std::size_t encrypting = 0;
    for (std::size_t i = 0; i < panes.size(); ++i) {
        if (panes[i]->validate() != S_OK)
            return {PaneCheckResult::kInvalid, i};
        panes[i]->getComplianceState(&state);
        if (state.encrypts == 1 && !haveEncrypting) {
            haveEncrypting = true;
            encrypting = i;
        }
    }
    // Tested after the loop, because the two settings may come from different pages in either
    // order.
    if (state.encrypts == 1 && state.requiresPdfA == 1)
        return {PaneCheckResult::kConflict, encrypting};
    return {PaneCheckResult::kAccepted, 0};
}

// Pages stored before a failure stay stored. The indexes in `order` are not checked, so each must
// be below panes.size().
std::size_t StorePanes(const std::vector<ITarvoOptionsPane*>& panes, const std::vector<std::size_t>& order,
                       const std::function<bool(ITarvoOptionsPane*)>& store) {
    for (std::size_t i : order)
        if (!store(panes[i]))
            return i;
    return panes.size();
}

// Two passes keep page order within each group: {true, false, true, false} gives 1, 3, 0, 2.
std::vector<std::size_t> StoreOrder(const std::vector<bool>& persistent) {
    std::vector<std::size_t> order;
    for (std::size_t i = 0; i < persistent.size(); ++i)
        if (!persistent[i])
            order.push_back(i);
    for (std::size_t i = 0; i < persistent.size(); ++i)
        if (persistent[i])
            order.push_back(i);
    return order;
}

}  // namespace tarvo::ui::dialogs
