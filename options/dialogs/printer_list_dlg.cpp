// The printer list dialog.
#include "options/dialogs/printer_list_dlg.h"

#include "options/dialogs/model/cups_destinations.h"
#include "platform/spooler/spooler.h"
#include "platform/base/utf16.h"
#include "resources/embedded.h"
#include "ui/framework/controls/framework_utils.h"

#include <wx/imaglist.h>
#include <wx/listctrl.h>
#include <wx/mstream.h>
#include <wx/stattext.h>
#include <wx/xrc/xmlres.h>

namespace {

// A 16 x 16 picture of an embedded icon; an empty bitmap when it is missing.
wxBitmap EmbeddedIcon(const char* name) {
    // The data is decoded as PNG despite the .ico names. The stream reads these bytes in place, so
    // they must outlive it.
    const auto bytes = penvale::res::Find("", "ICON", name);
    if (!bytes || bytes->empty())
        return wxBitmap();
    wxMemoryInputStream stream(bytes->data(), bytes->size());
    wxImage image(stream, wxBITMAP_TYPE_PNG);
    if (!image.IsOk())
        return wxBitmap();
    if (image.GetWidth() != 16 || image.GetHeight() != 16)
        image.Rescale(16, 16, wxIMAGE_QUALITY_HIGH);
    return wxBitmap(image);
}

}  // namespace

// If the layout or its list is missing, the constructor returns early with list_ null instead of
// throwing; callers find out through IsLoaded.
PrinterListDlg::PrinterListDlg(wxWindow* parent, const wxArrayString& localPrinters,
                               const wxArrayString& networkPrinters) {
    if (!LoadResource(this, "PrinterListDlg.xrc", "ID_PRINTER_LIST_DLG", parent))
        return;
    list_ = XRCCTRL(*this, "ID_PRINTERS_LIST", wxListCtrl);
    if (!list_)
        return;
    list_->SetFocus();
    note_ = XRCCTRL(*this, "ID_PRINTERS_NOTE", wxStaticText);
    if (note_)
        note_->Hide();
    auto* images = new wxImageList(16, 16, true, 2);
    for (const char* name : {"printer.ico", "netprinter.ico"}) {
        wxBitmap bitmap = EmbeddedIcon(name);
        // A missing icon still takes its slot. Skipping it would move the network picture from
        // index 1 to 0, and the rows below refer to pictures by index.
        if (!bitmap.IsOk()) {
            bitmap.Create(16, 16);
        }
        images->Add(bitmap);
    }
    // AssignImageList hands ownership to the list control, so the images are not deleted here.
    list_->AssignImageList(images, wxIMAGE_LIST_SMALL);
    // The row number runs on across both loops: with two local printers in rows 0 and 1, the first
    // network printer gets row 2.
    long row = 0;
    for (const auto& name : localPrinters)
        list_->InsertItem(row++, name, 0);
    for (const auto& name : networkPrinters)
        list_->InsertItem(row++, name, 1);
    list_->Bind(wxEVT_LIST_ITEM_ACTIVATED, [this](wxListEvent&) { EndDialog(wxID_OK); });
    // The dialog's data transfer has nothing to do here.
    Bind(wxEVT_INIT_DIALOG, [](wxInitDialogEvent&) {});
    Fit();
    tarvo::ui::CentreOnOwner(this, parent ? wxGetTopLevelParent(parent) : nullptr);
}

void PrinterListDlg::SetNote(const wxString& note) {
    if (!note_)
        return;
    // Wrap breaks the label currently set, so it follows SetLabel, and Fit comes last to measure
    // the wrapped and shown or hidden note.
    note_->SetLabel(note);
    note_->Wrap(250);
    note_->Show(!note.empty());
    Fit();
    // Grown by the note: centred again on its new size.
    tarvo::ui::CentreOnOwner(this, GetParent() ? wxGetTopLevelParent(GetParent()) : nullptr);
}

wxString PrinterListDlg::GetSelectedPrinter() const {
    if (!list_)
        return wxString();
    // Starting from -1 searches from the first row; the result is -1 when nothing is selected.
    const long item = list_->GetNextItem(-1, wxLIST_NEXT_ALL, wxLIST_STATE_SELECTED);
    return item >= 0 ? list_->GetItemText(item) : wxString();
}

namespace tarvo::ui::dialogs {

// A failed enumeration just contributes no names. CUPS goes last because its names are checked
// against both spooler lists.
PrinterLists GatherPrinters(const wxString& except) {
    namespace sp = platform::spooler;
    PrinterLists lists;
    const std::string skip = except.utf8_string();
    std::vector<sp::PRINTER_INFO_5> locals;
    if (sp::EnumPrinters(sp::PRINTER_ENUM_LOCAL, locals) == ERROR_SUCCESS) {
        // The length excludes the terminator, so 259 units pass and 260 do not. Opening is only a
        // probe, and the handle is closed at once.
        for (const auto& printer : locals) {
            // Printer names are bounded by 260 UTF-16 units, the terminator included.
            if (printer.pPrinterName == skip || platform::Utf8ToUtf16(printer.pPrinterName).size() >= 260)
                continue;
            sp::PrinterHandle handle = nullptr;
            if (sp::OpenPrinter(printer.pPrinterName, &handle) != ERROR_SUCCESS)
                continue;
            sp::ClosePrinter(handle);
            lists.local.Add(wxString::FromUTF8(printer.pPrinterName));
        }
    }
    std::vector<sp::PRINTER_INFO_1> connections;
    if (sp::EnumPrinters(sp::PRINTER_ENUM_CONNECTIONS, connections) == ERROR_SUCCESS) {
        for (const auto& printer : connections)
            lists.network.Add(wxString::FromUTF8(printer.pName));
    }
    const cups::Destinations destinations = cups::ListDestinations();
    lists.cupsAnswered = destinations.serverAnswered;
    // Names are checked against the growing lists, so repeats are dropped and local wins over
    // network. With "A" from the spooler, CUPS local "A", "B" and network "B", "C" add "B" to
    // local and "C" to network; cupsNames holds "B" and "C".
    auto addCups = [&](const std::vector<std::string>& names, wxArrayString& to) {
        for (const auto& name : names) {
            const wxString text = wxString::FromUTF8(name);
            if (text == except || lists.local.Index(text) != wxNOT_FOUND ||
                lists.network.Index(text) != wxNOT_FOUND)
                continue;
            to.Add(text);
            lists.cupsNames.Add(text);
        }
    };
    addCups(destinations.local, lists.local);
    addCups(destinations.network, lists.network);
    return lists;
}

}  // namespace tarvo::ui::dialogs
