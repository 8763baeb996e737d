// The panel header, picture and page preview windows and their XRC handler.
#include "options/dialogs/panels/panel_widgets.h"

#include "libs/fennic/ximage.h"
#include "options/dialogs/dialog_support.h"

#include <wx/artprov.h>
#include <wx/dcbuffer.h>
#include <wx/dcclient.h>
#include <wx/dcmemory.h>
#include <wx/settings.h>
#include <wx/xrc/xmlres.h>

#include <algorithm>
#include <cmath>
#include <exception>

namespace tarvo::ui::dialogs {

namespace {

// Draws the option panels' small windows and teaches the XRC loader to build them. Painting goes
// through an off-screen bitmap: the captions and the picture share PaintBuffered, while the
// preview renders its own frame and keeps it. For the preview, the owner's paper size, orientation
// and margins go through ComputePreviewLayout, which works out all positions without touching a
// window, and Render then draws them. AddPanelWidgetHandlers has to run before a layout that names
// these classes is loaded.
const wxColour kTitleColour(52, 104, 204);
const wxColour kPreviewBackground(240, 240, 240);
const wxColour kShadow(128, 128, 128);
const wxColour kBand(224, 224, 224);

// Draws through `draw` into a bitmap of the window's client size and copies it in one step.
template <typename Draw>
wxBitmap PaintBuffered(wxWindow* window, wxDC& target, Draw&& draw) {
    const wxSize size = window->GetClientSize();
    // A bitmap needs at least one pixel each way, while a window may have an empty client area;
    // the copy below still uses the real size.
    wxBitmap bitmap(std::max(size.x, 1), std::max(size.y, 1));
    {
        // The inner block ends the memory DC, and with it the selection of the bitmap, before the
        // bitmap is returned.
        wxMemoryDC memory(bitmap);
        draw(memory, size);
        target.Blit(0, 0, size.x, size.y, &memory, 0, 0);
    }
    return bitmap;
}

// Arial whose lines are 14 pixels high, as the labels are measured for, and no larger than lets
// `text` stand clear of both edges of a band `band` pixels wide. The toolkit takes a pixel size
// as the em size, which draws a line a good deal higher, and "100 mm" (in the font that stands in
// for Arial) wider than the 45-pixel band beside the page, over the frame and the page.
wxFont LabelFont(wxDC& dc, const wxString& text, int band) {
    constexpr int kLineHeight = 14;
    wxFont font;
    // Tries em sizes 14 down to 7 and stops at the first that fits. For the 45-pixel band the text
    // may be 41 pixels wide. When none fits, the 7-pixel font is returned all the same.
    for (int em = kLineHeight; em >= kLineHeight / 2; --em) {
        font = wxFont(wxFontInfo(wxSize(0, em)).Family(wxFONTFAMILY_SWISS).FaceName("Arial"));
        // The measuring calls below use the font selected in the DC, so each candidate must be set
        // first.
        dc.SetFont(font);
        if (dc.GetCharHeight() <= kLineHeight && dc.GetTextExtent(text).x <= band - 4)
            break;
    }
    return font;
}

void FillWhite(wxDC& dc, wxSize size) {
    dc.SetBrush(*wxWHITE_BRUSH);
    // The pen is white as well, or the rectangle would get an outline in whatever colour was set
    // before.
    dc.SetPen(*wxWHITE_PEN);
    dc.DrawRectangle(0, 0, size.x, size.y);
}

// A line ending in a filled triangle at `to`: tip at the end, base 12 pixels back, 8 wide.
void DrawArrow(wxDC& dc, wxPoint from, wxPoint to) {
    dc.DrawLine(from, to);
    wxPoint tri[3];
    // Equal heights mean a horizontal arrow; anything else is treated as vertical. From (24, 15)
    // to (44, 15) the base lies at x = 32, behind the tip as seen from the start.
    if (from.y == to.y) {
        const int back = from.x < to.x ? -12 : 12;
        tri[0] = to;
        tri[1] = wxPoint(to.x + back, to.y - 4);
        tri[2] = wxPoint(to.x + back, to.y + 4);
    } else {
        const int back = from.y < to.y ? -12 : 12;
        tri[0] = to;
        tri[1] = wxPoint(to.x - 4, to.y + back);
        tri[2] = wxPoint(to.x + 4, to.y + back);
    }
    dc.SetBrush(*wxBLACK_BRUSH);
    dc.DrawPolygon(3, tri);
}

}  // namespace

wxString FormatPaperLength(long length, bool metric) {
    // To the tenth the forms are given in (Letter is 279.4 mm long), not rounded to a whole one.
    const double millimetres = static_cast<double>(length) / 1000;
    if (metric)
        return LocalNumberUpTo(millimetres, 1) + " " + MillimetreUnit();
    // Inches come from the millimetres: 215900 is 215.9 mm, and divided by 25.4 that is 8.5.
    return LocalNumber(millimetres / 25.4, 1) + "\"";
}

PreviewLayout ComputePreviewLayout(wxSize client, wxSize paper, bool landscape, bool metric,
                                   int paperRectHeight, const CPreviewFunctions::Margins& margins) {
    PreviewLayout out;
    // The paper size comes in as portrait, so landscape swaps it: 210000 by 297000 becomes 297000
    // wide and 210000 high.
    const int PW = landscape ? paper.y : paper.x;
    const int PH = landscape ? paper.x : paper.y;
    // The page starts at (44, 30), so taking off 50 and 36 leaves 6 pixels at the right and below,
    // enough for the 2-pixel shadow.
    const double AW = client.x - 50;
    const double AH = client.y - 36;
    int pw = 0, ph = 0;
    // A paper or client area without room skips the scaling, which avoids dividing by zero and
    // leaves a page of 0 by 0.
    if (PW > 0 && PH > 0 && AW > 0 && AH > 0) {
        const double r = static_cast<double>(PH) / PW;
        double w, h;
        // A page at least as high as wide starts from the full height, a wider one from the full
        // width. With 200 by 200 pixels free, 210000 by 297000 gives r = 1.414 and a page of 141
        // by 200.
        if (r >= 1) {
            h = AH;
            w = AH / r;
        } else {
            h = AW * r;
            w = AW;
        }
        // Applies only after starting from the height. With 100 by 200 pixels free, the width of
        // 141.4 is cut to 100 and the height shrinks by the same factor to 141.
        if (AW < w) {
            h = h / (w / AW);
            w = AW;
        }
        pw = static_cast<int>(w);
        ph = static_cast<int>(h);
    }
    out.page = wxSize(pw, ph);
    out.pageRect = wxRect(44, 30, pw, ph);
    wxRect P = out.pageRect;
    if (pw != 0 && ph != 0) {
        out.band = true;
        // Thousandths of an inch per pixel, in whole numbers and used for both directions. A page
        // 11693 high drawn 200 pixels high gives 58, so a margin of 1000 takes 17 pixels. A result
        // of 0 would be a division by zero below, so the margins are then left out.
        const int s = paperRectHeight / ph;
        if (s != 0) {
            const int l = margins.left / s, t = margins.top / s, r = margins.right / s,
                      b = margins.bottom / s;
            P.x += l;
            P.y += t;
            P.width -= l + r;
            P.height -= t + b;
            // Keeps the white area off the page's black outline even when a margin is zero.
            P.Deflate(1);
        }
    }
    // Margins that together exceed the page leave no printable area; Render then shows the whole
    // page as band.
    if (P.width < 0 || P.height < 0)
        P.width = P.height = 0;
    out.printable = P;

    // The bands overlap the page's top and left edge by one pixel, and the extra pixel of length
    // lets the arrow tips end on both page edges.
    const wxRect H(44, 0, pw + 1, 31);
    const wxRect V(0, 30, 45, ph + 1);
    out.widthBand = H;
    out.heightBand = V;
    {
        const int y = (H.height + 2 * H.y - 1) / 2;
        // Leaves about 40 pixels in the middle for the label. For a page 141 wide the band is 142,
        // c is 51, and the arrows run from 95 to 44 and from 134 to 185.
        const int c = (H.width - 40) / 2;
        const int R = H.x + H.width - 1;
        // Below 80 the shafts would be shorter than 20 pixels, so the arrows move outside the page
        // and point inwards.
        const bool narrow = H.width < 80;
        out.widthArrows[0] = {wxPoint(narrow ? H.x - 20 : H.x + c, y), wxPoint(H.x, y)};
        out.widthArrows[1] = {wxPoint(narrow ? R + 20 : R - c, y), wxPoint(R, y)};
    }
    {
        const int x = (V.width + 2 * V.x - 1) / 2;
        // The same scheme as for the width, with a gap of 16 pixels for one line of text; below 56
        // the shafts would again fall under 20.
        const int c = (V.height - 16) / 2;
        const int B = V.y + V.height - 1;
        const bool narrow = V.height < 56;
        out.heightArrows[0] = {wxPoint(x, narrow ? V.y - 20 : V.y + c), wxPoint(x, V.y)};
        out.heightArrows[1] = {wxPoint(x, narrow ? B + 20 : B - c), wxPoint(x, B)};
    }
    // With no room between the tips, the label goes below the lower arrow. That arrow starts 19
    // pixels past the band's end, so 23 leaves a small gap. Heights from 17 to 55 keep the label
    // in the band although the arrows are outside.
    if (V.height <= 16) {
        const int top = V.y + V.height + 23;
        out.heightLabel = wxRect(V.x, top, V.width, std::max(V.y + 100 - top, 0));
        out.heightLabelAlign = wxALIGN_CENTER_HORIZONTAL | wxALIGN_TOP;
    } else {
        out.heightLabel = V;
        out.heightLabelAlign = wxALIGN_CENTER;
    }
    if (H.width <= 40) {
        // Likewise clears the right arrow, which starts 19 pixels past the band.
        const int left = H.x + H.width + 23;
        out.widthLabel = wxRect(left, H.y, std::max(H.x + 100 - left, 0), H.height);
        out.widthLabelAlign = wxALIGN_LEFT | wxALIGN_CENTER_VERTICAL;
    } else {
        out.widthLabel = H;
        out.widthLabelAlign = wxALIGN_CENTER;
    }
    // Uses the turned sizes, so the labels follow the orientation.
    out.widthText = FormatPaperLength(PW, metric);
    out.heightText = FormatPaperLength(PH, metric);
    return out;
}

// --- header ---

bool wxStaticCaptionBase::Create(wxWindow* parent, wxWindowID id, const wxString& label, const wxPoint& pos,
                                 const wxSize& size, long style, const wxString& name) {
    // With this style the toolkit does not erase the background, so the paint handler must cover
    // the whole client area itself.
    SetBackgroundStyle(wxBG_STYLE_PAINT);
    if (!wxControl::Create(parent, id, pos, size, style | wxBORDER_NONE, wxDefaultValidator, name))
        return false;
    // The label must be set before the initial size, because the captions measure it to fill in
    // any default dimension.
    SetLabel(label);
    SetInitialSize(size);
    Bind(wxEVT_PAINT, &wxStaticCaptionBase::OnPaint, this);
    return true;
}

void wxStaticCaptionBase::OnPaint(wxPaintEvent&) {
    wxPaintDC dc(this);
    PaintBuffered(this, dc, [this](wxDC& memory, wxSize size) {
        FillWhite(memory, size);
        DrawContent(memory);
    });
}

// The plain base serves as a spacer, so it asks for next to no room and leaves its size to the
// layout.
wxSize wxStaticCaptionBase::DoGetBestClientSize() const {
    return wxSize(1, 1);
}

wxFont wxStaticCaption::TitleFont() {
    wxFont font(wxFontInfo(wxSize(0, 20)).Bold().FaceName("Tahoma"));
    if (!font.IsOk())
        font = wxSystemSettings::GetFont(wxSYS_DEFAULT_GUI_FONT);
    return font;
}

void wxStaticCaption::DrawContent(wxDC& dc) {
    dc.SetFont(TitleFont());
    dc.SetTextForeground(kTitleColour);
    dc.SetBackgroundMode(wxBRUSHSTYLE_TRANSPARENT);
    wxString text = GetLabelText();
    // DrawLabel would break the text at a newline, but the title is a single line.
    text.Replace("\n", " ");
    dc.DrawLabel(text, wxRect(GetClientSize()), wxALIGN_LEFT | wxALIGN_CENTER_VERTICAL);
}

wxSize wxStaticCaption::DoGetBestClientSize() const {
    // A client DC needs a non-const window; it is used here for measuring only. The font must be
    // the one DrawContent uses, or the title could be cut off.
    wxClientDC dc(const_cast<wxStaticCaption*>(this));
    dc.SetFont(TitleFont());
    return dc.GetTextExtent(GetLabelText()) + wxSize(2, 4);
}

void wxStaticCaptionDescription::DrawContent(wxDC& dc) {
    dc.SetFont(GetFont());
    dc.SetTextForeground(*wxBLACK);
    dc.SetBackgroundMode(wxBRUSHSTYLE_TRANSPARENT);
    dc.DrawLabel(GetLabelText(), wxRect(GetClientSize()), wxALIGN_LEFT | wxALIGN_TOP);
}

wxSize wxStaticCaptionDescription::DoGetBestClientSize() const {
    wxClientDC dc(const_cast<wxStaticCaptionDescription*>(this));
    dc.SetFont(GetFont());
    // Counts the label's own line breaks, as DrawLabel does when painting; long lines are not
    // wrapped.
    return dc.GetMultiLineTextExtent(GetLabelText()) + wxSize(2, 2);
}

wxHelpToolbar::wxHelpToolbar(wxWindow* parent)
    : wxToolBar(parent, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxTB_FLAT | wxTB_NODIVIDER) {
    SetBackgroundColour(*wxWHITE);
    // The bitmap size has to be known before tools are added, and Realize must follow the last
    // AddTool for the tool to appear.
    SetToolBitmapSize(wxSize(24, 24));
    const wxBitmap help =
        wxArtProvider::GetBitmap(wxArtID("wxART_TARVO_HELP"), wxArtClient("wxART_TOOLBAR_C"), wxSize(24, 24));
    // Transparent parts of the image become white.
    wxBitmap tool(24, 24);
    {
        wxMemoryDC dc(tool);
        FillWhite(dc, wxSize(24, 24));
        // Without an image the tool stays a white square that can still be clicked.
        if (help.IsOk())
            dc.DrawBitmap(help, 0, 0, true);
    }
    AddTool(kHelpToolId, wxString(), tool, wxString());
    Realize();
    Bind(wxEVT_TOOL, &wxHelpToolbar::OnTool, this);
}

// The help event travels up through the strip and the panel, whose help text names the topic.
void wxHelpToolbar::OnTool(wxCommandEvent&) {
    auto* help = new wxHelpEvent(wxEVT_HELP, 0, wxDefaultPosition, wxHelpEvent::Origin_Unknown);
    help->SetEventObject(this);
    // The queue takes ownership of the event and delivers it after this handler has returned.
    QueueEvent(help);
}

void wxStaticToolBar::OnSize(wxSizeEvent& event) {
    if (!toolbar_)
        toolbar_ = new wxHelpToolbar(this);
    // Kept inside the strip, so the button stays visible when the panel is resized.
    toolbar_->SetSize(GetClientSize());
    // Lets the default size handling run as well.
    event.Skip();
}

// --- picture ---

bool wxStaticImage::Create(wxWindow* parent, wxWindowID id, const wxPoint& pos, const wxSize& size,
                           long style, const wxString& name) {
    SetBackgroundStyle(wxBG_STYLE_PAINT);
    if (!wxControl::Create(parent, id, pos, size, style | wxBORDER_NONE, wxDefaultValidator, name))
        return false;
    Bind(wxEVT_PAINT, &wxStaticImage::OnPaint, this);
    return true;
}

void wxStaticImage::SetImage(const CxImage* image) {
    image_ = image;
    // A null or invalid image leaves the former minimum size in place; the repaint then shows
    // background only.
    if (image_ && image_->IsValid())
        SetMinSize(wxSize(static_cast<int>(image_->GetWidth()), static_cast<int>(image_->GetHeight())));
    Refresh();
}

void wxStaticImage::OnPaint(wxPaintEvent&) {
    wxPaintDC dc(this);
    PaintBuffered(this, dc, [this](wxDC& memory, wxSize size) {
        const wxColour background = GetParent() ? GetParent()->GetBackgroundColour() : GetBackgroundColour();
        memory.SetBrush(wxBrush(background));
        memory.SetPen(wxPen(background));
        memory.DrawRectangle(0, 0, size.x, size.y);
        if (image_ && image_->IsValid())
            image_->Draw(memory, 0, 0, -1, -1, nullptr, false);
    });
}

// --- preview ---

bool wxStaticBitmapPreviewEx::Create(wxWindow* parent, wxWindowID id, const wxPoint& pos, const wxSize& size,
                                     long style, const wxString& name) {
    SetBackgroundStyle(wxBG_STYLE_PAINT);
    if (!wxControl::Create(parent, id, pos, size, style | wxBORDER_NONE, wxDefaultValidator, name))
        return false;
    SetInitialSize(size);
    Bind(wxEVT_PAINT, &wxStaticBitmapPreviewEx::OnPaint, this);
    return true;
}

// Draws from back to front, so the order of the steps decides what stays visible. It changes no
// member, so a picture can be made without a paint event.
wxBitmap wxStaticBitmapPreviewEx::Render() const {
    const wxSize size = GetClientSize();
    wxBitmap bitmap(std::max(size.x, 1), std::max(size.y, 1));
    wxMemoryDC dc(bitmap);
    dc.SetBrush(wxBrush(kPreviewBackground));
    dc.SetPen(*wxBLACK_PEN);
    dc.DrawRectangle(0, 0, size.x, size.y);
    // Until SetOwner is called the preview is an empty framed area.
    if (!owner_)
        return bitmap;
    try {
        const CPreviewFunctions::Margins margins = owner_->GetMarginRect();
        const PreviewLayout l =
            ComputePreviewLayout(size, owner_->GetPaperSize(), owner_->IsLandscape(), owner_->IsMetric(),
                                 owner_->GetPaperRect().height, margins);
        dc.SetPen(wxPen(kShadow));
        dc.SetBrush(wxBrush(kShadow));
        // Drawn before the page, which covers all but a 2-pixel strip at the right and lower
        // edges.
        dc.DrawRectangle(l.pageRect.x + 2, l.pageRect.y + 2, l.page.x, l.page.y);
        dc.SetPen(*wxBLACK_PEN);
        dc.SetBrush(*wxWHITE_BRUSH);
        dc.DrawRectangle(l.pageRect);
        if (l.band) {
            dc.SetBrush(wxBrush(kBand));
            // The band is the whole page in grey; the printable area is painted white over it, so
            // no separate margin strips are needed.
            dc.DrawRectangle(l.pageRect);
            if (!l.printable.IsEmpty()) {
                dc.SetPen(*wxWHITE_PEN);
                dc.SetBrush(*wxWHITE_BRUSH);
                dc.DrawRectangle(l.printable);
            }
        }
        // The printable area may have left a white pen, in which the arrow shafts would not show.
        dc.SetPen(*wxBLACK_PEN);
        for (const auto& a : l.widthArrows)
            DrawArrow(dc, a.from, a.to);
        for (const auto& a : l.heightArrows)
            DrawArrow(dc, a.from, a.to);
        // Fitted to the height label, whose band is narrow; the width label is drawn in the same
        // font so that both match.
        dc.SetFont(LabelFont(dc, l.heightText, l.heightLabel.width));
        dc.SetBackgroundMode(wxBRUSHSTYLE_TRANSPARENT);
        dc.SetTextForeground(*wxBLACK);
        dc.DrawLabel(l.heightText, l.heightLabel, l.heightLabelAlign);
        dc.DrawLabel(l.widthText, l.widthLabel, l.widthLabelAlign);
    } catch (const std::exception&) {
        // A failing owner leaves what was drawn so far.
    }
    return bitmap;
}

void wxStaticBitmapPreviewEx::OnPaint(wxPaintEvent&) {
    wxPaintDC dc(this);
    // Kept as a member so that LastFrame returns exactly the bitmap copied here.
    lastFrame_ = Render();
    wxMemoryDC memory(lastFrame_);
    dc.Blit(0, 0, lastFrame_.GetWidth(), lastFrame_.GetHeight(), &memory, 0, 0);
}

// --- XRC ---

namespace {
// Remembers which resource object has the handler. The registration and the handler's destructor
// share this one variable.
wxXmlResource*& HandlersAddedTo() {
    static wxXmlResource* resource = nullptr;
    return resource;
}
}  // namespace

class PanelWidgetsXmlHandler : public wxXmlResourceHandler {
public:
    PanelWidgetsXmlHandler() { AddWindowStyles(); }
    ~PanelWidgetsXmlHandler() override {
        // The resource object deletes its handlers. Clearing the entry here lets a later resource
        // object, even one at the same address, get a handler again.
        if (HandlersAddedTo() == GetResource())
            HandlersAddedTo() = nullptr;
    }

    bool CanHandle(wxXmlNode* node) override {
        for (const char* name : {"wxStaticCaptionBase", "wxStaticCaption", "wxStaticCaptionDescription",
                                 "wxStaticToolBar", "wxStaticImage", "wxStaticBitmapPreviewEx"})
            if (IsOfClass(node, name))
                return true;
        return false;
    }

    // Builds the control in two steps, construction and then Create, and lets SetupWindow apply
    // the common XRC properties. A class without a branch of its own becomes the plain base.
    wxObject* DoCreateResource() override {
        wxWindow* parent = m_parentAsWindow;
        if (m_class == "wxStaticImage") {
            auto* image = new wxStaticImage;
            image->Create(parent, GetID(), GetPosition(), GetSize(), GetStyle(), GetName());
            SetupWindow(image);
            return image;
        }
        if (m_class == "wxStaticBitmapPreviewEx") {
            auto* preview = new wxStaticBitmapPreviewEx;
            preview->Create(parent, GetID(), GetPosition(), GetSize(), GetStyle(), GetName());
            SetupWindow(preview);
            return preview;
        }
        wxStaticCaptionBase* caption = nullptr;
        if (m_class == "wxStaticCaption")
            caption = new wxStaticCaption;
        else if (m_class == "wxStaticCaptionDescription")
            caption = new wxStaticCaptionDescription;
        else if (m_class == "wxStaticToolBar")
            caption = new wxStaticToolBar;
        else
            caption = new wxStaticCaptionBase;
        caption->Create(parent, GetID(), GetText("label", false), GetPosition(), GetSize(), GetStyle(),
                        GetName());
        SetupWindow(caption);
        if (auto* strip = dynamic_cast<wxStaticToolBar*>(caption)) {
            strip->Bind(wxEVT_SIZE, &wxStaticToolBar::OnSize, strip);
            // Set here so that OnSize, which the SetSize below may trigger, finds a toolbar and
            // does not make a second one.
            strip->toolbar_ = new wxHelpToolbar(strip);
            // The toolkit hides tools that do not fit, so the strip grows to the toolbar.
            wxSize size = strip->GetSize();
            // Raises only the dimension that is too small: a strip of 20 by 40 with a toolbar of
            // 30 by 32 becomes 30 by 40.
            size.IncTo(strip->toolbar_->GetBestSize());
            strip->SetMinSize(size);
            strip->SetSize(size);
            strip->toolbar_->SetSize(strip->GetClientSize());
        }
        return caption;
    }
};

wxStaticBitmapPreviewEx* AttachPagePreview(wxWindow* parent, const wxString& placeName, const wxSize& size,
                                           CPreviewFunctions* owner) {
    auto* preview = new wxStaticBitmapPreviewEx;
    preview->Create(parent, wxID_ANY, wxDefaultPosition, size, 0, "wxStaticBitmapPreviewEx");
    // The preview must exist before it can be attached, so a missing place is noticed only here
    // and the new window is destroyed again.
    if (!wxXmlResource::Get()->AttachUnknownControl(placeName, preview, parent)) {
        preview->Destroy();
        return nullptr;
    }
    // The pointer is kept without ownership, so the owner must outlive the preview's painting.
    preview->SetOwner(owner);
    return preview;
}

void AddPanelWidgetHandlers() {
    wxXmlResource* resource = wxXmlResource::Get();
    if (!resource || HandlersAddedTo() == resource)
        return;
    auto* handler = new PanelWidgetsXmlHandler;
    handler->SetParentResource(resource);
    // The resource object takes ownership of the handler, and inserting puts it ahead of those
    // already registered.
    resource->InsertHandler(handler);
    HandlersAddedTo() = resource;
}

}  // namespace tarvo::ui::dialogs
