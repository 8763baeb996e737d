#pragma once
// The PDF-creation option tree: named nodes that own their children and may carry one typed value
// with its default. The tree persists under HKEY_CURRENT_USER (one key per level, one value per
// valued node) and can be written to and read from a positional stream (option_stream.h).
// Used on the GUI thread only.

#include "platform/base/wintypes.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

class OptionStreamReader;
class OptionStreamWriter;
namespace platform::stored_settings {
struct Setting;
}

// One typed value. Types are the registry's: 0 none, REG_SZ text, REG_BINARY bytes, REG_DWORD.
struct OptionValue {
    static constexpr DWORD kNone = 0;
    static constexpr DWORD kString = 1;  // REG_SZ
    static constexpr DWORD kBinary = 3;  // REG_BINARY
    static constexpr DWORD kNumber = 4;  // REG_DWORD

    bool isProtected = false;  // a text stored sealed for the current user (the two passwords)
    DWORD type = kNone;
    std::u16string text;              // kString
    DWORD number = 0;                 // kNumber
    std::vector<std::uint8_t> bytes;  // kBinary

    // Gives the value the string type when it has none, then stores the text.
    void SetString(std::u16string_view value);
    // Gives the value the number type when it has none, then stores the number.
    void SetNumber(DWORD value);

    // Writes the value as `name` under `keyPath` (HKCU); a value without a type is not written.
    // False (and traced) when the key or the value could not be written.
    bool SaveToRegistry(const std::string& keyPath, const std::string& name) const;
    // Reads the value; writes it from the current value when it is missing (result 1), else 0.
    // A stored value of the wrong type or size is not trusted: `fallback` is taken and traced.
    int LoadFromRegistry(const std::string& keyPath, const std::string& name, const OptionValue& fallback);

    void WriteToStream(OptionStreamWriter& writer) const;
    // Reads into this value; what the reader cannot deliver leaves it with the reader marked failed.
    void ReadFromStream(OptionStreamReader& reader);

    bool operator==(const OptionValue&) const = default;
};

class COpt {
public:
    // A structural node without a value.
    COpt(COpt* parent, std::u16string_view name);
    // A text node; `isProtected` makes the registry keep it sealed.
    COpt(COpt* parent, std::u16string_view name, std::u16string_view defaultText, bool isProtected);
    // A number node.
    COpt(COpt* parent, std::u16string_view name, DWORD defaultNumber);
    COpt(const COpt&) = delete;
    COpt& operator=(const COpt&) = delete;
    virtual ~COpt();

    // Reads the values of this subtree in pre-order. A stream that ends early or holds an
    // impossible text is refused: false, traced, and no value of the subtree changes.
    virtual bool ReadFromStream(OptionStreamReader& reader);
    virtual void WriteToStream(OptionStreamWriter& writer) const;
    // Writes every valued node of the subtree below `keyPath` (HKCU) in one transaction: another
    // process sees all of the old values or all of the new. False when any write failed (a
    // failed registry write undoes the whole save).
    virtual bool SaveToRegistry(std::u16string_view keyPath) const;
    // The registry's error that made this thread's last save of a tree fail (ERROR_SUCCESS when
    // the registry took it all), so the caller can tell the user why.
    static DWORD LastRegistryError();
    // Reads the subtree in one read transaction (one state of the registry, no lock); 1 when
    // some value was missing and has been written from its current value, after the reads.
    virtual int LoadFromRegistry(std::u16string_view keyPath);
    // From now on the values loads find missing are kept in memory instead of written (the
    // tree holds them already, and a reader of the registry takes a missing value for its
    // default), until WriteHeldLoadWriteBacks. A start uses it to write nothing before its
    // window is on screen.
    static void HoldLoadWriteBacks();
    // Writes the values held since HoldLoadWriteBacks in one transaction, each unless a value
    // has been stored there meanwhile, and stops holding. False when the registry refused them.
    static bool WriteHeldLoadWriteBacks();

    // This node or the first node of its subtree (depth first, pre-order) named `name` exactly.
    COpt* Find(std::u16string_view name);
    const COpt* Find(std::u16string_view name) const;

    const std::u16string& GetName() const { return name_; }
    COpt* GetParent() const { return parent_; }
    const std::vector<std::unique_ptr<COpt>>& GetChildren() const { return children_; }
    const OptionValue& GetValue() const;
    OptionValue& GetValue();
    const OptionValue& GetDefaultValue() const { return default_; }

    // Typed access to a named node of the subtree. A missing node is traced and gives 0 or "".
    LONG GetIntOption(std::u16string_view name) const;
    void SetIntOption(std::u16string_view name, LONG value);
    bool GetBoolOption(std::u16string_view name) const { return GetIntOption(name) != 0; }
    void SetBoolOption(std::u16string_view name, bool value) { SetIntOption(name, value ? 1 : 0); }
    std::u16string GetStringOption(std::u16string_view name) const;
    void SetStringOption(std::u16string_view name, std::u16string_view value);

    // The key path under which this node's children keep their values.
    std::u16string ChildKeyPath(std::u16string_view keyPath) const;

protected:
    // Appends a new child of type T, built as T(this, args...), and returns it; the node owns it.
    template <class T, class... Args>
    T* AppendChild(Args&&... args) {
        auto child = std::unique_ptr<T>(new T(this, std::forward<Args>(args)...));
        T* raw = child.get();
        children_.push_back(std::move(child));
        return raw;
    }
    // Appends a valued leaf.
    COpt* AppendNumber(std::u16string_view name, DWORD defaultNumber);
    COpt* AppendString(std::u16string_view name, std::u16string_view defaultText, bool isProtected = false);
    // Appends the value of a stored-settings row with the row's default.
    COpt* AppendSetting(const platform::stored_settings::Setting& row);

    // Leaves part of a load to the first use of the subtree's values: SettleDeferred runs once,
    // before any value of the subtree is read, written, saved or streamed.
    void DeferUntilUsed(bool deferred) { deferred_ = deferred; }
    virtual void SettleDeferred() {}
    // Whether every valued node of the subtree has its value stored below `keyPath` (HKCU);
    // reads only, inside the current tree operation when there is one.
    bool ValuesStored(std::u16string_view keyPath) const;

private:
    void StageFromStream(OptionStreamReader& reader, std::vector<std::pair<COpt*, OptionValue>>& staged);
    // Runs the deferred work of this node and of its ancestors, or of the whole subtree.
    void Settle() const;
    void SettleSubtree() const;

    COpt* parent_ = nullptr;
    std::vector<std::unique_ptr<COpt>> children_;
    std::u16string name_;
    OptionValue current_;
    OptionValue default_;
    mutable bool deferred_ = false;
};
