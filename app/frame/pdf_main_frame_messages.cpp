// The main frame's own messages: the single-instance probe and hand-over, remote commands and
// the start-up message; and opening a file through the engine.
#include "app/command_line/command_line.h"
#include "app/command_line/tarvo_parameter.h"
#include "app/frame/instance_messages_desk.h"
#include "app/frame/main_frame_host.h"
#include "app/frame/pdf_main_frame.h"
#include "app/frame/remote_command.h"
#include "app/tracer/event_tracer.h"
#include "libs/ostrel/window_message.h"
#include "platform/base/utf16.h"
#include "ui/commands/core/external_command.h"

#include "brenwick/commands.h"
#include "brenwick/parameters.h"
#include "brenwick/session.h"
#include "brenwick/session_info.h"

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

// Sorts the frame's messages by kind and turns them into calls on the desk, the host or the engine
// session. Probes are answered by the desk, a WM_COPYDATA that is no hand-over is parsed and run
// as a remote command, and the start-up message either closes the application or shows it. Remote
// commands and OpenFile end the same way: a command is looked up, its parameters are gathered as
// an array of pointers, and the session executes it. A result of 0 stands for anything ignored,
// refused or failed.
LRESULT PdfMainFrame::HandleWindowMessage(UINT message, WPARAM wParam, LPARAM lParam,
                                          std::span<const std::uint8_t> data) {
    // A probeMessage_ of 0 must not match, since 0 is WM_NULL and would otherwise be taken for a
    // probe.
    if ((message == probeMessage_ && probeMessage_ != 0) ||
        (message == WM_COPYDATA && wParam == kCommandLineHandOver)) {
        // Only the desk answers these, and only while this is the running instance: before its
        // start-up has ended and once it closes, a start must not hand its files over here. A
        // hand-over reaches this thread only when the desk did not take it.
        if (!host_.IsStartupComplete() || message != probeMessage_)
            return 0;
        return handOverDesk_->AnswerProbe({message, wParam, lParam, {}});
    }
    // The hand-over was dealt with above, so its payload never reaches the remote-command parser.
    if (message == WM_COPYDATA)
        return RunRemoteCommand(data);
    if (message == kStartupMessage) {
        // Only the low 16 bits decide: 0x00050001 gives 1 and closes the application, while
        // 0x00010000 gives 0 and shows the frame.
        if ((lParam & 0xFFFF) == 1) {
            host_.CloseApplication();
        } else {
            // The frame is shown before the post-start work begins.
            host_.ShowMainFrame();
            host_.RunPostStartWork();
        }
    }
    return 0;
}

void PdfMainFrame::OnWindowMessage(WindowMessageEvent& event) {
    // The event carries no payload span, and the result is dropped.
    HandleWindowMessage(event.GetMessage(), event.GetWParam(), event.GetLParam());
}

void PdfMainFrame::ComeForward() {
    if (!IsShown())
        return;
    // A minimised frame is restored first, so that raising it brings up a visible window.
    if (IsIconized())
        Iconize(false);
    Raise();
    RequestUserAttention();
}

// Gives 1 only when the engine executed the command successfully. Without a session or a command
// of that name the record is dropped and the result is 0.
LRESULT PdfMainFrame::RunRemoteCommand(std::span<const std::uint8_t> data) {
    using namespace tarvo::objects;
    RemoteCommand record;
    // Foreign data is passed over silently; only a record that begins correctly and then breaks
    // its format is traced.
    switch (ParseRemoteCommandRecord(data, record)) {
        case RemoteRecord::NotRemoteCommand:
            return 0;
        case RemoteRecord::Malformed:
            EventTracer::TraceText("PdfMainFrame - a malformed remote-command record was refused");
            return 0;
        case RemoteRecord::Parsed:
            break;
    }
    ITarvoComPtr<ITarvoSessionExt> session = CSessionInfo::getSession();
    if (!session)
        return 0;
    const wxString name = wxString::FromUTF8(platform::Utf16ToUtf8(record.name));
    ITarvoComPtr<ITarvoCommand> command = CSessionInfo::findCommand(name.wc_str());
    if (!command)
        return 0;
    // The records point into the parsed command, which lives until the command has run.
    std::vector<std::unique_ptr<TarvoParameter>> parameters;
    for (const RemoteParameter& p : record.parameters) {
        if (p.type == kRemoteTextParameter) {
            parameters.push_back(MakeTextParameter(p.text.c_str()));
        } else if (p.type == kRemoteBlobParameter) {
            parameters.push_back(MakeBytesParameter(p.bytes.data(), static_cast<uint32_t>(p.bytes.size())));
        } else {
            // Any other type number is handed on as received, with its value as 4 bytes.
            auto value = std::make_unique<TarvoParameter>(p.type, static_cast<uint32_t>(sizeof(uint32_t)));
            value->value.u = p.value;
            parameters.push_back(std::move(value));
        }
    }
    // The engine takes plain pointers; parameters keeps ownership and must outlive the execute
    // call.
    std::vector<TarvoParameter*> pointers;
    for (const auto& p : parameters)
        pointers.push_back(p.get());
    const HRESULT executed = session->execute(command.get(), pointers.empty() ? nullptr : pointers.data(),
                                              static_cast<uint32_t>(pointers.size()), nullptr, 0);
    return SUCCEEDED(executed) ? 1 : 0;
}

HRESULT PdfMainFrame::OpenFile(const wxString& fileName, bool pdfA) {
    using namespace tarvo::ui::commands;
    ExternalCommand* command = FindFileOpenCommand();
    ITarvoComPtr<ITarvoSessionExt> session = CSessionInfo::getSession();
    // The session and the command's engine side are both needed; without either, nothing is
    // executed.
    if (!command || !command->GetUiCommand() || !session)
        return E_NOTIMPL;
    TarvoParameterList parameters;
    command->GetParameters(parameters);
    for (CTarvoParameterBase* p : parameters) {
        // The type is checked along with the name because the cast below it is unchecked.
        // Parameters that match neither name keep what GetParameters gave them.
        if (wxString(p->getName()).IsSameAs("FileName", false) &&
            p->getType() == tarvo::engine::param::kString)
            static_cast<CTarvoStringParameter*>(p)->setValue(fileName);
        else if (p->getName() == "PdfA" && p->getType() == tarvo::engine::param::kBoolean)
            static_cast<CTarvoBooleanParameter*>(p)->setValue(pdfA);  // marks it set
    }
    const std::vector<TarvoParameter*> arguments = parameters.arguments();
    return session->execute(command->GetUiCommand(), arguments.empty() ? nullptr : arguments.data(),
                            static_cast<std::uint32_t>(arguments.size()), nullptr, 0);
}
