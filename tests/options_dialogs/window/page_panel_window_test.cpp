// The Page page of the Options dialog inside the running program: margins typed in inches are
// stored in thousandths of an inch; they turn with the paper and so does the preview; a form
// added through the paper-forms dialog is chosen on the page and stored; a form in use that is
// removed there gives way to the default form; where the virtual printer is a CUPS queue, the
// paper list is the queue's media. With no printer installed, the printer list and a refused form
// say why.
#include "tests/options_dialogs/window/forms_fixture.h"
#include "tests/options_dialogs/window/options_program_fixture.h"

#include "options/dialogs/custom_forms_dlg.h"
#include "options/dialogs/model/page_geometry.h"
#include "options/dialogs/model/custom_forms_store.h"
#include "options/dialogs/panels/page_panel.h"
#include "options/dialogs/printer_list_dlg.h"
#include "ui/framework/controls/translation.h"
#include "options/model/page_options.h"
#include "platform/base/utf16.h"
#include "tests/support/private_cupsd.h"

#include <wx/combobox.h>
#include <wx/listctrl.h>
#include <wx/radiobut.h>
#include <wx/xrc/xmlres.h>

#include <algorithm>

using penvale::test::OptionsDialogTest;
using penvale::test::ScriptOn;
using penvale::test::WaitFor;
using tarvo::ui::dialogs::PagePanel;
using tarvo::ui::dialogs::TreePanesDialog;
namespace forms = tarvo::ui::dialogs::forms;

namespace {

class PagePanelTest : public OptionsDialogTest {
protected:
    static PagePanel* FindPagePanel(wxWindow* window) {
        if (auto* page = dynamic_cast<PagePanel*>(window))
            return page;
        for (wxWindow* child : window->GetChildren())
            if (PagePanel* page = FindPagePanel(child))
                return page;
        return nullptr;
    }
    void SetUp() override {
        penvale::test::SilenceCups();
        OptionsDialogTest::SetUp();
        penvale::test::SetMeasurementSystem(false);
        penvale::test::AddEmulatedPrinter("Penvale");
    }
    // Opens Options, brings the Page page forward and runs `script` on it.
    void OnPage(const std::function<void(TreePanesDialog&, PagePanel&)>& script) {
        OpenOptionsByKeyAndRun([&](TreePanesDialog& dialog) {
            // Other pages reuse the same control names: look inside the Page page only.
            PagePanel* page = FindPagePanel(&dialog);
            ASSERT_NE(page, nullptr);
            wxWindow* combo = page->FindWindow("ID_COMBOBOX2");
            ASSERT_NE(combo, nullptr);
            ShowPageOf(dialog, combo);
            ASSERT_TRUE(WaitFor([&] { return combo->IsShownOnScreen(); }));
            script(dialog, *page);
        });
    }
    static wxTextCtrl* Field(wxWindow& page, const char* name) { return XRCCTRL(page, name, wxTextCtrl); }
    static MarginRect StoredMargins() {
        return tarvo::ui::dialogs::CCommonPanelBase::GetPageOptions()->GetMarginOptions()->GetMargins();
    }
    // Stores a form as the saved choice; the dialog reloads the options when it opens.
    static void SaveForm(std::u16string_view form) {
        Options()->SetSelectedForm(form);
        ASSERT_TRUE(tarvo::objects::GetClientAppObject()->GetPdfCreatorOptions()->Save());
    }
    static CPageOptions* Options() { return tarvo::ui::dialogs::CCommonPanelBase::GetPageOptions(); }
    // The note of the printer list that Get Margins From Printer opens, which must be empty; the
    // list is cancelled.
    std::string EmptyPrinterListNote() {
        std::string note;
        int items = -1;
        ScriptOn<PrinterListDlg> list([&](PrinterListDlg& d) {
            if (auto* text = d.FindWindow("ID_PRINTERS_NOTE"); text && text->IsShown())
                note = text->GetLabel().utf8_string();
            std::replace(note.begin(), note.end(), '\n', ' ');
            items = d.GetList()->GetItemCount();
            Click(d.FindWindow(wxID_CANCEL));
        });
        OnPage([&](TreePanesDialog& dialog, PagePanel& page) {
            Click(page.FindWindow("ID_BUTTON"));
            ASSERT_TRUE(WaitFor([&] {
                if (!list.Ran())
                    return false;
                for (wxWindow* top : wxTopLevelWindows)
                    if (dynamic_cast<PrinterListDlg*>(top) && top->IsShown())
                        return false;
                return true;
            }));
            Click(dialog.FindWindow(wxID_CANCEL));
        });
        EXPECT_EQ(items, 0);
        return note;
    }
};

TEST_F(PagePanelTest, MarginsTypedInInchesAreStoredInThousandthsOfAnInch) {
    const std::u16string savedForm = Options()->GetSelectedForm();
    ASSERT_FALSE(savedForm.empty());
    OnPage([&](TreePanesDialog& dialog, PagePanel& page) {
        EXPECT_EQ(dynamic_cast<wxComboBox*>(page.FindWindow("ID_COMBOBOX2"))->GetValue(),
                  wxString::FromUTF8(platform::Utf16ToUtf8(savedForm)));
        penvale::test::TypeInto(Field(page, "ID_TEXTCTRL5"), "0.5 in");
        penvale::test::TypeInto(Field(page, "ID_TEXTCTRL6"), "1 cm");
        penvale::test::TypeInto(Field(page, "ID_TEXTCTRL7"), "0.25");
        penvale::test::TypeInto(Field(page, "ID_TEXTCTRL8"), "1\"");
        Click(dialog.FindWindow(wxID_OK));
    });
    EXPECT_EQ(StoredMargins(), (MarginRect{500, 393, 250, 1000}));
    EXPECT_EQ(Options()->GetSelectedForm(), savedForm);
    EXPECT_EQ(Options()->GetSelectedOrientation(), 1);
    EXPECT_TRUE(messages_.empty());
}

// What the page's preview draws at its size.
tarvo::ui::dialogs::PreviewLayout PreviewOf(PagePanel& page) {
    return tarvo::ui::dialogs::ComputePreviewLayout(page.GetPreview()->GetClientSize(), page.GetPaperSize(),
                                                    page.IsLandscape(), page.IsMetric(),
                                                    page.GetPaperRect().height, page.GetMarginRect());
}

TEST_F(PagePanelTest, MarginsAndPreviewTurnWithTheOrientation) {
    SaveForm(u"Letter");
    OnPage([&](TreePanesDialog& dialog, PagePanel& page) {
        penvale::test::TypeInto(Field(page, "ID_TEXTCTRL6"), "1");  // Top, portrait
        const wxRect portraitPage = PreviewOf(page).pageRect;
        EXPECT_LT(portraitPage.width, portraitPage.height);
        Click(page.FindWindow("ID_RADIOBUTTON2"));
        ASSERT_TRUE(WaitFor([&] { return page.IsLandscape(); }));
        // Leaving the Top field read it; the held top now shows on the right.
        EXPECT_EQ(Field(page, "ID_TEXTCTRL7")->GetValue(), "1.00\"");
        EXPECT_EQ(Field(page, "ID_TEXTCTRL6")->GetValue(), "0.00\"");
        const tarvo::ui::dialogs::PreviewLayout landscape = PreviewOf(page);
        EXPECT_GT(landscape.pageRect.width, landscape.pageRect.height);
        // The dimension arrows' labels name the turned page.
        EXPECT_EQ(landscape.widthText, "11.0\"");
        EXPECT_EQ(landscape.heightText, "8.5\"");
        // A left margin wider than the landscape page (11 in) can take names the Left field.
        Field(page, "ID_TEXTCTRL5")->ChangeValue("10.5");
        wxWindow* control = nullptr;
        wxString message;
        EXPECT_FALSE(page.CheckInput(control, message));
        EXPECT_EQ(control, Field(page, "ID_TEXTCTRL5"));
        Field(page, "ID_TEXTCTRL5")->ChangeValue("3");
        Click(dialog.FindWindow(wxID_OK));
    });
    EXPECT_EQ(Options()->GetSelectedOrientation(), 2);
    // Stored as shown in landscape: left 3, top 0, right 1, bottom 0.
    EXPECT_EQ(StoredMargins(), (MarginRect{3000, 0, 1000, 0}));
}

// A margin may take at most a third of the page side it lies along, as the PDF engine allows:
// one past that is refused naming the largest it can be, in the user's unit and to what the
// field shows, a number the page takes; what is taken is stored as typed. (The engine's test reads these
// largest margins back from the PDF it makes.)
TEST_F(PagePanelTest, AMarginThePageCannotTakeIsRefusedNamingTheLargestItCanBe) {
    struct Row {
        const char* field;  // the one margin typed; the others are 0
        const char* text;
        const char* refused;  // the limit the message names, or null when taken
    };
    struct Run {
        bool metric;
        const char16_t* form;
        bool landscape;
        std::vector<Row> rows;
        MarginRect stored;  // what the last row's OK stores (every field as typed at the end)
    } const runs[] = {
        // A5 landscape: 210 x 148 mm, 8.267 x 5.826 in.
        {true,
         u"A5",
         true,
         {{"ID_TEXTCTRL5", "200", "70.0 mm"},
          {"ID_TEXTCTRL5", "70.1", "70.0 mm"},
          {"ID_TEXTCTRL7", "71 mm", "70.0 mm"},
          {"ID_TEXTCTRL6", "49.4", "49.3 mm"},
          {"ID_TEXTCTRL8", "5 cm", "49.3 mm"},
          {"ID_TEXTCTRL5", "70", nullptr},
          {"ID_TEXTCTRL6", "49.3", nullptr}},
         MarginRect{0, 1940, 0, 0}},
        // Letter portrait: 8.5 x 11 in.
        {false,
         u"Letter",
         false,
         {{"ID_TEXTCTRL5", "2.84", "2.83\""},
          {"ID_TEXTCTRL8", "3.67", "3.66\""},
          {"ID_TEXTCTRL8", "100 mm", "3.66\""},
          {"ID_TEXTCTRL8", "3.66", nullptr},
          {"ID_TEXTCTRL7", "2.83", nullptr}},
         MarginRect{0, 0, 2830, 0}},
    };
    tarvo::ui::res::SetTranslationFunction([](const wchar_t* key) {
        return wxString(key) == "Invalid_Margin_Limit" ? wxString("at most {1}") : wxString(key);
    });
    for (const Run& run : runs) {
        SCOPED_TRACE(platform::Utf16ToUtf8(run.form));
        penvale::test::SetMeasurementSystem(run.metric);
        Options()->SetSelectedOrientation(run.landscape ? 2 : 1);
        Options()->GetMarginOptions()->SetMargins(0, 0, 0, 0);
        SaveForm(run.form);
        OnPage([&](TreePanesDialog& dialog, PagePanel& page) {
            ASSERT_EQ(page.IsLandscape(), run.landscape);
            for (const Row& row : run.rows) {
                SCOPED_TRACE(std::string(row.field) + " " + row.text);
                for (const char* name : {"ID_TEXTCTRL5", "ID_TEXTCTRL6", "ID_TEXTCTRL7", "ID_TEXTCTRL8"})
                    Field(page, name)->ChangeValue("0");
                Field(page, row.field)->ChangeValue(row.text);
                wxWindow* control = nullptr;
                wxString message;
                EXPECT_EQ(page.CheckInput(control, message), row.refused == nullptr);
                if (row.refused) {
                    EXPECT_EQ(control, Field(page, row.field));
                    EXPECT_EQ(message, wxString::FromUTF8(std::string("at most ") + row.refused));
                }
            }
            Click(dialog.FindWindow(wxID_OK));
        });
        EXPECT_EQ(StoredMargins(), run.stored);
    }
    tarvo::ui::res::SetTranslationFunction(nullptr);
    EXPECT_TRUE(messages_.empty());
}

TEST_F(PagePanelTest, AFormAddedInTheFormsDialogIsChosenOnThePageAndStored) {
    ScriptOn<wxAddEditCustomFormsDlg> add([&](wxAddEditCustomFormsDlg& d) {
        penvale::test::TypeInto(XRCCTRL(d, "ID_FORM_NAME", wxTextCtrl), "Label");
        penvale::test::TypeInto(XRCCTRL(d, "ID_TEXTCTRL_W", wxTextCtrl), "4");
        penvale::test::TypeInto(XRCCTRL(d, "ID_TEXTCTRL_H", wxTextCtrl), "6");
        Click(d.FindWindow(wxID_OK));
    });
    ScriptOn<wxCustomFormsDlg> formsDialog([&](wxCustomFormsDlg& d) {
        Click(d.FindWindow(XRCID("ID_BUTTON_ADD")));
        ASSERT_TRUE(WaitFor([&] { return d.FormExists("Label"); }));
        Click(d.FindWindow(wxID_OK));
    });
    OnPage([&](TreePanesDialog& dialog, PagePanel& page) {
        Click(dialog.FindWindow(XRCID("ID_BUTTON1")));
        auto* combo = dynamic_cast<wxComboBox*>(page.FindWindow("ID_COMBOBOX2"));
        ASSERT_TRUE(WaitFor([&] { return combo->GetValue() == "Label"; }));
        EXPECT_EQ(page.GetPaperSize(), wxSize(101600, 152400));
        Click(dialog.FindWindow(wxID_OK));
    });
    EXPECT_TRUE(add.Ran() && formsDialog.Ran());
    EXPECT_EQ(Options()->GetSelectedForm(), u"Label");
}

// For a user with no printer installed (not even the virtual one, which keeps the forms), Add > OK
// in the paper-forms dialog says that the form was not stored and why; the list stays empty.
TEST_F(PagePanelTest, AddingAFormWithNoPrinterInstalledNamesTheCause) {
    {
        namespace sp = platform::spooler;
        sp::PRINTER_DEFAULTS admin;
        admin.DesiredAccess = sp::PRINTER_ALL_ACCESS;
        sp::PrinterHandle handle = nullptr;
        ASSERT_EQ(sp::OpenPrinter("Penvale", &handle, &admin), ERROR_SUCCESS);
        ASSERT_EQ(sp::DeletePrinter(handle), ERROR_SUCCESS);
        sp::ClosePrinter(handle);
    }
    ScriptOn<wxAddEditCustomFormsDlg> add([&](wxAddEditCustomFormsDlg& d) {
        penvale::test::TypeInto(XRCCTRL(d, "ID_FORM_NAME", wxTextCtrl), "Label");
        penvale::test::TypeInto(XRCCTRL(d, "ID_TEXTCTRL_W", wxTextCtrl), "4");
        penvale::test::TypeInto(XRCCTRL(d, "ID_TEXTCTRL_H", wxTextCtrl), "6");
        Click(d.FindWindow(wxID_OK));
    });
    int listed = -1;
    ScriptOn<wxCustomFormsDlg> formsDialog([&](wxCustomFormsDlg& d) {
        Click(d.FindWindow(XRCID("ID_BUTTON_ADD")));
        ASSERT_TRUE(WaitFor([&] { return add.Ran() && !messages_.empty(); }));
        listed = d.GetList()->GetItemCount();
        Click(d.FindWindow(wxID_CANCEL));
    });
    OnPage([&](TreePanesDialog& dialog, PagePanel&) {
        Click(dialog.FindWindow(XRCID("ID_BUTTON1")));
        ASSERT_TRUE(WaitFor([&] { return formsDialog.Ran() && listed >= 0; }));
        Click(dialog.FindWindow(wxID_CANCEL));
    });
    ASSERT_EQ(messages_.size(), 1u);
    EXPECT_NE(
        messages_[0].find("The form could not be stored: the printer Penvale is not installed. The list "
                          "shows the forms as they are now."),
        wxString::npos)
        << messages_[0];
    EXPECT_EQ(listed, 0);
}

TEST_F(PagePanelTest, RemovingTheFormInUseChoosesTheDefaultForm) {
    ASSERT_TRUE(forms::AddUserForm("Penvale", {"Label", 101600, 152400}));
    SaveForm(u"Label");
    ScriptOn<wxCustomFormsDlg> formsDialog([&](wxCustomFormsDlg& d) {
        ASSERT_EQ(d.GetList()->GetItemText(0), "Label");
        Click(d.FindWindow(XRCID("ID_BUTTON_REMOVE")));
        ASSERT_TRUE(WaitFor([&] { return !d.FormExists("Label"); }));
        Click(d.FindWindow(wxID_OK));
    });
    OnPage([&](TreePanesDialog& dialog, PagePanel& page) {
        auto* combo = dynamic_cast<wxComboBox*>(page.FindWindow("ID_COMBOBOX2"));
        EXPECT_EQ(combo->GetValue(), "Label");
        Click(dialog.FindWindow(XRCID("ID_BUTTON1")));
        ASSERT_TRUE(WaitFor([&] { return combo->GetValue() == "Letter"; }));
        EXPECT_EQ(combo->FindString("Label", true), wxNOT_FOUND);
        Click(dialog.FindWindow(wxID_OK));
    });
    EXPECT_TRUE(formsDialog.Ran());
    EXPECT_EQ(forms::LoadUserForms("Penvale").size(), 0u);
    EXPECT_EQ(Options()->GetSelectedForm(), u"Letter");
}

TEST_F(PagePanelTest, MarginsComeFromAPrinterChosenInTheListWhichSaysCupsIsMissing) {
    penvale::test::AddEmulatedPrinter("Office");
    {
        namespace sp = platform::spooler;
        sp::PRINTER_DEFAULTS admin;
        admin.DesiredAccess = sp::PRINTER_ALL_ACCESS;
        sp::PrinterHandle handle = nullptr;
        ASSERT_EQ(sp::OpenPrinter("Office", &handle, &admin), ERROR_SUCCESS);
        sp::DEVICE_CAPS caps;
        caps.logPixelsX = caps.logPixelsY = 600;
        caps.physicalWidth = 5100;
        caps.physicalHeight = 6600;
        caps.physicalOffsetX = 150;
        caps.physicalOffsetY = 300;
        caps.horzRes = 4800;
        caps.vertRes = 6000;
        caps.horzSize = 203;
        caps.vertSize = 254;
        ASSERT_EQ(sp::SetPrinterDeviceCaps(handle, caps), ERROR_SUCCESS);
        sp::ClosePrinter(handle);
    }
    // In thousandths of an inch at 600 dpi: offsets of 150 and 300 dots, and as much again on the
    // right (5100 - 4800 - 150) and at the bottom (6600 - 6000 - 300).
    const MarginRect expected{250, 500, 250, 500};
    wxString note;
    ScriptOn<PrinterListDlg> list([&](PrinterListDlg& d) {
        if (auto* text = d.FindWindow("ID_PRINTERS_NOTE"); text && text->IsShown())
            note = text->GetLabel();
        note.Replace("\n", " ");
        ASSERT_EQ(d.GetList()->GetItemCount(), 1);  // never the virtual printer itself
        penvale::test::DoubleClickItem(d.GetList(), 0);
    });
    OnPage([&](TreePanesDialog& dialog, PagePanel& page) {
        Click(page.FindWindow("ID_BUTTON"));
        ASSERT_TRUE(WaitFor([&] { return list.Ran() && page.GetHeldMargins().left != 0; }));
        const auto held = page.GetHeldMargins();
        EXPECT_EQ((MarginRect{held.left, held.top, held.right, held.bottom}), expected);
        Click(dialog.FindWindow(wxID_OK));
    });
    EXPECT_EQ(note, "No CUPS print server answered, so only the program's own printers are listed.");
    EXPECT_EQ(StoredMargins(), expected);
}

// With no printer installed the printer list, empty, says so (and that no CUPS server answered).
TEST_F(PagePanelTest, ThePrinterListSaysWhenNoPrinterIsInstalled) {
    EXPECT_EQ(EmptyPrinterListNote(),
              "No printer is installed and no CUPS print server answered, so there are no printer margins to "
              "take.");
}

TEST_F(PagePanelTest, ASavedFormTheListLacksIsKeptOnOk) {
    SaveForm(u"Gone Form");
    OnPage([&](TreePanesDialog& dialog, PagePanel& page) {
        auto* combo = dynamic_cast<wxComboBox*>(page.FindWindow("ID_COMBOBOX2"));
        EXPECT_EQ(combo->GetSelection(), wxNOT_FOUND);
        Click(dialog.FindWindow(wxID_OK));
    });
    EXPECT_EQ(Options()->GetSelectedForm(), u"Gone Form");
}

// The virtual printer as a CUPS queue on the PDF back end, on a CUPS server of the test's own.
class PagePanelCupsTest : public PagePanelTest {
protected:
    void SetUp() override {
        PagePanelTest::SetUp();
        if (HasFatalFailure())
            return;
        cupsd_.emplace(scope_.Root() / "cups");
        if (!cupsd_->Why().empty())
            GTEST_SKIP() << "no private CUPS server: " << cupsd_->Why();
        namespace sp = platform::spooler;
        sp::PRINTER_INFO_2 queue;
        queue.pPrinterName = "Penvale";
        queue.pPortName = sp::kPdfDevice;
        queue.pDriverName = "Penvale";
        sp::PrinterHandle handle = nullptr;
        ASSERT_EQ(sp::AddPrinter(queue, &handle), ERROR_SUCCESS);
        sp::ClosePrinter(handle);
    }
    void TearDown() override {
        PagePanelTest::TearDown();
        cupsd_.reset();
    }
    // The names of the forms a printer handle lists that the page offers.
    static std::vector<wxString> OfferedForms(const std::string& printer) {
        namespace sp = platform::spooler;
        std::vector<wxString> names;
        sp::PrinterHandle handle = nullptr;
        if (sp::OpenPrinter(printer, &handle) != ERROR_SUCCESS)
            return names;
        std::vector<sp::FORM_INFO_1> forms;
        sp::EnumForms(handle, forms);
        sp::ClosePrinter(handle);
        for (const auto& form : forms)
            if (tarvo::ui::dialogs::page::IsOfferedFormSize(form.Size.cx, form.Size.cy))
                names.push_back(wxString::FromUTF8(form.pName));
        return names;
    }

    std::optional<penvale::test::PrivateCupsd> cupsd_;
};

// A CUPS server that answers with no printer but the virtual one: the empty list says that no
// printer is installed.
TEST_F(PagePanelCupsTest, ThePrinterListSaysWhenCupsHasNoPrinter) {
    EXPECT_EQ(EmptyPrinterListNote(), "No printer is installed, so there are no printer margins to take.");
}

TEST_F(PagePanelCupsTest, ThePaperListIsTheQueuesMedia) {
    const std::vector<wxString> media = OfferedForms("Penvale");
    ASSERT_FALSE(media.empty());
    EXPECT_NE(std::find(media.begin(), media.end(), "A4"), media.end());
    // The server's handle keeps the built-in forms: the queue's list is another.
    const std::vector<wxString> builtIn = OfferedForms("");
    EXPECT_NE(std::find(builtIn.begin(), builtIn.end(), "Letter Small"), builtIn.end());
    EXPECT_EQ(std::find(media.begin(), media.end(), "Letter Small"), media.end());

    std::vector<wxString> shown;
    OnPage([&](TreePanesDialog& dialog, PagePanel& page) {
        auto* combo = dynamic_cast<wxComboBox*>(page.FindWindow("ID_COMBOBOX2"));
        for (unsigned i = 0; i < combo->GetCount(); ++i)
            shown.push_back(combo->GetString(i));
        Click(dialog.FindWindow(wxID_CANCEL));
    });
    EXPECT_EQ(shown, media);
}

}  // namespace
