#pragma once
// File names as the file system takes them. The program keeps a byte of a name that is not
// UTF-8 as a private-use character; these give the byte back, so such a file opens.

#include <wx/string.h>

#include <string>

namespace brenwick {

std::string FileNameBytes(const wxString& name);

// Why a file given to the engine to read cannot be read (a message naming it), or empty when it
// is a regular file after links, readable and not empty. It looks at the file without opening
// it, so a pipe, a socket or a device never blocks the caller and is never read.
wxString InputRefusal(const wxString& path);

}  // namespace brenwick
