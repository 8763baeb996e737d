// Who installed the shared printer. The printer belongs to the whole machine while products are
// installed per user too, so each installation that added or reuses it is recorded, and only the
// removal of the last one deletes it. The emulated spooler lives in the machine folder, so its
// printer's record is kept there too; a CUPS queue is the whole machine's, shared by installations
// in every user's machine folder, so its record is kept on the queue itself (an option of the
// queue, set with lpadmin and read with lpoptions) and names each installation's machine folder.
#include "printer_setup/hollin_internal.h"

#include "platform/registry/registry.h"
#include "platform/spooler/spooler.h"

#include "platform/process/process.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <optional>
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
    if (owners.empty()) {
        // The last owner's record goes, and so do the product's keys it leaves empty.
        RemoveValueAndEmptyKeys(RegistryKey(), kOwnersValue, RegHive::LocalMachine);
        return ERROR_SUCCESS;
    }
    RegKey key;
    DWORD err = RegKey::Create(RegHive::LocalMachine, RegistryKey(), key);
    if (err == ERROR_SUCCESS) {
        err = key.SetMultiString(kOwnersValue, owners);
    }
    return err;
}

// The queue's option that records its owners: the owners, one a line, as hexadecimal digits (the
// option's value passes through lpadmin's and lpoptions' quoting unchanged). lpadmin sets it as the
// queue's default "<option>-default", which lpoptions lists as "<option>=".
constexpr char kQueueOwnersOption[] = "velbrook-printer-owners";

bool OnCups() {
    return sp::ActiveBackend() == sp::Backend::Cups;
}

// On a queue an installation is also named by its machine folder: two installations of one
// product by one user in two machine folders are two owners.
std::string QueueOwnerText(const PrinterOwner& owner) {
    return OwnerText(owner) + ';' + platform::storage_paths::MachineFolder().lexically_normal().string();
}

std::string Hex(const std::string& text) {
    static const char kDigits[] = "0123456789abcdef";
    std::string hex;
    for (const unsigned char c : text) {
        hex += kDigits[c >> 4];
        hex += kDigits[c & 15];
    }
    return hex;
}

std::optional<std::string> Unhex(const std::string& hex) {
    if (hex.size() % 2 != 0) {
        return std::nullopt;
    }
    std::string text;
    for (std::size_t i = 0; i < hex.size(); i += 2) {
        const auto digit = [](char c) -> int {
            return c >= '0' && c <= '9' ? c - '0' : c >= 'a' && c <= 'f' ? c - 'a' + 10 : -1;
        };
        const int high = digit(hex[i]);
        const int low = digit(hex[i + 1]);
        if (high < 0 || low < 0) {
            return std::nullopt;
        }
        text += static_cast<char>(high * 16 + low);
    }
    return text;
}

std::string Quoted(const std::string& text) {
    std::string quoted = "'";
    for (const char c : text) {
        quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    }
    return quoted + "'";
}

// The owners the queue records; Corrupt also when lpoptions cannot be asked.
RecordState ReadQueueOwners(const std::string& name, std::vector<std::string>& owners) {
    FILE* pipe = popen(("lpoptions -p " + Quoted(name) + " 2>/dev/null").c_str(), "r");
    if (pipe == nullptr) {
        return RecordState::Corrupt;
    }
    std::string output;
    char buffer[4096];
    for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;) {
        output.append(buffer, n);
    }
    if (pclose(pipe) != 0) {
        return RecordState::Corrupt;
    }
    const std::string key = std::string(kQueueOwnersOption) + "=";
    std::size_t at = output.find(key);
    while (at != std::string::npos && at > 0 && output[at - 1] != ' ') {
        at = output.find(key, at + 1);
    }
    if (at == std::string::npos) {
        return RecordState::Missing;
    }
    const std::size_t from = at + key.size();
    const std::size_t end = output.find_first_of(" \n", from);
    const std::optional<std::string> text = Unhex(output.substr(from, end - from));
    if (!text) {
        return RecordState::Corrupt;
    }
    owners.clear();
    std::size_t start = 0;
    for (std::size_t line; (line = text->find('\n', start)) != std::string::npos; start = line + 1) {
        owners.push_back(text->substr(start, line - start));
    }
    if (start < text->size()) {
        owners.push_back(text->substr(start));
    }
    return RecordState::Read;
}

// lpadmin by the caller's PATH, else where CUPS puts it: an ordinary user's PATH often lacks the
// system's sbin folders.
std::string Lpadmin() {
    const char* path = std::getenv("PATH");
    const std::string folders = std::string(path != nullptr ? path : "") + ":/usr/local/sbin:/usr/sbin:/sbin";
    for (std::size_t start = 0; start <= folders.size();) {
        std::size_t end = folders.find(':', start);
        if (end == std::string::npos) {
            end = folders.size();
        }
        const std::string folder = folders.substr(start, end - start);
        if (!folder.empty() && folder.front() == '/' && access((folder + "/lpadmin").c_str(), X_OK) == 0) {
            return folder + "/lpadmin";
        }
        start = end + 1;
    }
    return "lpadmin";
}

DWORD WriteQueueOwners(const std::string& name, const std::vector<std::string>& owners) {
    std::string joined;
    for (const auto& owner : owners) {
        joined += owner + "\n";
    }
    DWORD code = 1;
    const std::vector<std::string> args =
        owners.empty()
            ? std::vector<std::string>{"-p", name, "-R", std::string(kQueueOwnersOption) + "-default"}
            : std::vector<std::string>{"-p", name, "-o",
                                       std::string(kQueueOwnersOption) + "-default=" + Hex(joined)};
    if (platform::RunAndWait(Lpadmin(), args, 30000, code) != platform::WAIT_OBJECT_0) {
        return ERROR_TIMEOUT;
    }
    return code == 0 ? ERROR_SUCCESS : ERROR_ACCESS_DENIED;
}

// Where the owners are kept: one record, read and written whole, that the claim and the release
// below share.
class OwnerRecord {
public:
    virtual ~OwnerRecord() = default;
    // How the log names what the record belongs to: "printer" or "queue".
    virtual const char* Noun() const = 0;
    // This installation as the record names it.
    virtual std::string Me(const PrinterOwner& owner) const = 0;
    virtual RecordState Read(std::vector<std::string>& owners) = 0;
    // Writes the owners whole; an empty list clears the record.
    virtual DWORD Write(const std::vector<std::string>& owners) = 0;
    // Whether the record lives on the printer itself, so that there is none without it.
    virtual bool NeedsPrinter() const { return false; }
};

// The emulated spooler's printer: a value of the machine's registry, read and written in one
// transaction, so that two installations at once do not lose each other's claim.
class RegistryRecord : public OwnerRecord {
public:
    const char* Noun() const override { return "printer"; }
    std::string Me(const PrinterOwner& owner) const override { return OwnerText(owner); }
    RecordState Read(std::vector<std::string>& owners) override { return ReadOwners(owners); }
    DWORD Write(const std::vector<std::string>& owners) override {
        const DWORD err = WriteOwners(owners);
        return err == ERROR_SUCCESS ? transaction_.Commit() : err;
    }

private:
    RegTransaction transaction_{RegHive::LocalMachine, RegTransaction::Mode::Write};
};

// A CUPS queue: an option of the queue itself, so a queue that is not there records nothing, and
// the record of its last owner goes with it.
class QueueRecord : public OwnerRecord {
public:
    explicit QueueRecord(bool present) : present_(present) {}
    const char* Noun() const override { return "queue"; }
    bool NeedsPrinter() const override { return true; }
    std::string Me(const PrinterOwner& owner) const override { return QueueOwnerText(owner); }
    RecordState Read(std::vector<std::string>& owners) override {
        return present_ ? ReadQueueOwners(name_, owners) : RecordState::Missing;
    }
    DWORD Write(const std::vector<std::string>& owners) override {
        return owners.empty() ? ERROR_SUCCESS : WriteQueueOwners(name_, owners);
    }

private:
    const std::string name_ = PrinterName();
    const bool present_;
};

void Claim(OwnerRecord& record, const PrinterOwner& owner, bool wasPresent, bool added) {
    const char* noun = record.Noun();
    const std::string me = record.Me(owner);
    std::vector<std::string> owners;
    if (!wasPresent) {
        // A new printer: whatever the record said belonged to one that is gone. An attempt that
        // failed halfway is recorded too, so that its removal takes what it left.
        if (!added && record.NeedsPrinter()) {
            return;
        }
        owners = {me};
    } else if (const RecordState state = record.Read(owners); state == RecordState::Missing) {
        WriteSetupLog(
            "\nClaimPrinter: The %s was there before and no installation is recorded as its owner: this "
            "one does not become an owner and its removal will leave the %s alone.",
            noun, noun);
        return;
    } else if (state == RecordState::Corrupt) {
        WriteSetupLog("\nClaimPrinter: The record of the %s's owners cannot be read: left as it is.", noun);
        return;
    } else if (std::find(owners.begin(), owners.end(), me) == owners.end()) {
        owners.push_back(me);
    }
    if (const DWORD err = record.Write(owners); err != ERROR_SUCCESS) {
        WriteSetupLog("\nClaimPrinter: Unable to record the %s's owner %s. Reason: %u", noun, me.c_str(),
                      err);
        return;
    }
    WriteSetupLog("\nClaimPrinter: %s is recorded as an owner of the %s (%zu in all).", me.c_str(), noun,
                  owners.size());
}

bool Release(OwnerRecord& record, const PrinterOwner& owner, bool present) {
    const char* noun = record.Noun();
    const std::string me = record.Me(owner);
    std::vector<std::string> owners;
    if (const RecordState state = record.Read(owners); state != RecordState::Read) {
        if (!present) {
            // Nothing to protect: what an earlier run left is cleared away.
            return true;
        }
        if (state == RecordState::Missing) {
            WriteSetupLog("\nReleasePrinter: The %s records no installation as its owner: it is left alone.",
                          noun);
        } else {
            WriteSetupLog(
                "\nReleasePrinter: The record of the %s's owners cannot be read: the %s is left alone.", noun,
                noun);
        }
        return false;
    }
    const auto found = std::find(owners.begin(), owners.end(), me);
    if (found == owners.end()) {
        WriteSetupLog("\nReleasePrinter: %s did not add the %s: it is left to its owners.", me.c_str(), noun);
        return false;
    }
    owners.erase(found);
    if (const DWORD err = record.Write(owners); err != ERROR_SUCCESS) {
        WriteSetupLog("\nReleasePrinter: Unable to remove the owner %s from the %s's record. Reason: %u",
                      me.c_str(), noun, err);
        return false;
    }
    if (!owners.empty()) {
        WriteSetupLog("\nReleasePrinter: %zu other installation(s) still use the %s (%s): it stays.",
                      owners.size(), noun, owners.back().c_str());
        return false;
    }
    WriteSetupLog("\nReleasePrinter: %s was the %s's last owner.", me.c_str(), noun);
    return true;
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
    if (OnCups()) {
        QueueRecord record(wasPresent);
        Claim(record, owner, wasPresent, added);
    } else {
        RegistryRecord record;
        Claim(record, owner, wasPresent, added);
    }
}

bool HasPrinterSteps(const PrinterOwner& owner) {
    std::vector<std::string> owners;
    RecordState state = RecordState::Missing;
    std::string me;
    if (OnCups()) {
        // A queue keeps its own record: no queue, nothing of it to take; a queue of other owners
        // is theirs alone.
        QueueRecord record(PrinterPresent(PrinterName()));
        state = record.Read(owners);
        me = record.Me(owner);
    } else {
        state = ReadOwners(owners);
        me = OwnerText(owner);
    }
    if (state == RecordState::Corrupt) {
        return true;  // the release says why it leaves the printer alone
    }
    return state == RecordState::Read && std::find(owners.begin(), owners.end(), me) != owners.end();
}

bool ReleasePrinter(const PrinterOwner& owner, bool present) {
    if (OnCups()) {
        QueueRecord record(present);
        return Release(record, owner, present);
    }
    RegistryRecord record;
    return Release(record, owner, present);
}

}  // namespace hollin
