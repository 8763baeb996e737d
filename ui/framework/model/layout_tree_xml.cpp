// The "sizerpane" form of the layout tree in the workspace file.
#include "ui/framework/model/layout_tree.h"

#include "ui/framework/model/caught_log.h"
#include "ui/framework/model/xml_attrs.h"

#include <wx/xml/xml.h>

#include <algorithm>

namespace tarvo::ui::layout {

namespace {

const char* const kSizerPane = "sizerpane";

struct LoadState {
    LayoutHost& host;
    bool tooDeep = false;
};

// Clamping turns a stored 0 or -5 into 1 and 50000 into 10000, while a missing attribute gives
// 100, the share a newly inserted child has.
std::uint32_t StoredShare(const wxXmlNode& element) {
    // The file is outside input: a negative or huge share would overflow the sums of a group.
    const int value = XmlGetIntAttr(&element, "sizeRatio", 100);
    return static_cast<std::uint32_t>(std::clamp<long long>(value, 1, kMaxStoredSizeRatio));
}

// Only the outermost call, which has no parent, hands its site back. A nested call moves its site
// into the parent and returns null, so null there does not mean failure. The flag in the state is
// what tells the callers above to stop.
std::unique_ptr<ILayoutSite> LoadTree(const wxXmlNode& element, LayoutSiteGroupImpl* parent, int depth,
                                      LoadState& state) {
    // The root is at depth 0, so a site at depth 32 is still accepted and one at 33 refuses the
    // whole tree. Leaves count as well as groups.
    if (depth > kMaxLayoutDepth) {
        state.tooDeep = true;
        return nullptr;
    }
    std::unique_ptr<ILayoutSite> site;
    if (element.GetName() == kSizerPane) {
        auto group =
            std::make_unique<LayoutSiteGroupImpl>(nullptr, XmlGetBoolAttr(&element, "vertical", true));
        for (const wxXmlNode* child = element.GetChildren(); child && !state.tooDeep;
             child = child->GetNext()) {
            if (child->GetType() == wxXML_ELEMENT_NODE)
                LoadTree(*child, group.get(), depth + 1, state);
        }
        // A group without a usable child is dropped, and this can carry upwards: a pane holding
        // only such a pane vanishes too, and at the root it makes Load fail.
        if (group->GetCount() == 0)
            return nullptr;
        site = std::move(group);
    } else {
        std::unique_ptr<LayoutWindow> window = state.host.CreateWindowFromXml(element);
        // One window that cannot be made costs only its own leaf; its siblings still load.
        if (!window)
            return nullptr;
        site = std::make_unique<LayoutSiteItemImpl>(std::move(window));
    }
    if (!parent)
        return site;
    // The share can be set only once the entry exists. A root has no entry, so its own sizeRatio
    // is not read.
    const int index = parent->InsertChild(std::move(site), -1);
    parent->GetEntry(index).sizeRatio = StoredShare(element);
    return nullptr;
}

// The collected pointers are borrowed from the leaves and last only as long as the tree does.
void CollectWindows(ILayoutSite* site, std::vector<LayoutWindow*>& out) {
    if (auto* group = dynamic_cast<LayoutSiteGroupImpl*>(site)) {
        for (std::size_t i = 0; i < group->GetCount(); ++i)
            CollectWindows(group->GetChild(i), out);
    } else if (auto* item = dynamic_cast<LayoutSiteItemImpl*>(site)) {
        if (item->GetWindow())
            out.push_back(item->GetWindow());
    }
}

}  // namespace

wxXmlNode* SaveTree(const ILayoutSite* site) {
    if (!site)
        return nullptr;
    if (const auto* group = dynamic_cast<const LayoutSiteGroupImpl*>(site)) {
        auto* node = new wxXmlNode(wxXML_ELEMENT_NODE, kSizerPane);
        XmlSetBoolAttr(node, "vertical", group->IsVertical());
        for (std::size_t i = 0; i < group->GetCount(); ++i) {
            wxXmlNode* child = SaveTree(group->GetChild(i));
            if (!child)
                continue;  // a window that stores nothing is left out
            // The cap keeps the cast within int and matches the limit applied on loading. A share
            // of 0 is written as 0 but comes back as 1.
            XmlSetIntAttr(
                child, "sizeRatio",
                static_cast<int>(std::min<std::uint32_t>(group->GetEntry(i).sizeRatio, kMaxStoredSizeRatio)));
            node->AddChild(child);
        }
        return node;
    }
    const auto* item = dynamic_cast<const LayoutSiteItemImpl*>(site);
    return item && item->GetWindow() ? item->GetWindow()->Save() : nullptr;
}

wxXmlNode* LayoutTree::Save() const {
    return SaveTree(root_.get());
}

bool LayoutTree::Load(const wxXmlNode& element) {
    LoadState state{host_};
    std::unique_ptr<ILayoutSite> loaded;
    try {
        loaded = LoadTree(element, nullptr, 0, state);
    } catch (...) {
        LogCaught("LayoutTree::Load - the stored layout was refused");
        loaded.reset();
        state.tooDeep = true;
    }
    // Both tests are needed, since a tree refused for its depth can still come back with the part
    // built before the limit was met.
    if (!loaded || state.tooDeep) {
        // Build first, swap on success: a broken file leaves the current layout as it was. Windows
        // made for the refused tree go, unless the current tree still holds them.
        std::vector<LayoutWindow*> made;
        // The refused tree must outlive this loop because it owns the wrappers being passed to the
        // host.
        CollectWindows(loaded.get(), made);
        for (LayoutWindow* w : made) {
            if (!FindSite(w->Identity()))
                host_.DiscardLoadedWindow(*w);
        }
        return false;
    }
    root_ = std::move(loaded);
    // Windows are adopted before the layout runs, because the rectangles it gives them are
    // relative to the managed window.
    ReparentSiteWindows(root_.get(), host_);
    Layout();
    return true;
}

}  // namespace tarvo::ui::layout
