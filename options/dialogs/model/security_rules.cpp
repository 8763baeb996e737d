// The security page's level and requirement rules.
#include "options/dialogs/model/security_rules.h"

namespace tarvo::ui::dialogs::security {

// Algorithm 3 has no level here and gives kNoLevel like other unknown values.
int LevelForAlgorithm(long algorithm) {
    switch (algorithm) {
        case 0:
            return kNone;
        case 1:
            return k40Bit;
        case 2:
            return k128Bit;
        case 4:
            return kAes128;
        default:
            return kNoLevel;
    }
}

// The level is the index into both tables, so the level constants must stay consecutive from kNone
// = 0. For other levels both outputs keep their values.
bool AlgorithmForLevel(int level, long& algorithm, long& keyBits) {
    static const long kAlgorithm[] = {0, 1, 2, 4};
    static const long kKeyBits[] = {0, 40, 128, 128};
    if (level < kNone || level > kAes128)
        return false;
    algorithm = kAlgorithm[level];
    keyBits = kKeyBits[level];
    return true;
}

void SecurityState::Fill(long algorithm, bool requiresOpen, bool requiresPermission,
                         const wxString& openPassword, const wxString& permissionPassword) {
    level_ = LevelForAlgorithm(algorithm);
    user_ = owner_ = Requirement{};
    if (algorithm != 0) {
        user_.checked = requiresOpen;
        owner_.checked = requiresPermission;
        user_.held = PasswordPair{openPassword, openPassword};
        owner_.held = PasswordPair{permissionPassword, permissionPassword};
    }
    // Both checked flags have to be set before the first call. With algorithm 4 and only the
    // permission password required, the call for `user_` would otherwise find neither checked and
    // drop the level to kNone.
    Toggled(user_, owner_);
    Toggled(owner_, user_);
}

// Moves the passwords between the visible fields and `held`, so unchecking empties the fields and
// checking again brings the text back. Call it once per real change, after `checked` is set: a
// repeat would copy the emptied side over the passwords.
void SecurityState::Toggled(Requirement& toggled, const Requirement& other) {
    if (toggled.checked) {
        toggled.fields = toggled.held;
        toggled.held = PasswordPair{};
    } else {
        toggled.held = toggled.fields;
        toggled.fields = PasswordPair{};
    }
    // An encryption level needs a password; a password needs a level.
    if (level_ != kNone && !toggled.checked && !other.checked)
        level_ = kNone;
    else if (level_ == kNone && toggled.checked)
        level_ = k128Bit;
}

void SecurityState::SetUser(bool checked) {
    user_.checked = checked;
    Toggled(user_, owner_);
}

void SecurityState::SetOwner(bool checked) {
    owner_.checked = checked;
    Toggled(owner_, user_);
}

void SecurityState::SelectLevel(int level) {
    // Stored before the requirements are cleared, so Toggled finds kNone and leaves it. Checking a
    // requirement later gives k128Bit, not the level chosen before.
    level_ = level;
    if (level != kNone)
        return;
    if (user_.checked)
        SetUser(false);
    if (owner_.checked)
        SetOwner(false);
}

// A later fault replaces an earlier one, so with both passwords wrong the owner's is reported. An
// empty password is named as missing even if its repeat differs.
CheckResult SecurityState::Check() const {
    CheckResult result;
    bool failed = false;
    const PasswordPair& u = user_.fields;
    const PasswordPair& o = owner_.fields;
    if (user_.checked && (u.password != u.repeat || u.password.empty())) {
        result = {Blame::UserPassword,
                  u.password.empty() ? L"OpenPasswordMustBePresent" : L"OpenPasswordsMustMatch"};
        failed = true;
    }
    if (owner_.checked && (o.password != o.repeat || o.password.empty())) {
        result = {Blame::OwnerPassword,
                  o.password.empty() ? L"PermissionPasswordMustBePresent" : L"PermissionPasswordsMustMatch"};
        failed = true;
    }
    if (level_ != kNone && !user_.checked && !owner_.checked) {
        result = {Blame::Level, L"PasswordMustBePresent"};
        failed = true;
    }
    // Compared only when both passed their own tests; two empty passwords are thus reported as
    // missing, not as equal.
    if (!failed && user_.checked && owner_.checked && u.password == o.password)
        result = {Blame::UserPassword, L"PasswordsMustBeDiffered"};
    return result;
}

}  // namespace tarvo::ui::dialogs::security
