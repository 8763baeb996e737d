#pragma once
#include <wx/string.h>

#include <vector>

// The file part of the post-start work: the files the command line named are opened (as PDF/A
// when asked) or converted, then the run's switches are cleared.

// Opens or converts the pending files as their mode says, and traces what became of each. A
// conversion that fails sets the exit code 2 (the program still ends through "Exit.command").
// True when every file opened (or the conversion succeeded).
bool OpenOrConvertPendingFiles();

// A trace line of the document engine: while a file opens, its last error or warning is the
// reason the trace gives when it does not.
void NoteOpenComplaint(int level, const wxString& text);

// Runs "ConvertToWordFromExplorer.command" once with one "FileName" element per file, in order,
// then "Exit.command"; a failed conversion sets the exit code 2. False when the conversion
// command or the session is missing or its parameters cannot be had (nothing runs then), or the
// conversion failed.
bool ConvertFiles(const std::vector<wxString>& files);
