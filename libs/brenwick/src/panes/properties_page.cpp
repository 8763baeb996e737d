// The "General" page of a document's properties: what the file is and says of itself. Read only.
#include "brenwick_internal.h"
#include "engine_text.h"
#include "document_model.h"
#include "panes/engine_panes.h"
#include "panes/option_pages.h"

#include "brenwick/client.h"
#include "brenwick/model.h"
#include "brenwick/options.h"

#include <wx/panel.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/utils.h>

#include <algorithm>

namespace brenwick {
namespace {

// Shows a document's path, page count, first page's size, PDF version, title, author and producer
// as read-only fields in a two-column grid. RegisterPropertiesPage gives the client's pane manager
// a static creator, whose createPane overloads return a page that already counts one reference.
// The page starts empty; setDocumentOptions finds the model, clears the grid and refills it
// through Row, so it can run again for another document. Validate, apply and commit just report
// success, as there is nothing to edit.
class GeneralPage final : public wxPanel, public ITarvoOptionsPane, public ITarvoDocOptionPane {
public:
    explicit GeneralPage(wxWindow* parent) : wxPanel(parent, wxID_ANY) {
        SetHelpText("@@HelpDocumentProperties@@");
        grid_ = new wxFlexGridSizer(2, 4, 8);
        // Extra width goes to the value column alone; the labels keep their natural width.
        grid_->AddGrowableCol(1);
        auto* top = new wxBoxSizer(wxVERTICAL);
        top->Add(grid_, 1, wxEXPAND | wxALL, 8);
        SetSizer(top);
    }

    HRESULT queryInterface(const char* id, void** out) override {
        if (!out)
            return E_POINTER;
        // With several base classes the address can differ from one interface to another, so the
        // cast to the requested base must come before the pointer is stored as void.
        if (TarvoIidEquals(id, ITarvoUnknown::iid) || TarvoIidEquals(id, ITarvoOptionsPane::iid))
            *out = static_cast<ITarvoOptionsPane*>(this);
        else if (TarvoIidEquals(id, ITarvoDocOptionPane::iid))
            *out = static_cast<ITarvoDocOptionPane*>(this);
        else {
            *out = nullptr;
            return E_NOINTERFACE;
        }
        ++refs_;
        return S_OK;
    }
    uint32_t addRef() override { return ++refs_; }
    // The last reference destroys the page's window.
    uint32_t release() override {
        // Returns a literal 0 because Destroy may already have deleted the object, and refs_ must
        // not be read after that.
        if (--refs_ == 0) {
            Destroy();
            return 0;
        }
        return refs_;
    }

    HRESULT setDocumentOptions(ITarvoClientWindow* window) override {
        ITarvoComPtr<ITarvoModelInfo> info;
        // The active model stands in when there is no window or getModel fails. If getModel
        // succeeds but FindModel finds nothing, there is no such fallback and the call ends in
        // E_FAIL.
        Model* model = window && SUCCEEDED(window->getModel(info)) ? FindModel(info.get()) : ActiveModel();
        // Passing true deletes the old labels and fields as well, so a repeated call does not pile
        // up rows. It happens before the model check, so a failed call leaves an empty page and
        // not the previous document's values.
        grid_->Clear(true);
        if (!model)
            return E_FAIL;
        const PdfSource* source = model->Source();
        // Without a source the rows below show a default FileInfo and a page count of 0.
        const PdfSource::FileInfo file = source ? source->Info() : PdfSource::FileInfo{};
        Row(L"DocProps.Path", "Path:", model->Path(), "Path");
        Row(L"DocProps.Pages", "Pages:", wxString::Format("%zu", source ? source->PageCount() : 0), "Pages");
        // Page index 0 is valid only when there is at least one page; otherwise the size row is
        // left out.
        if (source && source->PageCount() > 0)
            Row(L"DocProps.PageSize", "Page size:", PageSize(source->PageWidth(0), source->PageHeight(0)),
                "PageSize");
        Row(L"DocProps.Version", "PDF version:", file.version, "Version");
        Row(L"DocProps.DocTitle", "Title:", file.title, "Title");
        Row(L"DocProps.Author", "Author:", file.author, "Author");
        Row(L"DocProps.Producer", "Producer:", file.producer, "Producer");
        Layout();
        return S_OK;
    }

    HRESULT focusConflict() override { return S_OK; }
    HRESULT getComplianceState(PaneComplianceState*) override { return S_OK; }
    wxWindow* getWindow() override { return this; }
    HRESULT validate() override { return S_OK; }
    HRESULT apply() override { return S_OK; }
    HRESULT commit() override { return S_OK; }
    HRESULT resetDefaults() override { return S_OK; }
    HRESULT getTitle(wxString& title) override {
        title = TranslateOr(L"DocProps.General", "General");
        return S_OK;
    }
    HRESULT getDescription(wxString& description) override {
        description =
            TranslateOr(L"DocProps.General.Description", "The document's file and what it says of itself");
        return S_OK;
    }

private:
    // The size given in points, in the user's measurement system: whole millimetres, or inches
    // to two decimals.
    static wxString PageSize(double width, double height) {
        // A point is 1/72 inch and an inch is 25.4 mm, so 595 x 842 points show as 210 and 297
        // millimetres, or as 8.26 and 11.69 inches. Without a session or client, millimetres are
        // used.
        Session* session = CurrentSession();
        ITarvoClientApp* client = session ? session->Client() : nullptr;
        if (!client || client->isMetricSystem())
            return InWords(EngineText(
                "DocProps.PageSize.Millimetres",
                {wxString::Format("%.0f", width * 25.4 / 72), wxString::Format("%.0f", height * 25.4 / 72)}));
        return InWords(EngineText("DocProps.PageSize.Inches", {wxString::Format("%.2f", width / 72),
                                                               wxString::Format("%.2f", height / 72)}));
    }

    void Row(const wchar_t* key, const char* english, const wxString& value, const char* name) {
        grid_->Add(new wxStaticText(this, wxID_ANY, TranslateOr(key, english)), 0, wxALIGN_CENTER_VERTICAL);
        auto* field = new wxTextCtrl(this, wxID_ANY, value, wxDefaultPosition, wxDefaultSize, wxTE_READONLY);
        field->SetName(name);
        // Wide enough for the whole value, up to half the screen; a longer one scrolls in its field.
        // Two characters more: the entry's padding is known exactly only once it is shown.
        const int wanted =
            field->GetSizeFromTextSize(field->GetTextExtent(value).x).x + 2 * field->GetCharWidth();
        // On a display 1920 pixels wide the limit is 960; the floor of 200 applies to displays
        // narrower than 400. The minimum is set only when the text needs more than the field's
        // best width, and -1 leaves the height to the control.
        const int most = std::max(wxGetDisplaySize().x / 2, 200);
        if (wanted > field->GetBestSize().x)
            field->SetMinSize(wxSize(std::min(wanted, most), -1));
        grid_->Add(field, 1, wxEXPAND);
    }

    wxFlexGridSizer* grid_;
    uint32_t refs_ = 1;
};

class GeneralPageCreator final : public ITarvoOptionsPaneCreator, public ITarvoPropPagePaneCreator {
public:
    HRESULT queryInterface(const char* id, void** out) override {
        if (!out)
            return E_POINTER;
        if (TarvoIidEquals(id, ITarvoUnknown::iid) || TarvoIidEquals(id, ITarvoOptionsPaneCreator::iid))
            *out = static_cast<ITarvoOptionsPaneCreator*>(this);
        else if (TarvoIidEquals(id, ITarvoPropPagePaneCreator::iid))
            *out = static_cast<ITarvoPropPagePaneCreator*>(this);
        else {
            *out = nullptr;
            return E_NOINTERFACE;
        }
        addRef();
        return S_OK;
    }
    uint32_t addRef() override { return ++refs_; }
    // The count stays at 1 or above and nothing is deleted, since the creator is a static object.
    uint32_t release() override { return refs_ > 1 ? --refs_ : 1; }

    HRESULT createPane(wxWindow* parent, ITarvoOptionsPane** pane) override {
        if (!pane)
            return E_POINTER;
        *pane = new GeneralPage(parent);  // made with its one reference
        return S_OK;
    }
    // The same page for callers of the other creator interface, also with its one reference
    // already counted. ITarvoDocOptionPane has to be asked for through queryInterface.
    HRESULT createPane(wxWindow* parent, ITarvoUnknown** pane) override {
        if (!pane)
            return E_POINTER;
        *pane = static_cast<ITarvoOptionsPane*>(new GeneralPage(parent));
        return S_OK;
    }

private:
    uint32_t refs_ = 1;
};

// Has static lifetime because registerPane is given its address, which may be used long after the
// registering call returns.
GeneralPageCreator g_generalCreator;

}  // namespace

void RegisterPropertiesPage(ITarvoClientApp* client) {
    ITarvoComPtr<ITarvoDocOptionPanesManager> manager;
    // If the client is null or has no pane manager, the page is simply not registered and the
    // caller is not told.
    if (client && SUCCEEDED(client->queryInterface(ITarvoDocOptionPanesManager::iid, manager.putVoid())) &&
        manager)
        manager->registerPane(L"DocProps.Title", L"DocProps.General", &g_generalCreator);
}

}  // namespace brenwick
