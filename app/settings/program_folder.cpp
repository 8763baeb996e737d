/*
 * Resolves the running executable through Linux's /proc link, and takes the program's folder from
 * that path.
 */
#include "app/settings/program_folder.h"

#include <filesystem>
#include <system_error>

wxString GetProgramPath() {
    std::error_code ec;
    std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    return ec ? wxString() : wxString::FromUTF8(exe.string());
}

wxString GetProgramFolder() {
    std::filesystem::path folder = std::filesystem::path(GetProgramPath().utf8_string()).parent_path();
    // Joining an empty name adds the closing slash: /opt/app/prog gives /opt/app/, while an empty
    // program path stays empty.
    return wxString::FromUTF8((folder / "").string());
}
