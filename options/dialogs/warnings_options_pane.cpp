// The warnings page.
#include "options/dialogs/warnings_options_pane.h"

#include "options/dialogs/dialog_support.h"
#include "options/dialogs/general_options_pane.h"
#include "options/dialogs/panels/panel_creators.h"
#include "ui/framework/xrc/xrc_loader.h"

#include "brenwick/session.h"
#include "brenwick/session_info.h"

#include <wx/checkbox.h>
#include <wx/sizer.h>
#include <wx/statbox.h>
#include <wx/stattext.h>

#include <stdexcept>
#include <vector>

namespace tarvo::ui::dialogs {

namespace {

// Turns the session's warnings into check boxes once, at construction, and later moves states
// between the two. The constructor groups what CollectWarnings returns and pairs each box with its
// warning in boxes_, which apply and resetDefaults then walk. A reset changes the boxes alone, so
// it takes a later apply to reach the warnings. MakeWarningsPane first asks whether there is any
// warning and otherwise makes no page.
constexpr const wchar_t* kOthers = L"Options.Warnings.Others";

// The warnings the engine offers, in index order; those it cannot hand out are left out.
std::vector<ITarvoComPtr<ITarvoWarning>> CollectWarnings(bool firstOnly) {
    std::vector<ITarvoComPtr<ITarvoWarning>> warnings;
    ITarvoComPtr<ITarvoSessionExt> session = CSessionInfo::getSession();
    uint32_t count = 0;
    if (!session || FAILED(session->getWarningCount(&count)))
        return warnings;
    for (uint32_t i = 0; i < count; ++i) {
        ITarvoComPtr<ITarvoUnknown> object;
        // One index that fails does not end the search; later warnings are still collected.
        if (FAILED(session->getWarning(i, object.put())) || !object)
            continue;
        if (auto warning = object.query<ITarvoWarning>()) {
            warnings.push_back(warning);
            if (firstOnly)
                break;
        }
    }
    return warnings;
}

}  // namespace

bool EngineOffersWarnings() {
    return !CollectWarnings(true).empty();
}

WarningsOptionsPane::WarningsOptionsPane(wxWindow* parent) {
    auto* loader = tarvo::ui::res::GetModuleResourcesLoader();
    if (!loader || !loader->LoadPanel(this, parent, "IDP_WARNINGS_OPTIONS", "XML", "ID_WARNINGS_PANEL"))
        throw std::runtime_error("the warnings page's layout is missing");
    TranslateLabels(this, {"ID_CAPTION_TITLE", "ID_CAPTION_DESCRIPTION"});

    std::map<wxString, std::vector<ITarvoComPtr<ITarvoWarning>>> categories;
    for (auto& warning : CollectWarnings(false)) {
        wxString category;
        warning->getCategory(category);
        // Warnings without a category share the kOthers key. The map sorts by these untranslated
        // keys, so the order of the groups does not depend on the language.
        categories[category.empty() ? wxString(kOthers) : category].push_back(warning);
    }

    wxSizer* top = GetSizer();
    // The boxes go into the last item of the layout's top sizer. If that item is not a sizer, none
    // are made and boxes_ stays empty.
    wxSizerItem* last = top && top->GetItemCount() ? top->GetItem(top->GetItemCount() - 1) : nullptr;
    wxSizer* target = last && last->IsSizer() ? last->GetSizer() : nullptr;
    if (target) {
        // Frames appear only when they tell something: a single group under kOthers gets none,
        // while one named category, or kOthers beside another, gets a frame for each group.
        const bool boxed =
            categories.size() > 1 || (categories.size() == 1 && categories.begin()->first != kOthers);
        for (const auto& [category, warnings] : categories) {
            wxStaticBoxSizer* box = nullptr;
            if (boxed) {
                box = new wxStaticBoxSizer(wxVERTICAL, this, CSessionInfo::translate(category.wc_str()));
                target->Add(box, 0, wxEXPAND | wxLEFT | wxTOP | wxBOTTOM, 10);
            }
            for (const auto& warning : warnings) {
                wxString key;
                if (warning->getText(key) != S_OK || key.empty())
                    continue;  // no label: not listed
                wxWindow* boxParent = box ? static_cast<wxWindow*>(box->GetStaticBox()) : this;
                // The untranslated key becomes the window's name, so a box can be found whatever
                // the interface language.
                auto* check = new wxCheckBox(boxParent, wxID_ANY, CSessionInfo::translate(key.wc_str()),
                                             wxDefaultPosition, wxDefaultSize, 0, wxDefaultValidator, key);
                (box ? static_cast<wxSizer*>(box) : target)
                    ->Add(check, 0, wxEXPAND | wxLEFT | wxTOP | wxBOTTOM, 10);
                check->SetValue(warning->isEnabled());
                boxes_.emplace(check, warning);
            }
            target->AddSpacer(10);
        }
    }
    Layout();
    Bind(EVT_OPTION_PAGE_SETTINGS_CHANGED, [this](wxCommandEvent&) { RefontPage(this); });
}

HRESULT WarningsOptionsPane::queryInterface(const char* id, void** out) {
    HRESULT hr = RefCounter::queryInterface(id, out);
    // The base class answers first; only an interface it does not know is tried here. The pointer
    // handed out carries its own reference, hence addRef.
    if (hr == E_NOINTERFACE && TarvoIidEquals(id, ITarvoAppOptionsPane::iid)) {
        *out = static_cast<ITarvoAppOptionsPane*>(this);
        addRef();
        hr = S_OK;
    }
    return hr;
}

HRESULT WarningsOptionsPane::apply() {
    for (auto& [box, warning] : boxes_)
        warning->setEnabled(box->GetValue());
    return S_OK;
}

HRESULT WarningsOptionsPane::resetDefaults() {
    for (auto& [box, warning] : boxes_)
        box->SetValue(warning->getDefaultEnabled());
    return S_OK;
}

HRESULT WarningsOptionsPane::getTitle(wxString& title) {
    // The banner passes in the texts of the page shown before and ignores the result, so without
    // clearing, the old title would stay.
    title.clear();
    return S_FALSE;
}

HRESULT WarningsOptionsPane::getDescription(wxString& description) {
    description.clear();
    return S_FALSE;
}

namespace panelCreators {
ITarvoOptionsPane* MakeWarningsPane(wxWindow* parent) {
    return EngineOffersWarnings() ? new WarningsOptionsPane(parent) : nullptr;
}
}  // namespace panelCreators

}  // namespace tarvo::ui::dialogs
