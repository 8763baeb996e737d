#include "app/document/canvas_drop_target_rules.h"

#include <algorithm>
#include <cmath>

namespace tarvo::ui::document {

bool IsKnownDropDirective(const wxString& directive) {
    return directive == kInsertAsPages || directive == kInsertAsImages || directive == kInsertAsWatermark;
}

uint32_t CanvasDropEffect(uint32_t baseChoice, bool hasFiles, bool hasDirective, const wxString& directive) {
    constexpr uint32_t kNone = 0, kCopy = 1;
    if (baseChoice != kCopy || !hasFiles)
        return kNone;
    if (!hasDirective)
        return kCopy;
    return IsKnownDropDirective(directive) ? kCopy : kNone;
}

InsertionRecord ComputeInsertion(uint32_t hitPage, const std::vector<TarvoPageRecord>& pages, int x, int y) {
    InsertionRecord record;
    record.page = static_cast<int32_t>(hitPage);
    if (pages.empty())
        return record;
    if (record.page == 0) {
        int best = 0;
        for (size_t i = 0; i < pages.size(); ++i) {
            const TarvoPageRecord& p = pages[i];
            const int cx =
                static_cast<int>(std::clamp<double>(x, std::min(p.left, p.right), std::max(p.left, p.right)));
            const int cy =
                static_cast<int>(std::clamp<double>(y, std::min(p.top, p.bottom), std::max(p.top, p.bottom)));
            const double dx = x - cx, dy = y - cy;
            const int distance = static_cast<int>(std::sqrt(dx * dx + dy * dy));
            if (i == 0 || distance < best) {
                best = distance;
                record.page = static_cast<int32_t>(i + 1);
            }
        }
    }
    // A page number from the engine is trusted only inside its own list.
    if (record.page < 1 || static_cast<size_t>(record.page) > pages.size())
        return record;
    const TarvoPageRecord& target = pages[record.page - 1];
    record.location = y < (target.top + target.bottom) / 2 ? 0 : 1;
    return record;
}

}  // namespace tarvo::ui::document
