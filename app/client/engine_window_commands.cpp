/*
 * Fills the shared internal command services with callbacks that recognise engine windows and PDF
 * views by their run-time type and close them through the client application.
 */
#include "app/client/engine_window_commands.h"

#include "app/client/client_app.h"
#include "app/document/client_window.h"
#include "app/document/pdf_view.h"
#include "ui/commands/core/internal_commands.h"

#include "brenwick/model.h"

#include <wx/weakref.h>

namespace tarvo::objects {

namespace {

TarvoClientWindow* EngineWindow(wxWindow* window) {
    // A null window or one of another class gives null, which the callbacks take as "not an engine
    // window".
    return dynamic_cast<TarvoClientWindow*>(window);
}

}  // namespace

void InstallEngineWindowCommands() {
    using tarvo::ui::commands::WindowCloseResult;
    auto& services = tarvo::ui::commands::GetInternalCommandServices();
    services.isEngineWindow = [](wxWindow* window) { return EngineWindow(window) != nullptr; };
    services.isPdfView = [](wxWindow* window) {
        return dynamic_cast<tarvo::ui::document::PdfView*>(window) != nullptr;
    };
    services.closeDocumentWindow = [](wxWindow* window) {
        TarvoClientWindow* engineWindow = EngineWindow(window);
        CTarvoClientApp* client = GetClientAppObject();
        if (!engineWindow || !client)
            return WindowCloseResult::kNotEngineWindow;
        // Taken before the close, which may destroy the window: the weak reference then turns
        // null, whereas the raw pointer would dangle.
        const wxWeakRef<wxWindow> alive(window);
        client->closeDocumentWindow(engineWindow);
        // The result rests on whether the window still exists, not on what closeDocumentWindow
        // returned.
        return alive ? WindowCloseResult::kKept : WindowCloseResult::kClosed;
    };
    services.closeDocumentOfWindow = [](wxWindow* window) {
        TarvoClientWindow* engineWindow = EngineWindow(window);
        CTarvoClientApp* client = GetClientAppObject();
        ITarvoComPtr<ITarvoModelInfo> model;
        if (engineWindow && client && SUCCEEDED(engineWindow->getModel(model)) && model)
            client->closeDocument(model.get());
    };
}

}  // namespace tarvo::objects
