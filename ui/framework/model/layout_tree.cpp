// Arithmetic of the layout tree: shares, group geometry with sashes, docking, removing with
// collapse, showing again, preview rectangles and sash moves. No window class is used here.
#include "ui/framework/model/layout_tree.h"

#include <algorithm>
#include <cmath>
#include <sstream>

namespace tarvo::ui::layout {

namespace {

using Group = LayoutSiteGroupImpl;

// Keeps a tree of window items and nested groups, and turns percentage shares into window and sash
// rectangles. Docking, removing, hiding, showing and sash moves first change the structure, the
// visibility or the shares, then run Layout from the root, which brings each visible group's
// shares back to a sum of 100 before placing its children. Layout also records each placed site's
// size, and later showing, previews and sash moves start from those recorded sizes. Groups own
// their children and the sashes between them, while children hold a plain pointer back to their
// group, so sites should change hands through the insert, remove and replace methods that keep
// both directions in step.
Group* AsGroup(ILayoutSite* site) {
    return dynamic_cast<Group*>(site);
}
const Group* AsGroup(const ILayoutSite* site) {
    return dynamic_cast<const Group*>(site);
}

// A vertical group puts its children side by side along x, so left and right docking need one; top
// and bottom need a stacked group.
bool NeedsVertical(int side) {
    return side == kSideLeft || side == kSideRight;
}
bool InsertsBefore(int side) {
    return side == kSideTop || side == kSideLeft;
}

// A share wanted for a docked site: 1..99, so the sibling formula never divides by zero.
int ClampRatio(int ratio) {
    return std::clamp(ratio, 1, 99);
}

// pw * 100 / extent, with the quarter that ProposeDockSize would give when nothing is laid out
// yet: a window that was never sized must not bring the program down.
int PercentOf(int part, int extent) {
    if (extent <= 0)
        return 25;
    // The product is taken in 64 bits, so a large extent cannot overflow before the division.
    return static_cast<int>(static_cast<long long>(part) * 100 / extent);
}

// The share of a sibling that should end up with `ratio` percent once the group is normalised.
std::uint32_t SiblingShare(int ratio) {
    ratio = ClampRatio(ratio);
    // Solves s / (100 + s) = ratio / 100 for s, with the existing siblings adding up to 100. For
    // 25 this gives 2500 / 75 = 33, and 33 of 133 rounds back to 25 percent.
    return static_cast<std::uint32_t>(ratio * 100 / (100 - ratio));
}

// The extent along the axis on which a group divides its space.
int Extent(const LayoutSize& size, bool vertical) {
    return vertical ? size.width : size.height;
}

// An empty rectangle is left out rather than merged, so a hidden child's {0, 0, 0, 0} does not
// pull the bounds towards the origin.
LayoutRect Union(const LayoutRect& a, const LayoutRect& b) {
    if (a.IsEmpty())
        return b;
    if (b.IsEmpty())
        return a;
    const int left = std::min(a.x, b.x);
    const int top = std::min(a.y, b.y);
    const int right = std::max(a.x + a.width, b.x + b.width);
    const int bottom = std::max(a.y + a.height, b.y + b.height);
    return {left, top, right - left, bottom - top};
}

// Visits the windows below a site depth first, in child order. A null site and items without a
// window are passed over.
template <typename Fn>
void ForEachItem(ILayoutSite* site, Fn&& fn) {
    if (!site)
        return;
    if (Group* group = AsGroup(site)) {
        for (std::size_t i = 0; i < group->GetCount(); ++i)
            ForEachItem(group->GetChild(i), fn);
    } else if (auto* item = dynamic_cast<LayoutSiteItemImpl*>(site)) {
        if (item->GetWindow())
            fn(*item->GetWindow());
    }
}

}  // namespace

// Codes 2 to 5 become 0 to 3. None (0) and centre (1) give -1, since neither names an edge to dock
// at.
int DockCodeToSide(int dockCode) {
    return dockCode >= 2 && dockCode <= 5 ? dockCode - 2 : -1;
}

// ---- Sites ---------------------------------------------------------------------------------

void LayoutSiteImpl::SetGroup(ILayoutSite* group) {
    // Null clears the link, because the cast of a null pointer is null. The link does not own the
    // group.
    group_ = AsGroup(group);
}

// The size outlives hiding: ShowSite reads it to give the site back about the room it had.
void LayoutSiteImpl::SetLayoutSize(int width, int height) {
    layoutWidth_ = std::max(0, width);
    layoutHeight_ = std::max(0, height);
}

LayoutSiteItemImpl::LayoutSiteItemImpl(std::unique_ptr<LayoutWindow> window) : window_(std::move(window)) {}

// An item without a window counts as hidden, so it gets no space and no sash.
bool LayoutSiteItemImpl::IsVisible() const {
    return window_ && window_->IsShown();
}

void LayoutSiteItemImpl::Show(bool show) {
    if (window_)
        window_->Show(show);
}

// A hidden item reports an empty size and so adds nothing to its group's extent.
LayoutSize LayoutSiteItemImpl::GetSize() const {
    if (!IsVisible())
        return {};
    return window_->GetSize();
}

LayoutRect LayoutSiteItemImpl::Layout(const LayoutRect& rect, LayoutTree&) {
    if (!window_)
        return {};
    // Shares of a tiny area can come out at -1 pixels; a window never gets a negative size.
    LayoutRect placed = rect;
    placed.width = std::max(0, placed.width);
    placed.height = std::max(0, placed.height);
    window_->SetBounds(placed);
    // The clamped size is recorded, not the incoming one; ApplySashMove later divides by these
    // sizes.
    SetLayoutSize(placed.width, placed.height);
    return rect;
}

LayoutSiteGroupImpl::LayoutSiteGroupImpl(LayoutSiteGroupImpl* parent, bool vertical)
    : LayoutSiteImpl(parent), vertical_(vertical) {}

// Each child goes through RemoveChild, which clears its parent link before the returned pointer
// deletes it, so no child is destroyed while still pointing at this group.
LayoutSiteGroupImpl::~LayoutSiteGroupImpl() {
    while (!entries_.empty())
        RemoveChild(entries_.front().site.get());
}

// A group has no visibility flag of its own. It is visible while some child is, and an empty group
// is hidden.
bool LayoutSiteGroupImpl::IsVisible() const {
    return std::any_of(entries_.begin(), entries_.end(), [](const Entry& e) { return e.site->IsVisible(); });
}

void LayoutSiteGroupImpl::Show(bool show) {
    for (Entry& e : entries_)
        e.site->Show(show);
}

// Adds the extents along the group's axis and takes the largest across it. Gaps taken by sashes
// are not counted.
LayoutSize LayoutSiteGroupImpl::GetSize() const {
    if (!IsVisible() || entries_.empty())
        return {};
    LayoutSize size = entries_.front().site->GetSize();
    for (std::size_t i = 1; i < entries_.size(); ++i) {
        const LayoutSize child = entries_[i].site->GetSize();
        if (vertical_) {
            size.width += child.width;
            size.height = std::max(size.height, child.height);
        } else {
            size.height += child.height;
            size.width = std::max(size.width, child.width);
        }
    }
    return size;
}

// Drops the sashes of the whole subtree but leaves shares and windows alone. A later Layout
// creates the sashes again where they are needed.
void LayoutSiteGroupImpl::DestroySashes() {
    for (Entry& e : entries_) {
        e.sash.reset();
        e.site->DestroySashes();
    }
}

// Looks at direct children only; a site deeper in the tree gives -1.
int LayoutSiteGroupImpl::IndexOf(const ILayoutSite* site) const {
    for (std::size_t i = 0; i < entries_.size(); ++i) {
        if (entries_[i].site.get() == site)
            return static_cast<int>(i);
    }
    return -1;
}

// Skips hidden children, so the sash kept with entry i divides it from the next child that is
// shown, which need not be i + 1.
int LayoutSiteGroupImpl::NextVisible(int index) const {
    for (std::size_t j = static_cast<std::size_t>(index) + 1; j < entries_.size(); ++j) {
        if (entries_[j].site->IsVisible())
            return static_cast<int>(j);
    }
    return -1;
}

// Takes ownership and sets the parent link. A negative index or one past the end appends. Callers
// need the returned index to reach the new entry and set its share.
int LayoutSiteGroupImpl::InsertChild(std::unique_ptr<ILayoutSite> site, int index) {
    site->SetGroup(this);
    Entry entry;
    entry.site = std::move(site);
    if (index < 0 || static_cast<std::size_t>(index) >= entries_.size()) {
        entries_.push_back(std::move(entry));
        return static_cast<int>(entries_.size()) - 1;
    }
    entries_.insert(entries_.begin() + index, std::move(entry));
    return index;
}

// Hands ownership to the caller with the parent link cleared, or returns null when the site is not
// a direct child. The remaining shares stay as they were until the next normalising, and a group
// left with one child is not collapsed here; RemoveSite does that.
std::unique_ptr<ILayoutSite> LayoutSiteGroupImpl::RemoveChild(ILayoutSite* site) {
    const int index = IndexOf(site);
    if (index < 0)
        return nullptr;
    std::unique_ptr<ILayoutSite> removed = std::move(entries_[index].site);
    removed->SetGroup(nullptr);
    entries_.erase(entries_.begin() + index);  // the entry's sash goes with it
    return removed;
}

// Swaps the two sites within one entry, so the newcomer inherits the old site's share and sash and
// the siblings keep their proportions. Afterwards the caller's pointer owns the old site. On
// failure both sites stay where they were.
int LayoutSiteGroupImpl::ReplaceChild(ILayoutSite* oldSite, std::unique_ptr<ILayoutSite>& site) {
    const int index = IndexOf(oldSite);
    if (index < 0 || !site)
        return -1;
    site->SetGroup(this);
    std::swap(entries_[index].site, site);
    site->SetGroup(nullptr);
    return index;
}

LayoutRect LayoutSiteGroupImpl::Layout(const LayoutRect& rect, LayoutTree& tree) {
    // The percentages below assume that the visible shares add up to 100.
    NormalizeSizeRatios(*this);
    int pos = vertical_ ? rect.x : rect.y;
    const long long extent = vertical_ ? rect.width : rect.height;
    const int minExtent = vertical_ ? kMinExtentSideBySide : kMinExtentStacked;
    for (std::size_t i = 0; i < entries_.size(); ++i) {
        Entry& e = entries_[i];
        if (!e.site->IsVisible()) {
            // A hidden child takes no space, and its bar goes too, because no shown child stands
            // before it.
            e.sash.reset();
            continue;
        }
        LayoutRect child = rect;
        const int size = static_cast<int>(e.sizeRatio * extent / 100);
        (vertical_ ? child.x : child.y) = pos;
        pos += size;
        (vertical_ ? child.width : child.height) = size + 1;

        // Only a child with a visible one after it carries a sash; the last visible child ends the
        // group without a bar.
        const int j = NextVisible(static_cast<int>(i));
        if (j < 0) {
            e.site->Layout(child, tree);
            e.sash.reset();
            continue;
        }
        // With every sash id in use the neighbours keep their places without a bar between
        // them; the next layout tries again.
        if (!e.sash)
            e.sash = tree.Host().CreateSash();
        // The neighbour has not been placed yet, so its extent is computed from its share for the
        // upper drag limit.
        const int sizeNext = static_cast<int>(entries_[j].sizeRatio * extent / 100);
        LayoutRect sash = child;
        int& sashPos = vertical_ ? sash.x : sash.y;
        const int childPos = vertical_ ? child.x : child.y;
        int& childExtent = vertical_ ? child.width : child.height;
        // The sash is placed from the untrimmed extent, before the child gives up 2 pixels. With
        // an extent of 1000 and two shares of 50, the first child starts at 0 with 501 pixels, the
        // sash goes to 499, the child is cut to 499 and the next one starts at 502.
        sashPos = childPos + childExtent - 2;
        (vertical_ ? sash.width : sash.height) = 4;
        childExtent -= 2;
        pos += 2;
        // Limits are offsets from the sash's present place, and min and max with 0 keep that place
        // allowed even when a child is already below the minimum. In the example above, a minimum
        // of 40 would give 40 - 499 = -459 and 502 + 500 - 499 - 40 = 463.
        e.lowerLimit = std::min(0, minExtent - (sashPos - childPos));
        e.upperLimit = std::max(0, pos + sizeNext - sashPos - minExtent);
        e.sashRect = sash;
        if (e.sash)
            e.sash->Place(vertical_, e.lowerLimit, e.upperLimit, sash);
        // The child is laid out last, since childExtent refers into its rectangle and has just
        // been trimmed for the sash.
        e.site->Layout(child, tree);
    }
    SetLayoutSize(rect.width, rect.height);
    return rect;
}

// ---- Free tree functions -------------------------------------------------------------------

void NormalizeSizeRatios(LayoutSiteGroupImpl& group) {
    // Only visible entries are counted and rewritten. A hidden child keeps its old share, which
    // therefore need not fit the others.
    std::uint64_t sum = 0;
    bool anyVisible = false;
    for (std::size_t i = 0; i < group.GetCount(); ++i) {
        auto& e = group.GetEntry(i);
        if (!e.site->IsVisible())
            continue;
        anyVisible = true;
        // A shown child must get some space, so a share of 0 is raised to 1 before summing. This
        // also keeps the sum above zero for the division below.
        if (e.sizeRatio == 0)
            e.sizeRatio = 1;
        sum += e.sizeRatio;
    }
    // Shares that already fit are left untouched, so repeated layouts cause no rounding drift.
    if (!anyVisible || sum == 100)
        return;
    long long total = 0;
    int largest = -1;
    for (std::size_t i = 0; i < group.GetCount(); ++i) {
        auto& e = group.GetEntry(i);
        if (!e.site->IsVisible())
            continue;
        // Rounds to the nearest percent. Shares of 100 and 33 become 75 and 25.
        auto share = static_cast<std::uint32_t>(
            std::trunc(static_cast<double>(e.sizeRatio) * 100.0 / static_cast<double>(sum) + 0.5));
        if (share == 0)
            share = 1;
        e.sizeRatio = share;
        total += share;
        // The strict comparison picks the first of equal shares to absorb the rounding error.
        if (largest < 0 || share > group.GetEntry(largest).sizeRatio)
            largest = static_cast<int>(i);
    }
    // Three equal shares round to 33 each and total 99, so the first becomes 34.
    if (total != 100) {
        // More than 100 visible children each keep at least 1; the share never wraps below 1.
        const long long adjusted = group.GetEntry(largest).sizeRatio + (100 - total);
        group.GetEntry(largest).sizeRatio = static_cast<std::uint32_t>(std::max(1LL, adjusted));
    }
}

// A size of 0 along the docking axis asks for a quarter of the area, and any size is capped at
// half. For an area 1000 wide, a width of 0 gives 250 and a width of 700 gives 500. The other axis
// takes the full area.
LayoutSize ProposeDockSize(int areaWidth, int areaHeight, int width, int height, bool vertical) {
    areaWidth = std::max(0, areaWidth);
    areaHeight = std::max(0, areaHeight);
    if (vertical) {
        const int w = width == 0 ? areaWidth / 4 : width;
        return {std::min(w, areaWidth / 2), areaHeight};
    }
    const int h = height == 0 ? areaHeight / 4 : height;
    return {areaWidth, std::min(h, areaHeight / 2)};
}

// Built from the windows' actual bounds rather than the recorded layout sizes. Hidden parts do not
// count, so a null or hidden site gives an empty rectangle.
LayoutRect GetSiteWindowBounds(const ILayoutSite* site) {
    if (!site || !site->IsVisible())
        return {};
    if (const Group* group = AsGroup(site)) {
        LayoutRect bounds;
        for (std::size_t i = 0; i < group->GetCount(); ++i)
            bounds = Union(bounds, GetSiteWindowBounds(group->GetChild(i)));
        return bounds;
    }
    const auto* item = dynamic_cast<const LayoutSiteItemImpl*>(site);
    return item && item->GetWindow() ? item->GetWindow()->GetBounds() : LayoutRect{};
}

void ReparentSiteWindows(ILayoutSite* site, LayoutHost& host) {
    ForEachItem(site, [&](LayoutWindow& w) { host.AdoptWindow(w); });
}

void UpdateHolderTabs(ILayoutSite* site) {
    ForEachItem(site, [](LayoutWindow& w) { w.UpdateTabs(); });
}

// Searches depth first and returns the group that owns the sash with the index of the child before
// it. A null group in the result means the id was not found.
SashEntry FindSashEntry(ILayoutSite* site, int sashId) {
    Group* group = AsGroup(site);
    if (!group)
        return {};
    for (std::size_t i = 0; i < group->GetCount(); ++i) {
        const auto& e = group->GetEntry(i);
        if (e.sash && e.sash->GetId() == sashId)
            return {group, static_cast<int>(i)};
        SashEntry found = FindSashEntry(e.site.get(), sashId);
        if (found.group)
            return found;
    }
    return {};
}

// ---- The tree ------------------------------------------------------------------------------

LayoutTree::~LayoutTree() = default;

// Leaves the tree without a root; the sites keep their windows and shares.
std::unique_ptr<ILayoutSite> LayoutTree::TakeRoot() {
    return std::move(root_);
}

// A null start means the root. The search compares identity pointers, and a null identity matches
// nothing.
LayoutSiteItemImpl* LayoutTree::FindSite(const void* identity, ILayoutSite* from) const {
    if (!from)
        from = root_.get();
    if (!from || !identity)
        return nullptr;
    if (Group* group = AsGroup(from)) {
        for (std::size_t i = 0; i < group->GetCount(); ++i) {
            if (LayoutSiteItemImpl* found = FindSite(identity, group->GetChild(i)))
                return found;
        }
        return nullptr;
    }
    auto* item = dynamic_cast<LayoutSiteItemImpl*>(from);
    return item && item->GetWindow() && item->GetWindow()->Identity() == identity ? item : nullptr;
}

// Takes ownership of the site and puts it beside the target, or at the outer edge of the whole
// tree when there is no target. A ratio of 0 means that the share is worked out from the site's
// present size. A null site or a side out of range changes nothing.
void LayoutTree::DockSite(std::unique_ptr<ILayoutSite> site, ILayoutSite* target, int side, int ratio) {
    if (!site || side < kSideTop || side > kSideRight)
        return;
    host_.FreezeUpdates(true);
    // Remembered as raw pointers, because the owning pointer is moved away long before the tabs
    // are updated at the end.
    std::vector<ILayoutSite*> docked{site.get()};

    if (!root_) {
        // The first site fills the whole area, so side and ratio play no part.
        root_ = std::move(site);
        root_->SetGroup(nullptr);
    } else {
        const bool needVertical = NeedsVertical(side);
        // A lone item is wrapped in a group first, so that a target which was the root has a
        // parent when its group is looked up below.
        if (!AsGroup(root_.get())) {
            auto group = std::make_unique<Group>(nullptr, needVertical);
            group->InsertChild(std::move(root_), -1);
            root_ = std::move(group);
        }
        // Brings the incoming group's visible shares to a total of 100, the base that the share
        // formulas below count on.
        if (Group* siteGroup = AsGroup(site.get()))
            NormalizeSizeRatios(*siteGroup);

        Group* parent = target ? target->GetGroup() : nullptr;
        ILayoutSite* ref = target;
        if (!parent) {
            Group* rootGroup = AsGroup(root_.get());
            // The root already divides along the wanted axis, so the site joins it next to its
            // first or last child.
            if (rootGroup->IsVertical() == needVertical) {
                parent = rootGroup;
                ref = nullptr;
                if (rootGroup->GetCount() > 0)
                    ref = rootGroup->GetChild(InsertsBefore(side) ? 0 : rootGroup->GetCount() - 1);
            } else {
                // Otherwise the old root becomes one child of a new root with the wanted
                // orientation. ref is taken before the move, while root_ still points at it.
                auto group = std::make_unique<Group>(nullptr, needVertical);
                ref = root_.get();
                group->InsertChild(std::move(root_), -1);
                root_ = std::move(group);
                parent = AsGroup(root_.get());
            }
        }

        const LayoutSize siteSize = site->GetSize();
        if (parent->IsVertical() == needVertical) {
            // The site becomes a sibling of ref.
            if (ratio == 0) {
                const LayoutSize area = parent->GetSize();
                const LayoutSize proposed =
                    ProposeDockSize(area.width, area.height, siteSize.width, siteSize.height, needVertical);
                // A site 300 wide docked into a parent 1000 wide gets 30 percent.
                ratio = PercentOf(Extent(proposed, needVertical), Extent(area, needVertical));
            }
            ratio = ClampRatio(ratio);
            int index = ref ? parent->IndexOf(ref) : -1;
            if (index >= 0 && !InsertsBefore(side)) {
                // Docking after ref means the next index. Past the end it becomes -1, so the loop
                // below goes on appending.
                ++index;
                if (static_cast<std::size_t>(index) >= parent->GetCount())
                    index = -1;
            }
            Group* siteGroup = AsGroup(site.get());
            if (siteGroup && siteGroup->IsVertical() == needVertical) {
                // Same orientation: the children join the parent and the emptied group goes.
                const double factor = std::trunc(ratio * (1.0 + ratio / 100.0));
                // The group itself is about to be deleted; its children are what remains to have
                // their tabs updated.
                docked.clear();
                while (siteGroup->GetCount() > 0) {
                    const std::uint32_t old = siteGroup->GetEntry(0).sizeRatio;
                    std::unique_ptr<ILayoutSite> child = siteGroup->RemoveChild(siteGroup->GetChild(0));
                    docked.push_back(child.get());
                    const int used = parent->InsertChild(std::move(child), index);
                    // Scales the old shares to the room the whole group should get. For a ratio of
                    // 25 the factor is trunc(25 * 1.25) = 31, so two children with 50 each get 15,
                    // together 30 against siblings of 100, or about 23 percent once normalised.
                    parent->GetEntry(used).sizeRatio =
                        static_cast<std::uint32_t>(std::trunc(old * factor / 100.0));
                    // Moving on by one keeps the children in their order; -1 stays, as it appends
                    // each time.
                    if (index != -1)
                        ++index;
                }
                site.reset();
            } else {
                const int used = parent->InsertChild(std::move(site), index);
                parent->GetEntry(used).sizeRatio = SiblingShare(ratio);
            }
        } else {
            // ref gets a new group around it.
            if (ratio == 0) {
                const LayoutSize area = ref ? ref->GetSize() : LayoutSize{};
                const LayoutSize proposed =
                    ProposeDockSize(area.width, area.height, siteSize.width, siteSize.height, needVertical);
                ratio = PercentOf(Extent(proposed, needVertical), Extent(area, needVertical));
            }
            ratio = ClampRatio(ratio);
            Group* siteGroup = AsGroup(site.get());
            // The site is already a group of the wanted orientation, so it takes over ref's entry
            // and ref becomes one of its children, without a further nesting level.
            if (siteGroup && siteGroup->IsVertical() == needVertical) {
                std::unique_ptr<ILayoutSite> held = std::move(site);
                parent->ReplaceChild(ref, held);  // held now owns ref
                // ref goes to the end opposite the docking side: last when the site docks before
                // it, first otherwise.
                const int used = siteGroup->InsertChild(std::move(held), InsertsBefore(side) ? -1 : 0);
                // The group's own children add up to 100, so ref needs (100 - ratio) * 100 /
                // ratio. For a ratio of 25 that is 300, and 300 of 400 is the 75 percent left to
                // it.
                siteGroup->GetEntry(used).sizeRatio = static_cast<std::uint32_t>((100 - ratio) * 100 / ratio);
            } else {
                auto newGroup = std::make_unique<Group>(nullptr, needVertical);
                Group* group = newGroup.get();
                std::unique_ptr<ILayoutSite> held = std::move(newGroup);
                // The new group enters ref's entry and inherits its share, so the siblings of ref
                // keep their sizes. From here held owns ref.
                parent->ReplaceChild(ref, held);
                const int refIndex = group->InsertChild(std::move(held), -1);
                // The two shares add up to 100 at once, so the next layout leaves them unchanged.
                group->GetEntry(refIndex).sizeRatio = static_cast<std::uint32_t>(100 - ratio);
                const int used = group->InsertChild(std::move(site), InsertsBefore(side) ? 0 : -1);
                group->GetEntry(used).sizeRatio = static_cast<std::uint32_t>(ratio);
            }
        }
    }
    // Runs over the whole tree rather than just the new site, so windows already docked are handed
    // to the host again as well.
    ReparentSiteWindows(root_.get(), host_);
    // Updates resume before Layout, so the final placing is done unfrozen.
    host_.FreezeUpdates(false);
    Layout();
    for (ILayoutSite* s : docked)
        UpdateHolderTabs(s);
}

// Detaches a site, or the whole tree for null, and returns it to the caller. A parent left with a
// single child is dissolved, so that docking and removing do not pile up groups that divide
// nothing. A site that is not in the tree gives null and changes nothing.
std::unique_ptr<ILayoutSite> LayoutTree::RemoveSite(ILayoutSite* site) {
    if (!site)
        site = root_.get();
    if (!site)
        return nullptr;
    std::unique_ptr<ILayoutSite> removed;
    Group* parent = site->GetGroup();
    if (!parent) {
        if (site != root_.get())
            return nullptr;  // not part of this tree
        removed = TakeRoot();
    } else {
        removed = parent->RemoveChild(site);
        if (!removed)
            return nullptr;
        if (parent->GetCount() == 1) {
            std::unique_ptr<ILayoutSite> survivor = parent->RemoveChild(parent->GetChild(0));
            Group* grand = parent->GetGroup();
            if (grand) {
                Group* survivorGroup = AsGroup(survivor.get());
                if (!survivorGroup || survivorGroup->IsVertical() != grand->IsVertical()) {
                    // The survivor takes the dissolved group's entry and so its share; the swapped
                    // pointer then deletes the emptied group.
                    grand->ReplaceChild(parent, survivor);  // survivor now holds the emptied parent
                } else {
                    int index = grand->IndexOf(parent);
                    const std::size_t count = survivorGroup->GetCount();
                    // An even share per child, 50 for two. It scales the children's shares below
                    // and stands in for a share of 0.
                    const std::uint32_t d = count > 0 ? static_cast<std::uint32_t>(100 / count) : 0;
                    while (survivorGroup->GetCount() > 0) {
                        std::uint32_t r = survivorGroup->GetEntry(0).sizeRatio;
                        if (r == 0)
                            r = d;
                        std::unique_ptr<ILayoutSite> child =
                            survivorGroup->RemoveChild(survivorGroup->GetChild(0));
                        const int used = grand->InsertChild(std::move(child), index);
                        // Shares of 60 and 40 become 30 and 20, which keeps their proportion. The
                        // Layout call below brings the enlarged group back to 100.
                        grand->GetEntry(used).sizeRatio = r * d / 100;
                        // Each child goes in front of the emptied parent, which moves one place
                        // on. It is therefore removed by pointer afterwards, not by index.
                        index = used + 1;
                    }
                    survivor.reset();
                    grand->RemoveChild(parent);  // deletes it
                }
            } else {
                // RemoveChild has already cleared the survivor's parent link, as a root requires.
                root_ = std::move(survivor);  // deletes the emptied root group
            }
        }
    }
    Layout();
    // Bars inside the detached subtree belong to this layout and must not stay behind; the entry's
    // own bar went with RemoveChild.
    removed->DestroySashes();
    if (root_)
        UpdateHolderTabs(root_.get());
    return removed;
}

// The item stays in the tree with its share. Layout then spreads the visible siblings over the
// freed room, so their shares no longer leave a place for it; ShowSite works out a new one.
void LayoutTree::HideSite(LayoutSiteItemImpl* item) {
    if (!item)
        return;
    item->Show(false);
    Layout();
}

void LayoutTree::ShowSite(LayoutSiteItemImpl* item) {
    if (!item || item->IsVisible())
        return;
    ILayoutSite* site = item;
    Group* parent = site->GetGroup();
    // Climbs past groups that are hidden as a whole, because they reappear together with the item.
    // The site that needs a share is the topmost one about to become visible, not necessarily the
    // item.
    while (parent && !parent->IsVisible()) {
        site = parent;
        parent = parent->GetGroup();
    }
    // Without a visible ancestor nothing else is shown in the tree, so there are no neighbours to
    // make room.
    if (parent) {
        const LayoutSize before = site->GetLayoutSize();
        const LayoutSize area = parent->GetSize();
        const LayoutSize proposed =
            ProposeDockSize(area.width, area.height, before.width, before.height, parent->IsVertical());
        const int pct = PercentOf(Extent(proposed, parent->IsVertical()), Extent(area, parent->IsVertical()));
        // The visible siblings add up to 100 after the last layout, so the wanted percentage is
        // converted to a share on that base.
        parent->GetEntry(parent->IndexOf(site)).sizeRatio = SiblingShare(pct);
    }
    // Comes after the share is worked out: showing the item earlier would make its ancestors
    // visible and stop the climb at its direct parent.
    item->Show(true);
    Layout();
    if (item->GetWindow())
        item->GetWindow()->SetFocus();
}

// Lays out the whole tree from the host's client area; an empty tree leaves the host alone.
void LayoutTree::Layout() {
    if (!root_)
        return;
    root_->Layout(host_.GetClientRect(), *this);
}

LayoutRect LayoutTree::GetDockPreviewRect(const ILayoutSite* dragged, const ILayoutSite* target,
                                          int side) const {
    if (side < kSideTop || side > kSideRight)
        return {};
    const LayoutSize d = dragged ? dragged->GetLayoutSize() : LayoutSize{};
    const bool needVertical = NeedsVertical(side);
    const Group* parent = target ? target->GetGroup() : nullptr;
    // The parent already divides along this axis, so the dragged site would become a sibling, and
    // the preview goes where the gap between the children would open.
    if (parent && parent->IsVertical() == needVertical) {
        const LayoutRect b = GetSiteWindowBounds(parent);
        const LayoutSize p = ProposeDockSize(b.width, b.height, d.width, d.height, parent->IsVertical());
        // Sum of the shares before the insertion point, counting the target itself when docking
        // after it.
        long long t = 0;
        const int targetIndex = parent->IndexOf(target);
        for (int i = 0; i < targetIndex; ++i)
            t += parent->GetEntry(i).sizeRatio;
        if (!InsertsBefore(side) && targetIndex >= 0)
            t += parent->GetEntry(targetIndex).sizeRatio;
        LayoutRect r{b.x, b.y, p.width, p.height};
        // The siblings shrink into what the preview leaves. In a parent 1000 wide with two shares
        // of 50, a preview 250 wide to the right of the first child lands at 50 * 750 / 100 = 375.
        if (needVertical)
            r.x = b.x + static_cast<int>(t * (b.width - p.width) / 100);
        else
            r.y = b.y + static_cast<int>(t * (b.height - p.height) / 100);
        return r;
    }
    // Otherwise the preview is a strip along one edge of the target, or of the host when there is
    // no target.
    LayoutRect r = target ? GetSiteWindowBounds(target) : host_.GetOwnRect();
    const LayoutSize p = ProposeDockSize(r.width, r.height, d.width, d.height, needVertical);
    switch (side) {
        case kSideTop:
            r.height = p.height;
            break;
        case kSideBottom:
            // The position needs the full height, so it is set before the height is replaced. For
            // a target 600 high at y 0 and a strip of 150, y becomes 449.
            r.y = r.y + r.height - p.height - 1;
            r.height = p.height;
            break;
        case kSideLeft:
            r.width = p.width;
            break;
        default:
            // Uses the old width in the same way, so the order of these two lines matters too.
            r.x = r.x + r.width - p.width - 1;
            r.width = p.width;
            break;
    }
    return r;
}

// Treats x or y as the distance the sash moved and shifts that much extent from one neighbour to
// the other. False means that the move did not belong to a sash of this tree; true with unchanged
// shares is possible when the neighbours have no extent.
bool LayoutTree::ApplySashMove(int sashId, const void* source, int x, int y) {
    const SashEntry found = FindSashEntry(root_.get(), sashId);
    if (!found.group)
        return false;
    // The id alone is not enough: the sending object must also be the sash held here, so an event
    // from another bar with the same id is refused.
    const LayoutSash* sash = found.group->GetEntry(found.index).sash.get();
    if (!sash || !source || sash->Identity() != source)
        return false;
    Group& group = *found.group;
    const int i = found.index;
    const int j = group.NextVisible(i);
    if (j < 0)
        return false;
    const bool vertical = group.IsVertical();
    // Extents come from the last layout, so the distance must be measured against that same state.
    const double e1 = Extent(group.GetChild(i)->GetLayoutSize(), vertical);
    const double e2 = Extent(group.GetChild(j)->GetLayoutSize(), vertical);
    const double d = vertical ? x : y;
    // The pair's total is kept, so the other children of the group do not move.
    const long long a = static_cast<long long>(group.GetEntry(i).sizeRatio) + group.GetEntry(j).sizeRatio;
    // Neighbours that were never laid out have nothing to share out.
    if (e1 + e2 <= 0)
        return true;
    // Truncated and held within 0 and the total, so a drag beyond either neighbour cannot give a
    // negative share or wrap round when stored unsigned.
    auto share = [&](double extent) {
        return std::clamp(static_cast<long long>(std::trunc(a * extent / (e1 + e2))), 0LL, a);
    };
    long long ri = share(e1 + d);
    long long rj = share(e2 - d);
    const long long diff = a - ri - rj;
    // Truncation can lose a percent. With extents 499 and 501, a total of 100 and a move of 10,
    // the shares come to 50 and 49, and the missing one goes to the first child, making 51.
    // Without movement it goes to the second.
    if (diff != 0) {
        if (d != 0)
            ri = std::max(0LL, ri + diff);
        else
            rj = std::max(0LL, rj + diff);
    }
    // A share of 0 is allowed here; the layout below raises it to 1 for a visible child.
    group.GetEntry(i).sizeRatio = static_cast<std::uint32_t>(ri);
    group.GetEntry(j).sizeRatio = static_cast<std::uint32_t>(rj);
    Layout();
    return true;
}

// ---- Dump and invariants -------------------------------------------------------------------

namespace {

std::string RectText(const LayoutRect& r) {
    std::ostringstream out;
    out << r.x << ',' << r.y << ' ' << r.width << 'x' << r.height;
    return out.str();
}

// Prints one line per site, two spaces deeper per level, and each sash after the child it follows.
// A share of -1 marks the root, which has none, and leaves the field out.
void DumpSite(const ILayoutSite* site, long long share, int depth, std::ostringstream& out) {
    const std::string indent(static_cast<std::size_t>(depth) * 2, ' ');
    const LayoutSize ls = site->GetLayoutSize();
    if (const Group* group = AsGroup(site)) {
        out << indent << "group " << (group->IsVertical() ? "side-by-side" : "stacked");
        if (share >= 0)
            out << " share=" << share;
        out << " layout=" << ls.width << 'x' << ls.height << (site->IsVisible() ? "" : " hidden") << '\n';
        for (std::size_t i = 0; i < group->GetCount(); ++i) {
            const auto& e = group->GetEntry(i);
            DumpSite(e.site.get(), e.sizeRatio, depth + 1, out);
            if (e.sash) {
                out << indent << "  sash #" << e.sash->GetId() << ' ' << RectText(e.sashRect) << " limits "
                    << e.lowerLimit << ".." << e.upperLimit << '\n';
            }
        }
        return;
    }
    const auto* item = dynamic_cast<const LayoutSiteItemImpl*>(site);
    out << indent << "item " << (item && item->GetWindow() ? item->GetWindow()->Describe() : "(none)");
    if (share >= 0)
        out << " share=" << share;
    if (item && item->GetWindow())
        out << " rect=" << RectText(item->GetWindow()->GetBounds());
    out << (site->IsVisible() ? "" : " hidden") << '\n';
}

// Checks parent links, sashes, share sums and window sizes down the tree. It collects every
// problem found rather than stopping at the first.
void Check(const ILayoutSite* site, const Group* expectedParent, std::ostringstream& problems) {
    if (site->GetGroup() != expectedParent)
        problems << "a site's parent link is wrong\n";
    if (const Group* group = AsGroup(site)) {
        std::uint64_t sum = 0;
        std::uint64_t visibleCount = 0;
        for (std::size_t i = 0; i < group->GetCount(); ++i) {
            const auto& e = group->GetEntry(i);
            const bool visible = e.site->IsVisible();
            if (visible) {
                ++visibleCount;
                sum += e.sizeRatio;
            }
            // The same condition under which Layout keeps a sash: its child is visible and a
            // visible one follows.
            if (e.sash && (!visible || group->NextVisible(static_cast<int>(i)) < 0))
                problems << "sash #" << e.sash->GetId() << " has no visible neighbour after its child\n";
            if (e.sash && (e.lowerLimit > 0 || e.upperLimit < 0))
                problems << "sash #" << e.sash->GetId() << " has limits that exclude its own place\n";
            Check(e.site.get(), group, problems);
        }
        // More than 100 visible children keep one percent each.
        if (visibleCount > 0 && sum != std::max<std::uint64_t>(100, visibleCount))
            problems << "visible shares add up to " << sum << ", not 100\n";
        return;
    }
    const auto* item = dynamic_cast<const LayoutSiteItemImpl*>(site);
    if (item && item->GetWindow()) {
        const LayoutRect b = item->GetWindow()->GetBounds();
        if (b.width < 0 || b.height < 0)
            problems << item->GetWindow()->Describe() << " has a negative size\n";
    }
}

}  // namespace

std::string LayoutTree::Dump() const {
    std::ostringstream out;
    if (!root_)
        return "(empty)\n";
    DumpSite(root_.get(), -1, 0, out);
    return out.str();
}

// An empty result means that no rule was broken. The share rule is only met once Layout has run,
// since docking and removing leave raw shares until then.
std::string LayoutTree::CheckInvariants() const {
    std::ostringstream problems;
    if (root_)
        Check(root_.get(), nullptr, problems);
    return problems.str();
}

}  // namespace tarvo::ui::layout
