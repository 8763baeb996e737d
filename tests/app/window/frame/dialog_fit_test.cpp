// Every dialog the program opens, in every built language, shows each of its texts whole (a
// label, button, field, list header or cell no narrower than its text, a path shortened only where
// it does not fit and then given all the room its row has, a title the window manager's title bar
// holds), gives no two of its shown controls one mnemonic, and opens centred on its owner as the X
// server places its frame. So do GTK's own message
// boxes and file choosers, the password box and the help window. The dialogs are opened as a user
// opens them: by their commands, by a page's button or link, by Ctrl+Tab.
#include "app/client/client_app.h"
#include "app/frame/pdf_main_frame.h"
#include "options/dialogs/panels/panel_widgets.h"
#include "options/dialogs/panels/pdf_panels.h"
#include "options/dialogs/tree_panes_dialog.h"
#include "options/model/pdf_options.h"
#include "options/model/print_options.h"
#include "platform/desktop/message_box.h"
#include "tests/app/window/application_fixture.h"
#include "tests/support/gtk_dialog_visit.h"
#include "tests/support/mnemonics.h"
#include "tests/support/modal_visit.h"
#include "tests/support/scoped_language.h"
#include "tests/support/window_test.h"
#include "ui/commands/core/command.h"
#include "ui/commands/core/palette_commands.h"
#include "ui/commands/toolbars/toolbar.h"
#include "ui/commands/toolbars/toolbar_frame.h"
#include "ui/framework/controls/framework_utils.h"
#include "ui/commands/dialogs/switch_window_popup.h"
#include "app/help/help_controller.h"
#include "app/startup/application.h"
#include "app/settings/app_settings.h"
#include "brenwick/commands.h"
#include "brenwick/session.h"
#include "brenwick/session_info.h"
#include "tests/support/pdf_maker.h"
#include "tests/support/toolkit_warnings.h"
#include "tests/support/built_languages.h"
#include "tests/support/busy_cores.h"

#include <gtest/gtest.h>
#include <wx/anybutton.h>
#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/combobox.h>
#include <wx/dcclient.h>
#include <wx/display.h>
#include <wx/hyperlink.h>
#include <wx/listbox.h>
#include <wx/listctrl.h>
#include <wx/panel.h>
#include <wx/radiobut.h>
#include <wx/renderer.h>
#include <wx/statbox.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/treebook.h>
#include <wx/treectrl.h>
#include <wx/uiaction.h>
#include <wx/weakref.h>

#include <dlfcn.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cmath>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <functional>
#include <set>
#include <vector>

namespace {

using penvale::test::ModalVisit;
using penvale::test::WaitFor;
using tarvo::ui::commands::ExecuteCommandByName;
using tarvo::ui::dialogs::wxStaticCaption;
using tarvo::ui::dialogs::wxStaticCaptionDescription;

// Size of the text in the font: its longest line, its lines' height.
wxSize TextSize(wxWindow* window, const wxString& text, const wxFont& font) {
    wxClientDC dc(window);
    dc.SetFont(font);
    wxCoord w = 0, h = 0;
    dc.GetMultiLineTextExtent(text, &w, &h);
    return wxSize(w, h);
}

int TextWidth(wxWindow* window, const wxString& text, const wxFont& font) {
    return TextSize(window, text, font).x;
}

// A static box's label starts inside the box's corner and needs room at both ends.
constexpr int kBoxLabelPadding = 16;

// The least width GTK gives the control's widget; 0 where the toolkit is not GTK. A widget
// given less draws nothing of its text ("Negative content width").
int ToolkitLeastWidth(wxWindow* window) {
    using Preferred = void (*)(void*, int*, int*);
    static const auto preferred =
        reinterpret_cast<Preferred>(dlsym(RTLD_DEFAULT, "gtk_widget_get_preferred_width"));
    if (!preferred || !window->GetHandle())
        return 0;
    int least = 0, natural = 0;
    preferred(window->GetHandle(), &least, &natural);
    return least;
}

// A text shortened with an ellipsis was shortened to the control's room: the control then takes
// all the room its row leaves it, up to its parent's right edge.
constexpr int kRowRoomSlack = 24;
int RoomToSpare(wxWindow* control) {
    wxWindow* parent = control->GetParent();
    if (!parent)
        return 0;
    const wxRect own = control->GetRect();
    int right = own.GetRight();
    for (wxWindow* sibling : parent->GetChildren()) {
        const wxRect r = sibling->GetRect();
        if (sibling->IsShown() && !sibling->IsTopLevel() && r.x > own.x && r.y < own.GetBottom() &&
            r.GetBottom() > own.y)
            right = std::max(right, r.GetRight());
    }
    return parent->GetClientSize().x - 1 - right;
}

// The window manager's title bar: openbox draws the title in "Sans Bold 8" at the X server's
// resolution (100 dpi under Xvfb, where the toolkit measures at 96), beside the frame's icon and its
// three buttons, which with the label's padding take this much of the frame's width. Measured on
// the screen: the label of a 272 px frame ellipsizes a title wider than about 162 px.
constexpr int kTitleBarButtonsRoom = 110;
// How much wider the window manager draws a text than the toolkit measures it in the same points.
double WindowManagerTextScale() {
    using Default = void* (*)();
    using Resolution = double (*)(void*);
    using Measure = int (*)(void*);
    static const auto screen = reinterpret_cast<Default>(dlsym(RTLD_DEFAULT, "gdk_screen_get_default"));
    static const auto resolution =
        reinterpret_cast<Resolution>(dlsym(RTLD_DEFAULT, "gdk_screen_get_resolution"));
    static const auto width = reinterpret_cast<Measure>(dlsym(RTLD_DEFAULT, "gdk_screen_get_width"));
    static const auto widthMm = reinterpret_cast<Measure>(dlsym(RTLD_DEFAULT, "gdk_screen_get_width_mm"));
    void* shown = screen ? screen() : nullptr;
    if (!shown || !resolution || !width || !widthMm || widthMm(shown) <= 0)
        return 1.0;
    const double toolkit = resolution(shown) > 0 ? resolution(shown) : 96;
    const double server = width(shown) * 25.4 / widthMm(shown);
    return server / toolkit;
}
void CheckTitle(wxWindow* window, const wxString& title, int frameWidth, const wxString& where,
                std::vector<wxString>& faults) {
    if (title.empty())
        return;
    const wxFont font(wxFontInfo(8).Bold().FaceName("Sans"));
    const int text = static_cast<int>(std::ceil(TextWidth(window, title, font) * WindowManagerTextScale()));
    const int need = text + kTitleBarButtonsRoom;
    if (need > frameWidth)
        faults.push_back(wxString::Format("%s: title \"%s\" needs a frame %d px wide, has %d", where, title,
                                          need, frameWidth));
}

// The texts of the shown window and the shown windows below it that are wider than the room
// their control gives them, as "where: what (needs N px, has M)". Bare controls to measure with
// are made in `probes`, a hidden window.
void CollectCutTexts(wxWindow* window, const wxString& where, wxWindow* probes, std::vector<wxString>& cut) {
    const auto note = [&](const wxString& text, int need, int have) {
        if (need > have)
            cut.push_back(wxString::Format("%s: %s \"%s\" needs %d px, has %d", where, window->GetName(),
                                           text, need, have));
    };
    // A label wide enough and too low loses the bottom of its letters.
    const auto noteBoth = [&](const wxString& text, const wxSize& need) {
        note(text, need.x, window->GetClientSize().x);
        if (need.y > window->GetClientSize().y)
            cut.push_back(wxString::Format("%s: %s \"%s\" needs %d px of height, has %d", where,
                                           window->GetName(), text, need.y, window->GetClientSize().y));
    };
    const wxFont font = window->GetFont();
    auto* control = dynamic_cast<wxControl*>(window);
    const wxString label = control ? control->GetLabelText() : wxString();
    // A text the program shortened must have had all the room there is.
    const auto noteShortened = [&](const wxString& text) {
        if (text.Contains(wxString::FromUTF8("\xE2\x80\xA6")) && RoomToSpare(window) > kRowRoomSlack)
            cut.push_back(wxString::Format("%s: %s \"%s\" is shortened with %d px to spare in its row", where,
                                           window->GetName(), text, RoomToSpare(window)));
    };
    if (control && dynamic_cast<wxButton*>(window) && ToolkitLeastWidth(window) > window->GetSize().x)
        cut.push_back(wxString::Format("%s: %s \"%s\" is %d px wide, the toolkit needs %d", where,
                                       window->GetName(), label, window->GetSize().x,
                                       ToolkitLeastWidth(window)));
    // The panels' header band draws its title and description itself.
    if (dynamic_cast<wxStaticCaption*>(window)) {
        noteBoth(label, TextSize(window, label, wxStaticCaption::TitleFont()));
    } else if (dynamic_cast<wxStaticCaptionDescription*>(window)) {
        noteBoth(label, TextSize(window, label, font));
    } else if (auto* text = dynamic_cast<wxStaticText*>(window)) {
        if (!text->GetLabelText().empty())
            noteBoth(text->GetLabelText(), TextSize(window, text->GetLabelText(), font));
    } else if (auto* box = dynamic_cast<wxStaticBox*>(window)) {
        note(box->GetLabelText(), TextWidth(window, box->GetLabelText(), font) + kBoxLabelPadding,
             box->GetSize().x);
    } else if (dynamic_cast<wxButton*>(window) || dynamic_cast<wxCheckBox*>(window) ||
               dynamic_cast<wxRadioButton*>(window)) {
        // The toolkit's own width for the label, measured on a bare control of the same kind.
        if (!label.empty()) {
            wxWindow* probe = nullptr;
            if (dynamic_cast<wxButton*>(window))
                probe = new wxButton(probes, wxID_ANY, window->GetLabel(), wxDefaultPosition, wxDefaultSize,
                                     wxBU_EXACTFIT);
            else if (dynamic_cast<wxCheckBox*>(window))
                probe = new wxCheckBox(probes, wxID_ANY, window->GetLabel());
            else
                probe = new wxRadioButton(probes, wxID_ANY, window->GetLabel());
            probe->Hide();
            probe->SetFont(font);
            probe->InvalidateBestSize();
            note(label, probe->GetBestSize().x, window->GetSize().x);
            probe->Destroy();
        }
    } else if (auto* field = dynamic_cast<wxTextCtrl*>(window); field && !field->IsMultiLine()) {
        // As the dialog opens, a field shows the value the program gave it (a margin, a percentage).
        if (!field->GetValue().empty()) {
            note(field->GetValue(), field->GetSizeFromTextSize(TextWidth(window, field->GetValue(), font)).x,
                 field->GetSize().x);
            noteShortened(field->GetValue());
        }
    } else if (auto* combo = dynamic_cast<wxComboBox*>(window); combo && combo->HasFlag(wxCB_READONLY)) {
        // An editable one shows what the user typed. A folder is shortened to the list's room.
        if (!combo->GetValue().empty()) {
            note(combo->GetValue(), combo->GetSizeFromTextSize(TextWidth(window, combo->GetValue(), font)).x,
                 combo->GetSize().x);
            noteShortened(combo->GetValue());
        }
    } else if (auto* choice = dynamic_cast<wxChoice*>(window)) {
        const wxString shown = choice->GetStringSelection();
        if (!shown.empty())
            note(shown, choice->GetSizeFromTextSize(TextWidth(window, shown, font)).x, choice->GetSize().x);
    } else if (auto* list = dynamic_cast<wxListCtrl*>(window); list && list->InReportView()) {
        for (int i = 0; i < list->GetColumnCount(); ++i) {
            wxListItem column;
            column.SetMask(wxLIST_MASK_TEXT);
            list->GetColumn(i, column);
            // The header button keeps the toolkit's margins around its text.
            note(column.GetText(),
                 TextWidth(window, column.GetText(), font) +
                     wxRendererNative::Get().GetHeaderButtonMargin(list),
                 list->GetColumnWidth(i));
            // The rows' cells keep a few pixels at the column's left.
            if (!list->HasFlag(wxLC_VIRTUAL))
                for (long row = 0; row < list->GetItemCount(); ++row) {
                    const wxString cell = list->GetItemText(row, i);
                    const int icon = i == 0 && list->GetImageList(wxIMAGE_LIST_SMALL) ? 20 : 0;
                    note(cell, TextWidth(window, cell, font) + icon + 4, list->GetColumnWidth(i));
                }
        }
    } else if (auto* tree = dynamic_cast<wxTreeCtrl*>(window)) {
        // Every row's text inside the tree's client area: no horizontal scroll bar.
        const int width = tree->GetClientSize().x;
        for (wxTreeItemId item = tree->GetFirstVisibleItem(); item.IsOk();
             item = tree->GetNextVisible(item)) {
            wxRect row;
            if (tree->GetBoundingRect(item, row, true))
                note(tree->GetItemText(item), row.GetRight() + 1, width);
        }
    }
    for (wxWindow* child : window->GetChildren())
        if (!child->IsTopLevel() && child->IsShown())
            CollectCutTexts(child, where, probes, cut);
}

// Whether the dialog's frame lies centred on the rectangle `around` (screen coordinates), moved
// into the work area where it would stick out. Both are the frames the window manager drew, as the
// X server has them once they hold still.
void CheckFrameCentred(const wxRect& d, const wxRect& around, const wxString& where,
                       std::vector<wxString>& faults) {
    const int index = wxDisplay::GetFromPoint(wxPoint(d.x + d.width / 2, d.y + d.height / 2));
    const wxRect area = wxDisplay(index == wxNOT_FOUND ? 0u : static_cast<unsigned>(index)).GetClientArea();
    int x = around.x + (around.width - d.width) / 2, y = around.y + (around.height - d.height) / 2;
    x = std::max(area.x, std::min(x, area.GetRight() + 1 - d.width));
    y = std::max(area.y, std::min(y, area.GetBottom() + 1 - d.height));
    // Halving odd sizes, and a frame border the toolkit counts a pixel apart from the window
    // manager, move the centre by a pixel or two.
    constexpr int kSlack = 4;
    if (std::abs(d.x - x) > kSlack || std::abs(d.y - y) > kSlack)
        faults.push_back(wxString::Format(
            "%s: frame at %d,%d %dx%d, centred on %d,%d %dx%d it would be at %d,%d", where, d.x, d.y, d.width,
            d.height, around.x, around.y, around.width, around.height, x, y));
}

void CheckCentred(wxTopLevelWindow& window, const wxRect& around, const wxString& where,
                  std::vector<wxString>& faults) {
    wxRect d;
    if (!penvale::test::ScreenFrameRect(&window, &d)) {
        faults.push_back(where + ": not on the screen");
        return;
    }
    CheckFrameCentred(d, around, where, faults);
    CheckTitle(&window, window.GetTitle(), d.width, where, faults);
}

// The owner's frame as the X server has it.
wxRect OwnerFrame(wxWindow* owner) {
    wxRect frame = owner->GetScreenRect();
    penvale::test::ScreenFrameRect(owner, &frame);
    return frame;
}

// Runs an engine command with no file named, so that it asks for one.
void RunEngineCommand(const wchar_t* name) {
    ITarvoComPtr<ITarvoCommand> command = CSessionInfo::findCommand(name);
    if (command)
        CSessionInfo::getSession()->execute(command.get(), nullptr, 0, nullptr, 0);
}

class DialogFit : public penvale::test::ApplicationFixture,
                  public ::testing::WithParamInterface<penvale::test::TableRow> {
protected:
    // Looks at the dialog as it is shown: its place, then its texts once the toolkit has laid it out.
    void Look(wxDialog& dialog, const wxString& where, wxWindow* owner) {
        Look(dialog, where, OwnerFrame(owner ? owner : PdfMainFrame::Instance()));
    }
    void Look(wxDialog& dialog, const wxString& where, const wxRect& around) {
        CheckCentred(dialog, around, where, faults_);
        ASSERT_TRUE(penvale::test::WaitForLayout(&dialog));
        Collect(dialog, where);
        ++dialogs_;
    }
    // The cut texts of the dialog, measured against bare controls made in a hidden panel of it,
    // and the labels of its shown controls that share a mnemonic.
    void Collect(wxDialog& dialog, const wxString& where) {
        auto* probes = new wxPanel(&dialog);
        probes->Hide();
        CollectCutTexts(&dialog, where, probes, faults_);
        probes->Destroy();
        std::vector<wxString> labels;
        CollectLabels(&dialog, labels);
        for (const wxString& clash : penvale::test::MnemonicClashes(labels, where))
            faults_.push_back(clash);
    }
    // The labels of the shown controls below the window that may mark a mnemonic.
    static void CollectLabels(wxWindow* window, std::vector<wxString>& labels) {
        for (wxWindow* child : window->GetChildren()) {
            if (child->IsTopLevel() || !child->IsShown())
                continue;
            if (dynamic_cast<wxAnyButton*>(child) || dynamic_cast<wxCheckBox*>(child) ||
                dynamic_cast<wxRadioButton*>(child) || dynamic_cast<wxStaticText*>(child) ||
                dynamic_cast<wxStaticBox*>(child))
                labels.push_back(child->GetLabel());
            CollectLabels(child, labels);
        }
    }
    // Each page of a tree-of-panes dialog in turn.
    void LookAtPages(wxDialog& dialog, const wxString& where,
                     const std::function<void(wxWindow& page)>& onPage = nullptr) {
        auto* panes = dynamic_cast<tarvo::ui::dialogs::TreePanesDialog*>(&dialog);
        ASSERT_NE(panes, nullptr) << where;
        CheckCentred(dialog, OwnerFrame(PdfMainFrame::Instance()), where, faults_);
        ++dialogs_;
        for (std::size_t i = 0; i < panes->GetPageCount(); ++i) {
            panes->SelectPage(i);
            ITarvoOptionsPane* shown = panes->GetShownPage();
            wxWindow* page = shown ? shown->getWindow() : nullptr;
            if (!page)
                continue;
            ASSERT_TRUE(penvale::test::WaitForLayout(&dialog));
            Collect(dialog, where + " > " + page->GetName());
            if (onPage)
                onPage(*page);
        }
    }
    // Clicks the button or link as the user does.
    static void Press(wxWindow* control) {
        if (dynamic_cast<wxHyperlinkCtrl*>(control)) {
            wxHyperlinkEvent click(control, control->GetId(), wxString());
            control->GetEventHandler()->ProcessEvent(click);
            return;
        }
        wxCommandEvent click(wxEVT_BUTTON, control->GetId());
        click.SetEventObject(control);
        control->GetEventHandler()->ProcessEvent(click);
    }
    // Presses the named button of the window and looks at the dialog it opens, then hands it to
    // `then`.
    void LookAtDialogOf(wxWindow& window, const char* button, const wxString& where,
                        const std::function<void(wxDialog&)>& then = nullptr) {
        wxWindow* control = window.FindWindow(button);
        ASSERT_NE(control, nullptr) << where;
        wxDialog* owner = dynamic_cast<wxDialog*>(wxGetTopLevelParent(&window));
        EXPECT_TRUE(ModalVisit().Run([control] { Press(control); },
                                     [&](wxDialog& dialog) {
                                         Look(dialog, where, owner);
                                         if (then)
                                             then(dialog);
                                     }))
            << where << " did not open";
    }

    // Opens one of GTK's own dialogs and looks at where its frame is.
    void LookAtGtkDialog(const std::function<void()>& open, const wxString& where, wxWindow* owner) {
        EXPECT_TRUE(penvale::test::GtkDialogVisit().Run(
            open,
            [&](const wxRect& frame, const wxString& title) {
                CheckFrameCentred(frame, OwnerFrame(owner), where, faults_);
                CheckTitle(owner, title, frame.width, where, faults_);
                ++dialogs_;
            }))
            << where << " did not open";
    }
    // The program's own message box (no test's stand-in) over the window.
    static void AskOver(wxWindow* owner) {
        platform::Tests_SetMessageBoxHook(nullptr);
        platform::ShowMessageBox(
            "A question of the program, long enough to wrap over more than one line of the box "
            "it is shown in, as the program's questions often are.",
            "Penvale", wxYES_NO | wxICON_QUESTION, owner);
        platform::Tests_SetMessageBoxHook([](const wxString&, const wxString&, long) { return wxOK; });
    }
    // The frame of a top-level window once the X server holds it still.
    static bool SteadyFrame(wxWindow* window, wxRect* frame) {
        wxRect previous;
        int still = 0;
        return WaitFor([&] {
            if (!penvale::test::ScreenFrameRect(window, frame))
                return false;
            still = *frame == previous ? still + 1 : 0;
            previous = *frame;
            return still >= 10;
        });
    }

    // The page's folder list shows the stored folder whole where it has room for it.
    void LookAtStoredFolder(tarvo::ui::dialogs::SavePanel* page, const wxString& folder) {
        ASSERT_NE(page, nullptr);
        wxComboBox* list = page->GetFolderBox();
        ASSERT_NE(list, nullptr);
        const int need = list->GetSizeFromTextSize(TextWidth(list, folder, list->GetFont())).x;
        if (need <= list->GetSize().x && list->GetValue() != folder)
            faults_.push_back(
                wxString::Format("Options > Save: the folder \"%s\" needs %d px, has %d, and shows as \"%s\"",
                                 folder, need, list->GetSize().x, list->GetValue()));
    }

    // A user's data folder exists: GTK's file choosers keep their recent files there, in the
    // folder GLib read at its first use.
    static void MakeUserDataFolder() {
        using Folder = const char* (*)();
        if (const auto data = reinterpret_cast<Folder>(dlsym(RTLD_DEFAULT, "g_get_user_data_dir"));
            data && data())
            std::filesystem::create_directories(data());
    }

    // Runs look in a fresh process of the test program, where the toolkit has shown no dialog yet,
    // and fails with the faults it found. The fresh process writes them where this one reads them.
    void LookInAFreshProcess(const std::string& reportName, const std::function<void()>& look);

    std::vector<wxString> faults_;
    int dialogs_ = 0;
};

std::string FaultList(const std::vector<wxString>& faults) {
    wxString list;
    for (const wxString& fault : faults)
        list += "\n  " + fault;
    return list.utf8_string();
}

void DialogFit::LookInAFreshProcess(const std::string& reportName, const std::function<void()>& look) {
    const std::string report = (scope_.Home() / reportName).string();
    setenv("PENVALE_TEST_FRESH_REPORT", report.c_str(), 0);
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            look();
            std::ofstream(std::getenv("PENVALE_TEST_FRESH_REPORT")) << FaultList(faults_);
            std::_Exit(faults_.empty() ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "")
        << "faults:" << [&] {
               std::ifstream in(report);
               std::stringstream text;
               text << in.rdbuf();
               return text.str();
           }();
    unsetenv("PENVALE_TEST_FRESH_REPORT");
}

// Faults pinned: the Russian Customize dialog placed for its English width and then widened, the
// Watermark description, Document Properties' values and the Custom Forms header cut off.
TEST_P(DialogFit, EveryDialogShowsItsTextsWholeAndOpensCentred) {
    penvale::test::ScopedLanguage language(penvale::test::UserLocale(GetParam()).c_str());
    ASSERT_NO_FATAL_FAILURE(StartWithDocument(scope_.Home() / "one.pdf"));
    penvale::test::AllowModalDialogs modal;
    MakeUserDataFolder();
    // GTK complains of a button given less than its padding, which then shows no text.
    penvale::test::FailOnToolkitWarnings toolkit;
    const auto command = [](const char* name) { return [name] { ExecuteCommandByName(name); }; };
    PdfMainFrame* main = PdfMainFrame::Instance();

    // The help window.
    wxCHMTarvoHelpController* help = app_->GetHelpController();
    ASSERT_NE(help, nullptr);
    ASSERT_TRUE(help->DisplayContents()) << "no help file beside the program";
    wxRect helpFrame;
    ASSERT_TRUE(SteadyFrame(help->GetFrame(), &helpFrame));
    CheckFrameCentred(helpFrame, OwnerFrame(main), "Help", faults_);
    help->Quit();

    // GTK's message boxes, over the main window and over a dialog, and its file choosers.
    LookAtGtkDialog([main] { AskOver(main); }, "Message box", main);
    LookAtGtkDialog([] { RunEngineCommand(L"FileOpen.command"); }, "Open", main);
    LookAtGtkDialog([] { RunEngineCommand(L"SaveFileAs.command"); }, "Save As", main);

    EXPECT_TRUE(ModalVisit().Run(command("Customize.command"), [&](wxDialog& dialog) {
        Look(dialog, "Customize", nullptr);
        LookAtDialogOf(dialog, "new_toolbar_button", "Customize > New Toolbar");
        LookAtGtkDialog([&dialog] { AskOver(&dialog); }, "Customize > Message box", &dialog);
    }));
    EXPECT_TRUE(ModalVisit().Run(command("Windows.command"),
                                 [&](wxDialog& dialog) { Look(dialog, "Windows", nullptr); }));
    // A folder the user chose for the PDFs, too long for the list as the page is first laid out.
    const std::filesystem::path folder = scope_.Home() / "saved documents of the month";
    std::filesystem::create_directories(folder);
    CTarvoPDFCreatorOptions* options = tarvo::objects::GetClientAppObject()->GetPdfCreatorOptions();
    options->GetPDFOptions()->SetPath(folder.u16string());
    ASSERT_TRUE(options->Save());
    EXPECT_TRUE(ModalVisit().Run(command("Options.command"), [&](wxDialog& dialog) {
        LookAtPages(dialog, "Options", [&](wxWindow& page) {
            // The dialogs the pages open, and the one those open.
            if (page.GetName() == "ID_PANEL_PAGE") {
                LookAtDialogOf(page, "ID_BUTTON1", "Options > Custom Forms", [&](wxDialog& forms) {
                    LookAtDialogOf(
                        forms, "ID_BUTTON_ADD", "Options > Custom Forms > Add", [&](wxDialog& add) {
                            // The longest sizes as a user types them, with either language's
                            // words: the parser takes both whatever the interface language.
                            for (const char* typed :
                                 {"10,5 дюйм", "999,9 дюйм", "9999,9 мм", "999.9 in", "9999.9 mm"}) {
                                for (const char* name : {"ID_TEXTCTRL_W", "ID_TEXTCTRL_H"}) {
                                    auto* field = dynamic_cast<wxTextCtrl*>(add.FindWindow(name));
                                    ASSERT_NE(field, nullptr) << name;
                                    field->ChangeValue(wxString::FromUTF8(typed));
                                }
                                Collect(add, wxString::FromUTF8("Options > Custom Forms > Add, typed ") +
                                                 wxString::FromUTF8(typed));
                            }
                        });
                });
                LookAtDialogOf(page, "ID_BUTTON", "Options > Printers");
            } else if (page.GetName() == "ID_PANEL_OPTIMIZATION")
                LookAtDialogOf(page, "ID_BUTTON2", "Options > Optimizer", [&](wxDialog& optimizer) {
                    // Its other pages, the font lists among them.
                    auto* book = dynamic_cast<wxTreebook*>(optimizer.FindWindow("ID_TREEBOOK1"));
                    ASSERT_NE(book, nullptr);
                    for (size_t i = 1; i < book->GetPageCount(); ++i) {
                        book->SetSelection(i);
                        ASSERT_TRUE(penvale::test::WaitForLayout(&optimizer));
                        Collect(optimizer, "Options > Optimizer > " + book->GetPageText(i));
                    }
                });
            else if (page.GetName() == "ID_PANEL_SAVE") {
                LookAtDialogOf(page, "ID_BROWSE_BUTTON", "Options > Folder");
                LookAtStoredFolder(dynamic_cast<tarvo::ui::dialogs::SavePanel*>(&page),
                                   wxString::FromUTF8(folder.string()));
            }
        });
    }));
    EXPECT_TRUE(ModalVisit().Run(command("DocumentProperties.command"),
                                 [&](wxDialog& dialog) { LookAtPages(dialog, "Document Properties"); }));
    EXPECT_TRUE(ModalVisit().Run(command("AddWatermarkOnAllPages.command"),
                                 [&](wxDialog& dialog) { LookAtPages(dialog, "Watermark"); }));
    // Ctrl+Tab's popup lives while Ctrl is down; it opens in the middle of the main window's monitor.
    wxUIActionSimulator keys;
    keys.KeyDown(WXK_CONTROL);
    ASSERT_TRUE(WaitFor([] { return wxGetKeyState(WXK_CONTROL); }));
    EXPECT_TRUE(ModalVisit().Run(
        [] { tarvo::ui::dialogs::ShowSwitchWindowPopup(); },
        [&](wxDialog& dialog) {
            const int monitor = wxDisplay::GetFromWindow(PdfMainFrame::Instance());
            Look(dialog, "Ctrl+Tab", wxDisplay(static_cast<unsigned>(std::max(monitor, 0))).GetGeometry());
        }));
    keys.KeyUp(WXK_CONTROL);

    EXPECT_GE(dialogs_, 16);
    EXPECT_TRUE(faults_.empty()) << faults_.size() << " faults:" << FaultList(faults_);
}

// Fault pinned: the password box centred before it knew its size and frame, 12 px low. The toolkit
// learns the size of a dialog's frame from the first dialog it shows and centres later ones right by
// itself, so the box, the first dialog of a start, is looked at in a fresh process of the test
// program, where no dialog came before it.
TEST_P(DialogFit, ThePasswordBoxOpensCentredAsTheFirstDialogOfAStart) {
    penvale::test::ScopedLanguage language(penvale::test::UserLocale(GetParam()).c_str());
    const std::filesystem::path plain = scope_.Home() / "plain.pdf", locked = scope_.Home() / "locked.pdf";
    ASSERT_TRUE(penvale::test::WritePdf(plain, 2));
    const std::string lock =
        "qpdf --encrypt user-secret owner-secret 256 -- '" + plain.string() + "' '" + locked.string() + "'";
    if (std::system(lock.c_str()) != 0)
        GTEST_SKIP() << "qpdf could not lock a file";
    LookInAFreshProcess("password-box.txt", [&] {
        penvale::test::AllowModalDialogs modal;
        SetArguments({"penvale", "-i", locked.string()});
        bool asked = false;
        const bool seen = ModalVisit().Run(
            [&] {
                if (app_->OnInit() && !WaitFor([&] { return asked; }))
                    faults_.push_back("the start asked for no password");
            },
            [&](wxDialog& dialog) {
                asked = true;
                Look(dialog, "Password", nullptr);
            });
        if (!seen)
            faults_.push_back("the password box did not open");
    });
}

// Faults pinned: the first help window of a run opened at the screen's corner, and GTK warned of
// its toolbar's negative size. The toolkit learns the size of a window's frame from the first one
// it shows, so the help is opened in a fresh process of the test program, where only the main
// window came before it.
TEST_P(DialogFit, TheFirstHelpWindowOfARunOpensCentredOnTheMainWindow) {
    penvale::test::ScopedLanguage language(penvale::test::UserLocale(GetParam()).c_str());
    LookInAFreshProcess("help-window.txt", [&] {
        {
            penvale::test::FailOnToolkitWarnings toolkit;
            StartWithDocument(scope_.Home() / "one.pdf");
            wxCHMTarvoHelpController* help = app_->GetHelpController();
            wxRect frame;
            if (!help || !help->DisplayContents())
                faults_.push_back("no help file beside the program");
            else if (!SteadyFrame(help->GetFrame(), &frame))
                faults_.push_back("the help window did not show");
            else
                CheckFrameCentred(frame, OwnerFrame(PdfMainFrame::Instance()), "Help", faults_);
            if (help)
                help->Quit();
        }
        if (::testing::Test::HasFailure())
            faults_.push_back("the toolkit complained or the program did not start");
    });
}

// Fault pinned: a toolbar of a few buttons floated in a frame whose caption cut its title to "П...".
TEST_P(DialogFit, EveryFloatedToolbarsCaptionShowsItsTitleWhole) {
    penvale::test::ScopedLanguage language(penvale::test::UserLocale(GetParam()).c_str());
    ASSERT_NO_FATAL_FAILURE(StartWithDocument(scope_.Home() / "one.pdf"));
    int floated = 0;
    for (const wxString& name : tarvo::ui::layout::GetToolBarNames()) {
        tarvo::ui::layout::ToolBar* toolbar = tarvo::ui::layout::FindToolBar(name);
        if (!toolbar || !toolbar->IsShown())
            continue;
        toolbar->Float();
        tarvo::ui::toolbars::Frame* frame = toolbar->GetFloatingFrame();
        ASSERT_NE(frame, nullptr) << name;
        frame->Show();
        ASSERT_TRUE(penvale::test::WaitForPaint(frame)) << name;
        // The caption draws the title from 6 px in up to its buttons, in the bold menu font.
        const wxString title = toolbar->GetDisplayTitle();
        const wxFont font = tarvo::ui::GetMenuFont(tarvo::ui::kMenuFontBold);
        int width = 0, height = 0;
        frame->GetTextExtent(title, &width, &height, nullptr, nullptr, &font);
        const int room = frame->GetCaptionButtonsRect().x - 6;
        if (width > room)
            faults_.push_back(wxString::Format("floating toolbar %s: title \"%s\" needs %d px, has %d", name,
                                               title, width, room));
        ++floated;
    }
    EXPECT_GE(floated, 3);
    EXPECT_TRUE(faults_.empty()) << faults_.size() << " faults:" << FaultList(faults_);
}

// Fault pinned: the Create PDF palette listed a created file by its whole path, its file name past
// the list's right edge.
TEST_P(DialogFit, TheCreatePdfPaletteShowsEachCreatedFilesNameWhole) {
    penvale::test::ScopedLanguage language(penvale::test::UserLocale(GetParam()).c_str());
    ASSERT_NO_FATAL_FAILURE(StartWithDocument(scope_.Home() / "one.pdf"));
    const std::filesystem::path text = scope_.Home() / "minutes of the quarterly board meeting.txt";
    std::ofstream(text) << "minutes\n";
    Tests_BrenwickSetUiHook([&](const char* kind, const wxString&, wxString& answer) {
        // Closing asks about the created document, never saved: it is not kept.
        if (std::string(kind) == "question")
            return wxID_NO;
        if (std::string(kind) != "open")
            return wxID_CANCEL;
        answer = wxString::FromUTF8(text.string());
        return wxID_OK;
    });
    ExecuteCommandByName(tarvo::ui::commands::ActivatePaletteCommandName("Tarvo.Palette.Create"));
    wxWindow* fromFile = nullptr;
    ASSERT_TRUE(WaitFor([&] {
        fromFile = wxWindow::FindWindowByName("CreateFromFile");
        return fromFile && fromFile->IsShownOnScreen();
    }));
    wxCommandEvent click(wxEVT_BUTTON, fromFile->GetId());
    click.SetEventObject(fromFile);
    fromFile->GetEventHandler()->ProcessEvent(click);
    wxListBox* list = nullptr;
    ASSERT_TRUE(WaitFor([&] {
        list = dynamic_cast<wxListBox*>(wxWindow::FindWindowByName("CreatedFiles"));
        return list && list->GetCount() == 1 && list->IsShownOnScreen();
    }));
    ASSERT_TRUE(penvale::test::WaitForLayout(list));
    const wxString shown = list->GetString(0);
    // The row's text with the cell's few pixels of padding inside the list, the file name whole.
    const int need = TextWidth(list, shown, list->GetFont()) + 8;
    if (need > list->GetClientSize().x)
        faults_.push_back(wxString::Format("Create PDF: row \"%s\" needs %d px, has %d", shown, need,
                                           list->GetClientSize().x));
    if (!shown.EndsWith("/minutes of the quarterly board meeting.pdf"))
        faults_.push_back("Create PDF: row \"" + shown + "\" lost part of its file name");
    EndApplication();
    Tests_BrenwickSetUiHook(nullptr);
    EXPECT_TRUE(faults_.empty()) << faults_.size() << " faults:" << FaultList(faults_);
}

// Opens each dialog, box, file chooser and notice ten times in a row, and each time looks where
// the X server holds its frame once the frame holds still.
class BusyDialogWalk : public DialogFit {
protected:
    static constexpr int kTimes = 10;

    // The window's frame once the X server has held it still a while.
    static wxRect StillFrame(const std::function<bool(wxRect*)>& read) {
        wxRect frame, previous;
        int still = 0;
        EXPECT_TRUE(WaitFor([&] {
            if (!read(&frame))
                return false;
            still = frame == previous ? still + 1 : 0;
            previous = frame;
            return still >= 30;
        })) << "the frame did not hold still; last at "
            << frame.x << "," << frame.y << " " << frame.width << "x" << frame.height;
        return frame;
    }
    void CheckOpening(const wxRect& frame, wxWindow* owner, const wxString& where, int time) {
        CheckFrameCentred(frame, OwnerFrame(owner), wxString::Format("%s (opening %d)", where, time + 1),
                          faults_);
        ++dialogs_;
    }
    // A dialog of the program opened by `open`, `kTimes` times; `inside` runs in the first.
    void Walk(const wxString& where, const std::function<void()>& open, wxWindow* owner,
              const std::function<void(wxDialog&)>& inside = nullptr) {
        for (int time = 0; time < kTimes; ++time) {
            const bool seen = ModalVisit().Run(open, [&](wxDialog& dialog) {
                CheckOpening(
                    StillFrame([&](wxRect* r) { return penvale::test::ScreenFrameRect(&dialog, r); }),
                    owner ? owner : PdfMainFrame::Instance(), where, time);
                if (time == 0 && inside)
                    inside(dialog);
            });
            if (!seen)
                faults_.push_back(wxString::Format("%s did not open (opening %d)", where, time + 1));
        }
    }
    // The dialog the named button or link of the window opens.
    void WalkButton(wxWindow& window, const char* button, const wxString& where,
                    const std::function<void(wxDialog&)>& inside = nullptr) {
        wxWindow* control = window.FindWindow(button);
        ASSERT_NE(control, nullptr) << where;
        Walk(
            where, [control] { Press(control); }, wxGetTopLevelParent(&window), inside);
    }
    // One of GTK's own dialogs.
    void WalkGtk(const wxString& where, const std::function<void()>& open, wxWindow* owner) {
        for (int time = 0; time < kTimes; ++time) {
            penvale::test::GtkDialogVisit visit;
            const bool seen = visit.Run(open, [&](const wxRect&, const wxString&) {
                static const auto gdkWindow =
                    reinterpret_cast<void* (*)(void*)>(dlsym(RTLD_DEFAULT, "gtk_widget_get_window"));
                static const auto extents = reinterpret_cast<void (*)(void*, int*)>(
                    dlsym(RTLD_DEFAULT, "gdk_window_get_frame_extents"));
                CheckOpening(StillFrame([&](wxRect* r) {
                                 int f[4] = {};
                                 extents(gdkWindow(visit.Dialog()), f);
                                 *r = wxRect(f[0], f[1], f[2], f[3]);
                                 return f[2] > 0;
                             }),
                             owner, where, time);
            });
            if (!seen)
                faults_.push_back(wxString::Format("%s did not open (opening %d)", where, time + 1));
        }
    }
    // The named page of an options dialog, shown.
    static wxWindow* ShowPage(wxDialog& dialog, const wxString& name) {
        auto* panes = dynamic_cast<tarvo::ui::dialogs::TreePanesDialog*>(&dialog);
        for (std::size_t i = 0; panes && i < panes->GetPageCount(); ++i) {
            panes->SelectPage(i);
            ITarvoOptionsPane* shown = panes->GetShownPage();
            if (shown && shown->getWindow() && shown->getWindow()->GetName() == name)
                return shown->getWindow();
        }
        return nullptr;
    }
    // The notice that says a damaged stored file was put aside, named by a long path: centred, and
    // as wide as a few dozen words, not as the path. After GTK's own dialogs, too: wxGTK then
    // counted no frame for it.
    void WalkNotice() {
        const wxString folder =
            wxString::FromUTF8((scope_.Config() / "Velbrook").string()) +
            "/a-folder-whose-name-is-long-enough/to-make-the-path-longer-than-a-line-of-the-notice";
        for (int time = 0; time < kTimes; ++time) {
            std::set<wxWindow*> before(wxTopLevelWindows.begin(), wxTopLevelWindows.end());
            ReportPutAside(folder + "/workspace.xml",
                           folder + wxString::Format("/workspace.xml.corrupt-20261217-10%02d", time));
            wxDialog* notice = nullptr;
            const bool shown = WaitFor([&] {
                for (wxWindow* top : wxTopLevelWindows)
                    if (auto* d = dynamic_cast<wxDialog*>(top); d && !before.count(d) && d->IsShownOnScreen())
                        notice = d;
                return notice != nullptr;
            });
            if (!shown) {
                faults_.push_back(wxString::Format("the notice did not open (opening %d)", time + 1));
                continue;
            }
            const wxRect frame =
                StillFrame([&](wxRect* r) { return penvale::test::ScreenFrameRect(notice, r); });
            CheckOpening(frame, PdfMainFrame::Instance(), "Notice", time);
            constexpr int kWidest = 640;
            if (frame.width > kWidest)
                faults_.push_back(wxString::Format("Notice (opening %d): %d px wide", time + 1, frame.width));
            wxWeakRef<wxWindow> gone = notice;
            notice->Close();
            if (!WaitFor([&] { return !gone; }))
                faults_.push_back(wxString::Format("Notice (opening %d) did not close", time + 1));
        }
    }
};

// Faults pinned: the printer list and the custom forms dialog opened at the screen's corner on a
// busy machine, the forms dialog with GTK's warnings of a negative height, and the notice of a
// workspace put aside was as wide as the path it names.
TEST_P(BusyDialogWalk, EveryDialogOpensCentredEachOfTenTimesWithEveryCoreBusy) {
    penvale::test::ScopedLanguage language(penvale::test::UserLocale(GetParam()).c_str());
    ASSERT_NO_FATAL_FAILURE(StartWithDocument(scope_.Home() / "one.pdf"));
    penvale::test::AllowModalDialogs modal;
    MakeUserDataFolder();
    penvale::test::FailOnToolkitWarnings toolkit;
    // One process per core spins until the test ends: the program, the X server and the window
    // manager each wait for their turn, as on a loaded machine.
    const penvale::test::Burners burners;
    ASSERT_GT(burners.Count(), 0u);
    const auto command = [](const char* name) { return [name] { ExecuteCommandByName(name); }; };
    PdfMainFrame* main = PdfMainFrame::Instance();

    WalkGtk(
        "Message box", [main] { AskOver(main); }, main);
    WalkGtk(
        "Open", [] { RunEngineCommand(L"FileOpen.command"); }, main);
    WalkGtk(
        "Save As", [] { RunEngineCommand(L"SaveFileAs.command"); }, main);
    WalkNotice();
    Walk("Customize", command("Customize.command"), main, [&](wxDialog& customize) {
        WalkButton(customize, "new_toolbar_button", "Customize > New Toolbar");
        WalkGtk(
            "Customize > Message box", [&customize] { AskOver(&customize); }, &customize);
    });
    Walk("Windows", command("Windows.command"), main);
    Walk("Options", command("Options.command"), main, [&](wxDialog& options) {
        if (wxWindow* page = ShowPage(options, "ID_PANEL_PAGE")) {
            WalkButton(*page, "ID_BUTTON1", "Options > Custom Forms", [&](wxDialog& forms) {
                WalkButton(forms, "ID_BUTTON_ADD", "Options > Custom Forms > Add");
            });
            WalkButton(*page, "ID_BUTTON", "Options > Printers");
        } else
            faults_.push_back("Options has no paper page");
        if (wxWindow* page = ShowPage(options, "ID_PANEL_OPTIMIZATION"))
            WalkButton(*page, "ID_BUTTON2", "Options > Optimizer");
        else
            faults_.push_back("Options has no optimization page");
        if (wxWindow* page = ShowPage(options, "ID_PANEL_SAVE"))
            WalkButton(*page, "ID_BROWSE_BUTTON", "Options > Folder");
        else
            faults_.push_back("Options has no save page");
    });
    Walk("Document Properties", command("DocumentProperties.command"), main);
    Walk("Watermark", command("AddWatermarkOnAllPages.command"), main);

    EXPECT_EQ(dialogs_, 16 * kTimes);
    EXPECT_TRUE(faults_.empty()) << faults_.size() << " faults:" << FaultList(faults_);
}

INSTANTIATE_TEST_SUITE_P(BuiltLanguages, BusyDialogWalk, ::testing::ValuesIn(penvale::test::BuiltLanguages()),
                         penvale::test::BuiltLanguageName);

INSTANTIATE_TEST_SUITE_P(BuiltLanguages, DialogFit, ::testing::ValuesIn(penvale::test::BuiltLanguages()),
                         penvale::test::BuiltLanguageName);

}  // namespace
