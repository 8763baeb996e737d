#pragma once
// What the user is told once about the stored files: one that could not be used and was put
// aside (workspace.xml, a damaged registry), and a settings folder that cannot be written. A
// notice is a small window of its own beside the main window, which neither stops the start nor
// a script; it is also written to standard error. Notices that come before the main window shows
// wait for it. GUI thread, except where said.

#include <wx/string.h>

#include <functional>

class wxWindow;

// Connects the put-aside reports of the settings and of the registry to the notices, and looks
// whether the settings folder can be written (told once, at start, as a notice).
void InstallStoredFileNotices();
// Disconnects them; the notices not yet shown are dropped.
void RemoveStoredFileNotices();

// A notice's text, shown now when the main window is on screen, else when it is. Any thread.
void NoteNotice(const wxString& text);
// Shows the notices that waited, and every later one at once, beside `parent`.
void ShowHeldNotices(wxWindow* parent);

// Tests see the notices here instead of on screen (null: on screen again).
void Tests_SetNoticeHook(std::function<void(const wxString&)> hook);
