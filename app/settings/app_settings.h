#pragma once
// The per-user settings: the settings folder (platform/storage/storage_paths.h) with
// workspace.xml (the window layout), options.ini (preferences and the property bag's settings)
// and AppLog.txt. Paths are computed afresh on every call, so a test that moves the
// configuration folder is seen at once. GUI thread only.

#include "platform/base/wintypes.h"

#include <wx/string.h>

#include <functional>
#include <memory>

class wxWindow;
class wxXmlDocument;

class AppSettings {
public:
    // What the workspace file's reader and writer do with a document. The window framework
    // connects them at start-up; until then nothing is applied and nothing is saved.
    struct WorkspaceHandlers {
        std::function<bool(const wxXmlDocument&)> apply;        // false: rejected
        std::function<bool()> applyBuiltIn;                     // the layout built into the program
        std::function<std::unique_ptr<wxXmlDocument>()> build;  // null: nothing to save
        std::function<void()> buildAccelerators;                // default: the command registry's table
    };

    static AppSettings& instance();

    // The user's configuration folder ($XDG_CONFIG_HOME or ~/.config).
    wxString getAppDataFolder() const;
    // storage_paths::SettingsFolder(); creates its last level when it is missing.
    wxString getSettingsFolder() const;
    wxString getWorkspaceFile() const;
    wxString getOptionsFile() const;
    wxString getLogFile() const;

    // Applies workspace.xml, or the built-in layout when the file is missing, too large or deep
    // (workspace_bounds.h), not well-formed or rejected (a file that could not be used is kept
    // aside as "workspace.xml.bad" and reported to the put-aside sink); then
    // builds the accelerator table on `acceleratorTarget` (default: the top window). The answer
    // of the last apply.
    bool load(wxWindow* acceleratorTarget = nullptr);
    // Writes workspace.xml through a temporary file renamed into place, creating the folder
    // chain; a save that fails or is interrupted leaves the previous file as it was.
    bool save();

    void SetWorkspaceHandlers(WorkspaceHandlers handlers);

    // Called after the temporary workspace file is written and before it replaces the old one.
    static void Tests_SetBeforeReplaceHook(std::function<void()> hook);

private:
    AppSettings() = default;
    WorkspaceHandlers handlers_;
};

// Told of every settings file that could not be written (workspace.xml by AppSettings::save,
// options.ini by WriteSetting, the registry by the option saves), with the reason; the
// application tells the user.
using SaveFailureSink = std::function<void(const wxString& file, const wxString& reason)>;
void SetSaveFailureSink(SaveFailureSink sink);
// Tells the sink of a file that could not be written, and errno's value.
void ReportSaveFailure(const wxString& file, int error);
// Tells the sink that the registry did not take a save, with the registry's error.
void ReportRegistrySaveFailure(DWORD error);

// Told of every stored file that could not be used and was put aside (workspace.xml here, a
// damaged registry by the application), with the name it now has and the catalogue key of why
// (empty when the caller cannot say); the application tells the user.
using PutAsideSink = std::function<void(const wxString& file, const wxString& aside, const wxString& reason)>;
void SetPutAsideSink(PutAsideSink sink);
void ReportPutAside(const wxString& file, const wxString& aside, const wxString& reason = wxString());

// True when the settings folder can neither be written nor made (a part of its path is a file, or
// a folder that may not be written): `place` is that part, `reason` why. Creates nothing.
bool FindUnwritableSettingsPlace(wxString& place, wxString& reason);

// Reads options.ini "Preferences" "alternateWindowsLayout" into the alternate-layout flag;
// always true.
bool ReadWindowLayoutPreference();
// The flag: false until the preference was read and holds a number that is not zero.
bool IsAlternateWindowsLayout();

// Writes one value into options.ini, creating the folder chain first: S_OK or E_FAIL. Writes the
// held write-backs first.
HRESULT WriteSetting(const wxString& section, const wxString& key, const wxString& value);

// A start's own write-backs (the resolved language stored back; nothing the user did) can wait
// until its window is on screen: from HoldSettingWriteBacks on, HoldSettingWriteBack keeps them
// in memory until WriteHeldSettings writes them and ends the holding. Nothing in the program
// reads options.ini without them: a ReadSetting of a held value writes them first.
void HoldSettingWriteBacks();
bool SettingWriteBacksHeld();
// Only while SettingWriteBacksHeld().
void HoldSettingWriteBack(const wxString& section, const wxString& key, const wxString& value);
void WriteHeldSettings();
// Reads one value of options.ini into `value` (empty when missing), cut to `maxChars`
// characters; always S_OK, as the callers cannot tell a missing value from an unreadable file.
HRESULT ReadSetting(const wxString& section, const wxString& key, wxString& value,
                    size_t maxChars = wxString::npos);

// The interface language stored in options.ini ("exe.options.general" "locale", at most 255
// characters); empty when none is stored. The locale manager resolves it at start-up, before the
// client application exists.
wxString ReadStoredLanguageName();

// Creates the folder with every missing folder above it; true when it exists afterwards.
bool CreateFolderIfMissing(const wxString& path);
