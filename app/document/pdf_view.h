#pragma once
// The document window of a PDF document: builds its canvas over a new viewport when it gets the
// model, lets the document window arrange the panes strip and navigation bar around it, and has
// the engine make the view that draws the model. GUI thread only.

#include "app/document/document_window.h"

namespace tarvo::ui::document {

class PdfCanvas;

class PdfView : public DocumentWindow {
public:
    explicit PdfView(wxWindow* parent);
    ~PdfView() override;

    // Builds the canvas, the children and the engine's view for the first model; a window that
    // shows a model already keeps it and builds nothing more (answers false).
    bool setModel(ITarvoComPtr<ITarvoModelInfo> model) override;

    PdfCanvas* GetPdfCanvas() const { return canvas_; }

protected:
    void OnSetFocus(wxFocusEvent& event);
    // A close request closes the window once, after the handler has returned.
    void OnCloseWindow(wxCloseEvent& event);

private:
    PdfCanvas* canvas_ = nullptr;  // a child window
    bool closing_ = false;
};

// Finds or makes the document window of the model (window registry id "PdfDocument", parameter
// the model's name), hands it the model and focuses its canvas. Null when no window was made.
PdfView* OpenPdfDocumentWindow(ITarvoModelInfo* model);

}  // namespace tarvo::ui::document
