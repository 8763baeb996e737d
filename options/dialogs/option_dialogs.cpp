// The option dialogs.
#include "options/dialogs/option_dialogs.h"

#include "options/dialogs/pane_check.h"
#include "options/dialogs/panels/panel_creators.h"
#include "options/model/pdf_options.h"
#include "options/model/print_options.h"

#include "brenwick/client.h"
#include "brenwick/options.h"
#include "brenwick/session.h"
#include "brenwick/session_info.h"

namespace tarvo::ui::dialogs::options {

namespace {

// The usual way of making a page: the creator's createPane, then init when the pane has it.
ITarvoOptionsPane* CreateAppPane(ITarvoUnknown* creator, wxWindow* parent) {
    // A missing creator, one without this interface and one that hands back nothing all end the
    // same way: the page is null and nothing stays referenced.
    ITarvoComPtr<ITarvoOptionsPaneCreator> maker;
    if (!creator || FAILED(creator->queryInterface(ITarvoOptionsPaneCreator::iid, maker.putVoid())) || !maker)
        return nullptr;
    ITarvoComPtr<ITarvoOptionsPane> pane;
    if (FAILED(maker->createPane(parent, pane.put())) || !pane)
        return nullptr;
    // The interface is optional; a page without it is used as created.
    if (auto app = pane.query<ITarvoAppOptionsPane>())
        app->init();
    // Gives up the smart pointer's reference without releasing it, so the caller now owns the
    // page.
    return pane.detach();
}

// Pages without the application interface are passed over. Nothing is saved here; that waits for
// SaveAll.
void ResetEveryPage(const std::vector<ITarvoOptionsPane*>& panes) {
    for (ITarvoOptionsPane* pane : panes)
        if (auto app = ITarvoComPtr<ITarvoOptionsPane>(pane).query<ITarvoAppOptionsPane>())
            app->resetDefaults();
}

// Holds the settings that pages write until every page has stored, so that a page that fails
// leaves the settings file as it was. Reads see the held values first.
class StagedPropertyBag final : public ITarvoPropertyBag {
public:
    // The target is borrowed and may be null; readProperty and Commit both handle that case.
    explicit StagedPropertyBag(ITarvoPropertyBag* target) : target_(target) {}
    HRESULT queryInterface(const char* id, void** out) override {
        if (!out)
            return E_POINTER;
        *out = nullptr;
        if (!TarvoIidEquals(id, ITarvoUnknown::iid) && !TarvoIidEquals(id, ITarvoPropertyBag::iid))
            return E_NOINTERFACE;
        *out = static_cast<ITarvoPropertyBag*>(this);
        return S_OK;
    }
    // Fixed counts mean that release never deletes the object. A page must therefore not keep the
    // pointer after its save call returns.
    uint32_t addRef() override { return 1; }
    uint32_t release() override { return 1; }  // lives on the stack of SaveAll
    HRESULT writeProperty(const wchar_t* section, const wchar_t* key, const wchar_t* value) override {
        if (!section || !key || !value)
            return E_INVALIDARG;
        // The texts are copied, so the page's buffers may go away. A key written twice gets two
        // entries, and their order is kept.
        writes_.push_back({section, key, value});
        return S_OK;
    }
    HRESULT readProperty(const wchar_t* section, const wchar_t* key, wxString& value) override {
        // Searches from the newest entry, so a key written as "1" and then as "2" reads back as
        // "2".
        for (auto it = writes_.rbegin(); it != writes_.rend(); ++it)
            if (it->section == section && it->key == key) {
                value = it->value;
                return S_OK;
            }
        return target_ ? target_->readProperty(section, key, value) : E_FAIL;
    }
    // False when the settings file refused a value.
    bool Commit() {
        // Without a target, success is possible only if no page wrote anything.
        if (!target_)
            return writes_.empty();
        // Replays the writes in the order they came, so the last value for a repeated key is the
        // one that stays.
        for (const Write& w : writes_)
            if (FAILED(target_->writeProperty(w.section.wc_str(), w.key.wc_str(), w.value.wc_str())))
                return false;
        return true;
    }

private:
    struct Write {
        wxString section, key, value;
    };
    ITarvoPropertyBag* target_;
    std::vector<Write> writes_;
};

// The number in each key is the set's size plus one, so the pages are numbered from 1 in the order
// listed. The creators are passed as functions and called only while the set is built.
PageSet FixedSet(std::initializer_list<std::pair<const wchar_t*, panelCreators::Creator& (*)()>> pages) {
    PageSet set;
    for (const auto& [path, creator] : pages)
        set.emplace(PageKey(static_cast<int32_t>(set.size() + 1), wxString(path)),
                    ITarvoComPtr<ITarvoOptionsPaneCreator>(&creator()));
    return set;
}

}  // namespace

// The bag is kept as a plain pointer until SaveAll uses it, so it must outlive the dialog.
OptionsDialog::OptionsDialog(ITarvoPropertyBag* bag) : bag_(bag) {
    SetTitle(TarvoGetTranslation(L"Options"));
    AddPages(OptionPageRegistry::Instance().GetPageSet(kOptionsPageSet));
    SetApplyButtonLabel(TarvoGetTranslation(L"Reset Defaults"));
}

// The apply button carries the label "Reset Defaults" here, so it resets the pages instead of
// storing them.
void OptionsDialog::OnApplyButton() {
    ResetEveryPage(Panes());
}

ITarvoOptionsPane* OptionsDialog::CreatePane(ITarvoUnknown* creator, wxWindow* parent) {
    return CreateAppPane(creator, parent);
}

// Pages that offer IPersistentProperties write into the staged bag, while the others apply
// themselves directly. StoreOrder decides the sequence from which pages are of the first kind.
bool OptionsDialog::SaveAll() {
    // The two vectors run in step with pages_, so one index means the same page in all three. The
    // page pointers are borrowed from pages_.
    std::vector<ITarvoOptionsPane*> panes;
    std::vector<bool> persistent;
    for (const Page& page : pages_) {
        panes.push_back(page.pane.get());
        persistent.push_back(static_cast<bool>(page.pane.query<IPersistentProperties>()));
    }
    StagedPropertyBag staged(bag_);
    std::size_t failed = StorePanes(panes, StoreOrder(persistent), [&staged](ITarvoOptionsPane* pane) {
        // Here any result that is not a failure counts as stored, while apply below must return
        // exactly S_OK.
        if (auto settings = ITarvoComPtr<ITarvoOptionsPane>(pane).query<IPersistentProperties>())
            return !FAILED(settings->save(&staged));
        return pane->apply() == S_OK;
    });
    // An index equal to the number of pages means that none failed: with five pages, 5 is success
    // and 2 is the page at index 2. Commit is reached only in the first case.
    if (failed == panes.size() && staged.Commit())
        return true;
    // A failed Commit belongs to no single page, so it is reported at index 0.
    ReportStoreFailure(failed == panes.size() ? 0 : failed);
    return false;
}

CCreatePdfOptionsDlg::CCreatePdfOptionsDlg(CTarvoPrintOptions* options) : options_(options) {
    SetTitle(TarvoGetTranslation(L"New PDF Document Properties"));
    AddPages(WantsSecurity(options) ? PageSetWithSecurity() : PageSetWithoutSecurity());
    SetApplyButtonLabel(TarvoGetTranslation(L"Reset Defaults"));
}

// The security page is offered only for save type 0. Missing options or missing PDF options count
// as no. It is static because the constructor uses it to choose the page set.
bool CCreatePdfOptionsDlg::WantsSecurity(CTarvoPrintOptions* options) {
    CPDFOptions* pdf = options ? options->GetPDFOptions() : nullptr;
    return pdf && pdf->GetSaveAsType() == 0;
}

// Built at the first call and shared by every later dialog, so the returned reference stays valid.
const PageSet& CCreatePdfOptionsDlg::PageSetWithSecurity() {
    using namespace panelCreators;
    static const PageSet set = FixedSet({{L"Document information", &DocInfoPanelCreator},
                                         {L"Security", &SecurityPanelCreator},
                                         {L"Page", &PagePanelCreator},
                                         {L"View", &ViewPanelCreator},
                                         {L"Optimization", &OptimizationPanelCreator}});
    return set;
}

// Numbered on its own: "Page" is 2 here but 3 in the set with security, so a page number means
// something only within its set.
const PageSet& CCreatePdfOptionsDlg::PageSetWithoutSecurity() {
    using namespace panelCreators;
    static const PageSet set = FixedSet({{L"Document information", &DocInfoPanelCreator},
                                         {L"Page", &PagePanelCreator},
                                         {L"View", &ViewPanelCreator},
                                         {L"Optimization", &OptimizationPanelCreator}});
    return set;
}

void CCreatePdfOptionsDlg::OnApplyButton() {
    ResetEveryPage(Panes());
}

ITarvoOptionsPane* CCreatePdfOptionsDlg::CreatePane(ITarvoUnknown* creator, wxWindow* parent) {
    return CreateAppPane(creator, parent);
}

// No staging here, unlike OptionsDialog::SaveAll: the pages apply themselves.
bool CCreatePdfOptionsDlg::SaveAll() {
    return ApplyAll();
}

// A null title key is treated as an empty one. Fit follows AddPages so that the pages count
// towards the size.
CustomOptionsDialog::CustomOptionsDialog(const wchar_t* titleKey, const PageSet& pages) {
    SetTitle(TarvoGetTranslation(titleKey ? titleKey : L""));
    AddPages(pages);
    Fit();
    HideApplyButton();
    // The caller asks for something: the user answers by typing at once.
    StartInPage();
}

// Pairs lacking a path or a creator are left out without using up a number: if the second of three
// is null, the third gets number 2.
PageSet CustomOptionsDialog::MakePageSet(
    const std::vector<std::pair<const wchar_t*, ITarvoOptionsPaneCreator*>>& pairs) {
    PageSet set;
    for (const auto& [path, creator] : pairs)
        if (path && creator)
            set.emplace(PageKey(static_cast<int32_t>(set.size() + 1), wxString(path)),
                        ITarvoComPtr<ITarvoOptionsPaneCreator>(creator));
    return set;
}

// The constructor hides this button, but if the handler is called it checks and saves instead of
// resetting.
void CustomOptionsDialog::OnApplyButton() {
    CheckAndSave();
}

ITarvoOptionsPane* CustomOptionsDialog::CreatePane(ITarvoUnknown* creator, wxWindow* parent) {
    return CreateAppPane(creator, parent);
}

bool CustomOptionsDialog::SaveAll() {
    return ApplyAll();
}

// The title key is also the name of the registered page set. If no set has that name, the dialog
// opens without pages.
DocPropsDialog::DocPropsDialog(const wchar_t* titleKey) {
    SetTitle(TarvoGetTranslation(titleKey ? titleKey : L""));
    if (const PageSet* set = OptionPageRegistry::Instance().FindPageSet(titleKey ? titleKey : L""))
        AddPages(*set);
    Fit();
    HideApplyButton();
}

void DocPropsDialog::OnApplyButton() {
    CheckAndSave();
}

// Unlike CreateAppPane, this asks for the property page creator and gives the page its document
// before handing it out.
ITarvoOptionsPane* DocPropsDialog::CreatePane(ITarvoUnknown* creator, wxWindow* parent) {
    // Stays null when there is no session, and is passed on to the page like that.
    ITarvoClientWindow* document = nullptr;
    if (ITarvoComPtr<ITarvoSessionExt> session = CSessionInfo::getSession())
        session->getActiveClientWindow(&document);
    ITarvoComPtr<ITarvoPropPagePaneCreator> maker;
    if (!creator || FAILED(creator->queryInterface(ITarvoPropPagePaneCreator::iid, maker.putVoid())) ||
        !maker)
        return nullptr;
    ITarvoComPtr<ITarvoUnknown> object;
    if (FAILED(maker->createPane(parent, object.put())) || !object)
        return nullptr;
    // The object must offer both the document interface and the page interface. If either is
    // missing it is released and no page is made.
    auto docPane = object.query<ITarvoDocOptionPane>();
    if (!docPane)
        return nullptr;
    docPane->setDocumentOptions(document);
    auto pane = object.query<ITarvoOptionsPane>();
    if (!pane)
        return nullptr;
    // A creator may have placed the window under another parent; it is moved because the page has
    // to live in this dialog.
    if (wxWindow* w = pane->getWindow(); w && w->GetParent() != parent)
        w->Reparent(parent);
    return pane.detach();
}

bool DocPropsDialog::SaveAll() {
    return ApplyAll();
}

}  // namespace tarvo::ui::dialogs::options
