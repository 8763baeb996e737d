// The PDF pages inside the running program: the Options dialog shows the stored values, changes
// made by clicks and keys are stored on OK and shown again on reopening; the preview redraws.
#include "options/dialogs/option_dialogs.h"
#include "options/dialogs/panels/panel_widgets.h"
#include "options/dialogs/panels/pdf_panels.h"
#include "options/model/pdf_option_table.h"
#include "options/model/pdf_options.h"
#include "options/model/print_options.h"
#include "platform/base/utf16.h"

#include "tests/options_dialogs/window/options_program_fixture.h"

#include <gtest/gtest.h>
#include <wx/combobox.h>
#include <wx/cshelp.h>
#include <wx/dirctrl.h>
#include <wx/frame.h>
#include <wx/checkbox.h>
#include <wx/radiobut.h>

#include <filesystem>
#include <utility>

using penvale::test::OptionsDialogTest;
using penvale::test::WaitFor;
using namespace tarvo::ui::dialogs;

namespace {

// Drives the Options dialog with simulated clicks and keys and then checks what reached storage. A
// test hands OpenOptionsByKeyAndRun a script that finds controls by name, brings their page up,
// acts, waits for the effect and presses a closing button. After the run it looks at the messages
// collected in messages_ and calls ReloadedPdf, which loads the options again before handing them
// out, so values that were changed in memory but not saved do not count. The later tests build the
// folder browser, the Create PDF dialog and the preview directly.
CPDFOptions* ReloadedPdf() {
    auto* options = tarvo::objects::GetClientAppObject()->GetPdfCreatorOptions();
    options->Load();
    return options->GetPDFOptions();
}

// The result is null both when no window has the name and when the window is of another type, so
// one null check covers a renamed control and a changed class.
template <typename T>
T* Find(TreePanesDialog& dialog, const char* name) {
    return dynamic_cast<T*>(dialog.FindWindow(name));
}

TEST_F(OptionsDialogTest, PdfPagesStoreClicksAndKeysAndShowThemAgain) {
    const std::filesystem::path target = std::filesystem::temp_directory_path() / "penvale-pdf-pages-target";
    std::filesystem::create_directories(target);
    // An ASSERT that fails in the script leaves just the lambda; the storage checks below still
    // run and report their own failures.
    OpenOptionsByKeyAndRun([&](TreePanesDialog& dialog) {
        // Compliance: the stored plain PDF, the "when not compliant" choice disabled.
        auto* plain = Find<wxRadioButton>(dialog, "ID_RADIOBUTTON1");
        auto* pdfA = Find<wxRadioButton>(dialog, "ID_RADIOBUTTON2");
        auto* warn = Find<wxRadioButton>(dialog, "ID_RADIOBUTTON4");
        ASSERT_TRUE(plain && pdfA && warn);
        EXPECT_TRUE(plain->GetValue());
        // The choice has a meaning for PDF/A alone, so it must stay disabled until the other radio
        // button is chosen.
        EXPECT_FALSE(warn->IsEnabled());
        ShowPageOf(dialog, pdfA);
        // A simulated click lands on whatever is at that place of the screen, so the page has to
        // be visible before the mouse moves.
        ASSERT_TRUE(WaitFor([&] { return pdfA->IsShownOnScreen(); }));
        Click(pdfA);
        // Both conditions are waited for because the next click goes to the button that this one
        // enables; sent too early it would be lost.
        ASSERT_TRUE(WaitFor([&] { return pdfA->GetValue() && warn->IsEnabled(); }));
        Click(warn);
        ASSERT_TRUE(WaitFor([&] { return warn->GetValue(); }));

        // Document information: a title typed into its field.
        auto* title = Find<wxTextCtrl>(dialog, "ID_TEXTCTRL9");
        ASSERT_NE(title, nullptr);
        ShowPageOf(dialog, title);
        ASSERT_TRUE(WaitFor([&] { return title->IsShownOnScreen(); }));
        Click(title);
        title->SetFocus();
        // Simulated keys go to whichever window has the focus, so typing before the focus has
        // arrived would put the text elsewhere.
        ASSERT_TRUE(WaitFor([&] { return wxWindow::FindFocus() == title; }));
        title->Clear();
        wxUIActionSimulator keys;
        // The leading space is deliberate input: it must come back from storage untrimmed.
        keys.Text(" Annual report");
        ASSERT_TRUE(WaitFor([&] { return title->GetValue() == " Annual report"; }));

        // Save: a chosen folder (as the browser hands it over) and overwriting.
        auto* savePage = dynamic_cast<SavePanel*>(dialog.FindWindow("ID_PANEL_SAVE"));
        ASSERT_NE(savePage, nullptr);
        EXPECT_EQ(savePage->GetFolderBox()->GetCount(), 2u);
        EXPECT_FALSE(savePage->GetCloseProgressBox()->IsShown());
        // Setting the folder on the page takes the place of the modal browser, which has a test of
        // its own below.
        savePage->SetTargetFolder(wxString(target.string()));
        // The second item carries the value 2, which is what GetFileAction has to return after OK.
        savePage->GetFileExistsBox()->SetSelection(1);

        // View: page mode, layout and zoom chosen, a page number typed.
        auto* mode = Find<wxComboBox>(dialog, "ID_WINDOW_DISPLAY_BOX");
        auto* layout = Find<wxComboBox>(dialog, "ID_PAGE_LAYOUT_BOX");
        auto* zoom = Find<wxComboBox>(dialog, "ID_ZOOM_BOX");
        auto* page = Find<wxTextCtrl>(dialog, "ID_PAGE_TEXTCTRL");
        ASSERT_TRUE(mode && layout && zoom && page);
        // Seventeen entries match the stored zoom values 0 to 16, so an index chosen here is also
        // the number expected in storage.
        EXPECT_EQ(zoom->GetCount(), 17u);
        EXPECT_EQ(zoom->GetString(16), "6400%");
        // SetSelection sends no event, so what is stored shows that the page reads its boxes when
        // OK is pressed. Item 1 is stored as 2 here, while layout 3 and zoom 10 are stored under
        // their own index.
        mode->SetSelection(1);
        layout->SetSelection(3);
        zoom->SetSelection(10);
        ShowPageOf(dialog, page);
        ASSERT_TRUE(WaitFor([&] { return page->IsShownOnScreen(); }));
        Click(page);
        page->SetFocus();
        ASSERT_TRUE(WaitFor([&] { return wxWindow::FindFocus() == page; }));
        page->Clear();
        keys.Text("12");
        ASSERT_TRUE(WaitFor([&] { return page->GetValue() == "12"; })) << page->GetValue();

        Click(dialog.FindWindow(wxID_OK));
    });
    // A message would mean that some page refused its input and the values below came from an
    // earlier state.
    EXPECT_TRUE(messages_.empty());

    CPDFOptions* pdf = ReloadedPdf();
    EXPECT_EQ(pdf->GetSaveAsType(), 1);
    EXPECT_EQ(pdf->GetConvertAction(), 1);
    EXPECT_EQ(pdf->GetTitle(), u" Annual report");
    // The path is held as UTF-16, and this wxString constructor wants a length in bytes, hence the
    // doubling of the number of code units.
    EXPECT_EQ(wxString(reinterpret_cast<const char*>(pdf->GetPath().data()), wxMBConvUTF16(),
                       pdf->GetPath().size() * 2),
              wxString(target.string()));
    // An explicit folder must leave the recent-folder choice off, or the stored path would not be
    // the one in effect.
    EXPECT_EQ(pdf->GetRecentFolder(), 0);
    EXPECT_EQ(pdf->GetFileAction(), 2);
    EXPECT_EQ(pdf->GetOpenPageMode(), 2);
    EXPECT_EQ(pdf->GetOpenPageLayout(), 3);
    EXPECT_EQ(pdf->GetPageZoom(), 10);
    EXPECT_EQ(pdf->GetPageNumber(), 12);

    // Reopened, the pages show what was stored; Reset Defaults then puts back the defaults.
    OpenOptionsByKeyAndRun([&](TreePanesDialog& dialog) {
        EXPECT_TRUE(Find<wxRadioButton>(dialog, "ID_RADIOBUTTON2")->GetValue());
        EXPECT_TRUE(Find<wxRadioButton>(dialog, "ID_RADIOBUTTON4")->GetValue());
        EXPECT_EQ(Find<wxTextCtrl>(dialog, "ID_TEXTCTRL9")->GetValue(), " Annual report");
        EXPECT_EQ(Find<wxComboBox>(dialog, "ID_ZOOM_BOX")->GetSelection(), 10);
        EXPECT_EQ(Find<wxComboBox>(dialog, "ID_PAGE_LAYOUT_BOX")->GetSelection(), 3);
        EXPECT_EQ(Find<wxComboBox>(dialog, "ID_WINDOW_DISPLAY_BOX")->GetSelection(), 1);
        EXPECT_EQ(Find<wxTextCtrl>(dialog, "ID_PAGE_TEXTCTRL")->GetValue(), "12");
        EXPECT_EQ(Find<wxComboBox>(dialog, "ID_FILENAME_EXIST_COMBOBOX")->GetSelection(), 1);
        auto* save = dynamic_cast<SavePanel*>(dialog.FindWindow("ID_PANEL_SAVE"));
        EXPECT_EQ(save->GetTargetFolder(), wxString(target.string()));
        // The button with the id wxID_APPLY is Reset Defaults. It acts on the pages of the open
        // dialog, and the OK further down stores the outcome.
        Click(dialog.FindWindow(wxID_APPLY));
        ASSERT_TRUE(WaitFor([&] { return Find<wxRadioButton>(dialog, "ID_RADIOBUTTON1")->GetValue(); }));
        // Going back to plain PDF has to disable the dependent choice again, just as on first
        // opening.
        EXPECT_FALSE(Find<wxRadioButton>(dialog, "ID_RADIOBUTTON4")->IsEnabled());
        // The defaults are not all zero: layout and page number return to 1, while zoom and save
        // type return to 0.
        EXPECT_EQ(Find<wxComboBox>(dialog, "ID_PAGE_LAYOUT_BOX")->GetSelection(), 1);
        EXPECT_EQ(Find<wxTextCtrl>(dialog, "ID_PAGE_TEXTCTRL")->GetValue(), "1");
        // Document information keeps its texts.
        EXPECT_EQ(Find<wxTextCtrl>(dialog, "ID_TEXTCTRL9")->GetValue(), " Annual report");
        Click(dialog.FindWindow(wxID_OK));
    });
    // The pointer is fetched again after loading instead of trusting the one from before the
    // second dialog run.
    pdf = ReloadedPdf();
    EXPECT_EQ(pdf->GetSaveAsType(), 0);
    EXPECT_EQ(pdf->GetConvertAction(), 0);
    EXPECT_EQ(pdf->GetTitle(), u" Annual report");
    EXPECT_EQ(pdf->GetOpenPageLayout(), 1);
    EXPECT_EQ(pdf->GetPageZoom(), 0);
    std::filesystem::remove_all(target);
}

// The page a PDF opens to is a page number: anything else is refused on OK with a message that
// names the range, and the dialog stays open with the field to mend.
// The rows the pages' common walk moves (check boxes, text fields): each shows its stored value
// on its page, and what the user leaves there is stored on OK.
TEST_F(OptionsDialogTest, EveryCheckBoxAndTextFieldRowIsShownAndStoredByItsPage) {
    // The vector keeps pointers to the table's rows, so the table must stay in place for the whole
    // test.
    std::vector<const PdfOptionRow*> rows;
    for (const PdfOptionRow& row : PdfOptionRows()) {
        if (row.control.kind == PdfControlKind::CheckBox || row.control.kind == PdfControlKind::TextField)
            rows.push_back(&row);
    }
    // With no rows, the loops below would check nothing and the test would pass.
    ASSERT_FALSE(rows.empty());
    using platform::Utf16ToUtf8;
    // Each text contains its row's name, so two fields that swap their values are noticed, and the
    // prefixes tell the text put there before the dialog from the one entered in it.
    auto stored = [](const PdfOptionRow& row) { return "stored " + Utf16ToUtf8(row.name); };
    auto typed = [](const PdfOptionRow& row) { return "typed " + Utf16ToUtf8(row.name); };
    auto* options = tarvo::objects::GetClientAppObject()->GetPdfCreatorOptions();
    for (const PdfOptionRow* row : rows) {
        // A check box is stored as the opposite of its default, 1 becoming 0 and 0 becoming 1, so
        // a page that shows defaults instead of stored values fails.
        if (row->control.kind == PdfControlKind::CheckBox)
            options->GetPDFOptions()->SetIntOption(row->name, row->value.number ? 0 : 1);
        else
            options->GetPDFOptions()->SetStringOption(row->name, platform::Utf8ToUtf16(stored(*row)));
    }
    ASSERT_TRUE(options->Save());
    OpenOptionsByKeyAndRun([&](TreePanesDialog& dialog) {
        for (const PdfOptionRow* row : rows) {
            SCOPED_TRACE(Utf16ToUtf8(row->name));
            // The control is searched for inside the page its row names; a search of the whole
            // dialog would also accept one that sits on the wrong page.
            wxWindow* page = dialog.FindWindow(row->control.page);
            ASSERT_NE(page, nullptr);
            wxWindow* control = page->FindWindow(row->control.name);
            if (auto* box = dynamic_cast<wxCheckBox*>(control)) {
                // Storage holds the inverted default, so the box is checked exactly when the
                // default is 0. The next step sets the default again, which makes the row's own
                // number the value expected after OK.
                EXPECT_EQ(box->GetValue(), row->value.number == 0);
                box->SetValue(row->value.number != 0);
            } else if (auto* field = dynamic_cast<wxTextCtrl*>(control)) {
                EXPECT_EQ(field->GetValue().utf8_string(), stored(*row));
                // ChangeValue sends no text event, so the page has to take the text from the field
                // itself on OK.
                field->ChangeValue(wxString::FromUTF8(typed(*row)));
            } else {
                // A missing control is reported without leaving the loop, so the remaining rows
                // are still checked and the dialog is still closed.
                ADD_FAILURE() << "no such control on its page: " << row->control.name;
            }
        }
        Click(dialog.FindWindow(wxID_OK));
    });
    EXPECT_TRUE(messages_.empty());
    CPDFOptions* pdf = ReloadedPdf();
    for (const PdfOptionRow* row : rows) {
        SCOPED_TRACE(Utf16ToUtf8(row->name));
        if (row->control.kind == PdfControlKind::CheckBox)
            EXPECT_EQ(pdf->GetIntOption(row->name), static_cast<LONG>(row->value.number));
        else
            EXPECT_EQ(Utf16ToUtf8(pdf->GetStringOption(row->name)), typed(*row));
    }
}

TEST_F(OptionsDialogTest, APageToOpenOutsideTheRangeIsRefusedNamingTheRange) {
    OpenOptionsByKeyAndRun([&](TreePanesDialog& dialog) {
        auto* page = Find<wxTextCtrl>(dialog, "ID_PAGE_TEXTCTRL");
        ASSERT_NE(page, nullptr);
        ShowPageOf(dialog, page);
        ASSERT_TRUE(WaitFor([&] { return page->IsShownOnScreen(); }));
        // Each text fails in its own way: negative, zero, a fraction, empty, one above the largest
        // value, and a number with words behind it. ParsePageNumber would read the last as 3, so
        // the check has to look at the text and not just at the parsed number.
        for (const char* text : {"-9", "0", "1.5", "", "2147483648", "3 pages"}) {
            SCOPED_TRACE(text);
            // Emptied for each text, so that a size of 1 means this text was refused and not the
            // one before.
            messages_.clear();
            page->ChangeValue(text);
            Click(dialog.FindWindow(wxID_OK));
            ASSERT_TRUE(WaitFor([&] { return messages_.size() == 1; }));
            EXPECT_NE(messages_[0].Find("from 1 to 2147483647"), wxNOT_FOUND) << messages_[0];
            // The same dialog must still be open, because the next round writes into the same
            // field.
            EXPECT_EQ(TreePanesDialog::GetOpenDialog(), &dialog);
        }
        messages_.clear();
        // The upper bound belongs to the range and has to be stored unchanged.
        page->ChangeValue("2147483647");
        Click(dialog.FindWindow(wxID_OK));
    });
    EXPECT_TRUE(messages_.empty());
    EXPECT_EQ(ReloadedPdf()->GetPageNumber(), 2147483647);
}

TEST_F(OptionsDialogTest, AFolderNameThatIsNoPathIsNotStored) {
    // A copy is taken before the dialog opens; the test compares with whatever was stored, not
    // with a fixed default.
    const std::u16string stored = ReloadedPdf()->GetPath();
    OpenOptionsByKeyAndRun([&](TreePanesDialog& dialog) {
        auto* save = dynamic_cast<SavePanel*>(dialog.FindWindow("ID_PANEL_SAVE"));
        ASSERT_NE(save, nullptr);
        // What the page holds when the system has no documents folder.
        save->SetTargetFolder(TarvoGetTranslation(L"My_Documents_Folder"));
        Click(dialog.FindWindow(wxID_OK));
    });
    EXPECT_EQ(ReloadedPdf()->GetPath(), stored);
    EXPECT_EQ(ReloadedPdf()->GetRecentFolder(), 0);
}

TEST_F(OptionsDialogTest, TheFolderBrowserOffersOkOnlyForWritableFolders) {
    const std::filesystem::path root = std::filesystem::temp_directory_path() / "penvale-browser-test";
    std::filesystem::create_directories(root / "locked");
    std::filesystem::permissions(root / "locked", std::filesystem::perms(0555));
    {
        // The wanted folder does not exist, so the browser climbs past "gone" to the nearest
        // existing one. The inner block destroys the browser before the folders it shows are
        // removed.
        FolderBrowserDialog browser(nullptr, wxString((root / "gone" / "deeper").string()));
        EXPECT_EQ(browser.GetPath(), wxString(root.string()));
        EXPECT_TRUE(browser.GetOkButton()->IsEnabled());
        // Selecting another folder has to run the writable check again, since the button was
        // enabled for the first one.
        browser.SelectPath(wxString((root / "locked").string()));
        if (geteuid() != 0) {
            EXPECT_FALSE(browser.GetOkButton()->IsEnabled());
        }
    }
    std::filesystem::permissions(root / "locked", std::filesystem::perms(0755));
    std::filesystem::remove_all(root);
}

TEST_F(OptionsDialogTest, ChoosingPdfAIsRefusedWhileAnotherPageEncrypts) {
    penvale::test::NumberPageCreator& security = security_;
    // The registered page merely reports that it encrypts, which is enough to bring about the
    // conflict without the real security page. It is registered before the dialog opens so that
    // the dialog includes it.
    security.encrypts = true;
    Register(L"Test/Security", &security);
    OpenOptionsByKeyAndRun([&](TreePanesDialog& dialog) {
        auto* pdfA = Find<wxRadioButton>(dialog, "ID_RADIOBUTTON2");
        ASSERT_NE(pdfA, nullptr);
        ShowPageOf(dialog, pdfA);
        ASSERT_TRUE(WaitFor([&] { return pdfA->IsShownOnScreen(); }));
        Click(pdfA);
        ASSERT_TRUE(WaitFor([&] { return pdfA->GetValue(); }));
        Click(dialog.FindWindow(wxID_OK));
        ASSERT_TRUE(WaitFor([&] { return messages_.size() == 1; }));
        EXPECT_EQ(messages_[0], "Penvale: " + TarvoGetTranslation(L"PdfA_Incompatible_settings"));
        EXPECT_TRUE(dialog.IsShown());
        // Plain PDF again: OK stores and closes.
        auto* plain = Find<wxRadioButton>(dialog, "ID_RADIOBUTTON1");
        ShowPageOf(dialog, plain);
        ASSERT_TRUE(WaitFor([&] { return plain->IsShownOnScreen(); }));
        Click(plain);
        ASSERT_TRUE(WaitFor([&] { return Find<wxRadioButton>(dialog, "ID_RADIOBUTTON1")->GetValue(); }));
        Click(dialog.FindWindow(wxID_OK));
    });
    // The count is still the one from the refusal: the second OK, with plain PDF chosen, raised no
    // message although the other page still encrypts.
    EXPECT_EQ(messages_.size(), 1u);
    EXPECT_EQ(ReloadedPdf()->GetSaveAsType(), 0);
}

TEST_F(OptionsDialogTest, TheCreatePdfDialogShowsTheStoredDocumentInformationAndView) {
    auto* options = tarvo::objects::GetClientAppObject()->GetPdfCreatorOptions();
    options->GetPDFOptions()->SetTitle(u"Stored title");
    options->GetPDFOptions()->SetPageZoom(7);
    // Saving and loading sends the values through storage before the dialog is built from them.
    options->Save();
    options->Load();
    tarvo::ui::dialogs::options::CCreatePdfOptionsDlg dialog(options);
    EXPECT_GE(dialog.GetPageCount(), 2u);
    auto* title = dynamic_cast<wxTextCtrl*>(dialog.FindWindow("ID_TEXTCTRL9"));
    auto* zoom = dynamic_cast<wxComboBox*>(dialog.FindWindow("ID_ZOOM_BOX"));
    ASSERT_TRUE(title && zoom);
    EXPECT_EQ(title->GetValue(), "Stored title");
    // Zoom 7 selects the item at index 7, whose text is "100%"; comparing the text also catches a
    // list in another order.
    EXPECT_EQ(zoom->GetStringSelection(), "100%");
    // The help button of a page's header.
    auto* strip = dynamic_cast<wxStaticToolBar*>(dialog.FindWindow("wxID_STATIC_TOOL"));
    ASSERT_NE(strip, nullptr);
    ASSERT_NE(strip->GetHelpToolbar(), nullptr);
    EXPECT_NE(strip->GetHelpToolbar()->FindById(wxHelpToolbar::kHelpToolId), nullptr);
}

// Records the help texts of the windows whose help is asked for; the texts stay with the
// program's provider.
class RecordingHelpProvider : public wxHelpProvider {
public:
    // The wrapped provider is borrowed, not owned: it goes back into service when the recorder is
    // deleted.
    explicit RecordingHelpProvider(wxHelpProvider* texts) : texts_(texts) {}
    wxString GetHelp(const wxWindowBase* window) override {
        return texts_ ? texts_->GetHelp(window) : wxString();
    }
    // Windows made while the recorder is installed register their help here. Passing it on keeps
    // the texts in the program's provider, where GetHelp looks them up and where they outlast the
    // recorder.
    void AddHelp(wxWindowBase* window, const wxString& text) override {
        if (texts_)
            texts_->AddHelp(window, text);
    }
    void RemoveHelp(wxWindowBase* window) override {
        if (texts_)
            texts_->RemoveHelp(window);
    }
    // Nothing is displayed. A window without text returns false, as a provider does when it has no
    // help to show, and leaves no entry in the record.
    bool ShowHelp(wxWindowBase* window) override {
        const wxString text = GetHelp(window);
        if (text.empty())
            return false;
        shown.push_back(text);
        return true;
    }
    std::vector<wxString> shown;

private:
    wxHelpProvider* texts_;
};

// Every PDF panel's header has its help button, the page panel's too.
TEST_F(OptionsDialogTest, TheHeadersHelpButtonShowsThePagesHelp) {
    const std::pair<const char*, const char*> panels[] = {{"ID_PANEL_COMPLIANCE", "@@HelpCompliance@@"},
                                                          {"ID_PANEL_PAGE", "@@HelpCreatePDFPage@@"}};
    for (const auto& [name, help] : panels) {
        // The current provider is read before Set replaces it, otherwise the recorder would wrap
        // itself.
        auto* recorder = new RecordingHelpProvider(wxHelpProvider::Get());
        wxHelpProvider* previous = wxHelpProvider::Set(recorder);
        OpenOptionsByKeyAndRun([&](TreePanesDialog& dialog) {
            wxWindow* panel = dialog.FindWindow(name);
            ASSERT_NE(panel, nullptr) << name;
            ShowPageOf(dialog, panel);
            // The headers share one window name, so the search starts at the panel; from the
            // dialog it could find another page's header.
            wxWindow* strip = panel->FindWindow("wxID_STATIC_TOOL");
            ASSERT_NE(strip, nullptr) << name << " has no help button";
            ASSERT_TRUE(WaitFor([&] { return strip->IsShownOnScreen(); }));
            Click(strip);
            // This is an EXPECT so that a missing help text still lets the Cancel below close the
            // dialog.
            EXPECT_TRUE(WaitFor([&] { return !recorder->shown.empty(); }))
                << name << ": no help was asked for";
            Click(dialog.FindWindow(wxID_CANCEL));
        });
        EXPECT_EQ(recorder->shown, std::vector<wxString>{help}) << name;
        // Set returns the provider it replaces, here the recorder, which is then deleted. The
        // dialog run is over by now and the recorded texts have been compared.
        delete wxHelpProvider::Set(previous);
    }
}

// Geometry of a sheet for the preview, switched between portrait and landscape.
class A4Owner : public CPreviewFunctions {
public:
    bool landscape = false;
    // The size stays that of the upright sheet; turning it is left to the layout, which swaps the
    // sides when IsLandscape is true. GetPaperRect, in contrast, returns sides already swapped.
    wxSize GetPaperSize() override { return {210000, 297000}; }
    bool IsLandscape() override { return landscape; }
    bool IsMetric() override { return true; }
    wxRect GetPaperRect() override {
        return landscape ? wxRect(0, 0, 11690, 8268) : wxRect(0, 0, 8268, 11690);
    }
    Margins GetMarginRect() override { return {1000, 1000, 1000, 1000}; }
};

TEST_F(OptionsDialogTest, ThePreviewRedrawsPortraitAndLandscape) {
    wxFrame frame(nullptr, wxID_ANY, "preview");
    auto* preview = new wxStaticBitmapPreviewEx;
    preview->Create(&frame, wxID_ANY, wxDefaultPosition, wxSize(200, 200), 0, "preview");
    A4Owner owner;
    preview->SetOwner(&owner);
    frame.SetClientSize(200, 200);
    frame.Show();
    // A frame exists only after the first paint, so its presence shows that the control has drawn.
    ASSERT_TRUE(WaitFor([&] { return preview->LastFrame().IsOk(); }));
    auto pixel = [&](int x, int y) {
        wxImage image = preview->LastFrame().ConvertToImage();
        return wxColour(image.GetRed(x, y), image.GetGreen(x, y), image.GetBlue(x, y));
    };
    // Portrait: 115 by 164; the band's grey near the edge, white printable area inside.
    EXPECT_EQ(pixel(46, 100), wxColour(224, 224, 224));
    // A margin of 1000 on a sheet 11690 long is about 14 of 164 pixels, so the printable area
    // starts near x = 58. The point at 46 lies in the margin, this one well inside.
    EXPECT_EQ(pixel(100, 100), *wxWHITE);
    EXPECT_EQ(pixel(44 + 130, 100), wxColour(240, 240, 240));  // right of the portrait page
    owner.landscape = true;
    // Copies of a wxBitmap share their data, and IsSameAs compares that sharing. The wait below
    // therefore ends when the control has made a new frame, not when some pixel differs.
    const wxBitmap before = preview->LastFrame();
    preview->Refresh();
    ASSERT_TRUE(WaitFor([&] { return !preview->LastFrame().IsSameAs(before); }));
    // Landscape: 150 by 106, so the same point is now on the page and below it is background.
    EXPECT_EQ(pixel(44 + 130, 60), *wxWHITE);
    EXPECT_EQ(pixel(100, 30 + 120), wxColour(240, 240, 240));
}

// Fault pinned: the labels drawn at 14 pixels of em rather than of line height, so "100 mm"
// ran over the band's edges onto the frame and the page.
TEST_F(OptionsDialogTest, ThePreviewsHeightLabelStaysInItsBand) {
    wxFrame frame(nullptr, wxID_ANY, "preview");
    auto* preview = new wxStaticBitmapPreviewEx;
    preview->Create(&frame, wxID_ANY, wxDefaultPosition, wxSize(200, 200), 0, "preview");
    // A sheet of 100 by 100 mm, which is 3937 thousandths of an inch each way. Without margins the
    // white printable area reaches up to the page's outline, so ink that strays onto the page
    // shows.
    struct Square : A4Owner {
        wxSize GetPaperSize() override { return {100000, 100000}; }
        wxRect GetPaperRect() override { return wxRect(0, 0, 3937, 3937); }
        Margins GetMarginRect() override { return {0, 0, 0, 0}; }
    } owner;
    preview->SetOwner(&owner);
    frame.SetClientSize(200, 200);
    frame.Show();
    ASSERT_TRUE(WaitFor([&] { return preview->LastFrame().IsOk(); }));
    const wxImage image = preview->LastFrame().ConvertToImage();
    // The page is 150 pixels square at (44, 30); its height label sits between the arrows, in
    // rows 97 to 113 of the 45-pixel band left of it.
    int inked = 0;
    for (int y = 97; y <= 113; ++y) {
        // Dark pixels are counted inside the band, leaving out its outer columns, which the two
        // checks below require to be untouched: 240 is the background, 255 the page.
        for (int x = 2; x <= 42; ++x)
            inked += image.GetRed(x, y) < 128;
        EXPECT_EQ(image.GetRed(1, y), 240) << "the label reaches the frame at row " << y;
        for (int x = 45; x <= 47; ++x)
            EXPECT_EQ(image.GetRed(x, y), 255) << "the label reaches the page at " << x << "," << y;
    }
    // Without this count a preview that draws no label would pass the edge checks.
    EXPECT_GT(inked, 20) << "no label drawn";
}

}  // namespace
