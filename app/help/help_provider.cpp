// The help provider: help.ini lookups and the engine's help command.
#include "app/help/help_provider.h"

#include "app/settings/program_folder.h"
#include "app/command_line/tarvo_parameter.h"
#include "platform/storage/profile.h"

#include "brenwick/commands.h"
#include "brenwick/session.h"
#include "brenwick/session_info.h"

#include <wx/dialog.h>
#include <wx/window.h>

#include <algorithm>
#include <cctype>
#include <climits>
#include <filesystem>

// Delegating first leaves helpIni empty, and it stays so when the folder is unknown, which turns
// lookups off. The name is joined without a separator, so the folder must end with one.
wxHelpProviderEx::wxHelpProviderEx() : wxHelpProviderEx(wxString()) {
    const wxString folder = GetHelpIniPath();
    if (!folder.empty())
        helpIni = folder + "help.ini";
}

wxHelpProviderEx::wxHelpProviderEx(const wxString& helpIniPath) : helpIni(helpIniPath) {}

wxString wxHelpProviderEx::GetHelpIniPath() {
    // The program's own folder, whatever the program file is called.
    return GetProgramPath().empty() ? wxString() : GetProgramFolder();
}

// Answering false matters: wxWidgets then skips the help event, and a parent window gets its turn
// with its own key.
bool wxHelpProviderEx::ShowHelp(wxWindowBase* window) {
    return ShowHelpByKey(GetHelp(window));
}

bool wxHelpProviderEx::ShowHelpByKey(const wxString& key) {
    if (key.empty())
        return false;
    std::string value;
    if (!helpIni.empty())
        value = platform::profile::GetString(std::filesystem::path(helpIni.utf8_string()), "HelpIDSection",
                                             key.utf8_string(), "");
    if (value.size() > 260)
        value.resize(260);
    if (value.empty())
        return false;
    RunCommandWithInteger(L"Help.command", LeadingInteger(wxString::FromUTF8(value)));
    return true;
}

// wxWidgets keeps only the raw pointer, so the destructor has to unregister the filter before the
// object goes.
HelpKeyFilter::HelpKeyFilter() {
    wxEvtHandler::AddFilter(this);
}

HelpKeyFilter::~HelpKeyFilter() {
    wxEvtHandler::RemoveFilter(this);
}

namespace {

bool HasHelpText(wxWindow* window) {
    wxHelpProvider* provider = wxHelpProvider::Get();
    return provider && !provider->GetHelp(window).empty();
}

// Depth first, a window before its children. A hidden window ends the search of its whole subtree,
// so controls on a hidden page are passed over.
wxWindow* FirstShownWithHelp(wxWindow* window) {
    if (!window->IsShown())
        return nullptr;
    if (HasHelpText(window))
        return window;
    // Dialogs owned by this window are among its children too, but they are separate top-level
    // windows and are left out.
    for (wxWindow* child : window->GetChildren())
        if (wxWindow* found = child->IsTopLevel() ? nullptr : FirstShownWithHelp(child))
            return found;
    return nullptr;
}

}  // namespace

// Returns the focused window itself, not the ancestor with the text, since the help event climbs
// from there. The dialog's own text counts as well: it is tested before the loop stops.
wxWindow* HelpKeyFilter::HelpTarget(wxWindow* dialog, wxWindow* focus) {
    if (focus && wxGetTopLevelParent(focus) == dialog)
        for (wxWindow* window = focus; window; window = window->GetParent()) {
            if (HasHelpText(window))
                return focus;
            if (window == dialog)
                break;
        }
    return FirstShownWithHelp(dialog);
}

int HelpKeyFilter::FilterEvent(wxEvent& event) {
    // The char hook comes before the focused control sees the key, so a control cannot swallow F1
    // first.
    if (event.GetEventType() != wxEVT_CHAR_HOOK)
        return Event_Skip;
    const auto& key = static_cast<wxKeyEvent&>(event);
    if (key.GetKeyCode() != WXK_F1 || key.GetModifiers() != wxMOD_NONE)
        return Event_Skip;
    // Checked casts: wxDynamicCast static_casts its argument to the target type before it checks,
    // which is undefined for an event object of another kind (a timer, a menu).
    auto* window = dynamic_cast<wxWindow*>(event.GetEventObject());
    auto* dialog = window ? dynamic_cast<wxDialog*>(wxGetTopLevelParent(window)) : nullptr;
    if (!dialog)
        return Event_Skip;
    wxWindow* target = HelpTarget(dialog, wxWindow::FindFocus());
    if (!target)
        return Event_Skip;
    // The help event travels up from the target to the window whose help text names the topic.
    wxHelpEvent help(wxEVT_HELP, target->GetId(), wxGetMousePosition(), wxHelpEvent::Origin_Keyboard);
    help.SetEventObject(target);
    target->GetEventHandler()->ProcessEvent(help);
    return Event_Processed;
}

void RunCommandWithInteger(const wchar_t* commandName, int32_t value) {
    ITarvoComPtr<ITarvoSessionExt> session = CSessionInfo::getSession();
    ITarvoComPtr<ITarvoCommand> command = CSessionInfo::findCommand(commandName);
    if (!session || !command)
        return;
    std::unique_ptr<TarvoParameter> parameter = tarvo::objects::MakeIntegerParameter(value);
    // The array only borrows the parameter; the unique_ptr owns it and must outlive the execute
    // call.
    TarvoParameter* parameters[] = {parameter.get()};
    session->execute(command.get(), parameters, 1, nullptr, 0);
}

int32_t LeadingInteger(const wxString& text) {
    const std::string bytes = text.utf8_string();
    size_t i = 0;
    // The cast keeps bytes above 127 from reaching isspace as negative values, which is undefined.
    while (i < bytes.size() && std::isspace(static_cast<unsigned char>(bytes[i])))
        ++i;
    bool negative = false;
    if (i < bytes.size() && (bytes[i] == '+' || bytes[i] == '-'))
        negative = bytes[i++] == '-';
    long long number = 0;
    for (; i < bytes.size() && std::isdigit(static_cast<unsigned char>(bytes[i])); ++i) {
        number = number * 10 + (bytes[i] - '0');
        // Stopping just past 2147483648 rules out 64-bit overflow on long digit runs, yet keeps
        // "-2147483648" exact. Without the sign the same digits are clamped to 2147483647, and "
        // -42x" gives -42.
        if (number > static_cast<long long>(INT_MAX) + 1)
            break;
    }
    if (negative)
        number = -number;
    return static_cast<int32_t>(std::clamp<long long>(number, INT_MIN, INT_MAX));
}
