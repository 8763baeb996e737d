#pragma once
// Where the program's own files lie (catalogs, the engine library, help): the program file and
// its folder, beside the per-user settings folder.

#include <wx/string.h>

// The program file and its folder (ending in "/").
wxString GetProgramPath();
wxString GetProgramFolder();
