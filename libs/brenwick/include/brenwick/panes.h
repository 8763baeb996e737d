#pragma once
// Palettes and auxiliary document panes that the engine offers, their data exchange and selection.

#include "brenwick/export.h"
#include "brenwick/unknown.h"

#include <wx/bmpbndl.h>
#include <wx/event.h>
#include <wx/panel.h>
#include <wx/string.h>

#include <cstdint>

class ITarvoModelInfo;
class ITarvoPalettePane;
class ITarvoAuxPane;
class ITarvoAuxDocumentPaneInfo;
class wxDataFormat;
class wxDataObject;
class wxWindow;

class ITarvoPaletteDescription : public ITarvoUnknown {
public:
    static constexpr const char* iid = "Tarvo.ITarvoPaletteDescription";
    virtual HRESULT getPaletteName(wxString& name) = 0;
    virtual HRESULT createPane(wxWindow* parent, ITarvoPalettePane** pane) = 0;  // out+1

protected:
    ~ITarvoPaletteDescription() = default;
};

class ITarvoPalettePane : public ITarvoUnknown {
public:
    static constexpr const char* iid = "Tarvo.ITarvoPalettePane";
    virtual wxBitmapBundle getIcon() = 0;
    virtual HRESULT getTitle(wxString& title) = 0;  // already translated
    virtual wxWindow* getWindow() = 0;

protected:
    ~ITarvoPalettePane() = default;
};

class ITarvoAuxPaneType : public ITarvoUnknown {
public:
    static constexpr const char* iid = "Tarvo.ITarvoAuxPaneType";
    virtual HRESULT getPaneInfo(ITarvoAuxDocumentPaneInfo** info) = 0;  // out+1
    // model may be null.
    virtual HRESULT createPane(wxWindow* parent, ITarvoModelInfo* model, ITarvoAuxPane** pane) = 0;

protected:
    ~ITarvoAuxPaneType() = default;
};

class ITarvoAuxPane : public ITarvoUnknown {
public:
    static constexpr const char* iid = "Tarvo.ITarvoAuxPane";
    virtual HRESULT getName(wxString& name) = 0;  // equal to the type name
    virtual wxBitmapBundle getIcon() = 0;
    virtual HRESULT getCaption(wxString& caption) = 0;  // a key the program translates
    virtual HRESULT onPaneShown(bool shown) = 0;
    virtual wxWindow* getWindow() = 0;

protected:
    ~ITarvoAuxPane() = default;
};

class ITarvoAuxDocumentPaneInfo : public ITarvoUnknown {
public:
    static constexpr const char* iid = "Tarvo.ITarvoAuxDocumentPaneInfo";
    virtual HRESULT getName(wxString& name) = 0;
    virtual wxBitmapBundle getIcon() = 0;
    virtual HRESULT getTitle(wxString& title) = 0;  // translated
    virtual uint32_t getShortcut() = 0;             // packed; 0 none

protected:
    ~ITarvoAuxDocumentPaneInfo() = default;
};

// Clipboard exchange of views and panes; queries answer S_OK for yes.
class ITarvoOLEDataExchange : public ITarvoUnknown {
public:
    static constexpr const char* iid = "Tarvo.ITarvoOLEDataExchange";
    virtual HRESULT canCopy() = 0;
    virtual HRESULT canCut() = 0;
    // A new object the caller owns.
    virtual HRESULT copy(wxDataObject** data) = 0;
    virtual HRESULT cut(wxDataObject** data) = 0;
    virtual HRESULT canPaste(const wxDataFormat& format) = 0;
    virtual HRESULT getPasteFormats(uint32_t* count) = 0;
    virtual HRESULT paste(const wxDataObject& data, int reserved) = 0;

protected:
    ~ITarvoOLEDataExchange() = default;
};

class ITarvoSelectionSetBase : public ITarvoUnknown {
public:
    static constexpr const char* iid = "Tarvo.ITarvoSelectionSetBase";
    virtual HRESULT canSelectAll() = 0;
    virtual HRESULT selectAll() = 0;
    virtual HRESULT canDeselectAll() = 0;
    virtual HRESULT deselectAll() = 0;
    virtual HRESULT canDeleteSelection() = 0;
    virtual HRESULT deleteSelection() = 0;

protected:
    ~ITarvoSelectionSetBase() = default;
};

// A drop hands over one format of a drag, so the page rows of a document pane travel in one
// format of their own: the drop directive ("Tarvo.Insert.as.Pages" and its kin) on the first line,
// in UTF-8, then the dragged files as a text/uri-list. The drag offers the plain file list too.
constexpr const char* kTarvoPageDragFormat = "application/x-penvale-page-drag";

// Panel base of the engine's palette contents.
class BRENWICK_API GenericPalettePanel : public wxPanel {
public:
    GenericPalettePanel() = default;
    GenericPalettePanel(wxWindow* parent, wxWindowID id = wxID_ANY);
    // Called when the panel is the first child of a palette that becomes (in)active.
    virtual void ActivatePanel(bool active);

private:
    wxDECLARE_DYNAMIC_CLASS(GenericPalettePanel);
};

// Sent synchronously to pane windows after the language changed.
wxDECLARE_EXPORTED_EVENT(BRENWICK_API, wxEVT_TARVO_LOCALE_CHANGED, wxCommandEvent);
