#pragma once

// The strip across the top of a document tab group: the group's tab control and, at its right
// end, a close button for the active document and an "Active Files" button that lists the
// group's documents by title. GUI thread only.

#include "ui/framework/controls/control_container.h"
#include "ui/framework/controls/tool_button.h"

#include <vector>

class wxMenu;

namespace tarvo::ui::tabcontrols {
class DocsTabControl;
}

namespace tarvo::ui::layout {

class TabbedDocsPalette;

class EzMdiTabOwner : public widgets::WindowBasedControlContainer {
public:
    class CloseButton : public widgets::windowless::CloseGlyphButton {
    public:
        explicit CloseButton(EzMdiTabOwner* owner);
        // Runs "CloseWindow.command" once the click is over.
        void OnClick() override;

    private:
        EzMdiTabOwner* owner;
    };

    class WindowsButton : public widgets::windowless::GlyphButton {
    public:
        explicit WindowsButton(EzMdiTabOwner* owner);
        void OnClick() override;
        wxString GetToolTipText() const override;
        // The down arrow, or a bar over it while tabs are hidden.
        void SetGlyph(bool hiddenTabs);
        bool ShowsHiddenTabsGlyph() const { return hiddenGlyph; }
        // The group's documents sorted by title; a document without a registry record is left
        // out. Entry i has the id kFirstEntryId + i. The caller deletes the menu.
        wxMenu* BuildMenu();
        // Activates the document of the menu entry with that id; nothing for another id.
        void RunMenuChoice(int id);

        static constexpr int kFirstEntryId = 1000;

    private:
        EzMdiTabOwner* owner;
        std::vector<wxWindow*> entries;
        bool hiddenGlyph = false;
    };

    explicit EzMdiTabOwner(TabbedDocsPalette* ownerPalette);

    int GetTabStripHeight();
    tabcontrols::DocsTabControl* GetTabControl() const { return tabControl; }
    TabbedDocsPalette* GetOwnerPalette() const { return ownerPalette; }
    CloseButton* GetCloseButton() const { return closeButton; }
    WindowsButton* GetWindowsButton() const { return windowsButton; }

private:
    void OnOwnerSize(wxSizeEvent& event);
    void OnOwnerPaint(wxPaintEvent& event);

    CloseButton* closeButton = nullptr;
    WindowsButton* windowsButton = nullptr;
    tabcontrols::DocsTabControl* tabControl = nullptr;
    TabbedDocsPalette* ownerPalette;
};

}  // namespace tarvo::ui::layout
