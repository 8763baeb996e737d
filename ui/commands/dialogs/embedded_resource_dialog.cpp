#include "ui/commands/dialogs/embedded_resource_dialog.h"

#include "ui/framework/model/delegate.h"
#include "ui/framework/controls/framework_utils.h"
#include "ui/framework/controls/translation.h"
#include "ui/framework/xrc/xrc_loader.h"

#include <wx/control.h>
#include <wx/textentry.h>

namespace tarvo::ui::dialogs {

namespace {

// The resource's texts are the catalogue's: each label shows in the user's language.
void TranslateLabels(wxWindow* window) {
    for (wxWindow* child : window->GetChildren()) {
        if (auto* control = dynamic_cast<wxControl*>(child);
            control && !dynamic_cast<wxTextEntry*>(child) && !control->GetLabel().empty())
            control->SetLabel(res::Translate(control->GetLabel()));
        TranslateLabels(child);
    }
}

}  // namespace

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
    SetTitle(res::Translate(GetTitle()));
    TranslateLabels(this);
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
    // Every control here has the menu font set before the window exists (see ApplyMenuFont).
    FitAsShown(this);
    CentreOnOwner(this);
#ifdef __WXGTK__
    // wxGTK holds the first dialog of a run back until the window manager tells how thick its
    // frame is, and then lets the window manager place it (at the screen's corner). Shown at
    // once, it keeps the place given here.
    m_deferShow = false;
#endif
    return wxDialog::ShowModal();
}

void EmbeddedResourceDialog::OnSystemSettingsChanged() {
    ApplyMenuFont(this);
    Layout();
}

}  // namespace tarvo::ui::dialogs
