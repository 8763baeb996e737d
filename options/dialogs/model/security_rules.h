#pragma once
// The security page's rules apart from its windows: the encryption level and the two password
// requirements keep each other consistent, a requirement switched off keeps what its fields held
// until it is switched on again, and the input check names the field at fault.

#include <wx/string.h>

namespace tarvo::ui::dialogs::security {

// Items of the level list.
enum Level : int { kNoLevel = -1, kNone = 0, k40Bit = 1, k128Bit = 2, kAes128 = 3 };

// The level list item for a stored "Algorithm" (0, 1, 2, 4); kNoLevel for any other value.
int LevelForAlgorithm(long algorithm);
// The "Algorithm" and "KeyBits" stored for a level item; false for kNoLevel.
bool AlgorithmForLevel(int level, long& algorithm, long& keyBits);

// A password pair: the field and its repetition.
struct PasswordPair {
    wxString password, repeat;
    bool operator==(const PasswordPair&) const = default;
};

// One requirement: its check box, the fields shown, and what the fields held while it was off.
struct Requirement {
    bool checked = false;
    PasswordPair fields;
    PasswordPair held;
};

// What the input check blames.
enum class Blame { None, UserPassword, OwnerPassword, Level };

struct CheckResult {
    Blame control = Blame::None;
    const wchar_t* messageKey = nullptr;  // translation key
    bool ok() const { return control == Blame::None; }
};

class SecurityState {
public:
    // From stored values: a level other than "none" takes the stored requirements and passwords
    // (into the held texts); "none" clears them. Then both toggles run, so a level without any
    // requirement falls back to "none".
    void Fill(long algorithm, bool requiresOpen, bool requiresPermission, const wxString& openPassword,
              const wxString& permissionPassword);

    void SetUser(bool checked);
    void SetOwner(bool checked);
    void SelectLevel(int level);
    // Typing into the fields.
    PasswordPair& UserFields() { return user_.fields; }
    PasswordPair& OwnerFields() { return owner_.fields; }

    int level() const { return level_; }
    const Requirement& user() const { return user_; }
    const Requirement& owner() const { return owner_; }
    // Each step of the check in turn; a later failure replaces an earlier one.
    CheckResult Check() const;

private:
    void Toggled(Requirement& toggled, const Requirement& other);

    int level_ = kNone;
    Requirement user_, owner_;
};

}  // namespace tarvo::ui::dialogs::security
