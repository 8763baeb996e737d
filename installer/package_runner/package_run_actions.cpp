// The InstallExecuteSequence and the custom actions: property setters and DLL actions of the
// Binary table, loaded with dlopen and called with a session.
#include "installer/package_runner/package_run_internal.h"

#include <dlfcn.h>

#include <cstdlib>
#include <fstream>

namespace quenby::runner {

// Walks the sequence table in ascending order, tests each row's condition against properties_ and
// hands the action to a built-in step or to the matching CustomAction row. Property setters write
// to properties_, so the order of rows decides what later conditions and DLL calls see. A DLL
// action either runs where it stands or is stored in undo_ or commitActions_ for later. Results
// travel back up from CallDll through CustomAction and DoAction, and the first real failure ends
// the walk. The package must already be open in db_.
DWORD PackageRun::RunSequence() {
    std::vector<msi::Row> rows;
    if (db_->Query("SELECT `Action`,`Condition`,`Sequence` FROM `InstallExecuteSequence` ORDER BY `Sequence`",
                   {}, rows) != ERROR_SUCCESS) {
        Fail("The package has no InstallExecuteSequence.");
        return ERROR_INSTALL_FAILURE;
    }
    std::vector<msi::Row> actions;
    db_->Query("SELECT `Action`,`Type`,`Source`,`Target` FROM `CustomAction`", {}, actions);
    for (const msi::Row& action : actions) {
        // CustomAction reads columns 0 to 3 without checking, so shorter rows must stay out of the
        // map.
        if (action.size() >= 4) {
            customActions_[action[0]] = action;
        }
    }
    for (const msi::Row& row : rows) {
        // atoi gives 0 for empty or non-numeric text, so such rows are passed over together with
        // zero and negative numbers: "-1" is skipped, "1500" runs.
        if (row.size() < 3 || std::atoi(row[2].c_str()) <= 0) {
            continue;
        }
        const std::string& action = row[0];
        bool valid = true;
        if (!EvaluateCondition(row[1], properties_, &valid)) {
            // EvaluateCondition answers false both for a false condition and for one it cannot
            // parse; valid tells them apart, and only the second stops the run.
            if (!valid) {
                Fail("The condition of " + action + " cannot be read: " + row[1]);
                return ERROR_INSTALL_FAILURE;
            }
            Log("Skipping action: " + action + " (condition is false)");
            continue;
        }
        Log("Doing action: " + action);
        const DWORD result = DoAction(action);
        Log("Action ended: " + action + ". Return value " + std::to_string(result == ERROR_SUCCESS ? 1 : 3) +
            ".");
        // Leaving the loop reaches the success return below, so the remaining rows are dropped
        // without a rollback being asked for.
        if (result == kActionNoMoreItems) {
            break;
        }
        if (result != ERROR_SUCCESS) {
            return result;
        }
    }
    return ERROR_SUCCESS;
}

// One sequence serves both directions: the steps of the other direction answer success without
// doing anything. Built-in names are matched first, so a custom action that shares one of them is
// not called.
DWORD PackageRun::DoAction(const std::string& action) {
    const bool removing = command_.action == RunnerCommand::kRemove;
    if (action == "ProcessComponents") {
        return removing ? ERROR_SUCCESS : RegisterComponents();
    }
    if (action == "InstallFiles") {
        return removing ? ERROR_SUCCESS : InstallFiles();
    }
    if (action == "RemoveFiles") {
        return removing ? RemoveFiles() : ERROR_SUCCESS;
    }
    if (action == "ScheduleReboot") {
        rebootNeeded_ = true;
        return ERROR_SUCCESS;
    }
    const auto custom = customActions_.find(action);
    if (custom != customActions_.end()) {
        return CustomAction(custom->second);
    }
    // Costing, validation, publishing and the other standard actions have nothing to do here.
    return ERROR_SUCCESS;
}

DWORD PackageRun::CustomAction(const msi::Row& row) {
    const std::string& name = row[0];
    const int type = std::atoi(row[1].c_str());
    const std::string& source = row[2];
    const std::string& target = row[3];
    // The low six bits choose the kind and the higher bits are flags. Type 1281 is 0x501: masked
    // with 0x3F it gives 1, a DLL action, and the rest sets kFlagInScript and kFlagRollback.
    switch (type & kTypeMask) {
        case kTypeSetProperty:
            properties_[source] = FormatText(target, properties_);
            Log("PROPERTY CHANGE: Adding " + source + " property. Its value is '" + properties_[source] +
                "'.");
            return ERROR_SUCCESS;
        case kTypeSetDirectory:
            Log("The folder " + source +
                " stays where the package placed it: every folder stays inside TARGETDIR.");
            return ERROR_SUCCESS;
        case kTypeDllInBinary:
            break;
        default:
            Fail("Custom action " + name + " of type " + std::to_string(type) + " is not supported here.");
            return ERROR_INSTALL_FAILURE;
    }
    const bool inScript = (type & kFlagInScript) != 0;
    // Deferred actions see their data as CustomActionData, as the original hands it over.
    std::map<std::string, std::string> session;
    if (inScript) {
        // The value is read now, so the action that sets this property has to stand earlier in the
        // sequence; if none did, the data is empty.
        session["CustomActionData"] = properties_[name];
        session["ProductCode"] = product_;
    } else {
        session.insert(properties_.begin(), properties_.end());
    }
    // Apart from this, everything is captured by copy, because a stored call runs after this
    // method has returned. It therefore sees the properties as they were at this point of the
    // sequence.
    auto call = [this, name, source, target, session, type] {
        UINT result = CallDll(name, source, target, session);
        if ((type & kFlagContinue) != 0 && result != ERROR_SUCCESS) {
            Log("Custom action " + name + " answered " + std::to_string(result) + "; the run goes on.");
            result = ERROR_SUCCESS;
        }
        return result;
    };
    if (inScript && (type & kFlagRollback) != 0) {
        Log("Rollback action " + name + " is kept for a failure.");
        undo_.push_back([call] { call(); });
        return ERROR_SUCCESS;
    }
    if (inScript && (type & kFlagCommit) != 0) {
        commitActions_.push_back(call);
        return ERROR_SUCCESS;
    }
    // CallDll returns early, without touching this text, when the library cannot be loaded; an
    // earlier action's message would then be blamed on this one.
    actionFailure_.clear();
    const UINT result = call();
    if (result == ERROR_SUCCESS || result == kActionNoMoreItems) {
        return result;
    }
    // Text left by the DLL wins over the bare number, and a user's exit without text records no
    // reason. If CallDll already called Fail, that first message stays the run's reason.
    if (!actionFailure_.empty()) {
        Fail("Custom action " + name + ": " + actionFailure_, actionFailureError_);
    } else if (result != ERROR_INSTALL_USEREXIT) {
        Fail("Custom action " + name + " failed (" + std::to_string(result) + "); its own log says why.");
    }
    // Other codes are folded into one: a DLL that answers 5 ends the run with 1603, while 1602
    // passes through.
    return result == ERROR_INSTALL_USEREXIT ? ERROR_INSTALL_USEREXIT : ERROR_INSTALL_FAILURE;
}

UINT PackageRun::CallDll(const std::string& name, const std::string& binary, const std::string& entry,
                         const std::map<std::string, std::string>& properties) {
    std::string bytes;
    if (db_ == nullptr ||
        db_->ReadStream("SELECT `Data` FROM `Binary` WHERE `Name`=?", {binary}, 1, bytes) != ERROR_SUCCESS) {
        Fail("Custom action " + name + ": the library " + binary + " is not in the package.");
        return ERROR_INSTALL_FAILURE;
    }
    const fs::path library = TemporaryFile(".so");
    {
        // The inner block closes the stream, which flushes it, before dlopen reads the file.
        std::ofstream out(library, std::ios::binary);
        out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        if (!out) {
            Fail("Custom action " + name + ": the library cannot be written.");
            return ERROR_INSTALL_FAILURE;
        }
    }
    // RTLD_NOW makes an unresolved function show up here as a load error instead of in the middle
    // of the action.
    void* module = dlopen(library.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (module == nullptr) {
        Fail("Custom action " + name + ": the library cannot be loaded: " + dlerror());
        return ERROR_INSTALL_FAILURE;
    }
    using Entry = UINT (*)(msi::MSIHANDLE);
    auto function = reinterpret_cast<Entry>(dlsym(module, entry.c_str()));
    if (function == nullptr) {
        Log("Custom action " + name + ": the library has no entry point " + entry + ".");
        dlclose(module);
        return ERROR_INSTALL_FAILURE;
    }
    msi::Session session;
    for (const auto& [key, value] : properties) {
        session.SetProperty(key, value);
    }
    Log("Invoking custom action " + name + ": " + entry);
    const UINT result = function(&session);
    dlclose(module);
    Log("Custom action " + name + " returned " + std::to_string(result) + ".");
    // Only these two properties are read back from the session; whatever else the function sets
    // there does not reach properties_. Error text that is not a number becomes 0, meaning no
    // errno value.
    actionFailure_ = session.GetProperty(kActionFailureProperty);
    actionFailureError_ = std::atoi(session.GetProperty(kActionFailureErrorProperty).c_str());
    return result;
}

}  // namespace quenby::runner
