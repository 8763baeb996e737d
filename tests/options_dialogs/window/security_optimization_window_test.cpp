// The security and optimisation pages and the optimizer dialog inside the running program:
// passwords and permissions set by clicks and keys are stored sealed and shown again, the input
// check and the PDF/A conflict put the focus where the fault is, and the custom optimisation
// settings round-trip through the optimizer dialog.
#include "libs/fennic/ximage.h"
#include "options/dialogs/panels/optimization_panel.h"
#include "options/dialogs/optimizer_dialog.h"
#include "options/dialogs/panels/panel_widgets.h"
#include "options/dialogs/panels/security_panel.h"
#include "options/model/pdf_options.h"
#include "options/model/print_options.h"

#include "tests/options_dialogs/window/options_program_fixture.h"

#include "brenwick/session_info.h"
#include "tests/support/tool_output.h"

#include <gtest/gtest.h>
#include <wx/button.h>
#include <wx/clntdata.h>
#include <wx/combobox.h>
#include <wx/dcmemory.h>
#include <wx/image.h>
#include <wx/listbox.h>
#include <wx/listctrl.h>
#include <wx/radiobut.h>
#include <wx/treebook.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

using penvale::test::OptionsDialogTest;
using penvale::test::WaitFor;
using penvale::test::WaitForPlacement;
using namespace tarvo::ui::dialogs;

namespace {

// The path a row of the "Create PDF" list stands for (the row may show it shortened).
std::string CreatedPath(wxListBox* list, unsigned row) {
    // The list must have been filled with wxStringClientData, as the cast does not check it. A row
    // without data gives an empty string, which the callers' checks then report.
    auto* data = static_cast<wxStringClientData*>(list->GetClientObject(static_cast<int>(row)));
    return data ? data->GetData().utf8_string() : std::string();
}

CTarvoPDFCreatorOptions* Options() {
    return tarvo::objects::GetClientAppObject()->GetPdfCreatorOptions();
}

CPDFOptions* ReloadedPdf() {
    // Loading first throws away changes that were made in memory and not saved, so call this
    // before setting options, not between setting and saving them.
    Options()->Load();
    return Options()->GetPDFOptions();
}

// A null page is accepted and gives null, as do a missing name and a wrong type. Searching below
// one page matters because control names need to be unique there only.
template <typename T>
T* In(wxWindow* page, const char* name) {
    return page ? dynamic_cast<T*>(page->FindWindow(name)) : nullptr;
}

// Every file under the folder whose bytes hold the text, as UTF-8 or as UTF-16LE.
std::vector<std::filesystem::path> FilesHolding(const std::filesystem::path& folder,
                                                const std::string& text) {
    // Each byte is followed by a zero byte, so "ab" becomes a, 0, b, 0. That equals UTF-16LE for
    // ASCII text alone, so the texts searched for must be ASCII.
    std::string wide;
    for (char c : text)
        wide += std::string{c, '\0'};
    std::vector<std::filesystem::path> found;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(folder)) {
        if (!entry.is_regular_file())
            continue;
        std::ifstream in(entry.path(), std::ios::binary);
        // The whole file is read at once, so a match cannot be missed at a block boundary. The
        // extra parentheses keep the line from being read as a function declaration.
        const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        if (bytes.find(text) != std::string::npos || bytes.find(wide) != std::string::npos)
            found.push_back(entry.path());
    }
    return found;
}

// Steps shared by the security tests. They use ASSERT, which leaves just the helper: after a
// failed step the calling script goes on, and its own checks fail in turn.
class SecurityPageTest : public OptionsDialogTest {
protected:
    // Shows the page, clicks into the field and types.
    void TypeInto(TreePanesDialog& dialog, wxTextCtrl* field, const char* text) {
        ShowPageOf(dialog, field);
        // Being enabled is part of the wait because password fields accept input only after their
        // requirement box has taken effect.
        ASSERT_TRUE(WaitFor([&] { return field->IsShownOnScreen() && field->IsEnabled(); }));
        Click(field);
        field->SetFocus();
        ASSERT_TRUE(WaitFor([&] { return wxWindow::FindFocus() == field; }));
        // Select what the field holds by key, after the click, and type over it.
        wxUIActionSimulator keys;
        // The click would undo a selection made earlier, so everything is selected afterwards; the
        // typed text then replaces the old content instead of being added to it.
        keys.Char('a', wxMOD_CONTROL);
        keys.Text(text);
        ASSERT_TRUE(WaitFor([&] { return field->GetValue() == text; })) << field->GetValue();
    }
    // Checks the user's or the owner's password requirement ("USER", "OWNER") and types the
    // password and its repetition.
    void RequirePassword(TreePanesDialog& dialog, wxWindow* page, const std::string& whose,
                         const char* password) {
        // The names are put together from the given word: "USER" leads to ID_REQ_USERPWD_CHECKBOX,
        // ID_USERPWD_TEXTCTRL and ID_USERPWD2_TEXTCTRL. The box comes first because it enables the
        // two fields.
        ClickBox(dialog, In<wxCheckBox>(page, ("ID_REQ_" + whose + "PWD_CHECKBOX").c_str()), true);
        TypeInto(dialog, In<wxTextCtrl>(page, ("ID_" + whose + "PWD_TEXTCTRL").c_str()), password);
        TypeInto(dialog, In<wxTextCtrl>(page, ("ID_" + whose + "PWD2_TEXTCTRL").c_str()), password);
    }
    // A click toggles, so the box must hold the opposite of the expected state beforehand. If it
    // already holds the expected one, the click turns it over and the wait fails.
    void ClickBox(TreePanesDialog& dialog, wxCheckBox* box, bool expected) {
        ShowPageOf(dialog, box);
        ASSERT_TRUE(WaitFor([&] { return box->IsShownOnScreen() && box->IsEnabled(); }));
        Click(box);
        ASSERT_TRUE(WaitFor([&] { return box->GetValue() == expected; }));
    }
};

TEST_F(SecurityPageTest, AnOwnerPasswordWithPermissionsIsStoredSealedAndShownAgain) {
    // A random-looking string, so that the search through the files at the end does not match by
    // chance.
    const char* kPassword = "Kx7pQ2mZ9wVb";
    OpenOptionsByKeyAndRun([&](TreePanesDialog& dialog) {
        wxWindow* page = dialog.FindWindow("ID_PANEL_SECURITY");
        ASSERT_NE(page, nullptr);
        auto* level = In<wxComboBox>(page, "ID_ENCRIPTIONLEVEL_COMBOBOX");
        auto* owner = In<wxCheckBox>(page, "ID_REQ_OWNERPWD_CHECKBOX");
        auto* printing = In<wxCheckBox>(page, "ID_ALLOWPRINTING_CHECKBOX");
        auto* copy = In<wxCheckBox>(page, "ID_ALLOWCOPY_CHECKBOX");
        ASSERT_TRUE(level && owner && printing && copy);
        EXPECT_EQ(level->GetSelection(), 0);
        EXPECT_EQ(level->GetCount(), 4u);
        // Permissions mean something only together with an owner password, so their boxes start
        // disabled.
        EXPECT_FALSE(printing->IsEnabled());
        // The owner requirement switches the level from none to 128 bit and enables its fields.
        RequirePassword(dialog, page, "OWNER", kPassword);
        EXPECT_EQ(level->GetSelection(), 2);
        // The boxes have become clickable through the owner requirement; ClickBox waits for that.
        ClickBox(dialog, printing, true);
        ClickBox(dialog, copy, true);
        Click(dialog.FindWindow(wxID_OK));
    });
    // The text is read only when there is one, as the first element of an empty vector must not be
    // touched.
    EXPECT_TRUE(messages_.empty()) << (messages_.empty() ? wxString() : messages_[0]);

    CPDFOptions* pdf = ReloadedPdf();
    EXPECT_EQ(pdf->GetAlgorithm(), 2);
    EXPECT_EQ(pdf->GetKeyBits(), 128);
    // This is the flag for the owner requirement and the next one that for the user requirement,
    // so exactly one of the two is set.
    EXPECT_EQ(pdf->GetPermission(), 1);
    EXPECT_EQ(pdf->GetOpen(), 0);
    EXPECT_EQ(pdf->GetPrinting(), 1);
    EXPECT_EQ(pdf->GetAccess(), 1);
    // Boxes left unchecked must be stored as 0, not just left out.
    EXPECT_EQ(pdf->GetEditing(), 0);
    EXPECT_EQ(pdf->GetForms(), 0);
    // Reading the password back in full shows that the sealed form can be opened again, which the
    // dialog needs for the second run.
    EXPECT_EQ(pdf->GetPermissionPassword(), u"Kx7pQ2mZ9wVb");
    EXPECT_TRUE(pdf->GetOpenPassword().empty());

    OpenOptionsByKeyAndRun([&](TreePanesDialog& dialog) {
        wxWindow* page = dialog.FindWindow("ID_PANEL_SECURITY");
        ASSERT_NE(page, nullptr);
        EXPECT_EQ(In<wxComboBox>(page, "ID_ENCRIPTIONLEVEL_COMBOBOX")->GetSelection(), 2);
        EXPECT_TRUE(In<wxCheckBox>(page, "ID_REQ_OWNERPWD_CHECKBOX")->GetValue());
        EXPECT_FALSE(In<wxCheckBox>(page, "ID_REQ_USERPWD_CHECKBOX")->GetValue());
        // The fields of the requirement that was not chosen stay disabled on reopening too.
        EXPECT_FALSE(In<wxTextCtrl>(page, "ID_USERPWD_TEXTCTRL")->IsEnabled());
        EXPECT_EQ(In<wxTextCtrl>(page, "ID_OWNERPWD_TEXTCTRL")->GetValue(), kPassword);
        // Both fields are filled from the one stored password, so the pair matches without being
        // typed again.
        EXPECT_EQ(In<wxTextCtrl>(page, "ID_OWNERPWD2_TEXTCTRL")->GetValue(), kPassword);
        EXPECT_TRUE(In<wxCheckBox>(page, "ID_ALLOWPRINTING_CHECKBOX")->GetValue());
        EXPECT_TRUE(In<wxCheckBox>(page, "ID_ALLOWCOPY_CHECKBOX")->GetValue());
        EXPECT_FALSE(In<wxCheckBox>(page, "ID_ALLOWEDIT_CHECKBOX")->GetValue());
        Click(dialog.FindWindow(wxID_CANCEL));
    });

    // Settings files, registry databases, logs and temporary files: nowhere in the clear.
    EXPECT_EQ(FilesHolding(scope_.Root(), kPassword), std::vector<std::filesystem::path>{});
}

TEST_F(SecurityPageTest, TheCheckAndThePdfAConflictFocusTheFaultyControl) {
    OpenOptionsByKeyAndRun([&](TreePanesDialog& dialog) {
        wxWindow* page = dialog.FindWindow("ID_PANEL_SECURITY");
        ASSERT_NE(page, nullptr);
        auto* level = In<wxComboBox>(page, "ID_ENCRIPTIONLEVEL_COMBOBOX");
        auto* user = In<wxCheckBox>(page, "ID_REQ_USERPWD_CHECKBOX");
        auto* password = In<wxTextCtrl>(page, "ID_USERPWD_TEXTCTRL");
        auto* repeat = In<wxTextCtrl>(page, "ID_USERPWD2_TEXTCTRL");
        // The user requirement raises the level from none just as the owner requirement does.
        ClickBox(dialog, user, true);
        EXPECT_EQ(level->GetSelection(), 2);
        TypeInto(dialog, password, "open1");
        TypeInto(dialog, repeat, "open2");
        Click(dialog.FindWindow(wxID_OK));
        // Message and focus are waited for together, since the focus can move after the message
        // has been recorded.
        ASSERT_TRUE(WaitFor([&] { return messages_.size() == 1 && wxWindow::FindFocus() == password; }));
        EXPECT_EQ(messages_[0], "Penvale: " + TarvoGetTranslation(L"OpenPasswordsMustMatch"));
        // The content is selected as a whole, so the user's next keystroke replaces the mistaken
        // password.
        EXPECT_EQ(password->GetStringSelection(), "open1");

        // Clearing the requirement keeps what was typed; checking it again shows it.
        ClickBox(dialog, user, false);
        // With its one requirement gone the level falls back to none, and the field is emptied on
        // screen while the page remembers the text.
        EXPECT_EQ(level->GetSelection(), 0);
        EXPECT_TRUE(password->GetValue().empty());
        ClickBox(dialog, user, true);
        EXPECT_EQ(password->GetValue(), "open1");
        EXPECT_EQ(repeat->GetValue(), "open2");
        // The pair has to match before the next OK. Otherwise the password message would come
        // again and the conflict would not be reached.
        TypeInto(dialog, repeat, "open1");

        // Encryption and PDF/A together: the dialog refuses and the focus lands on the level.
        auto* pdfA = In<wxRadioButton>(dialog.FindWindow("ID_PANEL_COMPLIANCE"), "ID_RADIOBUTTON2");
        ASSERT_NE(pdfA, nullptr);
        ShowPageOf(dialog, pdfA);
        ASSERT_TRUE(WaitFor([&] { return pdfA->IsShownOnScreen(); }));
        Click(pdfA);
        ASSERT_TRUE(WaitFor([&] { return pdfA->GetValue(); }));
        Click(dialog.FindWindow(wxID_OK));
        // The second message adds to the first, hence a count of 2 and index 1 below.
        ASSERT_TRUE(WaitFor([&] { return messages_.size() == 2 && wxWindow::FindFocus() == level; }));
        EXPECT_EQ(messages_[1], "Penvale: " + TarvoGetTranslation(L"PdfA_Incompatible_settings"));
        EXPECT_TRUE(dialog.IsShown());
        Click(dialog.FindWindow(wxID_CANCEL));
    });
    // Cancel must drop both halves of the conflict: neither the encryption level nor the PDF/A
    // choice may reach storage.
    EXPECT_EQ(ReloadedPdf()->GetAlgorithm(), 0);
    EXPECT_EQ(ReloadedPdf()->GetSaveAsType(), 0);
}

class OptimizationPageTest : public OptionsDialogTest {
protected:
    void SetUp() override {
        // The base fixture is set up first and, in TearDown, taken down last, so the font list is
        // in place for as long as a dialog can be open.
        OptionsDialogTest::SetUp();
        wxPDFOptimizerDlgBasePrinter::Tests_SetInstalledFonts(&installed_);
    }
    void TearDown() override {
        // The dialog class was given the address of a member of this fixture, so the pointer is
        // withdrawn before the fixture is destroyed.
        wxPDFOptimizerDlgBasePrinter::Tests_SetInstalledFonts(nullptr);
        OptionsDialogTest::TearDown();
    }

    // Clicks the Settings button and runs `script` in the optimizer dialog once it shows.
    void OpenOptimizer(OptimizationPanel& panel,
                       const std::function<void(wxPDFOptimizerDlgBasePrinter&)>& script) {
        // The optimizer is modal, so this function cannot simply go on after the click. A timer
        // that also runs in the dialog's own event loop finds the window and runs the script
        // there. The flag tells the final wait that this has happened.
        bool ran = false;
        wxTimer poll;
        poll.Bind(wxEVT_TIMER, [&](wxTimerEvent&) {
            for (wxWindow* top : wxTopLevelWindows) {
                auto* dialog = dynamic_cast<wxPDFOptimizerDlgBasePrinter*>(top);
                // The script waits for events itself, during which the timer could fire again; the
                // flag and the Stop below keep it from being started twice.
                if (ran || !dialog || !dialog->IsShown())
                    continue;
                ran = true;
                poll.Stop();
                if (WaitForPlacement(dialog))
                    script(*dialog);
                else
                    ADD_FAILURE() << "the optimizer dialog was not placed";
                // A failed step leaves the dialog open; end it so the run goes on.
                if (HasFatalFailure() && dialog->IsModal())
                    dialog->EndModal(wxID_CANCEL);
            }
        });
        // Polling starts before the click, because the click may lead straight into the modal
        // loop.
        poll.Start(20);
        Click(panel.GetSettingsButton());
        // The wait ends when the script has run and no optimizer window is left. Returning sooner
        // would let the caller click on an Options dialog that is still blocked, and would destroy
        // variables the timer's handler refers to.
        EXPECT_TRUE(WaitFor([&] {
            if (!ran)
                return false;
            for (wxWindow* top : wxTopLevelWindows)
                if (dynamic_cast<wxPDFOptimizerDlgBasePrinter*>(top))
                    return false;
            return true;
        }));
    }

    static void ClickItem(wxListCtrl* list, const wxString& name) {
        // The search starts before the first item, and -1 as the result means that no item has the
        // name.
        const long item = list->FindItem(-1, name);
        ASSERT_NE(item, -1) << name;
        wxRect rect;
        ASSERT_TRUE(list->GetItemRect(item, rect));
        // The click goes ten pixels in from the left and halfway down the row, so it falls on the
        // text and not on the border to the next row.
        ASSERT_TRUE(penvale::test::ClickAt(list, rect.GetPosition() + wxPoint(10, rect.height / 2)));
        ASSERT_TRUE(WaitFor([&] { return list->GetItemState(item, wxLIST_STATE_SELECTED) != 0; }));
    }

    // Items come back in the order shown, so comparing with a vector also checks the sorting.
    static std::vector<wxString> Items(wxListCtrl* list) {
        std::vector<wxString> items;
        for (long i = 0; i < list->GetItemCount(); ++i)
            items.push_back(list->GetItemText(i));
        return items;
    }

    // The lower-case "beta" is there for the order: comparing character codes would put it behind
    // "Gamma Mono", while the lists must put it in front.
    const FontNameSet installed_{u"Alpha Sans", u"beta Serif", u"Gamma Mono"};
};

TEST_F(OptimizationPageTest, PresetsShowTheirPicturesAndOnlyCustomOffersSettings) {
    OpenOptionsByKeyAndRun([&](TreePanesDialog& dialog) {
        auto* panel = dynamic_cast<OptimizationPanel*>(dialog.FindWindow("ID_PANEL_OPTIMIZATION"));
        ASSERT_NE(panel, nullptr);
        ShowPageOf(dialog, panel);
        ASSERT_TRUE(WaitFor([&] { return panel->IsShownOnScreen(); }));
        // The stored preset (Professional quality by default).
        EXPECT_TRUE(panel->GetPresetButton(kPresetPro)->GetValue());
        // The button belongs to the custom preset alone, and the stored preset here is another
        // one.
        EXPECT_FALSE(panel->GetSettingsButton()->IsEnabled());
        // The loop counts from the first to the last preset, so the constants must be consecutive
        // numbers with None lowest and Custom highest.
        for (int preset = kPresetNone; preset <= kPresetCustom; ++preset) {
            wxStaticImage* picture = panel->GetPicture(preset);
            ASSERT_NE(picture, nullptr);
            ASSERT_NE(picture->GetImage(), nullptr);
            EXPECT_TRUE(picture->GetImage()->IsValid()) << preset;
            EXPECT_EQ(picture->GetSize(), wxSize(58, 58)) << preset;
            EXPECT_TRUE(picture->IsShownOnScreen()) << preset;
        }
        // The professional picture drawn through the image library: its red block over the
        // background it keeps where it is transparent.
        wxBitmap canvas(58, 58);
        {
            // The inner block ends the device context before the bitmap is converted, since a
            // bitmap should not be read while a context still has it selected.
            wxMemoryDC dc(canvas);
            dc.SetBackground(*wxGREEN_BRUSH);
            dc.Clear();
            ASSERT_TRUE(panel->GetPicture(kPresetPro)->GetImage()->Draw(dc));
        }
        const wxImage drawn = canvas.ConvertToImage();
        EXPECT_EQ(wxColour(drawn.GetRed(20, 15), drawn.GetGreen(20, 15), drawn.GetBlue(20, 15)),
                  wxColour(200, 40, 40));
        // Green is the colour the canvas was cleared to, so finding it here shows that the
        // transparent corner was left alone and not painted over.
        EXPECT_EQ(wxColour(drawn.GetRed(2, 2), drawn.GetGreen(2, 2), drawn.GetBlue(2, 2)), *wxGREEN);

        Click(panel->GetPresetButton(kPresetCustom));
        ASSERT_TRUE(WaitFor([&] { return panel->GetSettingsButton()->IsEnabled(); }));
        // Leaving the custom preset has to disable the button again; checking the way in alone
        // would miss that.
        Click(panel->GetPresetButton(kPresetWeb));
        ASSERT_TRUE(WaitFor([&] { return !panel->GetSettingsButton()->IsEnabled(); }));
        Click(dialog.FindWindow(wxID_OK));
    });
    EXPECT_EQ(ReloadedPdf()->GetCompression(), kPresetWeb);
}

TEST_F(OptimizationPageTest, CustomSettingsRoundTripThroughTheOptimizerDialog) {
    CPDFOptions* pdf = ReloadedPdf();
    pdf->SetCompression(kPresetCustom);
    pdf->SetColorUseOriginalDPI(0);
    // The options start with values the dialog has no item for. A resolution of 100 is shown as
    // 120 and a quality of 81 as the first item, which is stored as 100. OK then writes what was
    // shown, so 120 and 100 are expected at the end.
    pdf->SetColorDownsample(100);
    pdf->SetColorQuality(81);
    pdf->SetColorEncoder(9);
    pdf->SetMonoEncoder(3);
    pdf->SetSubset(1);
    // One above the range of 0 to 100; the field shows it as 0 instead of the number.
    pdf->SetSubsetPercent(101);
    pdf->SetEmbedAll(0);
    pdf->SetEmbedNone(0);
    // The second name is missing from installed_, so it must vanish from the list and, after OK,
    // from storage.
    pdf->SetEmbedAllFonts({u"Alpha Sans", u"Not Installed"});
    pdf->SetEmbedNoneFonts({});
    ASSERT_TRUE(Options()->Save());

    OpenOptionsByKeyAndRun([&](TreePanesDialog& dialog) {
        auto* panel = dynamic_cast<OptimizationPanel*>(dialog.FindWindow("ID_PANEL_OPTIMIZATION"));
        ASSERT_NE(panel, nullptr);
        ShowPageOf(dialog, panel);
        ASSERT_TRUE(WaitFor([&] { return panel->GetSettingsButton()->IsShownOnScreen(); }));
        EXPECT_TRUE(panel->GetPresetButton(kPresetCustom)->GetValue());
        ASSERT_TRUE(panel->GetSettingsButton()->IsEnabled());

        // The script runs inside the optimizer while the Options dialog waits underneath, so two
        // modal dialogs are open and each needs its own closing click.
        OpenOptimizer(*panel, [&](wxPDFOptimizerDlgBasePrinter& optimizer) {
            EXPECT_TRUE(optimizer.GetTitle().StartsWith("Penvale - "));
            auto* dpi = In<wxComboBox>(&optimizer, "ID_COLOR_DPI_COMBOBOX");
            auto* quality = In<wxComboBox>(&optimizer, "ID_COLOR_QUALITY_COMBOBOX");
            auto* mono = In<wxComboBox>(&optimizer, "ID_MONO_COMPR_COMBOBOX");
            auto* percent = In<wxTextCtrl>(&optimizer, "ID_TEXTCTRL1");
            auto* embedAll = In<wxCheckBox>(&optimizer, "ID_CHECKBOX1");
            ASSERT_TRUE(dpi && quality && mono && percent && embedAll);
            EXPECT_EQ(dpi->GetStringSelection(), "120");
            EXPECT_EQ(quality->GetSelection(), 0);  // "_High"
            // Quality applies to the chosen colour encoder; with another kind of compression the
            // box would have no use.
            EXPECT_TRUE(quality->IsEnabled());      // JPEG
            EXPECT_EQ(percent->GetValue(), "0");
            wxListCtrl* available = optimizer.GetFontList(optimizer::FontList::Available);
            wxListCtrl* always = optimizer.GetFontList(optimizer::FontList::Always);
            wxListCtrl* never = optimizer.GetFontList(optimizer::FontList::Never);
            // The font that is not installed is gone; the lists sort without regard to case.
            EXPECT_EQ(Items(always), std::vector<wxString>{"Alpha Sans"});
            EXPECT_EQ(Items(available), (std::vector<wxString>{"beta Serif", "Gamma Mono"}));

            // The fonts page.
            auto* book = In<wxTreebook>(&optimizer, "ID_TREEBOOK1");
            ASSERT_NE(book, nullptr);
            // The controls of the fonts page exist from the start but cannot be clicked until
            // their page is chosen.
            book->SetSelection(1);
            ASSERT_TRUE(WaitFor([&] { return embedAll->IsShownOnScreen(); }));

            // Embed all parks the always list among the available fonts; clearing brings it back.
            Click(embedAll);
            ASSERT_TRUE(WaitFor([&] { return embedAll->GetValue() && always->GetItemCount() == 0; }));
            EXPECT_FALSE(always->IsEnabled());
            // The two available fonts and the parked one make three, so nothing is lost while the
            // always list is empty.
            EXPECT_EQ(available->GetItemCount(), 3);
            Click(embedAll);
            ASSERT_TRUE(WaitFor([&] { return !embedAll->GetValue() && always->GetItemCount() == 1; }));

            // "Gamma Mono" never embedded, by a click on it and on "Add >" beside the never list.
            ClickItem(available, "Gamma Mono");
            ASSERT_TRUE(WaitFor([&] { return optimizer.GetMoveButton(3)->IsEnabled(); }));
            // Selecting an available font enables the button that adds it to the never list, while
            // button 2 stays disabled.
            EXPECT_FALSE(optimizer.GetMoveButton(2)->IsEnabled());
            Click(optimizer.GetMoveButton(3));
            ASSERT_TRUE(WaitFor([&] { return Items(never) == std::vector<wxString>{"Gamma Mono"}; }));

            // Monochrome "CCITTFaxEncode_Group3"; a threshold typed as 150 is refused, naming the
            // range, and the dialog stays; 100 is taken.
            mono->SetSelection(2);
            ASSERT_TRUE(percent->IsShownOnScreen());
            Click(percent);
            percent->SetFocus();
            ASSERT_TRUE(WaitFor([&] { return wxWindow::FindFocus() == percent; }));
            wxUIActionSimulator keys;
            keys.Char('a', wxMOD_CONTROL);
            keys.Text("150");
            ASSERT_TRUE(WaitFor([&] { return percent->GetValue() == "150"; }));
            Click(optimizer.FindWindow(wxID_OK));
            ASSERT_TRUE(WaitFor([&] { return messages_.size() == 1; }));
            EXPECT_NE(messages_[0].Find("from 0 to 100"), wxNOT_FOUND) << messages_[0];
            EXPECT_TRUE(optimizer.IsShown());
            // The refusal has to put the focus back into the field, because the next keys are sent
            // without another click.
            ASSERT_TRUE(WaitFor([&] { return wxWindow::FindFocus() == percent; }));
            keys.Char('a', wxMOD_CONTROL);
            keys.Text("100");
            ASSERT_TRUE(WaitFor([&] { return percent->GetValue() == "100"; }));
            // This closes the optimizer and hands its values to the page; the OK of the Options
            // dialog after it completes the round, and storage is read after both.
            Click(optimizer.FindWindow(wxID_OK));
        });
        Click(dialog.FindWindow(wxID_OK));
    });
    // The one message is the refused threshold. A second would mean that the corrected values were
    // refused as well.
    EXPECT_EQ(messages_.size(), 1u);

    pdf = ReloadedPdf();
    EXPECT_EQ(pdf->GetCompression(), kPresetCustom);
    EXPECT_EQ(pdf->GetColorDownsample(), 120);
    EXPECT_EQ(pdf->GetColorUseOriginalDPI(), 0);
    EXPECT_EQ(pdf->GetColorQuality(), 100);
    EXPECT_EQ(pdf->GetColorEncoder(), 9);
    // The third item of the monochrome box is stored as 6, so item index and stored number differ
    // here. On reopening, 6 has to lead back to index 2.
    EXPECT_EQ(pdf->GetMonoEncoder(), 6);
    EXPECT_EQ(pdf->GetSubset(), 1);
    EXPECT_EQ(pdf->GetSubsetPercent(), 100);
    EXPECT_EQ(pdf->GetEmbedAllFonts(), (FontNameSet{u"Alpha Sans"}));
    EXPECT_EQ(pdf->GetEmbedNoneFonts(), (FontNameSet{u"Gamma Mono"}));

    // Reopened: the dialog shows what was stored; Cancel there and a preset choice leave the
    // custom settings as they are.
    OpenOptionsByKeyAndRun([&](TreePanesDialog& dialog) {
        auto* panel = dynamic_cast<OptimizationPanel*>(dialog.FindWindow("ID_PANEL_OPTIMIZATION"));
        ASSERT_NE(panel, nullptr);
        ShowPageOf(dialog, panel);
        ASSERT_TRUE(WaitFor([&] { return panel->GetSettingsButton()->IsShownOnScreen(); }));
        OpenOptimizer(*panel, [&](wxPDFOptimizerDlgBasePrinter& optimizer) {
            EXPECT_EQ(In<wxComboBox>(&optimizer, "ID_MONO_COMPR_COMBOBOX")->GetSelection(), 2);
            EXPECT_EQ(In<wxTextCtrl>(&optimizer, "ID_TEXTCTRL1")->GetValue(), "100");
            EXPECT_EQ(Items(optimizer.GetFontList(optimizer::FontList::Never)),
                      std::vector<wxString>{"Gamma Mono"});
            // The change is made in order to be dropped: Cancel follows, and the stored encoder
            // must still be 6 at the end.
            In<wxComboBox>(&optimizer, "ID_MONO_COMPR_COMBOBOX")->SetSelection(0);
            Click(optimizer.FindWindow(wxID_CANCEL));
        });
        Click(panel->GetPresetButton(kPresetDraft));
        ASSERT_TRUE(WaitFor([&] { return panel->GetPresetButton(kPresetDraft)->GetValue(); }));
        Click(dialog.FindWindow(wxID_OK));
    });
    pdf = ReloadedPdf();
    EXPECT_EQ(pdf->GetCompression(), kPresetDraft);
    // The draft preset is now the chosen one, yet the custom values remain in storage for when
    // Custom is chosen again.
    EXPECT_EQ(pdf->GetMonoEncoder(), 6);
}

TEST_F(SecurityPageTest, ResetDefaultsSwitchesEncryptionOffAndOkStoresThat) {
    CPDFOptions* pdf = ReloadedPdf();
    // Set directly in the options: algorithm 4 with 128 bits is what the level box shows as its
    // fourth item. Both passwords are stored, so the reset has something to clear on either side.
    pdf->SetAlgorithm(4);
    pdf->SetKeyBits(128);
    pdf->SetOpen(1);
    pdf->SetOpenPassword(u"user-secret");
    pdf->SetPermission(1);
    pdf->SetPermissionPassword(u"owner-secret");
    ASSERT_TRUE(Options()->Save());
    OpenOptionsByKeyAndRun([&](TreePanesDialog& dialog) {
        wxWindow* page = dialog.FindWindow("ID_PANEL_SECURITY");
        ASSERT_NE(page, nullptr);
        auto* level = In<wxComboBox>(page, "ID_ENCRIPTIONLEVEL_COMBOBOX");
        EXPECT_EQ(level->GetSelection(), 3);  // "AES 128bit"
        EXPECT_EQ(In<wxTextCtrl>(page, "ID_USERPWD_TEXTCTRL")->GetValue(), "user-secret");
        Click(dialog.FindWindow(wxID_APPLY));  // Reset Defaults
        ASSERT_TRUE(WaitFor([&] { return level->GetSelection() == 0; }));
        EXPECT_FALSE(In<wxCheckBox>(page, "ID_REQ_USERPWD_CHECKBOX")->GetValue());
        EXPECT_FALSE(In<wxCheckBox>(page, "ID_REQ_OWNERPWD_CHECKBOX")->GetValue());
        // Reset empties the field as well as the box. Unlike a requirement that is merely
        // unchecked, OK then leaves no password in storage.
        EXPECT_TRUE(In<wxTextCtrl>(page, "ID_OWNERPWD_TEXTCTRL")->GetValue().empty());
        EXPECT_FALSE(In<wxTextCtrl>(page, "ID_OWNERPWD_TEXTCTRL")->IsEnabled());
        Click(dialog.FindWindow(wxID_OK));
    });
    EXPECT_TRUE(messages_.empty());
    pdf = ReloadedPdf();
    EXPECT_EQ(pdf->GetAlgorithm(), 0);
    // The key length returns to 0 together with the algorithm, so no 128 is left over from the old
    // level.
    EXPECT_EQ(pdf->GetKeyBits(), 0);
    EXPECT_EQ(pdf->GetOpen(), 0);
    EXPECT_EQ(pdf->GetPermission(), 0);
    EXPECT_TRUE(pdf->GetOpenPassword().empty());
    EXPECT_TRUE(pdf->GetPermissionPassword().empty());
}

TEST_F(OptimizationPageTest, ResetChoosesProfessionalAndKeepsTheCustomSettings) {
    CPDFOptions* pdf = ReloadedPdf();
    pdf->SetCompression(kPresetCustom);
    // A value the dialog does offer, so it can be recognised unchanged after the reset, which
    // touches the preset alone.
    pdf->SetGrayDownsample(300);
    pdf->SetGrayUseOriginalDPI(0);
    ASSERT_TRUE(Options()->Save());
    OpenOptionsByKeyAndRun([&](TreePanesDialog& dialog) {
        auto* panel = dynamic_cast<OptimizationPanel*>(dialog.FindWindow("ID_PANEL_OPTIMIZATION"));
        ASSERT_NE(panel, nullptr);
        ShowPageOf(dialog, panel);
        ASSERT_TRUE(WaitFor([&] { return panel->GetSettingsButton()->IsShownOnScreen(); }));
        Click(dialog.FindWindow(wxID_APPLY));  // Reset Defaults
        ASSERT_TRUE(WaitFor([&] { return panel->GetPresetButton(kPresetPro)->GetValue(); }));
        EXPECT_FALSE(panel->GetSettingsButton()->IsEnabled());
        // The reset has disabled the Settings button, so Custom is chosen again just to look into
        // the optimizer.
        Click(panel->GetPresetButton(kPresetCustom));
        ASSERT_TRUE(WaitFor([&] { return panel->GetSettingsButton()->IsEnabled(); }));
        OpenOptimizer(*panel, [&](wxPDFOptimizerDlgBasePrinter& optimizer) {
            EXPECT_EQ(In<wxComboBox>(&optimizer, "ID_GRAY_DPI_COMBOBOX")->GetStringSelection(), "300");
            Click(optimizer.FindWindow(wxID_CANCEL));
        });
        // Professional is chosen once more so that storage ends with the preset of the reset and
        // with the custom resolution beside it.
        Click(panel->GetPresetButton(kPresetPro));
        ASSERT_TRUE(WaitFor([&] { return panel->GetPresetButton(kPresetPro)->GetValue(); }));
        Click(dialog.FindWindow(wxID_OK));
    });
    pdf = ReloadedPdf();
    EXPECT_EQ(pdf->GetCompression(), kPresetPro);
    EXPECT_EQ(pdf->GetGrayDownsample(), 300);
}

TEST_F(SecurityPageTest, AUserPasswordSetHereLocksThePdfThatFromFileMakesOfAPicture) {
    const char* kPassword = "Tq4nW8rZp2Lc";
    OpenOptionsByKeyAndRun([&](TreePanesDialog& dialog) {
        wxWindow* page = dialog.FindWindow("ID_PANEL_SECURITY");
        ASSERT_NE(page, nullptr);
        auto* level = In<wxComboBox>(page, "ID_ENCRIPTIONLEVEL_COMBOBOX");
        ASSERT_NE(level, nullptr);
        // The user requirement switches the level from none to 128 bit.
        RequirePassword(dialog, page, "USER", kPassword);
        EXPECT_EQ(level->GetSelection(), 2);
        Click(dialog.FindWindow(wxID_OK));
    });
    EXPECT_TRUE(messages_.empty()) << (messages_.empty() ? wxString() : messages_[0]);

    // "From file..." of the "Create PDF" palette; the user picks the picture in the file dialog.
    wxImage image(320, 200);
    // A colour gradient: x * 255 / 320 reaches 254 at the right edge and y reaches 199, so both
    // fit into a byte.
    for (int y = 0; y < 200; ++y)
        for (int x = 0; x < 320; ++x)
            image.SetRGB(x, y, static_cast<unsigned char>(x * 255 / 320), static_cast<unsigned char>(y), 90);
    const std::filesystem::path picture = scope_.Temp() / "holiday.png";
    // The handler list is shared by the whole process, so the PNG handler is added only if no
    // earlier test has done so.
    if (!wxImage::FindHandler(wxBITMAP_TYPE_PNG))
        wxImage::AddHandler(new wxPNGHandler);
    ASSERT_TRUE(image.SaveFile(wxString::FromUTF8(picture.string()), wxBITMAP_TYPE_PNG));
    int asked = 0;
    // The hook answers in place of the file dialog: a request to open gets the picture's path, and
    // any other question is cancelled. The counter shows later that the user was asked exactly
    // once.
    Tests_BrenwickSetUiHook([&](const char* kind, const wxString&, wxString& answer) {
        if (std::string(kind) != "open")
            return wxID_CANCEL;
        ++asked;
        answer = wxString::FromUTF8(picture.string());
        return wxID_OK;
    });
    auto* fromFile = dynamic_cast<wxButton*>(wxWindow::FindWindowByName("CreateFromFile"));
    // The list box is made when the run first creates a file.
    const auto createdList = [] {
        return dynamic_cast<wxListBox*>(wxWindow::FindWindowByName("CreatedFiles"));
    };
    ASSERT_TRUE(fromFile);
    ASSERT_TRUE(WaitFor([&] { return fromFile->IsShownOnScreen(); }));
    // The list is the run's: earlier tests of this process may have created files too.
    const unsigned before = createdList() ? createdList()->GetCount() : 0;
    ASSERT_TRUE(penvale::test::Click(fromFile));
    // The list box may not exist before the click, so it is looked up afresh on each poll instead
    // of being held in a variable.
    ASSERT_TRUE(WaitFor([&] { return createdList() && createdList()->GetCount() == before + 1; }));
    wxListBox* created = createdList();
    // Closing the program asks about the created document, never saved: it is not kept.
    Tests_BrenwickSetUiHook([](const char* kind, const wxString&, wxString&) {
        return std::string(kind) == "question" ? wxID_NO : wxID_CANCEL;
    });
    EXPECT_EQ(asked, 1);
    // Rows count from 0, so the number of rows before the click is the index of the new one.
    const std::string made = CreatedPath(created, before);
    EXPECT_EQ(std::filesystem::path(made).filename(), "holiday.pdf");

    // pdfinfo cannot open it without the password, and reads it with it.
    const penvale::test::ToolOutput locked = penvale::test::RunTool("pdfinfo '" + made + "'");
    // Without a password the tool must fail, and the text check makes sure that it failed over the
    // password and not over a damaged or absent file.
    EXPECT_NE(locked.status, 0) << locked.text;
    EXPECT_NE(locked.text.find("Incorrect password"), std::string::npos) << locked.text;
    const penvale::test::ToolOutput opened =
        penvale::test::RunTool("pdfinfo -upw " + std::string(kPassword) + " '" + made + "'");
    EXPECT_EQ(opened.status, 0) << opened.text;
    EXPECT_NE(opened.text.find("Pages:           1"), std::string::npos) << opened.text;
    EXPECT_NE(opened.text.find("Encrypted:       yes"), std::string::npos) << opened.text;
    // A wrong password must end with the same status as none at all, so the file opens for the
    // right one and not for just any.
    EXPECT_EQ(penvale::test::RunTool("pdfinfo -upw wrong-guess '" + made + "'").status, locked.status);
    const penvale::test::ToolOutput encryption = penvale::test::RunTool(
        "qpdf --show-encryption --password=" + std::string(kPassword) + " '" + made + "'");
    EXPECT_NE(encryption.text.find("R = 3"), std::string::npos) << encryption.text;  // 128-bit RC4
    // A clean check with the password shows that the encrypted file is also well formed
    // throughout, not just that its header can be read.
    EXPECT_EQ(penvale::test::RunTool("qpdf --check --password=" + std::string(kPassword) + " '" + made + "'")
                  .status,
              0);

    // Neither the settings nor a log, a trace or a temporary file holds the password in the clear.
    EXPECT_EQ(FilesHolding(scope_.Root(), kPassword), std::vector<std::filesystem::path>{});
}

// Fault pinned: every level was written as AES-256, so "128-bit RC4" named what the file was not.
TEST_F(SecurityPageTest, EachLevelWritesTheEncryptionItsLabelNames) {
    const char* kPassword = "Vd3kP9sWq1Ez";
    struct Row {
        const char* label;
        const char* revision;
        size_t keyDigits;  // hexadecimal digits of the file key: 10 for 40 bits, 32 for 128
        bool aes;
    };
    // A hexadecimal digit holds four bits, so 40 bits make 10 digits and 128 make 32. The last two
    // rows have keys of equal length and are told apart by revision and by the AES flag.
    const Row rows[] = {{"40-bit RC4", "R = 2", 10, false},
                        {"128-bit RC4", "R = 3", 32, false},
                        {"128-bit AES", "R = 4", 32, true}};
    const std::filesystem::path picture = scope_.Temp() / "level.png";
    wxImage image(64, 48);
    image.SetRGB(wxRect(0, 0, 64, 48), 40, 120, 200);
    if (!wxImage::FindHandler(wxBITMAP_TYPE_PNG))
        wxImage::AddHandler(new wxPNGHandler);
    ASSERT_TRUE(image.SaveFile(wxString::FromUTF8(picture.string()), wxBITMAP_TYPE_PNG));
    Tests_BrenwickSetUiHook([&](const char* kind, const wxString&, wxString& answer) {
        if (std::string(kind) == "open") {
            answer = wxString::FromUTF8(picture.string());
            return wxID_OK;
        }
        return std::string(kind) == "question" ? wxID_NO : wxID_CANCEL;
    });
    const auto createdList = [] {
        return dynamic_cast<wxListBox*>(wxWindow::FindWindowByName("CreatedFiles"));
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.label);
        OpenOptionsByKeyAndRun([&](TreePanesDialog& dialog) {
            wxWindow* page = dialog.FindWindow("ID_PANEL_SECURITY");
            ASSERT_NE(page, nullptr);
            auto* level = In<wxComboBox>(page, "ID_ENCRIPTIONLEVEL_COMBOBOX");
            ASSERT_NE(level, nullptr);
            // The requirement and password stored in the first round are still there in the next
            // ones. Clicking the box again would clear the requirement, so they are entered just
            // once.
            if (!In<wxCheckBox>(page, "ID_REQ_USERPWD_CHECKBOX")->GetValue())
                RequirePassword(dialog, page, "USER", kPassword);
            const int item = level->FindString(row.label, true);
            ASSERT_NE(item, wxNOT_FOUND);
            level->SetSelection(item);
            // SetSelection changes the box without sending an event, so the page would not learn
            // of the new level. The event is built by hand, with the box as its source and the
            // item as its number, and sent the way a user's choice would be.
            wxCommandEvent chosen(wxEVT_COMBOBOX, level->GetId());
            chosen.SetEventObject(level);
            chosen.SetInt(item);
            level->GetEventHandler()->ProcessEvent(chosen);
            Click(dialog.FindWindow(wxID_OK));
        });
        // The message is read only if the assertion fails, when there is at least one.
        ASSERT_TRUE(messages_.empty()) << messages_[0];

        auto* fromFile = dynamic_cast<wxButton*>(wxWindow::FindWindowByName("CreateFromFile"));
        ASSERT_TRUE(fromFile);
        ASSERT_TRUE(WaitFor([&] { return fromFile->IsShownOnScreen(); }));
        // Each round adds a row to the same list, so the count is taken anew before every click.
        const unsigned before = createdList() ? createdList()->GetCount() : 0;
        ASSERT_TRUE(penvale::test::Click(fromFile));
        ASSERT_TRUE(WaitFor([&] { return createdList() && createdList()->GetCount() == before + 1; }));
        const std::string made = CreatedPath(createdList(), before);

        // The two options together make one output with the revision, the stream method and the
        // file key, so one run serves all the checks.
        const std::string shown =
            penvale::test::RunTool("qpdf --show-encryption-key --show-encryption --password=" +
                                   std::string(kPassword) + " '" + made + "'")
                .text;
        EXPECT_NE(shown.find(row.revision), std::string::npos) << shown;
        const size_t key = shown.find("Encryption key = ");
        ASSERT_NE(key, std::string::npos) << shown;
        // The label is 17 characters long, so the key starts at key + 17. The distance to the
        // first character that is no lower-case hexadecimal digit is the number of digits.
        const size_t digits = shown.find_first_not_of("0123456789abcdef", key + 17) - (key + 17);
        EXPECT_EQ(digits, row.keyDigits) << shown;
        // Comparing the two truth values checks both directions: the AES level must show the
        // method, and the RC4 levels must not.
        EXPECT_EQ(shown.find("stream encryption method: AESv2") != std::string::npos, row.aes) << shown;
    }
}

}  // namespace
