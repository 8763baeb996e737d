#pragma once
// The engine's panes and views copy text and take nothing in: one answer for the whole data
// exchange, from two questions its owner answers.

#include "brenwick/panes.h"

#include <wx/dataobj.h>
#include <wx/string.h>

namespace brenwick {

class TextCopyExchange : public ITarvoOLEDataExchange {
public:
    HRESULT canCopy() override { return CanCopyText() ? S_OK : S_FALSE; }
    HRESULT canCut() override { return S_FALSE; }
    HRESULT copy(wxDataObject** data) override {
        if (!data)
            return E_POINTER;
        *data = nullptr;
        if (!CanCopyText())
            return S_FALSE;
        *data = new wxTextDataObject(CopyText());
        return S_OK;
    }
    HRESULT cut(wxDataObject** data) override {
        if (data)
            *data = nullptr;
        return S_FALSE;
    }
    HRESULT canPaste(const wxDataFormat&) override { return S_FALSE; }
    HRESULT getPasteFormats(uint32_t* count) override {
        if (count)
            *count = 0;
        return S_FALSE;
    }
    HRESULT paste(const wxDataObject&, int) override { return S_FALSE; }

protected:
    ~TextCopyExchange() = default;
    // Whether there is something to copy now, and what it is.
    virtual bool CanCopyText() = 0;
    virtual wxString CopyText() = 0;
};

}  // namespace brenwick
