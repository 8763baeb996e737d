#pragma once
// The Edit commands' clipboard and selection actions for a window that shows an engine object
// (a document's view, an aux pane): each action goes to the engine object's own clipboard or
// selection interface, and does nothing when the object has none. GUI thread only.

#include "app/transfer/clipboard.h"
#include "app/transfer/selection.h"

#include "brenwick/panes.h"

class wxWindow;

namespace tarvo::ui::document {

class EngineEditTarget : public tarvo::ui::clipboard::DataExchange,
                         public tarvo::ui::selection::SelectionSet {
public:
    bool CanCut() override;
    bool CanCopy() override;
    bool CanPaste(const wxDataFormat& format) override;
    void Cut() override;
    void Copy() override;
    void Paste() override;
    bool CanSelectAll() override;
    void SelectAll() override;
    bool CanDeselectAll() override;
    void DeselectAll() override;
    bool CanDeleteSelection() override;
    void DeleteSelection() override;

protected:
    // The engine object's interfaces (with a reference), or null.
    virtual ITarvoComPtr<ITarvoOLEDataExchange> GetEngineDataExchange() const = 0;
    virtual ITarvoComPtr<ITarvoSelectionSetBase> GetEngineSelection() const = 0;
    // The window that puts cut or copied data on the clipboard.
    virtual wxWindow* GetClipboardOwner() = 0;
    // Whether the engine object took the deselection.
    bool DeselectEngineSelection();

private:
    void CutOrCopy(bool cut);
};

}  // namespace tarvo::ui::document
