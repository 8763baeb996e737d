#pragma once
// The Win32 error code of a POSIX errno value, one table for every platform layer.

#include "platform/base/wintypes.h"

namespace platform {

// ENOENT is ERROR_FILE_NOT_FOUND and ENOTDIR ERROR_PATH_NOT_FOUND: a layer that knows a folder
// is missing says so itself. 0 is ERROR_SUCCESS; an errno without a match is ERROR_ACCESS_DENIED.
DWORD Win32ErrorFromErrno(int error);

}  // namespace platform
