/*
 * Decides what a drag over the canvas may do and where dropped pages land, purely from the
 * arguments. CanvasDropEffect settles the effect; ComputeInsertion turns a drop point into a
 * target page and a side, using DistanceToPage when the point hits no page.
 */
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

int DistanceToPage(const TarvoPageRecord& p, int x, int y) {
    // Min and max order the edges first, because std::clamp is undefined when the low bound
    // exceeds the high one.
    const int cx =
        static_cast<int>(std::clamp<double>(x, std::min(p.left, p.right), std::max(p.left, p.right)));
    const int cy =
        static_cast<int>(std::clamp<double>(y, std::min(p.top, p.bottom), std::max(p.top, p.bottom)));
    const double dx = x - cx, dy = y - cy;
    return static_cast<int>(std::sqrt(dx * dx + dy * dy));
}

InsertionRecord ComputeInsertion(uint32_t hitPage, const std::vector<TarvoPageRecord>& pages, int x, int y) {
    InsertionRecord record;
    record.page = static_cast<int32_t>(hitPage);
    // Past this check the nearest-page search always finds a target, so its dereference below is
    // valid.
    if (pages.empty())
        return record;
    const TarvoPageRecord* target = nullptr;
    if (record.page == 0) {
        int best = 0;
        for (const TarvoPageRecord& p : pages) {
            const int distance = DistanceToPage(p, x, y);
            if (!target || distance < best) {
                best = distance;
                target = &p;
            }
        }
        record.page = static_cast<int32_t>(target->page);
    } else {
        // A page number from the engine is trusted only inside its own list.
        for (const TarvoPageRecord& p : pages)
            if (p.page == hitPage)
                target = &p;
    }
    // For a page from y 100 to 300, y = 199 gives 0 and y = 200 gives 1.
    if (target)
        record.location = y < (target->top + target->bottom) / 2 ? 0 : 1;
    return record;
}

}  // namespace tarvo::ui::document
