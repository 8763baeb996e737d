// Who installed the shared printer. The printer belongs to the whole machine while products are
// installed per user too, so each installation that added or reuses it is recorded beside the
// machine's other state, and only the removal of the last one deletes it.
#include "printer_setup/hollin_internal.h"

#include "platform/registry/registry.h"
#include "platform/spooler/spooler.h"

#include <algorithm>
#include <unistd.h>

namespace hollin {

namespace sp = platform::spooler;
using platform::RegHive;
using platform::RegKey;
using platform::RegTransaction;

namespace {

constexpr char kAllUsersScope[] = "all-users";
constexpr char kPerUserScope[] = "per-user";

std::string OwnerText(const PrinterOwner& owner) {
    return owner.productCode + ';' + (owner.allUsers ? kAllUsersScope : kPerUserScope) + ';' +
           std::to_string(owner.uid);
}

bool ValidOwnerText(const std::string& text) {
    const std::size_t first = text.find(';');
    const std::size_t second = first == std::string::npos ? first : text.find(';', first + 1);
    if (second == std::string::npos) {
        return false;
    }
    const std::string scope = text.substr(first + 1, second - first - 1);
    const std::string uid = text.substr(second + 1);
    return (scope == kAllUsersScope || scope == kPerUserScope) && !uid.empty() && uid.size() <= 10 &&
           std::all_of(uid.begin(), uid.end(), [](char c) { return c >= '0' && c <= '9'; });
}

enum class RecordState { Missing, Corrupt, Read };

// The owners as recorded; Corrupt when the value is not a list of owners.
RecordState ReadOwners(std::vector<std::string>& owners) {
    RegKey key;
    if (RegKey::Open(RegHive::LocalMachine, RegistryKey(), key) != ERROR_SUCCESS) {
        return RecordState::Missing;
    }
    DWORD type = 0;
    if (key.QueryValue(kOwnersValue, &type, nullptr, nullptr) != ERROR_SUCCESS) {
        return RecordState::Missing;
    }
    if (key.GetMultiString(kOwnersValue, owners) != ERROR_SUCCESS ||
        !std::all_of(owners.begin(), owners.end(), ValidOwnerText)) {
        return RecordState::Corrupt;
    }
    return RecordState::Read;
}

DWORD WriteOwners(const std::vector<std::string>& owners) {
    RegKey key;
    DWORD err = RegKey::Create(RegHive::LocalMachine, RegistryKey(), key);
    if (err == ERROR_SUCCESS) {
        err = owners.empty() ? key.DeleteValue(kOwnersValue) : key.SetMultiString(kOwnersValue, owners);
    }
    return err;
}

}  // namespace

ScopedData SplitScopedData(const std::string& data) {
    const std::size_t close = data.find(')');
    if (data.empty() || data.front() != '(' || close == std::string::npos) {
        return ScopedData{true, data};
    }
    return ScopedData{data.compare(1, close - 1, "1") == 0, data.substr(close + 1)};
}

PrinterOwner ThisInstallation(const std::string& productCode, bool allUsers) {
    return PrinterOwner{productCode, allUsers, static_cast<unsigned>(getuid())};
}

std::string ReadProductCode(platform::msi::MSIHANDLE handle) {
    DWORD size = 0;
    if (platform::msi::MsiGetProperty(handle, "ProductCode", nullptr, &size) != ERROR_SUCCESS) {
        return std::string();
    }
    std::string value(size + 1, '\0');
    size = static_cast<DWORD>(value.size());
    if (platform::msi::MsiGetProperty(handle, "ProductCode", value.data(), &size) != ERROR_SUCCESS) {
        return std::string();
    }
    value.resize(size);
    return value;
}

bool PrinterPresent(const std::string& name) {
    std::vector<sp::PRINTER_INFO_5> printers;
    sp::EnumPrinters(sp::PRINTER_ENUM_LOCAL, printers);
    return std::any_of(printers.begin(), printers.end(),
                       [&](const auto& printer) { return printer.pPrinterName == name; });
}

void ClaimPrinter(const PrinterOwner& owner, bool wasPresent, bool added) {
    const std::string me = OwnerText(owner);
    RegTransaction transaction(RegHive::LocalMachine, RegTransaction::Mode::Write);
    std::vector<std::string> owners;
    const RecordState state = ReadOwners(owners);
    if (!wasPresent) {
        if (!added) {
            return;
        }
        // A new printer: whatever the record said belonged to one that is gone.
        owners = {me};
    } else if (state == RecordState::Missing) {
        WriteSetupLog(
            "\nClaimPrinter: The printer was there before and no installation is recorded as its owner: "
            "this one does not become an owner and its removal will leave the printer alone.");
        return;
    } else if (state == RecordState::Corrupt) {
        WriteSetupLog("\nClaimPrinter: The record of the printer's owners cannot be read: left as it is.");
        return;
    } else if (std::find(owners.begin(), owners.end(), me) == owners.end()) {
        owners.push_back(me);
    }
    DWORD err = WriteOwners(owners);
    if (err == ERROR_SUCCESS) {
        err = transaction.Commit();
    }
    if (err != ERROR_SUCCESS) {
        WriteSetupLog("\nClaimPrinter: Unable to record the printer's owner %s. Reason: %u", me.c_str(), err);
        return;
    }
    WriteSetupLog("\nClaimPrinter: %s is recorded as an owner of the printer (%zu in all).", me.c_str(),
                  owners.size());
}

bool ReleasePrinter(const PrinterOwner& owner, bool present) {
    const std::string me = OwnerText(owner);
    RegTransaction transaction(RegHive::LocalMachine, RegTransaction::Mode::Write);
    std::vector<std::string> owners;
    const RecordState state = ReadOwners(owners);
    if (state != RecordState::Read) {
        if (!present) {
            // Nothing to protect: what an earlier run left is cleared away.
            return true;
        }
        WriteSetupLog(state == RecordState::Missing
                          ? "\nReleasePrinter: No installation is recorded as the printer's owner: it is "
                            "left alone."
                          : "\nReleasePrinter: The record of the printer's owners cannot be read: the "
                            "printer is left alone.");
        return false;
    }
    const auto found = std::find(owners.begin(), owners.end(), me);
    if (found == owners.end()) {
        WriteSetupLog("\nReleasePrinter: %s did not add the printer: it is left to its owners.", me.c_str());
        return false;
    }
    owners.erase(found);
    DWORD err = WriteOwners(owners);
    if (err == ERROR_SUCCESS) {
        err = transaction.Commit();
    }
    if (err != ERROR_SUCCESS) {
        WriteSetupLog("\nReleasePrinter: Unable to remove the owner %s from the record. Reason: %u",
                      me.c_str(), err);
        return false;
    }
    if (!owners.empty()) {
        WriteSetupLog("\nReleasePrinter: %zu other installation(s) still use the printer: it stays.",
                      owners.size());
        return false;
    }
    WriteSetupLog("\nReleasePrinter: %s was the printer's last owner.", me.c_str());
    return true;
}

}  // namespace hollin
