#pragma once

#include <filesystem>

// True when the file starts, within its first 1024 bytes, with a "%PDF-" header; false for any
// other file and for one that cannot be read.
bool PDFFileIsPdf(const wchar_t* fileName);
bool PDFFileIsPdf(const std::filesystem::path& fileName);
