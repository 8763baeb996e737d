// The settings folder, the workspace file's load and save, and single options.ini values.
#include "app/settings/app_settings.h"

#include "app/settings/workspace_bounds.h"
#include "app/tracer/event_tracer.h"
#include "platform/storage/files.h"
#include "platform/storage/profile.h"
#include "platform/registry/registry.h"
#include "platform/storage/storage_paths.h"
#include "platform/storage/stored_settings.h"
#include "ui/commands/core/accelerator_table.h"

#include <wx/log.h>
#include <wx/mstream.h>
#include <wx/xml/xml.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>
#include <utility>
#include <vector>

namespace fs = std::filesystem;
using platform::stored_settings::kAlternateWindowsLayout;
using platform::stored_settings::kLanguage;

namespace {

bool g_alternateWindowsLayout = false;

struct HeldSetting {
    wxString section, key, value;
};
bool g_holdingSettings = false;
std::vector<HeldSetting> g_heldSettings;

bool IsHeld(const wxString& section, const wxString& key) {
    for (const auto& held : g_heldSettings) {
        if (held.section.IsSameAs(section, false) && held.key.IsSameAs(key, false))
            return true;
    }
    return false;
}

// Writes the held values, in the order they came, without ending the holding.
void WriteHeldValues() {
    std::vector<HeldSetting> held;
    held.swap(g_heldSettings);
    for (const auto& setting : held)
        WriteSetting(setting.section, setting.key, setting.value);
}

fs::path ToPath(const wxString& text) {
    return fs::path(text.utf8_string());
}

wxString FromPath(const fs::path& path) {
    return wxString::FromUTF8(path.string());
}

fs::path SettingsFolderPath() {
    return platform::storage_paths::SettingsFolder();
}

// Saves of the settings files from any thread of this process go one at a time, so a temporary
// file found before a save is one that a killed save left (the program runs once per user).
std::mutex& SaveMutex() {
    static std::mutex mutex;
    return mutex;
}

SaveFailureSink g_saveFailureSink;
PutAsideSink g_putAsideSink;
// A file put aside before the sink was set, told when it is.
struct PutAside {
    wxString file, aside, reason;
};
std::optional<PutAside> g_heldPutAside;

// A settings file that could not be used stays for a look later instead of being overwritten by
// the next save; the user is told where it went (once someone listens: options.ini is first read
// to choose the language, before that), and why: reason is the catalogue key of the cause, with
// {1} the limit crossed.
void KeepAside(const fs::path& file, const wchar_t* reason) {
    const fs::path aside(file.string() + ".bad");
    std::error_code ec;
    fs::rename(file, aside, ec);
    if (ec) {
        EventTracer::Trace("AppSettings - could not keep %s aside: %s", file.c_str(), ec.message().c_str());
        return;
    }
    if (g_putAsideSink)
        ReportPutAside(FromPath(file), FromPath(aside), reason);
    else
        g_heldPutAside = PutAside{FromPath(file), FromPath(aside), reason};
}

// options.ini holds a few dozen short keys; a larger file is not one the program wrote.
constexpr std::uintmax_t kMaxOptionsBytes = std::uintmax_t{1} << 20;

// Whether the text reads as a settings file: UTF-8 (after a byte order mark, if any), no control
// bytes but tabs and line breaks, and every line that is not blank a section header, a comment or
// a "key=value" line.
bool LooksLikeSettings(std::string_view text) {
    if (text.starts_with("\xEF\xBB\xBF"))
        text.remove_prefix(3);
    if (!wxString::FromUTF8(text.data(), text.size()).length() && !text.empty())
        return false;
    for (const unsigned char c : text)
        if (c < 0x20 && c != '\t' && c != '\r' && c != '\n')
            return false;
    for (size_t at = 0; at < text.size();) {
        size_t end = text.find_first_of("\r\n", at);
        if (end == std::string_view::npos)
            end = text.size();
        std::string_view line = text.substr(at, end - at);
        at = end + 1;
        const size_t first = line.find_first_not_of(" \t");
        if (first == std::string_view::npos)
            continue;
        line.remove_prefix(first);
        if (line.front() != '[' && line.front() != ';' && line.front() != '#' &&
            line.find('=') == std::string_view::npos)
            return false;
    }
    return true;
}

// The options file as it was last found usable, so that it is read whole only when it changed.
struct FileStamp {
    dev_t device = 0;
    ino_t inode = 0;
    off_t size = -1;
    timespec modified{};
    bool operator==(const FileStamp& other) const {
        return device == other.device && inode == other.inode && size == other.size &&
               modified.tv_sec == other.modified.tv_sec && modified.tv_nsec == other.modified.tv_nsec;
    }
};
std::optional<FileStamp> g_usableOptions;

// Puts options.ini aside when it is too large or not a settings file, so that nothing reads it or
// writes into it; the next write starts a new one. Missing or unreadable files are left to the
// reads and writes, which tell of them.
void CheckOptionsFile(const fs::path& file) {
    struct stat status {};
    if (::stat(file.c_str(), &status) != 0 || !S_ISREG(status.st_mode))
        return;
    const FileStamp stamp{status.st_dev, status.st_ino, status.st_size, status.st_mtim};
    if (g_usableOptions && *g_usableOptions == stamp)
        return;
    bool usable = static_cast<std::uintmax_t>(status.st_size) <= kMaxOptionsBytes;
    if (usable) {
        const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
        if (fd < 0)
            return;
        std::string bytes;
        char buffer[65536];
        ssize_t got = 0;
        while ((got = ::read(fd, buffer, sizeof buffer)) > 0 && bytes.size() <= kMaxOptionsBytes)
            bytes.append(buffer, static_cast<size_t>(got));
        ::close(fd);
        if (got < 0)
            return;
        usable = bytes.size() <= kMaxOptionsBytes && LooksLikeSettings(bytes);
    }
    if (usable) {
        g_usableOptions = stamp;
        return;
    }
    const bool tooLarge = static_cast<std::uintmax_t>(status.st_size) > kMaxOptionsBytes;
    EventTracer::Trace("options.ini is not a settings file (%lld bytes): putting it aside",
                       static_cast<long long>(status.st_size));
    KeepAside(file, tooLarge ? L"Settings.Reason.OverOneMiB" : L"Settings.Reason.NotSettings");
}

// The workspace file's bytes when it is small enough to read; nothing for a larger one.
std::optional<std::string> ReadBounded(const fs::path& file) {
    const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
    if (fd < 0)
        return std::string();
    struct stat info {};
    std::string bytes;
    bool tooLarge = false;
    if (::fstat(fd, &info) == 0 && S_ISREG(info.st_mode)) {
        char buffer[65536];
        ssize_t got;
        // Read to the end, not by the size seen: the file may grow while it is read.
        while ((got = ::read(fd, buffer, sizeof buffer)) > 0) {
            if (bytes.size() + static_cast<size_t>(got) > tarvo::settings::kMaxWorkspaceBytes) {
                tooLarge = true;
                break;
            }
            bytes.append(buffer, static_cast<size_t>(got));
        }
    }
    ::close(fd);
    if (tooLarge)
        return std::nullopt;
    return bytes;
}

wxString ErrnoText(int error) {
    return wxString::FromUTF8(std::strerror(error));
}

// What the user is told of the registry's errors; the disk's own words where there are some.
wxString RegistryErrorText(DWORD error) {
    switch (error) {
        case ERROR_DISK_FULL:
            return ErrnoText(ENOSPC);
        case ERROR_ACCESS_DENIED:
            return ErrnoText(EACCES);
        case ERROR_NOT_ENOUGH_MEMORY:
            return ErrnoText(ENOMEM);
        case ERROR_BADDB:
            return "the registry database is damaged";
        case ERROR_CANTOPEN:
            return "the registry database cannot be opened";
        default:
            return wxString::Format("the registry database cannot be written (error %u)",
                                    static_cast<unsigned>(error));
    }
}

}  // namespace

AppSettings& AppSettings::instance() {
    static AppSettings settings;
    return settings;
}

wxString AppSettings::getAppDataFolder() const {
    return FromPath(platform::storage_paths::ConfigurationFolder());
}

wxString AppSettings::getSettingsFolder() const {
    const fs::path folder = SettingsFolderPath();
    if (folder.empty())
        return wxString();
    // Only the last level: the company folder is created by the writers, which make the chain.
    std::error_code ec;
    if (!fs::exists(folder, ec))
        ::mkdir(folder.c_str(), 0777);
    return FromPath(folder);
}

wxString AppSettings::getWorkspaceFile() const {
    return FromPath(ToPath(getSettingsFolder()) / "workspace.xml");
}

wxString AppSettings::getOptionsFile() const {
    return FromPath(ToPath(getSettingsFolder()) / platform::storage_paths::kOptionsFile);
}

wxString AppSettings::getLogFile() const {
    return FromPath(ToPath(getSettingsFolder()) / "AppLog.txt");
}

void AppSettings::SetWorkspaceHandlers(WorkspaceHandlers handlers) {
    handlers_ = std::move(handlers);
}

bool AppSettings::load(wxWindow* acceleratorTarget) {
    const fs::path file = ToPath(getWorkspaceFile());
    bool applied = false;
    bool useBuiltIn = true;
    std::error_code ec;
    if (fs::is_regular_file(file, ec)) {
        const std::optional<std::string> bytes = ReadBounded(file);
        wxXmlDocument doc;
        bool loaded = false;
        if (!bytes) {
            EventTracer::TraceText("AppSettings::load() - workspace.xml is too large");
            KeepAside(file, L"Settings.Reason.OverSixteenMiB");
        } else if (!tarvo::settings::XmlNestsWithin(*bytes, tarvo::settings::kMaxWorkspaceDepth)) {
            EventTracer::TraceText("AppSettings::load() - workspace.xml nests too deep");
            KeepAside(file, L"Settings.Reason.NestsTooDeep");
        } else {
            wxLogNull quiet;  // a broken file is expected input, not an error to show
            wxMemoryInputStream stream(bytes->data(), bytes->size());
            loaded = doc.Load(stream, "UTF-8");
            if (!loaded) {
                EventTracer::TraceText("AppSettings::load() - workspace.xml is not well-formed");
                KeepAside(file, L"Settings.Reason.NotXml");
            }
        }
        if (loaded && handlers_.apply) {
            applied = handlers_.apply(doc);
            useBuiltIn = !applied;
            if (!applied) {
                EventTracer::TraceText("AppSettings::load() - workspace.xml was rejected");
                KeepAside(file, L"Settings.Reason.NotWorkspace");
            }
        }
    }
    if (useBuiltIn)
        applied = handlers_.applyBuiltIn ? handlers_.applyBuiltIn() : false;
    // The workspace may have changed the shortcuts.
    if (handlers_.buildAccelerators)
        handlers_.buildAccelerators();
    else
        tarvo::ui::commands::BuildAcceleratorTable(acceleratorTarget);
    return applied;
}

bool AppSettings::save() {
    EventTracer::Scope scope("AppSettings::save()");
    std::unique_ptr<wxXmlDocument> doc = handlers_.build ? handlers_.build() : nullptr;
    if (!doc)
        return false;
    const wxString folder = FromPath(SettingsFolderPath());
    if (folder.empty() || !CreateFolderIfMissing(folder)) {
        EventTracer::TraceText("AppSettings::save() - the settings folder cannot be created");
        return false;
    }
    // Made in memory first, so a document that cannot be written never touches the file.
    wxMemoryOutputStream stream;
    if (!doc->Save(stream, 1)) {
        EventTracer::TraceText("AppSettings::save() - the workspace document cannot be written");
        return false;
    }
    const size_t size = stream.GetLength();
    std::string bytes(size, '\0');
    stream.CopyTo(bytes.data(), size);
    const fs::path file = ToPath(getWorkspaceFile());
    std::lock_guard lock(SaveMutex());
    platform::files::RemoveLeftovers(file);
    platform::files::ReplaceOptions options;
    options.mode = 0600;
    if (!platform::files::ReplaceFile(file, bytes, options)) {
        const int error = errno;
        EventTracer::Trace("AppSettings::save() - workspace.xml not written: %s", std::strerror(error));
        ReportSaveFailure(FromPath(file), error);
        return false;
    }
    return true;
}

void SetSaveFailureSink(SaveFailureSink sink) {
    g_saveFailureSink = std::move(sink);
}

void ReportSaveFailure(const wxString& file, int error) {
    if (g_saveFailureSink)
        g_saveFailureSink(file, ErrnoText(error));
}

void SetPutAsideSink(PutAsideSink sink) {
    g_putAsideSink = std::move(sink);
    if (g_putAsideSink && g_heldPutAside) {
        const PutAside held = std::move(*g_heldPutAside);
        g_heldPutAside.reset();
        g_putAsideSink(held.file, held.aside, held.reason);
    }
}

void ReportPutAside(const wxString& file, const wxString& aside, const wxString& reason) {
    EventTracer::Trace("%s was put aside as %s", file.utf8_string().c_str(), aside.utf8_string().c_str());
    if (g_putAsideSink)
        g_putAsideSink(file, aside, reason);
}

bool FindUnwritableSettingsPlace(wxString& place, wxString& reason) {
    fs::path at = SettingsFolderPath();
    if (at.empty())
        return false;
    // The nearest part of the chain that exists decides: the rest is made under it.
    std::error_code ec;
    while (!fs::exists(fs::symlink_status(at, ec)) && at.has_relative_path() && at != at.parent_path())
        at = at.parent_path();
    int error = 0;
    if (!fs::is_directory(at, ec))
        error = ENOTDIR;
    else if (::access(at.c_str(), W_OK | X_OK) != 0)
        error = errno;
    if (error == 0)
        return false;
    place = FromPath(at);
    reason = ErrnoText(error);
    return true;
}

void ReportRegistrySaveFailure(DWORD error) {
    EventTracer::Trace("The registry did not take a save: error %u", static_cast<unsigned>(error));
    if (g_saveFailureSink)
        g_saveFailureSink(FromPath(platform::RegistryFile(platform::RegHive::CurrentUser)),
                          RegistryErrorText(error));
}

void AppSettings::Tests_SetBeforeReplaceHook(std::function<void()> hook) {
    if (hook)
        platform::files::Tests_SetBeforeRename([hook = std::move(hook)](const fs::path&) { hook(); });
    else
        platform::files::Tests_SetBeforeRename({});
}

bool ReadWindowLayoutPreference() {
    wxString text;
    ReadSetting(kAlternateWindowsLayout.section.narrow, kAlternateWindowsLayout.name.narrow, text, 259);
    // The leading number of the text, as the original's wide atoi reads it.
    const std::string digits = text.utf8_string();
    g_alternateWindowsLayout = std::strtol(digits.c_str(), nullptr, 10) != 0;
    return true;
}

bool IsAlternateWindowsLayout() {
    return g_alternateWindowsLayout;
}

HRESULT WriteSetting(const wxString& section, const wxString& key, const wxString& value) {
    // Written in the order the program made them.
    if (!g_heldSettings.empty())
        WriteHeldValues();
    const fs::path folder = SettingsFolderPath();
    if (folder.empty() || !CreateFolderIfMissing(FromPath(folder)))
        return E_FAIL;
    std::lock_guard lock(SaveMutex());
    CheckOptionsFile(folder / platform::storage_paths::kOptionsFile);
    const bool ok =
        platform::profile::WriteString(folder / platform::storage_paths::kOptionsFile, section.utf8_string(),
                                       key.utf8_string(), value.utf8_string());
    // A name or value that cannot be stored is the caller's fault, not the disk's.
    if (!ok && errno != EINVAL) {
        const int error = errno;
        EventTracer::Trace("WriteSetting() - options.ini not written: %s", std::strerror(error));
        ReportSaveFailure(FromPath(folder / platform::storage_paths::kOptionsFile), error);
    }
    return ok ? S_OK : E_FAIL;
}

void HoldSettingWriteBacks() {
    g_holdingSettings = true;
}

bool SettingWriteBacksHeld() {
    return g_holdingSettings;
}

void HoldSettingWriteBack(const wxString& section, const wxString& key, const wxString& value) {
    g_heldSettings.push_back({section, key, value});
}

void WriteHeldSettings() {
    g_holdingSettings = false;
    WriteHeldValues();
}

HRESULT ReadSetting(const wxString& section, const wxString& key, wxString& value, size_t maxChars) {
    if (IsHeld(section, key))
        WriteHeldValues();
    const fs::path folder = SettingsFolderPath();
    value.clear();
    if (folder.empty())
        return S_OK;
    {
        std::lock_guard lock(SaveMutex());
        CheckOptionsFile(folder / platform::storage_paths::kOptionsFile);
    }
    value = wxString::FromUTF8(platform::profile::GetString(folder / platform::storage_paths::kOptionsFile,
                                                            section.utf8_string(), key.utf8_string()));
    if (value.length() > maxChars)
        value.Truncate(maxChars);
    return S_OK;
}

wxString ReadStoredLanguageName() {
    wxString name;
    ReadSetting(kLanguage.section.narrow, kLanguage.name.narrow, name, 255);
    return name;
}

bool CreateFolderIfMissing(const wxString& path) {
    if (path.empty())
        return false;
    const fs::path folder = ToPath(path);
    std::error_code ec;
    if (fs::is_directory(folder, ec))
        return true;
    fs::create_directories(folder, ec);
    return fs::is_directory(folder, ec);
}
