// The orderly close: the main frame's close box, closing the documents and the main frame once,
// and, for a close nobody is asked about, keeping the documents' unsaved work.
#include "app/startup/application.h"

#include "app/client/client_app.h"
#include "app/command_line/command_line.h"
#include "app/frame/instance_messages_desk.h"
#include "app/frame/pdf_main_frame.h"
#include "app/hooks/window_hooks.h"
#include "app/locale/user_message.h"
#include "app/settings/app_settings.h"
#include "app/startup/application_parts.h"
#include "app/startup/application_signals.h"
#include "app/startup/post_start_work.h"
#include "app/tracer/event_tracer.h"
#include "platform/storage/storage_paths.h"
#include "ui/commands/toolbars/toolbar.h"

#include "brenwick/document_close.h"
#include "brenwick/model.h"
#include "brenwick/session.h"

#include <wx/log.h>

#include <filesystem>
#include <vector>

void Application::CloseFromFrame() {
    if (auto* client = tarvo::objects::GetClientAppObject())
        client->closeApplication();
    else
        CloseApplication();
}

bool Application::CloseApplication() {
    EventTracer::Scope scope("Application::CloseApplication()");
    if (IsApplicationClosed())
        return true;
    // Closing documents may ask questions; a second request meanwhile must not start over.
    if (closing_)
        return false;
    closing_ = true;
    // A start from now on waits (the probe says the close has begun) rather than hand over to this
    // one; a close the user cancels takes work again.
    const bool accepting = IsAcceptingHandOvers();
    SetAcceptingHandOvers(false);
    SetCloseBegun(true);
    struct Reset {
        bool& flag;
        bool accepting;
        ~Reset() {
            flag = false;
            if (!IsApplicationClosed() && !AreModalDialogsEnded())
                SetCloseBegun(false);
            if (accepting && !IsApplicationClosed() && !AreModalDialogsEnded())
                SetAcceptingHandOvers(true);
        }
    } reset{closing_, accepting};

    auto* client = tarvo::objects::GetClientAppObject();
    // A close nobody is asked about cannot be cancelled: the layout and settings are saved first,
    // before the documents' working copies are moved, which may take long.
    const bool savedFirst = closeUnasked_;
    if (savedFirst) {
        AppSettings::instance().save();
        NoteCloseProgress();
    }
    if (clientApp && client && closeUnasked_)
        KeepUnsavedWork();
    if (clientApp && client && !client->closeAllDocuments())
        return false;
    NoteCloseProgress();
    FireEvent(tarvo::engine::events::kShutdown, nullptr);
    if (!savedFirst)
        AppSettings::instance().save();
    NoteCloseProgress();
    PdfMainFrame* frame = PdfMainFrame::Instance();
    if (frame)
        frame->HideFrameAndFloatingChildren();
    // No button outlives its command, and the fields let go of the engine's commands while the
    // engine is still loaded.
    for (const wxString& name : tarvo::ui::layout::GetToolBarNames())
        if (auto* toolbar = tarvo::ui::layout::FindToolBar(name))
            toolbar->ClearButtons();
    if (clientApp)
        clientApp->disconnectFromServer();
    if (frame)
        frame->Destroy();
    RemoveFocusHooks();
    MarkApplicationClosed();
    return true;
}

void Application::KeepUnsavedWork() {
    ITarvoComPtr<ITarvoSessionExt> session;
    GetSessionExt(session.put());
    uint32_t count = 0;
    if (!session || FAILED(session->getModelCount(&count)))
        return;
    std::vector<ITarvoComPtr<ITarvoModelInfo>> models;
    for (uint32_t i = 0; i < count; ++i) {
        ITarvoComPtr<ITarvoModelInfo> model;
        if (SUCCEEDED(session->getModel(i, model.put())) && model)
            models.push_back(model);
    }
    const wxString folder = ArgumentFromBytes(platform::storage_paths::RecoveryFolder().native());
    for (const auto& model : models) {
        wxString document, copy, error;
        model->getName(document);
        const bool kept = TarvoCloseDocumentKeepingChanges(model.get(), folder, copy, error);
        NoteCloseProgress();
        if (!kept) {
            EventTracer::Trace("Application - could not keep %s: %s", document.utf8_string().c_str(),
                               error.utf8_string().c_str());
            WriteUserMessage(UserMessage(
                L"Recovery.NotKept", "The unsaved changes of {1} could not be kept: {2}", {document, error}));
            if (wxLog::IsEnabled() && wxLog::GetActiveTarget())
                wxLogError("The unsaved changes of %s could not be kept: %s", document, error);
            continue;
        }
        if (copy.empty())
            continue;
        const wxString text = UserText(L"Recovery.Kept", {document, copy},
                                       "The unsaved changes of " + document + " were kept in " + copy);
        EventTracer::Trace("Application - kept %s in %s", document.utf8_string().c_str(),
                           copy.utf8_string().c_str());
        WriteUserMessage(text);
        if (wxLog::IsEnabled() && wxLog::GetActiveTarget())
            wxLogWarning("%s", text);
    }
}
