// Every dialog the program opens, in English and in Russian, shows each of its texts whole (a
// label, button, field or list header no narrower than its text) and opens centred on its owner.
// The dialogs are opened as a user opens them: by their commands, by a page's button, by Ctrl+Tab.
#include "app/frame/pdf_main_frame.h"
#include "options/dialogs/panels/panel_widgets.h"
#include "options/dialogs/tree_panes_dialog.h"
#include "tests/app/window/application_fixture.h"
#include "tests/support/modal_visit.h"
#include "tests/support/scoped_language.h"
#include "tests/support/window_test.h"
#include "ui/commands/core/command.h"
#include "ui/commands/dialogs/switch_window_popup.h"

#include <gtest/gtest.h>
#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/combobox.h>
#include <wx/dcclient.h>
#include <wx/display.h>
#include <wx/listctrl.h>
#include <wx/panel.h>
#include <wx/radiobut.h>
#include <wx/renderer.h>
#include <wx/statbox.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/treectrl.h>
#include <wx/uiaction.h>

#include <functional>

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
        // A field the user cannot change shows a value the program gave it.
        if (!field->IsEditable() && !field->GetValue().empty())
            note(field->GetValue(), field->GetSizeFromTextSize(TextWidth(window, field->GetValue(), font)).x,
                 field->GetSize().x);
    } else if (auto* combo = dynamic_cast<wxComboBox*>(window); combo && combo->HasFlag(wxCB_READONLY)) {
        // An editable one shows what the user typed; a folder the user chose is theirs too.
        if (!combo->GetValue().empty() && !combo->GetValue().StartsWith("/"))
            note(combo->GetValue(), combo->GetSizeFromTextSize(TextWidth(window, combo->GetValue(), font)).x,
                 combo->GetSize().x);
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
void CheckCentred(wxDialog& dialog, const wxRect& around, const wxString& where,
                  std::vector<wxString>& faults) {
    wxRect d;
    if (!penvale::test::ScreenFrameRect(&dialog, &d)) {
        faults.push_back(where + ": not on the screen");
        return;
    }
    const int index = wxDisplay::GetFromWindow(&dialog);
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

// The owner's frame as the X server has it.
wxRect OwnerFrame(wxWindow* owner) {
    wxRect frame = owner->GetScreenRect();
    penvale::test::ScreenFrameRect(owner, &frame);
    return frame;
}

class DialogFit : public penvale::test::ApplicationFixture,
                  public ::testing::WithParamInterface<const char*> {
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
    // The cut texts of the dialog, measured against bare controls made in a hidden panel of it.
    void Collect(wxDialog& dialog, const wxString& where) {
        auto* probes = new wxPanel(&dialog);
        probes->Hide();
        CollectCutTexts(&dialog, where, probes, faults_);
        probes->Destroy();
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
    // Presses the named button of the window and looks at the dialog it opens, then hands it to
    // `then`.
    void LookAtDialogOf(wxWindow& window, const char* button, const wxString& where,
                        const std::function<void(wxDialog&)>& then = nullptr) {
        wxWindow* control = window.FindWindow(button);
        ASSERT_NE(control, nullptr) << where;
        wxDialog* owner = dynamic_cast<wxDialog*>(wxGetTopLevelParent(&window));
        EXPECT_TRUE(ModalVisit().Run(
            [&] {
                wxCommandEvent click(wxEVT_BUTTON, control->GetId());
                click.SetEventObject(control);
                control->GetEventHandler()->ProcessEvent(click);
            },
            [&](wxDialog& dialog) {
                Look(dialog, where, owner);
                if (then)
                    then(dialog);
            }))
            << where << " did not open";
    }

    std::vector<wxString> faults_;
    int dialogs_ = 0;
};

// Faults pinned: the Russian Customize dialog placed for its English width and then widened, the
// Watermark description, Document Properties' values and the Custom Forms header cut off.
TEST_P(DialogFit, EveryDialogShowsItsTextsWholeAndOpensCentred) {
    penvale::test::ScopedLanguage language(GetParam());
    ASSERT_NO_FATAL_FAILURE(StartWithDocument(scope_.Home() / "one.pdf"));
    penvale::test::AllowModalDialogs modal;
    const auto command = [](const char* name) { return [name] { ExecuteCommandByName(name); }; };

    EXPECT_TRUE(ModalVisit().Run(command("Customize.command"), [&](wxDialog& dialog) {
        Look(dialog, "Customize", nullptr);
        LookAtDialogOf(dialog, "new_toolbar_button", "Customize > New Toolbar");
    }));
    EXPECT_TRUE(ModalVisit().Run(command("Windows.command"),
                                 [&](wxDialog& dialog) { Look(dialog, "Windows", nullptr); }));
    EXPECT_TRUE(ModalVisit().Run(command("Options.command"), [&](wxDialog& dialog) {
        LookAtPages(dialog, "Options", [&](wxWindow& page) {
            // The dialogs the pages open, and the one those open.
            if (page.GetName() == "ID_PANEL_PAGE")
                LookAtDialogOf(page, "ID_BUTTON1", "Options > Custom Forms", [&](wxDialog& forms) {
                    LookAtDialogOf(forms, "ID_BUTTON_ADD", "Options > Custom Forms > Add");
                });
            else if (page.GetName() == "ID_PANEL_OPTIMIZATION")
                LookAtDialogOf(page, "ID_BUTTON2", "Options > Optimizer");
            else if (page.GetName() == "ID_PANEL_SAVE")
                LookAtDialogOf(page, "ID_BROWSE_BUTTON", "Options > Folder");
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

    EXPECT_GE(dialogs_, 11);
    wxString list;
    for (const wxString& fault : faults_)
        list += "\n  " + fault;
    EXPECT_TRUE(faults_.empty()) << faults_.size() << " faults:" << list;
}

INSTANTIATE_TEST_SUITE_P(Languages, DialogFit, ::testing::Values("en_US.UTF-8", "ru_RU.UTF-8"));

}  // namespace
