#pragma once
// Writing over a file the user named without losing what they had. The bytes go to a part file
// of a fresh name of the program's own beside the real file (".<file>.<random>.part", made
// exclusively, so no file already there is ever taken; symbolic links followed, so a link stays a
// link and its target is written), which takes the old file's mode and, where the process may set
// them, its owner and group, and is renamed into place only when whole. The part file is locked
// while it is written and marked as this program's, so the next write into its folder removes the
// ones a killed run left behind and nothing else; the mark goes before the rename, so no finished
// file keeps it. Shared by the engine and its PDF module.

#include <cstdio>
#include <string>

namespace brenwick {

// The file a write to `path` changes: `path` with its symbolic links followed (a dangling link
// names the file it would make).
std::string WriteTarget(const std::string& path);

// The part of a write to `target` (a WriteTarget answer) that may not be written: the file
// itself when it exists and is read-only, else its folder when that is; empty when nothing is.
// `folder` says which. A file nobody may write counts as read-only even for the superuser.
std::string ReadOnlyPart(const std::string& target, bool& folder);

class SafeWrite {
public:
    // Makes the temporary file for `path`; File() is null, with the reason in Error(), when it
    // cannot be made. While the bytes are written only the owner may read them.
    explicit SafeWrite(const std::string& path);
    // Removes the temporary file unless Commit succeeded.
    ~SafeWrite();
    SafeWrite(const SafeWrite&) = delete;
    SafeWrite& operator=(const SafeWrite&) = delete;

    std::FILE* File() const { return file_; }
    // The file written, its links followed.
    const std::string& Target() const { return target_; }
    // 0, or the error number of the first failure.
    int Error() const { return error_; }

    // Flushes the bytes to the disk, gives them the old file's mode and owner, takes the part mark
    // off and renames them over the target; false with the reason in Error().
    bool Commit();

private:
    std::string target_, part_;
    std::FILE* file_ = nullptr;
    bool existed_ = false;
    unsigned mode_ = 0;
    long owner_ = -1, group_ = -1;
    int error_ = 0;
};

}  // namespace brenwick
