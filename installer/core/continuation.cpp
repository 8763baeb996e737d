/*
 * Saves the state of an installation as a single line of text and restores it in a later process.
 * BuildContinuationArguments composes the line and WriteContinuationFile stores it, while
 * ReadContinuationFile loads it, has ArgumentList cut it at each "|" and lets ApplyArguments copy
 * the pieces into Options. The entry names are spelled out separately on both sides, so a change
 * to one needs the same change in the other. The file is found by product name, and features are
 * matched against the list already in the options, so both must be set before reading.
 */
#include "installer/core/continuation.h"

#include "installer/core/installer_log.h"
#include "installer/core/options.h"

#include "platform/storage/files.h"

#include <algorithm>
#include <filesystem>
#include <string_view>

namespace quenby {

namespace fs = std::filesystem;

namespace {

// A continuation text is one short line; anything longer is not one of ours.
constexpr std::size_t kMaxFileSize = 1 << 20;

// Shared by writer and reader, so both look for the same name as long as the product name and the
// folder agree.
std::string ContinuationPath(const Options& options, const std::string& folder) {
    return (fs::path(folder) / ContinuationFileName(options)).string();
}

// "|" separates entries and ApplyArguments strips each double quote, so a value with either would
// not come back as it was written.
bool CarriesInFormat(const std::string& value) {
    return value.find_first_of("|\"") == std::string::npos;
}

}  // namespace

std::string ContinuationFileName(const Options& options) {
    return options.CompactProductName() + "temp.args";
}

std::string BuildContinuationArguments(const Options& options, const std::string& folder) {
    // A custom installation to /opt/x for all users, without a feature screen, gives
    // INSTALL_TYPE=CUSTOM_INSTALL|ALLUSERS="2"|TARGETDIR="/opt/x".
    std::string type = "INSTALL_TYPE=";
    switch (options.installType) {
        case kTypicalInstall:
            type += "DEFAULT_INSTALL";
            break;
        case kUndefinedInstall:
            type += "UNDEFINED_INSTALL";
            break;
        case kCustomInstall: {
            type += "CUSTOM_INSTALL";
            std::string custom;
            if (options.featureScreen != 0) {
                // Only deselected features are written, and their "1" means "leave out". The
                // property text carries its own "=", which is why none is added here and why
                // ApplyArguments appends one before comparing.
                for (const FeaturePair& feature : options.features)
                    if (!feature.selected)
                        custom += feature.property + "\"1\"|";
            }
            // Both states are written, because the reader takes an empty value as "not for all
            // users" but a missing entry as "no change".
            custom += options.allUsers.selected ? "ALLUSERS=\"2\"|" : "ALLUSERS=\"\"|";
            custom += "TARGETDIR=\"" + options.installPath + "\"";
            type += "|" + custom;
            break;
        }
        // Another type leaves "INSTALL_TYPE=" without a value, which matches no name on reading
        // and so keeps the reader's current type.
        default:
            break;
    }
    std::string text = "MSI_TARGET_PATH=" + folder + "|" + type;
    // This flag and the three after it are written only when set. A missing entry does not clear
    // the option on reading; the later process keeps its own value.
    if (options.startFromFirstPage)
        text += "|START_FROM_FIRST_PAGE=1";
    if (options.afterReboot)
        text += "|AFTER_REBOOT=1";
    if (options.forceClrInstall)
        text += "|FORCE_CLR_INSTALL=1";
    if (options.sharedPrinter)
        text += "|SHARED_PRINTER=1";
    return text;
}

bool WriteContinuationFile(Options& options, const std::string& folder) {
    // A "|" would split an entry and a quote would be dropped on reading: the next run would go on
    // in the wrong folder.
    if (!CarriesInFormat(folder) ||
        (options.installType == kCustomInstall && !CarriesInFormat(options.installPath))) {
        WriteLog(options,
                 "Cannot write the continuation file: the working folder or the install path holds \"|\" or "
                 "a double quote: " +
                     folder + " ; " + options.installPath);
        return false;
    }
    const std::string text = BuildContinuationArguments(options, folder);
    const std::string path = ContinuationPath(options, folder);
    platform::files::ReplaceOptions replace;
    // Read and write for the owner alone.
    replace.mode = 0600;
    // With its terminating NUL.
    if (!platform::files::ReplaceFile(path, std::string_view(text.c_str(), text.size() + 1), replace)) {
        WriteLog(options, "Cannot write the continuation file: " + path);
        return false;
    }
    return true;
}

ArgumentList::ArgumentList(std::string text) : text_(std::move(text)) {
    Split();
}

void ArgumentList::Split() {
    // Starting from an empty list keeps a repeated call from doubling the entries.
    entries_.clear();
    std::size_t start = 0;
    // Each round moves start past the separator, so the loop ends even on empty text. "a||b" gives
    // "a", then an empty piece that is skipped, then "b".
    while (start <= text_.size()) {
        std::size_t end = text_.find('|', start);
        if (end == std::string::npos)
            end = text_.size();
        if (end > start)
            entries_.push_back(text_.substr(start, end - start));
        start = end + 1;
    }
}

void ApplyArguments(Options& options, ArgumentList& list) {
    for (const std::string& entry : list.Entries()) {
        // Splits at the first "=", so a value may contain more of them. An entry without one is
        // used as both name and value; a bare AFTER_REBOOT therefore reads as false, since its
        // value is not "1".
        const std::size_t equals = entry.find('=');
        const std::string name = equals == std::string::npos ? entry : entry.substr(0, equals);
        std::string value = equals == std::string::npos ? entry : entry.substr(equals + 1);
        std::erase(value, '"');

        // One entry sets both folders, and list.path lets the caller see the value without going
        // through the options.
        if (name == "MSI_TARGET_PATH") {
            options.workingFolder = value;
            options.tempFolder = value;
            list.path = value;
        } else if (name == "INSTALL_TYPE") {
            // An unknown type name changes nothing.
            if (value == "DEFAULT_INSTALL")
                options.installType = kTypicalInstall;
            else if (value == "CUSTOM_INSTALL")
                options.installType = kCustomInstall;
            else if (value == "UNDEFINED_INSTALL")
                options.installType = kUndefinedInstall;
        } else if (name == "TARGETDIR") {
            Options::SetIfNotEmpty(options.installPath, value);
        } else if (name == "ALLUSERS") {
            if (value == "2")
                options.allUsers.selected = true;
            else if (value.empty())
                options.allUsers.selected = false;
        } else if (name == "START_FROM_FIRST_PAGE") {
            options.startFromFirstPage = value == "1";
        } else if (name == "AFTER_REBOOT") {
            options.afterReboot = value == "1";
        } else if (name == "FORCE_CLR_INSTALL") {
            options.forceClrInstall = value == "1";
        } else if (name == "SHARED_PRINTER") {
            options.sharedPrinter = value == "1";
        } else {
            // Any other name is tried as a feature property: with the property "X=", the entry
            // X="1" deselects that feature and another value selects it. Features without an entry
            // keep their state.
            for (FeaturePair& feature : options.features)
                if (feature.property == name + "=")
                    feature.selected = value != "1";
        }
    }
}

void ReadContinuationFile(Options& options, const std::string& folder) {
    const std::string path = ContinuationPath(options, folder);
    std::string text;
    // Only a regular file, opened without waiting: a FIFO or a device planted under the name
    // would otherwise hold the start-up for ever.
    if (!platform::files::ReadRegularFile(path, kMaxFileSize, text)) {
        // Whatever a failed read may have left in the text is dropped, so the defaults below
        // apply.
        text.clear();
        WriteLog(options, "Excecption: Cannot read options from file");
        WriteLog(options, path);
    } else {
        // Cuts at the terminating NUL. Without one, find gives npos and min keeps the full length;
        // a NUL at the very start leaves nothing, which leads to the defaults as well.
        text.resize(std::min(text.size(), text.find('\0')));
        // Deleted before it is applied, so a second start from this folder begins afresh.
        std::error_code ec;
        // A failed removal is ignored, and the entries are still applied.
        fs::remove(path, ec);
    }
    if (!text.empty()) {
        ArgumentList list(text);
        ApplyArguments(options, list);
        return;
    }
    WriteLog(options,
             "Excecption: Cannot read options from file, application start with default option settings");
    // Sets the same two folders an MSI_TARGET_PATH entry would, so later steps find them filled
    // whether or not there was a file.
    options.workingFolder = folder;
    options.tempFolder = folder;
    options.installType = kTypicalInstall;
}

}  // namespace quenby
