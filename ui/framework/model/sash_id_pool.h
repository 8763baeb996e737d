#pragma once

// A process-wide pool of window ids for the layout sashes: the layout's event handler tells sash
// events by their id range, so ids are unique among the sashes alive at one time. GUI thread only.

#include <set>

namespace tarvo::ui::layout {

class SashIdPool {
public:
    // Free ids first..last-1 (the range's upper end is not handed out).
    SashIdPool(int first, int last);

    // The smallest free id, or -1 when every id is in use.
    int Take();
    // Puts an id back; ids outside the range or already free are ignored.
    void Give(int id);
    bool Contains(int id) const { return id >= first_ && id < last_; }
    std::size_t FreeCount() const { return free_.size(); }

private:
    int first_;
    int last_;
    std::set<int> free_;
};

}  // namespace tarvo::ui::layout
