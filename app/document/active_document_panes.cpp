/*
 * Gives pane commands and the engine's session the document that is active right now. Pane calls
 * go through one stateless forwarder that looks up the active palette on each call, so a command
 * never holds on to a window that may close. Activation runs the other way: once
 * InstallDocumentActivation has set the docking layer's callback, an activated palette is passed
 * to MakeEngineActiveDocument, which sets the session's model and then refreshes the client's UI.
 */
#include "app/document/active_document_panes.h"

#include "app/document/document_window.h"

#include "brenwick/client.h"
#include "brenwick/model.h"
#include "brenwick/session.h"
#include "brenwick/session_info.h"
#include "ui/framework/docking/palette.h"

namespace tarvo::ui::document {
namespace {

// Forwards to whichever document window is active at the moment of each call.
class ActivePanes final : public tarvo::ui::commands::DocumentPanes {
public:
    bool AreDocPanesShown() override { return Window() && Window()->AreDocPanesShown(); }
    void ShowDocPanes() override {
        if (DocumentWindow* w = Window())
            w->ShowDocPanes();
    }
    void HideDocPanes() override {
        if (DocumentWindow* w = Window())
            w->HideDocPanes();
    }
    bool IsDocPaneShown(const wxString& name) override { return Window() && Window()->IsDocPaneShown(name); }
    void ShowDocPane(const wxString& name) override {
        if (DocumentWindow* w = Window())
            w->ShowDocPane(name);
    }
    void CloseDocPane(const wxString& name) override {
        if (DocumentWindow* w = Window())
            w->CloseDocPane(name);
    }

    // Null both when no palette is active and when the active one is not a document window; the
    // forwarding methods test for it.
    static DocumentWindow* Window() {
        return dynamic_cast<DocumentWindow*>(tarvo::ui::layout::GetActivePalette());
    }
};

}  // namespace

tarvo::ui::commands::DocumentPanes* ActiveDocumentPanes() {
    static ActivePanes panes;
    return ActivePanes::Window() ? &panes : nullptr;
}

void MakeEngineActiveDocument(tarvo::ui::layout::Palette& document) {
    ITarvoComPtr<ITarvoSessionExt> session = CSessionInfo::getSession();
    if (!session)
        return;
    ITarvoComPtr<ITarvoModelInfo> model;
    auto* window = dynamic_cast<ITarvoClientWindow*>(&document);
    // A palette that is no client window, or whose model cannot be had, still reaches
    // setActiveModel with null, so the previous document does not stay active.
    if (!window || FAILED(window->getModel(model)))
        model = nullptr;
    session->setActiveModel(model.get());
    ITarvoComPtr<ITarvoClientApp> client;
    if (SUCCEEDED(session->getClientApp(client.put())) && client)
        client->refreshUi();
}

void InstallDocumentActivation() {
    tarvo::ui::layout::GetPaletteServices().activateDocument = &MakeEngineActiveDocument;
}

}  // namespace tarvo::ui::document
