#pragma once
// The continuation file: the state a later process needs to go on with an installation (after a
// restart, an elevation or from the resume shortcut), as one line of "|"-separated NAME=value
// entries ended by a NUL, in "<product without blanks>temp.args" in the working folder.

#include <string>
#include <vector>

namespace quenby {

struct Options;

// productName without blanks, followed by "temp.args".
std::string ContinuationFileName(const Options& options);

// The continuation text for the current options and the working folder.
std::string BuildContinuationArguments(const Options& options, const std::string& folder);

// Writes the file into the folder (through a temporary file renamed into place). Refuses, with a
// log line saying why, a folder or install path holding "|" or a double quote, which the format
// cannot carry; false then and when the file cannot be written.
bool WriteContinuationFile(Options& options, const std::string& folder);

// The entries of a continuation text.
class ArgumentList {
public:
    explicit ArgumentList(std::string text);

    // Non-empty pieces between separators, in order.
    void Split();
    const std::vector<std::string>& Entries() const { return entries_; }

    std::string path;  // the MSI_TARGET_PATH value, once applied

private:
    std::string text_;
    std::vector<std::string> entries_;
};

// Copies every entry with a known name into the options; other entries are ignored. Names are
// matched whole.
void ApplyArguments(Options& options, ArgumentList& list);

// Start-up from a continuation folder: reads and deletes the file, then applies it; a missing or
// empty file leaves a typical installation with the working folder set to the folder.
void ReadContinuationFile(Options& options, const std::string& folder);

}  // namespace quenby
