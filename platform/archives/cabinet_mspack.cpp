/*
 * Reads cabinets through libmspack and writes their files below a target folder through
 * descriptors opened here. Copy opens the cabinet, asks the notify object about each file, lets
 * PrepareTarget walk to the folder and create a temporary file, has libmspack decompress into it
 * and then renames it into place. The Sys callbacks and Copy share the System record: Copy sets
 * outputFd just before an extract and clears it right after, and the callbacks leave their errno
 * there for the error record. Smaller helpers translate libmspack's codes, names and dates into
 * the public ones.
 */
#include "platform/archives/cabinet.h"
#include "platform/archives/mspack_library.h"

#include <mspack.h>

#include <cerrno>
#include <cstdarg>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <random>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace platform::cabinet {

namespace fs = std::filesystem;

namespace {

// Indexed by the FdiError value, so the order must follow the enum: code 4,
// FDIERROR_CORRUPT_CABINET, gives "Corrupt cabinet".
constexpr const char* kErrorNames[] = {
    "No error",
    "Cabinet not found",
    "Not a cabinet",
    "Unknown cabinet version",
    "Corrupt cabinet",
    "Memory allocation failed",
    "Unknown compression type",
    "Failure decompressing data",
    "Failure writing to target file",
    "Cabinets in set have different RESERVE sizes",
    "Cabinet returned on fdintNEXT_CABINET is incorrect",
    "User aborted",
};

// The name libmspack is given for the file being extracted: the output is the descriptor the copy
// pass opened itself, never a path libmspack opens.
constexpr const char* kOutputName = "\x01output";

// The libmspack system: plain descriptors for the cabinet, the copy pass's own descriptor for the
// output, no messages on standard error.
struct System {
    // Must stay the first member: libmspack hands back a pointer to this base, and SystemOf casts
    // it to the whole System.
    mspack_system base;
    // Is -1 except during an extract, and SysOpen turns down every open for writing while it is.
    int outputFd = -1;
    int writeErrno = 0;
    int openErrno = 0;
};

// The real object behind the mspack_file pointers in the callbacks; libmspack treats them as
// opaque and only passes them back.
struct FileHandle {
    int fd = -1;
    // False for the output, whose descriptor belongs to Copy's Target. SysClose must leave that
    // one open, because Copy still sets its time and mode after the extract.
    bool owned = true;
    // Set for the output handle alone, so that SysWrite can record its errno; null for a cabinet
    // being read.
    System* system = nullptr;
};

// A descriptor that closes itself.
class Fd {
public:
    explicit Fd(int fd = -1) : fd_(fd) {}
    ~Fd() { Reset(); }
    // The source is left at -1, so only one of the two objects closes the descriptor.
    Fd(Fd&& other) noexcept : fd_(other.Release()) {}
    Fd& operator=(Fd&& other) noexcept {
        // Without this test a self-move would close the descriptor in Reset and then keep -1.
        if (this != &other) {
            Reset();
            fd_ = other.Release();
        }
        return *this;
    }
    int Get() const { return fd_; }
    int Release() {
        const int fd = fd_;
        fd_ = -1;
        return fd;
    }
    void Reset() {
        if (fd_ >= 0)
            ::close(fd_);
        fd_ = -1;
    }

private:
    int fd_;
};

// Bytes below 0x80 pass unchanged and the others become two UTF-8 bytes: 0xE9 gives 0xC0 | 3 =
// 0xC3 and 0x80 | 0x29 = 0xA9.
std::string Latin1ToUtf8(const char* text) {
    std::string out;
    for (const unsigned char* p = reinterpret_cast<const unsigned char*>(text); *p; ++p) {
        if (*p < 0x80) {
            out += static_cast<char>(*p);
        } else {
            out += static_cast<char>(0xC0 | (*p >> 6));
            out += static_cast<char>(0x80 | (*p & 0x3F));
        }
    }
    return out;
}

FileInfo MakeFileInfo(const mscabd_file* file, int index) {
    FileInfo info;
    info.name =
        (file->attribs & MSCAB_ATTRIB_UTF_NAME) ? std::string(file->filename) : Latin1ToUtf8(file->filename);
    info.size = file->length;
    info.year = file->date_y;
    info.month = file->date_m;
    info.day = file->date_d;
    info.hour = file->time_h;
    info.minute = file->time_m;
    info.second = file->time_s;
    // Keeps the four public attribute bits and drops others, such as the UTF-8 name flag used
    // above.
    info.attributes = file->attribs & (kAttribReadOnly | kAttribHidden | kAttribSystem | kAttribArchive);
    info.index = index;
    return info;
}

// The target below the folder, component by component; empty when the name would leave it.
std::vector<std::string> CheckedComponents(const fs::path& folder, const fs::path& target, std::string& why) {
    fs::path relative = target;
    if (target.is_absolute()) {
        // With folder "/out", "/out/x/../a.txt" becomes "a.txt", while "/other/a.txt" becomes
        // "../other/a.txt" and is refused by the ".." test below.
        relative = target.lexically_normal().lexically_relative(folder.lexically_normal());
        // The result is empty when no relative form exists, for instance for an absolute target
        // with a relative target folder.
        if (relative.empty()) {
            why = "absolute name outside the target folder";
            return {};
        }
    }
    std::vector<std::string> parts;
    for (const fs::path& part : relative) {
        const std::string text = part.string();
        if (text.empty() || text == ".")
            continue;
        // A relative name is not normalised first, so even "a/../b", which would end inside the
        // folder, is refused.
        if (text == "..") {
            why = "name climbs out of the target folder";
            return {};
        }
        // NativeName has already turned backslashes into slashes, so one found here means the
        // target was not converted. The second test catches drive prefixes such as "C:".
        if (text.find('\\') != std::string::npos || (text.size() >= 2 && text[1] == ':')) {
            why = "name is not a relative path";
            return {};
        }
        parts.push_back(text);
    }
    if (parts.empty())
        why = "empty name";
    return parts;
}

// The alphabet and the length of 8 must match IsPartialFileName, or leftover temporary files are
// no longer recognised. The size less 1 leaves out the literal's terminator, giving 36 characters
// to choose from.
std::string RandomSuffix() {
    static thread_local std::mt19937 generator{std::random_device{}()};
    static constexpr char kLetters[] = "abcdefghijklmnopqrstuvwxyz0123456789";
    std::string text;
    for (int i = 0; i < 8; ++i)
        text += kLetters[generator() % (sizeof(kLetters) - 1)];
    return text;
}

}  // namespace

bool IsPartialFileName(std::string_view name) {
    // The shortest name accepted has 16 bytes, as in ".a.abcd1234.part". The length test comes
    // first because the positions computed after it would otherwise run below zero.
    constexpr std::string_view kEnd = ".part";
    constexpr std::size_t kSuffix = 8;
    // "." + at least one byte of the name + "." + the suffix + ".part"
    if (name.size() < 1 + 1 + 1 + kSuffix + kEnd.size() || name.front() != '.' ||
        name.substr(name.size() - kEnd.size()) != kEnd)
        return false;
    // For the 16-byte example the suffix starts at 16 - 5 - 8 = 3, and the dot before it is at 2.
    const std::string_view suffix = name.substr(name.size() - kEnd.size() - kSuffix, kSuffix);
    return name[name.size() - kEnd.size() - kSuffix - 1] == '.' &&
           suffix.find_first_not_of("abcdefghijklmnopqrstuvwxyz0123456789") == std::string_view::npos;
}

const char* ErrorName(int code) {
    if (code < 0 || code >= static_cast<int>(std::size(kErrorNames)))
        return "Unknown error";
    return kErrorNames[code];
}

fs::path NativeName(const std::string& cabinetName) {
    std::string name = cabinetName;
    // Working byte by byte is correct for UTF-8, since the bytes of a multi-byte character are all
    // 0x80 or above and cannot equal a backslash.
    for (char& c : name) {
        if (c == '\\')
            c = '/';
    }
    return fs::path(name);
}

std::time_t LocalTime(const FileInfo& file) {
    std::tm tm{};
    // The tm structure counts years from 1900 and months from 0, so March 2024 is stored as 124
    // and 2.
    tm.tm_year = file.year - 1900;
    tm.tm_mon = file.month - 1;
    tm.tm_mday = file.day;
    tm.tm_hour = file.hour;
    tm.tm_min = file.minute;
    tm.tm_sec = file.second;
    // Lets mktime work out whether daylight saving time applied on that date in the process's time
    // zone.
    tm.tm_isdst = -1;
    return std::mktime(&tm);
}

namespace {

System* SystemOf(mspack_system* self) {
    return reinterpret_cast<System*>(self);
}

// Serves two kinds of open: the reserved output name, which maps to the descriptor Copy has
// prepared, and reading a cabinet by its path. Other requests fail with EACCES.
mspack_file* SysOpen(mspack_system* self, const char* filename, int mode) {
    System* system = SystemOf(self);
    auto* handle = new (std::nothrow) FileHandle;
    if (!handle)
        return nullptr;
    if (mode == MSPACK_SYS_OPEN_WRITE && std::strcmp(filename, kOutputName) == 0 && system->outputFd >= 0) {
        handle->fd = system->outputFd;
        handle->owned = false;
        handle->system = system;
        return reinterpret_cast<mspack_file*>(handle);
    }
    if (mode != MSPACK_SYS_OPEN_READ) {
        // Nothing but the cabinet itself is opened by name.
        delete handle;
        system->openErrno = EACCES;
        return nullptr;
    }
    handle->fd = ::open(filename, O_RDONLY | O_CLOEXEC);
    if (handle->fd < 0) {
        // Saved before the delete, which may change errno. Impl::Open copies it into the error
        // record.
        system->openErrno = errno;
        delete handle;
        return nullptr;
    }
    return reinterpret_cast<mspack_file*>(handle);
}

void SysClose(mspack_file* file) {
    auto* handle = reinterpret_cast<FileHandle*>(file);
    if (!handle)
        return;
    if (handle->owned && handle->fd >= 0)
        ::close(handle->fd);
    delete handle;
}

// Repeats until the request is met, because read may deliver less than asked. A count below the
// request therefore means the end of the file, and -1 means an error.
int SysRead(mspack_file* file, void* buffer, int bytes) {
    auto* handle = reinterpret_cast<FileHandle*>(file);
    if (!handle || bytes < 0)
        return -1;
    int total = 0;
    while (total < bytes) {
        const ssize_t got =
            ::read(handle->fd, static_cast<char*>(buffer) + total, static_cast<size_t>(bytes - total));
        if (got < 0) {
            if (errno == EINTR)
                continue;
            return -1;
        }
        if (got == 0)
            break;
        total += static_cast<int>(got);
    }
    return total;
}

// Continues after a partial write: if 20000 of 32768 bytes are taken, the next call starts at
// offset 20000 with 12768 left.
int SysWrite(mspack_file* file, void* buffer, int bytes) {
    auto* handle = reinterpret_cast<FileHandle*>(file);
    if (!handle || bytes < 0)
        return -1;
    int total = 0;
    while (total < bytes) {
        const ssize_t put =
            ::write(handle->fd, static_cast<const char*>(buffer) + total, static_cast<size_t>(bytes - total));
        if (put < 0) {
            if (errno == EINTR)
                continue;
            if (handle->system)
                handle->system->writeErrno = errno;
            return -1;
        }
        total += static_cast<int>(put);
    }
    return total;
}

int SysSeek(mspack_file* file, off_t offset, int mode) {
    auto* handle = reinterpret_cast<FileHandle*>(file);
    const int whence = mode == MSPACK_SYS_SEEK_START ? SEEK_SET
                       : mode == MSPACK_SYS_SEEK_CUR ? SEEK_CUR
                                                     : SEEK_END;
    return ::lseek(handle->fd, offset, whence) < 0 ? -1 : 0;
}

off_t SysTell(mspack_file* file) {
    auto* handle = reinterpret_cast<FileHandle*>(file);
    return ::lseek(handle->fd, 0, SEEK_CUR);
}

void SysMessage(mspack_file*, const char*, ...) {}

void* SysAlloc(mspack_system*, size_t bytes) {
    return std::malloc(bytes);
}

void SysFree(void* pointer) {
    std::free(pointer);
}

// libmspack passes the source first, the reverse of memmove's order.
void SysCopy(void* source, void* destination, size_t bytes) {
    std::memmove(destination, source, bytes);
}

// Read, seek and format failures have no code of their own here and count as a corrupt cabinet.
int MapOpenError(int mspackError) {
    switch (mspackError) {
        case MSPACK_ERR_OPEN:
            return FDIERROR_CABINET_NOT_FOUND;
        case MSPACK_ERR_SIGNATURE:
            return FDIERROR_NOT_A_CABINET;
        case MSPACK_ERR_NOMEMORY:
            return FDIERROR_ALLOC_FAIL;
        default:
            return FDIERROR_CORRUPT_CABINET;
    }
}

int MapExtractError(int mspackError, const mscabd_file* file) {
    switch (mspackError) {
        case MSPACK_ERR_OPEN:
            return FDIERROR_CABINET_NOT_FOUND;
        case MSPACK_ERR_NOMEMORY:
            return FDIERROR_ALLOC_FAIL;
        case MSPACK_ERR_WRITE:
            return FDIERROR_TARGET_FILE;
        case MSPACK_ERR_DECRUNCH:
            return FDIERROR_MDI_FAIL;
        case MSPACK_ERR_DATAFORMAT:
            // The low four bits of comp_type hold the method, and LZX (3) is the highest known.
            // 0x1503 masks to 3 and is thus corrupt data, while a masked value of 4 or more is an
            // unknown compression type.
            if (file->folder && (file->folder->comp_type & 0x0F) > MSCAB_COMP_LZX)
                return FDIERROR_BAD_COMPR_TYPE;
            return FDIERROR_CORRUPT_CABINET;
        default:
            return FDIERROR_CORRUPT_CABINET;
    }
}

}  // namespace

// The decompressor keeps the address of system.base, so an Impl must not move while cabd exists;
// Decompressor holds it through a unique_ptr.
struct Decompressor::Impl {
    System system{};
    mscab_decompressor* cabd = nullptr;

    Impl() {
        // The whole table is filled before the decompressor is created, since libmspack rejects a
        // system with missing functions.
        system.base.open = SysOpen;
        system.base.close = SysClose;
        system.base.read = SysRead;
        system.base.write = SysWrite;
        system.base.seek = SysSeek;
        system.base.tell = SysTell;
        system.base.message = SysMessage;
        system.base.alloc = SysAlloc;
        system.base.free = SysFree;
        system.base.copy = SysCopy;
        system.base.null_ptr = nullptr;
        // Without the library cabd stays null, and Valid reports that.
        if (const MspackFunctions* mspack = MspackLibrary())
            cabd = mspack->mspack_create_cab_decompressor(&system.base);
    }
    ~Impl() {
        if (cabd)
            MspackLibrary()->mspack_destroy_cab_decompressor(cabd);
    }

    // Opens the cabinet's header and file list; null with the error set.
    mscabd_cabinet* Open(const fs::path& path, Error& error) {
        // The signature is read first, so a short or foreign file is "not a cabinet" rather than
        // a damaged one.
        Fd fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
        if (fd.Get() < 0) {
            error = {FDIERROR_CABINET_NOT_FOUND, errno};
            return nullptr;
        }
        char signature[4] = {};
        if (::read(fd.Get(), signature, sizeof(signature)) != 4 || std::memcmp(signature, "MSCF", 4) != 0) {
            error = {FDIERROR_NOT_A_CABINET, 0};
            return nullptr;
        }
        fd.Reset();
        // Cleared so that an errno from an earlier open cannot end up in this call's error.
        system.openErrno = 0;
        mscabd_cabinet* cab = cabd->open(cabd, path.c_str());
        if (!cab) {
            const int code = cabd->last_error(cabd);
            error = {MapOpenError(code), code == MSPACK_ERR_OPEN ? system.openErrno : 0};
            return nullptr;
        }
        // The caller must close the result with cabd->close; IsCabinet does so directly, Copy
        // through its Closer.
        return cab;
    }
};

Decompressor::Decompressor() : impl_(std::make_unique<Impl>()) {
    if (!impl_->cabd)
        error_ = {FDIERROR_ALLOC_FAIL, 0};
}

// Defined here because unique_ptr can only delete Impl where that type is complete.
Decompressor::~Decompressor() = default;

bool Decompressor::Valid() const {
    return impl_->cabd != nullptr;
}

bool Decompressor::IsCabinet(const fs::path& cabinet, CabinetInfo& info) {
    // LastError describes the latest operation, so each one starts by clearing the record.
    error_ = {};
    if (!Valid()) {
        error_ = {FDIERROR_ALLOC_FAIL, 0};
        return false;
    }
    mscabd_cabinet* cab = impl_->Open(cabinet, error_);
    if (!cab)
        return false;
    // Reached only once the cabinet is open, so a failed call leaves the caller's info untouched.
    // The reset also starts both counters at zero.
    info = CabinetInfo{};
    info.length = cab->length;
    for (const mscabd_folder* folder = cab->folders; folder; folder = folder->next)
        ++info.folders;
    for (const mscabd_file* file = cab->files; file; file = file->next)
        ++info.files;
    info.setId = cab->set_id;
    info.indexInSet = cab->set_index;
    info.hasReserve = (cab->flags & MSCAB_HDR_RESV) != 0;
    info.hasPrevious = (cab->flags & MSCAB_HDR_PREVCAB) != 0;
    info.hasNext = (cab->flags & MSCAB_HDR_NEXTCAB) != 0;
    // Closing frees the header and its lists, so everything needed has been copied out by now.
    impl_->cabd->close(impl_->cabd, cab);
    return true;
}

namespace {

// Outcome of preparing one target.
enum class Prepared { Ready, Skipped };

// Holding the folder open lets the later rename and unlink act in the very folder where the
// temporary file was made, even if its path changes meanwhile.
struct Target {
    Fd folder;             // the target's own folder
    std::string leaf;      // its name there
    std::string tempName;  // the temporary name being written
    Fd file;               // open for writing under tempName
};

// Walks the components below the target folder without following links, creating missing
// folders; opens a fresh temporary file beside the target.
Prepared PrepareTarget(int rootFd, const fs::path& root, const FileInfo& info, const fs::path& requested,
                       CopyNotify& notify, Target& target) {
    std::string why;
    const std::vector<std::string> parts = CheckedComponents(root, requested, why);
    if (parts.empty()) {
        notify.Refused(info, requested, why);
        return Prepared::Skipped;
    }
    // A duplicate, because the walk closes and replaces current at each step while the root must
    // stay open for the next files.
    Fd current(::dup(rootFd));
    fs::path walked = root;
    // Stops before the last part, which is the file's own name: "sub/dir/a.txt" walks sub and dir,
    // and "a.txt" skips the loop.
    for (std::size_t i = 0; i + 1 < parts.size(); ++i) {
        walked /= parts[i];
        // Each part is opened relative to the folder before it. O_NOFOLLOW applies to the last
        // component only, so opening one part at a time is what keeps links out of the whole path.
        int fd = ::openat(current.Get(), parts[i].c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        if (fd < 0 && errno == ENOENT) {
            const bool made = ::mkdirat(current.Get(), parts[i].c_str(), 0777) == 0;
            // EEXIST means another process created the folder after the first open. That is
            // accepted, as the second open still checks it, but FolderCreated is not reported.
            if (!made && errno != EEXIST) {
                notify.OpenFailed(info, root / requested, errno);
                return Prepared::Skipped;
            }
            if (made)
                notify.FolderCreated(walked);
            fd = ::openat(current.Get(), parts[i].c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        }
        if (fd < 0) {
            struct stat st {};
            // Looks at the entry itself only to choose the report: a link is Refused, anything
            // else is OpenFailed.
            if (::fstatat(current.Get(), parts[i].c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0 &&
                S_ISLNK(st.st_mode)) {
                notify.Refused(info, requested, "folder " + walked.string() + " is a link");
            } else {
                notify.OpenFailed(info, root / requested, errno);
            }
            return Prepared::Skipped;
        }
        current = Fd(fd);
    }
    target.leaf = parts.back();
    struct stat st {};
    // A missing target is the normal case and passes. An existing regular file also passes and is
    // replaced by Copy's rename.
    if (::fstatat(current.Get(), target.leaf.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0) {
        if (S_ISLNK(st.st_mode)) {
            notify.Refused(info, requested, "target is a link");
            return Prepared::Skipped;
        }
        if (!S_ISREG(st.st_mode)) {
            notify.OpenFailed(info, root / requested, EISDIR);
            return Prepared::Skipped;
        }
    }
    for (int attempt = 0; attempt < 16; ++attempt) {
        // Cutting the leaf to 200 bytes keeps the name within 1 + 200 + 1 + 8 + 5 = 215 bytes,
        // below the usual limit of 255.
        std::string name = "." + target.leaf.substr(0, 200) + "." + RandomSuffix() + ".part";
        const int fd =
            ::openat(current.Get(), name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
        if (fd >= 0) {
            target.file = Fd(fd);
            target.tempName = std::move(name);
            target.folder = std::move(current);
            return Prepared::Ready;
        }
        // O_EXCL makes an existing name fail with EEXIST, which only calls for another suffix;
        // other errors would recur, so they end the attempts.
        if (errno != EEXIST) {
            notify.OpenFailed(info, root / requested, errno);
            return Prepared::Skipped;
        }
    }
    notify.OpenFailed(info, root / requested, EEXIST);
    return Prepared::Skipped;
}

}  // namespace

bool Decompressor::Copy(const fs::path& cabinet, const fs::path& targetFolder, CopyNotify& notify) {
    error_ = {};
    if (!Valid()) {
        error_ = {FDIERROR_ALLOC_FAIL, 0};
        return false;
    }
    mscabd_cabinet* cab = impl_->Open(cabinet, error_);
    if (!cab)
        return false;
    // Closes the cabinet on every return below. It must outlive the loop, since the file list
    // belongs to the cabinet.
    struct Closer {
        mscab_decompressor* cabd;
        mscabd_cabinet* cab;
        ~Closer() { cabd->close(cabd, cab); }
    } closer{impl_->cabd, cab};

    CabinetNotice notice;
    // libmspack uses null for "no next cabinet", and a std::string must not be built from null.
    notice.nextCabinet = cab->nextname ? cab->nextname : "";
    notice.nextDisk = cab->nextinfo ? cab->nextinfo : "";
    notice.path = cabinet;
    notice.setId = cab->set_id;
    notice.indexInSet = cab->set_index;
    notify.CabinetInfo(notice);

    Fd root;
    int index = 0;
    // The index also advances on continue, so it stays the position in the cabinet when files are
    // skipped.
    for (mscabd_file* file = cab->files; file; file = file->next, ++index) {
        const FileInfo info = MakeFileInfo(file, index);
        const CopyAction action = notify.CopyFile(info);
        if (action.kind == CopyAction::Abort) {
            error_ = {FDIERROR_USER_ABORT, 0};
            return false;
        }
        if (action.kind == CopyAction::Skip)
            continue;
        // Opened at the first file to extract and then kept, so a pass that skips everything does
        // not need the folder to exist. After a failure the next such file tries again.
        if (root.Get() < 0) {
            root = Fd(::open(targetFolder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
            if (root.Get() < 0) {
                notify.OpenFailed(info, targetFolder / action.target, errno);
                continue;
            }
        }
        Target target;
        if (PrepareTarget(root.Get(), targetFolder, info, action.target, notify, target) != Prepared::Ready)
            continue;

        // Must be set before extract, because SysOpen accepts the output name only while a
        // descriptor is present.
        impl_->system.outputFd = target.file.Get();
        impl_->system.writeErrno = 0;
        const int result = impl_->cabd->extract(impl_->cabd, file, kOutputName);
        impl_->system.outputFd = -1;
        // A failed extract ends the pass and removes the temporary file; files already renamed
        // into place remain.
        if (result != MSPACK_ERR_OK) {
            ::unlinkat(target.folder.Get(), target.tempName.c_str(), 0);
            error_ = {MapExtractError(result, file),
                      result == MSPACK_ERR_WRITE ? impl_->system.writeErrno : 0};
            return false;
        }
        const std::time_t stamp = LocalTime(info);
        // The time is set after the last write, which would otherwise move it to the present.
        if (stamp != static_cast<std::time_t>(-1)) {
            const timespec times[2] = {{stamp, 0}, {stamp, 0}};
            ::futimens(target.file.Get(), times);
        }
        if (info.attributes & kAttribReadOnly) {
            struct stat st {};
            // Clears the write bits for everyone, so 0644 becomes 0444. Doing it before the rename
            // means the final name appears with its mode already set.
            if (::fstat(target.file.Get(), &st) == 0)
                ::fchmod(target.file.Get(), st.st_mode & ~static_cast<mode_t>(0222));
        }
        // Released so that the result of close, which can report a delayed write error, is seen
        // here and the destructor does not close again. The rename runs only if close succeeded.
        const int fd = target.file.Release();
        if (::close(fd) != 0 || ::renameat(target.folder.Get(), target.tempName.c_str(), target.folder.Get(),
                                           target.leaf.c_str()) != 0) {
            // Saved first, because the unlink may change errno.
            const int why = errno;
            ::unlinkat(target.folder.Get(), target.tempName.c_str(), 0);
            error_ = {FDIERROR_TARGET_FILE, why};
            return false;
        }
        // The file is already in place, so a false answer stops the pass but does not remove it.
        // For an absolute target the / operator yields that target itself.
        if (!notify.FileClosed(info, targetFolder / action.target)) {
            error_ = {FDIERROR_USER_ABORT, 0};
            return false;
        }
    }
    return true;
}

}  // namespace platform::cabinet
