/*
 * Takes the cabinet out of the running program's own ELF sections, checks it against its stored
 * SHA-256, writes it to the working folder and unpacks it there. TestCabinet comes first: it
 * writes the file, then reads the cabinet with callbacks that only mark components and look for
 * files already there. ExtractCabinetFiles then opens the cabinet by path and does the real copy,
 * taking its decisions in ExtractNotify. Both passes report through Options: the state, lists and
 * overwriteMode that a callback changes there steer later files and later steps. Failures are
 * sorted into a damaged program and a system error while writing, since the user mends them
 * differently.
 */
#include "installer/setup/sfx_cabinet.h"

#include "installer/core/installer_log.h"
#include "installer/wizard/messages.h"
#include "installer/core/options.h"
#include "installer/core/text_util.h"
#include "installer/core/translation.h"
#include "installer/setup/system_queries.h"

#include "platform/archives/cabinet.h"
#include "platform/download/download.h"

#include "platform/storage/folders.h"

#include <cerrno>
#include <cstring>
#include <elf.h>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <thread>
#include <vector>
#include <unistd.h>

namespace quenby {

namespace fs = std::filesystem;
using platform::cabinet::CopyAction;
using platform::cabinet::Decompressor;
using platform::cabinet::ErrorName;
using platform::cabinet::FileInfo;

namespace {

// Held in a function so that the value exists at first use, whatever the order in which static
// objects are built. The reference lets the setter and EmbeddedCabinet share one value.
std::optional<std::string>& TestCabinetBytes() {
    static std::optional<std::string> bytes;
    return bytes;
}

// Shown per file while the install page follows the extraction, so the user can read it.
constexpr auto kPerFileDelay = std::chrono::milliseconds(300);

const char* YesNo(bool value) {
    return value ? "yes" : "no";
}

// Fills the first two "%s" of a translated text without printf, so a translation with fewer of
// them does no harm. The second search starts behind the inserted text: with "%s by %s" and first
// "a%sb", the "%s" inside "a%sb" stays and the later one is filled.
std::string FormatText(const std::string& pattern, const std::string& first, const std::string& second) {
    std::string text = pattern;
    std::size_t at = text.find("%s");
    if (at != std::string::npos) {
        text.replace(at, 2, first);
        at = text.find("%s", at + first.size());
        if (at != std::string::npos)
            text.replace(at, 2, second);
    }
    return text;
}

// Writes the bytes under a temporary name beside the file and renames it into place, so a
// half-written cabinet never stands under its name. 0, or the errno value of the failed step.
int WriteWholeFile(const fs::path& file, std::string_view bytes) {
    // The temporary file lies in the target's own folder because rename cannot move a file across
    // file systems. mkstemp replaces the XXXXXX in this buffer, so temp holds the real name
    // afterwards.
    std::string temp = (file.parent_path() / ("." + file.filename().string() + ".XXXXXX")).string();
    const int fd = mkstemp(temp.data());
    if (fd < 0)
        return errno;
    FILE* out = fdopen(fd, "wb");
    if (!out) {
        const int error = errno;
        // Without a stream the descriptor still belongs to this function; once fdopen succeeds,
        // fclose closes it.
        close(fd);
        unlink(temp.c_str());
        return error;
    }
    const bool written = std::fwrite(bytes.data(), 1, bytes.size(), out) == bytes.size();
    int error = written ? 0 : errno;
    // Buffered bytes may reach the disk only here, so a full disk can show up at the close
    // although fwrite succeeded. An earlier error is kept, as it is the cause.
    if (std::fclose(out) != 0 && error == 0)
        error = errno;
    if (error == 0 && std::rename(temp.c_str(), file.c_str()) != 0)
        error = errno;
    // After a successful rename the temporary name no longer exists, so only the failure paths
    // have something to remove.
    if (error != 0)
        unlink(temp.c_str());
    return error;
}

// The error box for a file that could not be written: its own text where the cause is one the
// user can mend, else the error table's entry.
void ReportWriteError(Options& options, int tableEntry, int error, const fs::path& target,
                      const std::string& extra = {}) {
    // The folder is taken as the target's parent. A caller that means the folder itself therefore
    // passes it with an empty last part: "/w" / "" is "/w/", whose parent is "/w".
    const std::string cause = FolderProblemMessage(options, error, target.parent_path().string());
    if (cause.empty())
        ReportErrorWithText(options, tableEntry, extra);
    else
        ShowMessage(options, cause, "", false);
}

// The first step of both passes. On false the error box has been shown already, so callers add no
// box of their own. logFailures silences only the two log lines about the file; a decompressor
// that could not be created is logged either way.
bool OpenAsCabinet(Options& options, Decompressor& fdi, const std::string& path,
                   platform::cabinet::CabinetInfo& info, bool logFailures) {
    if (!fdi.Valid()) {
        ReportError(options, 5);
        WriteLogF(options, "FDICreate() failed: code %d [%s]\n", fdi.LastError().oper,
                  ErrorName(fdi.LastError().oper));
        return false;
    }
    if (fdi.IsCabinet(path, info))
        return true;
    if (fdi.LastError().oper == platform::cabinet::FDIERROR_CABINET_NOT_FOUND) {
        ReportError(options, 6);
        if (logFailures)
            WriteLogF(options, "Unable to open '%s' for input\n", path.c_str());
    } else {
        ReportError(options, 7);
        if (logFailures)
            WriteLogF(options, "FDIIsCabinet() failed: '%s' is not a cabinet\n", path.c_str());
    }
    return false;
}

// The test pass: nothing is written.
class TestNotify : public platform::cabinet::CopyNotify {
public:
    explicit TestNotify(Options& options) : options_(options) {}

    CopyAction CopyFile(const FileInfo& file) override {
        const std::string name = NativePath(file.name);
        for (ComponentInfo& component : options_.components) {
            // Both sides go through NativePath before the comparison, so separators in the
            // configuration and in the cabinet need not agree; case is ignored too. The first
            // matching component takes the file and the search ends.
            if (EqualsNoCase(NativePath(component.localFolder + component.installableName), name)) {
                component.state = 1;
                break;
            }
        }
        std::error_code ec;
        if (fs::exists(fs::path(options_.workingFolder) / platform::cabinet::NativeName(file.name), ec))
            options_.cancelPending = true;
        // cabinetSize keeps the cabinet's own size: the last file's size, which the original left
        // there, made the space test too small.
        return CopyAction::SkipFile();
    }

private:
    Options& options_;
};

class ExtractNotify : public platform::cabinet::CopyNotify {
public:
    ExtractNotify(Options& options, ExtractionProgress* progress) : options_(options), progress_(progress) {}

    void CabinetInfo(const platform::cabinet::CabinetNotice& notice) override {
        WriteLogF(options_,
                  "fdintCABINET_INFO\n  next cabinet     = %s\n  next disk        = %s\n  cabinet path     = "
                  "%s\n  cabinet set ID   = %d\n  cabinet # in set = %d",
                  notice.nextCabinet.c_str(), notice.nextDisk.c_str(), notice.path.c_str(), notice.setId,
                  notice.indexInSet);
    }

    CopyAction CopyFile(const FileInfo& file) override {
        const fs::path relative = platform::cabinet::NativeName(file.name);
        const std::string target = (fs::path(options_.workingFolder) / relative).string();
        WriteLog(options_, "File " + file.name + " extracts into: " + target);
        std::error_code ec;
        // symlink_status looks at the link itself, so a symbolic link whose target is gone still
        // counts as an existing file and falls under the overwrite rule.
        switch (OverwriteRule(options_.overwriteMode, fs::exists(fs::symlink_status(target, ec)))) {
            case OverwriteStep::Skip:
                return CopyAction::SkipFile();
            case OverwriteStep::Ask:
                if (!AskOverwrite(target)) {
                    // Storing the answer takes overwriteMode out of "PROMPT", so the question
                    // comes once and settles the files that follow. A no also skips files that do
                    // not exist yet, because OverwriteRule tests "NO_TO_ALL" before anything else.
                    options_.overwriteMode = "NO_TO_ALL";
                    return CopyAction::SkipFile();
                }
                options_.overwriteMode = "YES_TO_ALL";
                break;
            case OverwriteStep::Write:
                break;
        }
        // Skipped files have returned before this point, so they neither move the bar nor cost the
        // delay. The wait holds up the extraction itself: 10 files add 3 seconds.
        if (progress_ && !options_.silentMode) {
            progress_->FileStarted(target);
            std::this_thread::sleep_for(kPerFileDelay);
        }
        return CopyAction::ExtractTo(relative);
    }

    void FolderCreated(const fs::path& folder) override {
        // CreateFolderChain appends to the same list, so folders made by the unpacking and by the
        // set-up stand together in order of creation.
        options_.createdFolders.push_back(folder.string());
        WriteLog(options_, "Created the folder: " + folder.string());
    }

    void OpenFailed(const FileInfo&, const fs::path& target, int error) override {
        // Makes CopyFile skip the files still to come, so one full or read-only disk gives one
        // error box and not a box per file.
        options_.overwriteMode = "NO_TO_ALL";
        ReportWriteError(options_, 3, error, target, Translation::LoadString(10) + target.string());
        WriteLogF(options_, "Extraction failed: GetLastError returned %u\n", static_cast<unsigned>(error));
    }

    // A name that would leave the working folder is a damaged or hostile cabinet: nothing of it is
    // written, and the run fails.
    void Refused(const FileInfo& file, const fs::path& target, const std::string& why) override {
        WriteLog(options_, "Refused to extract " + file.name + " into " + target.string() + ": " + why);
        refused_ = true;
    }

    // Only a file this run wrote is removed at the end, never what stood at a refused name.
    bool FileClosed(const FileInfo&, const fs::path& target) override {
        options_.extractedFiles.push_back(target.string());
        WriteLog(options_, "File from CAB closed");
        return true;
    }

    // Meaningful only after Copy has returned. A refusal does not have to make Copy fail, so
    // ExtractCabinetFiles asks for it separately.
    bool AnyRefused() const { return refused_; }

private:
    bool AskOverwrite(const std::string& target) {
        const std::string text =
            FormatText(Translation::LoadString(43), CompactPath(target, 100), options_.LabelProductName());
        const std::string caption = options_.LabelProductName() + " - " + Translation::LoadString(25);
        // Any result but Yes counts as no, so a box closed in another way overwrites nothing.
        return QuenbyMessageBox(text, caption, kMbYesNo | kMbIconWarning) == kIdYes;
    }

    Options& options_;
    ExtractionProgress* progress_;
    bool refused_ = false;
};

}  // namespace

// Walks the file as ELF data: header, section table, section names, then the two wanted sections.
// Whatever does not fit gives none, with no hint of the reason; callers treat that as a damaged
// program.
std::optional<std::string> CarriedCabinet(const fs::path& program) {
    std::ifstream in(program, std::ios::binary);
    std::error_code ec;
    const std::uintmax_t fileSize = fs::file_size(program, ec);
    if (!in || ec)
        return std::nullopt;
    // Reads `size` bytes at `offset`, only from within the file.
    const auto read = [&](std::uint64_t offset, std::uint64_t size, void* to) {
        // The order of the two tests matters: the first keeps the unsigned subtraction from
        // wrapping, and the second avoids offset + size, which could overflow. In a file of 1000
        // bytes, offset 900 with size 200 fails because 200 > 100.
        if (offset > fileSize || size > fileSize - offset)
            return false;
        in.seekg(static_cast<std::streamoff>(offset));
        return static_cast<bool>(in.read(static_cast<char*>(to), static_cast<std::streamsize>(size)));
    };
    Elf64_Ehdr header{};
    // The entry size must equal Elf64_Shdr because the table is read straight into an array of
    // that type. The name index must lie below the section count, which also rules out an empty
    // table before it is indexed below.
    if (!read(0, sizeof header, &header) || std::memcmp(header.e_ident, ELFMAG, SELFMAG) != 0 ||
        header.e_ident[EI_CLASS] != ELFCLASS64 || header.e_shentsize != sizeof(Elf64_Shdr) ||
        header.e_shstrndx >= header.e_shnum)
        return std::nullopt;
    std::vector<Elf64_Shdr> sections(header.e_shnum);
    if (!read(header.e_shoff, sections.size() * sizeof(Elf64_Shdr), sections.data()))
        return std::nullopt;
    const Elf64_Shdr& namesSection = sections[header.e_shstrndx];
    std::string names(namesSection.sh_size, '\0');
    if (namesSection.sh_size > fileSize || !read(namesSection.sh_offset, names.size(), names.data()))
        return std::nullopt;
    std::optional<std::string> cabinet;
    std::optional<std::string> sum;
    for (const Elf64_Shdr& section : sections) {
        if (section.sh_name >= names.size())
            continue;
        // The string's own terminating zero ends a name that runs up to the end of the table, so
        // the read stays inside names.
        const std::string name = names.c_str() + section.sh_name;
        std::optional<std::string>* into = name == kCabinetSection      ? &cabinet
                                           : name == kCabinetSumSection ? &sum
                                                                        : nullptr;
        if (into == nullptr)
            continue;
        // Checked before the buffer is allocated, so a corrupt size cannot ask for more memory
        // than the file is long.
        if (section.sh_size > fileSize)
            return std::nullopt;
        std::string bytes(section.sh_size, '\0');
        if (!read(section.sh_offset, bytes.size(), bytes.data()))
            return std::nullopt;
        *into = std::move(bytes);
    }
    if (!cabinet || !sum)
        return std::nullopt;
    // A checksum that cannot be parsed or computed counts the same as one that differs.
    const auto expected = platform::download::ParseSha256(*sum);
    const auto found = platform::download::DataSha256(*cabinet);
    if (!expected || !found || *expected != *found)
        return std::nullopt;
    return cabinet;
}

std::optional<std::string> EmbeddedCabinet() {
    // Looked up on every call, before the cached value, so tests can set or clear their bytes even
    // after the program's file has been read. The cache below also keeps a failure: none stays
    // none for the whole run.
    if (TestCabinetBytes())
        return TestCabinetBytes();
    // Read and checked once: the start asks before anything else, the working folder's test again.
    static const std::optional<std::string> carried = CarriedCabinet(platform::folders::ModulePath());
    return carried;
}

void ReportDamagedProgram(Options& options) {
    const std::string text = WithInserts(
        Translation::LoadString(170), platform::folders::ModulePath().string(), options.LabelProductName());
    WriteLog(options, text);
    std::fprintf(stderr, "%s: %s\n", options.LabelProductName().c_str(), text.c_str());
    std::fflush(stderr);
    // A box says it too where one can be shown; without a display standard error has said it.
    if (CanShowBoxes()) {
        // Entry 6 is also what OpenAsCabinet reports for a cabinet that is not found. The box is
        // built by hand here so that the text about the damaged program can follow the entry's
        // message.
        const ErrorTexts entry = ErrorTableEntry(6);
        QuenbyMessageBox(Translation::LoadString(entry.message) + "\n\n" + text,
                         options.LabelProductName() + " - " + Translation::LoadString(entry.caption),
                         kMbIconWarning);
    }
}

void Tests_SetEmbeddedCabinet(std::optional<std::string> bytes) {
    TestCabinetBytes() = std::move(bytes);
}

OverwriteStep OverwriteRule(std::string_view overwriteMode, bool targetExists) {
    // This test ignores targetExists, so "NO_TO_ALL" skips new files as well. "PROMPT" with no
    // file in the way falls through to Write, as does any unknown or empty mode.
    if (overwriteMode == "NO_TO_ALL")
        return OverwriteStep::Skip;
    if (targetExists && overwriteMode == "PROMPT")
        return OverwriteStep::Ask;
    return OverwriteStep::Write;
}

std::string CompactPath(const std::string& path, std::size_t size) {
    if (size == 0 || path.size() < size)
        return path;
    // Sizes count bytes. "/home/ann/work/setup.msi" has 24; with size 20, room is 19 and the name
    // "/setup.msi" takes 10, so 19 - 3 - 10 = 6 bytes of the start remain: "/home/.../setup.msi",
    // 19 bytes.
    const std::size_t room = size - 1;  // the original counts the terminating zero
    const std::size_t slash = path.find_last_of('/');
    const std::string name = slash == std::string::npos ? path : path.substr(slash);
    auto cutAt = [&](std::size_t at) {
        // Never inside a UTF-8 sequence.
        while (at > 0 && (static_cast<unsigned char>(path[at]) & 0xC0) == 0x80)
            --at;
        return at;
    };
    // The name alone leaves no space for a start and the dots, so the path is cut at its end
    // instead. With size 12 the same path becomes "/home/an...". Past this test the subtraction
    // below cannot wrap.
    if (name.size() + 3 >= room) {
        const std::size_t keep = cutAt(room > 3 ? room - 3 : 0);
        return path.substr(0, keep) + "...";
    }
    return path.substr(0, cutAt(room - 3 - name.size())) + "..." + name;
}

int TestCabinet(Options& options, const std::string& path) {
    WriteLog(options, "Test the CAB file by path: " + path);
    const auto embedded = EmbeddedCabinet();
    if (!embedded) {
        // A copy cut short or damaged: only a new download mends it.
        ReportDamagedProgram(options);
        WriteLog(options, "The testing of CAB file finished incorrectly");
        return 0;
    }
    // The built-in cabinet goes to this fixed name whatever `path` says, while the test reads
    // `path`. A caller that wants the built-in one tested has to pass this very file.
    const fs::path written = fs::path(options.workingFolder) / kCabinetFileName;
    if (const int error = WriteWholeFile(written, *embedded); error != 0) {
        // The folder passed its test just before: this is a full disk or a folder taken away.
        ReportWriteError(options, 6, error, written);
        WriteLogF(options, "Unable to write the cabinet to '%s'", written.c_str());
        WriteLog(options, "The testing of CAB file finished incorrectly");
        return 0;
    }
    // GetWorkingFolderSpace adds this to the components' sizes, so its sum counts the cabinet only
    // once this step has been reached.
    options.cabinetSize = static_cast<std::int32_t>(embedded->size());

    Decompressor fdi;
    platform::cabinet::CabinetInfo info;
    if (!OpenAsCabinet(options, fdi, path, info, true)) {
        WriteLog(options, "The testing of CAB file finished incorrectly");
        return 0;
    }
    WriteLogF(options, "Information on cabinet file '%s'\n", path.c_str());
    WriteLogF(options, "  length of cabinet file = %lld", static_cast<long long>(info.length));
    WriteLogF(options, "  number of folders      = %d", info.folders);
    WriteLogF(options, "  number of files        = %d", info.files);
    WriteLogF(options, "  cabinet set ID         = %d", info.setId);
    WriteLogF(options, "  cabinet number in set  = %d", info.indexInSet);
    WriteLogF(options, "  RESERVE area in cab?   = %s", YesNo(info.hasReserve));
    WriteLogF(options, "  chained to prev cab?   = %s", YesNo(info.hasPrevious));
    WriteLogF(options, "  chained to next cab?   = %s", YesNo(info.hasNext));

    TestNotify notify(options);
    if (!fdi.Copy(path, options.workingFolder, notify)) {
        // No system error means the data could not be unpacked, so the program's file is blamed;
        // otherwise the cause is looked for in the working folder.
        if (fdi.LastError().systemError == 0)
            ReportDamagedProgram(options);
        else
            ReportWriteError(options, 8, fdi.LastError().systemError, fs::path(options.workingFolder) / "");
        WriteLogF(options, "FDICopy() failed: code %d [%s]", fdi.LastError().oper,
                  ErrorName(fdi.LastError().oper));
        WriteLog(options, "The testing of CAB file finished incorrectly");
        return 0;
    }
    WriteLog(options, "The testing of CAB file finished successully");
    return 1;
}

int ExtractCabinetFiles(Options& options, const std::string& path, ExtractionProgress* progress) {
    Decompressor fdi;
    platform::cabinet::CabinetInfo info;
    if (!OpenAsCabinet(options, fdi, path, info, false))
        return 0;
    if (progress && !options.silentMode)
        progress->SetRange(info.folders + info.files - 1);
    ExtractNotify notify(options, progress);
    if (!fdi.Copy(path, options.workingFolder, notify)) {
        if (fdi.LastError().systemError == 0) {
            // Nothing failed to write: the data itself is damaged, so is the program that carries it.
            ReportDamagedProgram(options);
            WriteLogF(options, "FDICopy() failed: code %d [%s]", fdi.LastError().oper,
                      ErrorName(fdi.LastError().oper));
            return 0;
        }
        ReportWriteError(options, 8, fdi.LastError().systemError, fs::path(options.workingFolder) / "");
        WriteLogF(options, "FDICopy() failed: code %d [%s]", fdi.LastError().oper,
                  ErrorName(fdi.LastError().oper));
        return 0;
    }
    if (notify.AnyRefused()) {
        ReportError(options, 8);
        WriteLog(options, "The cabinet names files outside the working folder; the extraction failed.");
        return 0;
    }
    return 1;
}

}  // namespace quenby
