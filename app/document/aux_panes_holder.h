#pragma once
// The strip at the left of a document window that hosts the document's aux panes: a column of
// pane buttons, a close button in the top right corner, a rounded grey frame with the shown
// pane's caption, and the shown pane. GUI thread only.

#include "app/document/command_group.h"
#include "app/document/document_layout.h"

#include "brenwick/model.h"
#include "brenwick/panes.h"

#include "ui/framework/controls/tool_button.h"

#include <wx/window.h>

#include <set>

namespace tarvo::ui::document {

class AuxPane;
class DocumentWindow;

class AuxPanesHolder : public wxWindow {
public:
    class ContainerVisibility {
    public:
        bool visible = false;
    };

    // The close button's row: drawn and hit only while visible.
    class CaptionBar : public tarvo::ui::widgets::ControlContainer, public ContainerVisibility {
    public:
        explicit CaptionBar(wxWindow* host);
        ~CaptionBar() override;
        void PaintBackground(wxDC& dc) override;
        void PaintControls(wxDC& dc) override;
        bool DrawControl(wxDC& dc, tarvo::ui::widgets::Control* control) override;
    };

    // The column of pane buttons, on the holder's own background.
    class TopBar : public CommandGroup {
    public:
        explicit TopBar(wxWindow* host);
        void PaintBackground(wxDC& dc) override;
    };

    class ExpandCollapseButton : public tarvo::ui::widgets::windowless::GlyphButton {
    public:
        ExpandCollapseButton(tarvo::ui::widgets::ControlContainer* container, AuxPanesHolder* holder);
        void OnClick() override;
        wxString GetToolTipText() const override;
        int GetButtonSize() const;

    private:
        AuxPanesHolder* holder_;
    };

    explicit AuxPanesHolder(DocumentWindow* documentWindow);
    ~AuxPanesHolder() override;

    bool HasOpenPanes() const { return !open_.empty(); }
    // The first created pane whose name equals the name exactly.
    AuxPane* FindPane(const wxString& name) const;
    // Whether the first open pane of that name is shown.
    bool IsPaneShown(const wxString& name) const;
    // The first created pane that is shown.
    AuxPane* GetActivePane() const;
    // The document window's model (with a reference), or null.
    ITarvoComPtr<ITarvoModelInfo> GetModel() const;
    // Has the pane type create a pane for this document; false when it made none.
    bool CreatePane(ITarvoComPtr<ITarvoAuxPaneType> type);
    void AddPane(AuxPane* pane);
    // Shows that pane (and opens it), hiding every other; an unknown window hides them all.
    void ActivatePane(wxWindow* paneWindow);
    bool ActivatePaneWithResult(wxWindow* paneWindow) {
        ActivatePane(paneWindow);
        return true;
    }
    void ClosePane(AuxPane* pane);
    // Finds (or creates from its registered type) the pane of the name and shows it.
    void OpenPane(const wxString& name);

    DocumentWindow* GetDocumentWindow() const { return documentWindow_; }
    const std::set<AuxPane*>& GetCreatedPanes() const { return created_; }
    const std::set<AuxPane*>& GetOpenPanes() const { return open_; }
    CaptionBar& GetCaptionBar() { return caption_; }
    TopBar& GetTopBar() { return top_; }
    const InnerRect& GetInnerRect() const { return inner_; }

private:
    void OnSize(wxSizeEvent& event);
    void OnPaint(wxPaintEvent& event);
    void OnMouse(wxMouseEvent& event);
    void OnSetFocus(wxFocusEvent& event);
    void LayoutChildren();

    std::set<AuxPane*> created_;
    std::set<AuxPane*> open_;
    DocumentWindow* documentWindow_;
    TopBar top_;
    CaptionBar caption_;
    InnerRect inner_;
    int margin_ = 5;
};

}  // namespace tarvo::ui::document
