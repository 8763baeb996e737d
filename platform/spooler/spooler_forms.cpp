// The spooler's forms: the built-in paper sizes (a CUPS queue's handle: the queue's media), then
// the user forms.
#include "platform/spooler/spooler.h"
#include "platform/spooler/spooler_internal.h"

#include <atomic>
#include <cstring>

namespace platform::spooler {

using namespace detail;

namespace {

// Answers form queries by joining a fixed set with the user forms, which are binary values of one
// registry key, named after the form. Each public form call takes the lock and has CheckHandle
// accept the handle before it reads or writes anything. Additions and changes pass CheckForm and
// then WriteUserForm, and reading goes through ReadUserForm, so those two must agree on the
// record's layout. The handle plays no part in the key's path, so user forms are shared by all
// printers, queues and server handles. Names in the built-in table cannot be added, changed or
// deleted.
struct BuiltinForm {
    const char* name;
    LONG width;  // thousandths of a millimetre
    // Not necessarily the longer side: Ledger is 431800 wide and 279400 high, which is Tabloid
    // turned.
    LONG height;
};

// Position n (1-based) is DEVMODE paper size n. 48 and 49 are reserved numbers.
constexpr BuiltinForm kBuiltinForms[] = {
    {"Letter", 215900, 279400},
    {"Letter Small", 215900, 279400},
    {"Tabloid", 279400, 431800},
    {"Ledger", 431800, 279400},
    {"Legal", 215900, 355600},
    {"Statement", 139700, 215900},
    {"Executive", 184150, 266700},
    {"A3", 297000, 420000},
    {"A4", 210000, 297000},
    {"A4 Small", 210000, 297000},
    {"A5", 148000, 210000},
    {"B4 (JIS)", 257000, 364000},
    {"B5 (JIS)", 182000, 257000},
    {"Folio", 215900, 330200},
    {"Quarto", 215000, 275000},
    {"10x14", 254000, 355600},
    {"11x17", 279400, 431800},
    {"Note", 215900, 279400},
    {"Envelope #9", 98425, 225425},
    {"Envelope #10", 104775, 241300},
    {"Envelope #11", 114300, 263525},
    {"Envelope #12", 120650, 279400},
    {"Envelope #14", 127000, 292100},
    {"C size sheet", 431800, 558800},
    {"D size sheet", 558800, 863600},
    {"E size sheet", 863600, 1117600},
    {"Envelope DL", 110000, 220000},
    {"Envelope C5", 162000, 229000},
    {"Envelope C3", 324000, 458000},
    {"Envelope C4", 229000, 324000},
    {"Envelope C6", 114000, 162000},
    {"Envelope C65", 114000, 229000},
    {"Envelope B4", 250000, 353000},
    {"Envelope B5", 176000, 250000},
    {"Envelope B6", 176000, 125000},
    {"Envelope", 110000, 230000},
    {"Envelope Monarch", 98425, 190500},
    {"6 3/4 Envelope", 92075, 165100},
    {"US Std Fanfold", 377825, 279400},
    {"German Std Fanfold", 215900, 304800},
    {"German Legal Fanfold", 215900, 330200},
    {"B4 (ISO)", 250000, 353000},
    {"Japanese Postcard", 100000, 148000},
    {"9x11", 228600, 279400},
    {"10x11", 254000, 279400},
    {"15x11", 381000, 279400},
    {"Envelope Invite", 220000, 220000},
    {"Reserved48", 1000, 1000},
    {"Reserved49", 1000, 1000},
    {"Letter Extra", 241300, 304800},
    {"Legal Extra", 241300, 381000},
    {"Tabloid Extra", 296926, 457200},
    {"A4 Extra", 235458, 322326},
    {"Letter Transverse", 215900, 279400},
    {"A4 Transverse", 210000, 297000},
    {"Letter Extra Transverse", 241300, 304800},
    {"Super A", 227000, 356000},
    {"Super B", 305000, 487000},
    {"Letter Plus", 215900, 322326},
    {"A4 Plus", 210000, 330000},
    {"A5 Transverse", 148000, 210000},
    {"B5 (JIS) Transverse", 182000, 257000},
    {"A3 Extra", 322000, 445000},
    {"A5 Extra", 174000, 235000},
    {"B5 (ISO) Extra", 201000, 276000},
    {"A2", 420000, 594000},
    {"A3 Transverse", 297000, 420000},
    {"A3 Extra Transverse", 322000, 445000},
    {"Japanese Double Postcard", 200000, 148000},
    {"A6", 105000, 148000},
    {"Japanese Envelope Kaku #2", 240000, 332000},
    {"Japanese Envelope Kaku #3", 216000, 277000},
    {"Japanese Envelope Chou #3", 120000, 235000},
    {"Japanese Envelope Chou #4", 90000, 205000},
    {"Letter Rotated", 279400, 215900},
    {"A3 Rotated", 420000, 297000},
    {"A4 Rotated", 297000, 210000},
    {"A5 Rotated", 210000, 148000},
    {"B4 (JIS) Rotated", 364000, 257000},
    {"B5 (JIS) Rotated", 257000, 182000},
    {"Japanese Postcard Rotated", 148000, 100000},
    {"Double Japan Postcard Rotated", 148000, 200000},
    {"A6 Rotated", 148000, 105000},
    {"Japan Envelope Kaku #2 Rotated", 332000, 240000},
    {"Japan Envelope Kaku #3 Rotated", 277000, 216000},
    {"Japan Envelope Chou #3 Rotated", 235000, 120000},
    {"Japan Envelope Chou #4 Rotated", 205000, 90000},
    {"B6 (JIS)", 128000, 182000},
    {"B6 (JIS) Rotated", 182000, 128000},
    {"12x11", 304800, 279400},
    {"Japan Envelope You #4", 105000, 235000},
    {"Japan Envelope You #4 Rotated", 235000, 105000},
    {"PRC 16K", 146000, 215000},
    {"PRC 32K", 97000, 151000},
    {"PRC 32K(Big)", 97000, 151000},
    {"PRC Envelope #1", 102000, 165000},
    {"PRC Envelope #2", 102000, 176000},
    {"PRC Envelope #3", 125000, 176000},
    {"PRC Envelope #4", 110000, 208000},
    {"PRC Envelope #5", 110000, 220000},
    {"PRC Envelope #6", 120000, 230000},
    {"PRC Envelope #7", 160000, 230000},
    {"PRC Envelope #8", 120000, 309000},
    {"PRC Envelope #9", 229000, 324000},
    {"PRC Envelope #10", 324000, 458000},
    {"PRC 16K Rotated", 215000, 146000},
    {"PRC 32K Rotated", 151000, 97000},
    {"PRC 32K(Big) Rotated", 151000, 97000},
    {"PRC Envelope #1 Rotated", 165000, 102000},
    {"PRC Envelope #2 Rotated", 176000, 102000},
    {"PRC Envelope #3 Rotated", 176000, 125000},
    {"PRC Envelope #4 Rotated", 208000, 110000},
    {"PRC Envelope #5 Rotated", 220000, 110000},
    {"PRC Envelope #6 Rotated", 230000, 120000},
    {"PRC Envelope #7 Rotated", 230000, 160000},
    {"PRC Envelope #8 Rotated", 309000, 120000},
    {"PRC Envelope #9 Rotated", 324000, 229000},
    {"PRC Envelope #10 Rotated", 458000, 324000},
};
// A row added or lost would shift the number of the rows after it: A4 is the ninth row and so
// paper size 9. The count catches that, but not two rows that were swapped.
static_assert(sizeof(kBuiltinForms) / sizeof(kBuiltinForms[0]) == 118, "paper sizes 1 to 118");

// A user form's record: width, height and the imageable area, six 32-bit numbers.
constexpr std::size_t kRecordSize = 6 * sizeof(LONG);

// The imageable area is the whole sheet, without margins: A4 gets 0, 0, 210000, 297000.
FORM_INFO_1 Builtin(const BuiltinForm& form) {
    return FORM_INFO_1{FORM_BUILTIN, form.name, {form.width, form.height}, {0, 0, form.width, form.height}};
}

// The pointer leads into the constant table, so it stays valid and must not be freed; null means
// no built-in form has the name.
const BuiltinForm* FindBuiltin(std::string_view name) {
    for (const auto& form : kBuiltinForms) {
        if (SameName(form.name, name)) {
            return &form;
        }
    }
    return nullptr;
}

// Returns false and leaves form as it was when the value is missing or has the wrong size.
// EnumForms then skips the form and GetForm reports it as not found.
bool ReadUserForm(const RegKey& key, const std::string& name, FORM_INFO_1& form) {
    std::vector<std::uint8_t> bytes;
    // The size must match exactly before the copy: a longer value would run past v, and a shorter
    // one would be read past its end.
    if (key.GetBinary(name, bytes) != ERROR_SUCCESS || bytes.size() != kRecordSize) {
        return false;
    }
    LONG v[6];
    std::memcpy(v, bytes.data(), kRecordSize);
    // The order is width, height, left, top, right, bottom, the same as in WriteUserForm.
    // FORM_USER is set here because the record does not hold the flags.
    form = FORM_INFO_1{FORM_USER, name, {v[0], v[1]}, {v[2], v[3], v[4], v[5]}};
    return true;
}

// The stored name of a user form, or empty.
std::string FindUserForm(const RegKey& key, std::string_view name) {
    std::string stored;
    for (DWORD i = 0; key.EnumValue(i, stored) == ERROR_SUCCESS; ++i) {
        // Only the name is compared, not the record. A value that ReadUserForm rejects therefore
        // still blocks AddForm, while SetForm can write it anew and DeleteForm can remove it.
        if (SameName(stored, name)) {
            return stored;
        }
    }
    return {};
}

// Accepts server, printer and CUPS queue handles and refuses the two Xcv kinds. After success, and
// while the lock is still held, callers resolve the handle again without testing for null.
DWORD CheckHandle(PrinterHandle handle) {
    PrinterHandleData* data = Resolve(handle);
    return data != nullptr && (KindOf(data) == HandleKind::Server || KindOf(data) == HandleKind::Printer ||
                               KindOf(data) == HandleKind::CupsQueue)
               ? ERROR_SUCCESS
               : ERROR_INVALID_HANDLE;
}

// Requires a positive size and an imageable area that is not empty and lies within the sheet.
DWORD CheckForm(const FORM_INFO_1& form) {
    if (form.Size.cx <= 0 || form.Size.cy <= 0) {
        return ERROR_INVALID_FORM_SIZE;
    }
    const RECTL& area = form.ImageableArea;
    // The area may touch the edges: on a sheet of 210000 by 297000 the area 0, 0, 210000, 297000
    // passes, but a right of 210001 fails, and so does a left equal to the right.
    if (area.left < 0 || area.top < 0 || area.left >= area.right || area.top >= area.bottom ||
        area.right > form.Size.cx || area.bottom > form.Size.cy) {
        return ERROR_INVALID_FORM_SIZE;
    }
    return ERROR_SUCCESS;
}

// Holds the error that form writes should fail with in tests; ERROR_SUCCESS means that they go
// through. It is atomic because Tests_FailFormWrites sets it without taking the lock.
std::atomic<DWORD>& FormWriteFailure() {
    static std::atomic<DWORD> failure{ERROR_SUCCESS};
    return failure;
}

// AddForm and SetForm both write through here, so the test failure reaches both. Neither the name
// nor the flags go into the record: the name is the value's own name.
DWORD WriteUserForm(RegKey& key, const std::string& name, const FORM_INFO_1& form) {
    if (const DWORD failure = FormWriteFailure(); failure != ERROR_SUCCESS)
        return failure;
    const LONG v[6] = {form.Size.cx,
                       form.Size.cy,
                       form.ImageableArea.left,
                       form.ImageableArea.top,
                       form.ImageableArea.right,
                       form.ImageableArea.bottom};
    return key.SetBinary(name, v, kRecordSize);
}

}  // namespace

// Lists the fixed forms and then the user forms. The caller's vector is left alone when the handle
// is refused, and is cleared otherwise.
DWORD EnumForms(PrinterHandle handle, std::vector<FORM_INFO_1>& forms) {
    Guard guard(Lock());
    if (const DWORD err = CheckHandle(handle); err != ERROR_SUCCESS) {
        return err;
    }
    forms.clear();
    if (const PrinterHandleData* data = Resolve(handle); KindOf(data) == HandleKind::CupsQueue) {
        // A queue whose media cannot be read fails the whole call, and no user forms are added.
        if (const DWORD err = cups::QueueForms(NameOf(data), forms); err != ERROR_SUCCESS) {
            return err;
        }
    } else {
        // Table order is kept, so for server and printer handles element n - 1 is paper size n:
        // A4, size 9, is at index 8.
        for (const auto& form : kBuiltinForms) {
            forms.push_back(Builtin(form));
        }
    }
    RegKey key;
    // A key that does not open just means no user forms, since AddForm creates it when first
    // needed.
    if (RegKey::Open(RegHive::LocalMachine, FormsPath(), key) == ERROR_SUCCESS) {
        std::string name;
        for (DWORD i = 0; key.EnumValue(i, name) == ERROR_SUCCESS; ++i) {
            FORM_INFO_1 form;
            if (ReadUserForm(key, name, form)) {
                forms.push_back(std::move(form));
            }
        }
    }
    return ERROR_SUCCESS;
}

// Searches in the same order as EnumForms lists, fixed forms before user forms, so a fixed form
// wins when both have the name.
DWORD GetForm(PrinterHandle handle, std::string_view name, FORM_INFO_1& form) {
    Guard guard(Lock());
    if (const DWORD err = CheckHandle(handle); err != ERROR_SUCCESS) {
        return err;
    }
    // For a queue the built-in table is not consulted. If its media lack A4, asking for "A4" ends
    // in ERROR_INVALID_FORM_NAME, as AddForm does not let a user form take that name.
    if (const PrinterHandleData* data = Resolve(handle); KindOf(data) == HandleKind::CupsQueue) {
        std::vector<FORM_INFO_1> media;
        // An error from the server is not passed on; the search goes on to the user forms.
        cups::QueueForms(NameOf(data), media);
        for (const auto& paper : media) {
            if (SameName(paper.pName, name)) {
                form = paper;
                return ERROR_SUCCESS;
            }
        }
    } else if (const BuiltinForm* builtin = FindBuiltin(name)) {
        form = Builtin(*builtin);
        return ERROR_SUCCESS;
    }
    RegKey key;
    if (RegKey::Open(RegHive::LocalMachine, FormsPath(), key) == ERROR_SUCCESS) {
        const std::string stored = FindUserForm(key, name);
        if (!stored.empty() && ReadUserForm(key, stored, form)) {
            return ERROR_SUCCESS;
        }
    }
    return ERROR_INVALID_FORM_NAME;
}

DWORD AddForm(PrinterHandle handle, const FORM_INFO_1& form) {
    Guard guard(Lock());
    if (const DWORD err = CheckHandle(handle); err != ERROR_SUCCESS) {
        return err;
    }
    // Callers may add user forms only; any other flag value is refused.
    if (form.Flags != FORM_USER) {
        return ERROR_INVALID_PARAMETER;
    }
    if (form.pName.empty()) {
        return ERROR_INVALID_FORM_NAME;
    }
    // The form is checked before the key is created, so a rejected form leaves no empty key
    // behind.
    if (const DWORD err = CheckForm(form); err != ERROR_SUCCESS) {
        return err;
    }
    RegKey key;
    if (const DWORD err = RegKey::Create(RegHive::LocalMachine, FormsPath(), key); err != ERROR_SUCCESS) {
        return err;
    }
    // The built-in names are taken for every kind of handle, CUPS queues included. A queue's media
    // are not checked, so a user form may share a name with one of them; GetForm on that queue
    // then returns the queue's own paper.
    if (FindBuiltin(form.pName) != nullptr || !FindUserForm(key, form.pName).empty()) {
        return ERROR_FILE_EXISTS;
    }
    return WriteUserForm(key, form.pName, form);
}

// The stored name of a user form that a handle may change, or the error to report.
DWORD FindChangeableForm(PrinterHandle handle, std::string_view name, RegKey& key, std::string& stored) {
    if (const DWORD err = CheckHandle(handle); err != ERROR_SUCCESS) {
        return err;
    }
    // A built-in name gets a different error from an unknown one, so a caller can tell a fixed
    // form from a missing one.
    if (FindBuiltin(name) != nullptr) {
        return ERROR_INVALID_PARAMETER;
    }
    if (RegKey::Open(RegHive::LocalMachine, FormsPath(), key) == ERROR_SUCCESS) {
        stored = FindUserForm(key, name);
    }
    // stored must come in empty: when the key does not open it is not assigned, and emptiness is
    // what marks the failure. On success key stays open for the caller's write or delete.
    return stored.empty() ? ERROR_INVALID_FORM_NAME : ERROR_SUCCESS;
}

// The name argument picks the form, and its stored spelling is kept. pName and Flags in form are
// not looked at, so a form cannot be renamed this way.
DWORD SetForm(PrinterHandle handle, std::string_view name, const FORM_INFO_1& form) {
    Guard guard(Lock());
    RegKey key;
    std::string stored;
    if (const DWORD err = FindChangeableForm(handle, name, key, stored); err != ERROR_SUCCESS) {
        return err;
    }
    // Checked after the lookup, so an unknown name is reported ahead of a bad size.
    if (const DWORD err = CheckForm(form); err != ERROR_SUCCESS) {
        return err;
    }
    return WriteUserForm(key, stored, form);
}

DWORD DeleteForm(PrinterHandle handle, std::string_view name) {
    Guard guard(Lock());
    RegKey key;
    std::string stored;
    if (const DWORD err = FindChangeableForm(handle, name, key, stored); err != ERROR_SUCCESS) {
        return err;
    }
    // Deletes by the stored spelling. This does not pass through WriteUserForm, so the failure set
    // for tests has no effect on it.
    return key.DeleteValue(stored);
}

// The error stays in force for later writes until a test sets ERROR_SUCCESS again.
void Tests_FailFormWrites(DWORD error) {
    FormWriteFailure() = error;
}

}  // namespace platform::spooler
