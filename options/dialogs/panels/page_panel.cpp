// The "Page" option page.
#include "options/dialogs/panels/page_panel.h"

#include "options/dialogs/dialog_support.h"
#include "options/dialogs/general_options_pane.h"
#include "options/dialogs/measurement_validator.h"
#include "options/dialogs/panels/pdf_panels.h"
#include "options/dialogs/model/cups_destinations.h"
#include "options/dialogs/model/custom_forms_store.h"
#include "options/dialogs/printer_list_dlg.h"
#include "options/model/page_options.h"
#include "options/model/printer_environment.h"
#include "platform/spooler/spooler.h"
#include "platform/base/utf16.h"
#include "ui/framework/controls/list_columns.h"
#include "ui/framework/controls/translation.h"

#include <wx/combobox.h>
#include <wx/hyperlink.h>
#include <wx/radiobut.h>
#include <wx/textctrl.h>
#include <wx/utils.h>
#include <wx/xrc/xmlres.h>

#include <stdexcept>

namespace tarvo::ui::dialogs {

namespace sp = platform::spooler;
namespace measurement = tarvo::ui::dialogs::measurement;
using forms::OpenedPrinter;

namespace {

// A margin field read as thousandths of an inch; false when its text does not parse.
bool ReadField(wxTextCtrl* field, int& value) {
    auto* validator = dynamic_cast<wxMeasurementValidator*>(field->GetValidator());
    // A field without a measurement validator counts as unreadable, just like text that does not
    // parse.
    return validator && validator->ConvertToUnits(&value, measurement::kInch);
}

// The option model and the spooler helpers hold UTF-16 text while the controls hold wxString; both
// conversions go by way of UTF-8.
wxString FromUtf16(std::u16string_view text) {
    return wxString::FromUTF8(platform::Utf16ToUtf8(text));
}

std::u16string ToUtf16(const wxString& text) {
    return platform::Utf8ToUtf16(text.utf8_string());
}

}  // namespace

PagePanel::PagePanel(wxWindow* parent) {
    if (!LoadResource(this, "PAGE.XRC", "ID_PANEL_PAGE", parent))
        throw std::runtime_error("the page's layout is missing");
    forms_ = XRCCTRL(*this, "ID_COMBOBOX2", wxComboBox);
    portrait_ = XRCCTRL(*this, "ID_RADIOBUTTON1", wxRadioButton);
    landscape_ = XRCCTRL(*this, "ID_RADIOBUTTON2", wxRadioButton);
    left_ = XRCCTRL(*this, "ID_TEXTCTRL5", wxTextCtrl);
    right_ = XRCCTRL(*this, "ID_TEXTCTRL7", wxTextCtrl);
    top_ = XRCCTRL(*this, "ID_TEXTCTRL6", wxTextCtrl);
    bottom_ = XRCCTRL(*this, "ID_TEXTCTRL8", wxTextCtrl);
    auto* link = XRCCTRL(*this, "ID_BUTTON", wxHyperlinkCtrl);
    // Checked once here, so the other methods use the controls without null checks.
    if (!forms_ || !portrait_ || !landscape_ || !left_ || !right_ || !top_ || !bottom_ || !link)
        throw std::runtime_error("the page's layout lacks a control");
    // The page itself is the preview's owner: on each paint the preview asks it for the paper and
    // margins, so nothing has to be pushed to it.
    preview_ = AttachPagePreview(this, "ID_STATIC_PREVIEW", wxSize(200, 200), this);
    if (!preview_)
        throw std::runtime_error("the page's layout lacks its preview");
    // Wide enough for a margin of three digits in either measurement system, in every language.
    const std::vector<wxString> widest = LengthInEveryLanguage(254.0, 1, measurement::kMillimetre);
    for (wxTextCtrl* field : {left_, right_, top_, bottom_}) {
        // wxWidgets gives each field its own copy of the validator. ReadField looks for this type
        // later, so a field without it could not be read.
        field->SetValidator(wxMeasurementValidator());
        for (const wxString& text : widest)
            tarvo::ui::WidenFieldToText(field, text);
        tarvo::ui::WidenFieldToText(field, wxString(page::FormatMargin(99999, false)));
    }
    // The link serves as a button, so it should not change colour once it has been clicked.
    link->SetVisitedColour(link->GetNormalColour());
    TranslateTexts(this);

    // A new form changes only the paper size. The margins stay as typed and are measured against
    // the new paper when CheckInput runs.
    forms_->Bind(wxEVT_COMBOBOX, [this](wxCommandEvent&) {
        const wxSize size = GetFormSize(forms_->GetValue());
        paperWidth_ = size.x;
        paperHeight_ = size.y;
        RepaintPreview();
    });
    auto turned = [this](wxCommandEvent&) {
        // A field left by this click has only queued its read: what it holds is read first, in
        // the orientation it was typed in, or the turn would show the margins from before it.
        ReadMarginFields();
        RepaintPreview();
        ShowMargins();
    };
    portrait_->Bind(wxEVT_RADIOBUTTON, turned);
    landscape_->Bind(wxEVT_RADIOBUTTON, turned);
    Bind(wxEVT_BUTTON, &PagePanel::OnCustomForms, this, XRCID("ID_BUTTON1"));
    // Handled here, so the link opens no browser.
    link->Bind(wxEVT_HYPERLINK, [this](wxHyperlinkEvent&) { OnMarginsFromPrinter(); });
    // The fields are read but not rewritten, so the user's own text stays in place while the
    // preview follows it.
    Bind(wxEVT_REFRESH, [this](wxCommandEvent&) {
        ReadMarginFields();
        RepaintPreview();
    });
}

// Converts with the orientation the radio buttons show now. ReadMarginFields uses fieldsLandscape_
// instead, because there the buttons may already have turned.
page::Margins PagePanel::ShownToHeldMargins(const page::Margins& shown) {
    return page::ShownToHeld(shown, IsLandscape());
}

// The portrait button alone decides, so with neither button on the page counts as landscape.
bool PagePanel::IsLandscape() {
    return !portrait_->GetValue();
}

// The form's size is kept as the spooler gives it, in thousandths of a millimetre, and is never
// turned itself; only the answer is. A form of 210000 by 297000 is about 8268 by 11693 thousandths
// of an inch, and landscape swaps the two.
wxRect PagePanel::GetPaperRect() {
    const int w = page::PaperToInches(paperWidth_);
    const int h = page::PaperToInches(paperHeight_);
    return IsLandscape() ? wxRect(0, 0, h, w) : wxRect(0, 0, w, h);
}

page::Margins PagePanel::GetMarginRect() {
    return page::HeldToShown(held_, IsLandscape());
}

void PagePanel::FillFormList() {
    // Clearing the list also drops the selection, so callers follow up with SelectForm.
    forms_->Clear();
    OpenedPrinter printer(GetPrinterName());
    std::vector<sp::FORM_INFO_1> forms;
    if (!printer.get() || sp::EnumForms(printer.get(), forms) != ERROR_SUCCESS || forms.empty()) {
        // Without the PDF printer's queue (no CUPS server) the spooler's standard forms serve.
        OpenedPrinter server{wxString()};
        // With no forms from either source the list stays empty; GetChosenForm then keeps to the
        // saved name.
        if (!server.get() || sp::EnumForms(server.get(), forms) != ERROR_SUCCESS)
            return;
    }
    for (const auto& form : forms) {
        if (page::IsOfferedFormSize(form.Size.cx, form.Size.cy))
            forms_->Append(wxString::FromUTF8(form.pName));
    }
}

wxSize PagePanel::GetFormSize(const wxString& name) {
    // Stands when neither the printer nor the server knows the form: a square of 100 mm, so the
    // preview and the margin checks still have a paper to work with.
    wxSize size(100000, 100000);
    OpenedPrinter printer(GetPrinterName());
    sp::FORM_INFO_1 form;
    OpenedPrinter server{wxString()};
    // The printer's own definition of a form wins; the server is asked only when the printer
    // cannot be opened or does not know the name.
    if ((printer.get() && sp::GetForm(printer.get(), name.utf8_string(), form) == ERROR_SUCCESS) ||
        (server.get() && sp::GetForm(server.get(), name.utf8_string(), form) == ERROR_SUCCESS))
        size = wxSize(form.Size.cx, form.Size.cy);
    return size;
}

// A name that is not in the list, matched with case, leaves nothing selected, but its size is
// still looked up, so the preview can show a form the list does not offer.
void PagePanel::SelectForm(const wxString& name) {
    forms_->SetSelection(forms_->FindString(name, true));
    const wxSize size = GetFormSize(name);
    paperWidth_ = size.x;
    paperHeight_ = size.y;
}

void PagePanel::ShowMargins() {
    // Records the orientation the texts are written in. ReadMarginFields needs it to read them
    // back correctly after the radio buttons have changed, so it must be set whenever the fields
    // are filled.
    fieldsLandscape_ = IsLandscape();
    const page::Margins shown = GetMarginRect();
    // ChangeValue, unlike SetValue, sends no text event, so filling a field does not look like
    // typing.
    top_->ChangeValue(
        page::FormatMargin(shown.top, metric_, MillimetreUnit().ToStdWstring(), DecimalPoint()));
    left_->ChangeValue(
        page::FormatMargin(shown.left, metric_, MillimetreUnit().ToStdWstring(), DecimalPoint()));
    right_->ChangeValue(
        page::FormatMargin(shown.right, metric_, MillimetreUnit().ToStdWstring(), DecimalPoint()));
    bottom_->ChangeValue(
        page::FormatMargin(shown.bottom, metric_, MillimetreUnit().ToStdWstring(), DecimalPoint()));
}

void PagePanel::RepaintPreview() {
    // Refresh only queues a paint. The geometry is asked for when the paint arrives, so changes
    // made later in the same handler are shown too.
    preview_->Refresh();
}

// The order matters: the measurement system decides the default form and the margin texts, the
// list must be filled before a form can be selected in it, and the radio buttons must be set
// before the saved margins are converted, since ShownToHeldMargins reads them.
void PagePanel::FillControls() {
    metric_ = ReadMetricSetting();
    FillFormList();
    // Gathered once per fill; OnMarginsFromPrinter offers this list without asking again.
    printers_ = GatherPrinters(GetPrinterName());
    savedForm_ = GetSavedForm();
    SelectForm(savedForm_.empty() ? wxString(page::DefaultFormName(metric_)) : savedForm_);
    const bool landscape = IsSavedLandscape();
    landscape_->SetValue(landscape);
    portrait_->SetValue(!landscape);
    held_ = ShownToHeldMargins(GetSavedMargins());
    ShowMargins();
    RepaintPreview();
}

// Takes typed text into held_ without judging it: unreadable fields raise no message here, as the
// user may still be typing, and CheckInput reports them later.
void PagePanel::ReadMarginFields() {
    page::Margins shown = page::HeldToShown(held_, fieldsLandscape_);
    ReadField(top_, shown.top);
    ReadField(left_, shown.left);
    ReadField(right_, shown.right);
    ReadField(bottom_, shown.bottom);
    held_ = page::ShownToHeld(shown, fieldsLandscape_);
}

// Checks in three steps and stops at the first fault: each field must parse, no single margin may
// pass its limit, and opposite margins must leave room together. On a fault it hands back the
// field to go to and the message to show.
bool PagePanel::CheckInput(wxWindow*& control, wxString& message) {
    page::Margins shown = GetMarginRect();
    const std::pair<wxTextCtrl*, int*> fields[] = {
        {left_, &shown.left}, {top_, &shown.top}, {right_, &shown.right}, {bottom_, &shown.bottom}};
    for (const auto& [field, value] : fields) {
        if (!ReadField(field, *value)) {
            // Fields read before the bad one have already changed `shown`; storing it keeps those
            // values.
            held_ = ShownToHeldMargins(shown);
            control = field;
            message = tarvo::ui::res::Translate("Measurement_Invalid_Parameter");
            return false;
        }
    }
    held_ = ShownToHeldMargins(shown);
    const wxRect paper = GetPaperRect();
    // What the PDF gets is what the fields say: a margin the page cannot take is refused here,
    // naming the largest it can be, rather than cut down when the PDF is made.
    const page::MarginSide over = page::MarginOverLimit(shown, paper.width, paper.height);
    if (over != page::MarginSide::None) {
        // Left and right margins are limited by the paper's width, top and bottom by its height,
        // and the message must name the matching limit.
        const bool across = over == page::MarginSide::Left || over == page::MarginSide::Right;
        control = over == page::MarginSide::Left    ? left_
                  : over == page::MarginSide::Top   ? top_
                  : over == page::MarginSide::Right ? right_
                                                    : bottom_;
        message = tarvo::ui::res::Translate("Invalid_Margin_Limit");
        ReplacePlaceholder(
            message, 1,
            wxString(page::FormatMarginLimit(page::MarginLimit(across ? paper.width : paper.height), metric_,
                                             MillimetreUnit().ToStdWstring(), DecimalPoint())));
        return false;
    }
    // These faults concern margins that each passed the limit above, so one field, left or top,
    // stands for the fault.
    switch (page::CheckMarginSums(shown, paper.width, paper.height)) {
        case page::MarginFault::Left:
            control = left_;
            break;
        case page::MarginFault::Top:
            control = top_;
            break;
        case page::MarginFault::None:
            return true;
    }
    message = tarvo::ui::res::Translate("Invalid_FormMargin");
    return false;
}

// With nothing selected, for example when the printer's forms could not be listed, the saved name
// is answered, so applying the page does not replace it with an empty one.
wxString PagePanel::GetChosenForm() const {
    const int selection = forms_->GetSelection();
    return selection == wxNOT_FOUND ? savedForm_ : forms_->GetString(selection);
}

// Changes only the controls and the held values; the options follow when the page is applied.
// Setting the radio buttons sends no event, so the margins and the preview are renewed here.
void PagePanel::ResetToDefaults() {
    SelectForm(page::DefaultFormName(metric_));
    landscape_->SetValue(false);
    portrait_->SetValue(true);
    held_ = page::Margins{};
    ShowMargins();
    RepaintPreview();
}

void PagePanel::OnCustomForms(wxCommandEvent&) {
    wxCustomFormsDlg dialog(wxGetTopLevelParent(this), this);
    if (!dialog.IsLoaded() || dialog.ShowModal() != wxID_OK)
        return;
    wxString name = dialog.GetChosenForm();
    if (name.empty())
        name = page::DefaultFormName(metric_);
    wxBusyCursor wait;
    // The dialog can have changed the set of forms, so the list is rebuilt before the chosen name
    // is looked up in it. On a cancel neither the list nor the selection is touched.
    FillFormList();
    SelectForm(name);
    RepaintPreview();
}

// Replaces all four margins with those of a printer the user picks. Leaving the dialog without OK,
// or without a printer selected, keeps the present ones.
void PagePanel::OnMarginsFromPrinter() {
    PrinterListDlg dialog(wxGetTopLevelParent(this), printers_.local, printers_.network);
    if (!dialog.IsLoaded())
        return;
    // An empty list says why it is empty.
    const bool none = printers_.local.empty() && printers_.network.empty();
    if (none)
        dialog.SetNote(
            tarvo::ui::res::Translate(printers_.cupsAnswered ? "Printers.None" : "Printers.NoneNoCups"));
    else if (!printers_.cupsAnswered)
        dialog.SetNote(tarvo::ui::res::Translate("Printers.NoCupsServer"));
    if (dialog.ShowModal() != wxID_OK)
        return;
    const wxString printer = dialog.GetSelectedPrinter();
    if (printer.empty())
        return;
    if (printers_.cupsNames.Index(printer) != wxNOT_FOUND) {
        // A printer CUPS knows: the margins of its default media, or none when it cannot say.
        const auto m = cups::DestinationMargins(printer.utf8_string());
        // page::Margins lists top, left, right, bottom, which is not the order SetMargins takes. A
        // printer's margins go into held_ directly, without ShownToHeldMargins, and ShowMargins
        // then turns them to the page's orientation.
        held_ = m ? page::Margins{m->top, m->left, m->right, m->bottom} : page::Margins{};
    } else {
        const MarginRect m = CMarginOptions::GetPrinterMargins(ToUtf16(printer));
        held_ = page::Margins{m.top, m.left, m.right, m.bottom};
    }
    ShowMargins();
    RepaintPreview();
}

HRESULT PagePanelKestrel::init() {
    FillControls();
    return S_OK;
}

wxString PagePanelKestrel::GetMessageCaption() {
    return kProductName;
}

wxString PagePanelKestrel::GetPrinterName() {
    return FromUtf16(GetPrinterEnvironment()->GetPrinterName());
}

// An empty answer, also given when there are no page options, makes FillControls choose the
// default form.
wxString PagePanelKestrel::GetSavedForm() {
    CPageOptions* options = GetPageOptions();
    return options ? FromUtf16(options->GetSelectedForm()) : wxString();
}

bool PagePanelKestrel::IsSavedLandscape() {
    CPageOptions* options = GetPageOptions();
    // 2 is landscape, matching what ApplyHook stores; any other value reads as portrait.
    return options && options->GetSelectedOrientation() == 2;
}

// The saved margins are those shown for the saved orientation, so FillControls converts them
// before holding them.
page::Margins PagePanelKestrel::GetSavedMargins() {
    CPageOptions* options = GetPageOptions();
    CMarginOptions* margins = options ? options->GetMarginOptions() : nullptr;
    if (!margins)
        return page::Margins{};
    const MarginRect m = margins->GetMargins();
    return page::Margins{m.top, m.left, m.right, m.bottom};
}

// Stores the held margins, not the texts in the fields, so typed text counts only once
// ReadMarginFields or CheckInput has read it. Without page options nothing is stored and the
// answer is false.
bool PagePanelKestrel::ApplyHook() {
    CPageOptions* options = GetPageOptions();
    if (!options)
        return false;
    options->SetSelectedForm(ToUtf16(GetChosenForm()));
    options->SetSelectedOrientation(IsLandscape() ? 2 : 1);
    if (CMarginOptions* margins = options->GetMarginOptions()) {
        // Saved as shown in the chosen orientation, the counterpart of the conversion FillControls
        // makes on loading; storing held_ itself would convert landscape margins twice.
        const page::Margins shown = GetMarginRect();
        margins->SetMargins(shown.left, shown.top, shown.right, shown.bottom);
    }
    return true;
}

namespace panelCreators {
// A page lives in the dialog's page area; without a parent there is none to make.
ITarvoOptionsPane* MakePagePane(wxWindow* parent) {
    return parent ? new PagePanelKestrel(parent) : nullptr;
}
}  // namespace panelCreators

}  // namespace tarvo::ui::dialogs
