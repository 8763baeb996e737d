/*
 * Fills an already constructed dialog from an embedded resource and puts the menu font on its
 * whole window tree. The constructor subscribes the object to the settings delegate and the
 * destructor removes it again. A change of system settings applies the font anew, and ShowModal
 * centres the dialog on its owner before the modal loop starts.
 */
#include "ui/commands/embedded_resource_dialog.h"

#include "ui/framework/delegate.h"
#include "ui/framework/framework_utils.h"
#include "ui/framework/xrc_loader.h"

namespace tarvo::ui::dialogs {

EmbeddedResourceDialog::EmbeddedResourceDialog() {
    events::SettingsChangedDelegate.Add(
        new events::CMethodDelegate0<EmbeddedResourceDialog>(this, &EmbeddedResourceDialog::SettingsChanged));
}

EmbeddedResourceDialog::~EmbeddedResourceDialog() {
    events::SettingsChangedDelegate.Remove(this);
}

bool EmbeddedResourceDialog::LoadFromResource(const wxString& resourceName, const wxString& resourceType,
                                              const wxString& objectName, wxWindow* parent) {
    res::EmbeddedResourcesLoader* loader = res::GetModuleResourcesLoader();
    if (!loader || !loader->LoadDialog(this, resourceName, resourceType, parent, objectName))
        return false;
    ApplyMenuFont(this);
    return true;
}

void EmbeddedResourceDialog::ApplyMenuFont(wxWindow* window) {
    if (!window)
        return;
    window->SetFont(GetMenuFont());
    for (wxWindow* child : window->GetChildren())
        ApplyMenuFont(child);
}

int EmbeddedResourceDialog::ShowModal() {
    CentreOnOwner(this);
    return wxDialog::ShowModal();
}

void EmbeddedResourceDialog::OnSystemSettingsChanged() {
    ApplyMenuFont(this);
    // Another font changes the best sizes of the controls, so the sizers have to run again after
    // it.
    Layout();
}

}  // namespace tarvo::ui::dialogs
