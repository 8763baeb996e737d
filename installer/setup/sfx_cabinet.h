#pragma once
// The set-up program's cabinet: the one built into the program (written to the working folder as
// "sfx.cab" and tested before anything is installed) and its extraction into the working folder,
// file by file, under the overwrite rule of Options.

#include <optional>
#include <string>
#include <string_view>

namespace quenby {

struct Options;

// Resource id (type "RCDATA") of the built-in cabinet.
constexpr unsigned kCabinetResourceId = 134;
// Name of the written cabinet in the working folder.
inline constexpr const char* kCabinetFileName = "sfx.cab";

// The built-in cabinet's bytes; none when the program carries none.
std::optional<std::string_view> EmbeddedCabinet();
// Puts other bytes in the built-in cabinet's place (tests); none restores it.
void Tests_SetEmbeddedCabinet(std::optional<std::string> bytes);

// What the install page shows of an extraction. Called on the extracting thread: an
// implementation that touches windows hands the call to the toolkit's thread.
class ExtractionProgress {
public:
    virtual ~ExtractionProgress() = default;
    // The progress bar runs from 0 to `last`.
    virtual void SetRange(int last) = 0;
    // `target` is being extracted: shown, and the bar advances by one.
    virtual void FileStarted(const std::string& target) = 0;
};

// Writes the built-in cabinet into the working folder as "sfx.cab" (cabinetSize: its size) and
// tests the cabinet at `path`: marks the components the cabinet holds as present (state 1) and
// sets cancelPending when one of its files already exists in the working folder. 1 on success,
// else 0 after the error was shown.
int TestCabinet(Options& options, const std::string& path);

// Extracts every file of the cabinet at `path` into the working folder. Files that exist follow
// overwriteMode: "NO_TO_ALL" writes no further file, "PROMPT" asks (the answer becomes
// "YES_TO_ALL" or "NO_TO_ALL"), anything else overwrites. Every file once written is recorded in
// extractedFiles (a name the cabinet layer refuses never is); a file that cannot be written stops
// further writing (error 3 shown). 1 when the cabinet was read through with no name refused, else
// 0 after the error was shown. `progress` may be null.
int ExtractCabinetFiles(Options& options, const std::string& path, ExtractionProgress* progress = nullptr);

// What the overwrite rule does with a file.
enum class OverwriteStep { Write, Skip, Ask };
OverwriteStep OverwriteRule(std::string_view overwriteMode, bool targetExists);

// A path shortened to fewer than `size` characters, with "..." where folders were left out, as
// the overwrite question shows it.
std::string CompactPath(const std::string& path, std::size_t size);

}  // namespace quenby
