// The virtual printer's user forms in the spooler.
#include "options/dialogs/model/custom_forms_store.h"

#include "platform/spooler/spooler.h"

namespace tarvo::ui::dialogs::forms {

namespace sp = platform::spooler;

namespace {

// The imageable area is the whole sheet, so a form carries no margins of its own: 210000 by 297000
// gives the area 0, 0, 210000, 297000.
sp::FORM_INFO_1 ToSpooler(const FormEntry& form) {
    sp::FORM_INFO_1 info;
    info.Flags = sp::FORM_USER;
    info.pName = form.name.utf8_string();
    info.Size = {form.width, form.height};
    info.ImageableArea = {0, 0, form.width, form.height};
    return info;
}

}  // namespace

std::vector<FormEntry> LoadUserForms(const wxString& printer) {
    std::vector<FormEntry> result;
    OpenedPrinter handle(printer);
    std::vector<sp::FORM_INFO_1> forms;
    // A printer that cannot be opened or listed gives the same empty list as one without user
    // forms.
    if (!handle.get() || sp::EnumForms(handle.get(), forms) != ERROR_SUCCESS)
        return result;
    for (const auto& form : forms) {
        // Forms with any other flag value, such as built-in ones, are left out.
        if (form.Flags == sp::FORM_USER)
            result.push_back(FormEntry{wxString::FromUTF8(form.pName), form.Size.cx, form.Size.cy});
    }
    return result;
}

namespace {

// Passes the answer on, and keeps it where the caller asked for it.
bool Succeeded(DWORD answer, DWORD* error) {
    // On success the caller's variable is set too, to ERROR_SUCCESS, so it never keeps an older
    // answer.
    if (error)
        *error = answer;
    return answer == ERROR_SUCCESS;
}

}  // namespace

bool AddUserForm(const wxString& printer, const FormEntry& form, DWORD* error) {
    OpenedPrinter handle(printer);
    if (!handle.get())
        return Succeeded(handle.Error(), error);
    return Succeeded(sp::AddForm(handle.get(), ToSpooler(form)), error);
}

bool DeleteUserForm(const wxString& printer, const wxString& name, DWORD* error) {
    OpenedPrinter handle(printer);
    if (!handle.get())
        return Succeeded(handle.Error(), error);
    return Succeeded(sp::DeleteForm(handle.get(), name.utf8_string()), error);
}

bool ReplaceUserForm(const wxString& printer, const wxString& oldName, const FormEntry& form, DWORD* error) {
    OpenedPrinter handle(printer);
    if (!handle.get())
        return Succeeded(handle.Error(), error);
    // A new size, or a change of case in the name, is one update in place, addressed by the old
    // name.
    if (form.name.CmpNoCase(oldName) == 0)
        return Succeeded(sp::SetForm(handle.get(), oldName.utf8_string(), ToSpooler(form)), error);
    sp::FORM_INFO_1 existing;
    // A name that already belongs to another form is refused before anything is written.
    if (sp::GetForm(handle.get(), form.name.utf8_string(), existing) == ERROR_SUCCESS)
        return Succeeded(ERROR_FILE_EXISTS, error);
    // A rename is an addition followed by a deletion. In this order a failed addition leaves the
    // old form as it was; deleting first could lose it.
    if (!Succeeded(sp::AddForm(handle.get(), ToSpooler(form)), error))
        return false;
    // If the old form cannot be removed, the new one is taken out again so that the two do not
    // stand side by side. The error reported is that of the first deletion, not of this clean-up.
    if (!Succeeded(sp::DeleteForm(handle.get(), oldName.utf8_string()), error)) {
        sp::DeleteForm(handle.get(), form.name.utf8_string());
        return false;
    }
    return true;
}

// Ignores case, as ReplaceUserForm does when it decides whether a name has changed.
bool ContainsForm(const std::vector<FormEntry>& forms, const wxString& name) {
    for (const auto& form : forms) {
        if (form.name.CmpNoCase(name) == 0)
            return true;
    }
    return false;
}

// Compares names only. With A and B at opening and B and C now, C is to be removed and A restored.
// A form renamed from A to D gives the same kind of pair: D goes and A returns with its opening
// size. A form that kept its name is in neither list, even if its size changed. Removal needs just
// the name, restoring the whole entry.
UndoPlan PlanCancelUndo(const std::vector<FormEntry>& atOpening, const std::vector<FormEntry>& current) {
    UndoPlan plan;
    for (const auto& form : current) {
        if (!ContainsForm(atOpening, form.name))
            plan.remove.push_back(form.name);
    }
    for (const auto& form : atOpening) {
        if (!ContainsForm(current, form.name))
            plan.restore.push_back(form);
    }
    return plan;
}

}  // namespace tarvo::ui::dialogs::forms
