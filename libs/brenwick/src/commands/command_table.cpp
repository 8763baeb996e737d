// The engine's UI commands, their parameter binding and execution, and their placement.
#include "commands/command_table.h"

#include "brenwick_internal.h"
#include "pdf/pdf_create.h"

#include "brenwick/parameters.h"
#include "brenwick/session_info.h"
#include "platform/base/utf16.h"

#include <wx/artprov.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cwchar>
#include <functional>
#include <memory>
#include <string_view>
#include <tuple>
#include <vector>

namespace brenwick {
namespace {

// One command of the table; static, never deleted.
class UiCommand final : public ITarvoUiCommand,
                        public ITarvoShortcutProvider,
                        public ITarvoTextDrivenUiCommand,
                        public ITarvoOptionDrivenUiCommand {
public:
    using Spec = CommandSpec;
    explicit UiCommand(Spec spec) : spec_(std::move(spec)) {}

    // What a command can do shows in the interfaces it hands out: the shortcut, text and option
    // ones are refused unless its spec has a shortcut, a text function or a current option
    // function. A caller learns from a refusal which kind of control the command needs.
    HRESULT queryInterface(const char* id, void** out) override {
        if (!out)
            return E_POINTER;
        // The command has several interface bases at different addresses, and a void pointer loses
        // its type, so each answer is cast to the exact base asked for. The three plain ids share
        // one pointer, the one that FindByPointer compares with.
        if (TarvoIidEquals(id, ITarvoUnknown::iid) || TarvoIidEquals(id, ITarvoCommand::iid) ||
            TarvoIidEquals(id, ITarvoUiCommand::iid))
            *out = static_cast<ITarvoUiCommand*>(this);
        else if (spec_.shortcut && TarvoIidEquals(id, ITarvoShortcutProvider::iid))
            *out = static_cast<ITarvoShortcutProvider*>(this);
        else if (spec_.text && TarvoIidEquals(id, ITarvoTextDrivenUiCommand::iid))
            *out = static_cast<ITarvoTextDrivenUiCommand*>(this);
        else if (spec_.currentOption && TarvoIidEquals(id, ITarvoOptionDrivenUiCommand::iid))
            *out = static_cast<ITarvoOptionDrivenUiCommand*>(this);
        else {
            *out = nullptr;
            return E_NOINTERFACE;
        }
        addRef();
        return S_OK;
    }
    uint32_t addRef() override { return ++refs_; }
    // The count stops at 1 and nothing is deleted here: the table's unique_ptr owns the object, so
    // a surplus release by a client cannot destroy it.
    uint32_t release() override { return refs_ > 1 ? --refs_ : 1; }

    HRESULT getName(wxString& name) override {
        name = spec_.name;
        return S_OK;
    }
    HRESULT getParameters(Parameters& parameters) override {
        if (spec_.declare)
            spec_.declare(parameters);
        return S_OK;
    }
    HRESULT getMenuText(wxString& text) override {
        // The label has a key of its own, while the hint's key is made from the command's name, as
        // in "Exit.command.hint". Renaming a command therefore loses its translated hint.
        text = Translate(spec_.labelKey, spec_.menuText);
        return S_OK;
    }
    HRESULT getHint(wxString& text) override {
        text = Translate(wxString(spec_.name) + ".hint", spec_.hint);
        return S_OK;
    }
    HRESULT getCategory(wxString& category) override {
        category = spec_.category;
        return S_OK;
    }
    wxBitmapBundle getIcon(int kind) override { return tarvo::engine::CommandIcon(spec_.icon, kind); }
    // S_FALSE is a success code, so callers must compare with S_OK rather than test for failure.
    // The defaults differ: without a function a command counts as enabled, but as unchecked.
    HRESULT isEnabled() override { return !spec_.enabled || spec_.enabled() ? S_OK : S_FALSE; }
    HRESULT isChecked() override { return spec_.checked && spec_.checked() ? S_OK : S_FALSE; }
    HRESULT getShortcut(uint32_t* packed) override {
        if (!packed)
            return E_POINTER;
        *packed = spec_.shortcut;
        return S_OK;
    }

    HRESULT getText(wxString& text) override { return getTextForContext(nullptr, text); }
    HRESULT getTextForContext(ITarvoUnknown* context, wxString& text) override {
        if (!spec_.text)
            return E_NOTIMPL;
        text = spec_.text(context);
        return S_OK;
    }
    HRESULT getCurrentOption(wxString& text, int32_t* value) override {
        return getCurrentOptionForContext(nullptr, text, value);
    }
    // The value pointer is checked before the spec, so a null one gives E_POINTER even for a
    // command without options. On either error the text is left as it was.
    HRESULT getCurrentOptionForContext(ITarvoUnknown* context, wxString& text, int32_t* value) override {
        if (!value)
            return E_POINTER;
        if (!spec_.currentOption)
            return E_NOTIMPL;
        std::tie(text, *value) = spec_.currentOption(context);
        return S_OK;
    }
    HRESULT getOptionCount(uint32_t* count) override {
        if (!count)
            return E_POINTER;
        *count = static_cast<uint32_t>(spec_.options.size());
        return S_OK;
    }
    HRESULT getOption(uint32_t index, wxString& text, int32_t* value) override {
        if (!value)
            return E_POINTER;
        if (index >= spec_.options.size())
            return E_INVALIDARG;
        text = spec_.options[index].first;
        *value = spec_.options[index].second;
        return S_OK;
    }

    const Spec& spec() const { return spec_; }

private:
    // A translation equal to its key counts as missing. If looking up "Exit.menuItem" gives back
    // "Exit.menuItem", the menu shows the built-in "E&xit".
    static wxString Translate(const wxString& key, const char* english) {
        wxString text = TarvoGetTranslation(key.wc_str());
        return text == key ? wxString(english) : text;
    }

    Spec spec_;
    // Starts at 1 for the table's own hold, which release never gives up.
    uint32_t refs_ = 1;
};

// Insertion order matters: it is the index that CommandAt takes and the order of commands within a
// menu group or toolbar. The entries are held by pointer so that growth of the vector does not
// move commands whose addresses were already handed out.
std::vector<std::unique_ptr<UiCommand>>& Table() {
    static std::vector<std::unique_ptr<UiCommand>> table;
    return table;
}

constexpr uint32_t kVkF1 = 0x70;

// Where the client's menus take each group: after the relative item (before it when `before`),
// or at the end without one; a separated group starts with a separator.
struct MenuGroupPlace {
    MenuGroup group;
    const wchar_t* menu;
    const wchar_t* relative;
    bool before;
    bool separated;
};
// Rows without a relative item append to their menu, so rows of one menu stand in display order:
// properties, zoom, layout, pages. The File group keeps its order too, as each item goes directly
// before CloseDocument: A, then B, gives A, B, CloseDocument.
constexpr MenuGroupPlace kMenuGroups[] = {
    {MenuGroup::File, L"file_tool_or_MenuItem", L"CloseDocument.menuItem", true, false},
    {MenuGroup::FileEnd, L"file_tool_or_MenuItem", nullptr, false, true},
    {MenuGroup::Edit, L"edit__menu", nullptr, false, false},
    {MenuGroup::Insert, L"insert__menu", nullptr, false, false},
    {MenuGroup::DocumentProperties, L"document_tool_or_MenuItem", nullptr, false, false},
    {MenuGroup::Zoom, L"document_tool_or_MenuItem", nullptr, false, true},
    {MenuGroup::Layout, L"document_tool_or_MenuItem", nullptr, false, true},
    {MenuGroup::Pages, L"document_tool_or_MenuItem", nullptr, false, true},
    {MenuGroup::Help, L"help_menu", nullptr, false, false},
};

// The toolbar of each group, in the built-in workspace's order; a separated group starts with a
// separator.
struct ToolbarGroupPlace {
    ToolbarGroup group;
    const wchar_t* toolbar;
    bool separated;
};
// Rows of one toolbar must stay adjacent. PlaceCommands compares a row's toolbar only with the
// previous row's, so a row moved away from its neighbours would have the toolbar created a second
// time.
constexpr ToolbarGroupPlace kToolbarGroups[] = {
    {ToolbarGroup::StandardFile, L"Standard.toolbar", false},
    {ToolbarGroup::StandardEdit, L"Standard.toolbar", true},
    {ToolbarGroup::Editing, L"Editing.toolbar", false},
    {ToolbarGroup::Zoom, L"Zoom.toolbar", false},
    {ToolbarGroup::ZoomPageNumber, L"Zoom.toolbar", false},
    {ToolbarGroup::ZoomLayout, L"Zoom.toolbar", false},
};

// Only addresses are compared and the argument is never dereferenced, so null or a command from
// elsewhere simply finds nothing. The two casts reach the ITarvoCommand base inside the entry,
// whose address may differ from the entry's own.
UiCommand* FindByPointer(ITarvoCommand* command) {
    for (auto& c : Table())
        if (static_cast<ITarvoCommand*>(static_cast<ITarvoUiCommand*>(c.get())) == command)
            return c.get();
    return nullptr;
}

// Ignores case and returns the first match, so two declared names that differ only in case could
// not both be reached.
CTarvoParameterBase* FindDeclared(const Parameters& declared, const std::string& name) {
    for (CTarvoParameterBase* p : declared)
        if (wxString(p->getName()).IsSameAs(wxString(name), false))
            return p;
    return nullptr;
}

// Fills a declared parameter from a plain record's value of the given type.
void BindPlain(CTarvoParameterBase& target, const TarvoParameter& source) {
    using namespace tarvo::engine::param;
    switch (source.type) {
        case kInteger:
        case kDword:
        case kEnum: {
            // All three types are read through the signed member. A dword above INT32_MAX turns
            // negative here and gets its value back in the cast for a dword target: 4294967295
            // becomes -1, then 4294967295 again.
            int32_t v = source.value.i;
            switch (target.getType()) {
                case kInteger:
                    static_cast<CTarvoIntegerParameter&>(target).setValue(v);
                    break;
                case kDword:
                    static_cast<CTarvoDwordParameter&>(target).setValue(static_cast<uint32_t>(v));
                    break;
                case kEnum:
                    static_cast<CTarvoEnumParameter&>(target).setValue(v);
                    break;
                case kBoolean:
                    static_cast<CTarvoBooleanParameter&>(target).setValue(v != 0);
                    break;
                case kDouble:
                    static_cast<CTarvoDoubleParameter&>(target).setValue(v);
                    break;
                // Other targets, such as strings and arrays, are left as declared; a number is not
                // turned into text.
                default:
                    break;
            }
            break;
        }
        case kBoolean:
            if (target.getType() == kBoolean)
                static_cast<CTarvoBooleanParameter&>(target).setValue(source.value.i != 0);
            break;
        case kString:
        case kStringTemp: {
            // The record's size bounds the read: a text without a terminator inside it ends there.
            const auto* units = static_cast<const char16_t*>(source.value.p);
            std::u16string_view view;
            // A null text pointer leaves the view empty, so a string target is set to the empty
            // text rather than skipped.
            if (units) {
                // The size is in bytes and the division drops an odd one: 7 bytes allow 3 units.
                const size_t limit = source.size / sizeof(char16_t);
                view = std::u16string_view(units, std::find(units, units + limit, u'\0') - units);
            }
            wxString text = wxString::FromUTF8(platform::Utf16ToUtf8(view));
            switch (target.getType()) {
                case kString:
                case kStringTemp:
                    static_cast<CTarvoStringParameter&>(target).setValue(text);
                    break;
                case kEnum:
                    static_cast<CTarvoEnumParameter&>(target).setValueByName(text.utf8_string());
                    break;
                case kInteger:
                case kDword:
                case kDouble: {
                    double d = 0;
                    wxString number = text.Strip(wxString::both);
                    // One percent sign is taken off, so "150%" binds as 150, not 1.5. ToCDouble
                    // then wants a point as decimal separator whatever the user's locale, and
                    // fails if anything but the number is left.
                    number.EndsWith("%", &number);
                    if (!number.ToCDouble(&d))
                        break;
                    if (target.getType() == kDouble) {
                        static_cast<CTarvoDoubleParameter&>(target).setValue(d);
                        break;
                    }
                    // Truncated toward zero; a number the parameter's 32 bits cannot hold (or
                    // none at all) is not bound, since narrowing it would make up another.
                    const double whole = std::trunc(d);
                    // For a dword, "3.9" binds as 3 and "-0.5" as 0, since it truncates to
                    // negative zero, which passes the test; "-1" and "4294967296" leave the
                    // parameter untouched.
                    if (target.getType() == kDword) {
                        if (whole >= 0 && whole <= static_cast<double>(UINT32_MAX))
                            static_cast<CTarvoDwordParameter&>(target).setValue(static_cast<uint32_t>(whole));
                    } else if (whole >= static_cast<double>(INT32_MIN) &&
                               whole <= static_cast<double>(INT32_MAX)) {
                        // Only an integer target gets here, so the call ends in the integer case
                        // above and goes no deeper.
                        TarvoParameter n(kInteger, 4);
                        n.value.i = static_cast<int32_t>(whole);
                        BindPlain(target, n);
                    }
                    break;
                }
                default:
                    break;
            }
            break;
        }
        default:
            break;  // blobs and arrays: no command of the table takes them
    }
}

// Fills a declared parameter from an engine parameter of the same name.
void BindEngine(CTarvoParameterBase& target, const CTarvoParameterBase& source) {
    using namespace tarvo::engine::param;
    // An unset source must not count as a value, or it would satisfy a required parameter and hide
    // a default.
    if (!source.isSet())
        return;
    if ((source.getType() == kArray || source.getType() == kList) &&
        (target.getType() == kArray || target.getType() == kList)) {
        auto& array = static_cast<CTarvoArrayParameter&>(target);
        // The caller's elements replace the target's instead of adding to them. They are cloned
        // because the source still belongs to the caller.
        array.reset();
        for (const CTarvoParameterBase* e : static_cast<const CTarvoArrayParameter&>(source).getElements())
            array.append(e->clone());
        return;
    }
    // BindPlain has no case for doubles, so they are finished here. A double bound to an integer
    // parameter is dropped, although the text "2.5" would bind as 2.
    if (source.getType() == kDouble) {
        double d = static_cast<const CTarvoDoubleParameter&>(source).getValue();
        if (target.getType() == kDouble)
            static_cast<CTarvoDoubleParameter&>(target).setValue(d);
        return;
    }
    BindPlain(target, source);
}

}  // namespace

void BuildCommandTable() {
    auto& table = Table();
    // A second call would otherwise add every command again. The order of the calls below decides
    // the order within menus and toolbars.
    if (!table.empty())
        return;
    AddFileCommands();
    AddSaveCommands();
    AddConvertCommands();
    AddCommand(
        {{"Exit.command", "Exit.menuItem", category::kFile, kCtrl | 'Q', wxART_QUIT, MenuGroup::FileEnd},
         "E&xit",
         "Closes the application",
         nullptr,
         [](Session& s, const Parameters&) {
             ITarvoClientApp* client = s.Client();
             // A client that does not close gives S_FALSE, which is not a failure; E_FAIL is kept
             // for a session that has no client any more.
             return client ? (client->closeApplication() == S_OK ? S_OK : S_FALSE) : E_FAIL;
         }});
    AddCommand({{"Help.command", "Help.menuItem", category::kHelp, kVkF1, wxART_HELP, MenuGroup::Help},
                "&Help",
                "Shows the help",
                [](Parameters& p) { p.push_back(new CTarvoIntegerParameter("TopicId", 0, 0, INT32_MAX)); },
                [](Session& s, const Parameters& p) {
                    ITarvoClientApp* client = s.Client();
                    if (!client)
                        return E_FAIL;
                    // The index and the cast rely on the declare function above pushing one
                    // integer parameter first; change both together. The client's own result is
                    // not passed on.
                    client->showHelpById(static_cast<CTarvoIntegerParameter*>(p[0])->getValue());
                    return S_OK;
                }});
    AddCommand({{"About.command", "About.menuItem", category::kHelp, 0, wxART_INFORMATION, MenuGroup::Help},
                "&About",
                "Shows the product information",
                nullptr,
                [](Session& s, const Parameters&) {
                    ITarvoClientApp* client = s.Client();
                    return client ? client->showAbout() : E_FAIL;
                }});
    AddDocumentCommands();
}

// Names are not checked for duplicates; of two equal ones, FindUiCommand finds the one added
// first.
void AddCommand(CommandSpec spec) {
    Table().push_back(std::make_unique<UiCommand>(std::move(spec)));
}

uint32_t CommandCount() {
    return static_cast<uint32_t>(Table().size());
}

ITarvoUiCommand* CommandAt(uint32_t index) {
    return index < Table().size() ? Table()[index].get() : nullptr;
}

ITarvoUiCommand* FindUiCommand(const wxString& name) {
    for (auto& c : Table())
        if (name.IsSameAs(c->spec().name, false))
            return c.get();
    return nullptr;
}

// Looks the command up, declares its parameters, binds the caller's values, checks the required
// ones and only then runs it. The parameters array must hold count entries, though single entries
// may be null.
HRESULT ExecuteCommand(Session& session, ITarvoCommand* command, TarvoParameter* const* parameters,
                       uint32_t count) {
    UiCommand* c = FindByPointer(command);
    if (!c || session.IsClosing())
        return E_FAIL;
    // Checked again at the time of the run, since the state may have changed after a menu or
    // button was last updated.
    if (c->isEnabled() != S_OK)
        return E_FAIL;
    // The parameters are declared afresh for each run, so values do not carry over from the last
    // one. The list must outlive the run, which works on pointers borrowed from it.
    TarvoParameterList owned;
    owned.declare(static_cast<ITarvoUiCommand*>(c));
    const Parameters declared = owned.borrowed();
    // Plain records bind by position and engine parameters by name. Only plain ones advance this
    // index: for plain A, engine X, plain B, the record B goes to the second declared parameter.
    // Null entries take no position either.
    uint32_t plainIndex = 0;
    for (uint32_t i = 0; i < count; ++i) {
        const TarvoParameter* p = parameters[i];
        if (!p)
            continue;
        // The marker tells which records really are engine parameters, so it must be tested before
        // the downcast.
        if (p->marker == tarvo::engine::param::kEngineMarker) {
            auto* source = static_cast<const CTarvoParameterBase*>(p);
            // A name that the command does not declare is ignored, as are plain records beyond the
            // declared count.
            if (CTarvoParameterBase* target = FindDeclared(declared, source->getName()))
                BindEngine(*target, *source);
        } else if (plainIndex < declared.size()) {
            BindPlain(*declared[plainIndex++], *p);
        }
    }
    for (CTarvoParameterBase* p : declared)
        if (p->isRequired() && !p->isSet())
            return E_INVALIDARG;
    return c->spec().run(session, declared);
}

// Registration comes first because the menu and toolbar calls refer to commands by name. The
// embedder must not be null, and the results of its calls are not looked at.
HRESULT PlaceCommands(ITarvoAppCommandEmbedder* embedder) {
    for (auto& c : Table())
        embedder->registerCommand(c.get());
    // A name the client does not know is refused and leaves no entry.
    for (const MenuGroupPlace& group : kMenuGroups) {
        bool first = true;
        for (auto& c : Table()) {
            if (!tarvo::engine::InMenuGroup(c->spec().menu, group.group))
                continue;
            // Inserted with the group's first command rather than ahead of the loop, so a group
            // without commands leaves no stray separator.
            if (first && group.separated)
                embedder->insertMenuCommand(L"separator", nullptr, group.menu, group.relative, group.before);
            first = false;
            // The item is named by the label key: one named by the command would be labelled with
            // the command's short name, without its mnemonic and "...".
            const wxString command(c->spec().name), item(c->spec().labelKey);
            embedder->insertMenuCommand(item.wc_str(), command.wc_str(), group.menu, group.relative,
                                        group.before);
        }
    }
    // The client gives the option-driven zoom its combo box and the text-driven page number its
    // text field.
    const wchar_t* created = nullptr;
    for (const ToolbarGroupPlace& group : kToolbarGroups) {
        // Names are compared by content, since equal literals need not share an address. The two
        // Standard rows thus create one toolbar and the three Zoom rows another.
        if (!created || std::wcscmp(created, group.toolbar) != 0)
            embedder->createToolBar(group.toolbar, L"");
        created = group.toolbar;
        bool first = true;
        for (auto& c : Table()) {
            if (c->spec().toolbar != group.group)
                continue;
            if (first && group.separated)
                embedder->insertToolBarSeparator(group.toolbar, nullptr, false);
            first = false;
            embedder->insertToolBarButton(group.toolbar, nullptr, false, wxString(c->spec().name).wc_str());
        }
    }
    return S_OK;
}

}  // namespace brenwick
