// The help provider: help.ini lookups and the engine's help command.
#include "app/help/help_provider.h"

#include "app/settings/program_folder.h"
#include "app/command_line/tarvo_parameter.h"
#include "platform/profile.h"

#include "brenwick/commands.h"
#include "brenwick/session.h"
#include "brenwick/session_info.h"

#include <wx/window.h>

#include <algorithm>
#include <cctype>
#include <climits>
#include <filesystem>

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

void RunCommandWithInteger(const wchar_t* commandName, int32_t value) {
    ITarvoComPtr<ITarvoSessionExt> session = CSessionInfo::getSession();
    ITarvoComPtr<ITarvoCommand> command = CSessionInfo::findCommand(commandName);
    if (!session || !command)
        return;
    std::unique_ptr<TarvoParameter> parameter = tarvo::objects::MakeIntegerParameter(value);
    TarvoParameter* parameters[] = {parameter.get()};
    session->execute(command.get(), parameters, 1, nullptr, 0);
}

int32_t LeadingInteger(const wxString& text) {
    const std::string bytes = text.utf8_string();
    size_t i = 0;
    while (i < bytes.size() && std::isspace(static_cast<unsigned char>(bytes[i])))
        ++i;
    bool negative = false;
    if (i < bytes.size() && (bytes[i] == '+' || bytes[i] == '-'))
        negative = bytes[i++] == '-';
    long long number = 0;
    for (; i < bytes.size() && std::isdigit(static_cast<unsigned char>(bytes[i])); ++i) {
        number = number * 10 + (bytes[i] - '0');
        if (number > static_cast<long long>(INT_MAX) + 1)
            break;
    }
    if (negative)
        number = -number;
    return static_cast<int32_t>(std::clamp<long long>(number, INT_MIN, INT_MAX));
}
