#pragma once
// The set-up program's cabinet: the one its file carries (written to the working folder as
// "sfx.cab" and tested before anything is installed) and its extraction into the working folder,
// file by file, under the overwrite rule of Options.

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace quenby {

struct Options;

// Name of the written cabinet in the working folder.
inline constexpr const char* kCabinetFileName = "sfx.cab";
// The sections of the program's file that carry the cabinet and its SHA-256 (64 hexadecimal
// digits); neither is loaded with the program.
inline constexpr const char* kCabinetSection = ".penvale.sfx";
inline constexpr const char* kCabinetSumSection = ".penvale.sfx.sha256";

// The cabinet that the program file `program` carries, read as data: none when the file has no
// such sections, is cut short, or the bytes do not match their SHA-256.
std::optional<std::string> CarriedCabinet(const std::filesystem::path& program);
// The running program's cabinet (CarriedCabinet of its own file), or the tests' bytes.
std::optional<std::string> EmbeddedCabinet();
// Says once, in the log and on standard error, that the program's file is damaged and must be
// downloaded again; a box says it too where one can be shown.
void ReportDamagedProgram(Options& options);
// Puts other bytes in the program's cabinet's place (tests); none restores it.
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
