// The Edit commands' actions handed to an engine object's clipboard and selection interfaces.
#include "app/document/engine_edit_target.h"

#include "app/transfer/data_object.h"

#include <wx/dataobj.h>

namespace tarvo::ui::document {

// Only an exact S_OK means yes, here and in the other Can queries: S_FALSE is a success code too,
// and SUCCEEDED would take that no for a yes.
bool EngineEditTarget::CanCut() {
    auto x = GetEngineDataExchange();
    return x && x->canCut() == S_OK;
}
bool EngineEditTarget::CanCopy() {
    auto x = GetEngineDataExchange();
    return x && x->canCopy() == S_OK;
}
bool EngineEditTarget::CanPaste(const wxDataFormat& format) {
    auto x = GetEngineDataExchange();
    return x && x->canPaste(format) == S_OK;
}

void EngineEditTarget::CutOrCopy(bool cut) {
    auto x = GetEngineDataExchange();
    if (!x)
        return;
    wxDataObject* data = nullptr;
    if ((cut ? x->cut(&data) : x->copy(&data)) == S_OK && data)
        tarvo::ui::clipboard::CopyToClipboard(GetClipboardOwner(), data);
    // The object belongs to this method once the engine has handed it over, and goes whether or
    // not it was copied; deleting null does nothing.
    delete data;
}

void EngineEditTarget::Cut() {
    CutOrCopy(true);
}
void EngineEditTarget::Copy() {
    CutOrCopy(false);
}

void EngineEditTarget::Paste() {
    auto x = GetEngineDataExchange();
    if (!x)
        return;
    auto* data = new shared::dnd::DataObject;
    // The object is counted, not deleted: this reference keeps it alive through the paste, and
    // Release gives it up afterwards.
    data->AddRef();
    data->FillFromClipboard();
    x->paste(*data, 0);
    data->Release();
}

bool EngineEditTarget::CanSelectAll() {
    auto s = GetEngineSelection();
    return s && s->canSelectAll() == S_OK;
}
void EngineEditTarget::SelectAll() {
    if (auto s = GetEngineSelection())
        s->selectAll();
}
bool EngineEditTarget::CanDeselectAll() {
    auto s = GetEngineSelection();
    return s && s->canDeselectAll() == S_OK;
}
bool EngineEditTarget::DeselectEngineSelection() {
    auto s = GetEngineSelection();
    // Any success code counts here, S_FALSE included, unlike in the Can queries.
    return s && SUCCEEDED(s->deselectAll());
}
void EngineEditTarget::DeselectAll() {
    // The result is dropped. A window that must redraw after a deselection overrides this and
    // tests the result itself, as PdfCanvas does.
    DeselectEngineSelection();
}
bool EngineEditTarget::CanDeleteSelection() {
    auto s = GetEngineSelection();
    return s && s->canDeleteSelection() == S_OK;
}
void EngineEditTarget::DeleteSelection() {
    if (auto s = GetEngineSelection())
        s->deleteSelection();
}

}  // namespace tarvo::ui::document
