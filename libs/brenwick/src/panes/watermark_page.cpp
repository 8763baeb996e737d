// The watermark's text and strength, asked in the program's custom options dialog when the
// watermark command runs without a text, as its "Watermark..." entry promises.
#include "panes/option_pages.h"

#include "brenwick_internal.h"
#include "ui_hook.h"
#include "brenwick/session_info.h"
#include "platform/desktop/message_box.h"

#include <wx/sizer.h>
#include <wx/spinctrl.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include <cmath>
#include <utility>

namespace brenwick {

namespace {

constexpr const wchar_t* kWatermarkPagePath = L"Watermark.Options.Page";

struct WatermarkChoice {
    wxString text;
    double opacity;
};

wxString Tr(const wchar_t* key) {
    return CSessionInfo::translate(key);
}

// The one page: the text and the opacity in per cent. It stores into the choice only on apply,
// which the dialog runs after OK.
class WatermarkPage final : public PanelOptionsPane {
public:
    WatermarkPage(wxWindow* parent, WatermarkChoice& choice) : choice_(choice) {
        Create(parent, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxTAB_TRAVERSAL, "WatermarkOptions");
        SetHelpText("@@HelpWatermark@@");
        auto* grid = new wxFlexGridSizer(2, wxSize(8, 8));
        grid->AddGrowableCol(1);
        text_ = new wxTextCtrl(this, wxID_ANY, choice.text, wxDefaultPosition, wxSize(220, -1), 0,
                               wxDefaultValidator, "WatermarkText");
        opacity_ = new wxSpinCtrl(this, wxID_ANY, wxEmptyString, wxDefaultPosition, wxDefaultSize,
                                  wxSP_ARROW_KEYS, 5, 100, Percent(choice.opacity), "WatermarkOpacity");
        grid->Add(new wxStaticText(this, wxID_ANY, Tr(L"Watermark.Options.Text")), 0,
                  wxALIGN_CENTER_VERTICAL);
        grid->Add(text_, 1, wxEXPAND);
        grid->Add(new wxStaticText(this, wxID_ANY, Tr(L"Watermark.Options.Opacity")), 0,
                  wxALIGN_CENTER_VERTICAL);
        grid->Add(opacity_, 0);
        auto* outer = new wxBoxSizer(wxVERTICAL);
        outer->Add(grid, 0, wxEXPAND | wxALL, 8);
        SetSizerAndFit(outer);
    }

    // An empty text would put nothing, or something the user did not type, on every page: the
    // dialog stays open with the field to type it in.
    HRESULT validate() override {
        if (!Text().empty())
            return S_OK;
        platform::ShowMessageBox(Tr(L"Watermark.Options.NoText"), wxString(), wxOK | wxICON_EXCLAMATION,
                                 this);
        text_->SetFocus();
        return S_FALSE;
    }
    HRESULT apply() override {
        choice_.text = Text();
        choice_.opacity = opacity_->GetValue() / 100.0;
        return S_OK;
    }
    HRESULT resetDefaults() override {
        text_->SetValue(Tr(L"Watermark.Default"));
        opacity_->SetValue(25);
        return S_OK;
    }
    HRESULT getTitle(wxString& title) override {
        title = Tr(L"Watermark.Options.Title");
        return S_OK;
    }
    HRESULT getDescription(wxString& description) override {
        description = Tr(L"Watermark.Options.Description");
        return S_OK;
    }

private:
    wxString Text() const { return text_->GetValue().Strip(wxString::both); }
    static int Percent(double opacity) { return static_cast<int>(std::lround(opacity * 100)); }

    WatermarkChoice& choice_;
    wxTextCtrl* text_;
    wxSpinCtrl* opacity_;
};

// Makes the page for one showing of the dialog; lives on the asking call's stack.
class WatermarkCreator final : public ITarvoOptionsPaneCreator {
public:
    explicit WatermarkCreator(WatermarkChoice& choice) : choice_(choice) {}
    HRESULT queryInterface(const char* id, void** out) override {
        if (!out)
            return E_POINTER;
        *out = nullptr;
        if (!TarvoIidEquals(id, ITarvoUnknown::iid) && !TarvoIidEquals(id, ITarvoOptionsPaneCreator::iid))
            return E_NOINTERFACE;
        *out = static_cast<ITarvoOptionsPaneCreator*>(this);
        ++refs_;
        return S_OK;
    }
    uint32_t addRef() override { return ++refs_; }
    uint32_t release() override { return --refs_; }  // not deleted: the caller's stack owns it
    HRESULT createPane(wxWindow* parent, ITarvoOptionsPane** out) override {
        if (!out)
            return E_POINTER;
        auto* page = new WatermarkPage(parent, choice_);
        page->addRef();
        *out = page;
        return S_OK;
    }

private:
    WatermarkChoice& choice_;
    uint32_t refs_ = 1;
};

}  // namespace

bool AskWatermark(ITarvoClientApp* client, wxString& text, double& opacity) {
    if (const TarvoUiHook& hook = UiHook()) {
        wxString answer = text;
        if (hook("watermark", text, answer) != wxID_OK)
            return false;
        text = answer;
        return true;
    }
    if (!MayAskUser("watermark", text, "the usual watermark"))
        return true;
    CTarvoAppOptions* options = nullptr;
    if (!client || FAILED(client->getAppOptions(&options)) || !options)
        return true;  // no dialog to ask in: the usual watermark
    WatermarkChoice choice{text, opacity};
    WatermarkCreator creator(choice);
    const CTarvoAppOptions::PanePair pages[] = {{kWatermarkPagePath, &creator}};
    if (options->showCustomOptionsDialog(L"Watermark.Options.Title", std::begin(pages), std::end(pages)) !=
        S_OK)
        return false;
    text = choice.text;
    opacity = choice.opacity;
    return true;
}

}  // namespace brenwick
