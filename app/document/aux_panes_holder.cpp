// The aux panes holder of a document window.
#include "app/document/aux_panes_holder.h"

#include "app/document/aux_pane.h"
#include "app/document/document_window.h"

#include "brenwick/session_info.h"
#include "ui/framework/controls/control.h"
#include "ui/framework/controls/framework_utils.h"
#include "ui/framework/docking/palette.h"

#include <wx/dcbuffer.h>

#include <array>

namespace tarvo::ui::document {

using tarvo::ui::widgets::Control;
using tarvo::ui::widgets::windowless::GlyphPoint;

namespace {

// The least width and height a pane window is given.
constexpr int kLeastPaneSize = 64;

const wxColour& HolderBackground() {
    static const wxColour colour(86, 86, 86);
    return colour;
}

// The white 9 by 9 cross of the close button, row by row.
const std::vector<GlyphPoint>& CloseCrossPoints() {
    // Each pair is a run of columns with both ends included. Row 0 gives the single points (1, 0)
    // and (7, 0), while {2, 6} in row 3 gives the five points from (2, 3) to (6, 3).
    static const std::vector<GlyphPoint> points = [] {
        const std::array<std::vector<std::pair<int, int>>, 9> rows = {{
            {{1, 1}, {7, 7}},
            {{0, 2}, {6, 8}},
            {{1, 3}, {5, 7}},
            {{2, 6}},
            {{3, 5}},
            {{2, 6}},
            {{1, 3}, {5, 7}},
            {{0, 2}, {6, 8}},
            {{1, 1}, {7, 7}},
        }};
        std::vector<GlyphPoint> out;
        for (int y = 0; y < 9; ++y)
            for (auto [from, to] : rows[y])
                for (int x = from; x <= to; ++x)
                    out.push_back({x, y});
        return out;
    }();
    return points;
}

}  // namespace

AuxPanesHolder::CaptionBar::CaptionBar(wxWindow* host) : ControlContainer(host) {}

AuxPanesHolder::CaptionBar::~CaptionBar() {
    DeleteControls();
}

void AuxPanesHolder::CaptionBar::PaintBackground(wxDC& dc) {
    if (visible)
        ControlContainer::PaintBackground(dc);
}

void AuxPanesHolder::CaptionBar::PaintControls(wxDC& dc) {
    if (visible)
        ControlContainer::PaintControls(dc);
}

bool AuxPanesHolder::CaptionBar::DrawControl(wxDC& dc, Control* control) {
    // A hidden bar sends the control a mouse-leave instead of drawing it, so that no hover state
    // is carried over to the next time the strip opens. False reports that nothing was drawn.
    if (!visible) {
        control->OnMouseLeave();
        return false;
    }
    control->Draw(dc);
    return true;
}

AuxPanesHolder::TopBar::TopBar(wxWindow* host) : CommandGroup(host, 1) {}

// Calls the base container directly and so passes over CommandGroup's own background.
void AuxPanesHolder::TopBar::PaintBackground(wxDC& dc) {
    ControlContainer::PaintBackground(dc);
}

AuxPanesHolder::ExpandCollapseButton::ExpandCollapseButton(tarvo::ui::widgets::ControlContainer* container,
                                                           AuxPanesHolder* holder)
    : GlyphButton(container), holder_(holder) {
    // The points live in a static vector, so the address stays valid for the rest of the program.
    // They must be set before GetButtonSize is called, which measures the glyph.
    glyph.SetPoints(CloseCrossPoints().data(), CloseCrossPoints().size());
    glyph.SetColour(*wxWHITE);
    const int side = GetButtonSize();
    SetBounds(0, 0, side, side);
}

// The larger side of the glyph plus 4, which keeps the button square: a cross of 9 by 9 gives
// max(9, 9) + 4 = 13.
int AuxPanesHolder::ExpandCollapseButton::GetButtonSize() const {
    return std::max(glyph.GetWidth(), glyph.GetHeight()) + 4;
}

void AuxPanesHolder::ExpandCollapseButton::OnClick() {
    if (DocumentWindow* window = holder_->GetDocumentWindow())
        window->HideDocPanes();
}

wxString AuxPanesHolder::ExpandCollapseButton::GetToolTipText() const {
    return TarvoGetTranslation(L"Click to close panes");
}

AuxPanesHolder::AuxPanesHolder(DocumentWindow* documentWindow)
    : wxWindow(documentWindow, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxBORDER_NONE),
      documentWindow_(documentWindow),
      top_(this),
      caption_(this) {
    auto* button = new ExpandCollapseButton(&caption_, this);
    // The bar is made exactly as large as its one button. LayoutChildren reads this size back and
    // passes it to the layout, so it has to be set before the first size event.
    caption_.SetBounds(0, 0, button->GetButtonSize(), button->GetButtonSize());
    SetLabel("AuxPanesHolder");
    SetBackgroundColour(HolderBackground());
    // wxAutoBufferedPaintDC requires this style. It also stops the toolkit from erasing the
    // background first, which OnPaint covers in full anyway.
    SetBackgroundStyle(wxBG_STYLE_PAINT);
    Bind(wxEVT_SIZE, &AuxPanesHolder::OnSize, this);
    Bind(wxEVT_PAINT, &AuxPanesHolder::OnPaint, this);
    Bind(wxEVT_SET_FOCUS, &AuxPanesHolder::OnSetFocus, this);
    // The bars and their buttons are not windows and get no events of their own, so the holder
    // takes each kind of mouse event and OnMouse passes it on.
    for (const wxEventTypeTag<wxMouseEvent>& type :
         {wxEVT_LEFT_DOWN, wxEVT_LEFT_UP, wxEVT_MIDDLE_DOWN, wxEVT_MIDDLE_UP, wxEVT_RIGHT_DOWN,
          wxEVT_RIGHT_UP, wxEVT_MOTION, wxEVT_LEFT_DCLICK, wxEVT_MIDDLE_DCLICK, wxEVT_RIGHT_DCLICK,
          wxEVT_LEAVE_WINDOW, wxEVT_ENTER_WINDOW, wxEVT_MOUSEWHEEL})
        Bind(type, &AuxPanesHolder::OnMouse, this);
}

AuxPanesHolder::~AuxPanesHolder() {
    // A pane moved elsewhere does not die with the holder's children: delete it here.
    for (AuxPane* pane : created_)
        if (pane->GetParent() != this)
            pane->Destroy();
    created_.clear();
    open_.clear();
}

AuxPane* AuxPanesHolder::FindPane(const wxString& name) const {
    for (AuxPane* pane : created_)
        if (pane->GetName() == name)
            return pane;
    return nullptr;
}

// Open and shown are different states: ActivatePane hides the other panes but leaves them in
// open_, so an opened pane answers false while another one is in view.
bool AuxPanesHolder::IsPaneShown(const wxString& name) const {
    for (AuxPane* pane : open_)
        if (pane->GetName() == name)
            return pane->IsShown();
    return false;
}

// ActivatePane leaves at most one pane shown, so the order of the set, which goes by address, does
// not matter to the answer.
AuxPane* AuxPanesHolder::GetActivePane() const {
    for (AuxPane* pane : created_)
        if (pane->IsShown())
            return pane;
    return nullptr;
}

ITarvoComPtr<ITarvoModelInfo> AuxPanesHolder::GetModel() const {
    ITarvoComPtr<ITarvoModelInfo> model;
    if (documentWindow_)
        documentWindow_->getModel(model);
    return model;
}

bool AuxPanesHolder::CreatePane(ITarvoComPtr<ITarvoAuxPaneType> type) {
    if (!type)
        return false;
    ITarvoComPtr<ITarvoAuxPane> enginePane;
    {
        // The inner scope gives the model reference back as soon as the engine has made its pane,
        // on the failing path too.
        ITarvoComPtr<ITarvoModelInfo> model = GetModel();
        if (FAILED(type->createPane(this, model.get(), enginePane.put())) || !enginePane)
            return false;
    }
    // AuxPane takes its own reference, so the local one may go at the end of this method. The
    // panel itself belongs to the holder as its wxWidgets parent.
    auto* pane = new AuxPane(this, enginePane.get());
    wxString caption;
    enginePane->getCaption(caption);
    pane->SetLabel(caption.Left(255));
    AddPane(pane);
    return true;
}

void AuxPanesHolder::AddPane(AuxPane* pane) {
    if (!pane)
        return;
    created_.insert(pane);
    if (pane->GetParent() != this)
        pane->Reparent(this);
    // A pane shows only once it is opened: in the closed strip its list would show through
    // beside the pane buttons.
    if (!open_.count(pane))
        pane->Hide();
    top_.AddButton(pane->GetActivateCommand()->GetName());
    // The column has to grow for the new button before LayoutItems places the buttons in it, and
    // before LayoutChildren, which takes the column's size as given.
    const wxSize size = top_.CalcSize(40);
    const wxRect bounds = top_.GetBounds();
    top_.SetBounds(bounds.x, bounds.y, size.x, size.y);
    top_.LayoutItems();
    LayoutChildren();
    Refresh();
}

void AuxPanesHolder::ActivatePane(wxWindow* paneWindow) {
    AuxPane* shown = nullptr;
    // The test comes before Show because Show changes what IsShown answers. Only a pane that goes
    // from hidden to visible is remembered, so activating the pane already in view sends the
    // engine no second onPaneShown.
    for (AuxPane* pane : created_) {
        if (pane == paneWindow && !pane->IsShown())
            shown = pane;
        pane->Show(pane == paneWindow);
    }
    // Looked up among the created panes rather than cast, so a foreign window or null is never put
    // into open_.
    for (AuxPane* pane : created_)
        if (pane == paneWindow)
            open_.insert(pane);
    // Must follow the Show calls, since LayoutChildren sizes only shown panes, and must precede
    // onPaneShown, which counts on the final size.
    LayoutChildren();
    Refresh();
    // The engine's pane brings what matters into view once it is on screen at its size.
    if (ITarvoAuxPane* engine = shown ? shown->GetEnginePane() : nullptr)
        engine->onPaneShown(true);
}

void AuxPanesHolder::ClosePane(AuxPane* pane) {
    if (!pane)
        return;
    pane->Hide();
    open_.erase(pane);
    // With panes A and B open, closing A brings B into view. When several remain, the one at the
    // lowest address is taken, not the one used last. Closing the last one leaves it to the
    // document window to bring the strip in line.
    if (!open_.empty())
        ActivatePane(*open_.begin());
    else if (documentWindow_)
        documentWindow_->SyncPanesStrip();
    Refresh();
}

void AuxPanesHolder::OpenPane(const wxString& name) {
    AuxPane* pane = FindPane(name);
    if (!pane) {
        if (ITarvoComPtr<ITarvoAuxPaneType> type = FindAuxPaneType(name)) {
            CreatePane(type);
            // CreatePane returns no pane, so it is searched for again. The search goes by the name
            // the engine pane reports, not by the type's registered name; if the two differ,
            // nothing is activated.
            pane = FindPane(name);
        }
        if (!pane)
            return;
    }
    ActivatePane(pane);
}

void AuxPanesHolder::OnSize(wxSizeEvent& event) {
    // Within the holder, caption_.visible and inner_ are brought up to date only here, so opening
    // or closing the strip has to resize the holder before the caption can appear or go. Both are
    // set before the layout and the repaint that read them.
    caption_.visible = documentWindow_ && documentWindow_->AreDocPanesShown();
    inner_ = ComputeHolderInnerRect(wxRect(wxPoint(0, 0), GetClientSize()));
    LayoutChildren();
    // Child windows cannot be shaped under GTK: the rounded outline is painted instead.
    Refresh();
    event.Skip();
}

// The two bars keep sizes computed elsewhere, and the layout places them and the pane inside
// inner_. The pane's size is raised to the least size on each axis by itself: an area of 20 by 300
// gives a pane of 64 by 300.
void AuxPanesHolder::LayoutChildren() {
    const wxRect topBounds = top_.GetBounds(), captionBounds = caption_.GetBounds();
    const HolderLayout l = ComputeHolderLayout(inner_, topBounds.GetSize(), captionBounds.GetSize(), margin_);
    top_.SetBounds(l.topBar.x, l.topBar.y, l.topBar.width, l.topBar.height);
    top_.LayoutItems();
    caption_.SetBounds(l.captionBar.x, l.captionBar.y, l.captionBar.width, l.captionBar.height);
    // The engine's pane windows hold lists with scroll bars, which the toolkit cannot squeeze
    // below their own least size (it warns of negative room): in a closed or tiny strip a pane
    // keeps that size and the holder clips it.
    const wxSize size(std::max(l.pane.width, kLeastPaneSize), std::max(l.pane.height, kLeastPaneSize));
    // A hidden pane is sized when it is shown: each size of its list reaches the toolkit's
    // scroll bars, which lay themselves out anew.
    for (AuxPane* pane : created_)
        if (pane->IsShown())
            pane->SetSize(wxRect(l.pane.GetPosition(), size));
}

// The button column comes first where it overlaps the caption bar. In a closed strip it also gets
// the events outside its bounds, so it can notice that the pointer has moved off its buttons.
void AuxPanesHolder::OnMouse(wxMouseEvent& event) {
    if (top_.GetBounds().Contains(event.GetPosition()))
        top_.HandleMouseEvent(event);
    else if (documentWindow_ && documentWindow_->AreDocPanesShown())
        caption_.HandleMouseEvent(event);
    else
        top_.HandleMouseEvent(event);
}

// Focus goes down a chain: from the holder to the shown pane, whose own handler gives it to the
// engine's window. With no pane shown it goes back to the document window.
void AuxPanesHolder::OnSetFocus(wxFocusEvent&) {
    if (AuxPane* pane = GetActivePane())
        pane->SetFocus();
    else if (documentWindow_)
        documentWindow_->SetFocus();
}

void AuxPanesHolder::OnPaint(wxPaintEvent&) {
    wxAutoBufferedPaintDC dc(this);
    const wxRect client(wxPoint(0, 0), GetClientSize());
    // Outside the rounded frame the document window shows through.
    wxWindow* parent = GetParent();
    dc.SetBrush(wxBrush(parent ? parent->GetBackgroundColour() : wxColour(240, 240, 240)));
    dc.SetPen(*wxTRANSPARENT_PEN);
    dc.DrawRectangle(client);

    // The thickness of the frame in pixels, held to at least 1 so that a shade is asked for even
    // when inner_.left is 0.
    const int n = std::max(inner_.left - client.x, 1);
    const std::vector<std::uint8_t> shades = HolderShades(n);
    wxRect r = client;
    const wxColour frame(143, 143, 143);
    dc.SetPen(wxPen(frame, 1));
    dc.SetBrush(wxBrush(frame));
    dc.DrawRoundedRectangle(r, 7);
    r.Deflate(1);
    // Each filled rectangle covers all but a one-pixel ring of the one before, and the last fill
    // colours the interior. With inner_.left at 8 the outer frame takes pixel 0 and seven rings
    // take 1 to 7. The index stops at the last shade, and the size tests end the loop in a strip
    // too small for the whole frame.
    for (int i = 0; r.x < inner_.left && r.width > 0 && r.height > 0; ++i) {
        const std::uint8_t g = shades[std::min<std::size_t>(i, shades.size() - 1)];
        const wxColour grey(g, g, g);
        dc.SetPen(wxPen(grey, 1));
        dc.SetBrush(wxBrush(grey));
        dc.DrawRoundedRectangle(r, 7);
        r.Deflate(1);
    }

    if (documentWindow_ && documentWindow_->AreDocPanesShown()) {
        caption_.PaintControls(dc);
        AuxPane* active = GetActivePane();
        // The strip may already count as open while caption_.visible still waits for the size
        // event, so both are tested before the text is drawn.
        if (active && caption_.visible) {
            wxFont font = tarvo::ui::GetMenuFont();
            font.SetWeight(wxFONTWEIGHT_BOLD);
            dc.SetFont(font);
            dc.SetTextForeground(*wxWHITE);
            dc.SetTextBackground(HolderBackground());
            const wxRect top = top_.GetBounds();
            dc.DrawText(TarvoGetTranslation(active->GetLabel().wc_str()), top.x + top.width + 4,
                        caption_.GetBounds().y);
        }
    }
    // Painted last so the frame's fills do not cover the buttons, and outside the test above
    // because the column shows in a closed strip too.
    top_.PaintControls(dc);
}

}  // namespace tarvo::ui::document
