#pragma once
// File names as the file system takes them. The program keeps a byte of a name that is not
// UTF-8 as a private-use character; these give the byte back, so such a file opens.

#include <wx/string.h>

#include <string>

namespace brenwick {

std::string FileNameBytes(const wxString& name);

}  // namespace brenwick
