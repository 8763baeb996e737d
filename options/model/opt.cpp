#include "options/model/opt.h"

#include "options/model/option_stream.h"
#include "options/model/option_trace.h"
#include "options/model/printer_environment.h"
#include "platform/base/utf16.h"
#include "platform/storage/protect.h"
#include "platform/registry/registry.h"
#include "platform/storage/stored_settings.h"

#include <cstdlib>
#include <cstring>
#include <map>
#include <mutex>
#include <optional>

using platform::Utf16ToUtf8;
using platform::Utf8ToUtf16;

using platform::RegHive;
using platform::RegKey;
using platform::RegTransaction;

namespace {

// Passwords written by the older releases were scrambled with one byte; that byte is a setting
// now (a REG_DWORD beside the options), with the value those releases used as its default.
constexpr char kLegacyMaskValue[] = "LegacyPasswordMask";
constexpr std::uint8_t kLegacyMaskDefault = 0x5A;

std::uint8_t LegacyMask() {
    RegKey key;
    DWORD mask = kLegacyMaskDefault;
    if (RegKey::Open(RegHive::CurrentUser, Utf16ToUtf8(GetPrinterEnvironment()->GetRegistryKey()), key) ==
        ERROR_SUCCESS) {
        key.GetDword(kLegacyMaskValue, mask);
    }
    return static_cast<std::uint8_t>(mask);
}

std::vector<std::uint8_t> ToUtf16Bytes(std::u16string_view text) {
    std::vector<std::uint8_t> out;
    out.reserve((text.size() + 1) * 2);
    for (char16_t c : text) {
        out.push_back(static_cast<std::uint8_t>(c & 0xFF));
        out.push_back(static_cast<std::uint8_t>(c >> 8));
    }
    out.push_back(0);
    out.push_back(0);
    return out;
}

// The text up to the first terminator or the end of the bytes; an odd last byte is dropped.
std::u16string FromUtf16Bytes(const std::vector<std::uint8_t>& bytes) {
    std::u16string text;
    for (std::size_t i = 0; i + 1 < bytes.size(); i += 2) {
        const auto c = static_cast<char16_t>(bytes[i] | (bytes[i + 1] << 8));
        if (c == 0) {
            break;
        }
        text += c;
    }
    return text;
}

std::string Describe(const std::string& keyPath, const std::string& name) {
    return keyPath + "\\" + name;
}

// What the registry answered the last save of a tree on this thread.
thread_local DWORD g_lastRegistryError = ERROR_SUCCESS;

// A value a load found missing, to be written from the value it had then.
struct MissingValue {
    std::string keyPath;
    std::string name;
    OptionValue value;
};

// The write-backs of loads held by COpt::HoldLoadWriteBacks.
struct HeldWriteBacks {
    std::mutex mutex;
    bool holding = false;
    std::vector<MissingValue> values;
};

HeldWriteBacks& Held() {
    static HeldWriteBacks held;
    return held;
}

// The registry work of one load or save of a tree, shared by the nodes below the one that
// started it: one transaction for the whole tree (so another process never sees half of a
// save, and a load never mixes two saves), and each key opened once.
// A load reads in a read transaction that takes no lock; the values it finds missing (and any
// subtree a node saves while loading) are written after it, in one write transaction.
class TreeScope {
public:
    enum class Kind { Load, Save };

    explicit TreeScope(Kind kind) : outer_(current_) {
        if (outer_)
            return;
        kind_ = kind;
        transaction_.emplace(RegHive::CurrentUser,
                             kind == Kind::Load ? RegTransaction::Mode::Read : RegTransaction::Mode::Write);
        current_ = this;
    }
    ~TreeScope() {
        if (!outer_ && current_ == this)
            current_ = nullptr;  // ended without Finish: the transaction rolls back
    }
    TreeScope(const TreeScope&) = delete;
    TreeScope& operator=(const TreeScope&) = delete;

    static TreeScope* Current() { return current_; }
    bool Loading() const { return Top().kind_ == Kind::Load; }

    // The key at `path`, opened (or, when saving, created) once per tree operation.
    DWORD Key(const std::string& path, RegKey*& key) {
        TreeScope& top = Top();
        auto [at, added] = top.keys_.try_emplace(path);
        if (added) {
            at->second.first = top.kind_ == Kind::Save
                                   ? RegKey::Create(RegHive::CurrentUser, path, at->second.second)
                                   : RegKey::Open(RegHive::CurrentUser, path, at->second.second);
        }
        key = &at->second.second;
        return at->second.first;
    }
    // A registry write of the save failed: the whole save is undone.
    void WriteFailed(DWORD error) {
        if (!Top().writeFailed_)
            Top().writeError_ = error;
        Top().writeFailed_ = true;
    }

    // While loading, writes wait for the end of the load.
    void DeferValue(const std::string& keyPath, const std::string& name, const OptionValue& value) {
        Top().values_.push_back({{keyPath, name, value}});
    }
    void DeferSubtree(const COpt* node, std::u16string_view keyPath) {
        Top().values_.push_back({{Utf16ToUtf8(keyPath), {}, {}}, node});
    }

    // Ends the scope's part of the work; the scope that started the tree operation commits it
    // (a save only when every registry write succeeded). Answers `ok` and whether that worked.
    bool Finish(bool ok) {
        if (outer_)
            return ok;
        current_ = nullptr;
        if (kind_ == Kind::Save) {
            if (writeFailed_) {
                g_lastRegistryError = writeError_;
                return false;  // the transaction rolls back
            }
            g_lastRegistryError = transaction_->Commit();
            return g_lastRegistryError == ERROR_SUCCESS && ok;
        }
        transaction_->Commit();
        transaction_.reset();
        keys_.clear();
        if (!values_.empty() && !HoldValues()) {
            TreeScope save(Kind::Save);
            for (const auto& pending : values_) {
                if (pending.node)
                    pending.node->SaveToRegistry(Utf8ToUtf16(pending.missing.keyPath));
                else
                    pending.missing.value.SaveToRegistry(pending.missing.keyPath, pending.missing.name);
            }
            save.Finish(true);
        }
        return ok;
    }

private:
    struct Pending {
        MissingValue missing;
        const COpt* node = nullptr;  // a subtree saved while loading: written now, never held
    };

    // Hands the missing values over to be written later, when write-backs are held.
    bool HoldValues() {
        HeldWriteBacks& held = Held();
        std::lock_guard lock(held.mutex);
        if (!held.holding)
            return false;
        for (const auto& pending : values_) {
            if (pending.node)
                return false;
        }
        for (auto& pending : values_)
            held.values.push_back(std::move(pending.missing));
        return true;
    }

    TreeScope& Top() { return outer_ ? *outer_ : *this; }
    const TreeScope& Top() const { return outer_ ? *outer_ : *this; }

    static thread_local TreeScope* current_;
    TreeScope* outer_;
    Kind kind_ = Kind::Load;
    std::optional<RegTransaction> transaction_;
    std::map<std::string, std::pair<DWORD, RegKey>> keys_;
    std::vector<Pending> values_;
    bool writeFailed_ = false;
    DWORD writeError_ = ERROR_SUCCESS;  // the first failed write's
};

thread_local TreeScope* TreeScope::current_ = nullptr;

// The key at `path`: the tree operation's, else opened (created) now into `own`.
DWORD OpenKey(const std::string& path, bool create, RegKey& own, RegKey*& key) {
    if (TreeScope* scope = TreeScope::Current())
        return scope->Key(path, key);
    key = &own;
    return create ? RegKey::Create(RegHive::CurrentUser, path, own)
                  : RegKey::Open(RegHive::CurrentUser, path, own);
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// OptionValue

void OptionValue::SetString(std::u16string_view value) {
    if (type == kNone) {
        type = kString;
    }
    text.assign(value);
}

void OptionValue::SetNumber(DWORD value) {
    if (type == kNone) {
        type = kNumber;
    }
    number = value;
}

bool OptionValue::SaveToRegistry(const std::string& keyPath, const std::string& name) const {
    if (type == kNone) {
        return true;
    }
    TreeScope* scope = TreeScope::Current();
    if (scope && scope->Loading()) {
        scope->DeferValue(keyPath, name, *this);
        return true;
    }
    RegKey own;
    RegKey* key = nullptr;
    DWORD err = OpenKey(keyPath, true, own, key);
    if (err == ERROR_SUCCESS) {
        switch (type) {
            case kString:
                if (isProtected && !text.empty()) {
                    std::vector<std::uint8_t> sealed;
                    if (!platform::protect::Protect(ToUtf16Bytes(text), sealed)) {
                        // Never fall back to the clear text: the stored value stays as it was.
                        TraceOption("OptionValue::SaveToRegistry: cannot protect " + Describe(keyPath, name));
                        return false;
                    }
                    err = key->SetBinary(name, sealed.data(), sealed.size());
                } else {
                    err = key->SetString(name, Utf16ToUtf8(text));
                }
                break;
            case kNumber:
                err = key->SetDword(name, number);
                break;
            case kBinary:
                err = key->SetBinary(name, bytes.data(), bytes.size());
                break;
            default:
                err = ERROR_INVALID_DATA;
                break;
        }
    }
    if (err != ERROR_SUCCESS) {
        TraceOption("OptionValue::SaveToRegistry: cannot write " + Describe(keyPath, name) + ", error " +
                    std::to_string(err));
        if (scope) {
            scope->WriteFailed(err);
        }
        return false;
    }
    return true;
}

int OptionValue::LoadFromRegistry(const std::string& keyPath, const std::string& name,
                                  const OptionValue& fallback) {
    if (type == kNone) {
        return 0;
    }
    RegKey own;
    RegKey* key = nullptr;
    DWORD storedType = 0;
    std::vector<std::uint8_t> data;
    DWORD err = OpenKey(keyPath, false, own, key);
    if (err == ERROR_SUCCESS) {
        err = key->GetValue(name, storedType, data);
    }
    if (err == ERROR_FILE_NOT_FOUND) {
        SaveToRegistry(keyPath, name);
        return 1;
    }
    if (err != ERROR_SUCCESS) {
        TraceOption("OptionValue::LoadFromRegistry: cannot read " + Describe(keyPath, name) + ", error " +
                    std::to_string(err));
        return 0;
    }

    const bool storedText = storedType == platform::REG_SZ || storedType == platform::REG_EXPAND_SZ;
    bool trusted = false;
    if (type == kNumber && storedType == platform::REG_DWORD && data.size() == sizeof(DWORD)) {
        number = static_cast<DWORD>(data[0] | (data[1] << 8) | (data[2] << 16) |
                                    (static_cast<DWORD>(data[3]) << 24));
        trusted = true;
    } else if (type == kBinary && storedType == platform::REG_BINARY) {
        bytes = std::move(data);
        trusted = true;
    } else if (type == kString && storedText) {
        // Stored as UTF-8 with its terminator.
        std::string utf8(data.begin(), data.end());
        utf8.resize(std::strlen(utf8.c_str()));
        if (isProtected && !utf8.empty()) {
            // The older releases' scrambled form: UTF-16LE bytes XORed with one byte.
            if (data.size() % 2 != 0) {
                data.pop_back();  // the registry's own terminator
            }
            const std::uint8_t mask = LegacyMask();
            for (auto& b : data) {
                b ^= mask;
            }
            text = FromUtf16Bytes(data);
        } else {
            text = Utf8ToUtf16(utf8);
        }
        trusted = true;
    } else if (type == kString && isProtected && storedType == platform::REG_BINARY) {
        std::vector<std::uint8_t> plain;
        if (!platform::protect::Unprotect(data, plain)) {
            TraceOption("OptionValue::LoadFromRegistry: cannot unprotect " + Describe(keyPath, name) +
                        "; the value is kept");
            return 0;
        }
        text = FromUtf16Bytes(plain);
        trusted = true;
    }
    if (!trusted) {
        // A string "1" must never turn into the number 49: a mistyped or short value is ignored.
        TraceOption("OptionValue::LoadFromRegistry: " + Describe(keyPath, name) + " has type " +
                    std::to_string(storedType) + " and " + std::to_string(data.size()) +
                    " bytes, which this option cannot hold; the default is used");
        const bool keepProtected = isProtected;
        *this = fallback;
        isProtected = keepProtected;
    }
    return 0;
}

void OptionValue::WriteToStream(OptionStreamWriter& writer) const {
    switch (type) {
        case kString:
            writer.WriteString(text);
            break;
        case kBinary:
            writer.WriteBytes(bytes.data(), static_cast<DWORD>(bytes.size()));
            break;
        case kNumber:
            writer.WriteInt32(number);
            break;
        default:
            break;
    }
}

void OptionValue::ReadFromStream(OptionStreamReader& reader) {
    switch (type) {
        case kString: {
            std::u16string read;
            reader.ReadString(read);
            // An empty text leaves the value as it was, except a protected one: a password the
            // user cleared must not come back.
            if (!read.empty() || isProtected)
                text = std::move(read);
            break;
        }
        case kBinary:
            reader.ReadBytes(bytes.data(), static_cast<DWORD>(bytes.size()));
            break;
        case kNumber:
            number = reader.ReadInt32();
            break;
        default:
            break;
    }
}

// ---------------------------------------------------------------------------------------------
// COpt

COpt::COpt(COpt* parent, std::u16string_view name) : parent_(parent), name_(name) {}

COpt::COpt(COpt* parent, std::u16string_view name, std::u16string_view defaultText, bool isProtected)
    : parent_(parent), name_(name) {
    default_.SetString(defaultText);
    default_.isProtected = isProtected;
    current_ = default_;
}

COpt::COpt(COpt* parent, std::u16string_view name, DWORD defaultNumber) : parent_(parent), name_(name) {
    default_.SetNumber(defaultNumber);
    current_ = default_;
}

COpt::~COpt() = default;

COpt* COpt::AppendNumber(std::u16string_view name, DWORD defaultNumber) {
    return AppendChild<COpt>(name, defaultNumber);
}

COpt* COpt::AppendString(std::u16string_view name, std::u16string_view defaultText, bool isProtected) {
    return AppendChild<COpt>(name, defaultText, isProtected);
}

COpt* COpt::AppendSetting(const platform::stored_settings::Setting& row) {
    if (row.type == platform::stored_settings::Type::Text)
        return AppendString(row.name.utf16, Utf8ToUtf16(row.defaultValue));
    return AppendNumber(row.name.utf16, static_cast<DWORD>(std::strtoul(row.defaultValue, nullptr, 10)));
}

COpt* COpt::Find(std::u16string_view name) {
    if (name_ == name) {
        return this;
    }
    for (auto& child : children_) {
        if (COpt* found = child->Find(name)) {
            return found;
        }
    }
    return nullptr;
}

const COpt* COpt::Find(std::u16string_view name) const {
    return const_cast<COpt*>(this)->Find(name);
}

std::u16string COpt::ChildKeyPath(std::u16string_view keyPath) const {
    std::u16string path(keyPath);
    if (!name_.empty()) {
        path += u'\\';
        path += name_;
    }
    return path;
}

DWORD COpt::LastRegistryError() {
    return g_lastRegistryError;
}

void COpt::HoldLoadWriteBacks() {
    HeldWriteBacks& held = Held();
    std::lock_guard lock(held.mutex);
    held.holding = true;
}

bool COpt::WriteHeldLoadWriteBacks() {
    std::vector<MissingValue> values;
    {
        HeldWriteBacks& held = Held();
        std::lock_guard lock(held.mutex);
        held.holding = false;
        values.swap(held.values);
    }
    if (values.empty())
        return true;
    TreeScope save(TreeScope::Kind::Save);
    for (const auto& missing : values) {
        RegKey* key = nullptr;
        // A value stored since the load (a save of the user's, another program) is kept.
        if (save.Key(missing.keyPath, key) == ERROR_SUCCESS &&
            key->QueryValue(missing.name, nullptr, nullptr, nullptr) == ERROR_SUCCESS)
            continue;
        missing.value.SaveToRegistry(missing.keyPath, missing.name);
    }
    return save.Finish(true);
}

const OptionValue& COpt::GetValue() const {
    Settle();
    return current_;
}

OptionValue& COpt::GetValue() {
    Settle();
    return current_;
}

void COpt::Settle() const {
    for (const COpt* node = this; node; node = node->parent_) {
        if (node->deferred_) {
            node->deferred_ = false;
            const_cast<COpt*>(node)->SettleDeferred();
        }
    }
}

void COpt::SettleSubtree() const {
    Settle();
    for (const auto& child : children_) {
        child->SettleSubtree();
    }
}

bool COpt::ValuesStored(std::u16string_view keyPath) const {
    if (current_.type != OptionValue::kNone) {
        RegKey own;
        RegKey* key = nullptr;
        if (OpenKey(Utf16ToUtf8(keyPath), false, own, key) != ERROR_SUCCESS ||
            key->QueryValue(Utf16ToUtf8(name_), nullptr, nullptr, nullptr) != ERROR_SUCCESS) {
            return false;
        }
    }
    const std::u16string childPath = ChildKeyPath(keyPath);
    for (const auto& child : children_) {
        if (!child->ValuesStored(childPath)) {
            return false;
        }
    }
    return true;
}

bool COpt::SaveToRegistry(std::u16string_view keyPath) const {
    // Deferred work may ask other services: done before the save holds the registry.
    SettleSubtree();
    TreeScope scope(TreeScope::Kind::Save);
    if (scope.Loading()) {
        // Saved with the load's other writes, once its reads are done.
        scope.DeferSubtree(this, keyPath);
        return true;
    }
    bool ok = current_.SaveToRegistry(Utf16ToUtf8(keyPath), Utf16ToUtf8(name_));
    if (!children_.empty()) {
        const std::u16string childPath = ChildKeyPath(keyPath);
        for (const auto& child : children_) {
            ok = child->SaveToRegistry(childPath) && ok;
        }
    }
    return scope.Finish(ok);
}

int COpt::LoadFromRegistry(std::u16string_view keyPath) {
    TreeScope scope(TreeScope::Kind::Load);
    int result = current_.LoadFromRegistry(Utf16ToUtf8(keyPath), Utf16ToUtf8(name_), default_);
    if (!children_.empty()) {
        const std::u16string childPath = ChildKeyPath(keyPath);
        for (auto& child : children_) {
            if (child->LoadFromRegistry(childPath) != 0) {
                result = 1;
            }
        }
    }
    scope.Finish(true);
    return result;
}

void COpt::WriteToStream(OptionStreamWriter& writer) const {
    Settle();
    current_.WriteToStream(writer);
    for (const auto& child : children_) {
        child->WriteToStream(writer);
    }
}

void COpt::StageFromStream(OptionStreamReader& reader, std::vector<std::pair<COpt*, OptionValue>>& staged) {
    Settle();
    if (current_.type != OptionValue::kNone) {
        OptionValue value = current_;
        value.ReadFromStream(reader);
        staged.emplace_back(this, std::move(value));
    }
    for (auto& child : children_) {
        child->StageFromStream(reader, staged);
    }
}

bool COpt::ReadFromStream(OptionStreamReader& reader) {
    std::vector<std::pair<COpt*, OptionValue>> staged;
    StageFromStream(reader, staged);
    if (reader.Failed()) {
        TraceOption("COpt::ReadFromStream: the stream ends early or holds a broken text; nothing was read");
        return false;
    }
    for (auto& [node, value] : staged) {
        node->current_ = std::move(value);
    }
    return true;
}

LONG COpt::GetIntOption(std::u16string_view name) const {
    if (const COpt* node = Find(name)) {
        node->Settle();
        return static_cast<LONG>(node->current_.number);
    }
    TraceOption("COpt::GetIntOption: no option " + Utf16ToUtf8(name));
    return 0;
}

void COpt::SetIntOption(std::u16string_view name, LONG value) {
    if (COpt* node = Find(name)) {
        node->Settle();
        node->current_.SetNumber(static_cast<DWORD>(value));
        return;
    }
    TraceOption("COpt::SetIntOption: no option " + Utf16ToUtf8(name));
}

std::u16string COpt::GetStringOption(std::u16string_view name) const {
    if (const COpt* node = Find(name)) {
        node->Settle();
        return node->current_.text;
    }
    TraceOption("COpt::GetStringOption: no option " + Utf16ToUtf8(name));
    return {};
}

void COpt::SetStringOption(std::u16string_view name, std::u16string_view value) {
    if (COpt* node = Find(name)) {
        node->Settle();
        node->current_.SetString(value);
        return;
    }
    TraceOption("COpt::SetStringOption: no option " + Utf16ToUtf8(name));
}
