/*
 * Stands in for the real windows so that a LayoutTree can run without a screen. The tree asks
 * FakeHost for its area, for sashes and for windows made from XML, and hands each FakeWindow and
 * FakeSash a rectangle, which they only store. Tests then read those values back, or print the
 * whole tree through Shape. Sashes refer to the pool inside their host, so a host has to be
 * declared before its trees and outlive them.
 */
#pragma once

// Fakes for the headless layout tests: pane windows that record what the tree gives them and a
// host with a pool of sash ids.

#include "ui/framework/model/layout_tree.h"
#include "ui/framework/model/sash_id_pool.h"

#include <wx/xml/xml.h>

#include <map>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace layout_test {

using namespace tarvo::ui::layout;

// SetBounds is the one source of geometry: GetSize and GetBounds both report what was stored last.
class FakeWindow : public LayoutWindow {
public:
    explicit FakeWindow(std::string name, LayoutRect bounds = {}) : name_(std::move(name)), bounds_(bounds) {}
    bool IsShown() const override { return shown_; }
    void Show(bool show) override { shown_ = show; }
    LayoutSize GetSize() const override { return {bounds_.width, bounds_.height}; }
    LayoutRect GetBounds() const override { return bounds_; }
    void SetBounds(const LayoutRect& rect) override { bounds_ = rect; }
    // Ownership of the raw node passes to the caller.
    wxXmlNode* Save() const override {
        auto* node = new wxXmlNode(wxXML_ELEMENT_NODE, "pane");
        node->AddAttribute("id", wxString::FromUTF8(name_));
        // Written for hidden panes only. CreateWindowFromXml reads a missing attribute as shown,
        // so both states survive saving and loading.
        if (!shown_)
            node->AddAttribute("visible", "false");
        return node;
    }
    void UpdateTabs() override { ++tabUpdates; }
    void SetFocus() override { ++focused; }
    std::string Describe() const override { return name_; }
    const std::string& Name() const { return name_; }

    bool adopted = false;
    int tabUpdates = 0;
    int focused = 0;

private:
    std::string name_;
    LayoutRect bounds_;
    bool shown_ = true;
};

// Owns its id from creation on and returns it to the pool when destroyed, which lets tests count
// live sashes through FreeCount.
class FakeSash : public LayoutSash {
public:
    FakeSash(SashIdPool& pool, int id) : pool_(pool), id_(id) {}
    ~FakeSash() override { pool_.Give(id_); }
    int GetId() const override { return id_; }
    void Place(bool vertical, int lower, int upper, const LayoutRect& rect) override {
        // The parameters hide the fields of the same name, so this-> is needed on the left.
        this->vertical = vertical;
        this->lower = lower;
        this->upper = upper;
        this->rect = rect;
    }
    bool vertical = true;
    int lower = 0;
    int upper = 0;
    LayoutRect rect;

private:
    SashIdPool& pool_;
    int id_;
};

class FakeHost : public LayoutHost {
public:
    // The last id is not handed out: 100 to 200 gives 100 sashes.
    explicit FakeHost(LayoutRect client = {0, 0, 400, 300}, int firstSash = 100, int lastSash = 200)
        : pool(firstSash, lastSash), client_(client) {}
    LayoutRect GetClientRect() const override { return client_; }
    LayoutRect GetOwnRect() const override { return client_; }
    std::unique_ptr<LayoutSash> CreateSash() override {
        // A negative id means the pool is empty; the tree then gets no sash and must cope with
        // null.
        const int id = pool.Take();
        return id < 0 ? nullptr : std::make_unique<FakeSash>(pool, id);
    }
    // The cast is valid because these tests put nothing but FakeWindow into a tree.
    void AdoptWindow(LayoutWindow& w) override { static_cast<FakeWindow&>(w).adopted = true; }
    // Counts open freezes, so it is back at 0 once each freeze has been undone.
    void FreezeUpdates(bool freeze) override { frozen += freeze ? 1 : -1; }
    std::unique_ptr<LayoutWindow> CreateWindowFromXml(const wxXmlNode& element) override {
        const std::string id = element.GetAttribute("id").utf8_string();
        // Three ways to fail: another element name, no id, or an id the test has put into failing.
        if (element.GetName() != "pane" || id.empty() || failing.count(id))
            return nullptr;
        made.push_back(id);
        auto window = std::make_unique<FakeWindow>(id);
        window->Show(element.GetAttribute("visible") != "false");
        return window;
    }
    // Keeps the name, not the address, so the record can still be read after the window is gone.
    void DiscardLoadedWindow(LayoutWindow& w) override { discarded.push_back(w.Describe()); }
    // Does not lay out anything; the test calls Layout on the tree afterwards.
    void SetClient(LayoutRect r) { client_ = r; }

    SashIdPool pool;
    int frozen = 0;
    std::set<std::string> failing;
    std::vector<std::string> made;
    std::vector<std::string> discarded;

private:
    LayoutRect client_;
};

inline std::unique_ptr<LayoutSiteItemImpl> Item(const std::string& name) {
    return std::make_unique<LayoutSiteItemImpl>(std::make_unique<FakeWindow>(name));
}

// Null for a group, for a null site and for an item without a window.
inline FakeWindow* WindowOf(const ILayoutSite* site) {
    auto* item = dynamic_cast<const LayoutSiteItemImpl*>(site);
    return item ? static_cast<FakeWindow*>(item->GetWindow()) : nullptr;
}

// Compact form of a tree: row(...) for side by side, col(...) for stacked, "name share".
inline void ShapeOf(const ILayoutSite* site, std::ostringstream& out) {
    if (auto* g = dynamic_cast<const LayoutSiteGroupImpl*>(site)) {
        out << (g->IsVertical() ? "row(" : "col(");
        for (std::size_t i = 0; i < g->GetCount(); ++i) {
            if (i)
                out << ", ";
            ShapeOf(g->GetChild(i), out);
            // The parent prints the share after the child, so the root itself has none: "row(A 50,
            // B 50)", or plain "A" for a single pane.
            out << ' ' << g->GetEntry(i).sizeRatio;
        }
        out << ')';
        return;
    }
    out << (WindowOf(site) ? WindowOf(site)->Name() : "?");
}

inline std::string Shape(const LayoutTree& tree) {
    if (!tree.GetRoot())
        return "";
    std::ostringstream out;
    ShapeOf(tree.GetRoot(), out);
    return out.str();
}

}  // namespace layout_test
