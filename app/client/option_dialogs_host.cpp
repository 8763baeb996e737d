// The client application's option dialogs: the Options dialog, the create-PDF options, the
// engine's custom dialogs and document properties. The PDF-creation options are reloaded before
// a dialog shows and saved only when it was confirmed.
#include "app/client/client_app.h"
#include "app/client/property_bag.h"
#include "options/dialogs/general_options_pane.h"
#include "options/dialogs/option_dialogs.h"

#include "brenwick/session.h"
#include "brenwick/session_info.h"

#include <vector>

namespace tarvo::objects {

namespace {

using namespace tarvo::ui::dialogs::options;

// The options-changed event: the engine re-reads its settings and lays its views out again.
constexpr uint32_t kOptionsChangedEvent = 61478;

CTarvoPDFCreatorOptions* ReloadedPdfOptions() {
    CTarvoClientApp* client = GetClientAppObject();
    CTarvoPDFCreatorOptions* options = client ? client->GetPdfCreatorOptions() : nullptr;
    if (options)
        options->Load();
    return options;
}

}  // namespace

HRESULT CTarvoAppOptionsHost::showOptionsDialog(wxWindow*) {
    if (!GetClientAppObject())
        return E_FAIL;
    CTarvoPDFCreatorOptions* pdf = ReloadedPdfOptions();
    OptionsDialog dialog(GetPropertyBag());
    if (dialog.ShowModal() != wxID_OK) {
        // Pages may have written into the option tree before one of them refused, and a
        // language they stored is not stored after all.
        if (pdf)
            pdf->Load();
        tarvo::ui::dialogs::NoteRestartNeeded(false);
        return S_OK;
    }
    if (pdf)
        GetClientAppObject()->savePdfOptions();
    if (auto events = CSessionInfo::getEventManager())
        events->fire(kOptionsChangedEvent, nullptr);
    return S_OK;
}

int CTarvoAppOptionsHost::showCreatePdfOptionsDialog(CTarvoPrintOptions* options) {
    CTarvoPDFCreatorOptions* pdf = ReloadedPdfOptions();
    if (!pdf)
        return 1;
    CCreatePdfOptionsDlg dialog(options);
    if (dialog.GetPageCount() == 0 || dialog.ShowModal() != wxID_OK) {
        pdf->Load();
        return 1;
    }
    GetClientAppObject()->savePdfOptions();
    return 0;
}

HRESULT CTarvoAppOptionsHost::showCustomOptionsDialog(const wchar_t* titleKey, const PanePair* first,
                                                      const PanePair* last) {
    std::vector<std::pair<const wchar_t*, ITarvoOptionsPaneCreator*>> pairs;
    for (const PanePair* p = first; p && p != last; ++p)
        pairs.emplace_back(p->first, p->second);
    const tarvo::ui::dialogs::PageSet set = CustomOptionsDialog::MakePageSet(pairs);
    if (set.empty())
        return E_FAIL;
    CustomOptionsDialog dialog(titleKey, set);
    if (dialog.GetPageCount() == 0)
        return E_FAIL;
    return dialog.ShowModal() == wxID_OK ? S_OK : S_FALSE;
}

HRESULT CTarvoAppOptionsHost::loadOptions() {
    return ReloadedPdfOptions() ? S_OK : E_FAIL;
}

HRESULT CTarvoClientApp::showDocumentProperties(const wchar_t* titleKey, const wchar_t* pagePath) {
    if (!titleKey || !*titleKey)
        return E_INVALIDARG;
    DocPropsDialog dialog(titleKey);
    return dialog.ShowModalWithPage(pagePath ? pagePath : L"") == wxID_OK ? S_OK : S_FALSE;
}

}  // namespace tarvo::objects
