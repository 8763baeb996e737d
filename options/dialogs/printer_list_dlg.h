#pragma once
// Picks one printer from the local printers and the network printer connections that the caller
// gathered; activating an item chooses it.

#include "options/dialogs/xrc_panel.h"

#include <wx/arrstr.h>

class wxListCtrl;

class PrinterListDlg : public tarvo::ui::dialogs::CXRCDialog {
public:
    PrinterListDlg(wxWindow* parent, const wxArrayString& localPrinters,
                   const wxArrayString& networkPrinters);

    bool IsLoaded() const { return list_ != nullptr; }
    // The selected item's text, or empty when none is selected.
    wxString GetSelectedPrinter() const;
    wxListCtrl* GetList() const { return list_; }

private:
    wxListCtrl* list_ = nullptr;
};

namespace tarvo::ui::dialogs {

// The printers a page may take its margins from: the spooler's local printers other than
// `except` (compared exactly) that can be opened, and its connections.
void GatherPrinters(const wxString& except, wxArrayString& local, wxArrayString& network);

}  // namespace tarvo::ui::dialogs
