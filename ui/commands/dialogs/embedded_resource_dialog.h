#pragma once
// The base of the program's dialogs whose layout is an XRC resource built into the program: it
// is made empty, filled from the resource, shown in the menu font (again after the system's
// look changed) and run centred on its owner. GUI thread only.

#include <wx/dialog.h>

namespace tarvo::ui::dialogs {

class EmbeddedResourceDialog : public wxDialog {
public:
    EmbeddedResourceDialog();
    ~EmbeddedResourceDialog() override;

    // Builds the dialog from the wxDialog object of the program's XRC resource, then gives it the
    // menu font. False, without a message, when the resource or the object is missing.
    bool LoadFromResource(const wxString& resourceName, const wxString& resourceType,
                          const wxString& objectName, wxWindow* parent);
    // The menu font on the window and every window below it.
    static void ApplyMenuFont(wxWindow* window);

    // Centred on its owner, then run modally.
    int ShowModal() override;

protected:
    // The system's look changed: the menu font again and a new layout.
    virtual void OnSystemSettingsChanged();

private:
    void SettingsChanged() { OnSystemSettingsChanged(); }
};

}  // namespace tarvo::ui::dialogs
