#pragma once
// The virtual printer's user forms as the paper-forms dialogs see them: loaded from, added to and
// deleted from the spooler through the printer, and the plan that undoes a dialog's additions and
// removals on Cancel.

#include "platform/spooler/spooler.h"

#include <wx/string.h>

#include <vector>

namespace tarvo::ui::dialogs::forms {

// A printer opened for the length of one spooler operation; get() is null when it cannot be opened.
class OpenedPrinter {
public:
    explicit OpenedPrinter(const wxString& name) {
        error_ = platform::spooler::OpenPrinter(name.utf8_string(), &handle_);
        if (error_ != ERROR_SUCCESS)
            handle_ = nullptr;
    }
    ~OpenedPrinter() {
        if (handle_)
            platform::spooler::ClosePrinter(handle_);
    }
    OpenedPrinter(const OpenedPrinter&) = delete;
    OpenedPrinter& operator=(const OpenedPrinter&) = delete;
    platform::spooler::PrinterHandle get() const { return handle_; }
    // Why it could not be opened (ERROR_INVALID_PRINTER_NAME: no such printer is installed).
    DWORD Error() const { return error_; }

private:
    platform::spooler::PrinterHandle handle_ = nullptr;
    DWORD error_ = ERROR_SUCCESS;
};

// Sizes in thousandths of a millimetre.
struct FormEntry {
    wxString name;
    int width = 0;
    int height = 0;
    bool operator==(const FormEntry&) const = default;
};

// The printer's user forms in the spooler's order; empty when the printer cannot be opened.
std::vector<FormEntry> LoadUserForms(const wxString& printer);
// Adds a user form; false when the printer cannot be opened or the spooler refuses it, with the
// spooler's reason in `error` when given (as for the two below).
bool AddUserForm(const wxString& printer, const FormEntry& form, DWORD* error = nullptr);
// Deletes a form by name; false when the printer cannot be opened or the spooler refuses.
bool DeleteUserForm(const wxString& printer, const wxString& name, DWORD* error = nullptr);
// Replaces `oldName` by `form` so that the old form is never lost: a rename onto another existing
// form is refused up front; otherwise the new form is stored before the old one goes (a size-only
// edit updates the form in place). False, with the spooler as it was, when it did not work.
bool ReplaceUserForm(const wxString& printer, const wxString& oldName, const FormEntry& form,
                     DWORD* error = nullptr);

// Whether `forms` holds a form of this name, ignoring case.
bool ContainsForm(const std::vector<FormEntry>& forms, const wxString& name);

// What Cancel does: delete the forms added since opening, add back those removed since, with
// their size at opening. Names compare ignoring case; a form that only changed its size stays.
struct UndoPlan {
    std::vector<wxString> remove;
    std::vector<FormEntry> restore;
};
UndoPlan PlanCancelUndo(const std::vector<FormEntry>& atOpening, const std::vector<FormEntry>& current);

}  // namespace tarvo::ui::dialogs::forms
