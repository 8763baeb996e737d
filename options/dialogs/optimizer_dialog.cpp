// The optimizer dialog.
#include "options/dialogs/optimizer_dialog.h"

#include "options/dialogs/dialog_support.h"
#include "options/dialogs/panels/pdf_panels.h"
#include "platform/desktop/message_box.h"
#include "platform/base/utf16.h"
#include "ui/framework/controls/framework_utils.h"
#include "ui/framework/controls/list_columns.h"

#include "brenwick/session_info.h"

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/combobox.h>
#include <wx/listctrl.h>
#include <wx/textctrl.h>
#include <wx/treebook.h>
#include <wx/valtext.h>

#include <algorithm>
#include <functional>
#include <stdexcept>
#include <vector>

namespace tarvo::ui::dialogs {

using optimizer::FontList;

namespace {

// These keys stand in the order of optimizer::kColorEncoders: ReadControls takes the chosen
// position as an index into that table, so a key added or moved here needs the same change there.
// The colour and the grey box share this list.
const wchar_t* const kColorCompression[] = {L"_FlateEncode", L"_DCTEncode", L"_J2KEncode", L"Automatic_Enc"};
// Goes with optimizer::kMonoEncoders position by position, in the same way as the colour list.
const wchar_t* const kMonoCompression[] = {L"_FlateEncode", L"_RunLengthEncode", L"CCITTFaxEncode_Group3",
                                           L"CCITTFaxEncode_Group4", L"Automatic_Enc"};
// Positions match optimizer::kResolutions. Item 0 is a translation key, while the other eight are
// plain numbers that FillImagePage appends untranslated.
const wchar_t* const kResolution[] = {
    L"Use_Original_DPI", L"72", L"96", L"120", L"150", L"300", L"360", L"600", L"1200"};
// The position, not the text, is what QualityItem and QualityOfItem translate to and from the
// stored quality.
const wchar_t* const kQuality[] = {L"_High", L"_Medium", L"_Low", L"The.Lowest"};
// Column titles, looked up by Index(list), so they follow the order available, always, never.
const wchar_t* const kListTitles[] = {L"Font_List", L"Always_Font_List", L"Never_Font_List"};

// Returns a reference to the static pointer, so the setter can assign through it. While it is
// null, FillFontPage asks the system for the installed families.
const FontNameSet*& InstalledFontsForTests() {
    static const FontNameSet* fonts = nullptr;
    return fonts;
}

// Looks a control up by its resource name and throws when it cannot be had, so once the
// constructor has finished none of the members set through it is null and the other methods use
// them unchecked.
template <typename T>
T* Find(wxWindow* window, const char* name) {
    // FindWindow gives null for an unknown name and the cast gives null for a control of another
    // class, so both cases end in the throw below.
    auto* found = dynamic_cast<T*>(window->FindWindow(name));
    if (!found)
        throw std::runtime_error(std::string("the optimizer dialog lacks ") + name);
    return found;
}

// Replaces the items of a box. Clear drops the selection as well, so callers set the selection
// after this call.
template <std::size_t N>
void Fill(wxComboBox* box, const wchar_t* const (&keys)[N], bool translate = true) {
    box->Clear();
    for (const wchar_t* key : keys)
        box->Append(translate ? TarvoGetTranslation(key) : wxString(key));
}

// The conversion goes through UTF-8 because wchar_t differs in width between platforms, while the
// names in the sets are UTF-16.
wxString ToWx(const std::u16string& text) {
    return wxString::FromUTF8(platform::Utf16ToUtf8(text));
}

// Must undo ToWx exactly: SelectedNames reads names back from the list rows, and they have to
// match the entries in the font sets.
std::u16string FromWx(const wxString& text) {
    return platform::Utf8ToUtf16(text.utf8_string());
}

// The enum value serves as the index into lists_ and kListTitles, so the enumerators must keep the
// order available, always, never.
int Index(FontList list) {
    return static_cast<int>(list);
}

// The resolution list: item 0 keeps the original and leaves the stored resolution as it was.
void StoreResolution(const wxComboBox* box, int32_t& keepOriginal, int32_t& dpi) {
    // GetSelection gives -1 when nothing is chosen, and that counts as keeping the original too.
    const int item = box->GetSelection();
    if (item <= 0) {
        keepOriginal = 1;
        return;
    }
    keepOriginal = 0;
    // The limit of 8 keeps the index on the last entry of the shown list. Choosing the item "150",
    // for example, is position 4 and stores kResolutions[4].
    dpi = optimizer::kResolutions[std::min(item, 8)];
}

}  // namespace

// Keeps the pointer, not a copy, so the set must live until the font page has been filled. It has
// to be set before Initialise runs; null brings back the system's fonts.
void wxPDFOptimizerDlgBasePrinter::Tests_SetInstalledFonts(const FontNameSet* fonts) {
    InstalledFontsForTests() = fonts;
}

// Loads the layout, finds the controls and connects their events, but reads no settings:
// GetSettings is pure virtual here and the derived part does not exist yet. Filling the pages is
// left to Initialise.
wxPDFOptimizerDlgBasePrinter::wxPDFOptimizerDlgBasePrinter(wxWindow* parent, const wxString& module) {
    SetOwnerWindow(parent);
    if (!LoadResource(this, "OptimizerDlgPrinter.xrc", "ID_OPTIMIZER_DIALOG", parent, module))
        throw std::runtime_error("the optimizer dialog's layout is missing");
    TranslateTexts(this);
    // Page titles are held by the book itself. A layout without the book is accepted, unlike one
    // that lacks any control looked up through Find.
    if (auto* book = dynamic_cast<wxTreebook*>(FindWindow("ID_TREEBOOK1")))
        for (std::size_t page = 0; page < book->GetPageCount(); ++page)
            book->SetPageText(page, TarvoGetTranslation(book->GetPageText(page).wc_str()));
    colorToGray_ = Find<wxCheckBox>(this, "ID_COLOR_TO_GRAY_CHECKBOX");
    colorDpi_ = Find<wxComboBox>(this, "ID_COLOR_DPI_COMBOBOX");
    colorCompression_ = Find<wxComboBox>(this, "IC_COLOR_COMPR_COMBOBOX");
    colorQuality_ = Find<wxComboBox>(this, "ID_COLOR_QUALITY_COMBOBOX");
    grayToMono_ = Find<wxCheckBox>(this, "ID_GRAY_TO_MONO_CHECKBOX");
    grayCompression_ = Find<wxComboBox>(this, "ID_GRAY_COMPR_COMBOBOX");
    grayQuality_ = Find<wxComboBox>(this, "ID_GRAY_QUALITY_COMBOBOX");
    grayDpi_ = Find<wxComboBox>(this, "ID_GRAY_DPI_COMBOBOX");
    monoDpi_ = Find<wxComboBox>(this, "ID_MONO_DPI_COMBOBOX");
    monoCompression_ = Find<wxComboBox>(this, "ID_MONO_COMPR_COMBOBOX");
    // The order must be that of Index(list), as the lists are reached through it everywhere else.
    lists_ = {Find<wxListCtrl>(this, "ID_LISTBOX1"), Find<wxListCtrl>(this, "ID_LISTBOX2"),
              Find<wxListCtrl>(this, "ID_LISTBOX3")};
    // In order: into Always, out of Always, into Never, out of Never. GetMoveButton counts them
    // from 1, so its button 3 is moveButtons_[2].
    moveButtons_ = {Find<wxButton>(this, "ID_BUTTON1"), Find<wxButton>(this, "ID_BUTTON2"),
                    Find<wxButton>(this, "ID_BUTTON3"), Find<wxButton>(this, "ID_BUTTON4")};
    embedAll_ = Find<wxCheckBox>(this, "ID_CHECKBOX1");
    embedNone_ = Find<wxCheckBox>(this, "ID_CHECKBOX2");
    subset_ = Find<wxCheckBox>(this, "ID_CHECKBOX3");
    subsetPercent_ = Find<wxTextCtrl>(this, "ID_TEXTCTRL1");
    embeddingError_ = Find<wxComboBox>(this, "ID_COMBOBOX1");
    SetInitialSize(wxDefaultSize);

    for (wxCheckBox* box : {colorToGray_, grayToMono_})
        box->Bind(wxEVT_CHECKBOX, [this](wxCommandEvent&) { UpdateImageEnabling(); });
    // A new encoder can switch the quality box on or off. The monochrome box is left out because
    // it has no quality setting.
    for (wxComboBox* box : {colorCompression_, grayCompression_})
        box->Bind(wxEVT_COMBOBOX, [this](wxCommandEvent&) { UpdateImageEnabling(); });
    subset_->Bind(wxEVT_CHECKBOX, [this](wxCommandEvent&) { subsetPercent_->Enable(subset_->GetValue()); });
    embedAll_->Bind(wxEVT_CHECKBOX, [this](wxCommandEvent&) { OnEmbedAllToggled(); });
    embedNone_->Bind(wxEVT_CHECKBOX, [this](wxCommandEvent&) { OnEmbedNoneToggled(); });
    // Both events are needed: selecting clears the other lists, and deselecting the last row must
    // disable the move buttons. The list is captured by value because the loop variable changes.
    for (FontList list : {FontList::Available, FontList::Always, FontList::Never}) {
        wxListCtrl* control = lists_[Index(list)];
        control->Bind(wxEVT_LIST_ITEM_SELECTED, [this, list](wxListEvent& e) { OnListSelection(e, list); });
        control->Bind(wxEVT_LIST_ITEM_DESELECTED, [this, list](wxListEvent& e) { OnListSelection(e, list); });
    }
    // The button serves two source lists. Available is asked first, and Never is used only when
    // nothing is selected there.
    moveButtons_[0]->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) {
        if (!SelectedNames(FontList::Available).empty())
            MoveSelected(FontList::Available, FontList::Always);
        else if (!SelectedNames(FontList::Never).empty())
            MoveSelected(FontList::Never, FontList::Always);
    });
    moveButtons_[1]->Bind(wxEVT_BUTTON,
                          [this](wxCommandEvent&) { MoveSelected(FontList::Always, FontList::Available); });
    // Falls back to Always when Available has no selection. With neither selected the button is
    // disabled by UpdateListButtons.
    moveButtons_[2]->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) {
        MoveSelected(SelectedNames(FontList::Available).empty() ? FontList::Always : FontList::Available,
                     FontList::Never);
    });
    moveButtons_[3]->Bind(wxEVT_BUTTON,
                          [this](wxCommandEvent&) { MoveSelected(FontList::Never, FontList::Available); });
    // OnOk does not skip the event, so the default OK handling stays out and a refused percentage
    // leaves the dialog open.
    Bind(wxEVT_BUTTON, &wxPDFOptimizerDlgBasePrinter::OnOk, this, wxID_OK);
}

// Needs a working GetSettings. The order matters: the pages are filled first, then the boxes are
// widened to their items, and only then is the dialog fitted, laid out and centred at its final
// size.
void wxPDFOptimizerDlgBasePrinter::Initialise() {
    // The title from the layout is itself the translation key. A second call would look up the
    // already prefixed title, so this runs once per dialog.
    SetTitle(GetMessageCaption() + " - " + TarvoGetTranslation(GetTitle().wc_str()));
    FillImagePage();
    FillFontPage();
    const OptimizerSettings settings = GetSettings();
    subset_->SetValue(settings.subset != 0);
    subsetPercent_->Enable(settings.subset != 0);
    // The filter only keeps other characters out while typing. A number such as 250 still gets
    // through and is refused in OnOk.
    subsetPercent_->SetValidator(wxTextValidator(wxFILTER_DIGITS));
    subsetPercent_->ChangeValue(optimizer::SubsetText(settings.subsetPercent));
    // 100 is the longest value allowed, so the field is made wide enough for it whatever it shows
    // now.
    tarvo::ui::WidenFieldToText(subsetPercent_, optimizer::SubsetText(100));
    embeddingError_->Clear();
    // The client data is the stored code itself, 0 or 1, packed into a pointer. ReadControls
    // unpacks it, and nothing may dereference it.
    embeddingError_->Append(TarvoGetTranslation(L"Warn_and_continue"), reinterpret_cast<void*>(0));
    embeddingError_->Append(TarvoGetTranslation(L"Cancel_job"), reinterpret_cast<void*>(1));
    embeddingError_->SetSelection(settings.embeddingError == 1 ? 1 : 0);
    tarvo::ui::WidenChoicesToItems(this);
    Fit();
    // The pages not shown yet lay out their widened boxes too.
    const std::function<void(wxWindow*)> layOut = [&layOut](wxWindow* window) {
        // Parents go first: a window's layout gives its children their sizes, and these need them
        // before arranging their own contents.
        window->Layout();
        for (wxWindow* child : window->GetChildren())
            layOut(child);
    };
    layOut(this);
    // On the dialog it was opened from, not on the page that is its parent.
    tarvo::ui::CentreOnOwner(this, GetParent() ? wxGetTopLevelParent(GetParent()) : nullptr);
}

// The optimizer helpers turn each stored value into a list position, and ReadControls goes the
// opposite way. Each box is filled before its selection is set, as an empty list has nothing to
// select.
void wxPDFOptimizerDlgBasePrinter::FillImagePage() {
    const OptimizerSettings s = GetSettings();
    colorToGray_->SetValue(s.colorToGray != 0);
    grayToMono_->SetValue(s.grayToMono != 0);
    Fill(colorCompression_, kColorCompression);
    colorCompression_->SetSelection(optimizer::ColorEncoderItem(s.colorEncoder));
    Fill(grayCompression_, kColorCompression);
    grayCompression_->SetSelection(optimizer::ColorEncoderItem(s.grayEncoder));
    Fill(monoCompression_, kMonoCompression);
    monoCompression_->SetSelection(optimizer::MonoEncoderItem(s.monoEncoder));
    for (wxComboBox* box : {colorDpi_, grayDpi_, monoDpi_}) {
        box->Clear();
        box->Append(TarvoGetTranslation(kResolution[0]));
        for (std::size_t i = 1; i < std::size(kResolution); ++i)
            box->Append(kResolution[i]);
    }
    colorDpi_->SetSelection(optimizer::ResolutionItem(s.colorUseOriginalDpi, s.colorDownsample));
    grayDpi_->SetSelection(optimizer::ResolutionItem(s.grayUseOriginalDpi, s.grayDownsample));
    monoDpi_->SetSelection(optimizer::ResolutionItem(s.monoUseOriginalDpi, s.monoDownsample));
    Fill(colorQuality_, kQuality);
    colorQuality_->SetSelection(optimizer::QualityItem(s.colorQuality));
    Fill(grayQuality_, kQuality);
    grayQuality_->SetSelection(optimizer::QualityItem(s.grayQuality));
    // Comes last because it reads the check boxes and the encoder texts set above.
    UpdateImageEnabling();
}

// Quality matters only for the lossy encoders (JPEG and JPEG 2000).
void wxPDFOptimizerDlgBasePrinter::UpdateImageEnabling() {
    // Compares the shown text, not the position, so it depends on the box having been filled with
    // the same translations.
    auto lossy = [](wxComboBox* box) {
        const wxString text = box->GetStringSelection();
        return text == TarvoGetTranslation(L"_J2KEncode") || text == TarvoGetTranslation(L"_DCTEncode");
    };
    // Once colour is turned to grey, the colour settings have nothing to act on. Disabled boxes
    // keep their selection, and ReadControls still stores it.
    const bool color = !colorToGray_->GetValue();
    colorDpi_->Enable(color);
    colorCompression_->Enable(color);
    colorQuality_->Enable(color && lossy(colorCompression_));
    const bool gray = !grayToMono_->GetValue();
    grayDpi_->Enable(gray);
    grayCompression_->Enable(gray);
    grayQuality_->Enable(gray && lossy(grayCompression_));
}

// Builds the font model anew from the settings, so moves made earlier in the dialog would be lost
// if this ran again. The controls are then filled from the model, not from the settings.
void wxPDFOptimizerDlgBasePrinter::FillFontPage() {
    const OptimizerSettings s = GetSettings();
    const FontNameSet installed =
        InstalledFontsForTests() ? *InstalledFontsForTests() : EnumFontFamilyNames();
    // Has to exist before any list is shown or selected, because ShowList and UpdateListButtons
    // use it without a check.
    fonts_ = std::make_unique<optimizer::FontLists>(installed, s.embedAllFonts, s.embedNoneFonts);
    fonts_->SetSwitches(s.embedAll != 0, s.embedNone != 0);
    for (FontList list : {FontList::Available, FontList::Always, FontList::Never}) {
        wxListCtrl* control = lists_[Index(list)];
        // ClearAll removes the columns along with the rows, which is why the column is inserted
        // again.
        control->ClearAll();
        // The list may still have almost no width here, so 40 is the least: a client width of 12
        // gives 40, one of 180 gives 180.
        control->InsertColumn(0, TarvoGetTranslation(kListTitles[Index(list)]), wxLIST_FORMAT_LEFT,
                              std::max(control->GetClientSize().x, 40));
        ShowList(list);
    }
    // Every name shows whole, also after it moved to another list: the three columns, and the lists
    // with them, are as wide as the widest name any of them holds.
    int column = 0;
    // Two passes are needed, since the widest column is known only after all three are measured.
    // Widths of 120, 180 and 150 end as 180 each.
    for (wxListCtrl* control : lists_) {
        tarvo::ui::WidenColumnsToTexts(control);
        column = std::max(column, control->GetColumnWidth(0));
    }
    for (wxListCtrl* control : lists_) {
        control->SetColumnWidth(0, column);
        tarvo::ui::WidenColumnsToTexts(control);
    }
    // Starts with the first available font selected, if there is one, so that the move buttons
    // have something to act on.
    if (lists_[0]->GetItemCount() > 0)
        lists_[0]->SetItemState(0, wxLIST_STATE_SELECTED, wxLIST_STATE_SELECTED);
    // Both boxes show the switches as the model holds them after SetSwitches. A list is disabled
    // while its own switch is on.
    embedAll_->SetValue(fonts_->embedAll());
    embedNone_->SetValue(fonts_->embedNone());
    lists_[Index(FontList::Always)]->Enable(!fonts_->embedAll());
    lists_[Index(FontList::Never)]->Enable(!fonts_->embedNone());
    UpdateListButtons();
}

// Lists a set sorted without regard to case and selects `select`.
void wxPDFOptimizerDlgBasePrinter::ShowList(FontList list, const FontNameSet& select) {
    wxListCtrl* control = lists_[Index(list)];
    // Both iterators must belong to the same set, so this relies on Get returning a reference.
    std::vector<std::u16string> names(fonts_->Get(list).begin(), fonts_->Get(list).end());
    std::vector<wxString> shown;
    for (const auto& name : names)
        shown.push_back(ToWx(name));
    // Positions are sorted instead of names, so that shown[i] and names[i] stay a pair. The names
    // b, A, c give the order 1, 0, 2. Names that differ only in case keep the set's order.
    std::vector<std::size_t> order(names.size());
    for (std::size_t i = 0; i < order.size(); ++i)
        order[i] = i;
    std::stable_sort(order.begin(), order.end(),
                     [&](std::size_t a, std::size_t b) { return shown[a].CmpNoCase(shown[b]) < 0; });
    // Deleting and selecting rows can raise selection events. With the flag up OnListSelection
    // ignores them, so the other lists keep their selections; callers must run UpdateListButtons
    // themselves afterwards.
    clearingSelections_ = true;
    control->DeleteAllItems();
    long row = 0;
    for (std::size_t i : order) {
        // InsertItem returns the row's real position, which is the one to select. The lookup uses
        // the UTF-16 name, the form the sets hold.
        const long item = control->InsertItem(row++, shown[i]);
        if (select.count(names[i]))
            control->SetItemState(item, wxLIST_STATE_SELECTED, wxLIST_STATE_SELECTED);
    }
    clearingSelections_ = false;
}

// Walks the selected rows, each search starting after the row found last and -1 starting at the
// top. The names come from the row texts; without a selection the set is empty.
FontNameSet wxPDFOptimizerDlgBasePrinter::SelectedNames(FontList list) const {
    FontNameSet names;
    wxListCtrl* control = lists_[Index(list)];
    for (long item = control->GetNextItem(-1, wxLIST_NEXT_ALL, wxLIST_STATE_SELECTED); item != -1;
         item = control->GetNextItem(item, wxLIST_NEXT_ALL, wxLIST_STATE_SELECTED))
        names.insert(FromWx(control->GetItemText(item)));
    return names;
}

wxListCtrl* wxPDFOptimizerDlgBasePrinter::GetFontList(FontList list) const {
    return lists_[Index(list)];
}

// A selection in one list clears the other two; the buttons follow the selections.
void wxPDFOptimizerDlgBasePrinter::OnListSelection(wxListEvent& event, FontList list) {
    // Lets the list control go on with its own handling of the event.
    event.Skip();
    // The change comes from this class, not from the user; whoever raised the flag updates the
    // buttons when done.
    if (clearingSelections_)
        return;
    // Only a new selection clears the other lists; a deselection goes straight to the buttons. The
    // flag stops the deselect events raised by the loop from coming back in here.
    if (event.GetEventType() == wxEVT_LIST_ITEM_SELECTED) {
        clearingSelections_ = true;
        for (FontList other : {FontList::Available, FontList::Always, FontList::Never}) {
            if (other == list)
                continue;
            wxListCtrl* control = lists_[Index(other)];
            // State 0 with the selected mask clears just that flag and leaves the others, such as
            // focus, alone.
            for (long item = 0; item < control->GetItemCount(); ++item)
                control->SetItemState(item, 0, wxLIST_STATE_SELECTED);
        }
        clearingSelections_ = false;
    }
    UpdateListButtons();
}

// Works from the current selections and switches, so it must run after both have settled. With a
// font selected in Available and embedNone on, the first button may be used but the third may not.
void wxPDFOptimizerDlgBasePrinter::UpdateListButtons() {
    const bool available = !SelectedNames(FontList::Available).empty();
    const bool always = !SelectedNames(FontList::Always).empty();
    const bool never = !SelectedNames(FontList::Never).empty();
    moveButtons_[0]->Enable((available || never) && !fonts_->embedAll());
    moveButtons_[1]->Enable(always);
    moveButtons_[2]->Enable((available || always) && !fonts_->embedNone());
    moveButtons_[3]->Enable(never);
}

// The selection is read before ShowList deletes the rows it comes from. The names Move returns are
// selected in the target list, so the opposite button can take them straight back.
void wxPDFOptimizerDlgBasePrinter::MoveSelected(FontList from, FontList to) {
    const FontNameSet moved = fonts_->Move(from, to, SelectedNames(from));
    ShowList(from);
    ShowList(to, moved);
    lists_[Index(to)]->SetFocus();
    UpdateListButtons();
}

// Turning this switch can change the other one in the model, so the other box and both lists are
// set from the model. SetValue sends no event, so OnEmbedNoneToggled does not run in turn.
void wxPDFOptimizerDlgBasePrinter::OnEmbedAllToggled() {
    const bool on = embedAll_->GetValue();
    fonts_->SetEmbedAll(on);
    embedNone_->SetValue(fonts_->embedNone());
    lists_[Index(FontList::Never)]->Enable(!fonts_->embedNone());
    lists_[Index(FontList::Always)]->Enable(!on);
    // All three lists are rebuilt, as the switch may have changed what each holds. What is in
    // Always afterwards is shown selected.
    for (FontList list : {FontList::Available, FontList::Always, FontList::Never})
        ShowList(list, list == FontList::Always ? fonts_->Get(FontList::Always) : FontNameSet{});
    // Always has just been disabled when the switch is on, so the focus goes to Available in that
    // case.
    lists_[Index(on ? FontList::Available : FontList::Always)]->SetFocus();
    UpdateListButtons();
}

// Mirrors OnEmbedAllToggled with Always and Never exchanged; a change to one usually belongs in
// both.
void wxPDFOptimizerDlgBasePrinter::OnEmbedNoneToggled() {
    const bool on = embedNone_->GetValue();
    fonts_->SetEmbedNone(on);
    embedAll_->SetValue(fonts_->embedAll());
    lists_[Index(FontList::Always)]->Enable(!fonts_->embedAll());
    lists_[Index(FontList::Never)]->Enable(!on);
    for (FontList list : {FontList::Available, FontList::Always, FontList::Never})
        ShowList(list, list == FontList::Never ? fonts_->Get(FontList::Never) : FontNameSet{});
    lists_[Index(on ? FontList::Available : FontList::Never)]->SetFocus();
    UpdateListButtons();
}

// Starts from the settings the dialog was given, so whatever has no control, and a resolution left
// at "original", keeps its stored value. Nothing is stored here.
OptimizerSettings wxPDFOptimizerDlgBasePrinter::ReadControls() const {
    OptimizerSettings s = GetSettings();
    s.colorToGray = colorToGray_->GetValue() ? 1 : 0;
    s.grayToMono = grayToMono_->GetValue() ? 1 : 0;
    // Position 2 gives codes[2]; no selection (-1) or a position past the table gives the table's
    // last code.
    auto encoder = [](const wxComboBox* box, const auto& codes) {
        const int item = box->GetSelection();
        return item >= 0 && item < static_cast<int>(std::size(codes)) ? codes[item]
                                                                      : codes[std::size(codes) - 1];
    };
    s.colorEncoder = encoder(colorCompression_, optimizer::kColorEncoders);
    s.colorQuality = optimizer::QualityOfItem(colorQuality_->GetSelection());
    StoreResolution(colorDpi_, s.colorUseOriginalDpi, s.colorDownsample);
    s.grayEncoder = encoder(grayCompression_, optimizer::kColorEncoders);
    s.grayQuality = optimizer::QualityOfItem(grayQuality_->GetSelection());
    StoreResolution(grayDpi_, s.grayUseOriginalDpi, s.grayDownsample);
    s.monoEncoder = encoder(monoCompression_, optimizer::kMonoEncoders);
    StoreResolution(monoDpi_, s.monoUseOriginalDpi, s.monoDownsample);
    s.subset = subset_->GetValue() ? 1 : 0;
    s.embedAll = embedAll_->GetValue() ? 1 : 0;
    s.embedNone = embedNone_->GetValue() ? 1 : 0;
    // Takes the code that Initialise attached to the item. The step through intptr_t is needed
    // because a pointer can be wider than the 32-bit field.
    const int error = embeddingError_->GetSelection();
    s.embeddingError =
        error == wxNOT_FOUND
            ? 0
            : static_cast<int32_t>(reinterpret_cast<intptr_t>(embeddingError_->GetClientData(error)));
    // Read even when the field is disabled, in which case OnOk has not checked the text.
    s.subsetPercent = optimizer::ParseSubsetPercent(subsetPercent_->GetValue());
    s.embedAllFonts = fonts_->Get(FontList::Always);
    s.embedNoneFonts = fonts_->Get(FontList::Never);
    return s;
}

// A refusal returns before StoreSettings, so the settings stay as they were. With the field
// enabled 100 passes and 101 is refused; with it disabled the text is not looked at.
void wxPDFOptimizerDlgBasePrinter::OnOk(wxCommandEvent&) {
    // A share of the characters used is a percentage: anything else is refused, not cut down.
    if (subsetPercent_->IsEnabled() && !ParseWholeNumberIn(subsetPercent_->GetValue(), 0, 100)) {
        platform::ShowMessageBox(NumberRangeMessage(0, 100), GetMessageCaption(), wxOK | wxCENTRE);
        // Selecting the whole text lets the next key typed replace the refused value.
        subsetPercent_->SetFocus();
        subsetPercent_->SelectAll();
        return;
    }
    // Stored before the modal loop ends, so the caller finds the new settings when ShowModal
    // returns.
    StoreSettings(ReadControls());
    EndModal(wxID_OK);
}

// Initialise runs in this body, not in the base constructor, because only now is settings_ filled
// and do the virtual calls reach this class.
wxOptimizerDlgKestrel::wxOptimizerDlgKestrel(wxWindow* parent, const wxString& module,
                                             const OptimizerSettings& settings)
    : wxPDFOptimizerDlgBasePrinter(parent, module), settings_(settings) {
    Initialise();
}

// Used as the prefix of the dialog's title and as the caption of the range message.
wxString wxOptimizerDlgKestrel::GetMessageCaption() {
    return kProductName;
}

}  // namespace tarvo::ui::dialogs
