#pragma once
// Picks one printer from the local printers and the network printer connections that the caller
// gathered; activating an item chooses it.

#include "options/dialogs/panels/xrc_panel.h"

#include <wx/arrstr.h>

class wxStaticText;

class wxListCtrl;

class PrinterListDlg : public tarvo::ui::dialogs::CXRCDialog {
public:
    PrinterListDlg(wxWindow* parent, const wxArrayString& localPrinters,
                   const wxArrayString& networkPrinters);

    bool IsLoaded() const { return list_ != nullptr; }
    // A line below the list (hidden while empty), such as why some printers are missing.
    void SetNote(const wxString& note);
    // The selected item's text, or empty when none is selected.
    wxString GetSelectedPrinter() const;
    wxListCtrl* GetList() const { return list_; }

private:
    wxListCtrl* list_ = nullptr;
    wxStaticText* note_ = nullptr;
};

namespace tarvo::ui::dialogs {

// The printers a page may take its margins from: the spooler's local printers other than
// `except` (compared exactly) that can be opened and its connections, then the CUPS server's
// local and network printers that the spooler does not name.
struct PrinterLists {
    wxArrayString local;
    wxArrayString network;
    wxArrayString cupsNames;  // the names that came from CUPS
    bool cupsAnswered = false;
};
PrinterLists GatherPrinters(const wxString& except);

}  // namespace tarvo::ui::dialogs
