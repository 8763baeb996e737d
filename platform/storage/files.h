#pragma once
// Replacing files whole and opening files in folders other users may write to. Every function
// reports failure through its result and errno; nothing logs.

#include <sys/types.h>

#include <cstddef>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform::files {

struct ReplaceOptions {
    // Permission bits of the new file; unset: those of the file replaced, or 0666 less the
    // umask for a new one.
    std::optional<mode_t> mode;
    // When the target is a symbolic link, replace the file it names instead of the link.
    bool throughLink = false;
    // Give the new file the owner and group of the file replaced where this process may (that
    // needs privileges); otherwise the new file is ours.
    bool keepOwner = false;
};

// Puts `bytes` in the place of `target`, so that a reader (or the next start after a crash) finds
// either the whole old file or the whole new one: written to a new, uniquely named temporary file
// in the same folder (created exclusively, never through a link), synced, renamed over the target,
// and the folder synced. The folder is not created. False with errno; the target is then as it
// was and no temporary file is left.
bool ReplaceFile(const std::filesystem::path& target, std::string_view bytes,
                 const ReplaceOptions& options = {});

// CopyFile over an existing target: the source (a regular file; a link to one is followed) is put
// in the target's place by ReplaceFile, with the source's permission bits. False with errno.
bool CopyFileReplacing(const std::filesystem::path& source, const std::filesystem::path& target);

// Removes temporary files that replacements of `target` left when their process was killed. Only
// for files that one process at a time writes: a replacement still under way would lose its file.
void RemoveLeftovers(const std::filesystem::path& target);

// Opens a file that another user could have put in our way (a link to elsewhere, a FIFO that would
// block, a file of theirs): never through a symbolic link, never blocking, and only a regular file
// owned by this user. `append` creates a missing file (mode 0600) and writes at its end; otherwise
// the file is opened for reading. The descriptor is blocking again once checked. -1 with errno:
// ELOOP for a link, EINVAL for a file that is not regular, EPERM for a file of another user or one
// with more names than this (a hard link to a file elsewhere).
int OpenOwnFile(const std::filesystem::path& file, bool append);

// Reads a whole regular file without following a link at its name and without blocking on a FIFO;
// with `ownOnly`, only a file of this user. False with errno (EFBIG beyond `maxBytes`, see
// OpenOwnFile for the others).
bool ReadRegularFile(const std::filesystem::path& file, std::size_t maxBytes, std::string& bytes,
                     bool ownOnly = false);

// The folders of `folder` and its parents that do not exist yet, outermost first: what making
// `folder` makes, and what taking it back again removes (innermost first).
std::vector<std::filesystem::path> MissingFolders(const std::filesystem::path& folder);

// Writes all of `bytes` to `fd`, going on after interruptions; false with errno.
bool WriteAll(int fd, std::string_view bytes);

// Tests: runs between the write of the temporary file and its rename (empty: none).
void Tests_SetBeforeRename(std::function<void(const std::filesystem::path& target)> hook);

}  // namespace platform::files
