// The paper-forms and printer-list dialogs on the emulated spooler: a form added through the
// dialog is the spooler's; Cancel puts back what was removed and takes away what was added; the
// add dialog's checks; the printer list offers local then network printers and is answered by a
// double click.
#include "tests/options_dialogs/window/forms_fixture.h"

#include "options/dialogs/custom_forms_dlg.h"
#include "options/dialogs/model/custom_forms_store.h"
#include "options/dialogs/printer_list_dlg.h"
#include "platform/storage/storage_paths.h"
#include "ui/framework/controls/translation.h"

#include <wx/listctrl.h>
#include <wx/xrc/xmlres.h>

#include <map>

using penvale::test::FormsTestBase;
using penvale::test::ScriptOn;
using penvale::test::WaitFor;
namespace forms = tarvo::ui::dialogs::forms;

namespace {

// The page a forms dialog is opened from: portrait, no margins, the user's unit.
class FakePage : public tarvo::ui::dialogs::CustomFormsHost, public tarvo::ui::dialogs::CPreviewFunctions {
public:
    explicit FakePage(bool metric) : metric_(metric) {}
    wxString GetFormsPrinterName() override { return "Penvale"; }
    wxString GetFormsMessageCaption() override { return "Penvale"; }
    // The page is its own geometry, so one object answers both interfaces. The tests declare it
    // before the dialog that gets its address, so it is destroyed after it.
    tarvo::ui::dialogs::CPreviewFunctions* GetPageGeometry() override { return this; }
    // A4 upright in thousandths of a millimetre. GetPaperRect gives the same sheet in thousandths
    // of an inch: 210 / 25.4 = 8.267, hence 8267.
    wxSize GetPaperSize() override { return wxSize(210000, 297000); }
    bool IsLandscape() override { return landscape; }
    bool IsMetric() override { return metric_; }
    wxRect GetPaperRect() override { return wxRect(0, 0, 8267, 11692); }
    tarvo::ui::dialogs::page::Margins GetMarginRect() override { return {}; }
    bool landscape = false;

private:
    bool metric_;
};

// Each test starts in metric. One that needs inches calls SetMetric(false) and also gives FakePage
// the same unit, since the setting and the page are told separately.
class CustomFormsTest : public FormsTestBase {
protected:
    void SetUp() override {
        FormsTestBase::SetUp();
        SetMetric(true);
    }
    // XRCCTRL casts to the type it is given, so the name must be that of a text control. Button
    // below returns a plain wxWindow and needs no such match.
    static wxTextCtrl* Field(wxWindow& dialog, const char* name) { return XRCCTRL(dialog, name, wxTextCtrl); }
    static wxWindow* Button(wxWindow& dialog, const char* name) { return dialog.FindWindow(XRCID(name)); }
};

// The size typed is the size stored and listed, in either unit, to the fraction typed.
TEST_F(CustomFormsTest, AFormAddedInTheDialogIsListedByTheSpooler) {
    // A typed size may name its unit or leave it to the user's setting: in the metric row "10 cm"
    // becomes 100000 and the bare "150" means 150 mm, 150000. In the inch row 7.25 x 25400 =
    // 184150 and 10.75 x 25400 = 273050.
    struct Row {
        bool metric;
        const char *shownW, *shownH;  // what the add dialog offers
        const char *typedW, *typedH;
        int storedW, storedH;  // thousandths of a millimetre
        const char *listed, *unit;
    } const rows[] = {
        {true, "210 mm", "297 mm", "10 cm", "150", 100000, 150000, "100 x 150", "millimeters"},
        {false, "8.5 \"", "11 \"", "7.25", "10.75", 184150, 273050, "7.25 x 10.75", "inches"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(std::string(row.typedW) + " x " + row.typedH);
        SetMetric(row.metric);
        // Both rows add the same name, so the form stored by the first has to go before the
        // second. The result is not checked because there may be nothing to delete.
        forms::DeleteUserForm("Penvale", "Label");
        FakePage page(row.metric);
        wxCustomFormsDlg dialog(frame_, &page);
        ASSERT_TRUE(dialog.IsLoaded());
        // ShowModal does not return until its dialog is closed, so the input is prepared
        // beforehand as scripts. There is one for each dialog type: the outer script clicks Add,
        // and this one fills in the dialog which that opens.
        ScriptOn<wxAddEditCustomFormsDlg> add([&](wxAddEditCustomFormsDlg& d) {
            EXPECT_EQ(Field(d, "ID_TEXTCTRL_W")->GetValue(), row.shownW);
            EXPECT_EQ(Field(d, "ID_TEXTCTRL_H")->GetValue(), row.shownH);
            Type(Field(d, "ID_FORM_NAME"), "Label");
            Type(Field(d, "ID_TEXTCTRL_W"), row.typedW);
            Type(Field(d, "ID_TEXTCTRL_H"), row.typedH);
            // OK straight from the field: the size stored is the one typed.
            Click(d.FindWindow(wxID_OK));
        });
        ScriptOn<wxCustomFormsDlg> script([&](wxCustomFormsDlg& d) {
            Click(Button(d, "ID_BUTTON_ADD"));
            // Waits until the new form is known to the outer dialog, so that OK does not close it
            // ahead of the add.
            ASSERT_TRUE(WaitFor([&] { return d.FormExists("Label"); }));
            Click(d.FindWindow(wxID_OK));
        });
        penvale::test::AllowModalDialogs allow;
        EXPECT_EQ(dialog.ShowModal(), wxID_OK);
        // Expectations inside a script count only if it ran. Without this check a dialog that
        // never opened would skip them unnoticed.
        EXPECT_TRUE(add.Ran() && script.Ran());
        EXPECT_EQ(dialog.GetChosenForm(), "Label");
        platform::spooler::FORM_INFO_1 form;
        // Asks the spooler rather than the dialog, so a form that was merely listed and not stored
        // would fail here.
        ASSERT_TRUE(SpoolerForm("Label", form));
        EXPECT_EQ(form.Flags, platform::spooler::FORM_USER);
        EXPECT_EQ(form.Size.cx, row.storedW);
        EXPECT_EQ(form.Size.cy, row.storedH);
        // Column 1 holds the size without its unit, column 2 the unit's name.
        EXPECT_EQ(dialog.GetList()->GetItemText(0, 1), row.listed);
        EXPECT_EQ(dialog.GetList()->GetItemText(0, 2), row.unit);
    }
    EXPECT_TRUE(messages_.empty());
}

// The catalogue texts of a failed store, as en.po and ru.po have them.
const std::map<wxString, wxString>* g_catalogue = nullptr;
// Takes nothing but the key, so the catalogue comes from g_catalogue, which must be set before the
// first lookup. A key the map lacks is returned as its own text, so the two message templates are
// enough for a test.
wxString FromCatalogue(const wchar_t* key) {
    const auto found = g_catalogue->find(key);
    return found != g_catalogue->end() ? found->second : wxString(key);
}

// Fault pinned: a form that could not be stored said only "Permission denied", not of which file.
TEST_F(CustomFormsTest, AFormThatCannotBeStoredNamesTheFileAndWhy) {
    // Taken from the platform, so that the expected message holds wherever the store lies.
    const wxString file = wxString::FromUTF8(platform::storage_paths::MachineRegistryFile().string());
    // The templates nest: Form_Cause_Store is filled with the file and the reason, and the
    // resulting clause becomes {1} of Form_Not_Stored.
    const std::map<wxString, wxString> en = {
        {"Form_Not_Stored", "The form could not be stored: {1}. The list shows the forms as they are now."},
        {"Form_Cause_Store", "{1} cannot be written ({2})"}};
    const std::map<wxString, wxString> ru = {
        {"Form_Not_Stored",
         wxString::FromUTF8(
             "Форму не удалось сохранить: {1}. Список показывает формы такими, какие они сейчас.")},
        {"Form_Cause_Store", wxString::FromUTF8("в файл {1} нельзя записать ({2})")}};
    // The system's reason, "Permission denied", is expected in English in both rows; the sentence
    // around it changes with the catalogue.
    const struct {
        const std::map<wxString, wxString>* catalogue;
        wxString said;
    } rows[] = {
        {&en, "Penvale: The form could not be stored: " + file +
                  " cannot be written (Permission denied). The list shows the forms as they are now."},
        {&ru,
         wxString::FromUTF8("Penvale: Форму не удалось сохранить: в файл ") + file +
             wxString::FromUTF8(" нельзя записать (Permission denied). Список показывает формы такими, какие "
                                "они сейчас.")},
    };
    for (const auto& row : rows) {
        // Set before the function that dereferences it is installed.
        g_catalogue = row.catalogue;
        tarvo::ui::res::SetTranslationFunction(&FromCatalogue);
        messages_.clear();
        // Comes before writes are made to fail, so the clean-up is not subject to that failure.
        forms::DeleteUserForm("Penvale", "Label");
        platform::spooler::Tests_FailFormWrites(ERROR_ACCESS_DENIED);
        FakePage page(true);
        wxCustomFormsDlg dialog(frame_, &page);
        ASSERT_TRUE(dialog.IsLoaded());
        ScriptOn<wxAddEditCustomFormsDlg> add([&](wxAddEditCustomFormsDlg& d) {
            // The size stays as the dialog offers it, so the name is the one thing the test enters
            // before the store refuses the form.
            Type(Field(d, "ID_FORM_NAME"), "Label");
            Click(d.FindWindow(wxID_OK));
        });
        ScriptOn<wxCustomFormsDlg> script([&](wxCustomFormsDlg& d) {
            Click(Button(d, "ID_BUTTON_ADD"));
            // The message is the sign that the store has been tried. Cancelling earlier could end
            // the dialog before the failure is reported.
            ASSERT_TRUE(WaitFor([&] { return !messages_.empty(); }));
            Click(d.FindWindow(wxID_CANCEL));
        });
        penvale::test::AllowModalDialogs allow;
        dialog.ShowModal();
        // Both settings outlive the test, so they are put back before the ASSERT below, which
        // leaves the function at once when it fails. Otherwise later tests could meet failing
        // writes, or a g_catalogue that points to maps already destroyed.
        platform::spooler::Tests_FailFormWrites(ERROR_SUCCESS);
        tarvo::ui::res::SetTranslationFunction(nullptr);
        EXPECT_TRUE(add.Ran() && script.Ran());
        ASSERT_EQ(messages_.size(), 1u);
        EXPECT_EQ(messages_[0], row.said);
        EXPECT_FALSE(dialog.FormExists("Label"));
    }
}

TEST_F(CustomFormsTest, CancelPutsBackTheRemovedFormAndTakesAwayTheAddedOne) {
    ASSERT_TRUE(forms::AddUserForm("Penvale", {"Alpha", 100000, 120000}));
    FakePage page(true);
    wxCustomFormsDlg dialog(frame_, &page);
    ScriptOn<wxCustomFormsDlg> script([&](wxCustomFormsDlg& d) {
        // "Alpha" is the first item and selected: Remove takes it out of the spooler at once.
        ASSERT_EQ(d.GetList()->GetSelectedItemCount(), 1);
        Click(Button(d, "ID_BUTTON_REMOVE"));
        platform::spooler::FORM_INFO_1 form;
        ASSERT_TRUE(WaitFor([&] { return !SpoolerForm("Alpha", form); }));
        // Goes straight to the store and not through the add dialog, yet Cancel is expected to
        // remove it too. Undoing just the dialog's own additions would not pass.
        ASSERT_TRUE(forms::AddUserForm("Penvale", {"Later", 50000, 50000}));
        Click(d.FindWindow(wxID_CANCEL));
    });
    penvale::test::AllowModalDialogs allow;
    EXPECT_EQ(dialog.ShowModal(), wxID_CANCEL);
    platform::spooler::FORM_INFO_1 form;
    ASSERT_TRUE(SpoolerForm("Alpha", form));
    // The size is checked along with the name, because a form put back with other dimensions would
    // not be the one removed.
    EXPECT_EQ(form.Size.cx, 100000);
    EXPECT_EQ(form.Size.cy, 120000);
    EXPECT_FALSE(SpoolerForm("Later", form));
    // A cancelled dialog reports no choice, even though a form was selected when it opened.
    EXPECT_EQ(dialog.GetChosenForm(), "");
}

TEST_F(CustomFormsTest, EditingOntoAnotherFormsNameKeepsBothForms) {
    ASSERT_TRUE(forms::AddUserForm("Penvale", {"Alpha", 100000, 120000}));
    ASSERT_TRUE(forms::AddUserForm("Penvale", {"Beta", 60000, 60000}));
    FakePage page(true);
    wxCustomFormsDlg dialog(frame_, &page);
    // The last argument selects editing; the tests that add a form pass false. The dialog is not
    // shown: CheckInput reads its fields directly.
    wxAddEditCustomFormsDlg edit(frame_, &dialog, true);
    edit.SetForm("Alpha", 100000, 120000);
    // Differs from the stored "Beta" in case alone, so the clash must be found without regard to
    // case.
    Field(edit, "ID_FORM_NAME")->SetValue("beta");
    EXPECT_EQ(edit.CheckInput().key, "_Already_exists");
    // Storing it anyway is refused by the store and loses nothing.
    EXPECT_FALSE(forms::ReplaceUserForm("Penvale", "Alpha", {"Beta", 1000, 1000}));
    // Compares the whole list, so a lost form, a changed size or a different order would each
    // show.
    EXPECT_EQ(forms::LoadUserForms("Penvale"),
              (std::vector<forms::FormEntry>{{"Alpha", 100000, 120000}, {"Beta", 60000, 60000}}));
    // A size-only edit keeps the name.
    EXPECT_TRUE(forms::ReplaceUserForm("Penvale", "Alpha", {"Alpha", 90000, 90000}));
    EXPECT_EQ(forms::LoadUserForms("Penvale")[0], (forms::FormEntry{"Alpha", 90000, 90000}));
}

TEST_F(CustomFormsTest, TheAddDialogChecksNameAndSize) {
    ASSERT_TRUE(forms::AddUserForm("Penvale", {"Alpha", 100000, 120000}));
    struct Case {
        bool metric;
        const char* name;
        const char* width;
        const char* height;
        // Empty when the input is acceptable; the field is then null as well.
        const char* key;
        const char* field;
        const char* limits;  // the message's "{1} ... {2}" as filled in
    };
    // The rows sit on both sides of each limit. A name of 31 characters passes and one of 32 does
    // not; 26 and 5080 mm pass, 25 and 5081 do not. In inches 1 and 200 pass: 200 x 25.4 is 5080
    // mm, while 1 inch is 25.4 mm, for which the metric limit is the next whole millimetre, 26.
    // When neither size can be read, as with "abc" and "x", the height field is the one reported.
    const Case cases[] = {
        {true, " A4", "100", "100", "_Invalid_Form_name", "ID_FORM_NAME", nullptr},
        {true, "alpha", "100", "100", "_Already_exists", "ID_FORM_NAME", nullptr},
        {true, "abcdefghijklmnopqrstuvwxyz01234", "100", "100", "", nullptr, nullptr},
        {true, "abcdefghijklmnopqrstuvwxyz012345", "100", "100", "_Invalid_Form_name_lenght", "ID_FORM_NAME",
         nullptr},
        {true, "N", "abc", "100", "Measurement_Invalid_Parameter", "ID_TEXTCTRL_W", nullptr},
        {true, "N", "abc", "x", "Measurement_Invalid_Parameter", "ID_TEXTCTRL_H", nullptr},
        {true, "N", "25", "100", "Invalid_Form_Size", "ID_TEXTCTRL_W", "26 mm and 5080 mm"},
        {true, "N", "26", "5080", "", nullptr, nullptr},
        {true, "N", "26", "5081", "Invalid_Form_Size", "ID_TEXTCTRL_H", "26 mm and 5080 mm"},
        {false, "N", "0.9", "5", "Invalid_Form_Size", "ID_TEXTCTRL_W", "1.0\" and 200.0\""},
        {false, "N", "1", "200", "", nullptr, nullptr},
        {false, "N", "1", "200.9", "Invalid_Form_Size", "ID_TEXTCTRL_H", "1.0\" and 200.0\""},
    };
    // Gives a template for the size message alone, so that the filled-in limits can be compared.
    // Other keys come back as they are.
    tarvo::ui::res::SetTranslationFunction([](const wchar_t* key) {
        return wxString(key) == "Invalid_Form_Size" ? wxString("between {1} and {2}") : wxString(key);
    });
    for (const auto& c : cases) {
        SCOPED_TRACE(wxString(c.name) + " " + c.width + " x " + c.height);
        SetMetric(c.metric);
        FakePage page(c.metric);
        // Built anew for each case, after SetMetric, because the unit changes between rows.
        wxCustomFormsDlg owner(frame_, &page);
        wxAddEditCustomFormsDlg dialog(frame_, &owner, false);
        ASSERT_TRUE(dialog.IsLoaded());
        Field(dialog, "ID_FORM_NAME")->SetValue(c.name);
        Field(dialog, "ID_TEXTCTRL_W")->SetValue(c.width);
        Field(dialog, "ID_TEXTCTRL_H")->SetValue(c.height);
        const auto result = dialog.CheckInput();
        EXPECT_EQ(result.key, c.key);
        // The control itself is compared, not its name. An accepted input must give null.
        EXPECT_EQ(result.field, c.field ? dialog.FindWindow(XRCID(c.field)) : nullptr);
        if (c.limits) {
            EXPECT_EQ(result.message, wxString("between ") + c.limits);
        }
    }
    // The translation function is global, so it is taken out again for the tests that follow.
    tarvo::ui::res::SetTranslationFunction(nullptr);
}

TEST_F(CustomFormsTest, AnInchUserStartsAtLetterAndSeesInches) {
    SetMetric(false);
    // 127000 / 25400 = 5 and 76200 / 25400 = 3, which the list must show as "5 x 3".
    ASSERT_TRUE(forms::AddUserForm("Penvale", {"Card", 127000, 76200}));
    FakePage page(false);
    wxCustomFormsDlg owner(frame_, &page);
    EXPECT_EQ(owner.GetList()->GetItemText(0, 1), "5 x 3");
    EXPECT_EQ(owner.GetList()->GetItemText(0, 2), "inches");
    wxAddEditCustomFormsDlg dialog(frame_, &owner, false);
    // FakePage still reports A4 paper, so the Letter size offered here follows from the inch unit
    // and not from the page.
    EXPECT_EQ(Field(dialog, "ID_TEXTCTRL_W")->GetValue(), "8.5 \"");
    EXPECT_EQ(Field(dialog, "ID_TEXTCTRL_H")->GetValue(), "11 \"");
}

// A form keeps its exact size through an edit that changes nothing: the fields show it to 0.1 mm
// or 0.01 inch, and OK on them as shown stores the size they stand for, not their rounded text.
TEST_F(CustomFormsTest, EditAndOkWithoutAChangeKeepsTheExactSize) {
    struct Row {
        bool metric;
        int width, height;            // thousandths of a millimetre
        const char *shownW, *shownH;  // as the edit dialog shows them
        const char* listed;           // as the list shows the size
        const char* typedW;           // typed into the width field, or null
        int storedW;                  // the width stored after OK
    } const rows[] = {
        {true, 152400, 228600, "152.4 mm", "228.6 mm", "152.4 x 228.6", nullptr, 152400},
        {false, 184150, 266700, "7.25 \"", "10.5 \"", "7.25 x 10.5", nullptr, 184150},
        {true, 152449, 99999, "152.4 mm", "100 mm", "152.4 x 100", nullptr, 152449},
        {false, 215900, 279400, "8.5 \"", "11 \"", "8.5 x 11", nullptr, 215900},
        {true, 152400, 228600, "152.4 mm", "228.6 mm", "152.4 x 228.6", "152.5", 152500},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(std::string(row.shownW) + (row.typedW ? std::string(" typed ") + row.typedW : ""));
        SetMetric(row.metric);
        forms::DeleteUserForm("Penvale", "Card");
        // Stored directly, because the add dialog would take the size from text, and 152449 could
        // not be entered at the precision shown.
        ASSERT_TRUE(forms::AddUserForm("Penvale", {"Card", row.width, row.height}));
        FakePage page(row.metric);
        wxCustomFormsDlg dialog(frame_, &page);
        ASSERT_TRUE(dialog.IsLoaded());
        EXPECT_EQ(dialog.GetList()->GetItemText(0, 1), row.listed);
        ScriptOn<wxAddEditCustomFormsDlg> edit([&](wxAddEditCustomFormsDlg& d) {
            EXPECT_EQ(Field(d, "ID_TEXTCTRL_W")->GetValue(), row.shownW);
            EXPECT_EQ(Field(d, "ID_TEXTCTRL_H")->GetValue(), row.shownH);
            // A null typedW leaves the field untouched, which is the case of OK without a change.
            if (row.typedW)
                Type(Field(d, "ID_TEXTCTRL_W"), row.typedW);
            Click(d.FindWindow(wxID_OK));
        });
        ScriptOn<wxCustomFormsDlg> script([&](wxCustomFormsDlg& d) {
            // Edit works on the selected form, so the test first makes sure that the dialog opened
            // with one selected.
            ASSERT_EQ(d.GetList()->GetSelectedItemCount(), 1);
            Click(Button(d, "ID_BUTTON_EDIT"));
            // Waits for the edit script and not for a change in the list, since an edit that
            // changes nothing gives no such sign.
            ASSERT_TRUE(WaitFor([&] { return edit.Ran(); }));
            Click(d.FindWindow(wxID_OK));
        });
        penvale::test::AllowModalDialogs allow;
        EXPECT_EQ(dialog.ShowModal(), wxID_OK);
        EXPECT_TRUE(edit.Ran() && script.Ran());
        platform::spooler::FORM_INFO_1 form;
        ASSERT_TRUE(SpoolerForm("Card", form));
        EXPECT_EQ(form.Size.cx, row.storedW);
        // The height is not typed in any row, so it must come back exactly, even where the width
        // was changed.
        EXPECT_EQ(form.Size.cy, row.height);
    }
    EXPECT_TRUE(messages_.empty());
}

TEST_F(CustomFormsTest, ThePrinterListOffersLocalThenNetworkPrintersAndADoubleClickChooses) {
    AddPrinter("Office");
    AddPrinter("Basement");
    const auto lists = tarvo::ui::dialogs::GatherPrinters("Penvale");
    // Copies, because a network printer is appended below for the dialog alone.
    wxArrayString local = lists.local;
    wxArrayString network = lists.network;
    ASSERT_EQ(local.size(), 2u);
    // The order is that of adding, not the alphabet: "Office" stays ahead of "Basement".
    EXPECT_EQ(local[0], "Office");
    EXPECT_EQ(local[1], "Basement");
    network.Add("\\\\server\\Shared");

    PrinterListDlg dialog(frame_, local, network);
    ASSERT_TRUE(dialog.IsLoaded());
    wxListCtrl* list = dialog.GetList();
    // Two local printers and the one network entry; a network printer gathered from the system
    // would make the count differ.
    ASSERT_EQ(list->GetItemCount(), 3);
    std::vector<int> images;
    for (long i = 0; i < 3; ++i) {
        wxListItem item;
        item.SetId(i);
        // GetItem fills in what the mask names, so the image has to be asked for.
        item.SetMask(wxLIST_MASK_IMAGE | wxLIST_MASK_TEXT);
        list->GetItem(item);
        images.push_back(item.GetImage());
    }
    // Image 0 marks a local printer and 1 a network one, so the sequence also shows that the local
    // ones come first.
    EXPECT_EQ(images, (std::vector<int>{0, 0, 1}));
    // Nothing counts as chosen before the dialog is answered.
    EXPECT_EQ(dialog.GetSelectedPrinter(), "");

    // Item 2 is the third entry, the network printer. The script clicks no OK button, so the
    // double click must both choose the printer and close the dialog with wxID_OK.
    ScriptOn<PrinterListDlg> script(
        [&](PrinterListDlg& d) { penvale::test::DoubleClickItem(d.GetList(), 2); });
    penvale::test::AllowModalDialogs allow;
    EXPECT_EQ(dialog.ShowModal(), wxID_OK);
    EXPECT_EQ(dialog.GetSelectedPrinter(), "\\\\server\\Shared");
}

}  // namespace
