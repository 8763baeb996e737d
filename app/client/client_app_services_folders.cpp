// Client application services that answer folders and the user's measurement units.
#include "app/settings/app_settings.h"
#include "app/client/client_app.h"

#include "platform/storage/folders.h"
#include "platform/registry/registry.h"
#include "platform/storage/storage_paths.h"

#include <dirent.h>
#include <fcntl.h>
#include <langinfo.h>
#include <locale.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <string>

namespace fs = std::filesystem;

namespace tarvo::objects {
namespace {

constexpr int kMaxDepth = 64;  // deeper trees in the temporary folder are left alone

// Opens (creating it when missing) a folder below `parent` that belongs to this user and is
// not a symbolic link, and makes it private. -1 when that cannot be had.
int OpenPrivateFolder(int parent, const char* name) {
    if (::mkdirat(parent, name, 0700) != 0 && errno != EEXIST)
        return -1;
    const int fd = ::openat(parent, name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0)
        return -1;
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != ::geteuid() ||
        ((st.st_mode & 07777) != 0700 && ::fchmod(fd, 0700) != 0)) {
        ::close(fd);
        return -1;
    }
    return fd;
}

// Removes everything inside the folder. Links are removed, never followed; nothing outside the
// folder is touched.
void EmptyFolder(int folder, int depth) {
    const int listFd = ::dup(folder);
    if (listFd < 0)
        return;
    DIR* dir = ::fdopendir(listFd);
    if (!dir) {
        ::close(listFd);
        return;
    }
    while (dirent* entry = ::readdir(dir)) {
        const std::string name = entry->d_name;
        if (name == "." || name == "..")
            continue;
        struct stat st {};
        if (::fstatat(folder, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0)
            continue;
        if (S_ISDIR(st.st_mode)) {
            if (depth >= kMaxDepth)
                continue;
            const int sub = ::openat(folder, name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
            if (sub < 0)
                continue;
            EmptyFolder(sub, depth + 1);
            ::close(sub);
            ::unlinkat(folder, name.c_str(), AT_REMOVEDIR);
        } else {
            ::unlinkat(folder, name.c_str(), 0);
        }
    }
    ::closedir(dir);
}

// Folders are handed to the engine with a final separator.
wxString WithSeparator(const fs::path& folder) {
    wxString text = wxString::FromUTF8(folder.string());
    if (!text.empty() && !text.EndsWith("/"))
        text += "/";
    return text;
}

// The measurement system of the user's locale (LC_MEASUREMENT): 1 metric, 2 US.
int LocaleIsMetric() {
    locale_t locale = ::newlocale(LC_MEASUREMENT_MASK, "", static_cast<locale_t>(nullptr));
    if (!locale)
        return 1;
    const char* measurement = ::nl_langinfo_l(_NL_MEASUREMENT_MEASUREMENT, locale);
    const int system = measurement ? measurement[0] : 1;
    ::freelocale(locale);
    return system == 2 ? 0 : 1;
}

// The user's documents folder, created when missing, else the temporary folder.
wxString DocumentsFolder() {
    const fs::path documents = platform::folders::Get(platform::folders::SpecialFolder::Personal);
    std::error_code ec;
    if (!documents.empty()) {
        fs::create_directories(documents, ec);
        if (fs::is_directory(documents, ec))
            return WithSeparator(documents);
    }
    return WithSeparator(platform::folders::TempPath());
}

}  // namespace

int CTarvoClientApp::ReadMeasurementSystem() {
    platform::RegKey key;
    std::string value;
    if (platform::RegKey::Open(platform::RegHive::CurrentUser, "Control Panel\\International", key) ==
            ERROR_SUCCESS &&
        key.GetString("iMeasure", value) == ERROR_SUCCESS)
        return value == "0" ? 1 : 0;
    // A fresh user here has no such value: the locale says what the user measures in.
    return LocaleIsMetric();
}

int CTarvoClientApp::isMetricSystem() {
    static const int metric = ReadMeasurementSystem();
    return metric;
}

wxString CTarvoClientApp::PrepareTempFolder(const wxString& base) {
    const fs::path root = fs::path(base.utf8_string());
    if (root.empty() || !root.is_absolute())
        return wxString();
    const int rootFd = ::open(root.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (rootFd < 0)
        return wxString();
    const int company = OpenPrivateFolder(rootFd, platform::storage_paths::kCompany);
    ::close(rootFd);
    if (company < 0)
        return wxString();
    const int product = OpenPrivateFolder(company, platform::storage_paths::kProduct);
    ::close(company);
    if (product < 0)
        return wxString();
    EmptyFolder(product, 0);
    ::close(product);
    return WithSeparator(platform::storage_paths::TemporaryFolder(root));
}

// Emptied on the first call of the run only: later calls hand out the same folder untouched.
// When the shared temporary folder holds a company folder of someone else, the user's cache serves.
wxString CTarvoClientApp::getTempFolder() {
    if (tempFolder_.empty()) {
        tempFolder_ = PrepareTempFolder(wxString::FromUTF8(platform::folders::TempPath().string()));
        if (tempFolder_.empty())
            tempFolder_ = PrepareTempFolder(wxString::FromUTF8(platform::folders::CacheFolder().string()));
    }
    return tempFolder_;
}

wxString CTarvoClientApp::getSettingsFolder() {
    if (settingsFolder_.empty())
        settingsFolder_ = WithSeparator(fs::path(AppSettings::instance().getSettingsFolder().utf8_string()));
    return settingsFolder_;
}

wxString CTarvoClientApp::getDocumentsFolderA() {
    if (documentsFolderA_.empty())
        documentsFolderA_ = DocumentsFolder();
    return documentsFolderA_;
}

wxString CTarvoClientApp::getDocumentsFolderB() {
    if (documentsFolderB_.empty())
        documentsFolderB_ = DocumentsFolder();
    return documentsFolderB_;
}

}  // namespace tarvo::objects
