// The option-pane managers of the client application: pages that the engine adds to the option
// dialogs, whose settings go through the property bag.
#include "app/client/client_app.h"
#include "app/client/property_bag.h"
#include "options/dialogs/option_page_registry.h"

#include "brenwick/options.h"

namespace tarvo::objects {
namespace {

// The built-in store is the option dialogs' page registry.
OptionPageStore BuiltInStore() {
    OptionPageStore store;
    store.add = [](const wxString& set, const wxString& path, ITarvoOptionsPaneCreator* creator) {
        return tarvo::ui::dialogs::OptionPageRegistry::Instance().Register(set.wc_str(), path.wc_str(),
                                                                           creator) == S_OK;
    };
    store.take = [](const wxString& set, const wxString& path) -> ITarvoOptionsPaneCreator* {
        ITarvoOptionsPaneCreator* creator = nullptr;
        if (tarvo::ui::dialogs::OptionPageRegistry::Instance().Unregister(set.wc_str(), path.wc_str(),
                                                                          &creator) != S_OK)
            return nullptr;
        return creator;
    };
    return store;
}

OptionPageStore& Store() {
    static OptionPageStore store = BuiltInStore();
    return store;
}

// Lets a creator that keeps settings load them from, or save them to, the property bag.
void Persist(ITarvoOptionsPaneCreator* creator, ITarvoPropertyBag* bag, bool save) {
    ITarvoComPtr<IPersistentProperties> persistent;
    if (!creator || !bag ||
        FAILED(creator->queryInterface(IPersistentProperties::iid, persistent.putVoid())) || !persistent)
        return;
    if (save)
        persistent->save(bag);
    else
        persistent->load(bag);
}

}  // namespace

void SetOptionPageStore(OptionPageStore store) {
    tarvo::ui::dialogs::OptionPageRegistry::Instance().Clear();
    Store() = store.add && store.take ? std::move(store) : BuiltInStore();
}

void DropOptionPages() {
    tarvo::ui::dialogs::OptionPageRegistry::Instance().Clear();
}

// A path that is registered already keeps its first creator; the new one is refused before it
// loads settings that it could never save again.
HRESULT CTarvoClientApp::registerOptionsPane(const wchar_t* path, ITarvoOptionsPaneCreator* creator) {
    return registerPane(kAppOptionsPageSet, path, creator);
}

HRESULT CTarvoClientApp::unregisterOptionsPane(const wchar_t* path) {
    if (!path)
        return E_INVALIDARG;
    ITarvoComPtr<ITarvoOptionsPaneCreator> creator;
    creator.attach(Store().take(kAppOptionsPageSet, path));
    if (creator)
        Persist(creator.get(), this, true);
    return S_OK;
}

HRESULT CTarvoClientApp::registerPane(const wchar_t* pageSet, const wchar_t* path,
                                      ITarvoOptionsPaneCreator* creator) {
    if (!pageSet || !path || !creator)
        return E_INVALIDARG;
    if (!Store().add(pageSet, path, creator))
        return E_FAIL;
    Persist(creator, this, false);
    return S_OK;
}

// Pages of other page sets load their settings but never save them through this manager.
HRESULT CTarvoClientApp::unregisterPane(const wchar_t* pageSet, const wchar_t* path) {
    if (!pageSet || !path)
        return E_INVALIDARG;
    ITarvoComPtr<ITarvoOptionsPaneCreator> creator;
    creator.attach(Store().take(pageSet, path));
    return creator ? S_OK : E_FAIL;
}

// The pane's own answer is passed on, so a page that refused its values is not taken as applied.
HRESULT CTarvoAppOptionsHost::applyPane(ITarvoOptionsPane* pane) {
    return pane ? pane->apply() : S_FALSE;
}

HRESULT CTarvoAppOptionsHost::commitPane(ITarvoOptionsPane* pane) {
    return pane ? pane->commit() : S_FALSE;
}

}  // namespace tarvo::objects
