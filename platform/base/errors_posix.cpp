/*
 * Translates errno values with a single switch and no state, so it can be called from any thread.
 * Several errnos share one code, so the result cannot be turned back into an errno.
 */
#include "platform/base/errors.h"

#include <cerrno>

namespace platform {

DWORD Win32ErrorFromErrno(int error) {
    switch (error) {
        case 0:
            return ERROR_SUCCESS;
        case ENOENT:
            return ERROR_FILE_NOT_FOUND;
        case ENOTDIR:
            return ERROR_PATH_NOT_FOUND;
        case ENAMETOOLONG:
            return ERROR_FILENAME_EXCED_RANGE;
        case ELOOP:
            return ERROR_CANT_RESOLVE_FILENAME;
        case EACCES:
        case EPERM:
        case EROFS:
        // Windows also denies access when a folder is opened as a file.
        case EISDIR:
            return ERROR_ACCESS_DENIED;
        case EEXIST:
            return ERROR_FILE_EXISTS;
        case ENOEXEC:
            return ERROR_BAD_FORMAT;
        case ENOMEM:
        // fork and thread creation report a reached limit as EAGAIN. EWOULDBLOCK has the same
        // value on Linux, so adding a case for it would not compile.
        case EAGAIN:
            return ERROR_NOT_ENOUGH_MEMORY;
        case ENOSPC:
        case EDQUOT:
            return ERROR_DISK_FULL;
        case EBUSY:
        case ETXTBSY:
            return ERROR_SHARING_VIOLATION;
        case EINVAL:
        case E2BIG:
            return ERROR_INVALID_PARAMETER;
        case EBADF:
            return ERROR_INVALID_HANDLE;
        // An unlisted errno must still read as a failure, never as ERROR_SUCCESS.
        default:
            return ERROR_ACCESS_DENIED;
    }
}

}  // namespace platform
