#pragma once

// The proportional layout tree of a window whose panes dock beside one another. Leaves wrap one
// pane window; groups place their children side by side (vertical) or stacked, each child taking
// an integer percentage share (sizeRatio) of the group, with a sash between visible neighbours.
//
// This file knows no window class: a LayoutHost hands out the client area and the sashes, and
// every leaf wraps a LayoutWindow that takes the rectangles, so the arithmetic is tested without
// a display. GUI thread only.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class wxXmlNode;

namespace tarvo::ui::layout {

struct LayoutRect {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;

    bool IsEmpty() const { return width <= 0 || height <= 0; }
    bool operator==(const LayoutRect&) const = default;
};

struct LayoutSize {
    int width = 0;
    int height = 0;
    bool operator==(const LayoutSize&) const = default;
};

// Sides of the docking operations; sides 2 and 3 need a side-by-side group, 0 and 1 a stacked one.
constexpr int kSideTop = 0;
constexpr int kSideBottom = 1;
constexpr int kSideLeft = 2;
constexpr int kSideRight = 3;

// Dock codes 2..5 of the docking protocol map to sides 0..3; any other code gives -1.
int DockCodeToSide(int dockCode);

// Minimum extent in pixels that a sash drag leaves on either side of the sash.
constexpr int kMinExtentSideBySide = 35;
constexpr int kMinExtentStacked = 20;
// Shares read from a stored layout are clamped to this range before they are trusted.
constexpr std::uint32_t kMaxStoredSizeRatio = 10000;

// One pane window as the tree sees it. The tree owns this wrapper, never the window behind it.
class LayoutWindow {
public:
    virtual ~LayoutWindow() = default;
    virtual bool IsShown() const = 0;
    virtual void Show(bool show) = 0;
    virtual LayoutSize GetSize() const = 0;
    // Current rectangle in the managed window's client coordinates.
    virtual LayoutRect GetBounds() const = 0;
    // Never called with a negative width or height.
    virtual void SetBounds(const LayoutRect& rect) = 0;
    // The window's workspace element (the caller owns it); null when the window stores nothing.
    virtual wxXmlNode* Save() const = 0;
    // Palette holders refresh their tab strips; other windows do nothing.
    virtual void UpdateTabs() {}
    virtual void SetFocus() {}
    // What FindSite compares: the real window behind the wrapper.
    virtual const void* Identity() const { return this; }
    // One line for the tree dump.
    virtual std::string Describe() const = 0;
};

// The sash between two visible neighbours of a group; it belongs to its group entry.
class LayoutSash {
public:
    virtual ~LayoutSash() = default;
    virtual int GetId() const = 0;
    // What a sash event names as its source: the real sash window behind the wrapper.
    virtual const void* Identity() const { return this; }
    // Sets the orientation flag and the drag limits (offsets from the sash's own origin along the
    // drag axis, lower <= 0 <= upper), then places the bar at once.
    virtual void Place(bool vertical, int lowerLimit, int upperLimit, const LayoutRect& rect) = 0;
};

// The window that embeds a tree.
class LayoutHost {
public:
    // The managed window's client area.
    virtual LayoutRect GetClientRect() const = 0;
    // The managed window's own rectangle: its position in its parent and its size.
    virtual LayoutRect GetOwnRect() const = 0;
    // A new sash, or null when none can be made (the process-wide sash ids are all in use).
    virtual std::unique_ptr<LayoutSash> CreateSash() = 0;
    // Makes the window a child of the managed window when it is not one.
    virtual void AdoptWindow(LayoutWindow& window) = 0;
    // Suppresses painting while the tree is reorganised.
    virtual void FreezeUpdates(bool freeze) = 0;
    // The pane window of a stored leaf element, or null when it cannot be made.
    virtual std::unique_ptr<LayoutWindow> CreateWindowFromXml(const wxXmlNode& element) = 0;
    // A window made by CreateWindowFromXml for a load that failed; the host disposes of it.
    virtual void DiscardLoadedWindow(LayoutWindow& window) = 0;

protected:
    ~LayoutHost() = default;
};

class LayoutSiteGroupImpl;
class LayoutTree;

// Abstract node of the tree.
class ILayoutSite {
public:
    virtual ~ILayoutSite() = default;
    virtual bool IsVisible() const = 0;
    virtual void Show(bool show) = 0;
    virtual LayoutSiteGroupImpl* GetGroup() const = 0;
    virtual void SetGroup(ILayoutSite* group) = 0;
    virtual LayoutSize GetSize() const = 0;
    // The extent of the last layout.
    virtual LayoutSize GetLayoutSize() const = 0;
    virtual void SetLayoutSize(int width, int height) = 0;
    virtual LayoutRect Layout(const LayoutRect& rect, LayoutTree& tree) = 0;
    virtual void DestroySashes() = 0;
};

class LayoutSiteImpl : public ILayoutSite {
public:
    explicit LayoutSiteImpl(LayoutSiteGroupImpl* group = nullptr) : group_(group) {}
    LayoutSiteGroupImpl* GetGroup() const override { return group_; }
    // Keeps the argument only when it is a group.
    void SetGroup(ILayoutSite* group) override;
    LayoutSize GetLayoutSize() const override { return {layoutWidth_, layoutHeight_}; }
    void SetLayoutSize(int width, int height) override;
    void DestroySashes() override {}

private:
    int layoutWidth_ = 0;
    int layoutHeight_ = 0;
    LayoutSiteGroupImpl* group_;
};

// A leaf: one pane window.
class LayoutSiteItemImpl : public LayoutSiteImpl {
public:
    // Takes ownership of the wrapper (never of the window behind it).
    explicit LayoutSiteItemImpl(std::unique_ptr<LayoutWindow> window);
    bool IsVisible() const override;
    void Show(bool show) override;
    LayoutSize GetSize() const override;
    LayoutRect Layout(const LayoutRect& rect, LayoutTree& tree) override;

    LayoutWindow* GetWindow() const { return window_.get(); }

private:
    std::unique_ptr<LayoutWindow> window_;
};

// A group of children side by side (vertical: vertical sashes between them) or stacked.
class LayoutSiteGroupImpl : public LayoutSiteImpl {
public:
    struct Entry {
        std::unique_ptr<ILayoutSite> site;
        std::uint32_t sizeRatio = 100;
        std::unique_ptr<LayoutSash> sash;
        // Where the sash was last placed, for the dump and the tests.
        LayoutRect sashRect;
        int lowerLimit = 0;
        int upperLimit = 0;
    };

    LayoutSiteGroupImpl(LayoutSiteGroupImpl* parent, bool vertical);
    ~LayoutSiteGroupImpl() override;

    bool IsVisible() const override;
    void Show(bool show) override;
    LayoutSize GetSize() const override;
    LayoutRect Layout(const LayoutRect& rect, LayoutTree& tree) override;
    void DestroySashes() override;

    bool IsVertical() const { return vertical_; }
    std::size_t GetCount() const { return entries_.size(); }
    Entry& GetEntry(std::size_t index) { return entries_[index]; }
    const Entry& GetEntry(std::size_t index) const { return entries_[index]; }
    ILayoutSite* GetChild(std::size_t index) const { return entries_[index].site.get(); }
    // Index of the child, -1 when it is not one.
    int IndexOf(const ILayoutSite* site) const;
    // The next visible child after `index`, -1 when none.
    int NextVisible(int index) const;

    // Inserts {site, 100, no sash} before `index`, or appends when `index` is -1 or past the end;
    // returns the index used.
    int InsertChild(std::unique_ptr<ILayoutSite> site, int index);
    // Detaches the child (its sash is destroyed) and hands it back; null when it is not a child.
    std::unique_ptr<ILayoutSite> RemoveChild(ILayoutSite* site);
    // `site` takes the old child's entry (its sizeRatio and sash stay) and receives the old child;
    // -1 without change when `oldSite` is not a child.
    int ReplaceChild(ILayoutSite* oldSite, std::unique_ptr<ILayoutSite>& site);

private:
    bool vertical_;
    std::vector<Entry> entries_;
};

// Brings the shares of the visible children to a sum of 100 (a visible 0 counts as 1).
void NormalizeSizeRatios(LayoutSiteGroupImpl& group);
// The size proposed for a site docked into a W x H area, when it was w x h before.
LayoutSize ProposeDockSize(int areaWidth, int areaHeight, int width, int height, bool vertical);
// Bounds of the site's windows in the managed window's client coordinates; empty when hidden.
LayoutRect GetSiteWindowBounds(const ILayoutSite* site);
void ReparentSiteWindows(ILayoutSite* site, LayoutHost& host);
void UpdateHolderTabs(ILayoutSite* site);

struct SashEntry {
    LayoutSiteGroupImpl* group = nullptr;
    int index = -1;
};
// The group entry whose sash has the id; group null when none.
SashEntry FindSashEntry(ILayoutSite* site, int sashId);

// The tree of one managed window and the operations the docking code uses.
class LayoutTree {
public:
    explicit LayoutTree(LayoutHost& host) : host_(host) {}
    ~LayoutTree();
    LayoutTree(const LayoutTree&) = delete;
    LayoutTree& operator=(const LayoutTree&) = delete;

    LayoutHost& Host() const { return host_; }
    ILayoutSite* GetRoot() const { return root_.get(); }

    // The leaf that wraps the window with this identity, searched depth first from `from`
    // (the root when null).
    LayoutSiteItemImpl* FindSite(const void* identity, ILayoutSite* from = nullptr) const;

    // Docks the site beside `target` (a site of this tree) or, without a target, at an edge of
    // the whole tree. `ratio` is the wanted percent share, 0 to derive it from the sizes.
    void DockSite(std::unique_ptr<ILayoutSite> site, ILayoutSite* target, int side, int ratio);
    // Detaches the site (null: the whole tree), collapsing a group left with one child; the
    // caller owns the result.
    std::unique_ptr<ILayoutSite> RemoveSite(ILayoutSite* site);
    void HideSite(LayoutSiteItemImpl* item);
    // Shows the leaf again and gives it a share back.
    void ShowSite(LayoutSiteItemImpl* item);
    void Layout();
    // Where the dragged site would go, in the managed window's client coordinates.
    LayoutRect GetDockPreviewRect(const ILayoutSite* dragged, const ILayoutSite* target, int side) const;
    // Turns a released sash into new shares of its two neighbours; false when the tree has no sash
    // of that id whose identity is `source` (another window may use the same id). (x, y) is the
    // release point in the sash's coordinates, clamped to its limits.
    bool ApplySashMove(int sashId, const void* source, int x, int y);

    // The "sizerpane" element of the tree; null when the tree is empty.
    wxXmlNode* Save() const;
    // Builds a new tree from the element and swaps it in only when a root was built; otherwise
    // the current tree stays as it is and the result is false.
    bool Load(const wxXmlNode& element);

    // Indented text of the tree with shares and geometry.
    std::string Dump() const;
    // Empty when the tree holds its invariants, else what is wrong.
    std::string CheckInvariants() const;

private:
    std::unique_ptr<ILayoutSite> TakeRoot();

    LayoutHost& host_;
    std::unique_ptr<ILayoutSite> root_;
};

// "sizerpane" form of a subtree; an item is the element its window saves.
wxXmlNode* SaveTree(const ILayoutSite* site);
// Stored trees nest no deeper than this; deeper ones are refused.
constexpr int kMaxLayoutDepth = 32;

}  // namespace tarvo::ui::layout
