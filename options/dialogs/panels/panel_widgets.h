#pragma once
// The small windows that the option panels and the paper-form dialogs place through their XRC
// resources: the white panel header (caption, description, spacers and the help button strip),
// a picture, and the page preview that draws a scaled sheet with its margins and dimension
// arrows. They are generic windows drawn by the program (the toolkit's native labels cannot be
// drawn on); each draws into an off-screen bitmap of its client size that is copied to the
// screen in one step, so that repainting does not flicker.

#include "options/dialogs/model/page_geometry.h"

#include <wx/bitmap.h>
#include <wx/control.h>
#include <wx/toolbar.h>

#include <array>
#include <cstdint>

class CxImage;

namespace tarvo::ui::dialogs {

// The page geometry a preview shows, provided by the window that owns the preview.
class CPreviewFunctions {
public:
    using Margins = page::Margins;
    // The paper form as defined (portrait), in thousandths of a millimetre.
    virtual wxSize GetPaperSize() = 0;
    virtual bool IsLandscape() = 0;
    // Labels in millimetres (else inches).
    virtual bool IsMetric() = 0;
    // (0, 0, width, height) of the page as it stands, in thousandths of an inch.
    virtual wxRect GetPaperRect() = 0;
    // The margins as drawn on the page as it stands, in thousandths of an inch.
    virtual Margins GetMarginRect() = 0;

protected:
    ~CPreviewFunctions() = default;
};

// Where a preview of a client size draws its parts, in pixels of the client area.
struct PreviewLayout {
    struct Arrow {
        wxPoint from, to;
    };
    wxSize page;        // the page's pixel size (0 by 0 for a page of zero width)
    wxRect pageRect;    // the page's outline
    bool band = false;  // the grey margin band is drawn
    wxRect printable;   // the white printable area inside the band (may be empty)
    wxRect widthBand, heightBand;
    std::array<Arrow, 2> widthArrows, heightArrows;
    wxRect widthLabel, heightLabel;
    int widthLabelAlign = 0, heightLabelAlign = 0;  // wxALIGN_* flags
    wxString widthText, heightText;
};

// The layout for a client size and the owner's geometry (see CPreviewFunctions).
PreviewLayout ComputePreviewLayout(wxSize client, wxSize paper, bool landscape, bool metric,
                                   int paperRectHeight, const CPreviewFunctions::Margins& margins);

// A paper length (thousandths of a millimetre) as a label: "210 mm", or "8.5"" in inches.
wxString FormatPaperLength(long length, bool metric);

// Fills its client area white and draws its content on top.
class wxStaticCaptionBase : public wxControl {
public:
    wxStaticCaptionBase() = default;
    bool Create(wxWindow* parent, wxWindowID id, const wxString& label,
                const wxPoint& pos = wxDefaultPosition, const wxSize& size = wxDefaultSize, long style = 0,
                const wxString& name = "wxStaticCaptionBase");

protected:
    virtual void DrawContent(wxDC&) {}
    wxSize DoGetBestClientSize() const override;
    bool AcceptsFocus() const override { return false; }

private:
    void OnPaint(wxPaintEvent&);
};

// The panel's title: large bold blue text, one line, vertically centred.
class wxStaticCaption : public wxStaticCaptionBase {
public:
    static wxFont TitleFont();

protected:
    void DrawContent(wxDC& dc) override;
    wxSize DoGetBestClientSize() const override;
};

// The panel's description in the control's own font, from the top left.
class wxStaticCaptionDescription : public wxStaticCaptionBase {
protected:
    void DrawContent(wxDC& dc) override;
    wxSize DoGetBestClientSize() const override;
};

// A flat toolbar with the one help tool; its command asks for the help of the panel around it.
class wxHelpToolbar : public wxToolBar {
public:
    static constexpr int kHelpToolId = 1129;
    explicit wxHelpToolbar(wxWindow* parent);

private:
    void OnTool(wxCommandEvent&);
};

// The white strip at the header's right end that holds the help toolbar.
class wxStaticToolBar : public wxStaticCaptionBase {
public:
    wxHelpToolbar* GetHelpToolbar() const { return toolbar_; }

private:
    void OnSize(wxSizeEvent& event);

    wxHelpToolbar* toolbar_ = nullptr;
    friend class PanelWidgetsXmlHandler;
};

// A picture of the image library on the parent's background colour; the image belongs to the
// caller, who keeps it alive while the picture may paint.
class wxStaticImage : public wxControl {
public:
    wxStaticImage() = default;
    bool Create(wxWindow* parent, wxWindowID id, const wxPoint& pos, const wxSize& size, long style,
                const wxString& name);
    // Keeps the image and takes its size as the minimum size.
    void SetImage(const CxImage* image);
    const CxImage* GetImage() const { return image_; }

protected:
    bool AcceptsFocus() const override { return false; }

private:
    void OnPaint(wxPaintEvent&);
    const CxImage* image_ = nullptr;
};

// The page preview; its owner gives the geometry and refreshes it when that changes.
class wxStaticBitmapPreviewEx : public wxControl {
public:
    wxStaticBitmapPreviewEx() = default;
    bool Create(wxWindow* parent, wxWindowID id, const wxPoint& pos, const wxSize& size, long style,
                const wxString& name);
    void SetOwner(CPreviewFunctions* owner) { owner_ = owner; }
    // The picture for the current client size and geometry.
    wxBitmap Render() const;
    // What the last paint put on the screen.
    const wxBitmap& LastFrame() const { return lastFrame_; }

protected:
    bool AcceptsFocus() const override { return false; }

private:
    void OnPaint(wxPaintEvent&);
    CPreviewFunctions* owner_ = nullptr;
    wxBitmap lastFrame_;
};

// A preview of the owner's page put in the place of the layout's unknown control of that name;
// null (and nothing made) when the layout has no such place.
wxStaticBitmapPreviewEx* AttachPagePreview(wxWindow* parent, const wxString& placeName, const wxSize& size,
                                           CPreviewFunctions* owner);

// Adds the XRC handler of these windows (classes "wxStaticCaptionBase", "wxStaticCaption",
// "wxStaticCaptionDescription", "wxStaticToolBar", "wxStaticImage", "wxStaticBitmapPreviewEx")
// to the global resource object, once per resource object. Panels call it before they load.
void AddPanelWidgetHandlers();

}  // namespace tarvo::ui::dialogs
