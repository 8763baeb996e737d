#pragma once
// Context help: a window's help text names a topic number in help.ini (section
// "HelpIDSection"), which the document engine's "Help.command" shows.

#include <wx/cshelp.h>
#include <wx/eventfilter.h>

#include <cstdint>

// F1 in a dialog asks for the help of the focused window, as the help key does on Windows (GTK
// sends no help event of its own). The main window keeps F1 for its "Help.command" accelerator.
class HelpKeyFilter : public wxEventFilter {
public:
    HelpKeyFilter();
    ~HelpKeyFilter() override;
    int FilterEvent(wxEvent& event) override;

    // The window whose help F1 shows in `dialog`: the focused window when it or a parent below
    // the dialog has a help text, else the first shown window of the dialog that has one (the
    // shown page when the focus is in a list of pages); null when none has.
    static wxWindow* HelpTarget(wxWindow* dialog, wxWindow* focus);
};

// wxWidgets' help provider of the program; installed at start-up.
class wxHelpProviderEx : public wxSimpleHelpProvider {
public:
    // help.ini beside the program.
    wxHelpProviderEx();
    // The given help.ini; empty: no lookups find anything.
    explicit wxHelpProviderEx(const wxString& helpIniPath);

    // The window's help text as a help.ini key.
    bool ShowHelp(wxWindowBase* window) override;
    // False for an empty key or when help.ini has no value for it; otherwise runs "Help.command"
    // with the value's leading decimal number (0 without one) and answers true, whether or not
    // the command exists.
    virtual bool ShowHelpByKey(const wxString& key);

    const wxString& GetHelpIniFile() const { return helpIni; }

    // The program's folder (empty when the program file cannot be read).
    static wxString GetHelpIniPath();

private:
    wxString helpIni;
    HelpKeyFilter helpKey;
};

// Runs a document-engine command with one 32-bit integer parameter; nothing happens without a
// session or when the command is unknown.
void RunCommandWithInteger(const wchar_t* commandName, int32_t value);

// The leading decimal number of a text as the C library's atoi reads it (blanks, a sign, then
// digits; 0 without digits), held to the 32-bit range.
int32_t LeadingInteger(const wxString& text);
