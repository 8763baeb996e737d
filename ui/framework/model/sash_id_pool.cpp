/*
 * Keeps the free ids in an ordered set, so the first element is the lowest and giving an id back
 * twice changes nothing.
 */
#include "ui/framework/model/sash_id_pool.h"

namespace tarvo::ui::layout {

SashIdPool::SashIdPool(int first, int last) : first_(first), last_(last) {
    for (int id = first; id < last; ++id)
        free_.insert(id);
}

int SashIdPool::Take() {
    if (free_.empty())
        return -1;
    const int id = *free_.begin();
    free_.erase(free_.begin());
    return id;
}

void SashIdPool::Give(int id) {
    if (Contains(id))
        free_.insert(id);
}

}  // namespace tarvo::ui::layout
