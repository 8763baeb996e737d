#pragma once
#include <wx/string.h>

#include <vector>

// The file part of the post-start work: the files the command line named are opened (as PDF/A
// when asked) or converted, then the run's switches are cleared.

// Who the work is for: the program's own start, whose conversion ends the program (with the exit
// code 2 when it fails), or a start that handed its command line over, which changes neither.
enum class WorkFor { OwnStart, HandOver };

// Opens or converts the pending files as their mode says, and traces what became of each. True
// when every file opened (or the conversion succeeded); else `failures`, when given, gets a line
// for the user about each file that did not open (or what the conversion said). `said` gets where
// a successful conversion put each file. A conversion mode with no file (a pattern that matched
// nothing) fails; for the program's own start it says why on standard error and ends it with 2,
// as a failed file does for a start of its own.
bool OpenOrConvertPendingFiles(WorkFor workFor = WorkFor::OwnStart, std::vector<wxString>* failures = nullptr,
                               std::vector<wxString>* said = nullptr);

// A trace line of the document engine: while a file opens, its last error or warning is the
// reason the trace gives when it does not; while files convert, where each went and why one did
// not.
void NoteOpenComplaint(int level, const wxString& text);

// Runs "ConvertToWordFromExplorer.command" once with one "FileName" element per file, in order;
// `said` gets the engine's lines for the user (where each file went, why one did not). For the
// program's own start those go to standard error, then "Exit.command" runs (the program ends also
// when the conversion could not run), and a failure sets the exit code 2. False when the
// conversion command or the session is missing or its parameters cannot be had (nothing is
// converted then), or the conversion failed.
bool ConvertFiles(const std::vector<wxString>& files, WorkFor workFor = WorkFor::OwnStart,
                  std::vector<wxString>* said = nullptr);

// A line for the user in the interface language: catalogue key `key` with its arguments, or
// `fallback` when no catalogue has it.
wxString UserText(const wchar_t* key, const std::vector<wxString>& args, const wxString& fallback);
