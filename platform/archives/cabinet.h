#pragma once
// Cabinet (.cab) reading in the manner of the original's File Decompression Interface: the
// cabinet test with its header facts, and a copy pass that asks, file by file, where a file goes
// or whether it is skipped. Backed by libmspack (stored, MSZIP, Quantum and LZX data).
//
// Every target stays inside the target folder given to Copy: names that are absolute, hold "..",
// or reach through a symbolic link are refused (reported, never written). A file is written under
// a temporary name beside its target and renamed into place only when it is complete, so a damaged
// cabinet never leaves a partial file under the final name. No message is written; failures come
// back as the error codes below.
// Not thread-safe: one Decompressor per thread.

#include <cstdint>
#include <ctime>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

namespace platform::cabinet {

// The original's error operation codes (erfOper), 0 to 11.
enum FdiError : int {
    FDIERROR_NONE = 0,
    FDIERROR_CABINET_NOT_FOUND = 1,
    FDIERROR_NOT_A_CABINET = 2,
    FDIERROR_UNKNOWN_CABINET_VERSION = 3,
    FDIERROR_CORRUPT_CABINET = 4,
    FDIERROR_ALLOC_FAIL = 5,
    FDIERROR_BAD_COMPR_TYPE = 6,
    FDIERROR_MDI_FAIL = 7,
    FDIERROR_TARGET_FILE = 8,
    FDIERROR_RESERVE_MISMATCH = 9,
    FDIERROR_WRONG_CABINET = 10,
    FDIERROR_USER_ABORT = 11,
};

// "No error", "Cabinet not found", ... "User aborted"; "Unknown error" for any other code.
const char* ErrorName(int code);

// The error record: the operation code and, where the system said why, its errno (else 0).
struct Error {
    int oper = FDIERROR_NONE;
    int systemError = 0;
};

// Header facts of a cabinet (FDICABINETINFO).
struct CabinetInfo {
    std::int64_t length = 0;  // total length of the cabinet file in bytes
    int folders = 0;
    int files = 0;
    int setId = 0;
    int indexInSet = 0;
    bool hasReserve = false;
    bool hasPrevious = false;  // chained to a previous cabinet
    bool hasNext = false;      // chained to a next cabinet
};

// A file of the cabinet as the copy pass announces it.
struct FileInfo {
    std::string name;        // the name in the cabinet as UTF-8, with its backslashes
    std::uint32_t size = 0;  // uncompressed
    // The stored local date and time (DOS fields) and attributes.
    int year = 1980, month = 1, day = 1, hour = 0, minute = 0, second = 0;
    int attributes = 0;  // kAttrib* bits
    int index = 0;       // position in the cabinet's file list, from 0
};

constexpr int kAttribReadOnly = 0x01;
constexpr int kAttribHidden = 0x02;
constexpr int kAttribSystem = 0x04;
constexpr int kAttribArchive = 0x20;

// Whether a file name is one of the temporary names a file is written under before it is renamed
// into place: ".<name>.<8 letters or digits>.part". A process killed while writing leaves such
// files; whoever owns the folder finds and deletes them by this name.
bool IsPartialFileName(std::string_view name);

// Seconds since the epoch of a file's stored local time; -1 when it does not convert.
std::time_t LocalTime(const FileInfo& file);

// The cabinet name as a relative path of this system ("sub\a.txt" -> "sub/a.txt").
std::filesystem::path NativeName(const std::string& cabinetName);

// What the copy pass does with one file.
struct CopyAction {
    enum Kind { Skip, Extract, Abort };
    Kind kind = Skip;
    // For Extract: the target, relative to the target folder (or absolute but inside it).
    std::filesystem::path target;

    static CopyAction SkipFile() { return {}; }
    static CopyAction ExtractTo(std::filesystem::path path) { return {Extract, std::move(path)}; }
    static CopyAction AbortCopy() { return {Abort, {}}; }
};

// Facts of the cabinet handed to the copy pass first (fdintCABINET_INFO).
struct CabinetNotice {
    std::string nextCabinet;  // empty when none
    std::string nextDisk;
    std::filesystem::path path;
    int setId = 0;
    int indexInSet = 0;
};

// The per-file notification of a copy pass. Called on the thread that runs Copy.
class CopyNotify {
public:
    virtual ~CopyNotify() = default;
    virtual void CabinetInfo(const CabinetNotice&) {}
    // fdintCOPY_FILE: where the file goes, or skip, or stop the whole pass (FDIERROR_USER_ABORT).
    virtual CopyAction CopyFile(const FileInfo& file) = 0;
    // A folder the pass created below the target folder for a target, parents first.
    virtual void FolderCreated(const std::filesystem::path&) {}
    // The target could not be created (errno); the file is skipped and the pass goes on.
    virtual void OpenFailed(const FileInfo&, const std::filesystem::path& /*target*/, int /*error*/) {}
    // A target refused because it would leave the target folder or go through a link; the file is
    // skipped and the pass goes on.
    virtual void Refused(const FileInfo&, const std::filesystem::path& /*target*/,
                         const std::string& /*why*/) {}
    // fdintCLOSE_FILE_INFO: the file is complete under its final name, with the cabinet's time
    // stamp and, for kAttribReadOnly, without write permission. False stops the pass
    // (FDIERROR_USER_ABORT).
    virtual bool FileClosed(const FileInfo&, const std::filesystem::path& /*target*/) { return true; }
};

// One decompression context (FDICreate .. FDIDestroy).
class Decompressor {
public:
    Decompressor();
    ~Decompressor();
    Decompressor(const Decompressor&) = delete;
    Decompressor& operator=(const Decompressor&) = delete;

    // False when the context could not be made (LastError: FDIERROR_ALLOC_FAIL).
    bool Valid() const;
    // FDIIsCabinet: whether the file is a cabinet, with its header facts.
    bool IsCabinet(const std::filesystem::path& cabinet, CabinetInfo& info);
    // FDICopy: walks the cabinet's files in order and asks `notify` about each. False when the
    // cabinet cannot be read or is damaged, when writing fails, or when the pass was stopped; the
    // file in progress is then removed. A refused or unopenable target is no failure.
    bool Copy(const std::filesystem::path& cabinet, const std::filesystem::path& targetFolder,
              CopyNotify& notify);
    const Error& LastError() const { return error_; }

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
    Error error_;
};

}  // namespace platform::cabinet
