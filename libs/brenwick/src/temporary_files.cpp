#include "temporary_files.h"

#include "file_names.h"

#include <algorithm>
#include <vector>

#include <sys/stat.h>
#include <unistd.h>

namespace brenwick {
namespace {

std::vector<wxString>& Noted() {
    static std::vector<wxString> files;
    return files;
}

}  // namespace

void NoteTemporaryFile(const wxString& path) {
    // The folder is shared with other users' programs; what a document holds is nobody else's.
    ::chmod(FileNameBytes(path).c_str(), S_IRUSR | S_IWUSR);
    if (std::find(Noted().begin(), Noted().end(), path) == Noted().end())
        Noted().push_back(path);
}

void RemoveTemporaryFile(const wxString& path) {
    const auto it = std::find(Noted().begin(), Noted().end(), path);
    if (it == Noted().end())
        return;
    ::unlink(FileNameBytes(path).c_str());
    Noted().erase(it);
}

void RemoveTemporaryFiles() {
    for (const wxString& path : Noted())
        ::unlink(FileNameBytes(path).c_str());
    Noted().clear();
}

}  // namespace brenwick
