#pragma once
// The folder browser: a folder tree whose OK button is enabled only for a folder that passes the
// folder test with the space the installation needs; the status line says why not.

#include <string>

class wxWindow;

namespace quenby {

struct Options;

// Modal, centred on its owner, opened at `start` or the nearest folder above it that exists; the
// chosen folder, or empty when cancelled.
std::string ShowFolderBrowserDialog(Options& options, wxWindow* owner, const std::string& start);

}  // namespace quenby
