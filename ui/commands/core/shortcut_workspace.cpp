// The "shortcuts" element of workspace.xml: the users' own shortcuts between runs.
#include "ui/commands/core/shortcut.h"

#include "ui/commands/core/command.h"
#include "ui/commands/core/command_internal.h"
#include "ui/commands/core/command_services.h"

#include <wx/xml/xml.h>

#include <limits>
#include <optional>

namespace tarvo::ui::commands {

namespace {

// A decimal number of 32 bits; empty text is 0. Nothing for anything else.
std::optional<std::uint32_t> ParseKey(const wxString& text) {
    // wxXmlNode::GetAttribute gives an empty string for a missing attribute, so a child without
    // "key" is read as key 0.
    if (text.empty())
        return 0u;
    std::uint64_t value = 0;
    for (wxUniChar c : text) {
        if (c < '0' || c > '9')
            return std::nullopt;
        value = value * 10 + static_cast<std::uint64_t>(c.GetValue() - '0');
        // Testing after each digit keeps the 64-bit value from overflowing, however long the text
        // is. "4294967295" passes, while "4294967296" is refused at its last digit.
        if (value > std::numeric_limits<std::uint32_t>::max())
            return std::nullopt;
    }
    return static_cast<std::uint32_t>(value);
}

}  // namespace

void ResetCustomShortcuts() {
    // Declared before the loop so that its lifetime spans all the resets.
    internal::ShortcutChangeBatch batch;
    for (Command* c : GetAllCommands())
        c->ResetCustomShortcut();
}

bool HasCustomShortcuts() {
    // The pointer is tested, not the shortcut behind it, so a command whose key the user removed
    // still counts and is saved.
    for (const Command* c : internal::State().commands)
        if (c->GetCustomShortcut())
            return true;
    return false;
}

wxXmlNode* SaveShortcuts() {
    if (!HasCustomShortcuts())
        return nullptr;
    auto* element = new wxXmlNode(wxXML_ELEMENT_NODE, "shortcuts");
    // The tail of the child list; inserting after it saves walking the list for each new child.
    wxXmlNode* last = nullptr;
    for (const Command* c : internal::State().commands) {
        const Shortcut* custom = c->GetCustomShortcut();
        if (!custom)
            continue;
        // Once inserted, the child belongs to the element, which deletes it with itself.
        auto* child = new wxXmlNode(wxXML_ELEMENT_NODE, "shortcut");
        child->AddAttribute("command", c->GetName());
        child->AddAttribute("key", wxString::Format("%u", custom->ToKeyCode()));
        // In registry order: appended after the previous child.
        if (last)
            element->InsertChildAfter(child, last);
        else
            element->AddChild(child);
        last = child;
    }
    return element;
}

void LoadShortcuts(const wxXmlNode* element) {
    if (!element)
        return;
    internal::ShortcutChangeBatch batch;
    for (const wxXmlNode* child = element->GetChildren(); child; child = child->GetNext()) {
        // Text nodes, such as the white space between elements, and elements of other names are
        // passed over without a trace.
        if (child->GetType() != wxXML_ELEMENT_NODE || child->GetName() != "shortcut")
            continue;
        const wxString name = child->GetAttribute("command");
        if (name.empty())
            continue;
        Command* command = FindCommandByName(name);
        if (!command) {
            TraceLine(3, "Shortcut of an unknown command skipped: " + name);
            continue;
        }
        const wxString keyText = child->GetAttribute("key");
        const std::optional<std::uint32_t> key = ParseKey(keyText);
        if (!key) {
            TraceLine(3, "Malformed shortcut key \"" + keyText + "\" of " + name + " skipped");
            continue;
        }
        // Key 0 is applied like any other value: it sets an empty custom shortcut and does not
        // bring the default back.
        command->SetCustomShortcut(Shortcut::FromKeyCode(*key));
    }
}

}  // namespace tarvo::ui::commands
