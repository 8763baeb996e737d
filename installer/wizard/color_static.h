#pragma once
// Two small statics of the wizard: CColorStatic, the header band with its banner in the lower
// right corner and a line of text on white, and CBorderedStatic, a text with a thin black frame.

#include <wx/bmpbndl.h>
#include <wx/panel.h>
#include <wx/window.h>

#include <cstdint>

class wxStaticText;

namespace quenby {

// A colour as the original stores it (0x00BBGGRR); kSystemColour picks the system colour.
using COLORREF = std::uint32_t;
constexpr COLORREF kSystemColour = 0xFFFFFFFF;

class CColorStatic : public wxWindow {
public:
    CColorStatic(wxWindow* parent, wxWindowID id, const wxSize& size);

    // -1 (kSystemColour) restores the button text colour.
    void SetTextColor(COLORREF colour);
    COLORREF GetTextColor() const { return textColour_; }
    // -1 restores the button face colour.
    void SetBkColor(COLORREF colour);
    COLORREF GetBkColor() const { return bkColour_; }
    // Without a banner the control paints nothing.
    void SetBitmap(const wxBitmapBundle& banner);
    // Keeps the text; the caller refreshes.
    void SetText(const wxString& text) { text_ = text; }
    const wxString& GetText() const { return text_; }

    // The paint step: white ground, banner aligned to the lower right corner, text at the left.
    void Paint(wxDC& dc);

    // A static: Tab passes it by, as it could never show the focus.
    bool AcceptsFocus() const override { return false; }

private:
    void OnPaint(wxPaintEvent& event);

    COLORREF textColour_;
    COLORREF bkColour_;
    wxBitmapBundle banner_;
    wxString text_;
};

class CBorderedStatic : public wxPanel {
public:
    // The text wraps at `wrapWidth` pixels.
    CBorderedStatic(wxWindow* parent, const wxString& text, int wrapWidth);
    void SetLabelText(const wxString& text);
    wxStaticText* Text() const { return text_; }

    // A panel without focusable children takes the focus itself, which a static never shows.
    bool AcceptsFocus() const override { return false; }

private:
    wxStaticText* text_;
    int wrapWidth_;
};

// The wizard's banner, drawn for each scale.
wxBitmapBundle MakeBanner();

}  // namespace quenby
