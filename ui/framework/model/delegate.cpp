/*
 * Runs two separate notification paths: lists of delegates they own, called in the order added,
 * and one process-wide set of listeners that are merely pointed to. A delegate list can be edited
 * from within its own pass because a removal then only blanks the slot and queues the object; the
 * outermost pass deletes and compacts at its end. A change notification runs the installed
 * dock-bar layout first and then walks a copy of the listener set. Listeners are not owned, so
 * each must be removed before it is destroyed.
 */
#include "ui/framework/model/delegate.h"

#include <algorithm>
#include <set>
#include <utility>

namespace tarvo::ui::events {

CDelegate0<void> SettingsChangedDelegate;
CDelegate0<void> CommandExecutedDelegate;

namespace {

std::set<ChangeListener*>& Listeners() {
    static std::set<ChangeListener*> listeners;
    return listeners;
}

std::function<void()>& DockBarsLayout() {
    static std::function<void()> layout;
    return layout;
}

}  // namespace

CDelegateImpl::~CDelegateImpl() {
    Clear();
}

void CDelegateImpl::Add(IDelegate0<void>* delegate) {
    if (delegate)
        delegates_.push_back(delegate);
}

void CDelegateImpl::Invoke() {
    // By index and up to the size at the start: a delegate may change the list while it runs.
    ++invoking_;
    const std::size_t count = delegates_.size();
    for (std::size_t i = 0; i < count && i < delegates_.size(); ++i)
        if (IDelegate0<void>* d = delegates_[i])
            d->Invoke();
    // Passes can nest. Slots may be squeezed out only when the count is back at 0, since an outer
    // pass still holds an index into the list.
    if (--invoking_ == 0)
        Compact();
}

void CDelegateImpl::Remove(const void* object) {
    if (!object)
        return;
    for (auto& d : delegates_) {
        if (d && d->IsBoundTo(object)) {
            // Kept apart from the slot, because erase moves later elements into the place d refers
            // to.
            IDelegate0<void>* removed = d;
            if (invoking_ > 0) {
                // Deleted after the pass: the delegate may be the one running now.
                d = nullptr;
                removedDuringPass_.push_back(removed);
            } else {
                delegates_.erase(std::find(delegates_.begin(), delegates_.end(), removed));
                delete removed;
            }
            return;
        }
    }
}

void CDelegateImpl::Clear() {
    if (invoking_ > 0) {
        for (auto& d : delegates_)
            if (d)
                removedDuringPass_.push_back(std::exchange(d, nullptr));
        return;
    }
    for (IDelegate0<void>* d : delegates_)
        delete d;
    delegates_.clear();
}

// Slots blanked during a pass are not counted, so the result can be smaller than the list.
std::size_t CDelegateImpl::Count() const {
    return static_cast<std::size_t>(std::count_if(delegates_.begin(), delegates_.end(),
                                                  [](const IDelegate0<void>* d) { return d != nullptr; }));
}

void CDelegateImpl::Compact() {
    std::erase(delegates_, nullptr);
    for (IDelegate0<void>* d : removedDuringPass_)
        delete d;
    removedDuringPass_.clear();
}

void AddChangeListener(ChangeListener* listener) {
    if (listener)
        Listeners().insert(listener);
}

void RemoveChangeListener(ChangeListener* listener) {
    Listeners().erase(listener);
}

void NotifyChangeListeners() {
    if (auto& layout = DockBarsLayout())
        layout();
    // A snapshot, each listener checked before it is told: one may remove another meanwhile.
    const std::vector<ChangeListener*> snapshot(Listeners().begin(), Listeners().end());
    const ChangeEvent event;
    for (ChangeListener* listener : snapshot)
        if (Listeners().count(listener))
            listener->OnChange(event);
}

void SetDockBarsLayoutFunction(std::function<void()> layout) {
    DockBarsLayout() = std::move(layout);
}

}  // namespace tarvo::ui::events
